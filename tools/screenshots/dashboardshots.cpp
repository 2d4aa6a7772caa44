#include "dashboardshots.h"

#include <cmath>

#include <wx/frame.h>
#include <wx/statbmp.h>

#include "base/files/pshareddata.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashprintoptionsdialog.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr int kFrames = 300;

// A few minutes of driving: speed and engine speed rise and fall, the coolant warms up.
void RecordSampleDrive()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1000000);
    for (int i = 0; i < kFrames; ++i) {
        CurrentLogFile::BeginFrame(1000000 + 200 * static_cast<uint64_t>(i));
        const double phase = i / 40.0;
        const struct {
            const char16_t *id;
            double value;
        } samples[] = {{u"SAE.RPM", 2200 + 1500 * std::sin(phase)},
                       {u"SAE.VSS", 70 + 40 * std::sin(phase - 0.4)},
                       {u"SAE.ECT", 60 + 30 * (1 - std::exp(-i / 80.0))},
                       {u"SAE.LOAD_PCT", 45 + 30 * std::cos(phase * 1.7)}};
        for (const auto &sample : samples) {
            ObdiiPidValue value;
            value.m_uniqueId = sample.id;
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = sample.value;
            value.m_englishValue = sample.value;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(200);
}

} // namespace

bool ShootDashboards(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = new DashboardFrame(frame, DashboardFrame::kPageId, wxS("Graphs"),
                                    wxDefaultPosition, wxSize(400, 300));
    frame->AddPage(page);
    frame->ShowPage(page);
    page->GetDashBoard()->LoadLayoutFile(
        GetSharedDataPath(PString(u"vdash/metric_graphs.vdl")).ToWxString());
    RecordSampleDrive();
    frame->RefreshPages(0);
    bool ok = save(frame, "dashboard_graphs_page");

    {
        DashboardPrintOptions options;
        options.printType = 1;
        DashPrintOptionsDialog dialog(options, frame, DashPrintOptionsDialog::kDialogId,
                                      wxS("Dashboard Print Options"));
        dialog.Show();
        ok = save(&dialog, "dashboard_print_options") && ok;
        dialog.Hide();
    }

    DashBoard *view = page->GetDashBoard();
    DashboardPrintOptions colour;
    colour.textOption = 1;
    colour.backgroundOption = 1;
    colour.printType = 1;
    colour.border = true;
    view->SetPrintOptions(colour);
    const wxBitmap picture = view->RenderBoxBitmap(0, 800, 600);
    auto *sheet = new wxFrame(frame, wxID_ANY, wxS("Dashboard printout page"));
    new wxStaticBitmap(sheet, wxID_ANY, picture);
    sheet->SetClientSize(picture.GetWidth(), picture.GetHeight());
    sheet->Show();
    ok = picture.IsOk() && save(sheet, "dashboard_printout_page") && ok;
    sheet->Destroy();

    // The sample drive is nobody's log: it goes unsaved.
    CurrentLogFile::Clear();
    CurrentLogFile::SetModified(false);
    frame->RefreshPages(0);
    return ok;
}
