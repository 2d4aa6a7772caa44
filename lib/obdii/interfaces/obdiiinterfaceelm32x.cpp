/*
 * Talks to an ELM-style adapter in text: a command goes out with a carriage return, its echo is
 * checked, and its answer is read up to the '>' prompt. An open finds port and bit rate,
 * identifies the chip, applies settings, selects or searches the vehicle protocol, then sets
 * time-out, rate and filters, partly through command scripts. A sent request leaves
 * m_promptPending set; that prompt must be read before the next command, or the old answer is
 * taken for its echo. Commands refused with "?" are remembered, so a connection can go on without
 * the optional ones.
 */
#include "obdii/interfaces/obdiiinterfaceelm32x.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/pclock.h"
#include "base/core/pstopwatch.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "base/ports/pdataporttcp.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/elm32xasynccontext.h"
#include "obdii/interfaces/elm32xvoltage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kCommandTimeoutMs = 500;
// Real adapters take about half a second to describe the protocol they found.
constexpr uint32_t kDescribeTimeoutMs = 2000;
// How long a prompt that comes after our read gave up is waited for before a carriage return.
constexpr uint32_t kLatePromptMs = 300;
// The longest a close waits for the adapter's answers, all of them together.
constexpr uint32_t kCloseBudgetMs = 1000;

bool Contains(const char *text, const char *word)
{
    return std::strstr(text, word) != nullptr;
}

bool StartsWith(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Past the line ends and spaces an adapter may put in front of an answer.
const char *SkipLineStart(const char *text)
{
    while (*text == '\r' || *text == '\n' || *text == ' ')
        ++text;
    return text;
}

} // namespace

// ============================================================================ construction

ObdiiInterfaceElm32x::ObdiiInterfaceElm32x() : ObdiiInterfaceElm32x(nullptr) {}

// The two reconnect fields are set here and not in ResetAsFromClose, because
// ReEstablishVehicleCommunications may close the connection first and afterwards still needs the
// protocol to open again.
ObdiiInterfaceElm32x::ObdiiInterfaceElm32x(PDataPort *port) : ObdiiInterface(u"ELM", port)
{
    ResetAsFromClose();
    m_reconnectFailures = 0;
    m_reconnectProtocol = 0;
    Elm32xAsyncWorker_Reset();
}

ObdiiInterfaceElm32x::~ObdiiInterfaceElm32x() = default;

void ObdiiInterfaceElm32x::ResetAsFromClose()
{
    // Puts everything learnt about one adapter back to what is assumed before it has been asked.
    // Features such as the count digit, the ST filters and shown headers start as present and are
    // switched off when the adapter refuses them. m_resetBaudRate and the reconnect fields are
    // left alone, since they must outlive a close.
    m_activeProtocol = 0;
    std::memset(m_headerCache, 0, sizeof m_headerCache);
    m_priorityCache = 0;
    m_ElmType = kElmTypeUnknown;
    m_ElmBrand = kElmBrandElm;
    m_ElmMajorVersion = 0;
    m_ElmMinorVersion = 0;
    // 0 means unknown and makes Elm32xDetectElmBaudRate probe the serial rates again; any other
    // value is only configured on the port.
    m_detectedBaudRate = 0;
    m_readyOrNot = false;
    m_responseCountSupported = true;
    m_imfdCapable = false;
    m_imfdMode = false;
    m_promptPending = false;
    m_stFiltersSupported = true;
    m_lastAnswerUnknown = false;
    m_headersShown = true;
    // Emptied so that the next adapter, which may be another one, is asked for each command again.
    m_missingCommands.clear();
    m_refusedEssential.clear();
    m_bareExpected = 0;
    m_bareNextLine = 0;
    m_bareBytes.RemoveAll();
    m_searchFailure = kStatusProtocolDetectFailed;
    m_answeredProtocolNumber = 0;
    m_canFrameHelper.Clear();
    m_mixedModeIds.RemoveAll();
    m_mixedModeMasks.RemoveAll();
}

uint32_t ObdiiInterfaceElm32x::GetActiveProtocol()
{
    return m_activeProtocol;
}

uint32_t ObdiiInterfaceElm32x::GetInterfaceType()
{
    return kObdiiInterfaceTypeElm32x;
}

PString ObdiiInterfaceElm32x::GetInterfaceName()
{
    return PString(u"ELM");
}

// ============================================================================ small helpers

bool ObdiiInterfaceElm32x::IsSerialPort() const
{
    return GetDataPort() && GetDataPort()->GetType() == PDataPort::TypeRs232;
}

bool ObdiiInterfaceElm32x::IsTcpPort() const
{
    return GetDataPort() && GetDataPort()->GetType() == PDataPort::TypeTcp;
}

bool ObdiiInterfaceElm32x::IsTcpOrUdpPort() const
{
    if (!GetDataPort())
        return false;
    int type = GetDataPort()->GetType();
    return type == PDataPort::TypeTcp || type == PDataPort::TypeUdp;
}

bool ObdiiInterfaceElm32x::ConfigureSerial(uint32_t baud)
{
    if (!IsSerialPort())
        return false;
    auto *serial = static_cast<PDataPortRs232 *>(GetDataPort());
    return serial->Configure(baud, 8, PDataPortRs232::ParityNone, 1, 0);
}

bool ObdiiInterfaceElm32x::IsCanProtocolActive() const
{
    // The low byte of a protocol value is its message format. Of the CAN formats, 0x14 and 0x23
    // are handled as 11-bit and 0x15 and 0x26 as 29-bit throughout this driver.
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    return format == 0x14 || format == 0x15 || format == 0x23 || format == 0x26;
}

int32_t ObdiiInterfaceElm32x::EnvironmentInteger(uint32_t index, int32_t fallback) const
{
    // The value starts as the fallback, so that is what an interface without an instance gets.
    int32_t value = fallback;
    if (GetInstance())
        GetInstance()->GetEnvironment()->GetInteger(index, value);
    return value;
}

int32_t ObdiiInterfaceElm32x::FlushTimeMs() const
{
    // Network links deliver stale bytes in bursts; give them longer to drain.
    return IsTcpOrUdpPort() ? 200 : 50;
}

void ObdiiInterfaceElm32x::SleepMs(uint32_t ms)
{
    GetClock()->SleepMs(ms);
}

void ObdiiInterfaceElm32x::ReportConnectionStatus(uint32_t value)
{
    // The callbacks belong to the instance; an interface used without one has nobody to tell.
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

// ============================================================================ primitives

void ObdiiInterfaceElm32x::DiscardInputFor(uint32_t ms)
{
    // Runs for the full time even when the line is quiet, because stale bytes may come in bursts
    // with gaps between them. The port must be set; there is no check here.
    PDataPort *port = GetDataPort();
    port->Flush();
    PStopwatch watch;
    watch.Start();
    while (watch.GetElapsed() < ms) {
        uint8_t byte;
        if (port->ReadByte(byte, watch.GetRemaining(ms)))
            port->Flush();
    }
    port->Flush();
}

bool ObdiiInterfaceElm32x::WriteString(const char *command, uint32_t timeoutMs)
{
    // Sends a command and succeeds only when the adapter's echo begins with that command, so echo
    // must be on ("ATE1"). A wrong or partial echo is retried up to three attempts in all, each
    // retry after a time of discarding input. When nothing at all comes back the adapter is taken
    // as silent and no retry is made.
    PDataPort *port = GetDataPort();
    if (!port) {
        ObdiiTracePrint(kObdiiTraceDriver, u"WriteString(): data port not open\n");
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(std::strlen(command));
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            uint32_t flushMs = static_cast<uint32_t>(FlushTimeMs());
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"WriteString(): retrying (after %ums of flushing...)\n", flushMs);
            DiscardInputFor(flushMs);
        }
        port->Flush();
        if (!port->WriteBytes(reinterpret_cast<const uint8_t *>(command), length))
            return false;
        // Room for 100 characters, the end mark and the carriage return put back below. The
        // longest request, 48 data bytes as 96 digits plus a count digit, has 97 characters before
        // its carriage return and so fits.
        char echo[102];
        bool got = WaitForPrompt(echo, 100, timeoutMs, '\r');
        if (got) {
            // The read stops at the carriage return without storing it, but the command text ends
            // with one, so it is put back before the comparison.
            std::strcat(echo, "\r");
            if (WasTransmitOk(command, echo))
                return true;
            ObdiiTracePrint(kObdiiTraceDriver, u"WriteString(): invalid echo: %hs\n", echo);
            continue;
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"WriteString(): failed to read back echo\n");
        // Part of an echo means the adapter is there and worth another try; an empty buffer ends
        // the attempts at once.
        if (echo[0] == 0)
            return false;
    }
    return false;
}

bool ObdiiInterfaceElm32x::WaitForPrompt(char *buffer, uint32_t length, uint32_t timeoutMs,
                                         uint8_t terminator)
{
    // Reads up to the terminator, which is taken off the line but not stored. The buffer must hold
    // length + 1 bytes and always ends with a zero; length must stay below 256, as 250 is kept but
    // 256 would turn into 0. On a time-out the part that did arrive stays in the buffer, and
    // WriteString looks at it.
    length %= 256;
    std::memset(buffer, 0, length + 1);
    PDataPort *port = GetDataPort();
    if (!port) {
        ObdiiTracePrint(kObdiiTraceDriver, u"WaitForPrompt(): data port not open\n");
        return false;
    }
    PStopwatch watch;
    watch.Start();
    uint32_t timeout = timeoutMs;
    uint32_t stored = 0;
    while (stored < length) {
        if (watch.GetElapsed() >= timeout) {
            ObdiiTracePrint(kObdiiTraceDriver, u"WaitForPrompt(): timeout\n");
            // The prompt may still come, or never: either way the next command must not read
            // the rest of this answer as its own.
            if (terminator == '>')
                Resync();
            return false;
        }
        uint8_t byte;
        if (!port->ReadByte(byte, watch.GetRemaining(timeout)))
            continue;
        OnAdapterAnswered();
        if (byte == terminator)
            return true;
        // A zero byte would end the text early and hide what follows it, so it is dropped.
        if (byte == 0) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"WaitForPrompt(): NULL byte found! Discarding...\n");
            continue;
        }
        buffer[stored++] = static_cast<char>(byte);
        // An answer that is still arriving gets 50 ms after each byte.
        if (watch.GetElapsed() + 50 >= timeout) {
            // With 500 ms allowed, a byte at 460 ms opens a new window of 50 ms, and from then on
            // each stored byte renews it. A long answer may therefore end well after the time the
            // caller gave, while a silent line still ends on time.
            watch.Restart();
            timeout = 50;
        }
    }
    // More than the buffer holds: the rest of it must not become the next command's answer.
    if (terminator == '>')
        Resync();
    return false;
}

void ObdiiInterfaceElm32x::Resync()
{
    // Brings the line back to a state in which the next command can be sent. The flag stops nested
    // calls, and CloseConnection sets it beforehand to keep this wait out of a close.
    PDataPort *port = GetDataPort();
    if (!port || m_resyncing)
        return;
    m_resyncing = true;
    ObdiiTracePrint(kObdiiTraceDriver, u"Resync(): waiting for the adapter's prompt...\n");
    auto drainToPrompt = [this, port](uint32_t ms) {
        PStopwatch watch;
        watch.Start();
        uint8_t byte;
        while (watch.GetElapsed() < ms) {
            if (!port->ReadByte(byte, watch.GetRemaining(ms)))
                continue;
            OnAdapterAnswered();
            if (byte == '>')
                return true;
        }
        return false;
    };
    // The late prompt is waited for first, because a lone carriage return may make the adapter
    // repeat its last command. Only after 300 ms of no prompt is one sent, and then the prompt
    // gets another 500 ms.
    if (!drainToPrompt(kLatePromptMs)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Resync(): no prompt, sending a carriage return\n");
        if (port->WriteByte('\r') && !drainToPrompt(kCommandTimeoutMs))
            ObdiiTracePrint(kObdiiTraceDriver, u"Resync(): the adapter does not answer\n");
    }
    port->Flush();
    // Cleared whether or not a prompt came, so that DoWaitForPrompt does not wait for the same
    // prompt again.
    m_promptPending = false;
    m_resyncing = false;
}

bool ObdiiInterfaceElm32x::WasTransmitOk(const char *command, const char *echo)
{
    // Line feeds are left over from an adapter that has not had "ATL0" yet.
    while (*echo == '\r' || *echo == '\n')
        ++echo;
    // A prompt left over from the previous answer may stand in front of the echo: ">ATI" still
    // counts as the echo of "ATI".
    while (*echo == '>')
        ++echo;
    if (IsTcpPort()) {
        // A space that nudged a Wi-Fi adapter comes back ahead of the echo.
        while (*echo == ' ')
            ++echo;
    }
    // Only the beginning is compared, so text after the command does not spoil the echo.
    return StartsWith(echo, command);
}

bool ObdiiInterfaceElm32x::SendAndWait(const char *command, char *buffer, uint32_t length,
                                       uint32_t timeoutMs)
{
    // The echo gets the fixed command time-out and only the answer gets the caller's time, since a
    // slow answer does not mean a slow echo.
    if (!WriteString(command, kCommandTimeoutMs))
        return false;
    return WaitForPrompt(buffer, length, timeoutMs, '>');
}

bool ObdiiInterfaceElm32x::Elm32xSendCommandExpectOk(const char *command, uint32_t timeoutMs)
{
    if (!WriteString(command, timeoutMs))
        return false;
    char answer[51];
    m_lastAnswerUnknown = false;
    if (!WaitForPrompt(answer, 50, timeoutMs, '>'))
        return false;
    // A "?" tells an adapter that does not know the command from one that failed at it.
    // SendOptionalCommand and CommandFailureStatus read this flag to decide whether the connection
    // can go on.
    m_lastAnswerUnknown = Contains(answer, "?");
    return Elm32xIsOkReply(answer);
}

bool ObdiiInterfaceElm32x::Elm32xIsOkReply(const char *reply)
{
    return Contains(reply, "OK");
}

bool ObdiiInterfaceElm32x::Elm32xIsErrorReply(const char *reply)
{
    // Words are searched anywhere in the answer, so "ERROR" also covers "CAN ERROR" and "BUS INIT:
    // ...ERROR". The "?" makes a refused command an error too; callers that treat a refusal
    // differently must test for it first.
    static const char *const kWords[] = {"ERROR",  "NO DATA",       "UNABLE TO CONNECT", "ERR94",
                                         "BUS BUSY", "OUT OF MEMORY", "?"};
    for (const char *word : kWords) {
        if (Contains(reply, word))
            return true;
    }
    return false;
}

bool ObdiiInterfaceElm32x::Elm32xIsErr94Reply(const char *reply)
{
    return Contains(reply, "ERR94");
}

// ============================================================================ optional commands

namespace {

// Commands whose feature an adapter may lack: many clones and software adapters know only the
// core set. Without one of these the connection goes on with what the adapter has.
const char *const kOptionalStems[] = {
    "ATCAF", "ATCA", "ATH",   "ATSH", "ATCRA",  "ATAR",  "ATCP",  "ATM",    "ATBI",
    "ATIIA", "ATIB", "ATAL",  "ATPC", "ATBRD",  "ATBRT", "ATST",  "ATSW",   "ATAT",
    "ATDPN", "ATDP", "ATN",   "ATRV", "ATSCS",  "STFAP", "STFAFC", "STFAC", "STCAFCP",
    "STIBR", "STI",
};

std::string CommandWord(const char *command)
{
    // Brings a command into the form the stems are written in: capitals, no spaces, nothing from
    // the carriage return on. "ATBRD 23\r" becomes "ATBRD23", and a null pointer gives an empty
    // word.
    std::string word;
    for (const char *p = command; p && *p && *p != '\r'; ++p) {
        if (*p != ' ')
            word += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    }
    return word;
}

} // namespace

std::string ObdiiInterfaceElm32x::OptionalCommandStem(const char *command)
{
    const std::string word = CommandWord(command);
    std::string best;
    for (const char *stem : kOptionalStems) {
        size_t length = std::strlen(stem);
        // The longest stem wins, because some stems begin with others: "ATCAF1" fits both "ATCA"
        // and "ATCAF" and must be noted as "ATCAF". "ATTP6" or "0100" fit none, and the empty
        // result marks them as commands the connection cannot do without.
        if (length > best.size() && word.compare(0, length, stem) == 0)
            best = stem;
    }
    return best;
}

bool ObdiiInterfaceElm32x::IsCommandMissing(const char *stem) const
{
    // The list holds stems, so callers must ask for "ATSH" and not for a whole command such as
    // "ATSH0007DF".
    for (const std::string &missing : m_missingCommands) {
        if (missing == stem)
            return true;
    }
    return false;
}

bool ObdiiInterfaceElm32x::NoteRefusedCommand(const char *command)
{
    // Returns true when the connection can go on without the command and false when it cannot.
    // Many callers therefore write their failure test as "not done, and not a refusal that was
    // noted".
    const std::string word = CommandWord(command);
    const std::string stem = OptionalCommandStem(command);
    if (stem.empty()) {
        // Only the first essential refusal is kept; Elm32xCompleteEstablishment turns it into "not
        // supported" whatever the search itself reported.
        if (m_refusedEssential.empty())
            m_refusedEssential = word;
        ObdiiTracePrint(kObdiiTraceError,
                        u"The adapter refused \"%hs\" (answered \"?\"): the connection cannot "
                        u"work without it.\n",
                        word.c_str());
        return false;
    }
    // A stem is listed and traced once, however often its command is refused.
    if (!IsCommandMissing(stem.c_str())) {
        m_missingCommands.push_back(stem);
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"\"%hs\" is not supported by this adapter; going on without it.\n",
                        word.c_str());
    }
    // Without this command replies come without headers, and RealReceivePendingObdiiMessages must
    // then build a header itself for the buses other than CAN.
    if (stem == "ATH")
        m_headersShown = false;
    return true;
}

bool ObdiiInterfaceElm32x::SendOptionalCommand(const char *command, uint32_t timeoutMs)
{
    std::string stem = OptionalCommandStem(command);
    // An adapter that refused the command once is not asked again: this saves a round trip and
    // counts as done.
    if (!stem.empty() && IsCommandMissing(stem.c_str()))
        return true;
    if (Elm32xSendCommandExpectOk(command, timeoutMs))
        return true;
    // A refusal of an optional command is success too. What remains as failure is an answer
    // without "OK", no answer, or the refusal of an essential command.
    return m_lastAnswerUnknown && NoteRefusedCommand(command);
}

