#include "logshots.h"

#include <memory>

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/bookmarklistdialog.h"
#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimporttypepage.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logfilepropertiesdialog.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "drivesamples.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

void Describe(const char16_t *id, const char16_t *name, const char16_t *english,
              const char16_t *metric, int32_t precision)
{
    PidInfoRecord info;
    info.m_uniqueId = id;
    info.m_name = name;
    info.m_englishUnits = english;
    info.m_metricUnits = metric;
    info.m_englishPrecision = precision;
    info.m_metricPrecision = precision;
    CurrentLogFile::SetPidInfo(PString(id), info);
}

// A short drive of engine speed, road speed and coolant temperature, with its header filled in.
void BuildDrive()
{
    CurrentLogFile::Clear();
    const uint64_t start = 1700000000000ull;
    CurrentLogFile::SetStartTime(start);
    Describe(u"SAE.RPM", u"Engine RPM", u"rpm", u"rpm", 0);
    Describe(u"SAE.VSS", u"Vehicle Speed", u"mph", u"km/h", 0);
    Describe(u"SAE.ECT", u"Engine Coolant Temperature", u"\u00b0F", u"\u00b0C", 1);
    // Ten seconds of the loop's second pass (warm), away from the lights in town.
    ForEachDriveFrame(testsupport::DriveCycle::Loop, 585.0, 40, 250, {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT"},
                      [start](uint32_t stamp, const std::vector<ObdiiPidValue> &values) {
                          CurrentLogFile::BeginFrame(start + stamp);
                          for (const ObdiiPidValue &value : values)
                              CurrentLogFile::AddFramePidValue(value);
                          CurrentLogFile::EndFrame();
                      });
    CurrentLogFile::SetNotes(wxS("Morning drive to work.\nWarm engine, dry road."));
    CurrentLogFile::SetVin(wxS("1ABCD23EF4Gxxxxxx"));
    CurrentLogFile::SetHeaderText(kLogHeaderRegistration, wxS("AB-123"));
    CurrentLogFile::SetHeaderText(kLogHeaderVehicleYear, wxS("2004"));
    CurrentLogFile::SetHeaderText(kLogHeaderVehicleMake, wxS("Make"));
    CurrentLogFile::SetHeaderText(kLogHeaderVehicleModel, wxS("Model"));
    CurrentLogFile::SetHeaderText(kLogHeaderEngine, wxS("2.0 L"));
    CurrentLogFile::SetHeaderText(kLogHeaderTransmission, wxS("Manual"));
    CurrentLogFile::SetWeightPounds(3500);
    CurrentLogFile::SetWeightKilograms(1587);
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerName, wxS("A. Driver"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerAddress, wxS("1 Main Street\nSpringfield"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerPhone, wxS("555-0100"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerEmail, wxS("driver@example.org"));
}

// The vehicle the drives belong to: the selected one, else the fleet's first (the screenshot home
// selects none), else one made for them.
uint32_t DriveVehicle(VehicleManager &manager)
{
    if (manager.GetSelectedVehicleKey() != kNoVehicleKey)
        return manager.GetSelectedVehicleKey();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    PArrayUint32 keys;
    if (fleet.GetVehicleKeys(keys) == kFleetDbSuccess && keys.GetCount() > 0)
        return keys[0];
    uint32_t key = 0;
    if (fleet.AddVehicle(key, u"", 1, u"2004", u"Buick", u"Century", u"Gasoline") != kFleetDbSuccess)
        return kNoVehicleKey;
    return key;
}

// Three stored logs: two of a real vehicle, one without a vehicle.
bool StoreLogs(TorvaneFrame *frame)
{
    LogFileController &controller = frame->GetLogFileController();
    const uint32_t vehicle = DriveVehicle(frame->GetVehicleManager());
    if (vehicle == kNoVehicleKey)
        return false;
    const auto key = static_cast<int32_t>(vehicle);
    return controller.SaveLogFileToDatabase(-1, u"Morning drive", key) &&
           controller.SaveLogFileToDatabase(-1, u"Highway run", key) &&
           controller.SaveLogFileToDatabase(-1, u"Imported log", -1);
}

} // namespace

bool ShootLogDialogs(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    {
        // Save As of a log with a name and two lines of notes.
        auto *dialog = new SaveLogFileDialog();
        dialog->SetLogName(wxS("Morning drive"));
        dialog->SetNotes(wxS("Highway run, warm engine.\nIdle check at the end."));
        dialog->Create(frame, 10411, _("Save Log File"), wxDefaultPosition, wxSize(400, 300));
        dialog->Show();
        ok &= save(dialog, "save_log_file_dialog");
        dialog->Destroy();
    }
    BuildDrive();
    ok &= StoreLogs(frame);
    {
        // The manager over every vehicle's logs, the first one selected.
        auto *dialog = new LogFileManagerDialog(frame, 10345, _("Log File Manager"),
                                                wxDefaultPosition, wxSize(400, 300));
        if (auto *all = dynamic_cast<wxRadioButton *>(dialog->FindWindow(LogFileManagerDialog::kAllVehiclesId)))
            all->SetValue(true);
        dialog->RefreshList();
        if (dialog->GetList()->GetItemCount() > 0)
            dialog->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog->ShowSelectedNotes();
        dialog->Show();
        ok &= save(dialog, "log_file_manager_dialog");
        dialog->Destroy();
    }
    {
        auto *dialog = new LogFilePropertiesDialog(frame, 10080, _("Log File Properties"),
                                                   wxDefaultPosition, wxSize(400, 300));
        dialog->Show();
        auto *pages =
            dynamic_cast<wxNotebook *>(dialog->FindWindow(LogFilePropertiesDialog::kNotebookId));
        const char *names[] = {"log_file_properties_frames", "log_file_properties_vehicle",
                               "log_file_properties_owner"};
        for (size_t page = 0; pages && page < pages->GetPageCount() && page < 3; ++page) {
            pages->ChangeSelection(page);
            ok &= save(dialog, names[page]);
        }
        ok &= pages != nullptr;
        dialog->Destroy();
    }
    {
        // The drive's bookmarks as the Data Control Panel's Bookmarks tool lists them: two of the
        // driver's (one of two lines) around one an alert wrote, which is selected.
        const uint32_t frames = CurrentLogFile::GetFrameCount();
        CurrentLogFile::AddBookmark(frames / 5, wxS("Cold start check"));
        CurrentLogFile::AddBookmark(frames / 2, wxS("ALERT: Coolant above 105"));
        CurrentLogFile::AddBookmark(frames * 4 / 5, wxS("Noise from the front left\nat 50 mph"));
        auto *dialog = new BookmarkListDialog(frame);
        dialog->SelectRow(1);
        dialog->Show();
        ok &= save(dialog, "bookmark_list_dialog");
        dialog->Destroy();
    }
    {
        auto *dialog = new LogFileExportDialog(frame, 10296, _("Log File Export"),
                                               wxDefaultPosition, wxSize(400, 300));
        dialog->Show();
        ok &= save(dialog, "log_file_export_dialog");
        dialog->Destroy();
    }
    {
        // The data import wizard's four pages.
        auto *wizard = new DataImportWizard(frame, 10401);
        wizard->ShowPage(wizard->GetTypePage());
        wizard->Show();
        ok &= save(wizard, "data_import_type_page");
        wizard->ShowPage(wizard->GetCsvOptionsPage());
        ok &= save(wizard, "data_import_csv_options_page");
        // The layout page over a short file, its grid in every colour: an imported, a bookmark
        // and a skipped row; a skipped column, a value column with its parameter, one without,
        // and a time column.
        const char16_t *lines[][5] = {{u"Note", u"RPM", u"Speed", u"Time", nullptr},
                                      {u"idle", u"812", u"0", u"0", nullptr},
                                      {u"Pulled away", nullptr},
                                      {u"", u"1450", u"12.5", u"100", nullptr}};
        for (const auto &line : lines) {
            auto row = std::make_unique<PArrayString>();
            for (const char16_t *const *cell = line; *cell; ++cell)
                row->Add(*cell);
            wizard->TextRows().push_back(std::move(row));
        }
        wizard->ColumnCount() = 4;
        wizard->ColumnLayout() = {{0, u""}, {6, u"SAE.RPM"}, {7, u""}, {2, u""}};
        // Shown as if coming back, so the page checks (and their message boxes) are not run.
        wizard->ShowPage(wizard->GetCsvLayoutPage(), false);
        wizard->RowRoles() = {0, 1, 2, 1};
        // Wide enough for every column, so each colour shows.
        wizard->SetSize(wxSize(1240, wizard->GetSize().GetHeight()));
        wizard->Centre();
        wizard->GetCsvLayoutPage()->GetGrid()->ForceRefresh();
        ok &= save(wizard, "data_import_csv_layout_page");
        wizard->ColumnLayout()[2].pid = u"SAE.VSS";
        wizard->ShowPage(wizard->GetFinishPage(), false);
        ok &= save(wizard, "data_import_finish_page");
        wizard->Destroy();
    }
    // Later shots start from a new, empty log.
    CurrentLogFile::SetModified(false);
    frame->GetLogFileController().NewLogFile(false);
    return ok;
}
