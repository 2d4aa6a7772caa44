#include "gaugeshots.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "drivesamples.h"

namespace {

void BuildSampleFrame()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    LogFileStartFrame(1000000);
    // The gauges' default 0 to 100 scale shows the load, accelerating away in town.
    const testsupport::DriveModel drive(testsupport::DriveCycle::City);
    LogFileAddPidValueToFrame(DriveValue(u"SAE.LOAD_PCT", drive.At(46.0)));
    LogFileEndFrame();
    CurrentLogFile::SetCurrentFrame(0);
}

// The settings dialog, shown without a modal loop, page by page.
bool ShootSettingsDialog(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save)
{
    GaugeSettingsDialog dialog(frame, GaugeSettingsDialog::kId, _("Gauge Settings"));
    Gauge gauge;
    gauge.GetInfo().parameterInfo.uniqueId = "SAE.RPM";
    dialog.SetGauge(gauge);
    dialog.Show();
    const char *pages[] = {"general", "metrics", "color_bands", "needles", "text_areas", "ticks"};
    bool saved = true;
    for (size_t page = 0; page < 6; ++page) {
        // Turning to "Text Areas" outlines its selected area in the preview.
        dialog.GetNotebook()->SetSelection(page);
        dialog.Update();
        saved &= save(&dialog, std::string("gauge_settings_") + pages[page]);
    }
    dialog.GetNotebook()->SetSelection(1);
    auto *metrics = dynamic_cast<wxNotebook *>(
        dialog.FindWindow(GaugeSettingsDialog::kMetricsNotebookId));
    const char *inner[] = {"general", "dial", "bar", "analog_meter"};
    for (size_t page = 0; metrics && page < 4; ++page) {
        metrics->SetSelection(page);
        dialog.Update();
        saved &= save(&dialog, std::string("gauge_settings_metrics_") + inner[page]);
    }
    dialog.Hide();
    return saved;
}

// "Whole Dashboard on One Page" of the four gauges, with colour text and the border, as printed
// on the page (a large printable area shown at most 900 pixels wide), on the gauges' own
// backgrounds or on white paper.
bool ShootGaugesPrintout(wxWindow *parent, DashBoard &view,
                         const std::function<bool(wxWindow *, const std::string &)> &save,
                         int backgroundOption, const std::string &name)
{
    DashboardPrintOptions options;
    options.printType = 0;
    options.textOption = 1;
    options.backgroundOption = backgroundOption;
    options.border = true;
    view.SetPrintOptions(options);
    wxImage page = view.RenderLayoutBitmap().ConvertToImage();
    if (!page.IsOk())
        return false;
    constexpr int kShownWidth = 900;
    if (page.GetWidth() > kShownWidth)
        page.Rescale(kShownWidth, page.GetHeight() * kShownWidth / page.GetWidth(),
                     wxIMAGE_QUALITY_HIGH);
    auto *sheet = new wxFrame(parent, wxID_ANY, wxS("Gauges printout"));
    new wxStaticBitmap(sheet, wxID_ANY, wxBitmap(page));
    sheet->SetClientSize(page.GetWidth(), page.GetHeight());
    sheet->Show();
    const bool saved = save(sheet, name);
    sheet->Destroy();
    return saved;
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
            gauge->GetInfo().parameterInfo.uniqueId = "SAE.LOAD_PCT";
            if (kind == GaugeTypeDigital)
                gauge->GetInfo().textAreas[GaugeTextValue].format = "%s";
            // As the settings dialog lays out a gauge whose kind was chosen there.
            gauge->GetInfo().ApplyKindDefaults();
            gauge->SetNeedsLayout(true);
        }
        box->SetBoxRect(kind * 305, 0, 300, 250, true, true);
    }
    window->Show();
    window->Update();
    bool saved = save(window, "gauges_four_kinds");
    saved &= ShootGaugesPrintout(window, *view, save, 1, "gauges_printout_page");
    saved &= ShootGaugesPrintout(window, *view, save, 0, "gauges_printout_white_page");
    window->Destroy();
    saved &= ShootSettingsDialog(frame, save);
    return saved;
}
