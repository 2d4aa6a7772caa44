#pragma once
// Shows a time slip in the page's HTML window so that every row is on screen without scrolling,
// whatever font the desktop gives it: the slip is laid out in the window's normal text size and,
// while it is taller than the window, in smaller sizes down to a legible floor. Where even the
// floor is too tall, the window asks its sizer for the slip's height as its minimum.
#include <wx/string.h>

class wxHtmlWindow;

// The smallest text size, in points, the on-screen slip is shrunk to.
constexpr int kDragStripSlipSmallestPointSize = 7;

// Sets the page and fits it; returns the point size the slip is shown in.
int ShowDragStripSlipFitted(wxHtmlWindow *html, const wxString &page);
