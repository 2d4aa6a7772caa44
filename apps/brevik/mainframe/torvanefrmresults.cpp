// The main window's handlers of the worker's results: messages to the user, the selected
// vehicle's records in the fleet database (queued for its writer thread: a busy disk never holds
// up the window), follow-up requests to the worker and the hand-on to the pages. Every handler
// runs on the GUI thread and copes with a page that does not exist.
#include <wx/msgdlg.h>

#include "brevik/pages/startupnotice.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/diagnostics/connectionmessagedialog.h"
#include "brevik/diagnostics/vehicleinfodetection.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/vehicles/wrongvindialog.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/vehiclepidinfo.h"

namespace {

constexpr wxWindowID kConnectionMessageDialogId = 10056;
constexpr wxWindowID kWrongVinDialogId = 10295;
constexpr int32_t kNormalValidation = 1;
// The addresses a CAN 11-bit engine controller answers from.
constexpr uint32_t kFirstCanEngineEcu = 0x7E0;
constexpr uint32_t kLastCanEngineEcu = 0x7EF;
constexpr int32_t kStatusBitScanTool = 1;
constexpr int32_t kStatusBitVehicle = 2;
constexpr int32_t kStatusBitReconnecting = 4;

template <typename Event> Event &As(wxEvent &event)
{
    return static_cast<Event &>(event);
}

bool IsScanToolFailure(uint32_t result)
{
    return result == kStatusDataPortOpenFailed || result == kStatusInterfaceCommFailure ||
           result == kStatusCommPortConfigFailed || result == kStatusInterfaceNotFound;
}

// Each piece goes through the translations by itself, as the catalogue holds them.
wxString JoinTranslated(std::initializer_list<const char *> pieces)
{
    wxString text;
    for (const char *piece : pieces)
        text += wxGetTranslation(wxString::FromUTF8(piece));
    return text;
}

template <typename Fn> void ForEachPage(const TorvaneFrame *frame, Fn &&fn)
{
    PArray<TorvaneChildFrame *> pages;
    frame->GetAllPages(pages);
    for (uint32_t index = 0; index < pages.GetCount(); ++index)
        fn(pages[index]);
}

// A captured frame's values, then its end, reach the pages.
void HandFrameTo(const PArray<TorvaneChildFrame *> &pages, const CapturedFrame &frame)
{
    for (const ObdiiPidValue &value : frame.values) {
        for (uint32_t index = 0; index < pages.GetCount(); ++index)
            pages[index]->OnLogFramePidCaptured(value);
    }
    const uint32_t frameNumber = static_cast<uint32_t>(frame.frameNumber);
    for (uint32_t index = 0; index < pages.GetCount(); ++index)
        pages[index]->OnLogFrameCaptured(frameNumber);
}

} // namespace

void TorvaneFrame::NotifyPagesVehicleChanged()
{
    ForEachPage(this, [](TorvaneChildFrame *page) { page->OnVehicleChanged(); });
}

void TorvaneFrame::HandResultToPage(FixedPage slot, wxEvent &event)
{
    if (TorvaneChildFrame *page = GetFixedPage(slot))
        page->OnWorkerResult(event);
}

void TorvaneFrame::NotifyPagesParameterListChanged()
{
    ForEachPage(this, [](TorvaneChildFrame *page) { page->OnParameterListChanged(); });
}

void TorvaneFrame::OnObdiiConnected(wxEvent &event)
{
    const uint32_t result = As<ObdiiConnectedEvent>(event).GetResult();
    if (result == kStatusSuccess) {
        ForEachPage(this, [](TorvaneChildFrame *page) { page->OnObdiiConnected(); });
        // F2 and F3 act at once, without a menu opened first.
        UpdateCaptureCommandStates();
        return;
    }
    // A connection given up because the window closes, or by the user's own Cancel, asks the
    // user nothing.
    if (m_closing || result == kStatusCancelled)
        return;
    ShowConnectionErrorMessage(result);
}

