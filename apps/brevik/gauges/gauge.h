#pragma once
// The gauge item of a classic dashboard box (kind 1): one parameter shown as a dial, a digital
// read-out, a bar or an analog meter, by the one settings record it holds. Its values are asked
// afresh at every paint; it keeps no history of its own.
#include <wx/arrstr.h>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/gauges/gaugeinfo.h"

class TiXmlElement;
class wxDC;

class Gauge : public DashboardItem
{
public:
    // A gauge with the defaults of a new one.
    Gauge();

    // Marks every text area's drawing cache invalid, then the base flag.
    void SetNeedsLayout(bool needsLayout) override;
    // Keeps the rectangle in the record too; a new size asks for a new layout.
    void SetArea(const wxRect &area) override;
    // The parameter's name, else its unique id, else "(invalid parameter)".
    wxString GetDescription() override;
    // Always one entry, even when the id is empty.
    wxArrayString GetRequiredPids() override;
    void DrawBackground(wxDC &dc) override;
    void DrawForeground(wxDC &dc) override;
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;
    void FollowVehicleUnits() override { m_info.parameterInfo.followsVehicle = true; }

    GaugeInfo &GetInfo() { return m_info; }
    const GaugeInfo &GetInfo() const { return m_info; }

private:
    GaugeInfo m_info;
};
