#include "obdii/interfaces/elm32xasynccontext.h"

#include <cstdio>
#include <cstring>

#include "base/net/psocketaddress.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "base/ports/pdataporttcp.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

const char16_t *const kElmSpecialPortPlxKiwiWiFi = u"ELM_SPECIAL_PORT_PLXKiwiWiFi";
const char16_t *const kElmSpecialPortElmCanIIWlan = u"ELM_SPECIAL_PORT_ElmCanIIWLAN";
const char16_t *const kElmSpecialPortElmCanWlan = u"ELM_SPECIAL_PORT_ElmCanWLAN";

namespace {

// The answer is the adapter's "?" for a command it does not know.
bool IsRefusal(ObdiiStatus result, const PStringA &response)
{
    if (result != kStatusSuccess)
        return false;
    const char *text = response.c_str();
    while (*text == '\r' || *text == '\n' || *text == ' ')
        ++text;
    return *text == '?';
}

const char16_t *const kStateNames[ELM_ASYNC_STATE_COUNT] = {
    u"ELM_ASYNC_STATE_NONE",
    u"ELM_ASYNC_STATE_DONE",
    u"ELM_ASYNC_STATE_INITIALIZE",
    u"ELM_ASYNC_STATE_ENUMDATAPORTS",
    u"ELM_ASYNC_STATE_TRYNEXTPORT",
    u"ELM_ASYNC_STATE_OPENDATAPORT",
    u"ELM_ASYNC_STATE_DETECTBAUDRATE",
    u"ELM_ASYNC_STATE_DETECTBAUDRATE_TRYNEXTBAUDRATE",
    u"ELM_ASYNC_STATE_DETECTBAUDRATE_DETECTIONSTATUS",
    u"ELM_ASYNC_STATE_DETECTINTERFACE",
    u"ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO",
    u"ELM_ASYNC_STATE_DETECTINTERFACE_DISABLELINEFEEDS",
    u"ELM_ASYNC_STATE_DETECTINTERFACE_GETELMTYPE",
    u"ELM_ASYNC_STATE_DETECTINTERFACE_ISREADYORNOTDEVICE",
    u"ELM_ASYNC_STATE_GETELMTYPE",
    u"ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_WAITFORRESPONSE",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_PROCESSRESPONSE",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_SLEEP",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_APPLYNEEDEDSETTINGS",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_DONE",
    u"ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS",
    u"ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATE1",
    u"ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATL0",
    u"ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATCAF1",
    u"ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATH1",
    u"ELM_ASYNC_STATE_ESTABLISHELMCONNECTION",
    u"ELM_ASYNC_STATE_ELMCOMMAND",
    u"ELM_ASYNC_STATE_ELMCOMMAND_SENT",
    u"ELM_ASYNC_STATE_ELMCOMMAND_RECEIVED",
    u"ELM_ASYNC_STATE_WRITESTRING",
    u"ELM_ASYNC_STATE_WRITESTRING_READBACKECHO",
    u"ELM_ASYNC_STATE_WRITESTRING_READBACKECHO_RETRY",
    u"ELM_ASYNC_STATE_WAITFORPROMPT",
    u"ELM_ASYNC_STATE_ELMCOMMAND_RESYNCED",
    u"ELM_ASYNC_STATE_RESYNC",
    u"ELM_ASYNC_STATE_RESYNC_WAITED",
    u"ELM_ASYNC_STATE_RESYNC_DONE",
    u"ELM_ASYNC_STATE_ISREADYORNOTDEVICE_CLEARED",
    u"ELM_ASYNC_STATE_SEARCH",
    u"ELM_ASYNC_STATE_SEARCH_RUN",
    u"ELM_ASYNC_STATE_SEARCH_DELAY",
    u"ELM_ASYNC_STATE_SEARCH_COMMANDED",
    u"ELM_ASYNC_STATE_SEARCH_PROBED",
    u"ELM_ASYNC_STATE_SEARCH_SETTINGSDONE",
    u"ELM_ASYNC_STATE_DESCRIBE",
    u"ELM_ASYNC_STATE_DESCRIBE_ANSWERED",
    u"ELM_ASYNC_STATE_FINISH",
    u"ELM_ASYNC_STATE_SCRIPT",
    u"ELM_ASYNC_STATE_SCRIPT_STEPPED",
    u"ELM_ASYNC_STATE_SPECIFIC_DONE",
    u"ELM_ASYNC_STATE_FINISH_TIMEOUTS",
    u"ELM_ASYNC_STATE_FINISH_BAUD",
    u"ELM_ASYNC_STATE_FINISH_COUNT",
    u"ELM_ASYNC_STATE_FINISH_FILTERS",
    u"ELM_ASYNC_STATE_OLDCHIP_DONE",
    u"ELM_ASYNC_STATE_DETECTBAUDRATE_SETTLE",
};

const char16_t kRule[] = u"==========================================================\n";

// How long the vehicle may take to answer the first request: the adapter's own search of every
// protocol (emulators), one protocol's bus initialisation (the manual search).
constexpr uint32_t kAutoSearchMs = 20000;
constexpr uint32_t kManualProbeMs = 6000;
constexpr uint32_t kCommandMs = 500;
constexpr uint32_t kResetMs = 3000;
constexpr uint32_t kDescribeMs = 2000;
constexpr uint32_t kLatePromptMs = 300;

// The special names map onto the known Wi-Fi adapters' address settings.
bool SpecialPortAdapter(const PString &name, uint32_t &adapter)
{
    if (name.Compare(kElmSpecialPortPlxKiwiWiFi) == 0)
        adapter = kElmWifiPlxKiwi;
    else if (name.Compare(kElmSpecialPortElmCanIIWlan) == 0)
        adapter = kElmWifiElmCanIIWlan;
    else if (name.Compare(kElmSpecialPortElmCanWlan) == 0)
        adapter = kElmWifiElmCanWlan;
    else
        return false;
    return true;
}

} // namespace

const char16_t *GetElm32xAsyncStateName(uint32_t state)
{
    return state < ELM_ASYNC_STATE_COUNT ? kStateNames[state] : u"UNKNOWN ELM CONNECTION STATE!!!";
}

Elm32xAsyncContext::Elm32xAsyncContext()
{
    stateStack.Add(ELM_ASYNC_STATE_NONE);
}