ObdiiStatus ObdiiInterfaceElm32x::CommandFailureStatus(const char *command, ObdiiStatus fallback)
{
    // Without a "?" the command failed in some other way and the caller's own status stands; with
    // one, the adapter lacks the command and the refusal is noted under its stem.
    if (!m_lastAnswerUnknown)
        return fallback;
    NoteRefusedCommand(command);
    return kStatusInterfaceNotSupported;
}

// ============================================================================ commands

bool ObdiiInterfaceElm32x::Elm32xResetDevice(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xResetDevice()\n");
    if (!WriteString("ATZ\r", kCommandTimeoutMs))
        return false;
    char answer[31];
    // Only the prompt counts; the text the adapter sends after its reset is not looked at. After a
    // reset the settings are back at the adapter's defaults, so callers that go on must run
    // ApplyNeededSettings again.
    return WaitForPrompt(answer, 30, timeoutMs, '>');
}

bool ObdiiInterfaceElm32x::Elm32xShowHeaders(bool on)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xShowHeaders(%d)\n", on ? 1 : 0);
    return Elm32xSendCommandExpectOk(on ? "ATH1\r" : "ATH0\r");
}

bool ObdiiInterfaceElm32x::Elm32xEnableEcho(bool on, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xEnableEcho(%d)\n", on ? 1 : 0);
    return Elm32xSendCommandExpectOk(on ? "ATE1\r" : "ATE0\r", timeoutMs);
}

bool ObdiiInterfaceElm32x::Elm32xEnableLineFeeds(bool on, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xEnableLineFeeds(%d)\n", on ? 1 : 0);
    return Elm32xSendCommandExpectOk(on ? "ATL1\r" : "ATL0\r", timeoutMs);
}

bool ObdiiInterfaceElm32x::Elm32xAutoSetReceiveAddress()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xAutoSetReceiveAddress()\n");
    return Elm32xSendCommandExpectOk("ATAR\r");
}

bool ObdiiInterfaceElm32x::Elm32xIdentify()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xIdentify()\n");
    char answer[51];
    return SendAndWait("ATI\r", answer, 50, kCommandTimeoutMs);
}

bool ObdiiInterfaceElm32x::Elm32xSetHeaderBytes(uint8_t b0, uint8_t b1, uint8_t b2)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSetHeaderBytes(0x%02X, 0x%02X, 0x%02X)\n", b0, b1,
                    b2);
    char command[32];
    std::snprintf(command, sizeof command, "ATSH%02X%02X%02X\r", b0, b1, b2);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::Elm32xSetHeaderBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Elm32xSetHeaderBytes(0x%02X, 0x%02X, 0x%02X, 0x%02X)\n", b0, b1, b2, b3);
    char command[32];
    std::snprintf(command, sizeof command, "ATSH%02X%02X%02X%02X\r", b0, b1, b2, b3);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::AllowLongMessages()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"AllowLongMessages()\n");
    return Elm32xSendCommandExpectOk("ATAL\r");
}

bool ObdiiInterfaceElm32x::Elm32xSetTimeout(uint8_t value)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSetTimeout(0x%02X)\n", value);
    // For these brands the command is not sent, and the call counts as done.
    if (IsAgvOrObdKey())
        return true;
    char command[16];
    // The value is in the adapter's steps of 4 ms and not in milliseconds;
    // TimeoutValueFromEnvironment does the conversion.
    std::snprintf(command, sizeof command, "ATST%02X\r", value);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::BypassInit()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"BypassInit()\n");
    return Elm32xSendCommandExpectOk("ATBI\r");
}

bool ObdiiInterfaceElm32x::Elm32xSetWake(uint8_t value)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSetWake(0x%02X)\n", value);
    char command[16];
    std::snprintf(command, sizeof command, "ATSW%02X\r", value);
    if (!WriteString(command, kCommandTimeoutMs))
        return false;
    char answer[51];
    // Only the prompt is waited for. The answer is not checked for "OK", so true means that the
    // adapter has dealt with the command, not that it accepted it.
    return WaitForPrompt(answer, 50, kCommandTimeoutMs, '>');
}

bool ObdiiInterfaceElm32x::Elm32xSetIsoBaudRate(uint32_t rate)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSetIsoBaudRate(%u)\n", rate);
    char command[32];
    // Two rates have their own command on any adapter. Another rate needs the ST command, such as
    // "STIBR4800", and fails on any brand but kElmBrandObdLink before anything is sent.
    if (rate == 10400)
        std::snprintf(command, sizeof command, "ATIB10\r");
    else if (rate == 9600)
        std::snprintf(command, sizeof command, "ATIB96\r");
    else if (m_ElmBrand == kElmBrandObdLink)
        std::snprintf(command, sizeof command, "STIBR%u\r", rate);
    else
        return false;
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::Elm32xElm327SetProtocolAuto(uint32_t number)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xElm327SetProtocolAuto(%u)\n", number);
    char command[32];
    // Numbers from 1000 on stand for ST protocols: 1053 goes out as "STP53". Smaller numbers are
    // the adapter's own protocol digits, and 0 goes out as "ATSPA0".
    if (number >= 1000) {
        if (m_ElmBrand != kElmBrandObdLink) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Cannot set OBDLink protocol on non-OBDLink device!\n");
            return false;
        }
        std::snprintf(command, sizeof command, "STP%u\r", number - 1000);
    } else if (IsAgvOrObdKey()) {
        std::snprintf(command, sizeof command, "ATPA%u\r", number);
    } else {
        std::snprintf(command, sizeof command, "ATSPA%u\r", number);
    }
    char answer[51];
    if (!SendAndWait(command, answer, 50, kCommandTimeoutMs))
        return false;
    // For kElmBrandAgv any answer that ends with the prompt is enough; the others must say "OK".
    return m_ElmBrand == kElmBrandAgv || Elm32xIsOkReply(answer);
}

bool ObdiiInterfaceElm32x::Elm327TryProtocol(uint32_t number)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm327TryProtocol(%u)\n", number);
    char command[32];
    // The same offset of 1000 as in Elm32xElm327SetProtocolAuto, here for a protocol that is tried
    // out.
    if (number >= 1000) {
        if (m_ElmBrand != kElmBrandObdLink) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Cannot try OBDLink protocol on non-OBDLink device!\n");
            return false;
        }
        std::snprintf(command, sizeof command, "STP%u\r", number - 1000);
    } else {
        std::snprintf(command, sizeof command, "ATTP%u\r", number);
    }
    if (!Elm32xSendCommandExpectOk(command))
        return false;
    // On these adapters the receive filters are reset after the switch, so that those of the
    // previous protocol do not hide the new one's replies. A refusal of that reset does not undo
    // the switch.
    if (IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdLink, 1, 2)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Protocol switch successful. Resetting interface filters.\n");
        return SendOptionalCommand("ATAR\r");
    }
    return true;
}

bool ObdiiInterfaceElm32x::Elm32xElm327EnableCanAutoFormatting(bool on)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xElm327EnableCanAutoFormatting(%d)\n", on ? 1 : 0);
    // These brands know the setting under a shorter name. ApplyNeededSettings makes the same
    // choice when it notes a refusal, so both places must agree.
    if (IsAgvOrObdKey())
        return Elm32xSendCommandExpectOk(on ? "ATCA1\r" : "ATCA0\r");
    return Elm32xSendCommandExpectOk(on ? "ATCAF1\r" : "ATCAF0\r");
}

bool ObdiiInterfaceElm32x::Elm32xElm327ProtocolClose(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xElm327ProtocolClose()\n");
    return Elm32xSendCommandExpectOk("ATPC\r", timeoutMs);
}

bool ObdiiInterfaceElm32x::Elm327EnableMemory(bool on)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm327EnableMemory(%d)\n", on ? 1 : 0);
    return Elm32xSendCommandExpectOk(on ? "ATM1\r" : "ATM0\r");
}

bool ObdiiInterfaceElm32x::Elm327SetIsoInitAddress(uint8_t address)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm327SetIsoInitAddress(0x%02X)\n", address);
    char command[16];
    std::snprintf(command, sizeof command, "ATIIA%02X\r", address);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::Elm327ReadInputVoltage(double *out)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm327ReadInputVoltage()\n");
    char answer[51];
    if (!SendAndWait("ATRV\r", answer, 50, kCommandTimeoutMs))
        return false;
    // "12.6V" from the genuine chip; clones answer "12.875", "12" or "14.25V".
    double value = 0.0;
    // The parser accepts the forms above. On failure out is left untouched, and out may be null
    // when only the success matters.
    if (!ParseElmVoltageAnswer(answer, value)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm327ReadInputVoltage(): invalid answer: %hs\n",
                        answer);
        return false;
    }
    if (out)
        *out = value;
    return true;
}

bool ObdiiInterfaceElm32x::Elm32xSetCanPriority(uint8_t priority)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSetCanPriority(0x%02X)\n", priority);
    char command[16];
    std::snprintf(command, sizeof command, "ATCP%02X\r", priority);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::AddFilterCommand(const char *command, const PArrayUint8 &pattern,
                                            const PArrayUint8 &mask)
{
    // Pattern 07 E8 with mask FF FF goes out as "STFAP 07E8,FFFF". The mask should have as many
    // bytes as the pattern; both are written as they are given.
    PStringA text(command);
    text.Append(' ');
    for (uint32_t i = 0; i < pattern.GetCount(); ++i)
        text.Append(PStringA::Format("%02X", pattern[i]));
    text.Append(',');
    for (uint32_t i = 0; i < mask.GetCount(); ++i)
        text.Append(PStringA::Format("%02X", mask[i]));
    text.Append('\r');
    return Elm32xSendCommandExpectOk(text.c_str());
}

bool ObdiiInterfaceElm32x::OBDLinkAddPassFilter(const PArrayUint8 &pattern, const PArrayUint8 &mask)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"OBDLinkAddPassFilter()\n");
    return AddFilterCommand("STFAP", pattern, mask);
}

bool ObdiiInterfaceElm32x::OBDLinkAddFlowControlFilter(const PArrayUint8 &pattern,
                                                       const PArrayUint8 &mask)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"OBDLinkAddFlowControlFilter()\n");
    return AddFilterCommand("STFAFC", pattern, mask);
}

bool ObdiiInterfaceElm32x::OBDLinkAddFlowControl11BitIdPair(uint32_t txId, uint32_t rxId)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"OBDLinkAddFlowControl11BitIdPair(0x%X, 0x%X)\n", txId,
                    rxId);
    char command[48];
    std::snprintf(command, sizeof command, "STCAFCP %X,%X\r", txId, rxId);
    return Elm32xSendCommandExpectOk(command);
}

bool ObdiiInterfaceElm32x::HasStFilters()
{
    // Two conditions: the chip must claim the commands by brand and version, and it must not have
    // refused them. AfterDefaultFilterScript clears the flag when it did.
    return m_stFiltersSupported &&
           IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdLink, 1, 3);
}

// ============================================================================ identification

void ObdiiInterfaceElm32x::ReadElmVersion(const char *a)
{
    size_t n = std::strlen(a);
    // Positions past the end read as zero, so the tests on single characters below cannot run off
    // a short answer.
    auto at = [&](size_t i) { return i < n ? a[i] : '\0'; };
    int major = -1, minor = -1;
    // The digits are taken from fixed places: in "ELM327 v1.5" the '1' is character 8 and the '5'
    // is character 10, which needs at least 11 characters. The other two forms have their digits
    // one place earlier.
    if (n >= 11 && StartsWith(a, "ELM32") && at(6) == ' ' && at(7) == 'v' && at(9) == '.') {
        major = at(8) - '0';
        minor = at(10) - '0';
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM IC version is v%d.%d\n", major, minor);
    } else if (n >= 10 && StartsWith(a, "OBDKey") && at(6) == ' ' && at(8) == '.') {
        major = at(7) - '0';
        minor = at(9) - '0';
        ObdiiTracePrint(kObdiiTraceDriver, u"OBDKey IC version is v%d.%d\n", major, minor);
    } else if (n >= 10 && StartsWith(a, "OSAPI") && at(5) == ' ' && at(6) == 'v' && at(8) == '.') {
        major = at(7) - '0';
        minor = at(9) - '0';
        ObdiiTracePrint(kObdiiTraceDriver, u"BlueDriver IC version is v%d.%d\n", major, minor);
    }
    // Only single decimal digits count; anything else is no version.
    if (major >= 0 && major <= 9 && minor >= 0 && minor <= 9) {
        m_ElmMajorVersion = static_cast<uint8_t>(major);
        m_ElmMinorVersion = static_cast<uint8_t>(minor);
    }
}

bool ObdiiInterfaceElm32x::ClassifyElm(const char *ati, const char *sti)
{
    struct Rule {
        bool sti;        // tested on the STI answer
        bool prefix;     // "begins with" rather than "contains"
        const char *word;
        const char *word2;
        uint32_t type;
        uint32_t brand;
        const char16_t *trace;
    };
    // The first match decides, so the order matters. A chip that answers ATI with "ELM327 v1.3a"
    // and STI with a text holding "STN11" must meet the STI rule before the plain ELM327 one, and
    // the brand names come before the plain ELM prefixes for the same reason.
    static const Rule kRules[] = {
        {true, false, "OBDLink", "STN11", kElmType327, kElmBrandObdLink, u"ELM IC Type is OBDLink\n"},
        {false, false, "AGV4000", nullptr, kElmType327, kElmBrandAgv, u"ELM IC Type is AGV4000\n"},
        {false, false, "AGV2055", nullptr, kElmType323, kElmBrandAgv, u"ELM IC Type is AGV2055\n"},
        {false, false, "OBDPro", nullptr, kElmType327, kElmBrandObdPro, u"ELM IC Type is OBDPro\n"},
        {false, false, "OBDKey", nullptr, kElmType327, kElmBrandObdKey, u"ELM IC Type is OBDKey\n"},
        {false, false, "CJ4", nullptr, kElmType327, kElmBrandCj4, u"ELM IC Type is CJ4\n"},
        {false, false, "OSAPI", nullptr, kElmType327, kElmBrandBlueDriver,
         u"ELM IC Type is BlueDriver\n"},
        {false, true, "ELM320", nullptr, kElmType320, kElmBrandElm, u"ELM IC Type is 320\n"},
        {false, true, "ELM322", nullptr, kElmType322, kElmBrandElm, u"ELM IC Type is 322\n"},
        {false, true, "ELM323", nullptr, kElmType323, kElmBrandElm, u"ELM IC Type is 323\n"},
        {false, true, "ELM327", nullptr, kElmType327, kElmBrandElm, u"ELM IC Type is 327\n"},
    };
    for (const Rule &rule : kRules) {
        const char *text = rule.sti ? sti : ati;
        bool match = rule.prefix ? StartsWith(text, rule.word) : Contains(text, rule.word);
        // The second word is searched anywhere in the text, even for a rule that asks for a
        // prefix.
        if (!match && rule.word2)
            match = Contains(text, rule.word2);
        if (!match)
            continue;
        m_ElmType = rule.type;
        m_ElmBrand = rule.brand;
        ObdiiTracePrint(kObdiiTraceDriver, rule.trace);
        // The text that matched is kept as the identification and shown by
        // GetInterfaceDescription.
        Utf8ToWide(text, m_identification);
        return true;
    }
    return false;
}

bool ObdiiInterfaceElm32x::Elm32xGetElmType(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xGetElmType(%u)\n", timeoutMs);
    // Cleared first, so a failed identification leaves no brand or type of an earlier adapter
    // behind.
    m_ElmBrand = kElmBrandElm;
    m_ElmType = kElmTypeUnknown;
    char ati[201];
    m_lastAnswerUnknown = false;
    if (!WriteString("ATI\r", timeoutMs) || !WaitForPrompt(ati, 200, timeoutMs, '>'))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned ATI identification string: %hs\n", ati);
    // A refused ATI leaves no way to tell the chip. The flag lets the caller report an unsupported
    // adapter instead of a broken link.
    if (*SkipLineStart(ati) == '?') {
        m_lastAnswerUnknown = true;
        return false;
    }
    char sti[201] = {};
    if (!Contains(ati, "OBDKey")) {
        // A plain ELM answers "?"; that is normal. Clones send the prompt after that "?" only
        // once their own wait is over, which may be after ours: then there is no STI answer.
        if (!WriteString("STI\r", timeoutMs))
            return false;
        // A missing STI answer only means that the STI rule cannot match; the ATI text still
        // decides. The buffer is emptied so that a partial answer is not classified.
        if (!WaitForPrompt(sti, 200, timeoutMs, '>'))
            sti[0] = 0;
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM returned STI identification string: %hs\n", sti);
    }
    const char *atiText = SkipLineStart(ati);
    const char *stiText = SkipLineStart(sti);
    ReadElmVersion(atiText);
    return ClassifyElm(atiText, stiText);
}

bool ObdiiInterfaceElm32x::IsElmVersionSpecificFeaturesSupported(uint32_t type, uint32_t brand,
                                                                 uint32_t major, uint32_t minor)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"IsElmVersionSpecificFeaturesSupported() RequiredElmType = %u RequiredElmBrand "
                    u"= %u MinimumMajorVersion = %u MinimumMinorVersion = %u m_ElmType = %u "
                    u"m_ElmBrand = %u m_ElmMajorVersion = %u m_ElmMinorVersion = %u\n",
                    type, brand, major, minor, m_ElmType, m_ElmBrand, m_ElmMajorVersion,
                    m_ElmMinorVersion);
    // kElmBrandAny skips the brand test but not the type. Version 1.5 passes a minimum of 1.3
    // since the majors agree and 5 is at least 3, while a version that could not be read stays 0.0
    // and fails.
    if (m_ElmType != type || (brand != kElmBrandAny && brand != m_ElmBrand))
        return false;
    // A version is a (major, minor) pair: 2.1 is newer than 1.3.
    if (m_ElmMajorVersion != major)
        return m_ElmMajorVersion > major;
    return m_ElmMinorVersion >= minor;
}

