#pragma once
// What a user sees of a window's texts: every label, button, choice and text field that is
// shown at less than its best size, or that lies outside its parent's area, is cut. The tests of
// the windows that grow to their content read their controls back through this.
#include <string>

#include <gtest/gtest.h>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace sizing {

inline std::string NameOf(wxWindow *window)
{
    if (auto *text = dynamic_cast<wxTextCtrl *>(window))
        return "text field \"" + text->GetValue().utf8_string() + "\"";
    return "\"" + window->GetLabel().utf8_string() + "\"";
}

// The size a text field needs to show its whole value: the text inside the entry's padding
// and frame (about 9 pixels a side in the desktop's theme).
inline wxSize TextFieldNeed(wxTextCtrl *field)
{
    const wxSize extent = field->GetTextExtent(field->GetValue().empty() ? wxString(wxS("0"))
                                                                         : field->GetValue());
    return wxSize(extent.x + 18, extent.y);
}

inline void CollectCut(wxWindow *window, std::vector<std::string> &cut)
{
    for (wxWindow *child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxSize size = child->GetSize();
        bool isCut = false;
        if (auto *field = dynamic_cast<wxTextCtrl *>(child)) {
            const wxSize need = TextFieldNeed(field);
            isCut = size.x < need.x || size.y < need.y;
        } else if (dynamic_cast<wxStaticText *>(child) || dynamic_cast<wxButton *>(child) ||
                   dynamic_cast<wxCheckBox *>(child) || dynamic_cast<wxRadioButton *>(child)) {
            const wxSize best = child->GetBestSize();
            isCut = size.x < best.x || size.y < best.y;
        }
        // Outside what its parent can show (a scrolled parent shows its whole virtual area).
        const wxSize area = dynamic_cast<wxScrolledWindow *>(window) ? window->GetVirtualSize()
                                                                     : window->GetClientSize();
        wxRect rect = child->GetRect();
        if (auto *scrolled = dynamic_cast<wxScrolledWindow *>(window))
            rect.SetPosition(scrolled->CalcUnscrolledPosition(rect.GetPosition()));
        if (rect.GetRight() >= area.x || rect.GetBottom() >= area.y)
            isCut = true;
        if (isCut)
            cut.push_back(NameOf(child) + " " + std::to_string(size.x) + "x" +
                          std::to_string(size.y) + " at " + std::to_string(rect.x) + "," +
                          std::to_string(rect.y) + " in " + std::to_string(area.x) + "x" +
                          std::to_string(area.y));
        CollectCut(child, cut);
    }
}

// The cut texts of the window and all its children, by name.
inline std::vector<std::string> CutTexts(wxWindow *window)
{
    std::vector<std::string> cut;
    CollectCut(window, cut);
    return cut;
}

// GTK's order of a dialog's answers: Cancel left of the affirmative button, both on one row.
inline ::testing::AssertionResult CancelStandsBeforeAffirmative(wxWindow *dialog, int affirmative,
                                                               int cancel = wxID_CANCEL)
{
    wxWindow *yes = dialog->FindWindow(affirmative);
    wxWindow *no = dialog->FindWindow(cancel);
    if (!yes || !no)
        return ::testing::AssertionFailure() << "a button is missing";
    const wxRect a = yes->GetScreenRect();
    const wxRect c = no->GetScreenRect();
    if (c.GetRight() < a.GetLeft() && c.GetTop() == a.GetTop())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Cancel at x " << c.x << ", affirmative at x " << a.x;
}

// The answers of a dialog, given left to right, stand in that order on one row.
inline ::testing::AssertionResult StandLeftToRight(wxWindow *dialog, const std::vector<int> &ids)
{
    wxWindow *previous = nullptr;
    for (int id : ids) {
        wxWindow *button = dialog->FindWindow(id);
        if (!button)
            return ::testing::AssertionFailure() << "no button " << id;
        if (previous) {
            const wxRect left = previous->GetScreenRect();
            const wxRect right = button->GetScreenRect();
            if (left.GetRight() >= right.GetLeft() || left.GetTop() != right.GetTop())
                return ::testing::AssertionFailure()
                       << NameOf(previous) << " at x " << left.x << ", " << NameOf(button)
                       << " at x " << right.x;
        }
        previous = button;
    }
    return ::testing::AssertionSuccess();
}

// An answer goes through the desktop's button row (wxStdDialogButtonSizer, which gives GTK's
// order) and that row ends at the dialog's right: nothing but the row's own margin and the
// window's borders (together under 40 pixels) lies between the button and the right edge.
inline ::testing::AssertionResult InButtonRowAtTheRight(wxWindow *dialog, int id)
{
    wxWindow *button = dialog->FindWindow(id);
    if (!button)
        return ::testing::AssertionFailure() << "no button " << id;
    if (!dynamic_cast<wxStdDialogButtonSizer *>(button->GetContainingSizer()))
        return ::testing::AssertionFailure() << NameOf(button) << " is not in a button row";
    const wxRect rect = button->GetScreenRect();
    const wxRect area(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    if (rect.GetRight() > area.GetRight() || rect.GetRight() < area.GetRight() - 40)
        return ::testing::AssertionFailure()
               << NameOf(button) << " ends at x " << rect.GetRight() << ", the window at "
               << area.GetRight();
    return ::testing::AssertionSuccess();
}

// The cells of a report list whose text is wider than its column leaves for it: the list draws a
// text inside 4 pixels a side, after the column's picture (before, with its gap) when it has one.
inline std::vector<std::string> CutListCells(wxListCtrl *list, int column, int before = 0)
{
    std::vector<std::string> cut;
    wxMemoryDC dc;
    dc.SetFont(list->GetFont());
    const int room = list->GetColumnWidth(column) - before - 8;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const wxString text = list->GetItemText(row, column);
        const int width = dc.GetTextExtent(text).GetWidth();
        if (width > room)
            cut.push_back("\"" + text.utf8_string() + "\" " + std::to_string(width) + " in " +
                          std::to_string(room));
    }
    return cut;
}

// The cells of a grid whose single-line text is wider than its column (less 2 pixels a side).
inline std::vector<std::string> CutGridCells(wxGrid *grid)
{
    std::vector<std::string> cut;
    wxMemoryDC dc;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            int rows = 1;
            int columns = 1;
            if (grid->GetCellSize(row, column, &rows, &columns) != wxGrid::CellSpan_None)
                continue; // spanning cells wrap or are covered
            const wxString text = grid->GetCellValue(row, column);
            dc.SetFont(grid->GetCellFont(row, column));
            const int width = dc.GetTextExtent(text).GetWidth();
            const int room = grid->GetColSize(column) - 4;
            if (!text.empty() && width > room)
                cut.push_back("\"" + text.utf8_string() + "\" " + std::to_string(width) +
                              " in " + std::to_string(room));
        }
    }
    return cut;
}

} // namespace sizing
