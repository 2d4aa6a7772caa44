/*
 * Saves pictures of the dashboard pages, their settings and print dialogs, and one rendered
 * dashboard item. RecordSampleDrive first fills the shared current log; the graphs page shows it
 * and ShootTablesAndMaps then replays the same frames, so the log may be cleared only after both.
 * A failed shot does not stop the others, but makes the final result false.
 */
#include "dashboardshots.h"

#include <cmath>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>

#include "base/files/pshareddata.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashprintoptionsdialog.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/mapsettingsdialog.h"
#include "brevik/dashboards/tablesettingsdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"
#include "drivesamples.h"

namespace {

// Used for recording and for replay, so the replay loop visits just the recorded frames. At a step
// of 200 milliseconds, 300 frames make the 60 seconds of the drive.
constexpr int kFrames = 300;

// A minute of the city drive: away from the lights through the gears, a stop, a short hop; the
// coolant warms up.
void RecordSampleDrive()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1000000);
    ForEachDriveFrame(testsupport::DriveCycle::City, 36.0, kFrames, 200,
                      {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT", u"SAE.LOAD_PCT", u"SAE.TP"},
                      [](uint32_t stamp, const std::vector<ObdiiPidValue> &values) {
                          // Stamps count from the start of the drive, so the log's start time is
                          // added: a stamp of 400 is recorded as 1000400.
                          CurrentLogFile::BeginFrame(1000000 + stamp);
                          for (const ObdiiPidValue &value : values)
                              CurrentLogFile::AddFramePidValue(value);
                          CurrentLogFile::EndFrame();
                      });
    // Frame indexes start at 0, so 200 lies about two thirds into the drive, with driving on both
    // sides of it.
    CurrentLogFile::SetCurrentFrame(200);
}

// Each page of a settings dialog, named by the page's place.
template <typename Dialog>
bool ShootDialogPages(Dialog &dialog, const std::string &name,
                      const std::function<bool(wxWindow *, const std::string &)> &save)
{
    // Dialog must offer an IdNotebook constant; if no notebook has that id, nothing is shown and
    // the result is false.
    auto *notebook = dynamic_cast<wxNotebook *>(dialog.FindWindow(Dialog::IdNotebook));
    if (!notebook)
        return false;
    dialog.Show();
    bool ok = true;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        notebook->SetSelection(page);
        // The save stands left of && so that it runs even after an earlier page failed. Pages
        // count from 1 in the names, such as "dashboard_map_settings_1".
        ok = save(&dialog, name + "_" + std::to_string(page + 1)) && ok;
    }
    dialog.Hide();
    return ok;
}

// The shipped tables and maps layout while the sample drive plays: the table follows the
// current frame, the map gathers every frame.
bool ShootTablesAndMaps(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = new DashboardFrame(frame, DashboardFrame::kPageId, wxS("Tables & Maps"),
                                    wxDefaultPosition, wxSize(400, 300));
    frame->AddPage(page);
    frame->ShowPage(page);
    DashBoard *view = page->GetDashBoard();
    view->LoadLayoutFile(GetSharedDataPath(PString(u"vdash/dashboard_c.vdl")).ToWxString());
    view->OnLogCaptureStarting();
    // Every frame is stepped through because the map builds up from updates; jumping to the last
    // frame would give it a single one.
    for (int i = 0; i < kFrames; ++i) {
        CurrentLogFile::SetCurrentFrame(i);
        view->UpdateValues();
    }
    frame->RefreshPages(0);
    bool ok = save(frame, "dashboard_tables_maps_page");

    // The layout is expected to hold the table in box 0 and the map in box 1. The count is checked
    // before a box is fetched, and an item of another type gives null.
    auto *map = view->GetBoxCount() > 1 ? dynamic_cast<DashboardMap *>(view->GetBox(1)->GetItem())
                                        : nullptr;
    if (map) {
        MapSettingsDialog dialog(frame, MapSettingsDialog::kId, wxS("Map Settings"),
                                 wxDefaultPosition, wxSize(400, 300),
                                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        dialog.SetMap(*map);
        ok = ShootDialogPages(dialog, "dashboard_map_settings", save) && ok;
    }
    auto *table = view->GetBoxCount() > 0
                      ? dynamic_cast<DashboardTable *>(view->GetBox(0)->GetItem())
                      : nullptr;
    if (table) {
        TableSettingsDialog dialog(frame, TableSettingsDialog::kId, wxS("Table Settings"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        dialog.SetTable(*table);
        ok = ShootDialogPages(dialog, "dashboard_table_settings", save) && ok;
    }
    // A missing map or table skips only its own dialog above, but still counts as a failure here.
    return map && table && ok;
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
    // Renders box 0 alone, at 800 by 600, with the print options just set.
    const wxBitmap picture = view->RenderBoxBitmap(0, 800, 600);
    // The save function takes a window, not a bitmap, so the picture is put into a plain frame
    // whose client area has exactly its size.
    auto *sheet = new wxFrame(frame, wxID_ANY, wxS("Dashboard printout page"));
    new wxStaticBitmap(sheet, wxID_ANY, picture);
    sheet->SetClientSize(picture.GetWidth(), picture.GetHeight());
    sheet->Show();
    ok = picture.IsOk() && save(sheet, "dashboard_printout_page") && ok;
    sheet->Destroy();

    ok = ShootTablesAndMaps(frame, save) && ok;

    // The sample drive is nobody's log: it goes unsaved.
    CurrentLogFile::Clear();
    // Set after Clear, so the flag ends up false whatever clearing does to it.
    CurrentLogFile::SetModified(false);
    frame->RefreshPages(0);
    return ok;
}