bool ObdiiInterfaceElm32x::Elm32xIsSupportedElmIC()
{
    if (!Elm32xGetElmType(kCommandTimeoutMs) || m_ElmType == kElmTypeUnknown) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Supported ELM IC not found!\n");
        ObdiiTracePrint(kObdiiTraceError, u"Unknown ELM interface detected!\n");
        return false;
    }
    static const char16_t *const kFound[] = {
        u"Found supported ELM IC (ELM320 SAE-J1850 PWM)!\n",
        u"Found supported ELM IC (ELM322 SAE-J1850 VPW)!\n",
        u"Found supported ELM IC (ELM323 ISO-9141-2)!\n",
        u"Found supported ELM IC (ELM327 PWM,VPW,ISO,KWP,CAN)!\n",
    };
    // The table is indexed by type less one, so the type constants must run from 1 in the order of
    // these texts. The unknown type was sent away above.
    ObdiiTracePrint(kObdiiTraceDriver, kFound[m_ElmType - 1]);
    return true;
}

ObdiiStatus ObdiiInterfaceElm32x::ApplyNeededSettings()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ApplyNeededSettings()\n");
    // Echo comes first because WriteString checks each later command by its echo. Line feeds
    // follow, and the chip is identified before auto-formatting, since both the need for that
    // command and its spelling depend on type and brand. These first three must work; the last two
    // may be refused.
    if (!Elm32xEnableEcho(true, kCommandTimeoutMs))
        return CommandFailureStatus("ATE1", kStatusInterfaceCommFailure);
    if (!Elm32xEnableLineFeeds(false, kCommandTimeoutMs))
        return CommandFailureStatus("ATL0", kStatusInterfaceCommFailure);
    if (!Elm32xIsSupportedElmIC())
        return CommandFailureStatus("ATI", kStatusInterfaceNotSupported);
    // Auto-formatting is the adapter's default: an adapter without the command has it on.
    if (m_ElmType == kElmType327 && !Elm32xElm327EnableCanAutoFormatting(true) &&
        !(m_lastAnswerUnknown && NoteRefusedCommand(IsAgvOrObdKey() ? "ATCA1" : "ATCAF1")))
        return kStatusInterfaceCommFailure;
    // Without headers, replies are taken from whichever ECU answers.
    if (!Elm32xShowHeaders(true) && !(m_lastAnswerUnknown && NoteRefusedCommand("ATH1")))
        return kStatusInterfaceCommFailure;
    return kStatusSuccess;
}

void ObdiiInterfaceElm32x::Elm32xDetectResponseCountSupport()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xDetectResponseCountSupport()\n");
    Elm32xCommandScript script;
    BuildResponseCountScript(script);
    // An empty script means the adapter's version is too old to be asked, and
    // BuildResponseCountScript has already recorded that.
    if (script.IsEmpty())
        return;
    AfterResponseCountScript(RunScriptBlocking(script), script);
}

bool ObdiiInterfaceElm32x::Elm32xIsReadyOrNotDevice()
{
    // Elm32xGetElmType must have run before, since type and brand decide here whether the probe is
    // sent at all. The probe is raw bytes and not a text command, so no echo is waited for.
    if (!IsSerialPort()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xIsReadyOrNotDevice() Data port type isn't "
                                           u"RS232, can't be a RoN device!\n");
        return false;
    }
    if (m_ElmType != kElmType327 || m_ElmBrand != kElmBrandElm) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xIsReadyOrNotDevice() ELM IC type isn't a real "
                                           u"ELM327, can't be a RoN device!\n");
        return false;
    }
    PDataPort *port = GetDataPort();
    static const uint8_t kProbe[] = {0x01, 0x03};
    if (!port->WriteBytes(kProbe, 2)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xIsReadyOrNotDevice() Failed to send request!\n");
        return false;
    }
    uint8_t answer[4] = {};
    uint32_t count = 0;
    PStopwatch watch;
    watch.Start();
    // Four bytes are collected within 200 ms in all, however many single reads come back empty.
    while (count < 4 && watch.GetElapsed() < 200) {
        uint8_t byte;
        if (port->ReadByte(byte, watch.GetRemaining(200)))
            answer[count++] = byte;
    }
    if (count < 4) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xIsReadyOrNotDevice() Failed to read response!\n");
        // The probe may have left bytes in the adapter, which would spoil the next command; both
        // ways out after an unsuitable answer clear the line first.
        ClearLineAfterProbe();
        return false;
    }
    if (answer[0] != 0x01 || answer[1] != 0x83) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xIsReadyOrNotDevice() Incorrect Ready-or-Not response!\n");
        ClearLineAfterProbe();
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Elm32xIsReadyOrNotDevice() Successfully detected RoN device!!\n");
    SleepMs(1400);
    static const uint8_t kClear[] = {'A', '\r'};
    if (!port->WriteBytes(kClear, 2)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xIsReadyOrNotDevice() Failed to send command "
                                           u"to clear ELM buffer!\n");
        return false;
    }
    char rest[51];
    WaitForPrompt(rest, 50, kCommandTimeoutMs, '>');
    ApplyNeededSettings();
    return true;
}

void ObdiiInterfaceElm32x::ClearLineAfterProbe()
{
    // An adapter that is no Ready-or-Not device may keep the probe's bytes in its line buffer
    // and read them in front of the next command: a lone carriage return ends that line (or
    // repeats the last command), and its answer is drained up to the prompt.
    PDataPort *port = GetDataPort();
    // No command text is sent, so there is no echo to check and the byte goes straight to the
    // port. The answer may be that of a repeated command, which is why there is room for 200
    // characters.
    if (!port || !port->WriteByte('\r'))
        return;
    char rest[201];
    WaitForPrompt(rest, 200, kCommandTimeoutMs, '>');
    port->Flush();
}

uint8_t ObdiiInterfaceElm32x::TimeoutValueFromEnvironment() const
{
    // The adapter counts its time-out in 4 ms steps; one byte holds at most 1020 ms.
    int32_t ms = EnvironmentInteger(kObdiiEnvElmScanResponseTimeout,
                                    static_cast<int32_t>(kObdiiDefaultResponseTimeoutMs));
    // 200 ms gives 50, sent as "32" in hex; 5000 ms would give 1250 and is held at 255. Anything
    // below 4 ms, zero and negative values included, would give 0 and is raised to 1.
    double scaled = ms > 0 ? ms * 0.25 : 0.0;
    uint32_t value = scaled > 255.0 ? 255 : static_cast<uint32_t>(scaled);
    return static_cast<uint8_t>(value == 0 ? 1 : value);
}

uint8_t ObdiiInterfaceElm32x::WakeValueFromEnvironment() const
{
    // 20 ms steps in one byte.
    int32_t ms = EnvironmentInteger(kObdiiEnvIsoKwpKeepAliveInterval, 2500);
    // The default of 2500 ms gives 125, sent as "7D". From 5100 ms on the value stays at 255, and
    // less than one step becomes 1.
    double scaled = ms > 0 ? ms * 0.05 : 0.0;
    uint32_t value = scaled > 255.0 ? 255 : static_cast<uint32_t>(scaled);
    return static_cast<uint8_t>(value == 0 ? 1 : value);
}

bool ObdiiInterfaceElm32x::Elm32xSetTimeoutFromEnvironment()
{
    return Elm32xSetTimeout(TimeoutValueFromEnvironment());
}

bool ObdiiInterfaceElm32x::Elm32xSetWakeFromEnvironment()
{
    return Elm32xSetWake(WakeValueFromEnvironment());
}

// ============================================================================ bit-rate switching

namespace {

// One pair type for two tables: value is the number sent to the adapter, a rate code in the first
// table and a divisor in the second.
struct BaudCode {
    uint32_t rate;
    uint32_t value;
};

// AddObdProRateSteps looks rows up by code less one, so the rows must stay in the order of their
// codes, from 1 without gaps.
const BaudCode kObdProCodes[] = {{9600, 1},  {14400, 2},  {19200, 3},  {38400, 4},
                                 {57600, 5}, {115200, 6}, {128000, 7}};
// Divisors of the adapter's 4 MHz bit clock. 9600 baud would need 416, which the one-byte
// argument of the command cannot carry.
const BaudCode kDivisors[] = {{1000000, 4}, {115200, 35}, {38400, 104}, {19200, 208}, {9600, 416}};

} // namespace

namespace {

// The steps of an ObdPro rate switch; the new rate, 0 for a code without one.
uint32_t AddObdProRateSteps(Elm32xCommandScript &script, uint32_t code)
{
    // Checked before the table is used, as the code is an index into it below.
    if (code < 1 || code > 7)
        return 0;
    char command[16];
    std::snprintf(command, sizeof command, "ATSCS %u\r", code);
    // Without the command the rate stays.
    Elm32xScriptStep &step = script.Command(command, true, kStatusInterfaceCommFailure);
    // A refusal must end the script here. If the next step still ran, the port would move to a
    // rate the adapter never took and the link would be lost.
    step.refusal = Elm32xScriptStep::Optional;
    step.refusalEnds = true;
    uint32_t rate = kObdProCodes[code - 1].rate;
    // Our port changes only after the adapter has accepted the new rate, since the "OK" still
    // comes at the old one.
    script.SetRate(rate, kStatusInterfaceCommFailure);
    return rate;
}

// The divisor handshake: "OK" at the old rate, the identification at the new one, our carriage
// return, "OK" and the prompt. The new rate, 0 for a divisor without one.
uint32_t AddDivisorSteps(Elm32xCommandScript &script, uint32_t divisor)
{
    // Divisor 35 gives 4,000,000 / 35, about 114,286 baud, within one percent of 115200, and goes
    // out as "ATBRD 23" because the argument is hex. Divisor 416 is 1A0 in hex, three digits, and
    // is turned down below.
    uint32_t rate = 0;
    for (const BaudCode &entry : kDivisors)
        if (entry.value == divisor)
            rate = entry.rate;
    // The argument is one byte: a larger divisor would go out as three digits, which the adapter
    // reads as another command.
    if (rate == 0 || divisor > 0xFF)
        return 0;
    char command[16];
    std::snprintf(command, sizeof command, "ATBRD %02X\r", divisor);
    const ObdiiStatus fail = kStatusInterfaceCommFailure;
    // A plain write and not a command step: the adapter sends "OK" and a carriage return but no
    // prompt until the whole handshake is over, so waiting for '>' here would time out.
    script.Add(Elm32xScriptStep::Write, command, fail);
    // An adapter without the command answers "?": the rate stays.
    Elm32xScriptStep &answer = script.Add(Elm32xScriptStep::ReadLine, nullptr, fail);
    answer.expectOk = true;
    answer.refusal = Elm32xScriptStep::Optional;
    answer.refusalEnds = true;
    // The reading step has no command text of its own, so the name to note when it is refused is
    // given here.
    answer.refusedCommand = "ATBRD";
    script.SetRate(rate, fail);
    // A line that arrives now was sent at the new rate and shows that both ends agree. Only then
    // is it confirmed with the carriage return.
    script.Add(Elm32xScriptStep::ReadLine, nullptr, fail);
    script.Add(Elm32xScriptStep::WriteByte, "\r", fail);
    script.Add(Elm32xScriptStep::ReadLine, nullptr, fail).expectOk = true;
    script.Add(Elm32xScriptStep::WaitPrompt, nullptr, fail);
    return rate;
}

} // namespace

uint32_t ObdiiInterfaceElm32x::BuildBaudRateScript(Elm32xCommandScript &script)
{
    // Builds the switch to the rate wanted by the environment, 115200 unless set otherwise. The
    // result is the new rate; 0 means there is nothing to send, and the caller then leaves the
    // script alone.
    script.Clear();
    if (!IsSerialPort())
        return 0;
    uint32_t desired = static_cast<uint32_t>(EnvironmentInteger(kObdiiEnvDesiredBaudRate, 115200));
    ObdiiTracePrint(kObdiiTraceDriver, u"Desired baud rate is %u.\n", desired);
    return BuildBaudRateScriptTo(desired, script);
}

uint32_t ObdiiInterfaceElm32x::BuildBaudRateScriptTo(uint32_t desired, Elm32xCommandScript &script)
{
    script.Clear();
    // An adapter that once refused either switch command is not asked again during this
    // connection.
    if (!IsSerialPort() || IsCommandMissing("ATBRD") || IsCommandMissing("ATSCS"))
        return 0;
    if (desired == 0)
        return 0;
    // This needs m_detectedBaudRate to be the adapter's present rate, so the rate must have been
    // detected before.
    if (desired == m_detectedBaudRate) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate is already set to the desired rate.\n");
        return 0;
    }
    if (m_readyOrNot) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Not switching baud rates because it's a Ready-or-Not device!\n");
        return 0;
    }
    if (m_ElmBrand == kElmBrandObdPro) {
        uint32_t code = 0;
        // Only these four rates can be chosen here, although the code table holds more.
        for (uint32_t rate : {9600u, 19200u, 38400u, 115200u}) {
            if (rate == desired)
                for (const BaudCode &entry : kObdProCodes)
                    if (entry.rate == rate)
                        code = entry.value;
        }
        if (code == 0) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Invalid baud rate!\n");
            return 0;
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdProSetBaudRate(%u)\n", code);
        return AddObdProRateSteps(script, code);
    }
    if (IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandElm, 1, 2) ||
        IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdLink, 1, 2)) {
        uint32_t divisor = 0;
        // 9600 is found with divisor 416, but AddDivisorSteps turns that down and returns 0, so
        // the adapter stays at its present rate.
        for (const BaudCode &entry : kDivisors)
            if (entry.rate == desired)
                divisor = entry.value;
        if (divisor == 0) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Invalid baud rate!\n");
            return 0;
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm327SetBaudRateDivisor(%u)\n", divisor);
        uint32_t rate = AddDivisorSteps(script, divisor);
        if (rate == 0)
            ObdiiTracePrint(kObdiiTraceDriver, u"Elm327SetBaudRateDivisor(): divisor not usable\n");
        return rate;
    }
    return 0;
}

void ObdiiInterfaceElm32x::AfterBaudRateScript(ObdiiStatus status, uint32_t rate)
{
    // An adapter without the switch command stays at its rate.
    if (IsCommandMissing("ATBRD") || IsCommandMissing("ATSCS"))
        return;
    // The new rate is recorded only after the whole script has succeeded. The next detection, and
    // the return to the old rate at a close, both trust this value to be the rate the adapter
    // really uses.
    if (status == kStatusSuccess && rate != 0)
        m_detectedBaudRate = rate;
}

bool ObdiiInterfaceElm32x::ApplyScriptRate(uint32_t rate)
{
    ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"Switching to %u baud.\n"), rate);
    // Moves only our side; the adapter has been told by an earlier step of the script.
    if (ConfigureSerial(rate))
        return true;
    ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"Failed to switch to %u baud.\n"),
                    rate);
    return false;
}

ObdiiStatus ObdiiInterfaceElm32x::SetDesiredBaudRate()
{
    // A switch that fails leaves the rate as it was found; the open goes on either way.
    Elm32xCommandScript script;
    uint32_t rate = BuildBaudRateScript(script);
    if (rate != 0)
        AfterBaudRateScript(RunScriptBlocking(script), rate);
    return kStatusSuccess;
}

bool ObdiiInterfaceElm32x::ObdProSetBaudRate(uint32_t code)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdProSetBaudRate(%u)\n", code);
    // The rate codes mean something to this brand alone, and only a serial port has a rate to
    // change.
    if (m_ElmBrand != kElmBrandObdPro || !IsSerialPort())
        return false;
    Elm32xCommandScript script;
    uint32_t rate = AddObdProRateSteps(script, code);
    if (rate == 0 || RunScriptBlocking(script) != kStatusSuccess)
        return false;
    m_detectedBaudRate = rate;
    return true;
}

bool ObdiiInterfaceElm32x::Elm327SetBaudRateDivisor(uint32_t divisor)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm327SetBaudRateDivisor(%u)\n", divisor);
    if (m_ElmBrand != kElmBrandElm && m_ElmBrand != kElmBrandObdLink)
        return false;
    Elm32xCommandScript script;
    uint32_t rate = IsSerialPort() ? AddDivisorSteps(script, divisor) : 0;
    if (rate == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm327SetBaudRateDivisor(): divisor not usable\n");
        return false;
    }
    if (RunScriptBlocking(script) != kStatusSuccess)
        return false;
    m_detectedBaudRate = rate;
    return true;
}

// ============================================================================ command scripts

ObdiiStatus ObdiiInterfaceElm32x::RunScriptBlocking(Elm32xCommandScript &script,
                                                     uint32_t limitMs)
{
    // Works through a script and returns its status. limitMs bounds the waits for answers over the
    // whole script, not the echoes; UINT32_MAX means no limit. With a limit of 1000 ms and 700 ms
    // used, a step that allows 500 ms gets 300.
    ObdiiClock *clock = GetClock();
    const int64_t start = clock->NowMs();
    auto wait = [clock, start, limitMs](uint32_t stepMs) -> uint32_t {
        if (limitMs == UINT32_MAX)
            return stepMs;
        const int64_t left = static_cast<int64_t>(limitMs) - (clock->NowMs() - start);
        return left > 0 ? std::min(stepMs, static_cast<uint32_t>(left)) : 0;
    };
    script.Begin();
    while (!script.Finished()) {
        // A step whose command is known to be missing is passed over before anything is sent; the
        // script has then moved on, so the loop starts again with the new current step.
        if (SkipMissingScriptStep(script))
            continue;
        const Elm32xScriptStep &step = script.Current();
        char answer[251] = {};
        bool ok = false;
        switch (step.kind) {
        case Elm32xScriptStep::Command:
            ok = WriteString(step.text.c_str(), step.timeoutMs) &&
                 WaitForPrompt(answer, 250, wait(step.timeoutMs), '>');
            break;
        case Elm32xScriptStep::Write:
            ok = WriteString(step.text.c_str(), step.timeoutMs);
            break;
        case Elm32xScriptStep::ReadLine:
            // The next line that holds something: some adapters put a line end before every reply.
            for (int empty = 0; empty < 3 && !ok; ++empty) {
                // Up to three lines are read, and empty ones are passed over. A time-out ends the
                // step as failed at once.
                if (!WaitForPrompt(answer, 100, wait(step.timeoutMs), '\r'))
                    break;
                ok = *SkipLineStart(answer) != 0;
            }
            break;
        case Elm32xScriptStep::WriteByte:
            ok = GetDataPort() && !step.text.IsEmpty() &&
                 GetDataPort()->WriteByte(static_cast<uint8_t>(step.text.c_str()[0]));
            break;
        case Elm32xScriptStep::WaitPrompt:
            ok = WaitForPrompt(answer, 100, wait(step.timeoutMs), '>');
            break;
        case Elm32xScriptStep::SetRate:
            ok = ApplyScriptRate(step.rate);
            break;
        }
        // The refusal is looked at first: "?" holds no "OK", so StepDone would count it as an
        // ordinary failure even where the script allows the command to be missing. The call moves
        // the script on itself when it returns true.
        if (!HandleScriptRefusal(script, PStringA(answer), true))
            script.StepDone(ok, PStringA(answer));
    }
    return script.Status();
}

