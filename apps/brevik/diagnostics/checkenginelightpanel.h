#pragma once
// The check-engine lamp of the trouble-code page: state 1 orange "CHECK", 2 green "OK", any
// other grey without text. The page decides the state; the panel paints it at 90 % of its
// client area in the middle of a black frame.
#include <cstdint>

#include <wx/panel.h>

class wxDC;

class CheckEngineLightPanel : public wxPanel
{
public:
    CheckEngineLightPanel() { Init(); }
    CheckEngineLightPanel(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }

    // Paints the lamp of the state over a client area of the given size (what OnPaint draws).
    // An area without pixels draws nothing.
    static void Render(wxDC &dc, const wxSize &client, int32_t state);

private:
    void Init() { m_state = 0; }
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    int32_t m_state;

    wxDECLARE_DYNAMIC_CLASS(CheckEngineLightPanel);
    wxDECLARE_EVENT_TABLE();
};
