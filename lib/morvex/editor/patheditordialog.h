#pragma once
// The editor's path dialog: every item of a path as a call-like line ("line_to(10, 20);"), fields
// for up to three points and the arc settings, a button per item type, picks from the canvas and
// the list's buttons. Items from files may hold fewer points than their type uses: what is
// missing shows and reads as 0, and an untouched item goes back exactly as it came.
#include <vector>

#include "morvex/editor/editorlistdialog.h"
#include "morvex/core/quentpathstruct.h"

class wxCheckBox;
class wxTextCtrl;

class PathEditorDialog : public EditorListDialog {
public:
    static constexpr int kDialogId = 10013;
    static constexpr int kX1Id = 10001;
    static constexpr int kY1Id = 10002;
    static constexpr int kPick1Id = 10003;
    static constexpr int kX2Id = 10000;
    static constexpr int kY2Id = 10004;
    static constexpr int kPick2Id = 10005;
    static constexpr int kX3Id = 10006;
    static constexpr int kY3Id = 10007;
    static constexpr int kPick3Id = 10008;
    static constexpr int kMoveToId = 10028;
    static constexpr int kLineToId = 10029;
    static constexpr int kCurveToId = 10031;
    static constexpr int kClosePathId = 10032;
    static constexpr int kArcToId = 10058;
    static constexpr int kRxId = 10059;
    static constexpr int kRyId = 10060;
    static constexpr int kRotationId = 10061;
    static constexpr int kLargeArcId = 10062;
    static constexpr int kSweepId = 10063;

    PathEditorDialog();
    PathEditorDialog(const QuentPathStructArray &items, wxWindow *parent, wxWindowID id, const wxString &caption,
                     const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    const QuentPathStructArray &GetPathItems() const { return m_items; }
    wxTextCtrl *GetField(int id) const;
    wxCheckBox *GetCheckBox(int id) const;

    static wxString FormatPathItem(const QuentPathStruct &item);

private:
    void CreateControls();
    void AddPathItem(const QuentPathStruct &item, bool byUser);
    QuentPathStruct BuildFromFields(int32_t type) const;
    double Read(int id) const;
    void Write(int id, double value);
    void Pick(int xId, int yId);

    size_t EntryCount() const override { return m_working.size(); }
    void ShowEntry(size_t index) override;
    void SwapEntries(size_t first, size_t second) override;
    void EraseEntry(size_t index) override;
    wxString UpdateEntry(size_t index) override;
    bool CanUpdateEntry(size_t index) const override;
    void StoreEntries() override;
    void OnAddClick(wxCommandEvent &event);

    std::vector<wxTextCtrl *> m_fields;
    wxCheckBox *m_largeArc = nullptr;
    wxCheckBox *m_sweep = nullptr;
    QuentPathStructArray m_items;
    std::vector<QuentPathStruct> m_working;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PathEditorDialog);
};
