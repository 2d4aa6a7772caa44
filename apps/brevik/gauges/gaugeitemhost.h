#pragma once
// The gauge item as its renderers see it: the print flags of the running paint, the item's own
// text-area drawing and the parameter's texts and values from the current log file.
#include "brevik/gauges/gaugedrawhost.h"

class Gauge;

class GaugeItemHost : public GaugeDrawHost
{
public:
    explicit GaugeItemHost(Gauge &gauge) : m_gauge(gauge) {}

    bool IsPrintWhiteBackground() const override;
    bool IsPrintBlackText() const override;
    void DrawTextArea(wxDC &dc, const wxString &text, DashboardTextArea &area,
                      const wxRect &itemArea, bool highlight, bool allowAutoSize) override;
    GaugeTextPlace PlaceTextArea(wxDC &dc, const wxString &text, const DashboardTextArea &area,
                                 const wxRect &itemArea, bool allowAutoSize) override;
    wxString GetTitleText() const override;
    wxString GetUnitsText() const override;
    double GetValue() const override;
    wxString GetValueText() const override;
    double GetMinimum() const override;
    double GetMaximum() const override;
    double GetAverage() const override;
    bool HasValue() const override;
    bool IsScanned() const override;
    bool IsStale() const override;

private:
    Gauge &m_gauge;
};