bool ObdiiInterfaceElm32x::SkipMissingScriptStep(Elm32xCommandScript &script)
{
    const Elm32xScriptStep &step = script.Current();
    // Only whole commands marked as optional are passed over. A write and the line read after it
    // belong together, so skipping one of them would leave the other without its partner.
    if (step.refusal != Elm32xScriptStep::Optional || step.kind != Elm32xScriptStep::Command)
        return false;
    std::string stem = OptionalCommandStem(step.text.c_str());
    if (stem.empty() || !IsCommandMissing(stem.c_str()))
        return false;
    script.StepRefused(PStringA());
    return true;
}

bool ObdiiInterfaceElm32x::HandleScriptRefusal(Elm32xCommandScript &script, const PStringA &answer,
                                               bool drain)
{
    const Elm32xScriptStep &step = script.Current();
    // Steps that do not ask for special treatment leave "?" to StepDone, which judges it like any
    // other answer.
    if (step.refusal == Elm32xScriptStep::AsFailure)
        return false;
    bool line = step.kind == Elm32xScriptStep::ReadLine;
    if ((step.kind != Elm32xScriptStep::Command && !line) || *SkipLineStart(answer.c_str()) != '?')
        return false;
    // The name points into the current step, so the refusal is noted before StepRefused moves the
    // script on. For a line read it is the command that the earlier write sent.
    const char *command = line ? step.refusedCommand.c_str() : step.text.c_str();
    NoteRefusedCommand(command);
    if (line && drain) {
        // The prompt follows the "?": the next command must not read it as its echo.
        char rest[51];
        WaitForPrompt(rest, 50, kCommandTimeoutMs, '>');
    }
    script.StepRefused(answer);
    return true;
}

void ObdiiInterfaceElm32x::BuildTimeoutScript(Elm32xCommandScript &script)
{
    script.Clear();
    // These brands get no time-out command, as in Elm32xSetTimeout. Otherwise 200 ms goes out as
    // "ATST32".
    if (!IsAgvOrObdKey()) {
        char command[16];
        std::snprintf(command, sizeof command, "ATST%02X\r", TimeoutValueFromEnvironment());
        // Without the command the adapter keeps its own time-out.
        script.Command(command, true, kStatusInterfaceCommFailure).refusal =
            Elm32xScriptStep::Optional;
    }
    // kStatusSuccess as the failure status means that an adapter without long messages does not
    // stop the open.
    script.Command("ATAL\r", true, kStatusSuccess).refusal = Elm32xScriptStep::Optional;
}

void ObdiiInterfaceElm32x::BuildResponseCountScript(Elm32xCommandScript &script)
{
    script.Clear();
    // A new connection finds out again which modes the adapter takes the digit on.
    m_countDigitRefused.reset();
    // Older or unread versions are taken as not knowing the digit and are not asked; the script
    // stays empty.
    if (!IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandAny, 1, 3)) {
        m_responseCountSupported = false;
        return;
    }
    // Mode $01 PID $00 with the digit 1 behind it. Any answer is accepted here, and
    // AfterResponseCountScript judges it.
    script.Command("01001\r", false, kStatusInterfaceCommFailure);
}

void ObdiiInterfaceElm32x::AfterResponseCountScript(ObdiiStatus status,
                                                    const Elm32xCommandScript &script)
{
    // Without an answer nothing is learnt.
    if (script.IsEmpty() || status != kStatusSuccess)
        return;
    // Only a "?" speaks against the digit. "NO DATA" or a real reply both show that the adapter
    // understood the line.
    m_responseCountSupported = !Contains(script.LastCommandAnswer().c_str(), "?");
    ObdiiTracePrint(kObdiiTraceDriver, m_responseCountSupported
                                           ? u"This interface *DOES* support the response count byte!\n"
                                           : u"This interface *DOES NOT* support the response count byte!\n");
}

void ObdiiInterfaceElm32x::ResetExchangeState()
{
    // A zeroed cache makes the first message with a non-zero header send its header to the adapter
    // again, whatever was set before the protocol was chosen.
    std::memset(m_headerCache, 0, sizeof m_headerCache);
    m_priorityCache = 0;
    m_promptPending = false;
    m_requestRefused = false;
    m_reconnectFailures = 0;
    // Must run after m_activeProtocol has been set: this copy is what
    // ReEstablishVehicleCommunications opens again, even after a close has cleared the active one.
    m_reconnectProtocol = m_activeProtocol;
    // The lists describe filters set during the previous connection; left in place, they would
    // make AddPassMixedModeFilter report a filter that is no longer there.
    m_mixedModeIds.RemoveAll();
    m_mixedModeMasks.RemoveAll();
    m_canFrameHelper.Clear();
}

void ObdiiInterfaceElm32x::BuildIsoOrKwpScript(Elm32xCommandScript &script)
{
    script.Clear();
    char command[16];
    std::snprintf(command, sizeof command, "ATSW%02X\r", WakeValueFromEnvironment());
    script.Command(command, false, kStatusProtocolDetectFailed).refusal =
        Elm32xScriptStep::Optional;
    // Headers must be on before the request, since the first header byte of the reply is what
    // tells the two protocols apart. The request comes last because IsoOrKwpFromAnswer reads the
    // last command's answer.
    script.Command("ATH1\r", true, kStatusProtocolDetectFailed).refusal =
        Elm32xScriptStep::Optional;
    script.Command("0100\r", false, kStatusProtocolDetectFailed).refusal =
        Elm32xScriptStep::Needed;
}

uint32_t ObdiiInterfaceElm32x::IsoOrKwpFromAnswer(const char *answer)
{
    // The first line that holds something must be the data line.
    const char *line = SkipLineStart(answer);
    uint32_t length = 0;
    while (line[length] && line[length] != '\r')
        ++length;
    Elm32xLineRecord record;
    // Words such as "NO DATA" are no hex line and give 0, meaning not recognised.
    if (length == 0 || !ParseLineBytes(line, length, false, record))
        return 0;
    if (record.count < 1 || record.count > 127)
        return 0;
    // "48 6B 10 41 00 ..." begins with 48 and is ISO 9141. An ISO 14230 reply begins with a format
    // byte such as 86, so anything else counts as that, reported with fast init.
    if (record.bytes[0] == 0x48) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Protocol type is ISO9141\n");
        return ObdiiProtocol::OBDII_ISO9141_SLOW_INIT;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Protocol type is ISO14230\n");
    return ObdiiProtocol::OBDII_ISO14230_FAST_INIT;
}

// ============================================================================ OBDLink filters

namespace {

PArrayUint8 Bytes(std::initializer_list<uint8_t> list)
{
    PArrayUint8 bytes;
    for (uint8_t b : list)
        bytes.Add(b);
    return bytes;
}

} // namespace

namespace {

PStringA FilterCommandText(const char *command, const PArrayUint8 &pattern, const PArrayUint8 &mask)
{
    PStringA text(command);
    text.Append(' ');
    for (uint32_t i = 0; i < pattern.GetCount(); ++i)
        text.Append(PStringA::Format("%02X", pattern[i]));
    text.Append(',');
    for (uint32_t i = 0; i < mask.GetCount(); ++i)
        text.Append(PStringA::Format("%02X", mask[i]));
    text.Append('\r');
    return text;
}

void AddFilterStep(Elm32xCommandScript &script, const char *command,
                   std::initializer_list<uint8_t> pattern, std::initializer_list<uint8_t> mask)
{
    script.Command(FilterCommandText(command, Bytes(pattern), Bytes(mask)).c_str(), true,
                   kStatusInvalidMessageFilter);
}

} // namespace

bool ObdiiInterfaceElm32x::BuildDefaultFilterScript(Elm32xCommandScript &script)
{
    script.Clear();
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    // An empty script with a true result means that the format needs no filters here; false means
    // that the format is not known. Callers must keep the two apart.
    switch (format) {
    case 0x15:
        // The zero mask byte leaves the last identifier byte free, so replies from any control
        // unit pass if they are addressed to the tester, F1.
        AddFilterStep(script, "STFAFC", {0x18, 0xDA, 0xF1, 0x00}, {0xFF, 0xFF, 0xFF, 0x00});
        break;
    case 0x14:
        // The eight pairs of 11-bit OBD-II: with i = 0 the filter is 07E8 and the pair "STCAFCP
        // 7E0,7E8", and with i = 7 they are 07EF and "7E7,7EF". The pair tells the adapter which
        // identifier to send flow control on for each reply.
        for (uint32_t i = 0; i < 8; ++i) {
            AddFilterStep(script, "STFAFC", {0x07, static_cast<uint8_t>(0xE8 + i)}, {0xFF, 0xFF});
            char command[48];
            std::snprintf(command, sizeof command, "STCAFCP %X,%X\r", 0x7E0 + i, 0x7E8 + i);
            script.Command(command, true, kStatusInvalidMessageFilter);
        }
        break;
    case 0x13:
    case 0x20:
        // Only the second header byte is compared, so messages from any sender to F1 pass.
        AddFilterStep(script, "STFAP", {0x00, 0xF1, 0x00}, {0x00, 0xFF, 0x00});
        break;
    case 0x10:
    case 0x11:
    case 0x12:
        // Mask FE ignores the lowest bit, so both 6A and 6B pass: 6B and FE gives 6A. The second
        // filter lets messages addressed to the tester itself through.
        AddFilterStep(script, "STFAP", {0x00, 0x6A, 0x00}, {0x00, 0xFE, 0x00});
        AddFilterStep(script, "STFAP", {0x00, 0xF1, 0x00}, {0x00, 0xFF, 0x00});
        break;
    case 0x24:
        AddFilterStep(script, "STFAP", {0x00, 0xF0, 0x00}, {0x00, 0xFF, 0x00});
        break;
    case 0x23:
    case 0x26:
        break;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"OBDLinkApplyDefaultFilters() is unimplemented for this protocol!\n");
        return false;
    }
    return true;
}

ObdiiStatus ObdiiInterfaceElm32x::AfterDefaultFilterScript(ObdiiStatus status,
                                                           const Elm32xCommandScript &script)
{
    // Kept for callers that look at the flag after the script, as they would after a single
    // command.
    m_lastAnswerUnknown = script.LastAnswerUnknown();
    if (status != kStatusSuccess && m_lastAnswerUnknown) {
        // An adapter that names an STN chip but does not know the filter commands: it gets the
        // plain ELM treatment for filtering.
        ObdiiTracePrint(kObdiiTraceDriver, u"The adapter does not know the ST filter commands; "
                                           u"filtering as on a plain ELM327.\n");
        // From here on HasStFilters is false for this connection, so the later filter calls go to
        // the base class or are turned down.
        m_stFiltersSupported = false;
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, status == kStatusSuccess
                                           ? u"Successfully applied OBDLink message filters!\n"
                                           : u"Failed to apply OBDLink message filters!\n");
    return status == kStatusSuccess ? kStatusSuccess : ObdiiStatus{kStatusInvalidMessageFilter};
}

bool ObdiiInterfaceElm32x::OBDLinkApplyDefaultFilters()
{
    Elm32xCommandScript script;
    // No script for this format counts as failure; an empty one runs at once and succeeds.
    if (!BuildDefaultFilterScript(script))
        return false;
    return AfterDefaultFilterScript(RunScriptBlocking(script), script) == kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::AddPassFilter(uint32_t first, uint32_t testerAddress)
{
    // The default filters already let messages to tester F1 through, so a request for F1 needs no
    // command. Another tester address would be held back by them and is refused.
    if (!HasStFilters())
        return ObdiiInterface::AddPassFilter(first, testerAddress);
    if (IsCanProtocolActive())
        return kStatusInvalidProtocol;
    return testerAddress == 0xF1 ? kStatusSuccess : kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterfaceElm32x::AddPassMixedModeFilter(uint32_t id, uint32_t mask)
{
    if (!HasStFilters())
        return kStatusInvalidMessageFilter;
    if (!IsCanProtocolActive())
        return kStatusInvalidProtocol;
    uint32_t index = 0;
    // The same identifier with the same mask is already active and succeeds again; with another
    // mask it is refused, since one identifier keeps one mask.
    if (m_mixedModeIds.Find(id, &index))
        return m_mixedModeMasks[index] == mask ? kStatusSuccess : kStatusInvalidMessageFilter;
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    // The filter below has two bytes and cannot hold a 29-bit identifier.
    if (format == 0x15 || format == 0x26)
        return kStatusInvalidProtocol;
    // Identifier 7E8 with mask 7FF goes out as "STFAP 07E8,07FF".
    if (!OBDLinkAddPassFilter(Bytes({static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}),
                              Bytes({static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)})))
        return kStatusInvalidMessageFilter;
    // Added only after the adapter has taken the filter. The two lists are read by the same index
    // in Elm32xIsMixedModeFrame, so they must grow together.
    m_mixedModeIds.Add(id);
    m_mixedModeMasks.Add(mask);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::AddFlowControlFilter(uint32_t responseId, uint32_t requestId)
{
    if (!HasStFilters())
        return ObdiiInterface::AddFlowControlFilter(responseId, requestId);
    if (!IsCanProtocolActive())
        return kStatusInvalidProtocol;
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    // For 29-bit CAN the default filter covers all senders that answer tester F1, so that address
    // needs nothing more and no other can be served.
    if (format == 0x15)
        return requestId == 0xF1 ? kStatusSuccess : kStatusInvalidMessageFilter;
    // The default filters already cover the legislated pairs.
    if (responseId == requestId + 8 && responseId >= 0x7E8 && responseId <= 0x7EF)
        return kStatusSuccess;
    // Two commands are needed: one lets the reply through, the other says on which identifier its
    // flow control goes out. If either fails, the filter counts as not set.
    bool ok = OBDLinkAddFlowControlFilter(Bytes({static_cast<uint8_t>(responseId >> 8),
                                                 static_cast<uint8_t>(responseId)}),
                                          Bytes({0xFF, 0xFF})) &&
              OBDLinkAddFlowControl11BitIdPair(requestId, responseId);
    return ok ? kStatusSuccess : kStatusInvalidMessageFilter;
}

// ============================================================================ message exchange

namespace {

// The request line holds the data bytes as hex pairs, the count digit and the carriage return.
constexpr uint32_t kMaxRequestDataBytes = 48;
constexpr uint32_t kLineBufferSize = 1000;

// Returns -1 for anything that is no hex digit; ParseLineBytes relies on that to tell data lines
// from words.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool ObdiiInterfaceElm32x::Elm32xSetMessageHeader(const ObdiiMessage &message)
{
    // Sends the header to the adapter only when it differs from the last one accepted, which saves
    // a round trip for each repeated request. A shorter header is filled with zeros.
    uint8_t h[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < 4 && i < message.GetHeaderByteCount(); ++i)
        h[i] = message.GetHeaderByte(i);
    // Without "ATSH" every request goes to the adapter's default, the functional address; the
    // replies tell their senders apart by their headers.
    if (IsCommandMissing("ATSH"))
        return true;
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    bool extended = format == 0x15 || format == 0x26;
    // This brand takes all four bytes in one command, so the priority byte is cached together with
    // the other three and no separate priority command is needed.
    if (m_ElmBrand == kElmBrandObdKey && extended) {
        if (h[0] == m_priorityCache && h[1] == m_headerCache[0] && h[2] == m_headerCache[1] &&
            h[3] == m_headerCache[2])
            return true;
        if (!Elm32xSetHeaderBytes(h[0], h[1], h[2], h[3]))
            return m_lastAnswerUnknown && NoteRefusedCommand("ATSH");
        m_priorityCache = h[0];
        m_headerCache[0] = h[1];
        m_headerCache[1] = h[2];
        m_headerCache[2] = h[3];
        return true;
    }
    uint8_t wanted[3];
    // The header command carries three bytes. An 11-bit identifier 00 00 07 DF becomes
    // "ATSH0007DF". For 29-bit 18 DB 33 F1 it carries DB 33 F1, and the leading 18 goes out
    // separately as the priority.
    if (format == 0x14 || format == 0x23) {
        wanted[0] = 0;
        wanted[1] = h[2];
        wanted[2] = h[3];
    } else if (extended) {
        wanted[0] = h[1];
        wanted[1] = h[2];
        wanted[2] = h[3];
    } else {
        wanted[0] = h[0];
        wanted[1] = h[1];
        wanted[2] = h[2];
    }
    if (std::memcmp(wanted, m_headerCache, 3) != 0) {
        // A refusal is noted and the request still goes out with the adapter's default header. The
        // cache is not touched then, so it holds only headers the adapter has accepted.
        if (!Elm32xSetHeaderBytes(wanted[0], wanted[1], wanted[2]))
            return m_lastAnswerUnknown && NoteRefusedCommand("ATSH");
        std::memcpy(m_headerCache, wanted, 3);
    }
    // Only 29-bit identifiers have a priority byte. It is remembered once it is set or refused, so
    // the same value is not sent again.
    if (extended && h[0] != m_priorityCache && !IsCommandMissing("ATCP")) {
        if (!Elm32xSetCanPriority(h[0]) && !(m_lastAnswerUnknown && NoteRefusedCommand("ATCP")))
            return false;
        m_priorityCache = h[0];
    }
    return true;
}

bool ObdiiInterfaceElm32x::RealSendObdiiMessage(const ObdiiMessage &message)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSendMessage()\n");
    if (m_imfdCapable && m_imfdMode) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Can't send OBD-II message because the data port is in iMFD mode!\n");
        return false;
    }
    if (message.HasExtendedAddress()) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"CAN extended addressing is not supported using ELM interfaces!\n");
        return false;
    }
    // The adapter writes the length byte itself, so for a mixed-mode message the data starts after
    // it.
    uint32_t first = 0;
    if (message.IsMixedModeCan()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Message is mixed-mode CAN, skipping PCI byte (since "
                                           u"the ELM will generate it for us).\n");
        first = 1;
    }
    uint32_t count = message.GetDataByteCount();
    // 48 bytes make 96 digits. With the count digit, the carriage return and the end mark that is
    // 99 characters, within the 128 of the line below.
    if (count > first + kMaxRequestDataBytes) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Elm32xSendMessage(): request of %u bytes does not fit a request line\n",
                        count);
        return false;
    }
    // The previous answer must have ended before the header command goes out, since both use the
    // same line. Messages that still arrive meanwhile are delivered as usual.
    DoWaitForPrompt();
    if (!Elm32xSetMessageHeader(message))
        return false;
    char line[128];
    uint32_t used = 0;
    static const char kHex[] = "0123456789ABCDEF";
    for (uint32_t i = first; i < count; ++i) {
        uint8_t byte = message.GetDataByte(i);
        line[used++] = kHex[byte >> 4];
        line[used++] = kHex[byte & 0x0F];
    }
    // Kept without the count digit, so that ResendWithoutCountDigit can send the same request
    // again.
    m_requestLine.assign(line, used);
    m_requestRefused = false;
    int32_t expected = GetExpectedResponseCount();
    const uint8_t mode = count > first ? message.GetDataByte(first) : 0;
    // The digit tells the adapter after how many replies it may stop waiting, and it must fit one
    // hex digit, 0 to 15. For 01 0C with one expected reply the line is "010C1". It is left out
    // for a mode on which the adapter has refused it before.
    m_requestCountDigit = m_responseCountSupported && expected >= 0 && expected <= 15 &&
                          !m_countDigitRefused.test(mode) &&
                          IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandAny, 1, 3);
    if (m_requestCountDigit)
        line[used++] = kHex[expected];
    line[used++] = '\r';
    line[used] = 0;
    if (!WriteString(line, kCommandTimeoutMs))
        return false;
    // Set only after the echo has shown that the adapter took the request; from now on its answer
    // must be read up to the prompt.
    m_promptPending = true;
    return true;
}

