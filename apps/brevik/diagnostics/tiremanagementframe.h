#pragma once
// The "Tire Management" page: the pressures and sensor ids of the five tires, read on "&Refresh"
// in one scan by data id, shown in a table, in one box per road wheel and as wheel colours on
// the vehicle picture.
#include <string>
#include <utility>
#include <vector>

#include "brevik/app/replytoregistry.h"
#include "brevik/pages/torvanechildframe.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pgraphics/pgcolor.h"

class wxGrid;
class wxStaticText;
class TirePressureDisplayPanel;
class ObdiiPidValueByDataIdEvent;

class TireManagementFrame : public TorvaneChildFrame
{
public:
    // The Refresh button, which reads the tire values again.
    static constexpr wxWindowID kRefreshId = 10397;

    TireManagementFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);

    // The held value of a data id (letter case ignored); false, value untouched, without one.
    bool GetTireValue(const wxString &dataId, ObdiiPidValue &out) const;
    // The table's text for a data id without a value: "N/A" before any read, "Not Supported"
    // when the vehicle has no parameter of that id, "Read Failed" when it did not answer.
    wxString MissingValueText(const wxString &dataId) const;
    void UpdateTireDisplay();

    // The wheel colours for the four road-wheel pressures (right front, right rear, left rear,
    // left front); grey when a pressure is missing, not finite, or the highest is not above 0.
    static void ComputeWheelColours(const ObdiiPidValue *const pressures[4], PGColor out[4]);

    wxGrid *GetTable() const { return m_table; }
    TirePressureDisplayPanel *GetPicture() const { return m_picture; }
    wxStaticText *GetPressureText(int wheel) const { return m_pressure[wheel]; }
    wxStaticText *GetIdText(int wheel) const { return m_id[wheel]; }

    // The road wheels in box order.
    enum Wheel { kLeftFront, kLeftRear, kRightFront, kRightRear, kWheelCount };

private:
    void CreateControls();
    void SetUpTable();
    void UpdateGrid();
    void UpdateTireBoxes();
    void UpdateDisplayPanel();
    void OnRefresh(wxCommandEvent &event);
    void OnPidValueByDataId(wxEvent &event);

    wxGrid *m_table = nullptr;
    wxStaticText *m_pressure[kWheelCount] = {};
    wxStaticText *m_id[kWheelCount] = {};
    TirePressureDisplayPanel *m_picture = nullptr;
    std::vector<wxString> m_tireDataIds;
    std::vector<ObdiiPidValue> m_tireValues;
    // The core's status of the last scan of each data id that gave no value.
    std::vector<std::pair<wxString, uint32_t>> m_tireFailures;
    // The worker's scan answers reach the page only while it lives.
    ReplyToRegistration m_replyToRegistration{this};

    wxDECLARE_ABSTRACT_CLASS(TireManagementFrame);
    wxDECLARE_EVENT_TABLE();
};
