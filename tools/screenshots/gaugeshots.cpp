#include "gaugeshots.h"

#include <wx/frame.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gauge.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

void BuildSampleFrame()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    LogFileStartFrame(1000000);
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.RPM";
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = 63;
    value.m_englishValue = 63;
    LogFileAddPidValueToFrame(value);
    LogFileEndFrame();
    CurrentLogFile::SetCurrentFrame(0);
}

} // namespace

bool ShootGauges(TorvaneFrame *frame,
                 const std::function<bool(wxWindow *, const std::string &)> &save)
{
    BuildSampleFrame();
    auto *window = new wxFrame(frame, wxID_ANY, wxS("Gauges"), wxDefaultPosition, wxSize(1240, 300));
    auto *view = new DashBoard(window, wxID_ANY, wxDefaultPosition, wxSize(1240, 260));
    view->SetPreviewMode(true);
    for (int kind = 0; kind < 4; ++kind) {
        DashboardBox *box = view->AddItem(DashboardItem::kGauge);
        auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
        if (gauge) {
            gauge->GetInfo().gaugeType = kind;
            gauge->GetInfo().parameterInfo.uniqueId = "SAE.RPM";
            if (kind == GaugeTypeDigital)
                gauge->GetInfo().textAreas[GaugeTextValue].format = "%s";
            gauge->SetNeedsLayout(true);
        }
        box->SetBoxRect(kind * 305, 0, 300, 250, true, true);
    }
    window->Show();
    window->Update();
    const bool saved = save(window, "gauges_four_kinds");
    window->Destroy();
    return saved;
}
