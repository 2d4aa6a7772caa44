#pragma once
// The vehicle interface for adapters that speak the ELM32x command language over a byte stream:
// the ELM320/322/323/327 chips and the adapters that emulate the ELM327 (OBDLink/STN and others),
// on a serial line, a USB-serial bridge, a Bluetooth link or Wi-Fi (TCP).
//
// The adapter is a text device: a command is ASCII ended by a carriage return, the adapter echoes
// it (echo stays on), answers with lines ended by carriage returns (line feeds stay off) and ends
// every answer with the prompt ">". Every byte goes through the interface's PDataPort, and every
// read carries a time-out. Besides the blocking open the driver offers a step-wise one (a state
// machine with a state stack, see Elm32xAsyncContext) that never waits on the adapter.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/elm32xcommandscript.h"
#include "obdii/messages/obdiicanframehelper.h"

struct Elm32xAsyncContext;
class PDataPortTCP;

// Adapter chip families (m_ElmType).
enum : uint32_t {
    kElmTypeUnknown = 0,
    kElmType320 = 1,
    kElmType322 = 2,
    kElmType323 = 3,
    kElmType327 = 4,
};

// Adapter makers (m_ElmBrand); 0 in a version test means "any brand".
enum : uint32_t {
    kElmBrandAny = 0,
    kElmBrandElm = 1,
    kElmBrandAgv = 2,
    kElmBrandObdPro = 3,
    kElmBrandObdKey = 4,
    kElmBrandObdLink = 5,
    kElmBrandCj4 = 6,
    kElmBrandBlueDriver = 7,
};

// What one answer line is, as the line reader classifies it.
enum Elm32xLineKind : uint32_t {
    kElmLineFailure = 0,
    kElmLinePrompt = 1,
    kElmLineData = 2,
    kElmLineBusBusy = 3,
    kElmLineBusInitOk = 4,
    kElmLineBusError = 5,
    kElmLineDataError = 6,
    kElmLineDataErrorMarked = 7,
    kElmLineFbError = 8,
    kElmLineNoData = 9,
    kElmLineUnknownCommand = 10,
    kElmLineBufferFull = 11,
    kElmLineCanError = 12,
    kElmLineRxError = 13,
    kElmLineSearching = 14,
    kElmLineUnableToConnect = 15,
    kElmLineErr94 = 16,
    kElmLineOther = 17,
};

// One parsed answer line: how many bytes were parsed and the bytes. On CAN an adapter that shows
// no headers prints a long answer as a byte-count line ("008") and numbered lines ("0: 43 03 ..."),
// and a short one as its bare data bytes; the flags say which of these the line was.
struct Elm32xLineRecord {
    static constexpr uint32_t kMaxBytes = 255;
    uint32_t count = 0;
    uint8_t bytes[kMaxBytes] = {};
    bool bare = false;           // data bytes without the CAN id (headers off)
    bool countLine = false;      // the byte count of the numbered lines that follow
    bool numbered = false;       // one numbered line of a long answer
    uint32_t announced = 0;      // the byte count a count line gives
    uint32_t lineNumber = 0;     // the number of a numbered line (0 to F)
};

// The Wi-Fi adapters the port search knows, in search order.
enum : uint32_t {
    kElmWifiElmCanWlan = 0,
    kElmWifiElmCanIIWlan = 1,
    kElmWifiPlxKiwi = 2,
    kElmWifiCj4Wim = 3,
    kElmWifiObdLink = 4,
    kElmWifiAdapterCount = 5,
};

class ObdiiInterfaceElm32x : public ObdiiInterface
{
public:
    ObdiiInterfaceElm32x();
    // The interface owns the port from here on.
    explicit ObdiiInterfaceElm32x(PDataPort *port);
    ~ObdiiInterfaceElm32x() override;

