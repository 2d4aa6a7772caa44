#pragma once
// The state of the step-wise open of an ELM32x interface: a machine with a state stack. Element 0
// of the stack is the current state, element 1 the state to return to, and so on; a state calls a
// sub-sequence by pushing it with its return state, and the sub-sequence returns by popping and
// leaving its result behind. Each step reads only the bytes already waiting, so the caller can
// interleave steps with other work.
#include <cstdint>
#include <vector>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/pstopwatch.h"
#include "base/text/pstringa.h"
#include "obdii/interfaces/elm32xcommandscript.h"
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
    // A command whose answer did not end with the prompt: the adapter is brought back to it.
    ELM_ASYNC_STATE_ELMCOMMAND_RESYNCED,
    ELM_ASYNC_STATE_RESYNC,
    ELM_ASYNC_STATE_RESYNC_WAITED,
    ELM_ASYNC_STATE_RESYNC_DONE,
    // A probe without answer: the line it left in the adapter is ended and drained.
    ELM_ASYNC_STATE_ISREADYORNOTDEVICE_CLEARED,
    // The vehicle search and bus initialisation, step by step, then the protocol description.
    ELM_ASYNC_STATE_SEARCH,
    ELM_ASYNC_STATE_SEARCH_RUN,
    ELM_ASYNC_STATE_SEARCH_DELAY,
    ELM_ASYNC_STATE_SEARCH_COMMANDED,
    ELM_ASYNC_STATE_SEARCH_PROBED,
    ELM_ASYNC_STATE_SEARCH_SETTINGSDONE,
    ELM_ASYNC_STATE_DESCRIBE,
    ELM_ASYNC_STATE_DESCRIBE_ANSWERED,
    ELM_ASYNC_STATE_FINISH,
    // A command script (the named protocol, the finishing commands, the ELM323's bus question),
    // one step at a time.
    ELM_ASYNC_STATE_SCRIPT,
    ELM_ASYNC_STATE_SCRIPT_STEPPED,
    ELM_ASYNC_STATE_SPECIFIC_DONE,
    ELM_ASYNC_STATE_FINISH_TIMEOUTS,
    ELM_ASYNC_STATE_FINISH_BAUD,
    ELM_ASYNC_STATE_FINISH_COUNT,
    ELM_ASYNC_STATE_FINISH_FILTERS,
    ELM_ASYNC_STATE_OLDCHIP_DONE,
    // The pause after the carriage return that wakes an adapter at a new rate.
    ELM_ASYNC_STATE_DETECTBAUDRATE_SETTLE,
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
    ObdiiStatus result = kStatusSuccess;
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
    // What a failed command left, kept across the resynchronisation.
    ObdiiStatus commandFailure = kStatusSuccess;
    PStringA commandResponse;

    // One action of the vehicle search.
    struct SearchAction {
        enum Kind { Command, Try, Probe, Delay, Settings };
        Kind kind;
        const char *text;      // the command ("ATM0\r"); a Try's protocol number is in value
        uint32_t value;        // Try: protocol number; Probe and Command: time-out; Delay: ms
    };
    std::vector<SearchAction> searchPlan;
    size_t searchIndex = 0;
    size_t searchFinalIndex = 0;     // where a found protocol continues (re-enabling the memory)
    size_t searchDescribeIndex = 0;  // from here on a found protocol is described
    bool searchFound = false;
    uint32_t searchAttempt = 0;
    uint32_t describeAttempt = 0;
    int64_t searchDelayStart = 0;    // on the interface's clock
    char tryCommand[16] = {};
    int64_t settleStart = 0;         // on the interface's clock

    // The script being run, and what its steps need.
    Elm32xCommandScript script;
    uint32_t scriptRate = 0;         // the rate a bit-rate script moves to (0: none)
    uint32_t scriptLineTries = 0;    // empty lines a ReadLine step has passed over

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
    ObdiiStatus Elm32xAsyncWorker_ElmCommand_Resynced(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Resync(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Resync_Waited(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Resync_Done(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_IsReadyOrNotDevice_Cleared(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search_Run(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search_Delay(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search_Commanded(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search_Probed(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Search_SettingsDone(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Describe(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Describe_Answered(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Finish(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Script(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Script_Stepped(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Specific_Done(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Finish_Timeouts(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Finish_Baud(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Finish_Count(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_Finish_Filters(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_OldChip_Done(ObdiiInterfaceElm32x &elm);
    ObdiiStatus Elm32xAsyncWorker_DetectBaudRate_Settle(ObdiiInterfaceElm32x &elm);

    // Runs `script` (already built) as a sub-sequence; its status is left in `result`.
    void RunScriptAsync(uint32_t returnState);

    void SendElmCommand(const char *text, uint32_t returnState, uint32_t timeoutMs);
    void PlanManualSearch(ObdiiInterfaceElm32x &elm);
    void PlanRetryAfterFailedSearch(ObdiiInterfaceElm32x &elm);
    ObdiiStatus EndOpen(ObdiiInterfaceElm32x &elm, ObdiiStatus status);
};
