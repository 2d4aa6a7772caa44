/*
 * Shows the current log's bookmarks in a three-column list and passes the user's choices on to
 * BookmarkActions. The log stays the only source: FillList rebuilds the rows from it and stores
 * each frame as item data, and the handlers read the frame back from the selected row. When an
 * edit or delete reports a change, the list is refilled and the old row index selected again. The
 * buttons follow the selection through update events, Go To also the capture state.
 */
#include "brevik/logs/bookmarklistdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/bookmarkactions.h"

// clang-format off
wxBEGIN_EVENT_TABLE(BookmarkListDialog, wxDialog)
    EVT_BUTTON(BookmarkListDialog::kGoToId, BookmarkListDialog::OnGoTo)
    EVT_BUTTON(BookmarkListDialog::kEditId, BookmarkListDialog::OnEdit)
    EVT_BUTTON(BookmarkListDialog::kDeleteId, BookmarkListDialog::OnDelete)
    EVT_LIST_ITEM_ACTIVATED(BookmarkListDialog::kListId, BookmarkListDialog::OnActivated)
    EVT_UPDATE_UI(BookmarkListDialog::kGoToId, BookmarkListDialog::OnUpdateGoTo)
    EVT_UPDATE_UI(BookmarkListDialog::kEditId, BookmarkListDialog::OnUpdateSelected)
    EVT_UPDATE_UI(BookmarkListDialog::kDeleteId, BookmarkListDialog::OnUpdateSelected)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The widest texts the time and frame columns usually show (as the playback panel's labels).
const wxChar *const kTimeSample = wxS("000:00:00.000");
const wxChar *const kFrameSample = wxS("0000000");
// Added to each measured text, whose extent doesn't include the margins inside a list cell.
constexpr int kColumnPadding = 16;
constexpr int kMinimumTextWidth = 260;
constexpr int kVisibleRows = 10;

// A text of several lines in one row.
wxString OneLine(wxString text)
{
    text.Replace(wxS("\r\n"), wxS(" "));
    text.Replace(wxS("\n"), wxS(" "));
    text.Replace(wxS("\r"), wxS(" "));
    return text;
}

} // namespace

BookmarkListDialog::BookmarkListDialog(wxWindow *parent)
{
    // Keeps command events of the dialog's controls from travelling on to the parent window's
    // handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, kDialogId, _("Bookmarks"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog"));
    CreateControls();
    // Filled before the size hints are taken: FitColumns sets the list's minimum size, and the
    // dialog's smallest size is worked out from it.
    FillList();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_list->SetFocus();
}

void BookmarkListDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // Label and list both exist for the dialog's whole life; FillList only shows or hides the
    // label.
    m_emptyText = new wxStaticText(this, kEmptyTextId, _("This log has no bookmarks."));
    top->Add(m_emptyText, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->AppendColumn(_("Time"));
    m_list->AppendColumn(_("Frame"), wxLIST_FORMAT_RIGHT);
    m_list->AppendColumn(_("Text"));
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);

    auto *actions = new wxBoxSizer(wxHORIZONTAL);
    auto *goTo = new wxButton(this, kGoToId, _("&Go To"));
    actions->Add(goTo, 0, wxRIGHT, 5);
    actions->Add(new wxButton(this, kEditId, _("&Edit...")), 0, wxRIGHT, 5);
    actions->Add(new wxButton(this, kDeleteId, _("&Delete")), 0);
    top->Add(actions, 0, wxLEFT | wxRIGHT, 10);

    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CLOSE, _("&Close")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    // Return goes to the selected bookmark and keeps the list open; Escape closes it.
    goTo->SetDefault();
    SetEscapeId(wxID_CLOSE);
}

// Rebuilds every row instead of patching one, so the row order always follows GetBookmarkFrames. A
// selectRow past the end falls back to the last row: after deleting row 4 of five, four rows
// remain and row 3 is selected.
void BookmarkListDialog::FillList(long selectRow)
{
    m_list->DeleteAllItems();
    const PArrayUint32 &frames = CurrentLogFile::GetBookmarkFrames();
    for (uint32_t index = 0; index < frames.GetCount(); ++index) {
        const uint32_t frame = frames[index];
        const long row = m_list->InsertItem(static_cast<long>(index),
                                            CurrentLogFile::FormatFrameTime(frame));
        m_list->SetItem(row, kFrameColumn, wxString::Format(wxS("%u"), static_cast<unsigned>(frame)));
        m_list->SetItem(row, kTextColumn, OneLine(CurrentLogFile::GetBookmarkText(frame)));
        // The frame travels with the row as a number, so reading the selection never depends on
        // the displayed text.
        m_list->SetItemData(row, static_cast<long>(frame));
    }
    const bool empty = frames.GetCount() == 0;
    m_emptyText->Show(empty);
    FitColumns();
    if (!empty)
        SelectRow(std::min<long>(selectRow, m_list->GetItemCount() - 1));
    // Showing or hiding the label doesn't move its neighbours by itself; the sizer has to run
    // again.
    Layout();
}