    // ---- virtual operations of the interface
    bool SupportsAsyncOpen() override;
    ObdiiStatus OpenConnectionEx(uint32_t protocol) override;
    ObdiiStatus AsyncOpenWorker() override;
    ObdiiStatus GetAsyncOpenState() override;
    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override;
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    ObdiiStatus ReadBatteryVoltage(double &volts) override;
    ObdiiStatus AddPassFilter(uint32_t first, uint32_t testerAddress) override;
    ObdiiStatus AddPassMixedModeFilter(uint32_t id, uint32_t mask) override;
    ObdiiStatus AddFlowControlFilter(uint32_t responseId, uint32_t requestId) override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;
    // The prompt that ended the last request's answer has come, or the adapter refused the
    // request with "?" (its prompt follows and is read before the next command): nothing more
    // can arrive.
    bool IsAnswerComplete() const override { return !m_promptPending || m_requestRefused; }
    // The last request again without its count digit, after the adapter refused it; the mode is
    // remembered for the connection. False when it could not be written.
    bool ResendWithoutCountDigit();
    // Reads the prompt after a refused request when it comes within a moment.
    void TakePromptAfterRefusal();

    // ---- connection
    ObdiiStatus Elm32xOpenConnectionEx(uint32_t protocol);
    ObdiiStatus Elm32xOpenConnection(uint32_t protocol);
    // ATPC waited for at most timeoutMs.
    ObdiiStatus Elm32xCloseConnection(uint32_t timeoutMs = 500);
    ObdiiStatus SearchForInterface();
    ObdiiStatus Elm32xDetectElmBaudRate();
    ObdiiStatus Elm32xEstablishElmConnection(uint32_t protocol);
    // What follows detection and the adapter settings: the vehicle protocol, the adapter's
    // time-out, the bit rate, the count digit and the OBDLink filters.
    ObdiiStatus Elm32xCompleteEstablishment(uint32_t protocol);
    // The part of it after the protocol is known: time-out, bit rate, count digit and filters.
    ObdiiStatus Elm32xFinishEstablishment();
    ObdiiStatus ConnectOnSpecificProtocol(uint32_t protocol);
    bool Elm32xPerformBusInit(uint32_t protocol);
    bool Elm32xPerformManualBusInit(uint32_t protocol);
    bool Elm32xManualBusInitTryAllProtocols(uint32_t protocol);
    uint32_t Elm32xGetProtocolTypeFromCar();
    uint32_t Elm32xIsItIsoOrKwp();
    uint32_t Elm32xElm327DescribeProtocol();
    uint32_t Elm32xElm327DescribeProtocolByNumber();
    // The protocol number in an "ATDPN" ("A6", "6") or AGV "ATN" ("F6") answer; 0 for none.
    static uint32_t Elm32xParseProtocolNumber(const char *answer, bool agv);
    // The protocol number an "ATDP" description names; 0 for none.
    static uint32_t Elm32xParseProtocolDescription(const char *answer);
    // The protocol of an adapter protocol number; without a valid one the protocol that answered
    // the search; 0 when neither.
    uint32_t Elm32xProtocolFromNumber(uint32_t digit);
    // Old OBDKey adapters describe their protocol only in words.
    bool Elm32xUsesDescriptionText();

    // ---- command-line primitives
    bool WriteString(const char *command, uint32_t timeoutMs);
    // Brings the adapter back to its prompt after a read that gave up: waits for a late prompt,
    // else sends a lone carriage return and drains to ">", so the next answer read belongs to
    // the next command.
    void Resync();
    // Collects bytes until the terminator (not stored) into buffer, which gets a final 0; length
    // counts the room for bytes.
    bool WaitForPrompt(char *buffer, uint32_t length, uint32_t timeoutMs, uint8_t terminator);
    bool WasTransmitOk(const char *command, const char *echo);
    bool Elm32xSendCommandExpectOk(const char *command, uint32_t timeoutMs = 500);
    static bool Elm32xIsOkReply(const char *reply);
    static bool Elm32xIsErrorReply(const char *reply);
    static bool Elm32xIsErr94Reply(const char *reply);