void ObdiiInterfaceElm32x::TakePromptAfterRefusal()
{
    // A genuine adapter's prompt follows the "?" at once; a clone's comes later and is read
    // before the next command instead of being waited for here.
    constexpr uint32_t kPromptAfterRefusalMs = 20;
    constexpr int kLinesBeforePrompt = 3;
    Elm32xLineRecord record;
    // At most three lines of 20 ms each are tried. If the prompt does not come, m_promptPending
    // stays set and DoWaitForPrompt reads it before the next command.
    for (int line = 0; line < kLinesBeforePrompt; ++line) {
        Elm32xLineKind kind = Elm32xReceiveBytesWithTimeout(record, kLineBufferSize,
                                                            kPromptAfterRefusalMs);
        if (kind == kElmLinePrompt) {
            m_promptPending = false;
            return;
        }
        if (kind == kElmLineFailure)
            return;
    }
}

bool ObdiiInterfaceElm32x::ResendWithoutCountDigit()
{
    // The mode is the first digit pair of the stored request: "010C" gives $01. An empty request
    // counts as mode 0.
    const uint8_t mode = m_requestLine.size() >= 2
                             ? static_cast<uint8_t>(HexValue(m_requestLine[0]) << 4 |
                                                    HexValue(m_requestLine[1]))
                             : 0;
    // Later requests of this mode go out without the digit from the start, while other modes still
    // use it.
    m_countDigitRefused.set(mode);
    // Cleared before the request goes out again: a second "?" then counts as a refusal of the
    // request itself, and the receive loop cannot send it over and over.
    m_requestCountDigit = false;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"The adapter refused the response count digit on a mode $%02X request: "
                    u"sending it again without, as every mode $%02X request from now on.\n",
                    mode, mode);
    const std::string line = m_requestLine + "\r";
    if (!WriteString(line.c_str(), kCommandTimeoutMs))
        return false;
    m_promptPending = true;
    return true;
}

void ObdiiInterfaceElm32x::DoWaitForPrompt(uint32_t limitMs)
{
    // A refused request's prompt is still to be read: the receive below reads it.
    m_requestRefused = false;
    if (!m_promptPending)
        return;
    uint32_t limit = kObdiiDefaultResponseTimeoutMs;
    if (GetInstance())
        limit = GetInstance()->GetEnvironment()->GetResponseTimeout();
    // The wait is the shorter of the response time-out and the caller's limit; CloseConnection
    // passes what is left of its budget.
    limit = std::min(limit, limitMs);
    PStopwatch watch;
    watch.Start();
    bool nudged = false;
    while (m_promptPending && watch.GetElapsed() < limit) {
        ObdiiTracePrint(kObdiiTraceDriver, u"DoWaitForPrompt() Waiting for prompt (%u ms)...\n",
                        watch.GetElapsed());
        // The prompt is read through the normal receive path in slices of 20 ms, so replies that
        // arrive late still reach the caller and are not thrown away.
        RealReceivePendingObdiiMessages(20);
        if (m_promptPending && IsTcpPort() && !nudged && GetDataPort()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xSendMessage() Nudging TCP port...\n");
            GetDataPort()->WriteByte(' ');
            // One space is enough to make a network adapter send what it holds back; WasTransmitOk
            // skips that space in the next echo.
            nudged = true;
        }
    }
    // With no prompt in time the line is brought back in step by force. During a close m_resyncing
    // is set and this returns at once.
    if (m_promptPending)
        Resync();
}

Elm32xLineKind ObdiiInterfaceElm32x::ClassifyLine(const char *line, bool isData) const
{
    if (isData)
        return kElmLineData;
    struct Entry {
        bool exact;
        const char *text;
        Elm32xLineKind kind;
    };
    // In this order: the first match decides.
    static const Entry kTable[] = {
        {true, "\r", kElmLineNoData},
        {true, ">", kElmLinePrompt},
        {true, "NODATA\r", kElmLineNoData},
        {true, "BUSBUSY\r", kElmLineBusBusy},
        {true, "DATAERROR\r", kElmLineDataError},
        {false, "<DATAERROR", kElmLineDataErrorMarked},
        {false, "FBERROR", kElmLineFbError},
        {true, "BUSERROR\r", kElmLineBusError},
        {true, "BUSINIT:...OK\r", kElmLineBusInitOk},
        {true, "BUSINIT: ...OK\r", kElmLineBusInitOk},
        {true, "BUSINIT:OK\r", kElmLineBusInitOk},
        {true, "BUSINIT: OK\r", kElmLineBusInitOk},
        {true, "BUSINIT:...ERROR\r", kElmLineBusError},
        {true, "BUSINIT: ...ERROR\r", kElmLineBusError},
        {true, "BUSINIT: ERROR\r", kElmLineBusError},
        {true, "?\r", kElmLineUnknownCommand},
        {true, "BUFFERFULL\r", kElmLineBufferFull},
        {true, "CANERROR\r", kElmLineCanError},
        {true, "<RXERROR\r", kElmLineRxError},
        {true, "SEARCHING...\r", kElmLineSearching},
        {true, "UNABLETOCONNECT\r", kElmLineUnableToConnect},
        {true, "ERR94\r", kElmLineErr94},
    };
    // Exact entries include the carriage return, so a word followed by more text does not match
    // them. The two entries marked false are searched anywhere, because such a marker may stand
    // behind data bytes. What fits nothing is "other", and the receive loop passes over it.
    for (const Entry &entry : kTable) {
        bool match = entry.exact ? std::strcmp(line, entry.text) == 0 : Contains(line, entry.text);
        if (match)
            return entry.kind;
    }
    return kElmLineOther;
}

Elm32xLineKind ObdiiInterfaceElm32x::Elm32xReceiveBytesWithTimeout(Elm32xLineRecord &record,
                                                                   uint32_t maximum,
                                                                   uint32_t timeoutMs)
{
    // Reads one line, up to a carriage return or the prompt character, and says what it is. Data
    // bytes end up in record; for other lines the kind is what counts. Failure means that no line
    // was completed in time or that there is no port.
    record = Elm32xLineRecord();
    char line[kLineBufferSize + 1] = {};
    if (maximum > kLineBufferSize)
        maximum = kLineBufferSize;
    PDataPort *port = GetDataPort();
    if (!port)
        return kElmLineFailure;
    const bool tcp = IsTcpPort();
    // The clock is read once a byte: after each read, and that reading serves the next turn.
    const int64_t start = GetMonotonicTimeMs();
    int64_t now = start;
    int64_t lastByte = start;
    uint32_t timeout = timeoutMs;
    uint32_t stored = 0;
    bool nudged = false;
    bool done = false;
    while (stored < maximum && !done) {
        const uint32_t elapsed = static_cast<uint32_t>(now - start);
        bool progressLine = (stored >= 8 && std::strncmp(line, "BUS INIT", 8) == 0) ||
                            (stored >= 12 && std::strncmp(line, "SEARCHING...", 8) == 0);
        // The adapter's own bus search prints progress and may take seconds.
        const uint32_t limit = progressLine ? 10000 : timeout;
        // Bytes already waiting are taken even when the time is up: a poll without time
        // still reads what has arrived.
        uint32_t wait = elapsed >= limit ? 0 : limit - elapsed;
        // After the first byte a network adapter may hold back the rest. The wait is cut to 10 ms,
        // so that the nudge below can go out soon instead of after the whole time-out.
        if (stored == 1 && tcp && !nudged && wait > 10)
            wait = 10;
        uint8_t byte;
        bool got = port->ReadByte(byte, wait);
        now = GetMonotonicTimeMs();
        // An empty read alone is not the end, since the waits may be shorter than the limit; the
        // time must also be up.
        if (!got && static_cast<uint32_t>(now - start) >= limit) {
            ObdiiTracePrint(kObdiiTraceDriver, progressLine
                                                   ? u"Elm32xReceiveBytesWithTimeout(): bus init timeout\n"
                                                   : u"Elm32xReceiveBytesWithTimeout(): timeout\n");
            return kElmLineFailure;
        }
        if (got) {
            OnAdapterAnswered();
            if (byte == '\n')
                continue;  // line feeds carry nothing (an adapter before "ATL0")
            line[stored++] = static_cast<char>(byte);
            if (byte == '\r' || byte == '>')
                done = true;
            else
                lastByte = now;
        } else if (stored == 1 && tcp && !nudged && now - lastByte > 10) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Elm32xReceiveBytesWithTimeout() Nudging TCP port for more data...\n");
            port->WriteByte(' ');
            nudged = true;
        }
        if (stored > 0 && !done) {
            // A slow adapter gets a fresh allowance after every byte.
            int64_t stretched = (lastByte - start) + (tcp ? 500 : 250);
            if (stretched > static_cast<int64_t>(timeout))
                timeout = static_cast<uint32_t>(stretched);
        }
    }
    line[stored] = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"Received line string: %hs\n", line);

    const char *text = line;
    uint32_t limit = stored;
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    bool oldObdKey = m_ElmBrand == kElmBrandObdKey &&
                     !IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdKey, 1, 3);
    if (oldObdKey && format >= 0x10 && format <= 0x13 && stored >= 2) {
        ObdiiTracePrint(kObdiiTraceDriver, u"It's an old OBDKey device, reformatting response to "
                                           u"be (slightly) sane...\n");
        // For these devices the first two characters are dropped and at most 33 are used, which is
        // room for eleven digit pairs with their spaces.
        text += 2;
        limit = stored - 2 < 33 ? stored - 2 : 33;
    }
    // Data is tried first, and a line that is not wholly hex falls through to the words. A lone
    // '>' is no hex digit and so comes out as the prompt below.
    if (ParseLineBytes(text, limit, oldObdKey, record))
        return kElmLineData;
    // The words are compared without their spaces ("NO DATA" reads "NODATA").
    char squeezed[kLineBufferSize + 1];
    uint32_t n = 0;
    for (uint32_t i = 0; i < stored; ++i)
        if (line[i] != ' ')
            squeezed[n++] = line[i];
    squeezed[n] = 0;
    return ClassifyLine(squeezed, false);
}

bool ObdiiInterfaceElm32x::ParseLineBytes(const char *text, uint32_t limit, bool oldObdKey,
                                          Elm32xLineRecord &record)
{
    // Turns one text line into bytes and notes its form: with an identifier, bare, numbered, or a
    // byte count. False means that the line is not data, and the caller then compares it with the
    // known words. Only on CAN, and not for the old devices, do the special forms count.
    const uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    const bool elevenBit = (format == 0x14 || format == 0x23) && !oldObdKey;
    const bool can = IsCanProtocolActive() && !oldObdKey;
    // The length of the first run of digits tells the forms apart: one digit before a colon is a
    // line number, and three alone on a line are a count.
    uint32_t digits = 0;
    while (digits < limit && HexValue(text[digits]) >= 0)
        ++digits;
    uint32_t at = 0;
    bool odd = false;
    if (can && digits == 1 && limit > 1 && text[1] == ':') {
        // "0: 43 03 01 33 03 00": one numbered line of a long answer without headers.
        record.numbered = true;
        record.lineNumber = static_cast<uint32_t>(HexValue(text[0]));
        at = 2;
    } else if (can && digits == 3) {
        // Three digits followed by more text are an identifier such as "7E8" and not a count, so
        // the rest of the line is looked at before deciding.
        uint32_t rest = digits;
        while (rest < limit && text[rest] == ' ')
            ++rest;
        if (rest >= limit || text[rest] == '\r') {
            // "008": the byte count of the numbered lines that follow.
            record.countLine = true;
            // The count is hex: "014" announces 20 bytes.
            record.announced = static_cast<uint32_t>(HexValue(text[0]) << 8 |
                                                     HexValue(text[1]) << 4 | HexValue(text[2]));
            return true;
        }
    }
    // With spaces or without, an 11-bit identifier makes the first run odd: "7E8" has 3 digits and
    // "7E8064100" has 9. An even run can only be data pairs.
    if (!record.numbered) {
        // An 11-bit id has three digits ("7E8 06 41 00 ..."); data bytes without it come in pairs.
        if (elevenBit && digits % 2 == 1)
            odd = true;
        else if (elevenBit)
            record.bare = true;
    }
    // Starting with odd set and high at 0 acts like a zero in front of the identifier: "7E8 06 41"
    // is read as 07 E8 06 41, and the identifier takes two whole bytes.
    int high = 0;
    for (uint32_t i = at; i < limit; ++i) {
        char c = text[i];
        // A space ends a pair, so a single digit in front of it is not joined to the digit behind
        // it.
        if (c == ' ') {
            odd = false;
            continue;
        }
        if (c == '\r')
            break;
        // One character that is no hex digit is enough to make the line a word and not data; this
        // is how "NO DATA" and the like get past this method.
        int value = HexValue(c);
        if (value < 0)
            return false;
        if (!odd) {
            high = value;
            odd = true;
            continue;
        }
        if (record.count >= Elm32xLineRecord::kMaxBytes) {
            // No adapter line holds this many bytes: it is not a data line.
            return false;
        }
        record.bytes[record.count++] = static_cast<uint8_t>(high << 4 | value);
        high = 0;
        odd = false;
    }
    if (can && !elevenBit && !record.numbered) {
        // A 29-bit answer id begins 18 DA (or 18 DB); a bare answer begins with its service byte.
        record.bare = !(record.count >= 2 && record.bytes[0] == 0x18 &&
                        (record.bytes[1] == 0xDA || record.bytes[1] == 0xDB));
    }
    // An empty line holds no data and is left to the word table.
    return record.count > 0;
}

void ObdiiInterfaceElm32x::QueueBareCanMessage(const uint8_t *bytes, uint32_t count)
{
    // Without headers the sender is unknown: the answer is taken as the addressed ECU's, or for a
    // functional request as the first ECU's.
    const uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    ObdiiMessage message;
    message.Reset();
    if (format == 0x14 || format == 0x23) {
        // The cache holds the last header the adapter accepted. For a request to 7E0 its last two
        // bytes give 7E0, so the answer is filed under 7E8; after a functional request to 7DF it
        // is 7E8 as well.
        uint32_t request = static_cast<uint32_t>(m_headerCache[1]) << 8 | m_headerCache[2];
        uint32_t id = (request >= 0x7E0 && request <= 0x7E7) ? request + 8 : 0x7E8;
        message.AddHeaderByte(0);
        message.AddHeaderByte(0);
        message.AddHeaderByte(static_cast<uint8_t>(id >> 8));
        message.AddHeaderByte(static_cast<uint8_t>(id));
    } else {
        // After a request 18 DA 28 F1 the cache begins DA 28, so the answer gets 18 DA F1 28. With
        // the functional DB the target byte names no single unit, and $10 is used.
        uint8_t target = m_headerCache[0] == 0xDA ? m_headerCache[1] : 0x10;
        message.AddHeaderByte(0x18);
        message.AddHeaderByte(0xDA);
        message.AddHeaderByte(0xF1);
        message.AddHeaderByte(target);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // An answer longer than a message can hold is dropped whole and not delivered in part.
        if (!message.AddDataByte(bytes[i])) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Answer without headers too long: dropped\n");
            return;
        }
    }
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(m_activeProtocol);
    ObdiiTracePrint(kObdiiTraceDriver, u"Received an answer without headers (%u bytes).\n", count);
    OnObdiiMessageReceived(message);
}

uint32_t ObdiiInterfaceElm32x::QueueBareLegacyMessage(const Elm32xLineRecord &record)
{
    // Without headers the sender is unknown: the answer is taken as the engine's (address $10),
    // with the header the bus would have given it and no check byte.
    const uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    ObdiiMessage message;
    message.Reset();
    // These two formats carry the length in the first header byte: six data bytes give 86. The
    // others get the fixed reply header of their bus, with 6B as the target.
    if (format == 0x13 || format == 0x24)
        message.AddHeaderByte(static_cast<uint8_t>(0x80 | (record.count & 0x3F)));
    else
        message.AddHeaderByte(format == 0x11 ? 0x41 : 0x48);
    message.AddHeaderByte(format == 0x13 || format == 0x24 ? 0xF1 : 0x6B);
    message.AddHeaderByte(0x10);
    for (uint32_t i = 0; i < record.count; ++i)
        message.AddDataByte(record.bytes[i]);
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(m_activeProtocol);
    ObdiiTracePrint(kObdiiTraceDriver, u"Received an answer without headers (%u bytes).\n",
                    record.count);
    OnObdiiMessageReceived(message);
    return 1;
}