void TorvaneFrame::ShowConnectionErrorMessage(uint32_t result)
{
    TorvaneChildFrame *console = GetFixedPage(kConsolePage);
    ShowPage(console);
    FlushLogLines();
    wxString title;
    wxString message;
    if (IsScanToolFailure(result)) {
        title = _("Scan tool connection error!");
        message = JoinTranslated({
            "The software could not establish a connection to the scan tool.\n",
            "\n",
            "Please make sure that:\n",
            "\n",
            "1. Cables are securely plugged in.\n",
            "2. Ignition key is in the \"ON\" position.\n",
            "3. Scan tool's power indicator is lit.\n",
            "\n",
            "If you are using a USB or wireless connection, make sure the proper drivers are "
            "installed.\n",
            "\n",
            "You can check the console output for a more detailed description of the error.\n",
        });
    } else {
        title = _("Vehicle connection error!");
        message = JoinTranslated({
            "The software could not establish a connection to the vehicle.\n",
            "\n",
            "Please make sure that:\n",
            "\n",
            "1. OBD-II cable is securely plugged in.\n",
            "2. Ignition key is in the \"ON\" position.\n",
            "3. Settings in the \"OBD-II Settings\" tab are correct.\n",
            "4. Check the emissions label or vehicle service information to confirm that the "
            "vehicle is OBD equipped.\n",
            "\n",
            "You can check the console output for a more detailed description of the error.\n",
        });
    }
    wxMessageBox(message, title, wxOK | wxCENTRE | wxICON_ERROR, nullptr);
    ShowPage(console);
}

void TorvaneFrame::OnObdiiDisconnected(wxEvent &)
{
    // A start the worker dropped with the connection reports no status of its own.
    m_captureStartPending = false;
    GetVehicleManager().SavePidStateData();
    ForEachPage(this, [](TorvaneChildFrame *page) { page->OnObdiiDisconnected(); });
    UpdateCaptureCommandStates();
}

void TorvaneFrame::OnVin(wxEvent &event)
{
    // The connection goes on at once: a check still waiting for its fleet search asks the user
    // once the search is answered, which a file held by another program may delay.
    CheckVehicleVin(As<ObdiiVinEvent>(event).GetVin());
    FinishVinSteps();
}