Elm32xAsyncContext::~Elm32xAsyncContext()
{
    DeletePendingPort();
}

void Elm32xAsyncContext::DeletePendingPort()
{
    delete pendingPort;
    pendingPort = nullptr;
}

PString Elm32xAsyncContext::DisplayName(uint32_t index) const
{
    if (index >= portNames.GetCount())
        return PString();
    const PString &name = *portNames.GetAt(index);
    if (name.Compare(kElmSpecialPortElmCanWlan) == 0)
        return PString(u"WLAN");
    if (name.Compare(kElmSpecialPortElmCanIIWlan) == 0)
        return PString(u"W-LAN");
    if (name.Compare(kElmSpecialPortPlxKiwiWiFi) == 0)
        return PString(u"WiFi");
    return name;
}

// ---------------------------------------------------------------------------- stack

void Elm32xAsyncContext::SetAsyncState(uint32_t state)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Setting worker state to: %s\n",
                    GetElm32xAsyncStateName(state));
    if (stateStack.GetCount() == 0)
        stateStack.Add(ELM_ASYNC_STATE_NONE);
    stateStack[0] = state;
}

void Elm32xAsyncContext::PushAsyncState(uint32_t state, uint32_t returnState)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Pushing new worker state: %s (state to return to: %s)\n",
                    GetElm32xAsyncStateName(state), GetElm32xAsyncStateName(returnState));
    if (stateStack.GetCount() == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Pushing onto invalid state!!!\n");
        stateStack.Add(ELM_ASYNC_STATE_NONE);
    }
    stateStack[0] = returnState;
    stateStack.InsertAt(state, 0);
}

void Elm32xAsyncContext::PopAsyncState()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Popping worker state...\n");
    if (stateStack.GetCount() < 2) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Popping back to an invalid state!!!\n");
        stateStack.Add(ELM_ASYNC_STATE_NONE);
        if (stateStack.GetCount() < 2)
            stateStack.Add(ELM_ASYNC_STATE_NONE);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"CurrentState: %s RestoredState: %s\n",
                    GetElm32xAsyncStateName(stateStack[0]), GetElm32xAsyncStateName(stateStack[1]));
    stateStack.RemoveAt(0);
}

ObdiiStatus Elm32xAsyncContext::PopWith(ObdiiStatus value)
{
    result = value;
    PopAsyncState();
    return value;
}

void Elm32xAsyncContext::WriteStringAsync(const char *text, uint32_t returnState, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"WriteStringAsync() ReturnState = %s Timeout = %u\n",
                    GetElm32xAsyncStateName(returnState), timeoutMs);
    writeText = text;
    writeTimeout = timeoutMs;
    writeAttempt = 0;
    PushAsyncState(ELM_ASYNC_STATE_WRITESTRING, returnState);
}

void Elm32xAsyncContext::WaitForPromptAsync(uint32_t returnState, uint32_t timeoutMs,
                                            uint8_t terminator)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"WaitForPromptAsync(%u) ReturnState = %s\n", timeoutMs,
                    GetElm32xAsyncStateName(returnState));
    responseText.Empty();
    promptStopwatch.Start();
    promptTimeout = timeoutMs;
    promptTerminator = terminator;
    PushAsyncState(ELM_ASYNC_STATE_WAITFORPROMPT, returnState);
}

void Elm32xAsyncContext::SendElmCommand(const char *text, uint32_t returnState)
{
    commandText = text;
    PushAsyncState(ELM_ASYNC_STATE_ELMCOMMAND, returnState);
}

void Elm32xAsyncContext::SendElmCommand(const char *text, uint32_t returnState, uint32_t timeoutMs)
{
    commandTimeout = timeoutMs;
    SendElmCommand(text, returnState);
}

ObdiiStatus Elm32xAsyncContext::EndOpen(ObdiiInterfaceElm32x &elm, ObdiiStatus status)
{
    elm.m_asyncOpenStatus = status;
    SetAsyncState(ELM_ASYNC_STATE_DONE);
    return status;
}

// ---------------------------------------------------------------------------- dispatch

ObdiiStatus Elm32xAsyncContext::Step(ObdiiInterfaceElm32x &elm)
{
    typedef ObdiiStatus (Elm32xAsyncContext::*StepFunction)(ObdiiInterfaceElm32x &);
    static const StepFunction kSteps[ELM_ASYNC_STATE_COUNT] = {
        nullptr,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Done,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Initialize,
        &Elm32xAsyncContext::Elm32xAsyncWorker_EnumDataPorts,
        &Elm32xAsyncContext::Elm32xAsyncWorker_TryNextPort,
        &Elm32xAsyncContext::Elm32xAsyncWorker_OpenDataPort,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_TryNextBaudRate,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_DetectionStatus,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_EnableEcho,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_DisableLineFeeds,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_GetElmType,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_IsReadyOrNotDevice,
        &Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType,
        &Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType_ProcessResponse,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_WaitForResponse,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Sleep,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_ApplyNeededSettings,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Done,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATE1,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATL0,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATCAF1,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATH1,
        &Elm32xAsyncContext::Elm32xAsyncWorker_EstablishElmConnection,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Sent,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Received,
        &Elm32xAsyncContext::Elm32xAsyncWorker_WriteString,
        &Elm32xAsyncContext::AsyncWorker_WriteString_ReadBackEcho,
        &Elm32xAsyncContext::AsyncWorker_WriteString_ReadBackEcho_Retry,
        &Elm32xAsyncContext::AsyncWorker_WaitForPrompt,
        &Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Resynced,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Resync,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Resync_Waited,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Resync_Done,
        &Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Cleared,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search_Run,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search_Delay,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search_Commanded,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search_Probed,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Search_SettingsDone,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Describe,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Describe_Answered,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Finish,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Script,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Script_Stepped,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Specific_Done,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Timeouts,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Baud,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Count,
        &Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Filters,
        &Elm32xAsyncContext::Elm32xAsyncWorker_OldChip_Done,
        &Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_Settle,
    };
    uint32_t state = CurrentState();
    if (state >= ELM_ASYNC_STATE_COUNT || !kSteps[state]) {
        elm.m_asyncOpenStatus = kStatusInvalidState;
        return kStatusInvalidState;
    }
    return (this->*kSteps[state])(elm);
}

