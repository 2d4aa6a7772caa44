#pragma once
// The pages' print HTML underlines its title ("<h3><u>...</u></h3>"), which the toolkit's HTML
// printing draws scaled to the printer's resolution: a black bar under the title. Printouts
// print the title plain; the pages' HTML texts (also shown on screen) stay as they are.
#include <wx/string.h>

// The HTML with every underlined third-level heading's underline taken off.
wxString WithPlainPrintTitles(const wxString &html);