bool ObdiiInterfaceElm32x::HandleBareCanLine(const Elm32xLineRecord &record)
{
    // Joins the lines of a long answer that comes without identifiers. A count line opens it,
    // numbered lines fill it, and a line without a number is a whole answer of its own. True means
    // that a message has been delivered.
    if (record.countLine) {
        m_bareExpected = record.announced;
        m_bareNextLine = 0;
        m_bareBytes.RemoveAll();
        return false;
    }
    if (record.numbered) {
        // The number is one hex digit and starts again at 0 after F, so the seventeenth line is 0
        // again. A numbered line without a count line before it is dropped as well.
        if (m_bareExpected == 0 || record.lineNumber != (m_bareNextLine & 0x0F)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Numbered line %u out of order: dropped\n",
                            record.lineNumber);
            // Clearing the expected count drops the rest of the answer too: a gap cannot be
            // filled, and joining the remaining lines would shift the data.
            m_bareExpected = 0;
            return false;
        }
        ++m_bareNextLine;
        for (uint32_t i = 0; i < record.count && m_bareBytes.GetCount() < m_bareExpected; ++i)
            m_bareBytes.Add(record.bytes[i]);
        if (m_bareBytes.GetCount() < m_bareExpected)
            return false;
        m_bareExpected = 0;
        QueueBareCanMessage(m_bareBytes.GetData(), m_bareBytes.GetCount());
        return true;
    }
    QueueBareCanMessage(record.bytes, record.count);
    return true;
}

uint32_t ObdiiInterfaceElm32x::Elm32xProcessReceivedDataBytes(const Elm32xLineRecord &record)
{
    ObdiiMessage message;
    message.Reset();
    // The first bytes are the header, three of them or four for format 0x24, and what follows goes
    // into the data part as it was received.
    uint32_t headerLength = (m_activeProtocol & 0xFF) == 0x24 ? 4 : 3;
    for (uint32_t i = 0; i < record.count; ++i) {
        if (i < headerLength)
            message.AddHeaderByte(record.bytes[i]);
        else
            message.AddDataByte(record.bytes[i]);
    }
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(m_activeProtocol);
    OnObdiiMessageReceived(message);
    return 1;
}

bool ObdiiInterfaceElm32x::Elm32xIsMixedModeFrame(const Elm32xLineRecord &record)
{
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    if ((format != 0x14 && format != 0x23) || record.count < 2)
        return false;
    // Both identifier bytes are joined, 07 and E8 to 7E8, and compared under the mask. Only the
    // bits in the mask count, so the stored identifier must have no bits set outside its mask.
    uint32_t id = static_cast<uint32_t>(record.bytes[0]) << 8 | record.bytes[1];
    for (uint32_t i = 0; i < m_mixedModeIds.GetCount() && i < m_mixedModeMasks.GetCount(); ++i) {
        if ((m_mixedModeMasks[i] & id) == m_mixedModeIds[i])
            return true;
    }
    return false;
}

uint32_t ObdiiInterfaceElm32x::Elm32xProcessReceivedDataBytesIso15765(const Elm32xLineRecord &record)
{
    uint8_t format = static_cast<uint8_t>(m_activeProtocol & 0xFF);
    // ParseLineBytes has made two bytes of an 11-bit identifier; a 29-bit one has four.
    uint32_t headerLength = (format == 0x14 || format == 0x23) ? 2 : 4;
    // Checked before the length byte is looked at: a frame let in by a mixed-mode filter is
    // delivered as it is and must not be joined to others.
    if (Elm32xIsMixedModeFrame(record)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Received mixed-mode CAN frame.\n");
        ObdiiMessage message;
        message.Reset();
        message.AddHeaderByte(0);
        message.AddHeaderByte(0);
        for (uint32_t i = 0; i < record.count; ++i) {
            if (i < headerLength)
                message.AddHeaderByte(record.bytes[i]);
            else
                message.AddDataByte(record.bytes[i]);
        }
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        message.SetMixedModeCan(true);
        OnObdiiMessageReceived(message);
        return 1;
    }
    if (record.count <= headerLength)
        return 0;
    OBDII_CAN_FRAME frame;
    if (headerLength == 2) {
        // The two zeros bring an 11-bit identifier to four bytes, the same header length as for
        // 29-bit frames.
        frame.headerBytes.Add(0);
        frame.headerBytes.Add(0);
    }
    for (uint32_t i = 0; i < headerLength; ++i)
        frame.headerBytes.Add(record.bytes[i]);
    uint32_t at = headerLength;
    uint8_t pci = record.bytes[at++];
    // The first byte after the identifier tells the frame kind: 06 is a single frame of 6 bytes.
    if (pci <= 0x0F) {
        frame.pciByte = 0;
        frame.length = pci;
    } else if ((pci & 0xF0) == 0x10) {
        frame.pciByte = pci;
        if (at >= record.count)
            return 0;
        // A first frame spreads the length over two bytes: 10 14 gives 0 * 256 + 20, a message of
        // 20 bytes. The second byte must be there, or the frame is dropped.
        frame.length = static_cast<uint16_t>((pci & 0x0F) * 256 + record.bytes[at++]);
    } else if ((pci & 0xF0) == 0x20) {
        frame.pciByte = pci;
        // A follow-on frame such as 21 has only a sequence number, which stays in pciByte.
        frame.length = 0;
    }
    for (; at < record.count; ++at)
        frame.dataBytes.Add(record.bytes[at]);
    // The helper keeps the state of messages that span several frames, so 0 here can mean that a
    // message is not complete yet.
    return m_canFrameHelper.ProcessCanFrame(frame, this);
}

bool ObdiiInterfaceElm32x::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xReceiveMessage() Timeout = %u\n", timeoutMs);
    if (m_imfdCapable && m_imfdMode) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Can't receive OBD-II messages because the data port is in iMFD mode!\n");
        return false;
    }
    // Network links may deliver an answer late, so 200 ms becomes 500 ms. Shorter times stay
    // short, because DoWaitForPrompt polls with 20 ms.
    if (IsTcpPort() && timeoutMs >= 200 && timeoutMs < 500) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xReceiveMessage() Increasing Timeout value to "
                                           u"compensate for delayed ACK problem...\n");
        timeoutMs += 300;
    }
    // Once the prompt has ended the answer there is nothing left to wait for.
    if (!m_promptPending)
        return false;
    // A refused request has no answer to wait for; its prompt is read before the next command.
    if (m_requestRefused)
        return false;
    PStopwatch watch;
    watch.Start();
    // Lines are read until the prompt, a time-out or a refusal. The result says whether any
    // message was delivered and not whether the answer has ended; m_promptPending tells that.
    uint32_t sum = 0;
    Elm32xLineRecord record;
    bool can = IsCanProtocolActive();
    bool resend = false;
    for (;;) {
        // After a "?" the prompt is waited for as for a command: a clone sends it late.
        const uint32_t wait = resend ? std::max(watch.GetRemaining(timeoutMs), kCommandTimeoutMs)
                                     : watch.GetRemaining(timeoutMs);
        Elm32xLineKind kind = Elm32xReceiveBytesWithTimeout(record, kLineBufferSize, wait);
        if (kind == kElmLinePrompt) {
            m_promptPending = false;
            if (!resend)
                break;
            // The "?" was for the count digit: the same request without it, answered anew.
            resend = false;
            if (!ResendWithoutCountDigit())
                break;
            watch.Start();
            continue;
        }
        // The "?" may be about the count digit and not the request. The request is sent again
        // without the digit, but only after the prompt, since an adapter that has not shown it yet
        // would lose the line.
        if (kind == kElmLineUnknownCommand && m_requestCountDigit) {
            // The prompt that follows the "?" must come before the adapter takes a request.
            resend = true;
            watch.Start();
            continue;
        }
        if (kind == kElmLineUnknownCommand && !resend) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xReceiveMessage(): the adapter refused the "
                                               u"request (\"?\").\n");
            // Later receive calls return at once instead of using up their time on a request that
            // will get no answer; DoWaitForPrompt clears the flag before the next command.
            m_requestRefused = true;
            TakePromptAfterRefusal();
            break;
        }
        if (kind == kElmLineFailure)
            break;
        // Empty lines, "NO DATA", "SEARCHING..." and the other words: the prompt follows.
        if (kind != kElmLineData)
            continue;
        // Lines without an identifier go first, because the length check below is meant for lines
        // with a header and would drop a short bare answer such as "41 0C".
        if (can && (record.bare || record.countLine || record.numbered)) {
            sum += HandleBareCanLine(record) ? 1 : 0;
            continue;
        }
        if (!can && !m_headersShown) {
            sum += QueueBareLegacyMessage(record);
            continue;
        }
        // Three header bytes and one data byte are the least that makes a message here.
        if (record.count < 4) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Elm32xReceiveMessage(): not enough data bytes (%d)\n",
                            static_cast<int32_t>(record.count));
            continue;
        }
        sum += can ? Elm32xProcessReceivedDataBytesIso15765(record)
                   : Elm32xProcessReceivedDataBytes(record);
    }
    return sum != 0;
}

void ObdiiInterfaceElm32x::SwitchToImfdMode()
{
    if (!m_imfdCapable || m_imfdMode)
        return;
    static const char16_t kRule[] =
        u"-----------------------------------------------------------------------\n";
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    ObdiiTracePrint(kObdiiTraceDriver, u"- Switching to iMFD mode...\n");
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    // The adapter must have ended its answer before the mode changes, since afterwards the receive
    // path refuses to read.
    DoWaitForPrompt();
    if (!GetDataPort())
        return;
    GetDataPort()->Flush();
    GetDataPort()->WriteByte('-');
    // While this is set, sends and receives of vehicle messages are refused. SwitchToObdMode ends
    // it, and Elm32xCloseConnection calls that first.
    m_imfdMode = true;
}

void ObdiiInterfaceElm32x::SwitchToObdMode()
{
    if (!m_imfdCapable || !m_imfdMode)
        return;
    static const char16_t kRule[] =
        u"-----------------------------------------------------------------------\n";
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    ObdiiTracePrint(kObdiiTraceDriver, u"- Switching to OBD mode...\n");
    ObdiiTracePrint(kObdiiTraceDriver, kRule);
    if (GetDataPort()) {
        GetDataPort()->WriteByte('+');
        GetDataPort()->Flush();
    }
    // Cleared even without a port, so that a lost link does not leave the driver in the other
    // mode.
    m_imfdMode = false;
}

// ============================================================================ known Wi-Fi adapters

namespace {

// The factory settings of one network adapter; the address and port set by the user are kept apart
// in WifiSettings.
struct WifiAdapter {
    const char16_t *name;
    const char16_t *defaultAddress;  // the adapter's factory LAN address
    uint16_t port;
};

// The row number is the adapter index that the getters and setters take, and SearchForInterface
// compares it with kElmWifiPlxKiwi, so the rows must stay in the order of those constants.
const WifiAdapter kWifiAdapters[kElmWifiAdapterCount] = {
    {u"ElmCanWLAN", u"192.168.0.74", 21},
    {u"ElmCanIIWLAN", u"192.168.0.74", 23},
    {u"PLXKiwiWiFi", u"192.168.0.10", 35000},
    {u"CJ4WIM", u"192.168.1.10", 2000},
    {u"OBDLink WiFi", u"192.168.0.10", 23},
};

// What the user has set, by adapter index. An address of no length or a port of 0 means not set,
// and the factory value is used.
struct WifiSettings {
    PString address[kElmWifiAdapterCount];
    uint16_t port[kElmWifiAdapterCount] = {};
};

WifiSettings &GetWifiSettings()
{
    // One set for the whole program, shared by the connections. A change affects the connects
    // started after it.
    static WifiSettings settings;
    return settings;
}

} // namespace

PString ObdiiInterfaceElm32x::GetWifiAdapterAddress(uint32_t adapter)
{
    if (adapter >= kElmWifiAdapterCount)
        return PString();
    const PString &set = GetWifiSettings().address[adapter];
    return set.GetLength() > 0 ? set : PString(kWifiAdapters[adapter].defaultAddress);
}

void ObdiiInterfaceElm32x::SetWifiAdapterAddress(uint32_t adapter, const char16_t *address)
{
    // A null address takes the setting back, so that the factory address applies again.
    if (adapter < kElmWifiAdapterCount)
        GetWifiSettings().address[adapter] = PString(address ? address : u"");
}

uint16_t ObdiiInterfaceElm32x::GetWifiAdapterPort(uint32_t adapter)
{
    if (adapter >= kElmWifiAdapterCount)
        return 0;
    uint16_t set = GetWifiSettings().port[adapter];
    return set ? set : kWifiAdapters[adapter].port;
}

uint16_t ObdiiInterfaceElm32x::GetWifiAdapterPortOverride(uint32_t adapter)
{
    // Unlike GetWifiAdapterPort this gives 0 when nothing has been set, so a caller can tell the
    // user's own value from the factory one.
    return adapter < kElmWifiAdapterCount ? GetWifiSettings().port[adapter] : 0;
}

void ObdiiInterfaceElm32x::SetWifiAdapterPort(uint32_t adapter, uint16_t port)
{
    if (adapter < kElmWifiAdapterCount)
        GetWifiSettings().port[adapter] = port;
}

PDataPortTCP *ObdiiInterfaceElm32x::StartWifiConnect(uint32_t adapter)
{
    PSocketAddress address(GetWifiAdapterAddress(adapter).c_str(), GetWifiAdapterPort(adapter),
                           PSocketAddress::KindIPv4);
    // Returns before the connection is made. The caller takes over the port, may get null, and
    // must poll it until the connect has finished.
    return PDataPortTCP::CreateAsync(address, 0, 10000);
}

// ============================================================================ connection

ObdiiStatus ObdiiInterfaceElm32x::OpenConnection(uint32_t protocol)
{
    return Elm32xOpenConnection(protocol);
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xOpenConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Elm32xOpenConnection()\n");
    // The search sets the data port and has already found the rate when it succeeds, so on a
    // serial port the detection that follows only configures that rate.
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    ObdiiStatus status = Elm32xEstablishElmConnection(protocol);
    if (status != kStatusSuccess)
        return status;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::SearchForInterface()
{
    PString name = GetInterfaceName();
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n", name.c_str());
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Initiating asynchronous TCP connections to all WiFi/WLAN ports...\n");
    struct Pending {
        std::unique_ptr<PDataPortTCP> port;
        uint32_t adapter;
    };
    std::vector<Pending> pending;
    // The network connects are started before the serial ports are searched, so that they proceed
    // meanwhile and their waiting time is not added to the serial search.
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Initiating asynchronous TCP connections to %s...\n",
                        kWifiAdapters[adapter].name);
        PDataPortTCP *port = StartWifiConnect(adapter);
        if (port)
            pending.push_back({std::unique_ptr<PDataPortTCP>(port), adapter});
    }

    if (SearchSerialPorts([this] { return Elm32xDetectElmBaudRate(); }) == kStatusSuccess)
        return kStatusSuccess;

    ObdiiTracePrint(kObdiiTraceError, u"Checking WiFi/WLAN...\n");
    size_t next = 0;
    while (!pending.empty()) {
        SleepMs(1);
        // The pending connects are polled in turn. After an entry is removed the index already
        // points at the next one, and the remainder brings it back to the start after the last.
        next %= pending.size();
        Pending &entry = pending[next];
        bool alive = entry.port->PollAsyncConnect();
        if (!entry.port->IsConnectFinished() && alive) {
            ++next;
            continue;
        }
        // The port and the adapter index are taken out before the erase, because entry refers to
        // an element of the vector that the erase removes.
        std::unique_ptr<PDataPortTCP> port = std::move(entry.port);
        uint32_t adapter = entry.adapter;
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(next));
        if (!alive || !port->IsConnectComplete())
            continue;
        // Detection works on the interface's own port, so the port is handed over before it is
        // known to lead to an adapter. If it does not, it is dropped again below and the next one
        // gets its turn.
        SetDataPort(port.release());
        if (Elm32xDetectElmBaudRate() == kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on WiFi/WLAN!\n", name.c_str());
            // Only this adapter has the second mode that SwitchToImfdMode uses.
            m_imfdCapable = adapter == kElmWifiPlxKiwi;
            return kStatusSuccess;
        }
        SetDataPort(nullptr);
    }
    return kStatusInterfaceNotFound;
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xDetectElmBaudRate()
{
    if (!GetDataPort()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Data port not open!\n");
        return kStatusInvalidDataPortType;
    }
    const bool serial = IsSerialPort();
    // A rate that is already known is only configured and not probed. Callers that doubt it must
    // set m_detectedBaudRate to 0 first, as ReEstablishVehicleCommunications does.
    if (m_detectedBaudRate != 0 && serial)
        return ConfigureSerial(m_detectedBaudRate) ? kStatusSuccess : kStatusCommPortConfigFailed;
    // A network port has no bit rate; the single entry 0 makes the loop run once for it.
    const std::vector<uint32_t> rates = serial ? DetectionRates() : std::vector<uint32_t>{0};
    // At a wrong rate an adapter gives no usable answer, so the serial tries are kept short; a
    // network link has a single try and gets more time.
    const uint32_t timeout = serial ? 150 : 500;
    for (uint32_t i = 0; i < rates.size(); ++i) {
        uint32_t rate = rates[i];
        if (serial) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Trying %u baud...\n", rate);
            if (!ConfigureSerial(rate))
                return kStatusCommPortConfigFailed;
        }
        if (i > 0) {
            // The commands tried at the previous rate may have left characters in the adapter's
            // line buffer. The carriage return ends that line, and the flush after the pause
            // removes its answer.
            GetDataPort()->WriteByte('\r');
            SleepMs(50);
        }
        GetDataPort()->Flush();
        // The result is not used. An adapter with echo off fails the echo check although it obeys
        // the command, and the next command shows whether the link works.
        Elm32xEnableEcho(true, timeout);
        GetDataPort()->Flush();
        // A "?" comes from an adapter at this rate that refuses the command: no other rate helps.
        if (!Elm32xEnableLineFeeds(false, timeout)) {
            if (m_lastAnswerUnknown)
                return CommandFailureStatus("ATL0", kStatusInterfaceCommFailure);
            continue;
        }
        if (!Elm32xGetElmType(timeout)) {
            if (m_lastAnswerUnknown)
                return CommandFailureStatus("ATI", kStatusInterfaceCommFailure);
            continue;
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"%u baud worked!\n", rate);
        m_detectedBaudRate = rate;
        NoteFoundRate(rate);
        // Comes last because it needs the chip type and a working rate. The result keeps the
        // driver from switching the bit rate later.
        m_readyOrNot = Elm32xIsReadyOrNotDevice();
        return kStatusSuccess;
    }
    return kStatusInterfaceCommFailure;
}

