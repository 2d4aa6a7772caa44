#pragma once
// The picture in the middle of the tire management page: a car seen from above, front up, whose
// four wheels take the colours the page writes into the panel.
#include <wx/panel.h>

#include "pgraphics/pgcolor.h"

class wxDC;

class TirePressureDisplayPanel : public wxPanel
{
public:
    TirePressureDisplayPanel() = default;
    TirePressureDisplayPanel(wxWindow *parent, wxWindowID id,
                             const wxPoint &position = wxDefaultPosition,
                             const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // What OnPaint draws over a client area of the given size; nothing for an area without pixels.
    void Render(wxDC &dc, const wxSize &client) const;

    // Written by the owner, which then refreshes the panel.
    PGColor m_rightFrontColour = PGColor(192, 192, 192, 255);
    PGColor m_rightRearColour = PGColor(192, 192, 192, 255);
    PGColor m_leftRearColour = PGColor(192, 192, 192, 255);
    PGColor m_leftFrontColour = PGColor(192, 192, 192, 255);

private:
    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    wxDECLARE_DYNAMIC_CLASS(TirePressureDisplayPanel);
    wxDECLARE_EVENT_TABLE();
};