// Each column starts from the wider of its heading and a sample or fixed minimum, then grows to
// the widest text among the rows. Samples keep the columns from collapsing when the list is empty.
void BookmarkListDialog::FitColumns()
{
    auto width = [this](const wxString &text) { return m_list->GetTextExtent(text).x + kColumnPadding; };
    int timeWidth = std::max(width(kTimeSample), width(_("Time")));
    int frameWidth = std::max(width(kFrameSample), width(_("Frame")));
    int textWidth = std::max(kMinimumTextWidth, width(_("Text")));
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        timeWidth = std::max(timeWidth, width(m_list->GetItemText(row, kTimeColumn)));
        frameWidth = std::max(frameWidth, width(m_list->GetItemText(row, kFrameColumn)));
        textWidth = std::max(textWidth, width(m_list->GetItemText(row, kTextColumn)));
    }
    m_list->SetColumnWidth(kTimeColumn, timeWidth);
    m_list->SetColumnWidth(kFrameColumn, frameWidth);
    m_list->SetColumnWidth(kTextColumn, textWidth);
    // Room for every column and a few rows, however few bookmarks there are.
    const int rowHeight = m_list->GetCharHeight() + 8;
    const wxSize wanted(timeWidth + frameWidth + textWidth + 24, rowHeight * (kVisibleRows + 2));
    // The minimum only ever grows, so refilling with fewer or shorter texts doesn't shrink it.
    if (wanted.x > m_list->GetMinSize().x || wanted.y > m_list->GetMinSize().y)
        m_list->SetMinSize(wxSize(std::max(wanted.x, m_list->GetMinSize().x),
                                  std::max(wanted.y, m_list->GetMinSize().y)));
}

long BookmarkListDialog::SelectedRow() const
{
    // Starting at -1 searches from the first row; the result is -1 when nothing is selected, which
    // the callers test as below zero.
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// On false the frame argument is left as it was.
bool BookmarkListDialog::GetSelectedFrame(uint32_t &frame) const
{
    const long row = SelectedRow();
    if (row < 0)
        return false;
    frame = static_cast<uint32_t>(m_list->GetItemData(row));
    return true;
}

void BookmarkListDialog::SelectRow(long row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // The list allows a single selection, so selecting this row releases the previous one. Focus
    // moves along with it, so that arrow keys continue from here.
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
}

// Shared by the button and by activating a row. Activation isn't held back by the disabled button,
// so during a capture it is the check inside GoTo that refuses the move.
void BookmarkListDialog::GoToSelected()
{
    uint32_t frame = 0;
    if (GetSelectedFrame(frame))
        BookmarkActions::GoTo(frame);
}

void BookmarkListDialog::OnGoTo(wxCommandEvent &)
{
    GoToSelected();
}

void BookmarkListDialog::OnActivated(wxListEvent &)
{
    GoToSelected();
}

void BookmarkListDialog::OnEdit(wxCommandEvent &)
{
    uint32_t frame = 0;
    if (!GetSelectedFrame(frame))
        return;
    // Taken before the edit because FillList deletes the items and the selection with them.
    const long row = SelectedRow();
    if (BookmarkActions::EditText(this, frame))
        FillList(row);
}

void BookmarkListDialog::OnDelete(wxCommandEvent &)
{
    uint32_t frame = 0;
    if (!GetSelectedFrame(frame))
        return;
    const long row = SelectedRow();
    const wxString question =
        wxString::Format(_("Delete the bookmark of frame %u?\n\n%s"), static_cast<unsigned>(frame),
                         CurrentLogFile::GetBookmarkText(frame));
    // No is the default answer, so pressing Return by habit keeps the bookmark.
    wxMessageDialog ask(this, question, _("Delete Bookmark"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES)
        return;
    // The index now belongs to the bookmark that followed the deleted one, so repeated deletes
    // walk down the list.
    if (BookmarkActions::Remove(frame))
        FillList(row);
}

void BookmarkListDialog::OnUpdateGoTo(wxUpdateUIEvent &event)
{
    event.Enable(SelectedRow() >= 0 && !IsCaptureActive());
}

void BookmarkListDialog::OnUpdateSelected(wxUpdateUIEvent &event)
{
    // Edit and Delete need a selection only; a running capture doesn't disable them.
    event.Enable(SelectedRow() >= 0);
}
