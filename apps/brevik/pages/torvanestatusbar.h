#pragma once
// The main window's status bar. Its second field shows two lamps, "Scan Tool" (the link to the
// vehicle interface) and "Vehicle" (the link to the vehicle): green for a link the OBD-II core
// last reported up, red otherwise. The lamps are drawn into a bitmap that a child control shows
// over the field, so the toolkit's own repainting of the bar leaves them alone; the field is as
// wide as the lamps and their labels. The other fields are plain text fields: the connection
// text has the third of its own and the selected vehicle's description the fourth, so neither
// writes over the other.
#include <wx/statusbr.h>

class wxStaticBitmap;

class TorvaneStatusBar : public wxStatusBar
{
public:
    static constexpr int kLampField = 1;
    static constexpr int kConnectionTextField = 2;
    static constexpr int kDescriptionField = 3;

    TorvaneStatusBar(wxWindow *parent, wxWindowID id, long style);

    // The five fields: the help texts, the lamps at their own width, the connection text, the
    // vehicle's description and a last one, the text fields sharing what is left.
    void SetUpFields();
    // The width the lamps and both labels need in a field of the bar's height.
    int GetLampFieldWidth() const;
    // The connection text's field is as wide as its longest usual text, whatever the window's
    // width: the other text fields share what is left.
    int GetConnectionFieldWidth() const;
    ~TorvaneStatusBar() override = default;

    void SetViruRaraConnected(bool connected);
    void SetVehicleConnected(bool connected);
    bool IsViruRaraConnected() const { return m_viruRaraConnected; }
    bool IsVehicleConnected() const { return m_vehicleConnected; }
    // While the core reconnects to a lost vehicle the connection text says so; at the end the
    // text before it comes back until the connection page writes the new state.
    void SetReconnecting(bool reconnecting);
    bool IsReconnecting() const { return m_reconnecting; }

    // Draws both lamps for the current states and field size and places them over field 1; a
    // bar with fewer than two fields is left alone.
    void RedrawIndicators();

    wxStaticBitmap *GetIndicatorBitmap() const { return m_indicatorBitmap; }

private:
    void OnSize(wxSizeEvent &event);

    wxStaticBitmap *m_indicatorBitmap = nullptr;
    bool m_viruRaraConnected = false;
    bool m_vehicleConnected = false;
    bool m_reconnecting = false;
    wxString m_textBeforeReconnecting;

    wxDECLARE_ABSTRACT_CLASS(TorvaneStatusBar);
    wxDECLARE_EVENT_TABLE();
};
