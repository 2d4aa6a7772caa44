#pragma once
// The editor's colour-stop dialog: every stop of a gradient as a line "[offset, (r, g, b), a]",
// fields for offset, colour and opacity with the colour chooser, and the list's buttons. Stops
// are never sorted or range-checked: the lines' order is the order handed back.
#include <vector>

#include "morvex/editor/editorlistdialog.h"
#include "morvex/core/quentcolorstop.h"

class wxTextCtrl;

class ColorStopEditorDialog : public EditorListDialog {
public:
    static constexpr int kDialogId = 10013;
    static constexpr int kBlueId = 10000;
    static constexpr int kRedId = 10001;
    static constexpr int kGreenId = 10002;
    static constexpr int kOpacityId = 10003;
    static constexpr int kPickColorId = 10004;
    static constexpr int kOffsetId = 10033;
    static constexpr int kAddId = 10034;

    ColorStopEditorDialog();
    ColorStopEditorDialog(const QuentColorStopArray &stops, wxWindow *parent, wxWindowID id,
                          const wxString &caption, const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxSize(400, 300),
                          long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    const QuentColorStopArray &GetColorStops() const { return m_stops; }
    wxTextCtrl *GetField(int id) const;

    static wxString FormatColorStop(const QuentColorStop &stop);
    // The low 8 bits of the text's leading decimal integer; 0 when none stands there.
    static uint8_t ReadByte(const wxString &text);

private:
    void CreateControls();
    void AddColorStop(const QuentColorStop &stop, bool byUser);
    QuentColorStop ReadFields() const;

    size_t EntryCount() const override { return m_working.size(); }
    void ShowEntry(size_t index) override;
    void SwapEntries(size_t first, size_t second) override;
    void EraseEntry(size_t index) override;
    wxString UpdateEntry(size_t index) override;
    void StoreEntries() override;

    void OnAddColorStopClick(wxCommandEvent &event);
    void OnPickColorClick(wxCommandEvent &event);

    wxTextCtrl *m_offset = nullptr;
    wxTextCtrl *m_red = nullptr;
    wxTextCtrl *m_green = nullptr;
    wxTextCtrl *m_blue = nullptr;
    wxTextCtrl *m_opacity = nullptr;
    QuentColorStopArray m_stops;
    std::vector<QuentColorStop> m_working;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ColorStopEditorDialog);
};
