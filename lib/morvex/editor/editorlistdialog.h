#pragma once
// What the editor's list dialogs share (points, colour stops, path items): one line per entry in
// a list box, Update, Remove, Up and Down beside it, OK and Cancel below. The entries themselves
// live in the derived dialog, exact; a line only shows its entry. The changed flag follows the
// author's edits alone, so a dialog closed with OK untouched hands every entry back as it came.
#include <wx/dialog.h>

class wxListBox;
class wxSizer;
class wxTextCtrl;
class wxUpdateUIEvent;

class EditorListDialog : public wxDialog {
public:
    static constexpr int kListId = 10016;
    static constexpr int kUpdateId = 10017;
    static constexpr int kRemoveId = 10018;
    static constexpr int kUpId = 10019;
    static constexpr int kDownId = 10020;

    bool IsChanged() const { return m_changed; }
    wxListBox *GetList() const { return m_list; }

protected:
    EditorListDialog() = default;

    bool CreateDialog(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                      const wxSize &size, long style);
    // The list with its four buttons, the line below it and OK and Cancel.
    void AddListRows(wxSizer *top);
    // Widens a number field whose given width cannot show the widest text meant for it (the
    // toolkit's entries pad their text more than the given widths allow for).
    static void FitFieldTo(wxTextCtrl *field, const wxString &widest);
    // The widest number the point fields are meant to show whole.
    static constexpr const char *kWidestPointText = "-100.000";
    void BindListCommands();

    // Appends the line of the newest entry and selects the first line equal to it.
    void AppendLine(const wxString &line, bool byUser);
    void ReplaceSelectedLine(const wxString &line);
    int GetSelection() const;
    void ShowSelected();
    void SetChanged() { m_changed = true; }

    virtual size_t EntryCount() const = 0;
    virtual void ShowEntry(size_t index) = 0;
    virtual void SwapEntries(size_t first, size_t second) = 0;
    virtual void EraseEntry(size_t index) = 0;
    // Reads the fields into the selected entry and answers its new line.
    virtual wxString UpdateEntry(size_t index) = 0;
    // Whether Update has fields to read into the entry (an entry without any stays unchanged).
    virtual bool CanUpdateEntry(size_t) const { return true; }
    // Hands the entries back into the caller's array.
    virtual void StoreEntries() = 0;

private:
    void OnSelected(wxCommandEvent &event);
    void OnUpdateClick(wxCommandEvent &event);
    void OnRemoveClick(wxCommandEvent &event);
    void OnUpClick(wxCommandEvent &event);
    void OnDownClick(wxCommandEvent &event);
    void OnOkClick(wxCommandEvent &event);
    void OnSelectionUpdateUI(wxUpdateUIEvent &event);
    void OnUpUpdateUI(wxUpdateUIEvent &event);
    void OnDownUpdateUI(wxUpdateUIEvent &event);
    void SwapLines(int first, int second);

    wxListBox *m_list = nullptr;
    bool m_changed = false;
};
