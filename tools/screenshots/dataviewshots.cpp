/*
 * Saves the data view page empty and filled, the data control panel in three capture modes, the
 * bookmark strip and the bookmark editor. BuildSampleLog writes a short drive with two bookmarks
 * into the program's global log, and the pages show it after RefreshPages. Settings and capture
 * mode are global too, so ShootDataViewAndPlayback puts both back after borrowing them, and it
 * empties the log before returning.
 */
#include "dataviewshots.h"

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/addbookmarkdialog.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"
#include "drivesamples.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

struct Sample {
    const char16_t *id;
    const char16_t *name;
    const char16_t *units;
};
const Sample kSamples[] = {
    {u"SAE.RPM", u"Engine RPM", u"rpm"},       {u"SAE.VSS", u"Vehicle speed", u"km/h"},
    {u"SAE.ECT", u"Engine coolant temperature", u"degC"},
    {u"SAE.MAF", u"Mass air flow rate", u"g/s"},
    {u"SAE.LOAD_PCT", u"Calculated load value", u"%"},
};

void BuildSampleLog()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (const Sample &sample : kSamples) {
        PidInfoRecord info;
        info.m_uniqueId = sample.id;
        info.m_name = sample.name;
        info.m_metricUnits = sample.units;
        info.m_englishUnits = sample.units;
        info.m_metricPrecision = 1;
        info.m_englishPrecision = 1;
        LogFileSetPidInfo(sample.id, info);
    }
    // Fifteen seconds of the city drive: waiting at the lights, then away.
    std::vector<const char16_t *> ids;
    for (const Sample &sample : kSamples)
        ids.push_back(sample.id);
    // The 60 frames start 34.0 s into the city cycle and lie 250 ms apart, so frame n shows the
    // car at 34.0 + n / 4 seconds. Bookmark 8 therefore falls at 36.0 s, the current frame 24 at
    // 40.0 s and bookmark 40 at 44.0 s. Changing the start or the step moves the bookmarks away
    // from the moments their notes describe.
    ForEachDriveFrame(testsupport::DriveCycle::City, 34.0, 60, 250, ids,
                      [](uint32_t stamp, const std::vector<ObdiiPidValue> &values) {
                          LogFileStartFrame(1000000 + stamp);
                          for (const ObdiiPidValue &value : values)
                              LogFileAddPidValueToFrame(value);
                          LogFileEndFrame();
                      });
    CurrentLogFile::AddBookmark(40, wxS("Hard acceleration"));
    CurrentLogFile::AddBookmark(8, wxS("Idle"));
    CurrentLogFile::SetCurrentFrame(24);
}

} // namespace

bool ShootDataViewAndPlayback(TorvaneFrame *frame,
                              const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    auto *view = dynamic_cast<DataViewFrame *>(frame->GetFixedPage(TorvaneFrame::kDataViewPage));
    if (!view) {
        view = new DataViewFrame(frame, DataViewFrame::kPageId, wxS("Data View"));
        // The new view is registered only when the slot is empty; a page of another type already
        // there keeps its place.
        if (!frame->GetFixedPage(TorvaneFrame::kDataViewPage))
            frame->SetFixedPage(TorvaneFrame::kDataViewPage, view);
    }
    // Brought to the front while connected, the page would ask its modal question first.
    GlobalSettings *settings = GetGlobalSettings();
    const bool prompt = settings && settings->GetShowDataViewPromptDialog();
    if (settings)
        settings->SetShowDataViewPromptDialog(false);
    frame->ShowPage(view);
    if (settings)
        settings->SetShowDataViewPromptDialog(prompt);
    LogFileClear();
    frame->RefreshPages(0);
    ok &= save(frame, "data_view_empty");

    BuildSampleLog();
    frame->RefreshPages(0);
    ok &= save(frame, "data_view");

    LogFileControlPanel *panel = frame->GetDataControlPanel();
    const struct {
        ObdiiCaptureMode mode;
        const char *name;
    } colours[] = {{kObdiiCaptureIdle, "data_control_panel"},
                   {kObdiiCaptureMonitoring, "data_control_panel_monitoring"},
                   {kObdiiCaptureRecording, "data_control_panel_recording"}};
    // The colours follow the worker's capture mode, shown here without a vehicle.
    const ObdiiCaptureMode before = GetCaptureMode();
    for (const auto &colour : colours) {
        SetCaptureMode(colour.mode);
        // Forces the update-UI handlers of the panel and its children to run now. They otherwise
        // run in idle time, and the shot could still show the previous mode's colour.
        panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ok &= save(panel, colour.name);
    }
    SetCaptureMode(before);
    // A second pass after the mode is restored, so that the panel does not keep the recording look
    // for the strip's shot.
    panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ok &= save(panel->GetBookmarkWindow(), "bookmark_strip");

    AddBookmarkDialog editor(frame, AddBookmarkDialog::kDialogId, wxS("Add Bookmark"),
                             wxDefaultPosition, wxSize(400, 300),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    editor.SetFrameNumber(24);
    editor.SetNotes(wxS("Misfire felt here"));
    // InitDialog by default transfers data into the controls, so it follows the setters; run
    // earlier, it would work without the frame number and notes. Frame 24 is also the sample log's
    // current frame.
    editor.InitDialog();
    editor.Show();
    ok &= save(&editor, "add_bookmark_dialog");
    editor.Hide();

    LogFileClear();
    frame->RefreshPages(0);
    return ok;
}
