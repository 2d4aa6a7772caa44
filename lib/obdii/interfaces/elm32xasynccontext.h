#pragma once
// The state of the step-wise open of an ELM32x interface: a machine with a state stack. Element 0
// of the stack is the current state, element 1 the state to return to, and so on; a state calls a
// sub-sequence by pushing it with its return state, and the sub-sequence returns by popping and
// leaving its result behind. Each step reads only the bytes already waiting, so the caller can
// interleave steps with other work.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/pstopwatch.h"
#include "base/text/pstringa.h"
#include "obdii/obdiistatus.h"

class ObdiiInterfaceElm32x;
class PDataPort;

enum Elm32xAsyncState : uint32_t {
    ELM_ASYNC_STATE_NONE = 0,
    ELM_ASYNC_STATE_DONE,
    ELM_ASYNC_STATE_INITIALIZE,
    ELM_ASYNC_STATE_ENUMDATAPORTS,
    ELM_ASYNC_STATE_TRYNEXTPORT,
    ELM_ASYNC_STATE_OPENDATAPORT,
    ELM_ASYNC_STATE_DETECTBAUDRATE,
    ELM_ASYNC_STATE_DETECTBAUDRATE_TRYNEXTBAUDRATE,
    ELM_ASYNC_STATE_DETECTBAUDRATE_DETECTIONSTATUS,
    ELM_ASYNC_STATE_DETECTINTERFACE,
    ELM_ASYNC_STATE_DETECTINTERFACE_ENABLEECHO,
    ELM_ASYNC_STATE_DETECTINTERFACE_DISABLELINEFEEDS,
    ELM_ASYNC_STATE_DETECTINTERFACE_GETELMTYPE,
    ELM_ASYNC_STATE_DETECTINTERFACE_ISREADYORNOTDEVICE,
    ELM_ASYNC_STATE_GETELMTYPE,
    ELM_ASYNC_STATE_GETELMTYPE_PROCESSRESPONSE,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_WAITFORRESPONSE,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_PROCESSRESPONSE,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_SLEEP,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_APPLYNEEDEDSETTINGS,
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_DONE,
    ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS,
    ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATE1,
    ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATL0,
    ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATCAF1,
    ELM_ASYNC_STATE_APPLYNEEDEDSETTINGS_ATH1,
    ELM_ASYNC_STATE_ESTABLISHELMCONNECTION,
    ELM_ASYNC_STATE_ELMCOMMAND,
    ELM_ASYNC_STATE_ELMCOMMAND_SENT,
    ELM_ASYNC_STATE_ELMCOMMAND_RECEIVED,
    ELM_ASYNC_STATE_WRITESTRING,
    ELM_ASYNC_STATE_WRITESTRING_READBACKECHO,
    ELM_ASYNC_STATE_WRITESTRING_READBACKECHO_RETRY,
    ELM_ASYNC_STATE_WAITFORPROMPT,
    ELM_ASYNC_STATE_COUNT,
};

// The traced name of a state; "UNKNOWN ELM CONNECTION STATE!!!" past the table.
const char16_t *GetElm32xAsyncStateName(uint32_t state);

// The special port names of the Wi-Fi adapters the step-wise search also tries.
extern const char16_t *const kElmSpecialPortPlxKiwiWiFi;
extern const char16_t *const kElmSpecialPortElmCanIIWlan;
extern const char16_t *const kElmSpecialPortElmCanWlan;

struct Elm32xAsyncContext {
    Elm32xAsyncContext();
    ~Elm32xAsyncContext();
    Elm32xAsyncContext(const Elm32xAsyncContext &) = delete;
    Elm32xAsyncContext &operator=(const Elm32xAsyncContext &) = delete;

    PArrayUint32 stateStack;
    uint32_t requestedProtocol = 0;
    PArrayString portNames;
    uint32_t nextPortIndex = 0;
    uint32_t currentPortIndex = 0;
    PDataPort *pendingPort = nullptr;  // owned until handed to the interface
    PArrayUint32 baudRates;
    uint32_t nextRateIndex = 0;
    uint32_t currentRate = 0;
    ObdiiStatus result = 0;
    PStringA responseText;
    PStopwatch readyOrNotStopwatch;
    PArrayUint8 readyOrNotBytes;
    PStringA commandText;
    uint32_t commandTimeout = 500;
    PStringA writeText;
    uint32_t writeTimeout = 0;
    uint32_t writeAttempt = 0;
    PStopwatch echoRetryStopwatch;
    PStopwatch promptStopwatch;
    uint32_t promptTimeout = 0;
    uint8_t promptTerminator = '>';
    // The identification answers collect in two passes: "ATI", then "STI".
    PStringA atiText;
    bool stiSent = false;

    // Stack operations.
    void SetAsyncState(uint32_t state);
    void PushAsyncState(uint32_t state, uint32_t returnState);
    void PopAsyncState();
    uint32_t CurrentState() const { return stateStack.GetCount() ? stateStack[0] : 0; }
    // result := value, pop, and give the value back.
    ObdiiStatus PopWith(ObdiiStatus value);

    void WriteStringAsync(const char *text, uint32_t returnState, uint32_t timeoutMs);
    void WaitForPromptAsync(uint32_t returnState, uint32_t timeoutMs, uint8_t terminator);
    void SendElmCommand(const char *text, uint32_t returnState);

    // One step of the current state.
    ObdiiStatus Step(ObdiiInterfaceElm32x &elm);

private:
    void DeletePendingPort();
    PString DisplayName(uint32_t index) const;

    ObdiiStatus Elm32xAsyncWorker_Done(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Initialize(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_EnumDataPorts(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_TryNextPort(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_OpenDataPort(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectBaudRate(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectBaudRate_TryNextBaudRate(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectBaudRate_DetectionStatus(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectInterface(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectInterface_EnableEcho(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectInterface_DisableLineFeeds(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectInterface_GetElmType(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectInterface_IsReadyOrNotDevice(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_GetElmType(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_GetElmType_ProcessResponse(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_WaitForResponse(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_ProcessResponse(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_Sleep(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_ApplyNeededSettings(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_Done(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ApplyNeededSettings(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ApplyNeededSettings_ATE1(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ApplyNeededSettings_ATL0(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ApplyNeededSettings_ATCAF1(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ApplyNeededSettings_ATH1(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_EstablishElmConnection(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ElmCommand(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ElmCommand_Sent(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_ElmCommand_Received(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_WriteString(ObdiiInterfaceElm32x &elm);
    ObdiiStatus AsyncWorker_WriteString_ReadBackEcho(ObdiiInterfaceElm32x &elm);
    ObdiiStatus AsyncWorker_WriteString_ReadBackEcho_Retry(ObdiiInterfaceElm32x &elm);
    ObdiiStatus AsyncWorker_WaitForPrompt(ObdiiInterfaceElm32x &elm);
};
