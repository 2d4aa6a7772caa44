#pragma once
// The calculator window, opened from the Tools menu (any number of them at once, each with its
// own value and memory). Its keys carry out the operations of CalcEngine.
#include <wx/frame.h>

#include "brevik/tools/calcengine.h"

class wxCheckBox;
class wxTextCtrl;

class PCalc : public wxFrame, private CalcControls
{
public:
    PCalc(wxWindow *parent, wxWindowID id, const wxString &caption,
          const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
          long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                       wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    ~PCalc() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);
    void CreateControls();
    static wxIcon GetIconResource(const wxString &name);

    wxTextCtrl *GetDisplay() const { return m_display; }
    const CalcEngine &GetEngine() const { return m_engine; }

private:
    void OnKey(wxCommandEvent &event);
    void OnCharHook(wxKeyEvent &event);

    PString GetDisplayText() const override;
    void SetDisplayText(const PString &text) override;
    bool IsInverseChecked() const override;
    bool IsHyperbolicChecked() const override;
    void SetChecks(bool inverse, bool hyperbolic) override;
    void FocusDisplay() override;

    CalcEngine m_engine;
    wxTextCtrl *m_display = nullptr;
    wxCheckBox *m_inverseCheck = nullptr;
    wxCheckBox *m_hyperbolicCheck = nullptr;

    wxDECLARE_CLASS(PCalc);
    wxDECLARE_EVENT_TABLE();
};
