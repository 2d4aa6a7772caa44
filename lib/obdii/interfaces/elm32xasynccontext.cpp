#include "obdii/interfaces/elm32xasynccontext.h"

#include <cstring>

#include "base/net/psocketaddress.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "base/ports/pdataporttcp.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

const char16_t *const kElmSpecialPortPlxKiwiWiFi = u"ELM_SPECIAL_PORT_PLXKiwiWiFi";
const char16_t *const kElmSpecialPortElmCanIIWlan = u"ELM_SPECIAL_PORT_ElmCanIIWLAN";
const char16_t *const kElmSpecialPortElmCanWlan = u"ELM_SPECIAL_PORT_ElmCanWLAN";

namespace {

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
};

const char16_t kRule[] = u"==========================================================\n";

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
    return 0;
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
    return 0;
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
        return 0;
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
            return 0;
        }
    }
    if (pendingPort->GetType() == PDataPort::TypeTcp) {
        auto *tcp = static_cast<PDataPortTCP *>(pendingPort);
        bool alive = tcp->PollAsyncConnect();
        if (alive && !tcp->IsConnectFinished())
            return 0;
        if (!alive || !tcp->IsConnectComplete()) {
            DeletePendingPort();
            SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
            return 0;
        }
        uint32_t adapter = 0;
        elm.m_imfdCapable = SpecialPortAdapter(*portNames.GetAt(currentPortIndex), adapter) &&
                            adapter == kElmWifiPlxKiwi;
    }
    elm.SetDataPort(pendingPort);
    pendingPort = nullptr;
    SetAsyncState(ELM_ASYNC_STATE_DETECTBAUDRATE);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate(ObdiiInterfaceElm32x &elm)
{
    if (!elm.GetDataPort()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Data port not open!\n");
        SetAsyncState(ELM_ASYNC_STATE_TRYNEXTPORT);
        return 0;
    }
    baudRates.RemoveAll();
    if (elm.IsSerialPort()) {
        baudRates.Add(9600);
        baudRates.Add(38400);
        baudRates.Add(115200);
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
            elm.GetDataPort()->WriteByte('\r');
            elm.SleepMs(50);
        }
    }
    PushAsyncState(ELM_ASYNC_STATE_DETECTINTERFACE, ELM_ASYNC_STATE_DETECTBAUDRATE_DETECTIONSTATUS);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectBaudRate_DetectionStatus(
    ObdiiInterfaceElm32x &elm)
{
    if (result != 0) {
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
    // The settings run on every connection, not only after a Ready-or-Not probe; the
    // establishment follows them.
    SetAsyncState(ELM_ASYNC_STATE_ESTABLISHELMCONNECTION);
    if (!elm.m_readyOrNot)
        PushAsyncState(ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS, ELM_ASYNC_STATE_ESTABLISHELMCONNECTION);
    return 0;
}

// ---------------------------------------------------------------------------- detection

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface(ObdiiInterfaceElm32x &elm)
{
    elm.GetDataPort()->Flush();
    SendElmCommand("ATE1\r", ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_EnableEcho(
    ObdiiInterfaceElm32x &elm)
{
    elm.GetDataPort()->Flush();
    SendElmCommand("ATL0\r", ELM_ASYNC_STATE_DETECTINTERFACE_DISABLELINEFEEDS);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_DisableLineFeeds(
    ObdiiInterfaceElm32x &)
{
    if (result != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to disable line feeds!\n");
        PopAsyncState();
        return result;
    }
    PushAsyncState(ELM_ASYNC_STATE_GETELMTYPE, ELM_ASYNC_STATE_DETECTINTERFACE_GETELMTYPE);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_GetElmType(ObdiiInterfaceElm32x &)
{
    if (result != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to get ELM type!\n");
        PopAsyncState();
        return result;
    }
    PushAsyncState(ELM_ASYNC_STATE_ISREADYORNOTDEVICE,
                   ELM_ASYNC_STATE_DETECTINTERFACE_ISREADYORNOTDEVICE);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_DetectInterface_IsReadyOrNotDevice(
    ObdiiInterfaceElm32x &elm)
{
    elm.m_readyOrNot = result == 0;
    return PopWith(0);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType(ObdiiInterfaceElm32x &)
{
    stiSent = false;
    atiText.Empty();
    SendElmCommand("ATI\r", ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE);
    return 0;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_GetElmType_ProcessResponse(
    ObdiiInterfaceElm32x &elm)
{
    if (result != 0)
        return PopWith(result);
    if (!stiSent) {
        atiText = responseText;
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned identification string: %hs\n",
                        atiText.c_str());
        stiSent = true;
        // OBDLink adapters name themselves only in the "STI" answer.
        if (std::strstr(atiText.c_str(), "OBDKey") == nullptr) {
            SendElmCommand("STI\r", ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE);
            return 0;
        }
        responseText.Empty();
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned STI identification string: %hs\n",
                    responseText.c_str());
    const char *ati = atiText.c_str();
    while (*ati == '\r' || *ati == ' ')
        ++ati;
    const char *sti = responseText.c_str();
    while (*sti == '\r' || *sti == ' ')
        ++sti;
    elm.m_ElmBrand = kElmBrandElm;
    elm.m_ElmType = kElmTypeUnknown;
    elm.ReadElmVersion(ati);
    if (!elm.ClassifyElm(ati, sti)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unknown ELM type and/or brand!\n");
        return PopWith(106);
    }
    return PopWith(0);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_IsReadyOrNotDevice(ObdiiInterfaceElm32x &elm)
{
    if (!elm.IsSerialPort()) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xAsyncWorker_IsReadyOrNotDevice() Data port type isn't RS232, "
                        u"can't be a RoN device!\n");
        return PopWith(106);
    }
    static const uint8_t kProbe[] = {0x01, 0x03};
    if (!elm.GetDataPort()->WriteBytes(kProbe, 2)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xAsyncWorker_IsReadyOrNotDevice() Failed to send request!\n");
        return PopWith(106);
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
    ObdiiInterfaceElm32x &)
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
    return PopWith(106);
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
    return PopWith(0);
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
    return result == 0 && response.Find("OK") >= 0;
}

} // namespace

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATE1(ObdiiInterfaceElm32x &)
{
    if (!AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable echo!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    SendElmCommand("ATL0\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATL0);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATL0(ObdiiInterfaceElm32x &elm)
{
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

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATCAF1(ObdiiInterfaceElm32x &)
{
    if (!AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable CAN auto formatting!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    SendElmCommand("ATH1\r", ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATH1);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ApplyNeededSettings_ATH1(ObdiiInterfaceElm32x &)
{
    if (!AnswerOk(result, responseText)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to enable header display!\n");
        return PopWith(result ? result : ObdiiStatus{kStatusInterfaceCommFailure});
    }
    return PopWith(0);
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_EstablishElmConnection(ObdiiInterfaceElm32x &elm)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_EstablishElmConnection()\n");
    if (result != 0) {
        elm.m_asyncOpenStatus = result;
        SetAsyncState(ELM_ASYNC_STATE_DONE);
        return result;
    }
    // The adapter is found and set up; choosing the vehicle protocol is the blocking
    // establishment's work from here on.
    ObdiiStatus status = elm.Elm32xCompleteEstablishment(requestedProtocol);
    elm.m_asyncOpenStatus = status;
    SetAsyncState(ELM_ASYNC_STATE_DONE);
    return status;
}

// ---------------------------------------------------------------------------- command lines

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand(ObdiiInterfaceElm32x &)
{
    WriteStringAsync(commandText.c_str(), ELM_ASYNC_STATE_ELMCOMMAND_SENT, commandTimeout);
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Sent(ObdiiInterfaceElm32x &)
{
    if (result != 0) {
        PopAsyncState();
        return result;
    }
    WaitForPromptAsync(ELM_ASYNC_STATE_ELMCOMMAND_RECEIVED, commandTimeout, '>');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_ElmCommand_Received(ObdiiInterfaceElm32x &)
{
    PopAsyncState();
    return result;
}

ObdiiStatus Elm32xAsyncContext::Elm32xAsyncWorker_WriteString(ObdiiInterfaceElm32x &elm)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAsyncWorker_WriteString() RetryNumber = %u\n",
                    writeAttempt);
    if (writeAttempt >= 3) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString(): retry count exceeded\n");
        return PopWith(57);
    }
    ++writeAttempt;
    PDataPort *port = elm.GetDataPort();
    if (!port) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AsyncWorker_WriteString(): data port not open\n");
        return PopWith(57);
    }
    port->Flush();
    if (!port->WriteBytes(reinterpret_cast<const uint8_t *>(writeText.c_str()),
                          static_cast<uint32_t>(writeText.GetLength()))) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"AsyncWorker_WriteString(): failed to write data buffer\n");
        return PopWith(57);
    }
    WaitForPromptAsync(ELM_ASYNC_STATE_WRITESTRING_READBACKECHO, writeTimeout, '\r');
    return kStatusMoreProcessingRequired;
}

ObdiiStatus Elm32xAsyncContext::AsyncWorker_WriteString_ReadBackEcho(ObdiiInterfaceElm32x &elm)
{
    if (result != 0) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"AsyncWorker_WriteString_ReadBackEcho(): failed to read back echo\n");
        if (responseText.IsEmpty())
            return PopWith(result);
    } else {
        responseText.Append('\r');
        if (elm.WasTransmitOk(writeText.c_str(), responseText.c_str()))
            return PopWith(0);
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
        return PopWith(56);
    }
    uint8_t byte;
    while (port->ReadByte(byte, 0)) {
        if (byte == promptTerminator)
            return PopWith(0);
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
    return PopWith(56);
}
