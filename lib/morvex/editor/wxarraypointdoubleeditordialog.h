#pragma once
// The editor's point-list dialog: every point as a line "x, y" in a list, fields and buttons to
// add, pick from the canvas, update, remove and reorder them. The dialog works on a copy; OK
// hands the points back, the ones nobody touched exactly as they came in.
#include <vector>


#include "morvex/editor/editorlistdialog.h"
#include "morvex/core/quentpointarray.h"

class DashEditFrame;
class wxTextCtrl;

// The open dashboard editor, or null.
DashEditFrame *GetDashEditFrame();

class wxArrayPointDoubleEditorDialog : public EditorListDialog {
public:
    static constexpr int kDialogId = 10013;
    static constexpr int kXId = 10014;
    static constexpr int kYId = 10000;
    static constexpr int kAddId = 10015;
    static constexpr int kPickId = 10022;

    wxArrayPointDoubleEditorDialog();
    wxArrayPointDoubleEditorDialog(const wxArrayPGPoint &points, wxWindow *parent, wxWindowID id,
                                   const wxString &caption, const wxPoint &position = wxDefaultPosition,
                                   const wxSize &size = wxSize(400, 300),
                                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    const wxArrayPGPoint &GetPoints() const { return m_points; }

    wxTextCtrl *GetXField() const { return m_x; }
    wxTextCtrl *GetYField() const { return m_y; }

    // The number text of the dialog: three decimals, trailing zeros cut.
    static wxString FormatNumber(double value);
    // The leading number of the text, '.' in every language; 0 when none stands there.
    static double ReadNumber(const wxString &text);

private:
    void CreateControls();
    void AddPoint(const PGPoint &point, bool byUser);
    PGPoint ReadFields() const;

    size_t EntryCount() const override { return m_working.size(); }
    void ShowEntry(size_t index) override;
    void SwapEntries(size_t first, size_t second) override;
    void EraseEntry(size_t index) override;
    wxString UpdateEntry(size_t index) override;
    void StoreEntries() override;

    void OnAddClick(wxCommandEvent &event);
    void OnPickClick(wxCommandEvent &event);

    wxTextCtrl *m_x = nullptr;
    wxTextCtrl *m_y = nullptr;
    wxArrayPGPoint m_points;
    // The points behind the lines, exact: a line only shows its point rounded.
    std::vector<PGPoint> m_working;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxArrayPointDoubleEditorDialog);
};
