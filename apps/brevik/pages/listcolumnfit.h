#pragma once
// Report-list columns as wide as the texts they show, for lists whose rows the page holds itself
// (virtual lists): every text is measured in the list's own font with one drawing context, and a
// column only ever widens, so that its width does not jump while rows come and go.
#include <vector>

#include <wx/string.h>

class wxListCtrl;

// The room a list cell needs beside its text: the list's padding on both sides.
constexpr int kListCellMargin = 16;

// Widens the column (never narrows it) to its heading and the widest of the texts; before = the
// room the column gives its picture in front of the text.
void GrowListColumnToTexts(wxListCtrl *list, int column, const std::vector<wxString> &texts,
                           int before = 0);
