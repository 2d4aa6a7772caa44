/*
 * Opens one diagnostics page after another in the main window, gives each a hand-built result and
 * saves the picture. No vehicle is asked: results are passed straight to a page's show method or
 * handler, or sent through its event handler, and both ways finish before the save that follows.
 * The pages are children of the main window, which owns them, so they are never deleted here. A
 * failed save turns the result false but does not stop the later shots.
 */
#include "diagnosticsshots.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include "base/core/pscopedlock.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/monitorstatusframe.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "brevik/diagnostics/oxygensensorsframe.h"
#include "brevik/diagnostics/tiremanagementframe.h"
#include "brevik/diagnostics/troublecodeextrainfodialog.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "drivesamples.h"

namespace {

DtcListEntry Code(const char16_t *code, const char16_t *description, uint32_t ecu)
{
    DtcListEntry entry;
    entry.m_code = code;
    entry.m_description = description;
    entry.m_ecuAddress = ecu;
    return entry;
}

} // namespace

bool ShootDiagnosticsPages(TorvaneFrame *frame,
                           const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;

    auto *codes = new TroubleCodeFrame(frame, 17500, wxS("Trouble Codes"));
    ObdiiScanTroubleCodesEvent scan;
    // Two codes come from address 0x7E8 and one from 0x7E9, so the list shows more than one
    // control unit. The stored P0300 is also the freeze frame code given to the extra info dialog
    // below.
    scan.AddStoredCode(Code(u"P0300", u"Random or multiple cylinder misfire detected", 0x7E8));
    scan.AddStoredCode(Code(u"P0700", u"", 0x7E9));
    scan.AddPendingCode(Code(u"P0171", u"System too lean (bank 1)", 0x7E8));
    codes->ShowTroubleCodes(scan);
    ok &= save(frame, "trouble_codes");
    ObdiiGetMiscDtcInfoEvent misc;
    misc.SetMilOn(true);
    misc.SetFreezeFrameDtc(u"P0300");
    misc.SetMilDistance(152);
    misc.SetWarmUpsSinceCleared(12);
    misc.SetDistanceSinceCleared(1840);
    misc.SetMilTime(95);
    misc.SetTimeSinceCleared(2210);
    {
        // The values show only while connected; the connection is only shown, with the worker
        // held on its lock meanwhile so that it never sees the borrowed state.
        const bool wasConnected = IsObdiiConnected() != 0;
        // The lock is declared before the dialog, so it is released after the dialog is destroyed.
        // The connected flag is raised just around the constructor: whatever the dialog makes
        // dependent on the connection has to be settled there, because the old state is back
        // before Show.
        PScopedLock hold(GetObdiiWorkerLock());
        SetObdiiConnected(1);
        TroubleCodeExtraInfoDialog extra(&misc, codes, 10351, wxS("Trouble Code Extra Info"),
                                         wxDefaultPosition, wxSize(400, 300),
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        SetObdiiConnected(wasConnected ? 1 : 0);
        extra.Show();
        ok &= save(&extra, "trouble_code_extra_info");
        extra.Hide();
    }

    auto *freeze = new FreezeFrameDataFrame(frame, 18000, wxS("Freeze Frame Data"));
    ObdiiGetFreezeFrameDataEvent frameData;
    // The moment the simulated engine's first stored code froze, 100 s into the drive.
    const testsupport::DriveModel drive(testsupport::DriveCycle::Loop);
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT", u"SAE.LOAD_PCT", u"SAE.MAP"})
        frameData.AddValue(DriveValue(id, drive.At(100.0)));
    freeze->ShowFreezeFrameData(frameData);
    ok &= save(frame, "freeze_frame_data");

    auto *monitors = new MonitorStatusFrame(frame, 18500, wxS("Monitor Status"));
    ObdiiMonitorStatus status;
    // The array is sized by the count: a count below these twelve values would not compile, and a
    // larger one would leave the extra states 0.
    const uint32_t states[kObdiiMonitorCount] = {2, 2, 2, 1, 3, 1, 2, 1, 1, 3, 2, 1};
    for (uint32_t i = 0; i < kObdiiMonitorCount; ++i)
        status.states[i] = states[i];
    monitors->ShowMonitorStatus(ObdiiMonitorStatusEvent(status));
    ok &= save(frame, "monitor_status");

    auto *terminal = new ObdiiTerminalFrame(frame, 19014, wxS("OBD-II Terminal"));
    const uint8_t bytes[] = {0x48, 0x6B, 0x10, 0x41, 0x00, 0xBE, 0x1F, 0xB8, 0x11};
    ObdiiMessageReceivedEvent received(sizeof bytes, bytes);
    terminal->OnObdiiMessageReceived(received);
    ok &= save(frame, "obdii_terminal");

    auto *tires = new TireManagementFrame(frame, 18500, wxS("Tire Management"));
    ObdiiPidValueArray values;
    wxArrayString ids;
    PArrayBool succeeded;
    const struct {
        const char *id;
        double psi;
    } pressures[] = {{"TIRE_PRES_LF", 32}, {"TIRE_PRES_RF", 31}, {"TIRE_PRES_LR", 24},
                     {"TIRE_PRES_RR", 12}};
    // The three arrays run in parallel: entry i of values, ids and succeeded describes the same
    // tire, so all of them must grow together in each pass. The metric value is the psi figure
    // times 6.895, for example 32 psi gives 220.64 kPa and 12 psi gives 82.74 kPa.
    for (const auto &pressure : pressures) {
        ObdiiPidValue tire;
        tire.m_englishValue = pressure.psi;
        tire.m_metricValue = pressure.psi * 6.895;
        values.Add(tire);
        ids.Add(wxString::FromUTF8(pressure.id));
        succeeded.Add(true);
    }
    ObdiiPidValueByDataIdEvent scanned(values, ids, succeeded);
    tires->GetEventHandler()->ProcessEvent(scanned);
    ok &= save(frame, "tire_management");

    auto *oxygen = new OxygenSensorsFrame(frame, 10057, wxS("Oxygen Sensors"));
    ObdiiO2SensorLocations locations;
    // Sensors 0, 1 and 4 are marked present, but only sensor 0 is given test results below.
    locations.present[0] = locations.present[1] = locations.present[4] = 1;
    locations.fuelSystem1Status = 2;
    locations.fuelSystem2Status = 2;
    ObdiiO2SensorTestResults sensors[ObdiiO2SensorTestResultsEvent::kSensorCount];
    const double readings[kObdiiO2TestCount] = {0.45, 0.45, 0.3, 0.6, 0.08, 0.07, 0.05, 0.9, 1.2, 2.4};
    // Each reading sits halfway between its limits: a value of 0.45 gets the range 0 to 0.9, and
    // 2.4 gets 0 to 4.8. The results go with the anyResult flag, which is set by hand after the
    // loop.
    for (uint32_t test = 0; test < kObdiiO2TestCount; ++test) {
        ObdiiO2TestResult &result = sensors[0].results[test];
        result.present = 1;
        result.value = readings[test];
        result.minimum = 0.0;
        result.maximum = readings[test] * 2;
    }
    sensors[0].anyResult = 1;
    ObdiiO2SensorTestResultsEvent o2(locations, sensors);
    oxygen->OnO2SensorTestResults(o2);
    ok &= save(frame, "oxygen_sensors");
    return ok;
}
