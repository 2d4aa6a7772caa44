#pragma once
// Where a printed item goes inside its picture: an item's texts may stand outside its area (a
// dial's labels outside its face) or touch its edge (a top label at the area's top), and a
// printout keeps every text inside the picture with a margin around it.
#include <wx/gdicmn.h>

// The room a text keeps from the picture's edges on a picture of the size: a pixel per hundred
// of its shorter side, at least 2.
int PrintTextMargin(const wxSize &picture);

// What an item drawn at `area` covers: the area and its texts' bounds, each widened by the
// margin; the area alone when no text was drawn.
wxRect PrintedItemExtent(const wxRect &area, const wxRect &textBounds, int margin);

// The area to draw the item at so that what it covered at `area` (`extent`) fits the room,
// scaled by one factor (the item keeps its shape) and centred; `area` itself when it fits.
wxRect FitPrintedItem(const wxRect &room, const wxRect &area, const wxRect &extent);
