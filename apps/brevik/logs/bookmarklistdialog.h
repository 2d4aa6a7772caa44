#pragma once
// The list of the current log's bookmarks, opened from the Data Control Panel: one row per
// bookmark with its frame's time, its frame and its text, in frame order. Go To makes the
// selected bookmark's frame the current one (as a click on its marker does), Edit opens the
// bookmark editor on its text, Delete removes it after asking; every change goes into the log
// and marks it modified. A log without bookmarks says so.
#include <cstdint>

#include <wx/dialog.h>

class wxListCtrl;
class wxListEvent;
class wxStaticText;

class BookmarkListDialog : public wxDialog
{
public:
    enum : wxWindowID
    {
        kDialogId = 10503,
        kListId = 10504,
        kGoToId = 10505,
        kEditId = 10506,
        kDeleteId = 10507,
        kEmptyTextId = 10508,
    };
    enum Column
    {
        kTimeColumn,
        kFrameColumn,
        kTextColumn,
    };

    explicit BookmarkListDialog(wxWindow *parent);
    ~BookmarkListDialog() override = default;

    // The list read again from the log; the row at the given index (or the last) selected.
    void FillList(long selectRow = 0);
    // The frame of the selected row; false when none is selected.
    bool GetSelectedFrame(uint32_t &frame) const;
    void SelectRow(long row);

    wxListCtrl *GetList() const { return m_list; }
    wxStaticText *GetEmptyText() const { return m_emptyText; }

private:
    void CreateControls();
    void FitColumns();
    long SelectedRow() const;
    void GoToSelected();
    void OnGoTo(wxCommandEvent &event);
    void OnEdit(wxCommandEvent &event);
    void OnDelete(wxCommandEvent &event);
    void OnActivated(wxListEvent &event);
    void OnUpdateGoTo(wxUpdateUIEvent &event);
    void OnUpdateSelected(wxUpdateUIEvent &event);

    wxListCtrl *m_list = nullptr;
    wxStaticText *m_emptyText = nullptr;

    wxDECLARE_EVENT_TABLE();
};
