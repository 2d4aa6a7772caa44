#pragma once
// One header text drawn centred in its panel: horizontally for the column title above a data
// map's table, or turned a quarter to the left (reading upwards) for the row title beside it.
// GUI thread only.
#include <wx/panel.h>

class PWDataMapHeaderPanel : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(PWDataMapHeaderPanel);
    wxDECLARE_EVENT_TABLE();

public:
    PWDataMapHeaderPanel();
    PWDataMapHeaderPanel(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
                         const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    bool Create(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Stores the text and its direction and repaints the whole panel.
    void SetText(const wxString &text, bool vertical);
    const wxString &GetText() const { return m_text; }
    bool IsVertical() const { return m_vertical; }

    // Draws the text centred in the rectangle (x, y, w, h) with the panel's font.
    void Draw(wxDC &dc, const wxRect &rect);

protected:
    // As thick as one line of the text across its direction (the text's length does not count:
    // a longer text is cut at both ends).
    wxSize DoGetBestSize() const override;

private:
    void Init();
    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    bool m_vertical = false;
    wxString m_text;
};
