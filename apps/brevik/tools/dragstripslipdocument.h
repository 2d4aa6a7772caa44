#pragma once
// The time slip of a drag-strip run as the simple HTML the toolkit's HTML window, printout and
// renderer understand: a black-framed card 350 pixels wide with the logo, the heading, the date
// and time of the run, the reaction time and eight rows in the chosen unit system.
#include <wx/string.h>

#include "brevik/tools/dragstriptimeslip.h"

// whitePage: the white background of printing and export, else the page's grey one.
wxString BuildDragStripTimeSlipHtml(const DragStripTimeSlip &slip, bool whitePage, bool metric);