namespace {

// The rate each serial port's adapter was last found at, while the program runs: the close
// leaves the adapter there, so the next driver on the port (every connection has its own) tries
// it first.
std::mutex g_foundRatesLock;
std::map<std::u16string, uint32_t> g_foundRates;

} // namespace

void ObdiiInterfaceElm32x::NoteFoundRate(uint32_t rate)
{
    if (!IsSerialPort() || rate == 0)
        return;
    // The rate the adapter was found at, which it also returns to after a reset. It stays when
    // m_detectedBaudRate moves on to a faster rate, and CloseConnection goes back to it.
    m_resetBaudRate = rate;
    std::lock_guard<std::mutex> lock(g_foundRatesLock);
    g_foundRates[GetDataPort()->GetName()] = rate;
}

std::vector<uint32_t> ObdiiInterfaceElm32x::DetectionRates() const
{
    std::vector<uint32_t> rates = {9600, 38400, 115200};
    // What this driver found itself comes before what another one noted for the same port name.
    uint32_t first = m_resetBaudRate;
    if (first == 0 && GetDataPort()) {
        std::lock_guard<std::mutex> lock(g_foundRatesLock);
        auto found = g_foundRates.find(GetDataPort()->GetName());
        if (found != g_foundRates.end())
            first = found->second;
    }
    // The known rate is moved to the front and not added: 38400 gives 38400, 9600, 115200. A rate
    // outside the three is ignored, and the usual order stays.
    if (first != 0 && std::find(rates.begin(), rates.end(), first) != rates.end()) {
        rates.erase(std::remove(rates.begin(), rates.end(), first), rates.end());
        rates.insert(rates.begin(), first);
    }
    return rates;
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xEstablishElmConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Elm32xEstablishElmConnection(0x%08X)\n", protocol);
    ObdiiStatus status = Elm32xDetectElmBaudRate();
    // Reported as soon as the adapter is known to answer or not; the settings and the vehicle come
    // later and may still fail.
    ReportConnectionStatus(status == kStatusSuccess ? 1 : 0);
    if (status != kStatusSuccess)
        return status;
    GetDataPort()->Flush();
    status = ApplyNeededSettings();
    if (status != kStatusSuccess)
        return status;
    return Elm32xCompleteEstablishment(protocol);
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xCompleteEstablishment(uint32_t protocol)
{
    ObdiiStatus status = kStatusSuccess;
    if (protocol == ObdiiProtocol::ALL_OBDII) {
        // The result of an earlier search is cleared, since both values are read after this one to
        // explain a failure or to fill in for a missing description.
        m_searchFailure = kStatusProtocolDetectFailed;
        m_answeredProtocolNumber = 0;
        // A plain ELM327 is led through the protocols one by one from here; the other chips search
        // by themselves when they get the first request.
        bool initialised = (m_ElmType == kElmType327 && m_ElmBrand == kElmBrandElm)
                               ? Elm32xPerformManualBusInit(protocol)
                               : Elm32xPerformBusInit(protocol);
        // A refused essential command is the real reason for a failed search, so it is looked at
        // before the search result.
        if (!m_refusedEssential.empty())
            return kStatusInterfaceNotSupported;
        if (!initialised)
            return SearchFailureStatus();
        uint32_t found = Elm32xGetProtocolTypeFromCar();
        if (found == 0)
            return kStatusProtocolDetectFailed;
        m_activeProtocol = found;
    } else {
        status = ConnectOnSpecificProtocol(protocol);
        if (status != kStatusSuccess)
            return status;
        // Set before the finishing steps, because ResetExchangeState copies it for a reconnect and
        // the default filters are chosen by it.
        m_activeProtocol = protocol;
    }
    return Elm32xFinishEstablishment();
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xFinishEstablishment()
{
    Elm32xCommandScript script;
    BuildTimeoutScript(script);
    ObdiiStatus status = RunScriptBlocking(script);
    // Refusals of the optional commands do not show up here. What does is either a missing
    // essential command, passed on as it is, or a link that does not work.
    if (status != kStatusSuccess)
        return status == kStatusInterfaceNotSupported ? status : kStatusInterfaceCommFailure;
    // Comes after the protocol has been found, so the long search runs at the rate that is known
    // to work. The filters are set last, once the exchange state has been cleared.
    SetDesiredBaudRate();
    Elm32xDetectResponseCountSupport();
    ResetExchangeState();
    if (HasStFilters() && !OBDLinkApplyDefaultFilters())
        return kStatusInvalidMessageFilter;
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::ConnectOnSpecificProtocol(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ConnectOnSpecificProtocol(0x%08X)\n", protocol);
    Elm32xCommandScript script;
    ObdiiStatus status = BuildSpecificProtocolScript(protocol, script);
    if (status == kStatusSuccess)
        status = RunScriptBlocking(script);
    if (status == kStatusSuccess)
        ObdiiTracePrint(kObdiiTraceDriver, u"ConnectOnSpecificProtocol() Success!\n");
    return status;
}

ObdiiStatus ObdiiInterfaceElm32x::BuildSpecificProtocolScript(uint32_t protocol,
                                                              Elm32xCommandScript &script)
{
    // Turns a protocol value into the adapter's protocol number and the commands around it;
    // nothing is sent yet. For 11-bit CAN with rate class 0x41 the number is 6 and the script
    // reads ATBI, ATM0, ATTP6, ATM1, ATBI, with ATAR after ATTP6 on adapters with ST commands.
    script.Clear();
    if (m_ElmType != kElmType327)
        return kStatusInterfaceNotSupported;
    // The second byte of the value holds a pin assignment other than the usual one, which only
    // this brand can switch to.
    if ((protocol & 0xFF00) != 0 && m_ElmBrand != kElmBrandObdLink) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ConnectOnSpecificProtocol() Unsupported pin assignment!\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    // Bypassing the bus initialisation is the normal case. It is turned off below when the
    // protocol value asks for a slow or fast init, since that init must then really take place.
    bool bypass = true;
    uint32_t number = 0;
    uint32_t isoRate = 0;
    int isoAddress = -1;
    const uint8_t format = static_cast<uint8_t>(protocol & 0xFF);
    const uint8_t rateClass = static_cast<uint8_t>(protocol >> 24);
    const bool slow = (protocol & ObdiiProtocol::kFlagSlowInit) != 0;
    const bool fast = (protocol & ObdiiProtocol::kFlagFastInit) != 0;
    if (protocol == ObdiiProtocol::FORD_MSCAN) {
        // The offset of 1000 marks an ST protocol number, sent as "STP53" below and refused for
        // other brands.
        number = 1053;
    } else if (protocol == ObdiiProtocol::GM_SWCAN) {
        number = 1063;
    } else if (format == 0x10) {
        number = 2;
    } else if (format == 0x11) {
        number = 1;
    } else if (format == 0x12 || format == 0x20 || (format >= 0x50 && format <= 0x53)) {
        number = 3;
        if (slow)
            bypass = false;
        if (fast) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ConnectOnSpecificProtocol() Invalid combination "
                                               u"of ISO-9141 and fast init!\n");
            return kStatusInvalidProtocol;
        }
        // The formats from 0x50 to 0x53 differ only in the address the init is sent to; the
        // remaining ones use 0x33.
        isoAddress = format == 0x50 ? 0x10
                     : format == 0x51 ? 0x18
                     : format == 0x52 ? 0x28
                     : format == 0x53 ? 0x58
                                      : 0x33;
        isoRate = 10400;
    } else if (format == 0x13) {
        number = 5;
        if (slow || fast)
            bypass = false;
        isoRate = 10400;
    } else if (format == 0x24) {
        number = 5;
        isoRate = 4800;
    } else if (format == 0x14) {
        if (rateClass != 0x41 && rateClass != 0x42) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"ConnectOnSpecificProtocol() Invalid baud rate for 11-bit CAN!\n");
            return kStatusInvalidProtocol;
        }
        // The rate class picks between the two numbers for the same identifier length: 0x41 gives
        // 6 and 0x42 gives 8. For 29-bit they are 7 and 9.
        number = rateClass == 0x41 ? 6 : 8;
    } else if (format == 0x15) {
        if (rateClass != 0x41 && rateClass != 0x42) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"ConnectOnSpecificProtocol() Invalid baud rate for 29-bit CAN!\n");
            return kStatusInvalidProtocol;
        }
        number = rateClass == 0x41 ? 7 : 9;
    } else {
        ObdiiTracePrint(kObdiiTraceDriver, u"ConnectOnSpecificProtocol() Unknown protocol!\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    char command[32];
    if (isoAddress >= 0) {
        // The default address is what the adapter uses anyway: a refusal of it does no harm.
        std::snprintf(command, sizeof command, "ATIIA%02X\r", isoAddress);
        script.Command(command, true,
                       isoAddress == 0x33 ? kStatusSuccess : kStatusInterfaceCommFailure)
            .refusal = Elm32xScriptStep::Optional;
    }
    if (isoRate != 0) {
        if (isoRate == 10400)
            std::snprintf(command, sizeof command, "ATIB10\r");
        else if (isoRate == 9600)
            std::snprintf(command, sizeof command, "ATIB96\r");
        else if (m_ElmBrand == kElmBrandObdLink)
            std::snprintf(command, sizeof command, "STIBR%u\r", isoRate);
        else
            return kStatusInterfaceCommFailure;  // a rate the adapter cannot be told
        // Without the command the adapter keeps its own bus rate (10400 baud).
        script.Command(command, true, kStatusInterfaceCommFailure).refusal =
            Elm32xScriptStep::Optional;
    }
    if (number >= 1000 && m_ElmBrand != kElmBrandObdLink) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Cannot try OBDLink protocol on non-OBDLink device!\n");
        // Steps have already been added, so the script is emptied: with a failure status the
        // caller must not find anything to run.
        script.Clear();
        return kStatusProtocolDetectFailed;
    }
    if (bypass)
        script.Command("ATBI\r", true, kStatusSuccess).refusal = Elm32xScriptStep::Optional;
    // The adapter's memory is off while the protocol is tried, so that a protocol that does not
    // work is not stored as its default.
    script.Command("ATM0\r", true, kStatusInterfaceCommFailure).refusal =
        Elm32xScriptStep::Optional;
    // A protocol the adapter refuses is reported once the memory is back on.
    if (number >= 1000)
        std::snprintf(command, sizeof command, "STP%u\r", number - 1000);
    else
        std::snprintf(command, sizeof command, "ATTP%u\r", number);
    Elm32xScriptStep &tried = script.Command(command, true, kStatusSuccess);
    // The failure is kept back and does not stop the script, because "ATM1" must still go out;
    // otherwise the adapter would be left with its memory off.
    tried.deferredFailure = kStatusProtocolDetectFailed;
    tried.refusal = Elm32xScriptStep::Needed;
    if (IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdLink, 1, 2)) {
        // The protocol switch also resets the adapter's receive filters.
        tried.skipOnFailure = 1;
        Elm32xScriptStep &reset = script.Command("ATAR\r", true, kStatusSuccess);
        reset.deferredFailure = kStatusProtocolDetectFailed;
        reset.refusal = Elm32xScriptStep::Optional;
    }
    script.Command("ATM1\r", true, kStatusInterfaceCommFailure).refusal =
        Elm32xScriptStep::Optional;
    if (bypass) {
        Elm32xScriptStep &bypassed = script.Command("ATBI\r", true, kStatusInterfaceCommFailure);
        // With a failure already waiting to be reported the bypass makes no sense, so the step is
        // left out.
        bypassed.skipIfDeferred = true;
        bypassed.refusal = Elm32xScriptStep::Optional;
    }
    return kStatusSuccess;
}

bool ObdiiInterfaceElm32x::Elm32xPerformBusInit(uint32_t)
{
    // The first request makes the adapter search the bus by itself, which is why the answer may
    // take 20 seconds. Up to three attempts are made; a lost echo or a missing prompt goes to the
    // next one without a reset.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Sending Mode $01 Pid $00 to start bus init...\n");
        if (!WriteString("0100\r", kCommandTimeoutMs))
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, u"Waiting 20 seconds for bus initialization...\n");
        char answer[251];
        if (!WaitForPrompt(answer, 250, 20000, '>'))
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, u"Got reply: %hs\n", answer);
        // Tested before the error words, since "?" is one of them and a refusal would otherwise be
        // tried again as a failed bus.
        if (*SkipLineStart(answer) == '?') {
            NoteRefusedCommand("0100");
            return false;
        }
        if (!Elm32xIsErrorReply(answer)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Bus initialization worked.\n");
            return true;
        }
        NoteSearchAnswer(answer);
        if (attempt < 2) {
            // After the first failure the reset follows at once; after the second there is a pause
            // of 6 seconds before it. The third failure ends the loop with no further reset.
            if (attempt == 1) {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"Bus init failed. Trying again in 6 seconds.\n");
                SleepMs(6000);
            }
            ObdiiTracePrint(kObdiiTraceDriver, u"Bus init failed. Resetting ELM chip.\n");
            Elm32xResetDevice();
            // The reset has put the adapter back to its defaults, so echo, line feeds and headers
            // must be set again before the next request.
            ApplyNeededSettings();
        }
        if (m_ElmType == kElmType327) {
            // The chip goes back to automatic selection, so the next request starts a new search
            // instead of staying with the last protocol.
            if (!Elm32xElm327SetProtocolAuto(0))
                return false;
            if (IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandAny, 1, 3))
                Elm32xSendCommandExpectOk("ATSP00\r");
        }
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Bus initialization failed.\n");
    return false;
}

bool ObdiiInterfaceElm32x::Elm32xPerformManualBusInit(uint32_t protocol)
{
    if (m_ElmType != kElmType327) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: manual bus initialization only works for the ELM327!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Disabling memory function for manual bus initialization...\n");
    // An adapter without the memory command never stores a protocol it only tried.
    if (!SendOptionalCommand("ATM0\r")) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Error disabling memory function!\n");
        return false;
    }
    bool found = Elm32xManualBusInitTryAllProtocols(protocol);
    if (!m_refusedEssential.empty())
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"Re-enabling memory function...\n");
    if (!SendOptionalCommand("ATM1\r")) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Error re-enabling memory function!\n");
        return false;
    }
    if (found)
        return true;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Manual bus initialization failed. Resetting ELM device...\n");
    // Leaves the adapter in a known state for a later try: the reset undoes the last protocol
    // selected, and the settings it also undoes are applied again.
    Elm32xResetDevice();
    ApplyNeededSettings();
    return false;
}

bool ObdiiInterfaceElm32x::Elm32xManualBusInitTryAllProtocols(uint32_t)
{
    struct Step {
        uint32_t action;  // 1 try a protocol, 2 delay, 3 placeholder
        uint32_t value;
        const char16_t *text;
    };
    // Protocols are tried in this order, with pauses between the slow buses. The first two rows
    // are empty places, filled only on newer chips and passed over otherwise.
    Step plan[] = {
        {3, 0, u"11-bit CAN Placeholder"},
        {3, 0, u"29-bit CAN Placeholder"},
        {1, 2, u"Trying J1850-VPW"},
        {1, 1, u"Trying J1850-PWM"},
        {1, 3, u"Trying ISO-9141"},
        {2, 5000, u"Delaying for five seconds"},
        {1, 4, u"Trying ISO-14230 (Slow)"},
        {2, 1000, u"Delaying for one second"},
        {1, 5, u"Trying ISO-14230 (Fast)"},
        {2, 1000, u"Delaying for one second"},
        {1, 6, u"Trying CAN (11-bit 500Kbps)"},
        {1, 7, u"Trying CAN (29-bit 500Kbps)"},
        {1, 8, u"Trying CAN (11-bit 250Kbps)"},
        {1, 9, u"Trying CAN (29-bit 250Kbps)"},
    };
    // Newer genuine chips try the common 500 kbit/s CAN buses first.
    if (IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandElm, 1, 3)) {
        // Rows 10 and 11 are protocols 6 and 7. They are copied and not moved, so both are tried
        // once at the start and again in their usual place; a change to the table must keep these
        // two positions right.
        plan[0] = plan[10];
        plan[1] = plan[11];
    }
    static const char16_t kRule[] =
        u"==========================================================================\n";
    for (const Step &step : plan) {
        if (step.action == 3)
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, kRule);
        ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xManualBusInitTryAllProtocols() %s...\n",
                        step.text);
        ObdiiTracePrint(kObdiiTraceDriver, kRule);
        if (step.action == 2) {
            SleepMs(step.value);
            continue;
        }
        // A protocol that cannot be selected is passed over, unless the adapter answered "?". Then
        // the select command itself is missing, and the rest of the plan would fail in the same
        // way.
        if (!Elm327TryProtocol(step.value)) {
            // A protocol select the adapter does not know ends the search: no other will do.
            if (m_lastAnswerUnknown) {
                char command[16];
                std::snprintf(command, sizeof command, "ATTP%u", step.value);
                NoteRefusedCommand(command);
                return false;
            }
            continue;
        }
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Sending Mode $01 Pid $00 to start manual bus init...\n");
        // The request makes the adapter start up the bus it was just told to use, and 6 seconds
        // are allowed for that since a slow init takes several.
        if (!WriteString("0100\r", kCommandTimeoutMs))
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, u"Waiting 6 seconds for manual bus initialization...\n");
        char answer[251];
        if (!WaitForPrompt(answer, 250, 6000, '>'))
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, u"Got reply: %hs\n", answer);
        if (*SkipLineStart(answer) == '?') {
            NoteRefusedCommand("0100");
            return false;
        }
        if (!Elm32xIsErrorReply(answer)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Manual bus initialization worked.\n");
            // Kept so that Elm32xProtocolFromNumber can fall back on it when the adapter cannot
            // describe the protocol.
            m_answeredProtocolNumber = step.value;
            return true;
        }
        // Remembered for the report to the user; the next protocol is tried all the same.
        NoteSearchAnswer(answer);
        if (Elm32xIsErr94Reply(answer)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ERR94 DETECTED!!!*****************************"
                                               u"***************************************\n");
            ObdiiTracePrint(kObdiiTraceDriver, u"Re-applying needed settings...\n");
            ApplyNeededSettings();
            ObdiiTracePrint(kObdiiTraceDriver, u"ERR94 HANDLED - RESUMING DETECTION PROCESS...****"
                                               u"************************************\n");
        }
    }
    return false;
}