// ---------------------------------------------------------------------------- port search

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Done(ObdiiInterfaceElm32x &elm)
{
    return elm.m_asyncOpenStatus;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Initialize(ObdiiInterfaceElm32x &elm)
{
    if (elm.GetDataPort()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Data port already provided, using it...\n");
        SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE);
    } else {
        ObdiiTracePrint(kObdiiTraceDriver, u"No data port set, searching all data ports!\n");
        SetAsyncState(ELM_ASYNC_STATE_ENUMDATAPORTS);
    }
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_EnumDataPorts(ObdiiInterfaceElm32x &elm)
{
    PString name = elm.GetInterfaceName();
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n", name.c_str());
    portNames.RemoveAll();
    elm.EnumerateSerialPorts(portNames);
    for (const char16_t *special :
         {kElmSpecialPortPlxKiwiWiFi, kElmSpecialPortElmCanIIWlan, kElmSpecialPortElmCanWlan}) {
        if (!portNames.Find(special))
            portNames.Add(special);
    }
    nextPortIndex = 0;
    SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_TryNextPort(ObdiiInterfaceElm32x &elm)
{
    PString name = elm.GetInterfaceName();
    if (nextPortIndex > 0)
        ObdiiTracePrint(kObdiiTraceError, u"%s interface not found on %s!\n", name.c_str(),
                        DisplayName(currentPortIndex).c_str());
    if (nextPortIndex < portNames.GetCount()) {
        ObdiiTracePrint(kObdiiTraceError, u"Checking %s...\n", DisplayName(nextPortIndex).c_str());
        currentPortIndex = nextPortIndex++;
        SetAsyncState(ELM_ASYNC_STATE_OPENDATAPORT);
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"No more data ports left to try!\n");
    elm.m_asyncOpenStatus = kStatusInterfaceNotFound;
    SetAsyncState(ELM_ASYNC_STATE_DONE);
    return kStatusInterfaceNotFound;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_OpenDataPort(ObdiiInterfaceElm32x &elm)
{
    if (!pendingPort) {
        const PString &name = *portNames.GetAt(currentPortIndex);
        uint32_t adapter = 0;
        if (SpecialPortAdapter(name, adapter)) {
            PSocketAddress address(ObdiiInterfaceElm32x::GetWifiAdapterAddress(adapter).c_str(),
                                   ObdiiInterfaceElm32x::GetWifiAdapterPort(adapter),
                                   PSocketAddress::KindIPv4);
            pendingPort = PDataPortTCP::CreateAsync(address, 0, 10000);
        } else {
            pendingPort = elm.CreateSerialPort(name);
        }
        if (!pendingPort) {
            SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
            return kStatusSuccess;
        }
    }
    if (pendingPort->GetType() == PDataPort::TypeTcp) {
        auto *tcp = static_cast<PDataPortTCP *>(pendingPort);
        bool alive = tcp->PollAsyncConnect();
        if (alive && !tcp->IsConnectFinished())
            return kStatusSuccess;
        if (!alive || !tcp->IsConnectComplete()) {
            DeletePendingPort();
            SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
            return kStatusSuccess;
        }
        uint32_t adapter = 0;
        elm.m_imfdCapable = SpecialPortAdapter(*portNames.GetAt(currentPortIndex), adapter) &&
                            adapter == kElmWifiPlxKiwi;
    }
    elm.SetDataPort(pendingPort);
    pendingPort = nullptr;
    SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate(ObdiiInterfaceElm32x &elm)
{
    if (!elm.GetDataPort()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Data port not open!\n");
        SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
        return kStatusSuccess;
    }
    baudRates.RemoveAll();
    if (elm.IsSerialPort()) {
        for (uint32_t rate : elm.DetectionRates())
            baudRates.Add(rate);
        commandTimeout = 150;
    } else {
        baudRates.Add(0);
        commandTimeout = 500;
    }
    nextRateIndex = 0;
    SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE_TRYNEXTBAUDRATE);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_TryNextBaudRate(
    ObdiiInterfaceElm32x &elm)
{
    if (nextRateIndex >= baudRates.GetCount()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"No more baud rates left to try!\n");
        SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
        return kStatusMoreProcessingRequired;
    }
    uint32_t index = nextRateIndex++;
    currentRate = baudRates[index];
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    if (!elm.IsSerialPort())
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Trying TCP data port (doesn't use a specific baud rate)...\n");
    else
        ObdiiTracePrint(kObdiiTraceDriver, u"Trying %u baud...\n", currentRate);
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    if (elm.IsSerialPort()) {
        if (!elm.ConfigureSerial(currentRate)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Error configuring COMM port!\n");
            return kStatusMoreProcessingRequired;
        }
        if (index > 0) {
            // A carriage return at the new rate, and a moment for the adapter to answer it.
            elm.GetDataPort()->WriteByte('\r');
            settleStart = elm.GetClock()->NowMs();
            SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE_SETTLE);
            return kStatusMoreProcessingRequired;
        }
    }
    PushAsyncState(ELM_ASYNC_STATE_DETECTINTERFACE, ELM_ASYNC_STATE_DETECTBAUDRATE_DETECTIONSTATUS);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_Settle(ObdiiInterfaceElm32x &elm)
{
    if (elm.GetClock()->NowMs() - settleStart < 50)
        return kStatusMoreProcessingRequired;
    SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE_TRYNEXTBAUDRATE);
    PushAsyncState(ELM_ASYNC_STATE_DETECTINTERFACE, ELM_ASYNC_STATE_DETECTBAUDRATE_DETECTIONSTATUS);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_DetectionStatus(
    ObdiiInterfaceElm32x &elm)
{
    if (!elm.m_refusedEssential.empty()) {
        // The adapter answered, but refused a command the connection needs: no rate helps.
        elm.ReportConnectionStatus(0);
        return EndOpen(elm, kStatusInterfaceNotSupported);
    }
    if (result != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to detect ELM interface on %s!\n",
                        DisplayName(currentPortIndex).c_str());
        elm.ReportConnectionStatus(0);
        SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE_TRYNEXTBAUDRATE);
        return kStatusMoreProcessingRequired;
    }
    PString name = elm.GetInterfaceName();
    PString where = portNames.GetCount() ? DisplayName(currentPortIndex)
                                         : PString(elm.GetDataPort()->GetName());
    ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on %s!\n", name.c_str(), where.c_str());
    elm.ReportConnectionStatus(1);
    elm.m_detectedBaudRate = currentRate;
    elm.NoteFoundRate(currentRate);
    // The settings run on every connection, not only after a Ready-or-Not probe; the
    // establishment follows them.
    SetAsyncState(ELM_ASYNC_STATE_ESTABLISHELMCONNECTION);
    if (!elm.m_readyOrNot)
        PushAsyncState(ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS, ELM_ASYNC_STATE_ESTABLISHELMCONNECTION);
    return kStatusSuccess;
}

// ---------------------------------------------------------------------------- detection

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface(ObdiiInterfaceElm32x &elm)
{
    elm.GetDataPort()->Flush();
    SendElmCommand("ATE1\r", ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_EnableEcho(
    ObdiiInterfaceElm32x &elm)
{
    elm.GetDataPort()->Flush();
    SendElmCommand("ATL0\r", ELM_ASYNC_STATE_DETECTINTERFACE_DISABLELINEFEEDS);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_DisableLineFeeds(
    ObdiiInterfaceElm32x &elm)
{
    if (result != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to disable line feeds!\n");
        PopAsyncState();
        return result;
    }
    if (IsRefusal(result, responseText)) {
        elm.NoteRefusedCommand("ATL0");
        return PopWith(kStatusInterfaceNotSupported);
    }
    PushAsyncState(ELM_ASYNC_STATE_GETELMTYPE, ELM_ASYNC_STATE_DETECTINTERFACE_GETELMTYPE);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_GetElmType(ObdiiInterfaceElm32x &)
{
    if (result != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to get ELM type!\n");
        PopAsyncState();
        return result;
    }
    PushAsyncState(ELM_ASYNC_STATE_ISREADYORNOTDEVICE,
                   ELM_ASYNC_STATE_DETECTINTERFACE_ISREADYORNOTDEVICE);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_IsReadyOrNotDevice(
    ObdiiInterfaceElm32x &elm)
{
    elm.m_readyOrNot = result == kStatusSuccess;
    return PopWith(kStatusSuccess);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType(ObdiiInterfaceElm32x &)
{
    stiSent = false;
    atiText.Empty();
    SendElmCommand("ATI\r", ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE);
    return kStatusSuccess;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType_ProcessResponse(
    ObdiiInterfaceElm32x &elm)
{
    if (stiSent && result == kStatusReadError) {
        // A clone's "?" whose prompt came after our wait: no STI answer, a plain adapter.
        responseText.Empty();
    } else if (result != kStatusSuccess) {
        return PopWith(result);
    }
    if (!stiSent && IsRefusal(result, responseText)) {
        elm.NoteRefusedCommand("ATI");
        return PopWith(kStatusInterfaceNotSupported);
    }
    if (!stiSent) {
        atiText = responseText;
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned identification string: %hs\n",
                        atiText.c_str());
        stiSent = true;
        // OBDLink adapters name themselves only in the "STI" answer.
        if (std::strstr(atiText.c_str(), "OBDKey") == nullptr) {
            SendElmCommand("STI\r", ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE);
            return kStatusSuccess;
        }
        responseText.Empty();
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned STI identification string: %hs\n",
                    responseText.c_str());
    const char *ati = atiText.c_str();
    while (*ati == '\r' || *ati == '\n' || *ati == ' ')
        ++ati;
    const char *sti = responseText.c_str();
    while (*sti == '\r' || *sti == '\n' || *sti == ' ')
        ++sti;
    elm.m_ElmBrand = kElmBrandElm;
    elm.m_ElmType = kElmTypeUnknown;
    elm.ReadElmVersion(ati);
    if (!elm.ClassifyElm(ati, sti)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unknown ELM type and/or brand!\n");
        return PopWith(kStatusInterfaceNotSupported);
    }
    return PopWith(kStatusSuccess);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice(ObdiiInterfaceElm32x &elm)
{
    if (!elm.IsSerialPort()) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xAsyncWorker_IsReadyOrNotDevice() Data port type isn't RS232, "
                        u"can't be a RoN device!\n");
        return PopWith(kStatusInterfaceNotSupported);
    }
    static const uint8_t kProbe[] = {0x01, 0x03};
    if (!elm.GetDataPort()->WriteBytes(kProbe, 2)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xAsyncWorker_IsReadyOrNotDevice() Failed to send request!\n");
        return PopWith(kStatusInterfaceNotSupported);
    }
    readyOrNotStopwatch.Start();
    readyOrNotBytes.RemoveAll();
    SetAsyncState(ELM_ASYNC_STATE_ISREADYORNOTDEVICE_WAITFORRESPONSE);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_WaitForResponse(
    ObdiiInterfaceElm32x &elm)
{
    uint8_t byte;
    if (elm.GetDataPort()->ReadByte(byte, 0))
        readyOrNotBytes.Add(byte);
    if (readyOrNotBytes.GetCount() > 3 || readyOrNotStopwatch.GetElapsed() > 200)
        SetAsyncState(ELM_ASYNC_STATE_ISREADYORNOTDEVICE_PROCESSRESPONSE);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse(
    ObdiiInterfaceElm32x &elm)
{
    if (readyOrNotBytes.GetCount() == 4 && readyOrNotBytes[0] == 0x01 &&
        readyOrNotBytes[1] == 0x83) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse"
                                           u"() Successfully detected RoN device!!\n");
        readyOrNotStopwatch.Start();
        SetAsyncState(ELM_ASYNC_STATE_ISREADYORNOTDEVICE_SLEEP);
        return kStatusMoreProcessingRequired;
    }
    if (readyOrNotBytes.GetCount() == 4)
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse"
                                           u"() Incorrect Ready-or-Not response!\n");
    else
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse"
                                           u"() Failed to read response!\n");
    // The probe's bytes may wait in the adapter's line buffer in front of the next command: a
    // lone carriage return ends that line, and its answer is drained up to the prompt.
    if (!elm.GetDataPort()->WriteByte('\r'))
        return PopWith(kStatusInterfaceNotSupported);
    WaitForPromptAsync(ELM_ASYNC_STATE_ISREADYORNOTDEVICE_CLEARED, kCommandMs, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Cleared(
    ObdiiInterfaceElm32x &elm)
{
    elm.GetDataPort()->Flush();
    return PopWith(kStatusInterfaceNotSupported);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Sleep(ObdiiInterfaceElm32x &elm)
{
    if (readyOrNotStopwatch.GetElapsed() < 1400)
        return kStatusMoreProcessingRequired;
    static const uint8_t kClear[] = {'A', '\r'};
    elm.GetDataPort()->WriteBytes(kClear, 2);
    WaitForPromptAsync(ELM_ASYNC_STATE_ISREADYORNOTDEVICE_APPLYNEEDEDSETTINGS, 500, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_ApplyNeededSettings(
    ObdiiInterfaceElm32x &)
{
    PushAsyncState(ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS, ELM_ASYNC_STATE_ISREADYORNOTDEVICE_DONE);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice_Done(ObdiiInterfaceElm32x &)
{
    return PopWith(kStatusSuccess);
}

// ---------------------------------------------------------------------------- settings

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings(ObdiiInterfaceElm32x &)
{
    SendElmCommand("ATE1\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATE1);
    return kStatusMoreProcessingRequired;
}

namespace {

bool AnswerOk(ObdiiStatus result, const PStringA &response)
{
    return result == kStatusSuccess && response.Find("OK") >= 0;
}

} // namespace

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATE1(ObdiiInterfaceElm32x &elm)
{
    if (IsRefusal(result, responseText) && !elm.NoteRefusedCommand("ATE1"))
        return PopWith(kStatusInterfaceNotSupported);
    if (!AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable echo!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    SendElmCommand("ATL0\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATL0);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATL0(ObdiiInterfaceElm32x &elm)
{
    if (IsRefusal(result, responseText) && !elm.NoteRefusedCommand("ATL0"))
        return PopWith(kStatusInterfaceNotSupported);
    if (!AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to disable line feeds!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    if (elm.m_ElmType == kElmType327)
        SendElmCommand(elm.IsAgvOrObdKey() ? "ATCA1\r" : "ATCAF1\r",
                       ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATCAF1);
    else
        SendElmCommand("ATH1\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATH1);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATCAF1(ObdiiInterfaceElm32x &elm)
{
    // Auto-formatting is the adapter's default: an adapter without the command has it on.
    bool missing = IsRefusal(result, responseText) &&
                   elm.NoteRefusedCommand(elm.IsAgvOrObdKey() ? "ATCA1" : "ATCAF1");
    if (!missing && !AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable CAN auto formatting!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    SendElmCommand("ATH1\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATH1);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATH1(ObdiiInterfaceElm32x &elm)
{
    // Without headers, replies are taken from whichever ECU answers.
    bool missing = IsRefusal(result, responseText) && elm.NoteRefusedCommand("ATH1");
    if (!missing && !AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable header display!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    return PopWith(kStatusSuccess);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_EstablishElmConnection(ObdiiInterfaceElm32x &elm)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_EstablishElmConnection()\n");
    if (result != kStatusSuccess)
        return EndOpen(elm, result);
    // The adapter is found and set up; the vehicle comes next.
    SetAsyncState(ELM_ASYNC_STATE_SEARCH);
    return kStatusMoreProcessingRequired;
}

// ---------------------------------------------------------------------------- vehicle search

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search(ObdiiInterfaceElm32x &elm)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_Search() ObdiiProtocol = 0x%08X\n",
                    requestedProtocol);
    commandTimeout = kCommandMs;
    if (requestedProtocol != ObdiiProtocol::ALL_OBDII) {
        // A named protocol is set, not searched: a few short commands.
        ObdiiStatus status = elm.BuildSpecificProtocolScript(requestedProtocol, script);
        if (status != kStatusSuccess)
            return EndOpen(elm, status);
        SetAsyncState(ELM_ASYNC_STATE_SPECIFIC_DONE);
        RunScriptAsync(ELM_ASYNC_STATE_SPECIFIC_DONE);
        return kStatusMoreProcessingRequired;
    }
    elm.m_searchFailure = kStatusProtocolDetectFailed;
    elm.m_answeredProtocolNumber = 0;
    searchPlan.clear();
    searchIndex = 0;
    searchFound = false;
    searchAttempt = 0;
    describeAttempt = 0;
    if (elm.m_ElmType == kElmType327 && elm.m_ElmBrand == kElmBrandElm) {
        PlanManualSearch(elm);
    } else {
        // Emulating adapters search by themselves: one request, answered when they are done.
        searchPlan.push_back({SearchAction::Probe, "0100\r", kAutoSearchMs});
        searchFinalIndex = searchPlan.size();
        searchDescribeIndex = searchFinalIndex;
    }
    SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
    return kStatusMoreProcessingRequired;
}

void Elm32xAsyncContext::PlanManualSearch(ObdiiInterfaceElm32x &elm)
{
    // The genuine chip is led through the protocols one by one, with the memory off so that a
    // failed try is not remembered; the slow initialisations get their pauses.
    std::vector<SearchAction> tries = {
        {SearchAction::Try, nullptr, 2},   {SearchAction::Try, nullptr, 1},
        {SearchAction::Try, nullptr, 3},   {SearchAction::Delay, nullptr, 5000},
        {SearchAction::Try, nullptr, 4},   {SearchAction::Delay, nullptr, 1000},
        {SearchAction::Try, nullptr, 5},   {SearchAction::Delay, nullptr, 1000},
        {SearchAction::Try, nullptr, 6},   {SearchAction::Try, nullptr, 7},
        {SearchAction::Try, nullptr, 8},   {SearchAction::Try, nullptr, 9},
    };
    searchPlan.push_back({SearchAction::Command, "ATM0\r", kCommandMs});
    // Newer genuine chips try the common 500 kbit/s CAN buses first.
    if (elm.IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandElm, 1, 3)) {
        searchPlan.push_back({SearchAction::Try, nullptr, 6});
        searchPlan.push_back({SearchAction::Probe, "0100\r", kManualProbeMs});
        searchPlan.push_back({SearchAction::Try, nullptr, 7});
        searchPlan.push_back({SearchAction::Probe, "0100\r", kManualProbeMs});
    }
    for (const SearchAction &action : tries) {
        searchPlan.push_back(action);
        if (action.kind == SearchAction::Try)
            searchPlan.push_back({SearchAction::Probe, "0100\r", kManualProbeMs});
    }
    searchFinalIndex = searchPlan.size();
    searchPlan.push_back({SearchAction::Command, "ATM1\r", kCommandMs});
    searchDescribeIndex = searchPlan.size();
    // Reached only when nothing answered: the chip starts afresh.
    searchPlan.push_back({SearchAction::Command, "ATZ\r", kResetMs});
    searchPlan.push_back({SearchAction::Settings, nullptr, 0});
}

void Elm32xAsyncContext::PlanRetryAfterFailedSearch(ObdiiInterfaceElm32x &elm)
{
    // The emulator is reset and set to search again, the second time after a pause.
    if (searchAttempt == 2)
        searchPlan.push_back({SearchAction::Delay, nullptr, 6000});
    searchPlan.push_back({SearchAction::Command, "ATZ\r", kResetMs});
    searchPlan.push_back({SearchAction::Settings, nullptr, 0});
    if (elm.m_ElmType == kElmType327) {
        searchPlan.push_back(
            {SearchAction::Command, elm.IsAgvOrObdKey() ? "ATPA0\r" : "ATSPA0\r", kCommandMs});
        if (elm.IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandAny, 1, 3))
            searchPlan.push_back({SearchAction::Command, "ATSP00\r", kCommandMs});
    }
    searchPlan.push_back({SearchAction::Probe, "0100\r", kAutoSearchMs});
    searchFinalIndex = searchPlan.size();
    searchDescribeIndex = searchFinalIndex;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search_Run(ObdiiInterfaceElm32x &elm)
{
    if (searchFound && searchIndex >= searchDescribeIndex) {
        SetAsyncState(ELM_ASYNC_STATE_DESCRIBE);
        return kStatusMoreProcessingRequired;
    }
    if (searchIndex >= searchPlan.size()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Bus initialization failed.\n");
        return EndOpen(elm, elm.SearchFailureStatus());
    }
    const SearchAction &action = searchPlan[searchIndex];
    switch (action.kind) {
    case SearchAction::Command:
        SendElmCommand(action.text, ELM_ASYNC_STATE_SEARCH_COMMANDED, action.value);
        break;
    case SearchAction::Try:
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_Search_Run() Trying protocol %u\n",
                        action.value);
        std::snprintf(tryCommand, sizeof tryCommand, "ATTP%u\r", action.value);
        SendElmCommand(tryCommand, ELM_ASYNC_STATE_SEARCH_COMMANDED, kCommandMs);
        break;
    case SearchAction::Probe:
        ObdiiTracePrint(kObdiiTraceDriver, u"Sending Mode $01 Pid $00 to start bus init...\n");
        SendElmCommand(action.text, ELM_ASYNC_STATE_SEARCH_PROBED, action.value);
        break;
    case SearchAction::Delay:
        searchDelayStart = elm.GetClock()->NowMs();
        SetAsyncState(ELM_ASYNC_STATE_SEARCH_DELAY);
        break;
    case SearchAction::Settings:
        commandTimeout = kCommandMs;
        PushAsyncState(ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS, ELM_ASYNC_STATE_SEARCH_SETTINGSDONE);
        break;
    }
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search_Delay(ObdiiInterfaceElm32x &elm)
{
    if (elm.GetClock()->NowMs() - searchDelayStart < searchPlan[searchIndex].value)
        return kStatusMoreProcessingRequired;
    ++searchIndex;
    SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search_Commanded(ObdiiInterfaceElm32x &elm)
{
    const SearchAction &action = searchPlan[searchIndex];
    bool ok = result == kStatusSuccess && responseText.Find("OK") >= 0;
    if (IsRefusal(result, responseText)) {
        // Without the memory command a protocol only tried is never stored; a protocol select
        // or a reset the adapter does not know ends the search.
        const char *command = action.kind == SearchAction::Try ? tryCommand : action.text;
        if (!elm.NoteRefusedCommand(command))
            return EndOpen(elm, kStatusInterfaceNotSupported);
        ok = true;
    }
    // A protocol the chip refused is not probed.
    searchIndex += (action.kind == SearchAction::Try && !ok) ? 2 : 1;
    SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search_Probed(ObdiiInterfaceElm32x &elm)
{
    const char *answer = responseText.c_str();
    ObdiiTracePrint(kObdiiTraceDriver, u"Got reply: %hs\n", answer);
    if (IsRefusal(result, responseText)) {
        elm.NoteRefusedCommand(searchPlan[searchIndex].text);
        return EndOpen(elm, kStatusInterfaceNotSupported);
    }
    if (result == kStatusSuccess && !ObdiiInterfaceElm32x::Elm32xIsErrorReply(answer)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Bus initialization worked.\n");
        searchFound = true;
        if (searchIndex > 0 && searchPlan[searchIndex - 1].kind == SearchAction::Try)
            elm.m_answeredProtocolNumber = searchPlan[searchIndex - 1].value;
        searchIndex = searchFinalIndex;
        SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
        return kStatusMoreProcessingRequired;
    }
    elm.NoteSearchAnswer(answer);
    bool err94 = ObdiiInterfaceElm32x::Elm32xIsErr94Reply(answer);
    ++searchIndex;
    if (err94) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ERR94 DETECTED: re-applying needed settings...\n");
        searchPlan.insert(searchPlan.begin() + static_cast<std::ptrdiff_t>(searchIndex),
                          SearchAction{SearchAction::Settings, nullptr, 0});
        ++searchFinalIndex;
        ++searchDescribeIndex;
    }
    bool automatic = !(elm.m_ElmType == kElmType327 && elm.m_ElmBrand == kElmBrandElm);
    if (automatic && ++searchAttempt < 3)
        PlanRetryAfterFailedSearch(elm);
    SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Search_SettingsDone(ObdiiInterfaceElm32x &)
{
    ++searchIndex;
    SetAsyncState(ELM_ASYNC_STATE_SEARCH_RUN);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Describe(ObdiiInterfaceElm32x &elm)
{
    if (elm.m_ElmType != kElmType327) {
        // The older chips speak one bus each; the ELM323 is asked once which of its two it is.
        if (elm.m_ElmType == kElmType323) {
            elm.BuildIsoOrKwpScript(script);
            SetAsyncState(ELM_ASYNC_STATE_OLDCHIP_DONE);
            RunScriptAsync(ELM_ASYNC_STATE_OLDCHIP_DONE);
            return kStatusMoreProcessingRequired;
        }
        uint32_t found = elm.Elm32xGetProtocolTypeFromCar();
        if (found == 0)
            return EndOpen(elm, kStatusProtocolDetectFailed);
        elm.m_activeProtocol = found;
        SetAsyncState(ELM_ASYNC_STATE_FINISH);
        return kStatusMoreProcessingRequired;
    }
    const char *command = elm.Elm32xUsesDescriptionText()      ? "ATDP\r"
                          : elm.m_ElmBrand == kElmBrandAgv ? "ATN\r"
                                                           : "ATDPN\r";
    SendElmCommand(command, ELM_ASYNC_STATE_DESCRIBE_ANSWERED, kDescribeMs);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Describe_Answered(ObdiiInterfaceElm32x &elm)
{
    uint32_t digit = 0;
    if (IsRefusal(result, responseText)) {
        // Without a description the protocol that answered the search is kept.
        elm.NoteRefusedCommand(commandText.c_str());
        describeAttempt = 1;
    } else if (result == kStatusSuccess) {
        digit = elm.Elm32xUsesDescriptionText()
                    ? ObdiiInterfaceElm32x::Elm32xParseProtocolDescription(responseText.c_str())
                    : ObdiiInterfaceElm32x::Elm32xParseProtocolNumber(
                          responseText.c_str(), elm.m_ElmBrand == kElmBrandAgv);
    }
    if ((digit < 1 || digit > 9) && describeAttempt++ == 0) {
        // A slow description is asked for once more before the search's own answer decides.
        SetAsyncState(ELM_ASYNC_STATE_DESCRIBE);
        return kStatusMoreProcessingRequired;
    }
    uint32_t protocol = elm.Elm32xProtocolFromNumber(digit);
    if (protocol == 0)
        return EndOpen(elm, kStatusProtocolDetectFailed);
    elm.m_activeProtocol = protocol;
    SetAsyncState(ELM_ASYNC_STATE_FINISH);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_OldChip_Done(ObdiiInterfaceElm32x &elm)
{
    uint32_t found =
        result == kStatusSuccess ? elm.IsoOrKwpFromAnswer(script.LastCommandAnswer().c_str()) : 0;
    if (found == 0)
        return EndOpen(elm, kStatusProtocolDetectFailed);
    elm.m_activeProtocol = found;
    SetAsyncState(ELM_ASYNC_STATE_FINISH);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Specific_Done(ObdiiInterfaceElm32x &elm)
{
    if (result != kStatusSuccess)
        return EndOpen(elm, result);
    elm.m_activeProtocol = requestedProtocol;
    SetAsyncState(ELM_ASYNC_STATE_FINISH);
    return kStatusMoreProcessingRequired;
}

// The time-out, the bit rate, the count digit and the filters, each a script of its own, in the
// order the blocking open sends them.
ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Finish(ObdiiInterfaceElm32x &elm)
{
    elm.BuildTimeoutScript(script);
    SetAsyncState(ELM_ASYNC_STATE_FINISH_TIMEOUTS);
    RunScriptAsync(ELM_ASYNC_STATE_FINISH_TIMEOUTS);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Timeouts(ObdiiInterfaceElm32x &elm)
{
    if (result != kStatusSuccess)
        return EndOpen(elm, result);
    scriptRate = elm.BuildBaudRateScript(script);
    SetAsyncState(ELM_ASYNC_STATE_FINISH_BAUD);
    RunScriptAsync(ELM_ASYNC_STATE_FINISH_BAUD);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Baud(ObdiiInterfaceElm32x &elm)
{
    elm.AfterBaudRateScript(result, scriptRate);
    elm.BuildResponseCountScript(script);
    SetAsyncState(ELM_ASYNC_STATE_FINISH_COUNT);
    RunScriptAsync(ELM_ASYNC_STATE_FINISH_COUNT);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Count(ObdiiInterfaceElm32x &elm)
{
    elm.AfterResponseCountScript(result, script);
    elm.ResetExchangeState();
    if (!elm.HasStFilters())
        return EndOpen(elm, kStatusSuccess);
    if (!elm.BuildDefaultFilterScript(script))
        return EndOpen(elm, kStatusInvalidMessageFilter);
    SetAsyncState(ELM_ASYNC_STATE_FINISH_FILTERS);
    RunScriptAsync(ELM_ASYNC_STATE_FINISH_FILTERS);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Finish_Filters(ObdiiInterfaceElm32x &elm)
{
    return EndOpen(elm, elm.AfterDefaultFilterScript(result, script));
}

// ---------------------------------------------------------------------------- command scripts

void Elm32xAsyncContext::RunScriptAsync(uint32_t returnState)
{
    script.Begin();
    PushAsyncState(ELM_ASYNC_STATE_SCRIPT, returnState);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Script(ObdiiInterfaceElm32x &elm)
{
    if (script.Finished())
        return PopWith(script.Status());
    if (elm.SkipMissingScriptStep(script))
        return kStatusMoreProcessingRequired;
    const Elm32xScriptStep &step = script.Current();
    scriptLineTries = 0;
    switch (step.kind) {
    case Elm32xScriptStep::Command:
        SendElmCommand(step.text.c_str(), ELM_ASYNC_STATE_SCRIPT_STEPPED, step.timeoutMs);
        break;
    case Elm32xScriptStep::Write:
        WriteStringAsync(step.text.c_str(), ELM_ASYNC_STATE_SCRIPT_STEPPED, step.timeoutMs);
        break;
    case Elm32xScriptStep::ReadLine:
        WaitForPromptAsync(ELM_ASYNC_STATE_SCRIPT_STEPPED, step.timeoutMs, '\r');
        break;
    case Elm32xScriptStep::WaitPrompt:
        WaitForPromptAsync(ELM_ASYNC_STATE_SCRIPT_STEPPED, step.timeoutMs, '>');
        break;
    case Elm32xScriptStep::WriteByte: {
        PDataPort *port = elm.GetDataPort();
        bool ok = port && !step.text.IsEmpty() &&
                  port->WriteByte(static_cast<uint8_t>(step.text.c_str()[0]));
        script.StepDone(ok, PStringA());
        break;
    }
    case Elm32xScriptStep::SetRate:
        script.StepDone(elm.ApplyScriptRate(step.rate), PStringA());
        break;
    }
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Script_Stepped(ObdiiInterfaceElm32x &elm)
{
    const Elm32xScriptStep &step = script.Current();
    bool ok = result == kStatusSuccess;
    if (step.kind == Elm32xScriptStep::ReadLine && ok) {
        const char *line = responseText.c_str();
        while (*line == '\r' || *line == '\n' || *line == ' ')
            ++line;
        // Some adapters put a line end before every reply: the next line that holds something.
        if (*line == 0 && ++scriptLineTries < 3) {
            WaitForPromptAsync(ELM_ASYNC_STATE_SCRIPT_STEPPED, step.timeoutMs, '\r');
            return kStatusMoreProcessingRequired;
        }
        ok = *line != 0;
    }
    if (!elm.HandleScriptRefusal(script, responseText, false))
        script.StepDone(ok, responseText);
    SetAsyncState(ELM_ASYNC_STATE_SCRIPT);
    return kStatusMoreProcessingRequired;
}

// ---------------------------------------------------------------------------- command lines

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand(ObdiiInterfaceElm32x &)
{
    WriteStringAsync(commandText.c_str(), ELM_ASYNC_STATE_ELMCOMMAND_SENT, commandTimeout);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Sent(ObdiiInterfaceElm32x &)
{
    if (result != kStatusSuccess) {
        PopAsyncState();
        return result;
    }
    WaitForPromptAsync(ELM_ASYNC_STATE_ELMCOMMAND_RECEIVED, commandTimeout, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Received(ObdiiInterfaceElm32x &)
{
    if (result == kStatusSuccess) {
        PopAsyncState();
        return result;
    }
    // The prompt did not come in time: it may come late, or never. Either way the next command
    // must not read the rest of this answer as its own.
    commandFailure = result;
    commandResponse = responseText;
    PushAsyncState(ELM_ASYNC_STATE_RESYNC, ELM_ASYNC_STATE_ELMCOMMAND_RESYNCED);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Resynced(ObdiiInterfaceElm32x &)
{
    responseText = commandResponse;
    return PopWith(commandFailure);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Resync(ObdiiInterfaceElm32x &)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_Resync(): waiting for a late prompt\n");
    WaitForPromptAsync(ELM_ASYNC_STATE_RESYNC_WAITED, kLatePromptMs, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Resync_Waited(ObdiiInterfaceElm32x &elm)
{
    PDataPort *port = elm.GetDataPort();
    if (result == kStatusSuccess || !port) {
        if (port)
            port->Flush();
        return PopWith(result);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_Resync(): sending a carriage return\n");
    if (!port->WriteByte('\r'))
        return PopWith(kStatusWriteError);
    WaitForPromptAsync(ELM_ASYNC_STATE_RESYNC_DONE, kCommandMs, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_Resync_Done(ObdiiInterfaceElm32x &elm)
{
    if (elm.GetDataPort())
        elm.GetDataPort()->Flush();
    return PopWith(result);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_WriteString(ObdiiInterfaceElm32x &elm)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_WriteString() RetryNumber = %u\n",
                    writeAttempt);
    if (writeAttempt >= 3) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString(): retry count exceeded\n");
        return PopWith(kStatusWriteError);
    }
    ++writeAttempt;
    PDataPort *port = elm.GetDataPort();
    if (!port) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString(): data port not open\n");
        return PopWith(kStatusWriteError);
    }
    port->Flush();
    if (!port->WriteBytes(reinterpret_cast<const uint8_t *>(writeText.c_str()),
                          static_cast<uint32_t>(writeText.GetLength()))) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"AsyncWorker_WriteString(): failed to write data buffer\n");
        return PopWith(kStatusWriteError);
    }
    WaitForPromptAsync(ELM_ASYNC_STATE_WRITESTRING_READBACKECHO, writeTimeout, '\r');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::AsyncWorker_WriteString_ReadBackEcho(ObdiiInterfaceElm32x &elm)
{
    if (result != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"AsyncWorker_WriteString_ReadBackEcho(): failed to read back echo\n");
        if (responseText.IsEmpty())
            return PopWith(result);
    } else {
        responseText.Append('\r');
        if (elm.WasTransmitOk(writeText.c_str(), responseText.c_str()))
            return PopWith(kStatusSuccess);
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString_ReadBackEcho(): invalid echo: %hs\n",
                        responseText.c_str());
    }
    echoRetryStopwatch.Start();
    SetAsyncState(ELM_ASYNC_STATE_WRITESTRING_READBACKECHO_RETRY);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::AsyncWorker_WriteString_ReadBackEcho_Retry(ObdiiInterfaceElm32x &elm)
{
    uint32_t flushMs = static_cast<uint32_t>(elm.FlushTimeMs());
    ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString_ReadBackEcho_Retry(): retrying "
                                       u"(after %ums of flushing...)\n",
                    flushMs);
    PDataPort *port = elm.GetDataPort();
    if (port)
        port->Flush();
    if (port && echoRetryStopwatch.GetElapsed() < flushMs) {
        elm.SleepMs(1);
        uint8_t byte;
        if (port->ReadByte(byte, 0))
            port->Flush();
        return kStatusMoreProcessingRequired;
    }
    if (port)
        port->Flush();
    SetAsyncState(ELM_ASYNC_STATE_WRITESTRING);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::AsyncWorker_WaitForPrompt(ObdiiInterfaceElm32x &elm)
{
    PDataPort *port = elm.GetDataPort();
    if (!port) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WaitForPrompt(): data port not open\n");
        return PopWith(kStatusReadError);
    }
    uint8_t byte;
    while (port->ReadByte(byte, 0)) {
        if (byte == promptTerminator)
            return PopWith(kStatusSuccess);
        if (byte == 0) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"AsyncWorker_WaitForPrompt(): NULL byte found! Discarding...\n");
            continue;
        }
        // Bound what an adapter that never ends its line can make us hold.
        if (responseText.GetLength() < 1000)
            responseText.Append(static_cast<char>(byte));
        if (promptStopwatch.GetElapsed() + 50 >= promptTimeout) {
            promptStopwatch.Start();
            promptTimeout = 50;
        }
    }
    if (promptStopwatch.GetElapsed() < promptTimeout)
        return kStatusMoreProcessingRequired;
    ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WaitForPrompt(): timeout\n");
    return PopWith(kStatusReadError);
}