    // ---- commands
    // ATZ, its prompt waited for at most timeoutMs.
    bool Elm32xResetDevice(uint32_t timeoutMs = 3000);
    bool Elm32xShowHeaders(bool on);
    bool Elm32xEnableEcho(bool on, uint32_t timeoutMs);
    bool Elm32xEnableLineFeeds(bool on, uint32_t timeoutMs);
    bool Elm32xAutoSetReceiveAddress();
    bool Elm32xIdentify();
    bool Elm32xSetHeaderBytes(uint8_t b0, uint8_t b1, uint8_t b2);
    bool Elm32xSetHeaderBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    bool AllowLongMessages();
    bool Elm32xSetTimeout(uint8_t value);
    bool BypassInit();
    bool Elm32xSetWake(uint8_t value);
    bool Elm32xSetIsoBaudRate(uint32_t rate);
    bool Elm32xElm327SetProtocolAuto(uint32_t number);
    bool Elm327TryProtocol(uint32_t number);
    bool Elm32xElm327EnableCanAutoFormatting(bool on);
    bool Elm32xElm327ProtocolClose(uint32_t timeoutMs = 500);
    bool Elm327EnableMemory(bool on);
    bool Elm327SetIsoInitAddress(uint8_t address);
    bool Elm327ReadInputVoltage(double *out);
    bool Elm32xSetCanPriority(uint8_t priority);
    bool OBDLinkAddPassFilter(const PArrayUint8 &pattern, const PArrayUint8 &mask);
    bool OBDLinkAddFlowControlFilter(const PArrayUint8 &pattern, const PArrayUint8 &mask);
    bool OBDLinkAddFlowControl11BitIdPair(uint32_t txId, uint32_t rxId);
    bool ObdProSetBaudRate(uint32_t code);
    bool Elm327SetBaudRateDivisor(uint32_t divisor);
    bool Elm32xGetElmType(uint32_t timeoutMs);
    void Elm32xDetectResponseCountSupport();

    // ---- feature and state queries
    bool IsElmVersionSpecificFeaturesSupported(uint32_t type, uint32_t brand, uint32_t major,
                                               uint32_t minor);
    bool Elm32xIsSupportedElmIC();
    bool Elm32xIsReadyOrNotDevice();
    ObdiiStatus ApplyNeededSettings();
    bool Elm32xSetTimeoutFromEnvironment();
    bool Elm32xSetWakeFromEnvironment();
    ObdiiStatus SetDesiredBaudRate();
    bool OBDLinkApplyDefaultFilters();

    // ---- message exchange
    // Waits for the prompt of an answer under way, at most the response time-out or limitMs.
    void DoWaitForPrompt(uint32_t limitMs = UINT32_MAX);
    bool Elm32xSetMessageHeader(const ObdiiMessage &message);
    Elm32xLineKind Elm32xReceiveBytesWithTimeout(Elm32xLineRecord &record, uint32_t maximum,
                                                 uint32_t timeoutMs);
    uint32_t Elm32xProcessReceivedDataBytes(const Elm32xLineRecord &record);
    uint32_t Elm32xProcessReceivedDataBytesIso15765(const Elm32xLineRecord &record);
    bool Elm32xIsMixedModeFrame(const Elm32xLineRecord &record);
    bool IsImfdCapable() const { return m_imfdCapable; }
    bool IsInImfdMode() const { return m_imfdMode; }
    void SwitchToImfdMode();
    void SwitchToObdMode();

    // ---- what the driver found out
    uint32_t GetElmType() const { return m_ElmType; }
    uint32_t GetElmBrand() const { return m_ElmBrand; }
    uint8_t GetElmMajorVersion() const { return m_ElmMajorVersion; }
    uint8_t GetElmMinorVersion() const { return m_ElmMinorVersion; }
    const PString &GetIdentification() const { return m_identification; }
    uint32_t GetDetectedBaudRate() const { return m_detectedBaudRate; }
    bool IsReadyOrNotDevice() const { return m_readyOrNot; }
    bool IsResponseCountSupported() const { return m_responseCountSupported; }
    // The adapter answered "?" to a request of this mode with the response-count digit: this
    // connection sends that mode's requests without the digit.
    bool IsCountDigitRefused(uint8_t mode) const { return m_countDigitRefused.test(mode); }
    // False once an adapter that names an STN chip has refused the ST filter commands.
    bool AreStFiltersSupported() const { return m_stFiltersSupported; }
    bool IsPromptPending() const { return m_promptPending; }
    // Replies carry their headers ("ATH1" was taken); false on an adapter that refused it.
    bool AreHeadersShown() const { return m_headersShown; }
    // The optional commands this connection found missing (answered "?"), by stem ("ATCAF").
    const std::vector<std::string> &GetMissingCommands() const { return m_missingCommands; }
    bool IsCommandMissing(const char *stem) const;
    // The command a "?" made the connection fail on ("ATE1"); empty when none.
    const std::string &GetRefusedEssentialCommand() const { return m_refusedEssential; }
    // The stem of an optional command ("ATCAF1\r" gives "ATCAF"); empty for one the connection
    // cannot work without (reset, echo, line feeds, identification, protocol select, requests).
    static std::string OptionalCommandStem(const char *command);
    // A "?" to `command`: an optional one is traced once ("... not supported by this adapter"),
    // remembered for the connection and true; a needed one is traced as the reason the
    // connection fails, remembered in GetRefusedEssentialCommand() and false.
    bool NoteRefusedCommand(const char *command);
    // The rate the adapter comes back at after a full reset (the rate it was found at).
    uint32_t GetResetBaudRate() const { return m_resetBaudRate; }
    uint32_t GetReconnectFailures() const { return m_reconnectFailures; }
    const PArrayUint32 &GetMixedModeFilterIds() const { return m_mixedModeIds; }

