#pragma once
// The editor's point-list dialog: every point as a line "x, y" in a list, fields and buttons to
// add, pick from the canvas, update, remove and reorder them. The dialog works on a copy; OK
// hands the points back, the ones nobody touched exactly as they came in.
#include <vector>

#include <wx/dialog.h>

#include "morvex/quentpointarray.h"

class DashEditFrame;
class wxListBox;
class wxTextCtrl;
class wxUpdateUIEvent;

// The open dashboard editor, or null.
DashEditFrame *GetDashEditFrame();

class wxArrayPointDoubleEditorDialog : public wxDialog {
public:
    static constexpr int kDialogId = 10013;
    static constexpr int kXId = 10014;
    static constexpr int kYId = 10000;
    static constexpr int kAddId = 10015;
    static constexpr int kListId = 10016;
    static constexpr int kUpdateId = 10017;
    static constexpr int kRemoveId = 10018;
    static constexpr int kUpId = 10019;
    static constexpr int kDownId = 10020;
    static constexpr int kPickId = 10022;

    wxArrayPointDoubleEditorDialog();
    wxArrayPointDoubleEditorDialog(const wxArrayPGPoint &points, wxWindow *parent, wxWindowID id,
                                   const wxString &caption, const wxPoint &position = wxDefaultPosition,
                                   const wxSize &size = wxSize(400, 300),
                                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    const wxArrayPGPoint &GetPoints() const { return m_points; }
    bool IsChanged() const { return m_changed; }

    wxTextCtrl *GetXField() const { return m_x; }
    wxTextCtrl *GetYField() const { return m_y; }
    wxListBox *GetList() const { return m_list; }

    // The number text of the dialog: three decimals, trailing zeros cut.
    static wxString FormatNumber(double value);
    // The leading number of the text, '.' in every language; 0 when none stands there.
    static double ReadNumber(const wxString &text);

private:
    void CreateControls();
    void AddPoint(const PGPoint &point, bool byUser);
    void ShowSelected();
    int GetSelection() const;

    void OnAddClick(wxCommandEvent &event);
    void OnPickClick(wxCommandEvent &event);
    void OnPointSelected(wxCommandEvent &event);
    void OnUpdateClick(wxCommandEvent &event);
    void OnRemoveClick(wxCommandEvent &event);
    void OnUpClick(wxCommandEvent &event);
    void OnDownClick(wxCommandEvent &event);
    void OnOkClick(wxCommandEvent &event);
    void OnSelectionUpdateUI(wxUpdateUIEvent &event);
    void OnUpUpdateUI(wxUpdateUIEvent &event);
    void OnDownUpdateUI(wxUpdateUIEvent &event);
    void Swap(int first, int second);

    wxTextCtrl *m_x = nullptr;
    wxTextCtrl *m_y = nullptr;
    wxListBox *m_list = nullptr;
    bool m_changed = false;
    wxArrayPGPoint m_points;
    // The points behind the lines, exact: a line only shows its point rounded.
    std::vector<PGPoint> m_working;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxArrayPointDoubleEditorDialog);
};