void ObdiiInterfaceElm32x::NoteSearchAnswer(const char *answer)
{
    // The adapter's own verdict beats our generic one; the search's verdict beats a bus's.
    if (Contains(answer, "UNABLE TO CONNECT"))
        m_searchFailure = kStatusVehicleCommFailed;
    else if (Contains(answer, "BUS INIT") && Contains(answer, "ERROR") &&
             m_searchFailure != kStatusVehicleCommFailed)
        m_searchFailure = kStatusBusInitFailed;
}

ObdiiStatus ObdiiInterfaceElm32x::SearchFailureStatus() const
{
    // Only the trace text differs; the status returned is the one NoteSearchAnswer settled on, or
    // the generic one when no answer gave a better reason.
    if (m_searchFailure == kStatusVehicleCommFailed)
        ObdiiTracePrint(kObdiiTraceError,
                        u"The adapter is UNABLE TO CONNECT to the vehicle: no control unit "
                        u"answered on any protocol. Is the ignition on?\n");
    else if (m_searchFailure == kStatusBusInitFailed)
        ObdiiTracePrint(kObdiiTraceError, u"The vehicle's bus did not initialise (BUS INIT: "
                                          u"...ERROR). Is the ignition on?\n");
    else
        ObdiiTracePrint(kObdiiTraceError, u"No vehicle protocol answered.\n");
    return m_searchFailure;
}

namespace {

// The words are those that must all appear in the adapter's description; places not needed are
// null. The table is read by digit less one, so the row for digit 1 must be first and none may be
// missing.
struct ProtocolRow {
    uint32_t digit;
    const char *words[3];
    uint32_t protocol;
    const char16_t *trace;
};

const ProtocolRow kProtocolRows[] = {
    {1, {"J1850 PWM", nullptr, nullptr}, ObdiiProtocol::OBDII_J1850PWM, u"ELM327 protocol type PWM\n"},
    {2, {"J1850 VPW", nullptr, nullptr}, ObdiiProtocol::OBDII_J1850VPW, u"ELM327 protocol type VPW\n"},
    {3, {"9141-2", nullptr, nullptr}, ObdiiProtocol::OBDII_ISO9141_SLOW_INIT,
     u"ELM327 protocol type ISO9141\n"},
    {4, {"14230-4", "slow", nullptr}, ObdiiProtocol::OBDII_ISO14230_SLOW_INIT,
     u"ELM327 protocol type ISO14230 (Slow Init)\n"},
    {5, {"14230-4", "fast", nullptr}, ObdiiProtocol::OBDII_ISO14230_FAST_INIT,
     u"ELM327 protocol type ISO14230 (Fast Init)\n"},
    {6, {"15765-4", "11 bit ID", "500K"}, ObdiiProtocol::OBDII_ISO15765_11BIT_500,
     u"ELM327 protocol type CAN 11-bit (500Kbps)\n"},
    {7, {"15765-4", "29 bit ID", "500K"}, ObdiiProtocol::OBDII_ISO15765_29BIT_500,
     u"ELM327 protocol type CAN 29-bit (500Kbps)\n"},
    {8, {"15765-4", "11 bit ID", "250K"}, ObdiiProtocol::OBDII_ISO15765_11BIT_250,
     u"ELM327 protocol type CAN 11-bit (250Kbps)\n"},
    {9, {"15765-4", "29 bit ID", "250K"}, ObdiiProtocol::OBDII_ISO15765_29BIT_250,
     u"ELM327 protocol type CAN 29-bit (250Kbps)\n"},
};

} // namespace

uint32_t ObdiiInterfaceElm32x::Elm32xElm327DescribeProtocolByNumber()
{
    bool agv = m_ElmBrand == kElmBrandAgv;
    char answer[51];
    const char *command = agv ? "ATN\r" : "ATDPN\r";
    // Asked a second time when the first answer does not come, since the whole connection depends
    // on it. An adapter that knows no such command answers "?" and is dealt with below.
    if (!SendAndWait(command, answer, 50, kDescribeTimeoutMs) &&
        !SendAndWait(command, answer, 50, kDescribeTimeoutMs))
        return 0;
    if (*SkipLineStart(answer) == '?') {
        // Without a description the protocol that answered the search is kept.
        NoteRefusedCommand(command);
        return 0;
    }
    return Elm32xParseProtocolNumber(answer, agv);
}

uint32_t ObdiiInterfaceElm32x::Elm32xParseProtocolNumber(const char *answer, bool agv)
{
    const char *p = SkipLineStart(answer);
    // The letter in front marks a protocol that was found automatically: "A6" means 6, and a plain
    // "6" is read the same way. Anything that is no digit gives 0, meaning not known.
    if (*p == (agv ? 'F' : 'A'))
        ++p;
    return IsDigit(*p) ? static_cast<uint32_t>(*p - '0') : 0;
}

uint32_t ObdiiInterfaceElm32x::Elm32xElm327DescribeProtocol()
{
    char answer[101];
    if (!SendAndWait("ATDP\r", answer, 100, kDescribeTimeoutMs) &&
        !SendAndWait("ATDP\r", answer, 100, kDescribeTimeoutMs))
        return 0;
    return Elm32xParseProtocolDescription(answer);
}

uint32_t ObdiiInterfaceElm32x::Elm32xParseProtocolDescription(const char *answer)
{
    static const uint32_t kOrder[] = {1, 2, 3, 4, 5, 8, 6, 9, 7};
    // The first row whose words all appear wins. A text with "15765-4", "11 bit ID" and "500K"
    // fails row 8 for want of "250K" and is found as 6.
    for (uint32_t digit : kOrder) {
        const ProtocolRow &row = kProtocolRows[digit - 1];
        bool all = true;
        for (const char *word : row.words)
            if (word && !Contains(answer, word))
                all = false;
        if (all)
            return digit;
    }
    return 0;
}

uint32_t ObdiiInterfaceElm32x::Elm32xGetProtocolTypeFromCar()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Elm32xGetProtocolTypeFromCar()\n");
    // The first two chips speak a single protocol, so nothing is asked. The ELM323 has two, told
    // apart by a reply, and the ELM327 is asked which one it has settled on.
    switch (m_ElmType) {
    case kElmType320:
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM320 protocol type PWM\n");
        return ObdiiProtocol::OBDII_J1850PWM;
    case kElmType322:
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM322 protocol type VPW\n");
        return ObdiiProtocol::OBDII_J1850VPW;
    case kElmType323: {
        // The keep-alive interval, the headers and one request (see BuildIsoOrKwpScript).
        uint32_t found = Elm32xIsItIsoOrKwp();
        if (found == ObdiiProtocol::OBDII_ISO9141_SLOW_INIT)
            ObdiiTracePrint(kObdiiTraceDriver, u"ELM323 protocol type ISO9141\n");
        else if (found != 0)
            ObdiiTracePrint(kObdiiTraceDriver, u"ELM323 protocol type ISO14230\n");
        return found;
    }
    case kElmType327: {
        bool oldObdKey = m_ElmBrand == kElmBrandObdKey &&
                         !IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdKey, 1, 3);
        // Older versions of this brand are asked for the protocol as text, the others for its
        // number; both ways end in the same digit.
        uint32_t digit = oldObdKey ? Elm32xElm327DescribeProtocol()
                                   : Elm32xElm327DescribeProtocolByNumber();
        return Elm32xProtocolFromNumber(digit);
    }
    default:
        ObdiiTracePrint(kObdiiTraceDriver, u"ELM32x protocol type UNKNOWN\n");
        return 0;
    }
}

bool ObdiiInterfaceElm32x::Elm32xUsesDescriptionText()
{
    return m_ElmBrand == kElmBrandObdKey &&
           !IsElmVersionSpecificFeaturesSupported(kElmType327, kElmBrandObdKey, 1, 3);
}

uint32_t ObdiiInterfaceElm32x::Elm32xProtocolFromNumber(uint32_t digit)
{
    // Takes over only when the digit is out of range, so a description that did arrive always wins
    // over the noted number.
    if ((digit < 1 || digit > 9) && m_answeredProtocolNumber >= 1 &&
        m_answeredProtocolNumber <= 9) {
        // The description did not come, but this protocol has just answered "0100".
        ObdiiTracePrint(kObdiiTraceDriver, u"Keeping protocol %u, which answered the search.\n",
                        m_answeredProtocolNumber);
        digit = m_answeredProtocolNumber;
    }
    if (digit >= 1 && digit <= 9) {
        ObdiiTracePrint(kObdiiTraceDriver, kProtocolRows[digit - 1].trace);
        return kProtocolRows[digit - 1].protocol;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ELM327 protocol type UNKNOWN\n");
    return 0;
}

uint32_t ObdiiInterfaceElm32x::Elm32xIsItIsoOrKwp()
{
    Elm32xCommandScript script;
    BuildIsoOrKwpScript(script);
    if (RunScriptBlocking(script) != kStatusSuccess)
        return 0;
    // The answer to the last command, the request, is what is looked at; the setting commands
    // before it only prepare it.
    return IsoOrKwpFromAnswer(script.LastCommandAnswer().c_str());
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xCloseConnection(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Elm32xCloseConnection()\n");
    // The adapter must be back in its normal mode before it can take a command.
    if (m_imfdMode)
        SwitchToObdMode();
    // Ending the protocol is a courtesy to the adapter and cannot fail the close: the state is
    // reset and success returned whatever it answers.
    if (m_ElmType == kElmType327 && GetDataPort() && !IsCommandMissing("ATPC") &&
        !Elm32xElm327ProtocolClose(timeoutMs) && m_lastAnswerUnknown)
        NoteRefusedCommand("ATPC");
    // Clears m_detectedBaudRate and the chip type as well, so whoever needs them afterwards must
    // save them first.
    ResetAsFromClose();
    return kStatusSuccess;
}

void ObdiiInterfaceElm32x::ReturnToResetRate(uint32_t limitMs)
{
    // Nothing to do when the rate was never raised or is not known. It must run before
    // Elm32xCloseConnection, which forgets the present rate.
    if (!IsSerialPort() || m_resetBaudRate == 0 || m_detectedBaudRate == 0 ||
        m_detectedBaudRate == m_resetBaudRate)
        return;
    ObdiiTracePrint(kObdiiTraceDriver, u"Returning to %u baud before the reset...\n",
                    m_resetBaudRate);
    Elm32xCommandScript script;
    uint32_t rate = BuildBaudRateScriptTo(m_resetBaudRate, script);
    if (rate != 0)
        AfterBaudRateScript(RunScriptBlocking(script, limitMs), rate);
}

ObdiiStatus ObdiiInterfaceElm32x::CloseConnection()
{
    // The user waits for the close (Disconnect, Exit): all its answers share one budget on the
    // interface clock, and an answer that does not come in time is not chased with a resync,
    // since the port closes after the reset.
    ObdiiClock *clock = GetClock();
    const int64_t deadline = clock->NowMs() + kCloseBudgetMs;
    auto remaining = [clock, deadline]() -> uint32_t {
        const int64_t left = deadline - clock->NowMs();
        return left > 0 ? static_cast<uint32_t>(left) : 0;
    };
    const bool wasResyncing = m_resyncing;
    // With the flag set, Resync returns at once, so no wait below can add its 300 and 500 ms on
    // top of the budget. The old value is put back at the end.
    m_resyncing = true;
    // The answer to the last request ends before the close's commands begin.
    if (GetDataPort())
        DoWaitForPrompt(remaining());
    // The reset returns the adapter to the rate it was found at; it is moved there first, so that
    // the reset's answer comes at the rate the port listens at and nothing waits for it in vain.
    ReturnToResetRate(remaining());
    // Read after the attempt to go back and before the close clears it: if it still differs from
    // the reset rate, the switch did not work.
    const uint32_t rate = m_detectedBaudRate;
    // With 400 ms of the 1000 used, 600 are left and the command gets 500; with 700 used it gets
    // 300.
    ObdiiStatus status = Elm32xCloseConnection(std::min(remaining(), kCommandTimeoutMs));
    if (rate != 0 && m_resetBaudRate != 0 && rate != m_resetBaudRate && IsSerialPort()) {
        // The switch back failed: the answer to the reset comes at the other rate, unreadable.
        if (WriteString("ATZ\r", kCommandTimeoutMs) && ConfigureSerial(m_resetBaudRate))
            DiscardInputFor(std::min(remaining(), kLatePromptMs));
    } else {
        Elm32xResetDevice(remaining());
    }
    m_resyncing = wasResyncing;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return status;
}

ObdiiStatus ObdiiInterfaceElm32x::ReEstablishVehicleCommunications()
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReEstablishVehicleCommunications()\n");
    // The adapter may have lost power and come back at its reset rate, so the rate is probed again
    // instead of being trusted.
    m_detectedBaudRate = 0;
    // After four failures in a row the port itself is given up, and the search below looks for the
    // adapter anew, perhaps on another port. Until then the same port is tried again.
    if (m_reconnectFailures > 3) {
        Elm32xCloseConnection();
        SetDataPort(nullptr);
        m_reconnectFailures = 0;
    }
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (!GetDataPort())
            return status != kStatusSuccess ? status : ObdiiStatus{kStatusInterfaceNotFound};
    }
    // The protocol comes from the last connection that was completed. A success sets the failure
    // count back to 0 in ResetExchangeState.
    ObdiiStatus status = Elm32xEstablishElmConnection(m_reconnectProtocol);
    if (status != kStatusSuccess) {
        ++m_reconnectFailures;
        return status;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::PingInterface()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceElm32x::PingInterface()\n");
    // The answer to a request still under way must be read first, or it would be taken for the
    // echo of the ping command.
    DoWaitForPrompt();
    if (Elm32xIdentify()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceElm32x::ReadBatteryVoltage(double &volts)
{
    // The caller gets 0.0 volts together with the failure status, and not an old value.
    volts = 0.0;
    DoWaitForPrompt();
    return Elm327ReadInputVoltage(&volts) ? kStatusSuccess : kStatusInterfaceCommFailure;
}

PString ObdiiInterfaceElm32x::GetInterfaceDescription()
{
    PString text = m_identification;
    PDataPort *port = GetDataPort();
    if (port && port->GetType() == PDataPort::TypeTcp) {
        PString url = port->GetUrl();
        // The scheme is six characters long and is cut only when it stands at the very start.
        if (url.Find(u"tcp://") == 0)
            url.RemoveLeft(6);
        text.Append(u" (");
        text.Append(url);
        text.Append(u")");
    } else if (port && port->GetType() == PDataPort::TypeBluetoothSocket) {
        static const char16_t *const kBrands[] = {u"PLXDevices", u"ViruRara.net", u"Vital OBD",
                                                  u"OBDKey",     u"OBDPro",       u"ElmCan"};
        PString name(port->GetName());
        text.Append(u" (Bluetooth");
        // The first known name found in the device's Bluetooth name is shown; a device with none
        // of them gets the plain "(Bluetooth)".
        for (const char16_t *brand : kBrands) {
            if (name.Find(brand) >= 0) {
                text.Append(u" ");
                text.Append(brand);
                break;
            }
        }
        text.Append(u")");
    }
    // The identification is kept as the adapter sent it and may hold line ends, which must not
    // reach a one-line description.
    text.Replace(u"\r", u"");
    text.Replace(u"\n", u"");
    return text;
}

// ============================================================================ step-wise open

void ObdiiInterfaceElm32x::Elm32xAsyncWorker_Reset()
{
    // Drops an open that is under way, with all its progress, and goes back to "not connected".
    m_asyncOpenStatus = kStatusInterfaceNotConnected;
    m_asyncContext.reset();
}

bool ObdiiInterfaceElm32x::SupportsAsyncOpen()
{
    return true;
}

ObdiiStatus ObdiiInterfaceElm32x::OpenConnectionEx(uint32_t protocol)
{
    return Elm32xOpenConnectionEx(protocol);
}

ObdiiStatus ObdiiInterfaceElm32x::Elm32xOpenConnectionEx(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Elm32xOpenConnectionEx() ObdiiProtocol = 0x%08x\n",
                    protocol);
    // Only prepares the step-wise open: nothing is sent here, and success means that the work can
    // begin. An open already under way is dropped first.
    Elm32xAsyncWorker_Reset();
    m_asyncContext = std::make_unique<Elm32xAsyncContext>();
    // The request and the status must be in place before the first state is set, since
    // AsyncOpenWorker goes on from what it finds here.
    m_asyncContext->requestedProtocol = protocol;
    m_asyncOpenStatus = kStatusEstablishingConnection;
    m_asyncContext->SetAsyncState(ELM_ASYNC_STATE_INITIALIZE);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceElm32x::AsyncOpenWorker()
{
    // Without a context no step-wise open has been started, and the stored status is changed too,
    // so that GetAsyncOpenState tells the same.
    if (!m_asyncContext) {
        m_asyncOpenStatus = kStatusInvalidState;
        return kStatusInvalidState;
    }
    if (IsObdiiVerbosePrintEnabled()) {
        ObdiiVerbosePrint(u"ELM Async Connection Worker State Call Stack:\n");
        const PArrayUint32 &stack = m_asyncContext->stateStack;
        for (uint32_t i = 0; i < stack.GetCount(); ++i)
            ObdiiVerbosePrint(u"%u: %s\n", i, GetElm32xAsyncStateName(stack[i]));
    }
    // One call does one step and returns, so the caller keeps control between the steps and must
    // call again until the open has ended.
    return m_asyncContext->Step(*this);
}

ObdiiStatus ObdiiInterfaceElm32x::GetAsyncOpenState()
{
    return m_asyncOpenStatus;
}