    // The factory-default LAN address of a known Wi-Fi adapter (a setting: tests and users with
    // re-configured adapters point it elsewhere) and its fixed TCP port.
    static PString GetWifiAdapterAddress(uint32_t adapter);
    static void SetWifiAdapterAddress(uint32_t adapter, const char16_t *address);
    static uint16_t GetWifiAdapterPort(uint32_t adapter);
    static uint16_t GetWifiAdapterPortOverride(uint32_t adapter);
    // Port 0 restores the adapter's own port.
    static void SetWifiAdapterPort(uint32_t adapter, uint16_t port);

private:
    friend struct Elm32xAsyncContext;

    void ResetAsFromClose();
    bool IsSerialPort() const;
    bool IsTcpPort() const;
    bool IsTcpOrUdpPort() const;
    bool ConfigureSerial(uint32_t baud);
    bool IsAgvOrObdKey() const { return m_ElmBrand == kElmBrandAgv || m_ElmBrand == kElmBrandObdKey; }
    bool IsCanProtocolActive() const;
    int32_t EnvironmentInteger(uint32_t index, int32_t fallback) const;
    int32_t FlushTimeMs() const;
    void DiscardInputFor(uint32_t ms);
    bool SendAndWait(const char *command, char *buffer, uint32_t length, uint32_t timeoutMs);
    void ReadElmVersion(const char *ati);
    bool ClassifyElm(const char *ati, const char *sti);
    void ReportConnectionStatus(uint32_t value);
    PDataPortTCP *StartWifiConnect(uint32_t adapter);
    void SleepMs(uint32_t ms);
    Elm32xLineKind ClassifyLine(const char *line, bool isData) const;
    bool AddFilterCommand(const char *command, const PArrayUint8 &pattern, const PArrayUint8 &mask);
    bool HasStFilters();
    void ClearLineAfterProbe();
    void NoteSearchAnswer(const char *answer);
    ObdiiStatus SearchFailureStatus() const;
    bool ParseLineBytes(const char *text, uint32_t limit, bool oldObdKey, Elm32xLineRecord &record);
    void QueueBareCanMessage(const uint8_t *bytes, uint32_t count);
    // A legacy-bus answer line without its header: taken as the engine's.
    uint32_t QueueBareLegacyMessage(const Elm32xLineRecord &record);
    // Sends an optional command expecting "OK": true when taken or when the adapter lacks it.
    bool SendOptionalCommand(const char *command, uint32_t timeoutMs = 500);
    // The status an open ends with when `command` failed: 106 when it was refused ("?"),
    // otherwise `fallback`.
    ObdiiStatus CommandFailureStatus(const char *command, ObdiiStatus fallback);
    // Before a full reset at close: the adapter is moved back to the rate it resets to, so that
    // the reset's answer comes at the rate the port listens at.
    // The rate switch's answers waited for at most limitMs together.
    void ReturnToResetRate(uint32_t limitMs = UINT32_MAX);
    bool HandleBareCanLine(const Elm32xLineRecord &record);

    // Asynchronous open.
    void Elm32xAsyncWorker_Reset();

