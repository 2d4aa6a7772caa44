#pragma once
// Windows grow to what they show: the sizes the pages and dialogs are given were chosen for a
// smaller font than the desktop's, so they serve as minimums. These helpers widen report-list
// columns to their texts and make a list large enough for its columns, and measure texts the
// way the controls draw them.
#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxBookCtrlBase;
class wxListBox;
class wxListCtrl;
class wxTextCtrl;
class wxWindow;
class wxScrollHelperBase;

// The larger of the two sizes in each direction.
inline wxSize AtLeast(wxSize size, const wxSize &minimum)
{
    size.IncTo(minimum);
    return size;
}

// Width of the text in the window's font.
int TextWidthIn(const wxWindow *window, const wxString &text);

// The space a report-list column needs for the text beside its own margins.
int ListColumnWidthFor(const wxListCtrl *list, const wxString &text);

// Widens every column (never narrows it) to its heading, each item's text and the samples the
// column will show later (samples[column], when given), so that nothing in it is cut and its
// width does not change when its values do.
void GrowListColumnsToContent(wxListCtrl *list,
                              const std::vector<wxArrayString> &samples = {});

// The list's minimum width becomes the sum of its columns plus its border and a vertical scroll
// bar (or the given minimum, whichever is larger); with rows > 0 its minimum height shows that
// many rows below the headings.
void FitListToColumns(wxListCtrl *list, const wxSize &minimum, int rows = 0);

// The list box's minimum height shows that many rows, so that no entry hides behind a scroll bar
// the theme draws only while the pointer is over it.
void FitListBoxToRows(wxListBox *list, int rows);

// Shows a scrolled window's scroll bars only while it has room for them, and follows its size
// from then on. The toolkit cannot lay a scroll bar out shorter than its arrows and thumb need,
// and complains at every layout of a window given less (a grid in a small dashboard box, a
// page's view on a small screen); without them the content is cut until the window grows.
// `window` and `scroller` are the same object.
void KeepScrollBarsWithinRoom(wxWindow &window, wxScrollHelperBase &scroller);

// The list box's minimum width holds its widest entry whole (never narrowed), and the window it
// is in lays out again, growing when its content no longer fits.
void FitListBoxToStrings(wxListBox *list);

// After a font change: the field's minimum becomes its whole text in the new font (up to 600 by
// 200 pixels), and the window it is in lays out again, growing when its content no longer fits.
void FitTextFieldToFont(wxTextCtrl *field);

// Every page of the book (and of the books inside its pages) laid out at its best size: a page
// not shown yet keeps its controls at their bare default sizes, and the toolkit, which sizes
// every page of a notebook when the dialog first shows, complains of controls below their
// minimum. The pages take their real size from the book as usual.
void LayOutBookPages(wxBookCtrlBase *book);
