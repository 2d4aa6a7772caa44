/*
 * Brings up the data map page, fills it from a sample drive and hands each view to the caller's
 * save callback. ShootDataMaps opens the page with a synthetic click, records into the program's
 * shared log file, saves the page and its headers, then turns through the settings dialog. The log
 * is global state, so it is emptied before the drive and again at the end. If the start page entry
 * or the opened page is not found, the result is false and nothing is saved.
 */
#include "datamapshots.h"

#include <wx/notebook.h>

#include <cmath>

#include "brevik/documents/configurationdocument.h"
#include "brevik/dataviews/datamapframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"
#include "pwidgets/datamap/pwdatamapsettingsdialog.h"
#include "drivesamples.h"

namespace {

constexpr int kDataMapsEntryId = 21500;

// A whole pass of the loop (town, motorway, a full-throttle pull), a frame every 2.3 s: the cells
// of the engine speeds and loads the car went through fill.
void RecordSampleDrive(TorvaneFrame *frame)
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    // Frame i is stamped 1000000 + i * 2300, so the last of the 240 frames lands at 1549700, 549.7
    // s into the drive. Refreshing inside the callback gives the pages a turn after each closed
    // frame instead of one look at the finished log.
    ForEachDriveFrame(testsupport::DriveCycle::Loop, 0.0, 240, 2300,
                      {u"SAE.RPM", u"SAE.LOAD_PCT", u"SAE.SPARKADV", u"SAE.LONGFT1", u"SAE.SHRTFT1"},
                      [frame](uint32_t stamp, const std::vector<ObdiiPidValue> &values) {
                          LogFileStartFrame(1000000 + stamp);
                          for (const ObdiiPidValue &value : values)
                              LogFileAddPidValueToFrame(value);
                          LogFileEndFrame();
                          frame->RefreshPages(0);
                      });
}

DataMapFrame *FindDataMapPage(TorvaneFrame *frame)
{
    PArray<TorvaneChildFrame *> pages;
    frame->GetDynamicPages(pages);
    for (uint32_t i = 0; i < pages.GetCount(); ++i) {
        if (auto *page = dynamic_cast<DataMapFrame *>(pages[i]))
            return page;
    }
    return nullptr;
}

} // namespace

bool ShootDataMaps(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    wxWindow *entry = dashboards ? dashboards->FindWindow(kDataMapsEntryId) : nullptr;
    if (!entry)
        return false;
    wxCommandEvent click(wxEVT_BUTTON, kDataMapsEntryId);
    click.SetEventObject(entry);
    // ProcessEvent runs the handlers before it returns, so the new page can be looked up at once;
    // a posted event would still be waiting.
    entry->GetEventHandler()->ProcessEvent(click);
    DataMapFrame *page = FindDataMapPage(frame);
    if (!page)
        return false;
    page->OnLogCaptureStarting();
    RecordSampleDrive(frame);
    PWDataMap *maps = page->GetDataMap();
    maps->UpdateAll();
    bool ok = save(frame, "data_map_page");
    // The &= does not short-circuit: after a failed save the later shots are still taken.
    ok &= save(maps->GetColumnHeader(), "data_map_header_horizontal");
    ok &= save(maps->GetRowHeader(), "data_map_header_vertical");

    // The settings dialog shown without a modal loop, one page after the other.
    auto *dialog = new PWDataMapSettingsDialog(maps->GetCurrentMapInfo(), maps, PWDataMap::IdSettingsDialog,
                                               _("Data Map Settings"), wxDefaultPosition, wxSize(400, 300));
    auto *notebook = dynamic_cast<wxNotebook *>(dialog->FindWindow(PWDataMapSettingsDialog::IdNotebook));
    const char *const names[] = {"data_map_settings_general", "data_map_settings_columns",
                                 "data_map_settings_rows", "data_map_settings_cells"};
    dialog->Show();
    // The limit of 4 keeps the index inside names if the notebook has more pages. A missing
    // notebook skips the loop and makes the result false below.
    for (size_t i = 0; notebook && i < notebook->GetPageCount() && i < 4; ++i) {
        notebook->SetSelection(i);
        ok &= save(dialog, names[i]);
    }
    ok &= notebook != nullptr;
    dialog->Destroy();

    frame->CloseDynamicPages();
    // The shots leave no change behind that closing the program would ask about.
    frame->GetConfigurationDocument().SetModified(false);
    LogFileClear();
    CurrentLogFile::SetModified(false);
    frame->RefreshPages(0);
    return ok;
}