    // ---- the command scripts both opens run (blocking here, step-wise in the async context)
    // Every step waits at most its own time-out and, all steps together, limitMs on the
    // interface clock.
    ObdiiStatus RunScriptBlocking(Elm32xCommandScript &script, uint32_t limitMs = UINT32_MAX);
    // An optional step whose feature this connection already knows to be missing is passed over
    // without sending it: true when the current step was.
    bool SkipMissingScriptStep(Elm32xCommandScript &script);
    // The current step's answer is "?" and its rule says what that means: the refusal is noted
    // and the script moved on; true when so. With `drain` the prompt after a refused ReadLine
    // step is read here.
    bool HandleScriptRefusal(Elm32xCommandScript &script, const PStringA &answer, bool drain);
    bool ApplyScriptRate(uint32_t rate);
    // The named protocol's commands; a status other than success when the request is refused
    // before any command.
    ObdiiStatus BuildSpecificProtocolScript(uint32_t protocol, Elm32xCommandScript &script);
    void BuildTimeoutScript(Elm32xCommandScript &script);
    // The rate the script moves to; 0 (and an empty script) when the rate stays.
    uint32_t BuildBaudRateScript(Elm32xCommandScript &script);
    uint32_t BuildBaudRateScriptTo(uint32_t desired, Elm32xCommandScript &script);
    // The serial rates the detection tries, in order: the rate the adapter resets to first when
    // this driver has seen it before.
    std::vector<uint32_t> DetectionRates() const;
    // The detection found the adapter at `rate` (serial ports only): it resets to it, and the
    // next detection on this port tries it first.
    void NoteFoundRate(uint32_t rate);
    void AfterBaudRateScript(ObdiiStatus status, uint32_t rate);
    void BuildResponseCountScript(Elm32xCommandScript &script);
    void AfterResponseCountScript(ObdiiStatus status, const Elm32xCommandScript &script);
    // False for a protocol without default filters.
    bool BuildDefaultFilterScript(Elm32xCommandScript &script);
    ObdiiStatus AfterDefaultFilterScript(ObdiiStatus status, const Elm32xCommandScript &script);
    void BuildIsoOrKwpScript(Elm32xCommandScript &script);
    // The ELM323's bus from its answer to "0100"; 0 when it is no data line.
    uint32_t IsoOrKwpFromAnswer(const char *answer);
    // What a fresh connection starts from: header and priority caches, filters, reconnects.
    void ResetExchangeState();
    uint8_t TimeoutValueFromEnvironment() const;
    uint8_t WakeValueFromEnvironment() const;

    uint32_t m_activeProtocol = 0;
    uint8_t m_headerCache[3] = {0, 0, 0};
    uint8_t m_priorityCache = 0;
    uint32_t m_ElmType = kElmTypeUnknown;
    uint32_t m_ElmBrand = kElmBrandElm;
    uint8_t m_ElmMajorVersion = 0;
    uint8_t m_ElmMinorVersion = 0;
    PString m_identification;
    uint32_t m_detectedBaudRate = 0;
    bool m_readyOrNot = false;
    bool m_responseCountSupported = true;
    std::bitset<256> m_countDigitRefused;  // modes whose requests go without the count digit
    std::string m_requestLine;             // the last request's hex digits, without count digit
    bool m_requestCountDigit = false;      // the last request carried the count digit
    bool m_requestRefused = false;         // the last request was answered "?"
    bool m_imfdCapable = false;
    bool m_imfdMode = false;
    uint32_t m_reconnectFailures = 0;
    uint32_t m_reconnectProtocol = 0;
    bool m_promptPending = false;
    bool m_stFiltersSupported = true;
    bool m_lastAnswerUnknown = false;  // the last command expecting "OK" got "?"
    bool m_headersShown = true;
    std::vector<std::string> m_missingCommands;
    std::string m_refusedEssential;
    // Kept across closes: the rate the adapter returns to after "ATZ".
    uint32_t m_resetBaudRate = 0;
    bool m_resyncing = false;
    // A long answer without headers, collected from its numbered lines.
    uint32_t m_bareExpected = 0;
    uint32_t m_bareNextLine = 0;
    PArrayUint8 m_bareBytes;
    // What the vehicle search last said: UNABLE TO CONNECT or BUS INIT: ...ERROR.
    ObdiiStatus m_searchFailure = kStatusProtocolDetectFailed;
    // The protocol number that answered during the manual search (0: none).
    uint32_t m_answeredProtocolNumber = 0;
    ObdiiCanFrameHelper m_canFrameHelper;
    PArrayUint32 m_mixedModeIds;
    PArrayUint32 m_mixedModeMasks;
    ObdiiStatus m_asyncOpenStatus = kStatusInterfaceNotConnected;
    std::unique_ptr<Elm32xAsyncContext> m_asyncContext;
};