void TorvaneFrame::FinishVinSteps()
{
    VehicleManager &manager = GetVehicleManager();
    manager.TouchLastDiagnosticTime(manager.GetSelectedVehicleKey());
    const PString system = GetConnectedDiagnosticSystem();
    if (!m_records.GetVehicleModuleInfo().HasDetectedSystem(system))
        PostDetectVehicleInfoRequest();
    {
        ConnectionMessageDialog dialog(this, kConnectionMessageDialogId, _("Connected"),
                                       wxDefaultPosition, wxSize(400, 300),
                                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        dialog.ShowModal();
    }
    VehiclePidInfo &pidInfo = m_records.GetVehiclePidInfo();
    if (!pidInfo.IsSystemValidated(system))
        PostObdiiWorkerRequest(
            ObdiiWorkerDetectSupportedPidsEvent(kNormalValidation, pidInfo.SaveToText()));
    // The vehicle-information page reloads itself from the selected vehicle on this notice.
    if (TorvaneChildFrame *vehicleInfo = GetFixedPage(kVehicleInfoPage))
        vehicleInfo->OnVehicleChanged();
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
    RefreshPages(false);
}

namespace {

// Without the database no vehicle can ever be selected or compared: asking again and again would
// never end.
bool VinDatabaseMissing(FleetDatabase &fleet)
{
    if (fleet.IsOpen())
        return false;
    LogError(u"%s", PString(_("The VIN cannot be checked: the vehicle manager database is not open.")).GetData());
    return true;
}

// What a VIN search hands back to the window thread.
struct VinSearchAnswer
{
    uint64_t search = 0;
    uint32_t otherKey = kNoVehicleKey;
};

} // namespace

void TorvaneFrame::CheckVehicleVin(PString vin)
{
    VehicleManager &manager = GetVehicleManager();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    while (fleet.VehicleExists(manager.GetSelectedVehicleKey()) != kFleetDbSuccess) {
        if (VinDatabaseMissing(fleet))
            return;
        wxMessageBox(_("You have not yet selected a vehicle in the Vehicle Manager.\nPlease select "
                       "one now (or create a new one)."),
                     _("Please select a vehicle."), wxOK | wxCENTRE | wxICON_WARNING, this);
        manager.ShowVehicleManager(false);
    }
    vin.Trim();
    if (vin.IsEmpty())
        return;
    CompareVehicleVin(vin);
}

void TorvaneFrame::CompareVehicleVin(const PString &vin)
{
    VehicleManager &manager = GetVehicleManager();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    if (VinDatabaseMissing(fleet))
        return;
    const uint32_t key = manager.GetSelectedVehicleKey();
    PString stored;
    if (fleet.VehicleExists(key) == kFleetDbSuccess && fleet.GetVin(key, stored) == kFleetDbSuccess &&
        !stored.IsEmpty() && stored.CompareNoCase(vin.GetData()) == 0)
        return;
    m_searchedVin = vin;
    const uint64_t search = ++m_vinSearch;
    const FleetDbResult queued = fleet.QueueFindVehicleByVin(vin, [search](FleetDbResult result, uint32_t found) {
        wxEvtHandler *window = GetMainFrame();
        if (!window)
            return;
        auto *answer = new wxThreadEvent(wxEVT_THREAD, kVinSearchedId);
        answer->SetPayload(VinSearchAnswer{search, result == kFleetDbSuccess ? found : kNoVehicleKey});
        wxQueueEvent(window, answer);
    });
    if (queued != kFleetDbSuccess)
        ResolveVehicleVin(vin, kNoVehicleKey);
}

void TorvaneFrame::OnVinSearched(wxThreadEvent &event)
{
    const VinSearchAnswer answer = event.GetPayload<VinSearchAnswer>();
    if (answer.search != m_vinSearch)
        return;
    // A copy: asking again replaces the member.
    const PString vin = m_searchedVin;
    VehicleManager &manager = GetVehicleManager();
    const uint32_t before = manager.GetSelectedVehicleKey();
    ResolveVehicleVin(vin, answer.otherKey);
    // The vehicle the user chose instead is the one connected now.
    const uint32_t chosen = manager.GetSelectedVehicleKey();
    if (chosen != before)
        manager.TouchLastDiagnosticTime(chosen);
}

void TorvaneFrame::ResolveVehicleVin(const PString &vin, uint32_t otherKey)
{
    VehicleManager &manager = GetVehicleManager();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    if (VinDatabaseMissing(fleet))
        return;
    // The selection may have changed while the search ran: what holds now is judged.
    const uint32_t key = manager.GetSelectedVehicleKey();
    const bool exists = fleet.VehicleExists(key) == kFleetDbSuccess;
    PString stored;
    if (fleet.GetVin(key, stored) != kFleetDbSuccess)
        stored.Empty();
    const bool same = !stored.IsEmpty() && stored.CompareNoCase(vin.GetData()) == 0;
    const bool otherVehicle = !same && otherKey != kNoVehicleKey && otherKey != key;
    if (exists) {
        if (stored.IsEmpty() && !otherVehicle) {
            fleet.QueueSetVin(key, vin);
            return;
        }
        if (same)
            return;
    }
    int choice = WrongVinDialog::kIgnore;
    {
        WrongVinDialog dialog(otherVehicle, this, kWrongVinDialogId, _("Wrong VIN"), wxDefaultPosition,
                              wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        dialog.SetVins(vin.ToWxString(), stored.ToWxString());
        if (dialog.ShowModal() == wxID_OK)
            choice = dialog.GetChoice();
    }
    switch (choice) {
    case WrongVinDialog::kChooseOtherVehicle:
        manager.ShowVehicleManager(false);
        break;
    case WrongVinDialog::kSelectMatchingVehicle:
        if (otherVehicle) {
            manager.SelectVehicle(otherKey);
            return;
        }
        // Nothing matches: as if the warning were ignored.
        if (exists)
            return;
        break;
    case WrongVinDialog::kStoreVin:
        if (exists) {
            fleet.QueueSetVin(key, vin);
            return;
        }
        break;
    case WrongVinDialog::kIgnore:
        if (exists)
            return;
        break;
    default:
        break;
    }
    // Asked again, as for a new VIN, with whatever vehicle is selected now.
    CompareVehicleVin(vin);
}

// The trouble-code page offers itself when the scan found codes.
void TorvaneFrame::OnScanTroubleCodes(wxEvent &event)
{
    HandResultToPage(kTroubleCodePage, event);
}

void TorvaneFrame::OnClearTroubleCodes(wxEvent &event)
{
    HandResultToPage(kTroubleCodePage, event);
}

void TorvaneFrame::OnGetMiscDtcInfo(wxEvent &event)
{
    HandResultToPage(kTroubleCodePage, event);
}

void TorvaneFrame::OnLoadVinBasedConfig(wxEvent &event)
{
    if (As<ObdiiLoadVinBasedConfigEvent>(event).GetLoaded()) {
        PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
        return;
    }
    LogError(u"%s", PString(_("There was an error while loading the OBD-II configuration "
                              "information!"))
                        .GetData());
}

void TorvaneFrame::OnPidInfoChanged(wxEvent &)
{
    NotifyPagesParameterListChanged();
    RefreshPages(true);
}

void TorvaneFrame::OnUpdateFrameTitle(wxEvent &)
{
    UpdateTitle();
}

void TorvaneFrame::OnGetFreezeFrameData(wxEvent &event)
{
    HandResultToPage(kFreezeFrameDataPage, event);
}

void TorvaneFrame::OnMessageReceived(wxEvent &event)
{
    auto &message = As<ObdiiMessageReceivedEvent>(event);
    ForEachPage(this, [&message](TorvaneChildFrame *page) { page->OnObdiiMessageReceived(message); });
}

void TorvaneFrame::OnObdiiSendFailure(wxThreadEvent &event)
{
    HandResultToPage(kObdiiTerminalPage, event);
}

void TorvaneFrame::OnCalcPidsProblem(wxThreadEvent &event)
{
    // Said on screen, not in the console alone: the calculated parameters are missing from every
    // list until the file is whole again. After the handler, as a start-up box over this window.
    const wxString problem = event.GetString();
    CallAfter([this, problem] {
        StartUpNotice::Show(this,
                            problem + wxS("\n\n") +
                                _("The calculated parameters are not available until the file is whole "
                                  "again: install the program's data again."),
                            _("Calculated Parameters Not Loaded"), wxOK | wxICON_WARNING);
    });
}

void TorvaneFrame::OnObdiiMessageSent(wxThreadEvent &event)
{
    HandResultToPage(kObdiiTerminalPage, event);
}

void TorvaneFrame::OnMonitorStatus(wxEvent &event)
{
    HandResultToPage(kMonitorStatusPage, event);
}

void TorvaneFrame::OnVehicleInfoDetected(wxEvent &event)
{
    const PString &document = As<ObdiiVehicleInfoDetectedEvent>(event).GetModuleInfo();
    // A document with nothing readable in it would only overwrite what the vehicle's record
    // already knows; the loaded record is empty then, so no ECU is chosen either.
    if (m_records.GetVehicleModuleInfo().LoadFromText(document)) {
        VehicleManager &manager = GetVehicleManager();
        manager.GetFleetDatabase().QueueSetModuleInfo(manager.GetSelectedVehicleKey(), document);
    }
    ChoosePrimaryEcu();
    ForEachPage(this, [](TorvaneChildFrame *page) { page->OnVehicleInfoDetected(); });
}

void TorvaneFrame::ChoosePrimaryEcu()
{
    if (GetConfigurationDocument().GetConnectionSettings().GetPrimaryEcu() != 0)
        return;
    // An address the vehicle already has (picked on the OBD-II Settings page, or chosen at an
    // earlier detection) is the user's or still right: a detection never replaces it.
    VehicleManager &manager = GetVehicleManager();
    uint32_t stored = 0;
    if (manager.GetFleetDatabase().GetPrimaryEcuAddress(manager.GetSelectedVehicleKey(), stored) ==
            kFleetDbSuccess &&
        stored != 0)
        return;
    // On CAN 11-bit only the engine controllers' addresses qualify; the choice is the lowest
    // qualifying address, so an early ECU that does not qualify cannot keep a better one out.
    const bool can11Bit =
        ObdiiProtocol::GetFormat(GetConnectedProtocolCode()) == ObdiiProtocol::kFormatCan11Bit;
    VehicleModuleInfo &modules = m_records.GetVehicleModuleInfo();
    bool chosen = false;
    uint32_t choice = 0;
    const uint32_t count = modules.GetEcuCount();
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t address = modules.GetEcuAddress(index);
        // 0 stands for an entry without a readable address, and for "no primary ECU".
        if (address == 0)
            continue;
        if (can11Bit && (address < kFirstCanEngineEcu || address > kLastCanEngineEcu))
            continue;
        if (!chosen || address < choice) {
            choice = address;
            chosen = true;
        }
    }
    if (!chosen)
        return;
    LogDebug(u"SetPrimaryEcuToLowestDetectedEcuAddress(): Setting the Primary ECU Address to "
             u"$%02X.",
             choice);
    manager.GetFleetDatabase().QueueSetPrimaryEcuAddress(manager.GetSelectedVehicleKey(), choice);
    manager.ApplyConnectionSettings();
}

void TorvaneFrame::OnLogFrameCaptured(wxEvent &event)
{
    auto &captured = As<LogFrameCapturedEvent>(event);
    if (captured.GetProgressOnly()) {
        if (m_dataControlPanel)
            m_dataControlPanel->UpdateFramePosition();
        return;
    }
    // The frames the worker finished since it posted this one replaced one another: the newest
    // stands for them all (the log has every one of them); a page that computes from every
    // sample gets the replaced ones too.
    CapturedFrameMailbox &mailbox = GetCapturedFrameMailbox();
    CapturedFrame frame = std::move(captured.GetFrame());
    std::deque<CapturedFrame> replaced;
    mailbox.TakeNewest(frame, replaced);
    if (m_inCaptureHandler) {
        // Handed on as soon as the running capture handler returns; a newer frame arriving
        // meanwhile takes its place.
        if (m_frameWaiting && mailbox.KeepsReplaced())
            KeepReplacedFrame(std::move(m_waitingFrame));
        for (CapturedFrame &older : replaced)
            KeepReplacedFrame(std::move(older));
        m_waitingFrame = std::move(frame);
        m_frameWaiting = true;
        return;
    }
    for (CapturedFrame &older : replaced)
        KeepReplacedFrame(std::move(older));
    m_inCaptureHandler = true;
    // Values that waited belong before this frame.
    HandOnQueuedPidValues();
    HandFrameToPages(frame);
    HandOnQueuedPidValues();
    m_inCaptureHandler = false;
    CloseAfterCaptureHandler();
}

void TorvaneFrame::KeepReplacedFrame(CapturedFrame &&frame)
{
    if (CapturedFrameMailbox::KeepBounded(m_replacedFrames, std::move(frame)))
        ++m_droppedReplacedFrames;
}

void TorvaneFrame::HandReplacedFramesToPages()
{
    if (m_droppedReplacedFrames != 0) {
        LogDebug(u"%u captured frames were dropped before the pages that want every frame "
                 u"got them.",
                 static_cast<unsigned>(m_droppedReplacedFrames));
        m_droppedReplacedFrames = 0;
    }
    if (m_replacedFrames.empty())
        return;
    std::deque<CapturedFrame> frames = std::move(m_replacedFrames);
    m_replacedFrames.clear();
    PArray<TorvaneChildFrame *> all;
    GetAllPages(all);
    PArray<TorvaneChildFrame *> pages;
    for (uint32_t index = 0; index < all.GetCount(); ++index) {
        if (all[index]->WantsEveryFrame())
            pages.Add(all[index]);
    }
    for (const CapturedFrame &frame : frames)
        HandFrameTo(pages, frame);
}

void TorvaneFrame::HandFrameToPages(const CapturedFrame &frame)
{
    HandReplacedFramesToPages();
    PArray<TorvaneChildFrame *> pages;
    GetAllPages(pages);
    HandFrameTo(pages, frame);
    // The pages refresh from the log's current frame: one paced refresh shows the newest frame
    // however many arrived meanwhile, and the events in between (the user's among them) are
    // handled by the window's own loop, never by one nested in here.
    m_captureRefresh.Request();
}

void TorvaneFrame::RunCaptureRefresh()
{
    if (m_closing)
        return;
    // A refresh that a page's own event processing would run inside a handler comes later.
    if (m_inCaptureHandler) {
        m_captureRefresh.RequestLater();
        return;
    }
    m_inCaptureHandler = true;
    RefreshPages(false);
    HandOnQueuedPidValues();
    m_inCaptureHandler = false;
    CloseAfterCaptureHandler();
}

void TorvaneFrame::OnLogFramePidCaptured(wxEvent &event)
{
    const ObdiiPidValue &value = As<LogFramePidCapturedEvent>(event).GetValue();
    if (m_inCaptureHandler) {
        // Handed on as soon as the running capture handler returns; a flood beyond the bound
        // loses its newest values, never the order of the rest.
        if (m_queuedPidValues.size() < kMaxQueuedPidValues)
            m_queuedPidValues.push_back(value);
        else
            ++m_droppedPidValues;
        return;
    }
    m_inCaptureHandler = true;
    HandPidValueToPages(value);
    HandOnQueuedPidValues();
    m_inCaptureHandler = false;
    CloseAfterCaptureHandler();
}

void TorvaneFrame::HandPidValueToPages(const ObdiiPidValue &value)
{
    ForEachPage(this, [&value](TorvaneChildFrame *page) { page->OnLogFramePidCaptured(value); });
}

void TorvaneFrame::HandOnQueuedPidValues()
{
    const bool wasInHandler = m_inCaptureHandler;
    m_inCaptureHandler = true;
    while (!m_queuedPidValues.empty() || m_frameWaiting) {
        if (m_queuedPidValues.empty()) {
            const CapturedFrame frame = std::move(m_waitingFrame);
            m_waitingFrame = CapturedFrame{};
            m_frameWaiting = false;
            HandFrameToPages(frame);
            continue;
        }
        const ObdiiPidValue value = std::move(m_queuedPidValues.front());
        m_queuedPidValues.pop_front();
        HandPidValueToPages(value);
    }
    if (m_droppedPidValues != 0) {
        LogDebug(u"%u captured values were dropped while the pages were busy.",
                 static_cast<unsigned>(m_droppedPidValues));
        m_droppedPidValues = 0;
    }
    m_inCaptureHandler = wasInHandler;
}

void TorvaneFrame::OnLoggingStatus(wxEvent &event)
{
    const int32_t status = As<ObdiiLoggingStatusEvent>(event).GetStatus();
    // The worker has answered the capture request that was on its way.
    m_captureStartPending = false;
    ForEachPage(this, [status](TorvaneChildFrame *page) { page->OnLoggingStatus(status); });
    // Only a recording stores frames: the frame a monitoring capture keeps open for the pages
    // must not become part of the log when the monitoring pauses.
    if (status == kObdiiLoggingStatusPaused && IsRecording()) {
        CurrentLogFile::MarkPauseFrame();
        CurrentLogFile::EndFrame();
    } else if (status == kObdiiLoggingStatusStopped) {
        CurrentLogFile::StoreMissingPidInfo();
        // Every page shows the frame the Data Control Panel stands on, not the last live
        // values of the capture that ended.
        CurrentLogFile::ShowStoredFrame();
        RefreshPages(0);
    }
    UpdateCaptureCommandStates();
}

void TorvaneFrame::OnO2SensorTestResults(wxEvent &event)
{
    auto &results = As<ObdiiO2SensorTestResultsEvent>(event);
    ForEachPage(this, [&results](TorvaneChildFrame *page) { page->OnO2SensorTestResults(results); });
}

void TorvaneFrame::OnPidValidationCompleted(wxEvent &event)
{
    const PString &document = As<ObdiiPidValidationCompletedEvent>(event).GetPidInfo();
    LogTrace(u"PID validation completed! XML PID Info String = %s", document.GetData());
    VehicleManager &manager = GetVehicleManager();
    manager.GetFleetDatabase().QueueSetPidInfo(manager.GetSelectedVehicleKey(), document);
    m_records.GetVehiclePidInfo().LoadFromText(document);
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
}

void TorvaneFrame::OnConnectionStatus(wxEvent &event)
{
    const auto &status = As<ObdiiConnectionStatusEvent>(event);
    if (!m_statusBar)
        return;
    if (status.GetChanged() & kStatusBitScanTool)
        m_statusBar->SetViruRaraConnected((status.GetStates() & kStatusBitScanTool) != 0);
    if (status.GetChanged() & kStatusBitVehicle)
        m_statusBar->SetVehicleConnected((status.GetStates() & kStatusBitVehicle) != 0);
    if (status.GetChanged() & kStatusBitReconnecting)
        m_statusBar->SetReconnecting((status.GetStates() & kStatusBitReconnecting) != 0);
}
