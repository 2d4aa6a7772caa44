/*
 * Plays an ELM327-style diagnostic adapter together with the vehicle behind it, for a program at
 * the other end of the link. Engine works on the device's thread: bytes gather into a line, and a
 * carriage return sends it through AnswerLine, which applies a queued fault, echoes, and lets
 * Execute choose between AT commands, ST commands and vehicle requests. Request brings up the bus,
 * collects and filters the ECUs' answers and prints them in order of latency. Settings shared with
 * the calling thread are guarded by one mutex, and version counters tell the device thread when to
 * renew its copies. State() returns the last published snapshot, so changes are published before
 * the prompt.
 */
#include "support/elmsim.h"

#include "support/drivepids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

const size_t kMaxCommand = 200;  // longer input lines are answered with "?"
// At the cap the older half is erased in one go, so the vector is shifted once per 100000 commands
// instead of at every new one. The list of exchanges follows the same rule.
const size_t kCommandJournal = 200000;  // commands kept for Commands()

// The rate a divisor or code really gives, named by the standard rate it is close enough to.
unsigned NominalRate(unsigned rate)
{
    static const unsigned kRates[] = {9600,   14400,  19200,  38400,  57600,  115200,
                                      128000, 230400, 500000, 1000000, 2000000};
    // Divisor 0x23, for example, gives 4000000 / 35 = 114285, less than one percent below 115200.
    // A rate that matches no entry is returned unchanged.
    for (unsigned standard : kRates) {
        if (PtyDevice::RatesMatch(rate, standard))
            return standard;
    }
    return rate;
}

// Accepts upper case alone, which is enough because command lines pass through Normalise first.
// Empty text is not hex, so an argument left out is refused as well.
bool IsHex(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

// A hex argument of exactly `digits` digits.
bool HexArgument(const std::string &text, size_t digits, unsigned &value)
{
    // Checking length and digits first keeps std::stoul from throwing; on false the caller's value
    // is untouched.
    if (text.size() != digits || !IsHex(text))
        return false;
    value = static_cast<unsigned>(std::stoul(text, nullptr, 16));
    return true;
}

// Brings "01 0c" and "010C" to the same form, so that commands, faults and refused entries can be
// compared as plain text. Spaces are dropped; other characters stay.
std::string Normalise(const std::string &raw)
{
    std::string text;
    for (char c : raw) {
        if (c == ' ')
            continue;
        text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end of the text, so empty text gives one empty line and "A\r" gives
    // "A" and an empty line.
    while (start <= text.size()) {
        size_t end = text.find('\r', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

const char *ElmDescription(ElmProtocol protocol)
{
    switch (protocol) {
    case ElmProtocol::J1850Pwm: return "SAE J1850 PWM";
    case ElmProtocol::J1850Vpw: return "SAE J1850 VPW";
    case ElmProtocol::Iso9141: return "ISO 9141-2";
    case ElmProtocol::Iso14230Slow: return "ISO 14230-4 (KWP 5BAUD)";
    case ElmProtocol::Iso14230Fast: return "ISO 14230-4 (KWP FAST)";
    case ElmProtocol::Can11Bit500: return "ISO 15765-4 (CAN 11/500)";
    case ElmProtocol::Can29Bit500: return "ISO 15765-4 (CAN 29/500)";
    case ElmProtocol::Can11Bit250: return "ISO 15765-4 (CAN 11/250)";
    case ElmProtocol::Can29Bit250: return "ISO 15765-4 (CAN 29/250)";
    case ElmProtocol::StnCan53: return "HS CAN (11/500, PINS 3/11)";
    case ElmProtocol::StnCan63: return "SW CAN (11/33.3)";
    default: return "AUTO";
    }
}

// The long-word descriptions some emulating adapters print.
const char *WordyDescription(ElmProtocol protocol)
{
    // Lists the protocols worded differently; the others fall back to the usual description.
    switch (protocol) {
    case ElmProtocol::Iso14230Slow: return "ISO 14230-4 KWP slow init";
    case ElmProtocol::Iso14230Fast: return "ISO 14230-4 KWP fast init";
    case ElmProtocol::Can11Bit500: return "ISO 15765-4 CAN 11 bit ID 500K";
    case ElmProtocol::Can29Bit500: return "ISO 15765-4 CAN 29 bit ID 500K";
    case ElmProtocol::Can11Bit250: return "ISO 15765-4 CAN 11 bit ID 250K";
    case ElmProtocol::Can29Bit250: return "ISO 15765-4 CAN 29 bit ID 250K";
    default: return ElmDescription(protocol);
    }
}

// An id passes when it equals the pattern in the bits set in the mask. Pattern 07E8 with mask 07F8
// lets 07E8 to 07EF through. The lengths must agree too, so a two-byte filter does not match a
// four-byte 29-bit id.
struct Filter {
    ElmBytes pattern;
    ElmBytes mask;

    bool Matches(const ElmBytes &id) const
    {
        if (id.size() != pattern.size() || mask.size() != pattern.size())
            return false;
        for (size_t i = 0; i < id.size(); ++i) {
            if ((id[i] & mask[i]) != (pattern[i] & mask[i]))
                return false;
        }
        return true;
    }
};

ElmBytes IdBytes(uint32_t id, size_t count)
{
    ElmBytes bytes;
    // Counts down so that the most significant byte comes first: 0x7E8 in two bytes becomes 07 E8.
    // The test decrements before the body runs, which lets an unsigned index reach 0 and stop
    // there.
    for (size_t i = count; i-- > 0;)
        bytes.push_back(static_cast<uint8_t>(id >> (8 * i)));
    return bytes;
}

} // namespace

// Starts from the default identity, the one Elm327v15 returns as it is, and takes away the
// trailing count digit of requests and the "ATBRD" command.
ElmIdentity ElmIdentity::Elm327v10()
{
    ElmIdentity identity;
    identity.ati = "ELM327 v1.0";
    identity.countDigit = false;
    identity.baudDivisor = false;
    return identity;
}

ElmIdentity ElmIdentity::Elm327v15()
{
    return ElmIdentity();
}

// The long header lets "ATSH" take eight digits, the first two of which carry the CAN priority.
ElmIdentity ElmIdentity::Elm327v21()
{
    ElmIdentity identity;
    identity.ati = "ELM327 v2.1";
    identity.longHeader = true;
    return identity;
}

// This dialect opens the ST commands, which Execute answers with "?" for the others. The power-up
// rate is also the one "ATZ" returns to.
ElmIdentity ElmIdentity::ObdLink()
{
    ElmIdentity identity;
    identity.dialect = Dialect::ObdLink;
    identity.ati = "ELM327 v1.3a";
    identity.sti = "STN11 (simulated) v4.2.1";
    identity.stdi = "OBDLink (simulated) r4.2";
    identity.device = "OBDLink (simulated)";
    identity.powerUpBaud = 115200;
    identity.longHeader = true;
    return identity;
}

// The dialect brings the long protocol descriptions and the short commands "ATCA0", "ATCA1" and
// "ATPA".
ElmIdentity ElmIdentity::ObdKey()
{
    ElmIdentity identity;
    identity.dialect = Dialect::ObdKey;
    identity.ati = "OBDKey 1.40";
    identity.device = "OBDKey";
    identity.longHeader = true;
    return identity;
}

// With coreOnly set, IsRefused turns down commands that IsCoreCommand does not list.
ElmIdentity ElmIdentity::Core()
{
    ElmIdentity identity;
    identity.countDigit = false;
    identity.baudDivisor = false;
    identity.coreOnly = true;
    return identity;
}

// Names are matched exactly, case included. For an unknown one the result is false and identity
// keeps its value.
bool ElmIdentityByName(const std::string &name, ElmIdentity &identity)
{
    if (name == "elm10")
        identity = ElmIdentity::Elm327v10();
    else if (name == "elm15")
        identity = ElmIdentity::Elm327v15();
    else if (name == "elm21")
        identity = ElmIdentity::Elm327v21();
    else if (name == "obdlink")
        identity = ElmIdentity::ObdLink();
    else if (name == "obdkey")
        identity = ElmIdentity::ObdKey();
    else if (name == "core")
        identity = ElmIdentity::Core();
    else
        return false;
    return true;
}

namespace {

bool IsDecimal(const std::string &text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The commands an adapter with only the core set knows (requests are always known).
bool IsCoreCommand(const std::string &command)
{
    // This is the ST family of commands; the timeout command "ATST" starts with "AT" and is dealt
    // with further down.
    if (command.compare(0, 2, "ST") == 0)
        return false;
    if (command.compare(0, 2, "AT") != 0)
        return true;
    static const char *const kPlain[] = {"Z",  "WS", "D",  "I",  "@1", "@2", "E0",  "E1",
                                         "L0", "L1", "H0", "H1", "S0", "S1", "D0",  "D1",
                                         "DP", "DPN", "RV", "AT0", "AT1", "AT2"};
    const std::string a = command.substr(2);
    for (const char *plain : kPlain) {
        if (a == plain)
            return true;
    }
    // Passes with whatever argument follows, since SelectProtocol checks the digit itself and
    // answers "?" to a bad one.
    if (a.compare(0, 2, "SP") == 0 || a.compare(0, 2, "TP") == 0)
        return true;
    if (a.size() == 4 && a.compare(0, 2, "ST") == 0 && IsHex(a.substr(2)))
        return true;
    return a.size() == 6 && a.compare(0, 2, "CV") == 0 && IsDecimal(a.substr(2));
}

// An entry refuses the command itself and the command followed by hex digits: "ATSP" covers
// "ATSP6" and "ATSPA6", while "ATS" covers "ATS0" but not "ATSH7E0", whose rest "H7E0" is not hex.
bool Refused(const std::vector<std::string> &refused, const std::string &command)
{
    for (const std::string &entry : refused) {
        // An empty entry is a prefix of everything and would refuse each hex request.
        if (entry.empty() || command.compare(0, entry.size(), entry) != 0)
            continue;
        std::string rest = command.substr(entry.size());
        if (rest.empty() || IsHex(rest))
            return true;
    }
    return false;
}

} // namespace

// The members fall into two groups: those the test thread sets, which need the mutex, and those of
// the device's thread, which are used without it. The On... methods are the callbacks through
// which PtyDevice hands over bytes and link events.
struct ElmSim::Engine : PtyDevice {
    // Interrupted means that a byte came in and ended the wait, which is answered with "STOPPED";
    // Stopped means the device itself is shutting down, and then nothing more is printed.
    enum class Waited { Done, Interrupted, Stopped };
    // How a fault bends the output of one command. HalfLine sends part of the next line and turns
    // into Muted, which drops the rest along with the prompt; NoPrompt drops just the prompt.
    // AnswerLine starts each command at Normal.
    enum class OutMode { Normal, HalfLine, NoPrompt, Muted };

    explicit Engine(Link kind) : PtyDevice(kind), ecus(DefaultElmEcus()) {}
    // The thread has to end here, while the members its callbacks use still exist; they are gone
    // by the time the base class destructor runs.
    ~Engine() override { Stop(); }

    // --- shared with the test thread (under mutex) ---
    mutable std::mutex mutex;
    ElmIdentity identity;
    // Set by SetIdentity and taken back by the device's thread, which then moves the line to the
    // new identity's rate.
    bool identityChanged = false;
    // Counts the changes of identity and quirks, so the simulator thread copies them only then.
    uint64_t habitsVersion = 1;
    double volts = 12.6;
    std::string sensorData;  // sent on each entry into the sensor-data mode
    bool interruptOnInput = true;
    unsigned baudSwitchWaitMs = 2000;
    std::vector<ElmFault> faults;
    std::vector<std::string> refused;
    std::vector<uint8_t> countDigitRefused;  // modes whose requests may not carry the digit
    bool diesel = false;
    ElmQuirks quirks;
    ElmProtocol vehicle = ElmProtocol::Can11Bit500;
    std::vector<ElmEcu> ecus;
    // Counts the changes of ecus, so that a request copies them only after one.
    uint64_t ecusVersion = 0;
    // The device thread's copy of ecus, which its requests read without the lock, and the
    // change it was taken at.
    std::vector<ElmEcu> bus;
    // Starts at a value that differs from the initial ecusVersion of 0, so the first request takes
    // its copy.
    uint64_t busVersion = ~uint64_t(0);
    // Applies to ECUs whose own latency is negative.
    unsigned latencyMs = 2;
    unsigned searchMs = 5;
    uint8_t padding = 0;
    std::vector<std::string> commands;
    std::vector<ElmExchange> exchanges;
    ElmSimState published;
    std::shared_ptr<const DriveModel> drive;
    std::function<double()> driveClock;
    double driveClearedAtKm = 0;  // odometer of the drive at the last clear
    DriveState driveFrozen;       // the moment freeze frame 0 holds
    DriveState driveSecondFrozen; // the moment freeze frame 1 holds

    // --- owned by the simulator thread ---
    ElmSimState st;
    ElmIdentity id;  // the identity as of the current command
    ElmQuirks q;     // the habits as of the current command
    // Zero differs from the initial habitsVersion of 1, so the first byte received already brings
    // the copies up to date.
    uint64_t habitsSeen = 0;  // the habitsVersion id and q were copied at
    std::string line;
    std::string lastCommand;
    std::optional<ElmExchange> exchange;  // the command being answered, until its prompt
    // Set when the byte 0x01 arrived on an empty line, while a following 0x03 would complete the
    // probe.
    bool probeStarted = false;
    OutMode outMode = OutMode::Normal;
    // What Defaults goes back to. It is written by "ATSP", "ATPA", "STP53" and "STP63", and by a
    // successful search while the memory setting is on.
    ElmProtocol storedProtocol = ElmProtocol::None;
    bool storedAuto = true;
    // Set by "ATBI": ISO protocols then skip their bus initialisation until a protocol is selected
    // again.
    bool bypass = false;
    std::optional<ElmBytes> header;  // three bytes of "ATSH"
    uint8_t canPriority = 0x18;
    std::optional<uint32_t> receiveAddress;
    std::vector<Filter> passFilters;
    std::vector<Filter> flowFilters;
    bool dlc = false;  // "ATD1": shown only as a setting, answers stay as they are

    // ---------------------------------------------------------------- link
    // Every change of the adapter's serial rate goes to the line as well.
    void SetRate(unsigned rate)
    {
        st.baud = rate;
        SetBaud(rate);
    }

    void OnPoll() override { ApplyIdentityChange(); }
    void OnLinkReset() override { line.clear(); }
    // Bytes at the wrong rate: the adapter sees framing noise and echoes noise.
    void OnNoise(size_t count) override { Send(std::string(count, kNoise), false); }

    void ApplyIdentityChange()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!identityChanged)
            return;
        identityChanged = false;
        SetRate(identity.powerUpBaud);
        // Assigned directly because Publish() would lock the mutex already held here.
        published = st;
    }

    // Waits while the bus is busy; input stops the adapter (the byte that stopped it is lost).
    Waited Wait(unsigned ms)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Looked at before the clock, so a byte already waiting interrupts even a wait of
            // zero. Pump may return early, hence the loop up to the deadline.
            if (Interrupting())
                return Waited::Interrupted;
            auto now = Clock::now();
            if (now >= deadline) {
                MarkLineIdle(deadline);
                return Waited::Done;
            }
            // Rounded up, so that the bus takes at least as long as asked.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            if (Pump(static_cast<int>(left.count())) == Pumped::Stopped)
                return Waited::Stopped;
        }
    }

    bool Interrupting()
    {
        bool on;
        {
            // The lock covers just the reading of the setting, so setters are not held up while
            // the link is asked for a byte. With the setting off TakeByte is not called and the
            // input is left for later.
            std::lock_guard<std::mutex> lock(mutex);
            on = interruptOnInput;
        }
        return on && TakeByte() >= 0;
    }

    // Reads one byte within `ms`; -1 when none came.
    int NextByte(unsigned ms) { return ReadByte(ms); }

    // ---------------------------------------------------------------- output
    std::string Eol() const { return st.lineFeeds ? "\r\n" : "\r"; }

    void EmitLine(const std::string &text)
    {
        switch (outMode) {
        case OutMode::Normal:
        case OutMode::NoPrompt:
            Send(text + Eol());
            break;
        case OutMode::HalfLine:
            // No line end follows the half: "41 0C 1A F8" has 11 characters and is cut to "41 0C".
            // The minimum of one keeps a one-character line such as "?" from vanishing.
            Send(text.substr(0, std::max<size_t>(1, text.size() / 2)));
            outMode = OutMode::Muted;
            break;
        case OutMode::Muted:
            break;
        }
    }

    // Text that starts a line the adapter finishes later.
    void EmitText(const std::string &text)
    {
        if (outMode == OutMode::Normal || outMode == OutMode::NoPrompt) {
            Send(text);
        } else if (outMode == OutMode::HalfLine) {
            // The opening text stands for the half line here and goes out whole; what would finish
            // the line is muted.
            Send(text);
            outMode = OutMode::Muted;
        }
    }

    // The prompt ends the command: what it changed is visible before the other side sees ">".
    void EmitPrompt()
    {
        // The line end before ">" makes a blank line: with line feeds off an accepted command
        // reads "OK\r\r>".
        Publish();
        if (outMode == OutMode::Normal)
            SendPrompt(Eol() + ">");
    }

    // The text that ends with the prompt: the exchange of the command under way is listed, with
    // the moment the prompt goes out, before the other side can read it.
    void SendPrompt(const std::string &text)
    {
        // A command whose prompt is suppressed does not get here, so it shows up in Commands() but
        // not in Exchanges().
        Send(text, true, [this] {
            if (!exchange)
                return;
            exchange->prompted = Clock::now();
            std::lock_guard<std::mutex> lock(mutex);
            if (exchanges.size() >= kCommandJournal)
                exchanges.erase(exchanges.begin(), exchanges.begin() + kCommandJournal / 2);
            exchanges.push_back(std::move(*exchange));
            // Moving the value out leaves the optional engaged, so it is emptied explicitly;
            // otherwise a further prompt would list the exchange again.
            exchange.reset();
        });
    }

    void Answer(const std::string &text)
    {
        EmitLine(text);
        EmitPrompt();
    }

    void Ok() { Answer("OK"); }

    void Unknown()
    {
        EmitLine("?");
        // Holds back the prompt while the "?" is already written, for programs that must cope with
        // the two arriving apart.
        if (q.unknownPromptDelayMs > 0)
            SleepMs(static_cast<int>(q.unknownPromptDelayMs));
        EmitPrompt();
    }

    void Stopped()
    {
        EmitLine("STOPPED");
        EmitPrompt();
    }

    void Publish() { Publish(st); }

    void Publish(const ElmSimState &state)
    {
        std::lock_guard<std::mutex> lock(mutex);
        published = state;
    }

    // ---------------------------------------------------------------- input
    void OnByte(uint8_t byte) override { HandleByte(byte); }

    void HandleByte(uint8_t byte)
    {
        {
            // Taken up once they change, not copied for every byte.
            std::lock_guard<std::mutex> lock(mutex);
            if (habitsSeen != habitsVersion) {
                id = identity;
                q = quirks;
                habitsSeen = habitsVersion;
            }
        }
        // In this mode input is swallowed, carriage returns included, until a "+" ends it.
        if (st.sensorMode) {
            if (byte == '+') {
                st.sensorMode = false;
                Publish();
            }
            return;
        }
        // A "-" counts at the start of a line and nowhere else, so it can still be part of a
        // longer line.
        if (id.plxKiwi && byte == '-' && line.empty()) {
            st.sensorMode = true;
            Publish();
            std::string data;
            {
                std::lock_guard<std::mutex> lock(mutex);
                data = sensorData;
            }
            Send(data);
            return;
        }
        if (id.readyOrNot && line.empty()) {
            if (byte == 0x01) {
                probeStarted = true;
                return;
            }
            if (probeStarted && byte == 0x03) {
                probeStarted = false;
                // The length is given because the reply contains a zero byte, at which a plain C
                // string would end.
                Send(std::string("\x01\x83\x00\x01", 4));
                return;
            }
        }
        probeStarted = false;
        if (byte == '\r') {
            ProcessLine();
            return;
        }
        // Control characters (line feeds among them) are ignored, as the genuine adapter does;
        // some keep them in the line, which then is no command they know.
        bool control = byte < 0x20 || byte == 0x7F;
        // A line feed is dropped even when other control characters stay, so hosts that end lines
        // with "\r\n" do not begin the next one with a stray byte.
        if (control && (!q.controlBytesStay || byte == '\n'))
            return;
        // Lets the line grow to 201 characters, one more than allowed, so that Execute can still
        // tell it was too long; bytes after that are dropped.
        if (line.size() <= kMaxCommand)
            line += static_cast<char>(byte);
    }

    std::optional<ElmFault> TakeFault(const std::string &command)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The first entry that fits is used, in the order the faults were added, and an entry
        // without a command fits each one. With times at 2 it serves twice and is then removed;
        // with 0 it stays until ClearFaults.
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (!it->command.empty() && it->command != command)
                continue;
            // Copied first, as erasing the entry invalidates the iterator.
            ElmFault fault = *it;
            if (it->times > 0 && --it->times == 0)
                faults.erase(it);
            return fault;
        }
        return std::nullopt;
    }

    // A command line's whole answer (echo, lines, prompt) goes to the line in one write unless
    // the adapter waits inside it (an ECU's latency, a late prompt), as a real adapter's
    // transmit queue sends it back to back.
    void ProcessLine()
    {
        HoldOutput();
        AnswerLine();
        ReleaseOutput();
    }

    void AnswerLine()
    {
        std::string raw = line;
        line.clear();
        exchange = ElmExchange{raw, Clock::now(), {}};
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A simulator left driving for days keeps only the latest commands.
            if (commands.size() >= kCommandJournal)
                commands.erase(commands.begin(), commands.begin() + kCommandJournal / 2);
            commands.push_back(raw);
        }
        std::string command = Normalise(raw);
        if (command.empty())
            command = lastCommand;  // a lone carriage return repeats the last command
        // Looked up after a lone carriage return has been replaced by the last command, so a fault
        // for "010C" also strikes its repetition.
        std::optional<ElmFault> fault = TakeFault(command);
        outMode = OutMode::Normal;
        if (fault && fault->kind == ElmFault::Kind::Silent)
            return;
        if (fault && fault->kind == ElmFault::Kind::DropLink) {
            DropLink();
            return;
        }
        if (st.echo) {
            std::string echo = raw;
            // Changes the first character to one that surely differs: "010C" comes back as "X10C",
            // and a line starting with "X" starts with "Y". An empty line is echoed as "X".
            if (fault && fault->kind == ElmFault::Kind::BadEcho)
                echo = echo.empty() ? "X" : (echo[0] == 'X' ? "Y" : "X") + echo.substr(1);
            Send(echo + Eol());
        }
        if (q.breakBeforeReply)
            Send(Eol());
        if (fault && fault->kind == ElmFault::Kind::Garbage)
            Send(fault->text.empty() ? std::string("\x80\xFF#@\x13", 5) : fault->text);
        if (fault && fault->kind == ElmFault::Kind::HalfLine)
            outMode = OutMode::HalfLine;
        const bool latePrompt = fault && fault->kind == ElmFault::Kind::LatePrompt;
        if ((fault && fault->kind == ElmFault::Kind::NoPrompt) || latePrompt)
            outMode = OutMode::NoPrompt;
        // The given text replaces the whole answer: the command is not executed, changes no
        // setting and does not become the one a lone carriage return repeats.
        if (fault && fault->kind == ElmFault::Kind::Reply) {
            for (const std::string &text : SplitLines(fault->text))
                EmitLine(text);
            EmitPrompt();
        } else if (command.empty()) {
            // Nothing was typed and there is no earlier command to repeat, so the prompt is the
            // whole answer.
            SendPrompt(">");
        } else {
            lastCommand = command;
            Execute(command);
        }
        if (fault && fault->kind == ElmFault::Kind::GarbageAfter)
            Send(fault->text.empty() ? std::string("\x80\xFF#@\x13", 5) : fault->text);
        if (latePrompt)
            GiveLatePrompt(fault->delayMs);
        // Covers commands that end without a prompt, such as a wait broken off because the device
        // is stopping.
        Publish();
    }

    void GiveLatePrompt(unsigned delayMs)
    {
        SleepMs(static_cast<int>(delayMs));
        // EmitPrompt sends the prompt in this mode alone, and the fault had switched it to
        // NoPrompt.
        outMode = OutMode::Normal;
        if (Stopping())
            return;
        // Counted before it goes out, as every change is visible before the prompt.
        ++st.latePrompts;
        EmitPrompt();
    }

    bool IsRefused(const std::string &command)
    {
        // id belongs to this thread and needs no lock, unlike the list of refused commands below.
        if (id.coreOnly && !IsCoreCommand(command))
            return true;
        std::lock_guard<std::mutex> lock(mutex);
        return Refused(refused, command);
    }

    void Execute(const std::string &command)
    {
        // Length and refusals come first, so they hold for all three kinds of command. Whatever
        // starts with neither "AT" nor "ST" goes to Request, which answers "?" unless it is hex.
        if (command.size() > kMaxCommand || IsRefused(command)) {
            Unknown();
        } else if (command.compare(0, 2, "AT") == 0) {
            AtCommand(command.substr(2));
        } else if (command.compare(0, 2, "ST") == 0) {
            if (id.dialect == ElmIdentity::Dialect::ObdLink)
                StCommand(command.substr(2));
            else
                Unknown();
        } else {
            Request(command);
        }
    }

    // ---------------------------------------------------------------- AT commands
    bool Toggle(const std::string &command, const char *name, bool &flag)
    {
        // Matches the name followed by exactly "0" or "1". A true result means that "OK" has
        // already been sent, which is why the branch in AtCommand that tries the toggles has an
        // empty body.
        std::string prefix = name;
        if (command != prefix + "0" && command != prefix + "1")
            return false;
        flag = command.back() == '1';
        Ok();
        return true;
    }

    void Defaults()
    {
        st.echo = true;
        st.lineFeeds = q.lineFeedsAtPowerUp;
        st.headers = false;
        st.spaces = true;
        st.autoFormat = true;
        // The timeout counts in steps of 4 ms, so 0x32, which is 50, means 200 ms.
        st.timeout = 0x32;
        st.header.clear();
        st.receiveAddress.clear();
        st.passFilters.clear();
        st.flowControlFilters.clear();
        st.flowControlPairs.clear();
        header.reset();
        canPriority = 0x18;
        st.canPriority = 0x18;
        receiveAddress.reset();
        passFilters.clear();
        flowFilters.clear();
        // Selecting the stored protocol again also drops the connection, so the next request has
        // to bring the bus up anew. Nothing is stored, as the value comes from there.
        SetProtocol(storedProtocol, storedAuto, false);
    }

    // "ATZ" is the full form. "ATWS" keeps the serial rate and prints one blank line less before
    // the banner.
    void Reset(bool full)
    {
        Defaults();
        ++st.resets;
        if (full) {
            // A full reset also returns the serial rate to its power-up value; the banner comes
            // at that rate.
            SetRate(id.powerUpBaud);
            EmitLine("");
        }
        EmitLine("");
        Answer(id.ati);
    }

    void SetProtocol(ElmProtocol protocol, bool automatic, bool store)
    {
        st.protocol = protocol;
        // Protocol 0 has nothing fixed to use, so it implies the automatic search whatever the
        // caller asked for.
        st.autoSearch = automatic || protocol == ElmProtocol::None;
        st.connected = false;
        bypass = false;
        // "ATTP" and Defaults pass false: their choice holds until the next reset, when the stored
        // protocol returns.
        if (store) {
            storedProtocol = protocol;
            storedAuto = st.autoSearch;
        }
    }

    // "SP" and "TP" arguments: "n", "An" (automatic, trying n first), "00" (automatic).
    void SelectProtocol(const std::string &argument, bool store)
    {
        bool automatic = false;
        std::string digit = argument;
        if (argument == "00") {
            digit = "0";
        } else if (argument.size() == 2 && argument[0] == 'A') {
            automatic = true;
            digit = argument.substr(1);
        }
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') {
            Unknown();
            return;
        }
        // The digit is cast straight to ElmProtocol, so the enum's values must stay equal to the
        // adapter's protocol numbers. "A6" gives protocol 6 with the search on, "6" the same
        // without it.
        SetProtocol(static_cast<ElmProtocol>(digit[0] - '0'), automatic, store);
        Ok();
    }

    void DescribeProtocol()
    {
        SleepMs(static_cast<int>(q.describeDelayMs));
        bool wordy = id.dialect == ElmIdentity::Dialect::ObdKey;
        std::string text = wordy ? WordyDescription(st.protocol) : ElmDescription(st.protocol);
        // Without a protocol the description is already "AUTO", so the prefix is added just when
        // one is set, as in "AUTO, ISO 15765-4 (CAN 11/500)".
        if (st.autoSearch && st.protocol != ElmProtocol::None)
            text = "AUTO, " + text;
        Answer(text);
    }

    void DescribeProtocolNumber(bool agv)
    {
        SleepMs(static_cast<int>(q.describeDelayMs));
        int number = static_cast<int>(st.protocol);
        // One digit is all this answer has room for, so a protocol outside 1 to 9 reads as "0".
        // With the search on, protocol 6 reads "A6".
        std::string text = number >= 1 && number <= 9 ? std::string(1, static_cast<char>('0' + number)) : "0";
        if (agv)
            text = "F" + text;
        else if (st.autoSearch && st.protocol != ElmProtocol::None)
            text = "A" + text;
        Answer(text);
    }

    void SetHeader(const std::string &argument)
    {
        ElmBytes bytes;
        if (argument.size() == 3 && IsHex(argument)) {
            // The header is kept as three bytes whatever its form. "7E0" is padded to "07E0",
            // parsed to 07 E0 and given a leading zero: 00 07 E0. Dereferencing is fine here
            // because the text is hex with an even number of digits.
            bytes = *ParseHexBytes("0" + argument);
            bytes.insert(bytes.begin(), 0);
        } else if (argument.size() == 6 && IsHex(argument)) {
            bytes = *ParseHexBytes(argument);
        } else if (argument.size() == 8 && IsHex(argument) && id.longHeader) {
            bytes = *ParseHexBytes(argument);
            // "18DA10F1" is split: the low five bits of 0x18 become the priority, and DA 10 F1
            // remains as the header. RequestCanId puts them together again.
            canPriority = bytes[0] & 0x1F;
            st.canPriority = canPriority;
            bytes.erase(bytes.begin());
        } else {
            Unknown();
            return;
        }
        header = bytes;
        st.header = argument;
        Ok();
    }

    void SetReceiveAddress(const std::string &argument)
    {
        if (argument.empty()) {
            receiveAddress.reset();
            st.receiveAddress.clear();
            Ok();
            return;
        }
        // Three digits suit an 11-bit id and eight a 29-bit one, which also keeps the value within
        // 32 bits.
        if ((argument.size() != 3 && argument.size() != 8) || !IsHex(argument)) {
            Unknown();
            return;
        }
        receiveAddress = static_cast<uint32_t>(std::stoul(argument, nullptr, 16));
        st.receiveAddress = argument;
        Ok();
    }

    void ReadVoltage()
    {
        double value;
        {
            std::lock_guard<std::mutex> lock(mutex);
            value = volts;
            // A drive takes the place of the fixed voltage. Its clock is set whenever a drive is,
            // as SetDrive supplies one if needed.
            if (drive)
                value = drive->At(driveClock()).moduleVolts;
        }
        char text[32];
        snprintf(text, sizeof text, "%.1fV", value);
        Answer(text);
    }

    void SwitchBaudByDivisor(unsigned divisor)
    {
        unsigned wait;
        {
            std::lock_guard<std::mutex> lock(mutex);
            wait = baudSwitchWaitMs;
        }
        unsigned previous = st.baud;
        // The handshake runs in a strict order: "OK" at the old rate, the switch, the
        // identification at the new rate, and then a carriage return from the other side as proof
        // that it could read it. Anything else, silence included, brings the old rate back.
        EmitLine("OK");
        // Divisor 8 gives 4000000 / 8 = 500000. The caller has ruled out a divisor of zero.
        SetRate(NominalRate(4000000u / divisor));
        Publish();
        bool followed = true;
        // The other side's rate is watched on a pty; on another link the identification goes out
        // straight away.
        if (LinkKind() == Link::Pty) {
            // The other side has to move to the new rate before it can read the identification.
            auto deadline = Clock::now() + std::chrono::milliseconds(wait);
            while (HostMismatch() && Clock::now() < deadline && !Stopping())
                SleepMs(1);
            followed = !HostMismatch();
        }
        if (followed) {
            EmitLine(id.ati);
            // No byte within the wait gives -1, which counts as a refusal just like a wrong byte.
            followed = NextByte(wait) == '\r';
        }
        if (!followed) {
            SetRate(previous);
            EmitPrompt();
            return;
        }
        Ok();
    }

    void SwitchBaudByCode(unsigned code)
    {
        // The caller lets codes 1 to 7 through, so the zero at index 0 is just a filler.
        static const unsigned kRates[] = {0, 9600, 14400, 19200, 38400, 57600, 115200, 128000};
        // The answer goes out at the old rate; the new one is already what the adapter reports.
        ElmSimState next = st;
        next.baud = kRates[code];
        EmitLine("OK");
        Publish(next);
        // Written out instead of calling EmitPrompt, which would publish st and with it the old
        // rate.
        if (outMode == OutMode::Normal)
            SendPrompt(Eol() + ">");
        SetRate(next.baud);
    }

    void AtCommand(const std::string &a)
    {
        using Dialect = ElmIdentity::Dialect;
        bool shortCaf = id.dialect == Dialect::ObdKey || id.dialect == Dialect::Agv;
        unsigned value = 0;
        // The order of the branches matters where a general one would take a special case, as with
        // "H1" below. The argument comes without its "AT" and already in normal form.
        if (a == "Z") {
            Reset(true);
        } else if (a == "WS") {
            Reset(false);
        } else if (a == "D") {
            Defaults();
            Ok();
        } else if (a == "I") {
            Answer(id.ati);
        } else if (a == "@1") {
            Answer(id.device);
        } else if (a == "@2") {
            Answer("?");  // no device identifier was ever stored
        } else if (a.compare(0, 2, "CV") == 0 && a.size() == 6 && IsDecimal(a.substr(2))) {
            // Accepted without effect: "ATRV" goes on reporting the voltage set by the test or the
            // drive.
            Ok();
        } else if (a == "RV") {
            ReadVoltage();
        } else if (a == "H1" && q.ignoresHeaders) {
            // Claims success but leaves the headers off. It has to stand before the toggles, which
            // would switch them on.
            Ok();
        } else if (Toggle(a, "E", st.echo) || Toggle(a, "L", st.lineFeeds) ||
                   Toggle(a, "H", st.headers) || Toggle(a, "S", st.spaces) ||
                   Toggle(a, "D", dlc) ||
                   Toggle(a, "M", st.memory) || Toggle(a, "CAF", st.autoFormat) ||
                   (shortCaf && Toggle(a, "CA", st.autoFormat))) {
        } else if (a == "AT0" || a == "AT1" || a == "AT2" || a == "AL" || a == "NL") {
            // These settings are acknowledged and change nothing in the simulated answers.
            Ok();
        } else if (a == "AR") {
            receiveAddress.reset();
            st.receiveAddress.clear();
            Ok();
        } else if (a == "BI") {
            bypass = true;
            // With a protocol chosen the bus counts as connected at once; without one the next
            // request still has to search.
            if (st.protocol != ElmProtocol::None)
                st.connected = true;
            Ok();
        } else if (a == "PC") {
            st.connected = false;
            Ok();
        } else if (a == "DP") {
            DescribeProtocol();
        } else if (a == "DPN") {
            DescribeProtocolNumber(false);
        } else if (a == "N" && id.dialect == Dialect::Agv) {
            DescribeProtocolNumber(true);
        } else if (a.compare(0, 2, "SP") == 0) {
            SelectProtocol(a.substr(2), true);
        } else if (a.compare(0, 2, "TP") == 0) {
            SelectProtocol(a.substr(2), false);
        } else if (a.compare(0, 2, "PA") == 0 && shortCaf) {
            // The added "A" makes SelectProtocol treat the digit as an automatic choice that tries
            // this protocol first.
            SelectProtocol("A" + a.substr(2), true);
        } else if (a.compare(0, 3, "SCS") == 0 && id.dialect == Dialect::ObdPro) {
            if (a.size() == 4 && a[3] >= '1' && a[3] <= '7')
                SwitchBaudByCode(static_cast<unsigned>(a[3] - '0'));
            else
                Unknown();
        } else if (a.compare(0, 2, "SH") == 0) {
            SetHeader(a.substr(2));
        } else if (a.compare(0, 2, "CP") == 0 && HexArgument(a.substr(2), 2, value) && value <= 0x1F) {
            canPriority = static_cast<uint8_t>(value);
            st.canPriority = value;
            Ok();
        } else if (a.compare(0, 3, "CRA") == 0) {
            SetReceiveAddress(a.substr(3));
        } else if (a.compare(0, 2, "ST") == 0 && HexArgument(a.substr(2), 2, value)) {
            // Zero stands for the default, not for a timeout of nothing.
            st.timeout = value == 0 ? 0x32 : value;
            Ok();
        } else if ((a.compare(0, 2, "SW") == 0 && HexArgument(a.substr(2), 2, value)) ||
                   (a.compare(0, 3, "IIA") == 0 && HexArgument(a.substr(3), 2, value)) ||
                   (a.compare(0, 3, "BRT") == 0 && HexArgument(a.substr(3), 2, value)) ||
                   a == "IB10" || a == "IB96" || a == "IB48") {
            Ok();
        } else if (a.compare(0, 3, "BRD") == 0 && id.baudDivisor &&
                   HexArgument(a.substr(3), 2, value) && value > 0) {
            SwitchBaudByDivisor(value);
        } else {
            Unknown();
        }
    }

    // ---------------------------------------------------------------- ST commands
    // "pattern,mask" with hex byte lists of the same length.
    bool ParseFilter(const std::string &argument, Filter &filter)
    {
        size_t comma = argument.find(',');
        if (comma == std::string::npos)
            return false;
        std::optional<ElmBytes> pattern = ParseHexBytes(argument.substr(0, comma));
        std::optional<ElmBytes> mask = ParseHexBytes(argument.substr(comma + 1));
        // Each mask byte needs its pattern byte, so lists of different lengths are refused. filter
        // is written on success alone.
        if (!pattern || !mask || pattern->empty() || pattern->size() != mask->size())
            return false;
        filter.pattern = *pattern;
        filter.mask = *mask;
        return true;
    }

    void StCommand(const std::string &s)
    {
        Filter filter;
        bool optional = s.compare(0, 3, "FAP") == 0 || s.compare(0, 4, "FAFC") == 0 ||
                        s == "FAC" || s.compare(0, 5, "CAFCP") == 0;
        // With this habit the adapter answers "?" to the filter commands even when they are well
        // formed, while "STI" and the protocol commands still work.
        if (optional && q.noStFilters) {
            Unknown();
        } else if (s == "I") {
            Answer(id.sti);
        } else if (s == "DI") {
            Answer(id.stdi);
        } else if (s == "P53" || s == "P63") {
            // Chosen without automatic search and stored, so the protocol survives a reset.
            SetProtocol(s == "P53" ? ElmProtocol::StnCan53 : ElmProtocol::StnCan63, false, true);
            Ok();
        } else if (s.compare(0, 3, "FAP") == 0 && ParseFilter(s.substr(3), filter)) {
            // The bytes serve the matching and the text in st is what State() shows, so both lists
            // have to change together, here and in "STFAC".
            passFilters.push_back(filter);
            st.passFilters.push_back(s.substr(3));
            Ok();
        } else if (s.compare(0, 4, "FAFC") == 0 && ParseFilter(s.substr(4), filter)) {
            flowFilters.push_back(filter);
            st.flowControlFilters.push_back(s.substr(4));
            Ok();
        } else if (s == "FAC") {
            passFilters.clear();
            flowFilters.clear();
            st.passFilters.clear();
            st.flowControlFilters.clear();
            st.flowControlPairs.clear();
            Ok();
        } else if (s.compare(0, 5, "CAFCP") == 0 && s.find(',') != std::string::npos &&
                   IsHex(s.substr(5, s.find(',') - 5)) && IsHex(s.substr(s.find(',') + 1))) {
            // Recorded for State(); the answers to requests do not depend on these pairs.
            st.flowControlPairs.push_back(s.substr(5));
            Ok();
        } else if (s.compare(0, 4, "IBR") == 0 && s.size() > 4 &&
                   std::all_of(s.begin() + 4, s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            Ok();
        } else {
            Unknown();
        }
    }

    // ---------------------------------------------------------------- requests
    struct Responder {
        // Points into bus, which is replaced at the start of a request and not during one, so the
        // pointer holds until the answers are printed.
        const ElmEcu *ecu;
        unsigned latency;
        ElmBytes answer;
    };

    // Brings the bus up as the adapter would before a request; false when the answer is complete.
    bool ConnectBus(ElmProtocol vehicleProtocol, unsigned search)
    {
        ElmProtocol p = st.protocol;
        // A search starts when no protocol is set, or when an automatic one is not connected and
        // differs from the vehicle's. If the first protocol tried is already right, no
        // "SEARCHING..." appears.
        bool searching = p == ElmProtocol::None || (st.autoSearch && !st.connected && p != vehicleProtocol);
        if (searching) {
            EmitLine("SEARCHING...");
            Waited waited = Wait(search);
            if (waited != Waited::Done) {
                if (waited == Waited::Interrupted)
                    Stopped();
                return false;
            }
            if (vehicleProtocol == ElmProtocol::None) {
                Answer("UNABLE TO CONNECT");
                return false;
            }
            st.protocol = vehicleProtocol;
            st.connected = true;
            // The protocol found becomes the one a reset returns to. Whether the search is
            // automatic is not changed by it.
            if (st.memory)
                storedProtocol = vehicleProtocol;
            return true;
        }
        // Compares bit rates alone. An 11-bit adapter on a 29-bit bus of the same speed passes
        // here and gets "NO DATA" later, because Request lets ECUs answer just when the protocols
        // are equal.
        if (IsCanProtocol(p) &&
            (!IsCanProtocol(vehicleProtocol) || CanBitRate(p) != CanBitRate(vehicleProtocol))) {
            // Nobody acknowledges the frame at this bit rate.
            Answer("CAN ERROR");
            return false;
        }
        if (!st.connected && IsIsoProtocol(p) && !bypass) {
            // The line starts at once and ends when the slow init is over.
            EmitText("BUS INIT: ");
            Waited waited = Wait(search);
            if (waited != Waited::Done) {
                if (waited == Waited::Interrupted) {
                    // Ends the line begun with "BUS INIT: ", so that "STOPPED" stands on a line of
                    // its own.
                    EmitLine("");
                    Stopped();
                }
                return false;
            }
            // Returns without setting connected, so the next request tries the initialisation
            // again.
            if (p != vehicleProtocol) {
                Answer("...ERROR");
                return false;
            }
            EmitLine("...OK");
        }
        st.connected = true;
        return true;
    }

    uint32_t RequestCanId(bool extended) const
    {
        // Takes the last two header bytes, cut to 11 bits: 00 07 E0 gives 0x7E0. Without a header
        // the request goes to 0x7DF, the functional address that reaches every ECU.
        if (!extended)
            return header ? ((uint32_t((*header)[1]) << 8 | (*header)[2]) & 0x7FF) : 0x7DF;
        if (!header)
            return 0x18DB33F1;
        // Priority 0x18 and header DA 10 F1 make 0x18DA10F1. A priority set by "ATCP" takes effect
        // once there is a header, since the default above is fixed.
        return uint32_t(canPriority) << 24 | uint32_t((*header)[0]) << 16 |
               uint32_t((*header)[1]) << 8 | (*header)[2];
    }

    bool Addressed(const ElmEcu &ecu, ElmProtocol p) const
    {
        if (!IsCanProtocol(p))
            return true;
        bool extended = IsCan29Bit(p);
        uint32_t request = RequestCanId(extended);
        // An ECU is addressed directly at its answering id minus 8: the one answering at 0x7E8
        // listens at 0x7E0.
        if (!extended)
            return request == 0x7DF || request == ecu.canId11 - 8;
        // In the 29-bit form the ECU's address is the third byte, so address 0x10 is reached at
        // 0x18DA10F1.
        return request == 0x18DB33F1 || request == (0x18DA00F1u | uint32_t(ecu.address) << 8);
    }

    ElmBytes ResponseId(const ElmEcu &ecu, ElmProtocol p, size_t dataLength) const
    {
        // The length of the data is passed on for the older protocols; the CAN ids do not depend
        // on it.
        if (!IsCanProtocol(p))
            return LegacyHeader(p, ecu.address, dataLength);
        return IsCan29Bit(p) ? IdBytes(ecu.CanId29(), 4) : IdBytes(ecu.canId11, 2);
    }

    bool Passes(const ElmEcu &ecu, ElmProtocol p, size_t dataLength) const
    {
        // The receive address and the pass filters must both agree. The address applies to CAN
        // alone; without filters nothing more is asked, and among several filters one match is
        // enough.
        if (receiveAddress && IsCanProtocol(p)) {
            uint32_t idValue = IsCan29Bit(p) ? ecu.CanId29() : ecu.canId11;
            if (*receiveAddress != idValue)
                return false;
        }
        if (passFilters.empty())
            return true;
        ElmBytes idBytes = ResponseId(ecu, p, dataLength);
        return std::any_of(passFilters.begin(), passFilters.end(),
                           [&](const Filter &filter) { return filter.Matches(idBytes); });
    }


    // An ECU that confirms a clear ($04) forgets its stored and pending codes, as real ones do;
    // permanent codes stay until their monitors run again.
    void ForgetClearedCodes(const ElmBytes &request, const std::vector<Responder> &responders)
    {
        if (request != ElmBytes{0x04})
            return;
        // Changes the shared list and not bus, so the responders' pointers stay good and Ecus()
        // shows the cleared codes. The raised version makes the next request copy them.
        std::lock_guard<std::mutex> lock(mutex);
        for (const Responder &responder : responders) {
            if (responder.answer.empty() || responder.answer[0] != 0x44)
                continue;
            for (size_t index = 0; index < ecus.size(); ++index) {
                ElmEcu &ecu = ecus[index];
                // Found by address and id, not by position, because the test may have replaced the
                // list since this request copied it.
                if (ecu.address != responder.ecu->address || ecu.canId11 != responder.ecu->canId11)
                    continue;
                // The first ECU is the engine of the drive, so its distance since the last clear
                // starts again from here.
                if (drive && index == 0)
                    driveClearedAtKm = drive->At(driveClock()).distanceKm;
                // Just answers that exist are replaced, by "43 00" and "47 00", meaning no codes.
                // An ECU without such an answer does not gain one.
                for (uint8_t service : {uint8_t(0x03), uint8_t(0x07)}) {
                    auto stored = ecu.answers.find(ElmBytes{service});
                    if (stored != ecu.answers.end())
                        stored->second = ElmBytes{uint8_t(service + 0x40), 0x00};
                }
                ++ecusVersion;
            }
        }
    }
    // The codes of an answer in the form "43 nn code...", empty when it has none.
    static std::vector<uint16_t> CodesOf(const ElmEcu &ecu, uint8_t service)
    {
        std::vector<uint16_t> codes;
        auto stored = ecu.answers.find(ElmBytes{service});
        if (stored == ecu.answers.end())
            return codes;
        const ElmBytes &bytes = stored->second;
        // Stops at the announced count or at the end of the bytes, whichever comes first, and
        // leaves out half a code. "43 02 01 71 03 00" gives 0x0171 and 0x0300.
        for (size_t at = 2; bytes.size() >= 2 && at + 1 < bytes.size() && codes.size() < bytes[1]; at += 2)
            codes.push_back(static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]));
        return codes;
    }

    // A driven car's ECU answers pending and permanent-code requests even when it has none.
    static void AnswerCodeServices(ElmEcu &ecu)
    {
        // Works on the device thread's copy, so these answers do not show in Ecus(). One that is
        // already there is left alone.
        for (uint8_t service : {uint8_t(0x07), uint8_t(0x0A)}) {
            if (!ecu.answers.count(ElmBytes{service}))
                ecu.answers[ElmBytes{service}] = ElmBytes{uint8_t(service + 0x40), 0x00};
        }
    }

    bool RefusesCountDigit(const std::string &digits)
    {
        // The caller has made sure of at least three hex digits, so the first two can be converted
        // without a check.
        const uint8_t mode = static_cast<uint8_t>(std::stoul(digits.substr(0, 2), nullptr, 16));
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(countDigitRefused.begin(), countDigitRefused.end(), mode) !=
               countDigitRefused.end();
    }

    // The engine's $41 $01 answer as a compression-ignition engine gives it.
    static void MakeDieselMonitors(ElmBytes &answer)
    {
        // The answer is 41 01 A B C D, so B, C and D sit at 3, 4 and 5. A shorter one is left as
        // it is, and so is A with the lamp and the code count.
        if (answer.size() < 6 || answer[0] != 0x41 || answer[1] != 0x01)
            return;
        // Bit 3 of B marks compression ignition; the other bits of B are kept.
        answer[3] = static_cast<uint8_t>(answer[3] | 0x08);
        answer[4] = 0xEB;  // NMHC catalyst, NOx/SCR, boost pressure, exhaust gas sensor, PM filter, EGR/VVT
        answer[5] = 0x40;  // the PM filter incomplete
    }

    void Request(const std::string &command)
    {
        if (!IsHex(command)) {
            Unknown();
            return;
        }
        std::string digits = command;
        unsigned limit = 0;
        // Bytes have two digits each, so an odd length means that the last digit is the number of
        // answers wanted: "010C1" asks for 010C and one answer. A digit of 0 sets no limit.
        if (digits.size() % 2 == 1) {
            // Three digits are the least that leave a whole byte, as in "031".
            if (!id.countDigit || digits.size() < 3 || RefusesCountDigit(digits)) {
                Unknown();
                return;
            }
            limit = static_cast<unsigned>(std::stoul(digits.substr(digits.size() - 1), nullptr, 16));
            digits.pop_back();
        }
        ElmBytes request = *ParseHexBytes(digits);
        // A single CAN frame carries eight bytes. With auto-formatting the adapter fills one of
        // them itself, leaving seven.
        if (request.size() > (st.autoFormat ? 7u : 8u)) {
            Unknown();
            return;
        }

        ElmProtocol vehicleProtocol;
        unsigned defaultLatency, search;
        uint8_t fill;
        std::optional<DriveState> now;
        DriveEcuMemory memory;
        bool dieselEngine = false;
        {
            // Everything shared is copied in one go, so the whole request sees one consistent
            // vehicle and the lock is not held during the waits that follow.
            std::lock_guard<std::mutex> lock(mutex);
            dieselEngine = diesel;
            vehicleProtocol = vehicle;
            if (busVersion != ecusVersion) {
                bus = ecus;
                busVersion = ecusVersion;
            }
            defaultLatency = latencyMs;
            search = searchMs;
            fill = padding;
            if (drive) {
                now = drive->At(driveClock());
                memory.frozen = driveFrozen;
                memory.secondFrozen = driveSecondFrozen;
                // Not allowed below zero, which would come about if a replaced clock ran behind
                // the moment of the last clear.
                memory.distanceSinceClearKm = std::max(0.0, now->distanceKm - driveClearedAtKm);
            }
        }
        if (now && !bus.empty()) {
            memory.storedCodes = CodesOf(bus[0], 0x03);
            for (size_t index = 0; index < bus.size() && index < 2; ++index)
                AnswerCodeServices(bus[index]);
        }
        if (!ConnectBus(vehicleProtocol, search))
            return;

        ElmProtocol p = st.protocol;
        bool can = IsCanProtocol(p);
        if (can && !st.autoFormat) {
            // Without auto-formatting the request bytes are the frame itself, PCI included.
            if (request.empty() || request[0] != request.size() - 1 || request.size() < 2)
                request.clear();
            else
                request.erase(request.begin());
        }

        std::vector<Responder> responders;
        for (size_t index = 0; index < bus.size(); ++index) {
            const ElmEcu &ecu = bus[index];
            if (p != vehicleProtocol || request.empty() || !Addressed(ecu, p))
                continue;
            std::optional<ElmBytes> answer;
            // The first ECU is the engine and the second the transmission. The drive is asked
            // first, and the fixed answers fill in what it does not cover.
            if (now && index == 0)
                answer = DriveEngineAnswer(request, *now, memory);
            else if (now && index == 1)
                answer = DriveTransmissionAnswer(request, *now);
            if (!answer) {
                auto fixed = ecu.answers.find(request);
                if (fixed != ecu.answers.end())
                    answer = fixed->second;
            }
            if (!answer || answer->empty())
                continue;
            if (dieselEngine && index == 0)
                MakeDieselMonitors(*answer);
            unsigned latency = ecu.latencyMs >= 0 ? static_cast<unsigned>(ecu.latencyMs) : defaultLatency;
            if (latency > st.timeout * 4)
                continue;  // the adapter gave up before this one answered
            // Filtered here and not when printing, so a hidden ECU neither uses up the count digit
            // nor has its codes cleared.
            if (!Passes(ecu, p, answer->size()))
                continue;
            responders.push_back({&ecu, latency, *answer});
        }
        // The sort has to be stable so that ECUs with equal latency answer in the order of the
        // bus.
        std::stable_sort(responders.begin(), responders.end(),
                         [](const Responder &a, const Responder &b) { return a.latency < b.latency; });
        // Comes before the cut to the wanted number of answers, because an ECU carries out the
        // clear even when its confirmation is not shown.
        ForgetClearedCodes(request, responders);
        if (limit > 0 && responders.size() > limit)
            responders.resize(limit);

        ElmLineFormat format{st.headers, st.spaces, st.autoFormat};
        unsigned elapsed = 0;
        for (const Responder &responder : responders) {
            // Latencies count from the request, so each wait is the difference to the one before:
            // 10 and 25 ms give waits of 10 and 15. Without the sorting the unsigned difference
            // could wrap to a huge wait.
            Waited waited = Wait(responder.latency - elapsed);
            elapsed = responder.latency;
            if (waited == Waited::Stopped)
                return;
            if (waited == Waited::Interrupted) {
                Stopped();
                return;
            }
            std::vector<std::string> lines;
            if (can) {
                bool extended = IsCan29Bit(p);
                uint32_t idValue = extended ? responder.ecu->CanId29() : responder.ecu->canId11;
                // With no filters set flow control is on for each ECU; once there are some, the
                // answering id has to match one.
                bool flowControl =
                    flowFilters.empty() ||
                    std::any_of(flowFilters.begin(), flowFilters.end(), [&](const Filter &filter) {
                        return filter.Matches(IdBytes(idValue, extended ? 4 : 2));
                    });
                lines = FormatCanAnswer(format, extended, idValue, responder.answer, fill, flowControl);
                // Seven bytes are the most a single frame holds, so the surplus byte is added just
                // to answers that fit in one line.
                if (q.extraByte && st.autoFormat && responder.answer.size() <= 7)
                    lines[0] += HexText(ElmBytes{fill}, st.spaces);
            } else {
                lines = FormatLegacyAnswer(format, p, responder.ecu->address, responder.answer);
            }
            for (const std::string &text : lines) {
                // Lets the link take in waiting input without delay, so that a byte from the other
                // side can stop the output between two lines.
                Pump(0);
                if (Interrupting()) {
                    Stopped();
                    return;
                }
                EmitLine(text);
            }
        }
        if (responders.empty())
            EmitLine("NO DATA");
        EmitPrompt();
    }
};

ElmSim::ElmSim(Link link) : m_engine(std::make_unique<Engine>(link)) {}

ElmSim::~ElmSim()
{
    // Ends the device's thread before the engine it works on is destroyed.
    Stop();
}

bool ElmSim::Start()
{
    Engine &engine = *m_engine;
    // Starting twice is harmless to the session: a running device keeps its rate and settings.
    if (engine.Running())
        return true;
    {
        std::lock_guard<std::mutex> lock(engine.mutex);
        engine.identityChanged = false;
        engine.SetRate(engine.identity.powerUpBaud);
        // Set here because Defaults, which also applies it, runs on a reset command and not at the
        // start. The other settings in st carry over from an earlier run.
        engine.st.lineFeeds = engine.quirks.lineFeedsAtPowerUp;
        engine.q = engine.quirks;
        engine.published = engine.st;
    }
    // Called after the lock is released, as the new thread takes the same mutex in its callbacks.
    return engine.PtyDevice::Start();
}

void ElmSim::Stop()
{
    m_engine->PtyDevice::Stop();
}

std::string ElmSim::Path() const
{
    return m_engine->Path();
}

uint16_t ElmSim::Port() const
{
    return m_engine->Port();
}

bool ElmSim::LinkDropped() const
{
    return m_engine->LinkDropped();
}

void ElmSim::SetIdentity(const ElmIdentity &identity)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->identity = identity;
    m_engine->identityChanged = true;
    ++m_engine->habitsVersion;
    // The device's thread changes the line's rate at its next poll; the snapshot already tells the
    // new one, so State() does not show the old rate in between.
    m_engine->published.baud = identity.powerUpBaud;
}

void ElmSim::SetBatteryVolts(double volts)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->volts = volts;
}

void ElmSim::SetSensorData(const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->sensorData = bytes;
}

void ElmSim::SetLineTimeModel(bool on)
{
    m_engine->SetLineTimeModel(on);
}

void ElmSim::SetCheckHostBaud(bool on)
{
    m_engine->SetCheckHostBaud(on);
}

void ElmSim::SetBaudSwitchWaitMs(unsigned ms)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->baudSwitchWaitMs = ms;
}

void ElmSim::SetInterruptOnInput(bool on)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->interruptOnInput = on;
}

void ElmSim::SetQuirks(const ElmQuirks &quirks)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->quirks = quirks;
    // The habits are taken up with the next byte received. The power-up line feed setting waits
    // for a reset, "ATD" or a new start.
    ++m_engine->habitsVersion;
}

void ElmSim::AddFault(const ElmFault &fault)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->faults.push_back(fault);
}

void ElmSim::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->faults.clear();
}

void ElmSim::SetVehicleProtocol(ElmProtocol protocol)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // Used from the next request on. The adapter's connection is left as it is, so one that is
    // already connected does not search again.
    m_engine->vehicle = protocol;
}

void ElmSim::SetEcus(const std::vector<ElmEcu> &ecus)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->ecus = ecus;
    ++m_engine->ecusVersion;
}

void ElmSim::SetRefusedCommands(const std::vector<std::string> &commands)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->refused.clear();
    // Brought to the form of the incoming commands, so "at sp" works as an entry just as "ATSP"
    // does.
    for (const std::string &command : commands)
        m_engine->refused.push_back(Normalise(command));
}

void ElmSim::SetCountDigitRefusedModes(const std::vector<uint8_t> &modes)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->countDigitRefused = modes;
}

void ElmSim::SetDiesel(bool on)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->diesel = on;
}

namespace {

// "s0 nn code..." for service s (0x03, 0x07, 0x0A).
ElmBytes CodeAnswer(uint8_t service, const std::vector<uint16_t> &codes)
{
    // The count has to fit one byte, which the callers ensure. For service 0x03 the code 0x0171
    // gives 43 01 01 71.
    ElmBytes answer = {static_cast<uint8_t>(service + 0x40), static_cast<uint8_t>(codes.size())};
    for (uint16_t code : codes) {
        answer.push_back(static_cast<uint8_t>(code >> 8));
        answer.push_back(static_cast<uint8_t>(code));
    }
    return answer;
}

// The freeze frames are taken this long after the engine started, driving in town: frame 0 for
// the first stored code, frame 1 for the second.
constexpr double kFreezeFrameSeconds = 100.0;
constexpr double kSecondFreezeFrameSeconds = 160.0;
// Distance since the codes were last cleared when the drive starts.
constexpr double kDistanceSinceClearKm = 1520.0;

} // namespace

bool ElmSim::SetStoredCodes(size_t ecu, const std::vector<uint16_t> &codes)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // Both checks come before any change, so on false the ECU keeps its codes. 0xFF is the largest
    // count the answer can state.
    if (ecu >= m_engine->ecus.size() || codes.size() > 0xFF)
        return false;
    m_engine->ecus[ecu].answers[ElmBytes{0x03}] = CodeAnswer(0x03, codes);
    ++m_engine->ecusVersion;
    return true;
}

bool ElmSim::SetPendingCodes(size_t ecu, const std::vector<uint16_t> &codes)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    if (ecu >= m_engine->ecus.size() || codes.size() > 0xFF)
        return false;
    // Replaces the whole list of pending codes. An empty one is stored as "47 00", an answer
    // without codes and not a missing answer.
    m_engine->ecus[ecu].answers[ElmBytes{0x07}] = CodeAnswer(0x07, codes);
    ++m_engine->ecusVersion;
    return true;
}

bool ElmSim::SetPermanentCodes(size_t ecu, const std::vector<uint16_t> &codes)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    if (ecu >= m_engine->ecus.size() || codes.size() > 0xFF)
        return false;
    // These codes survive a clear request, which touches services 0x03 and 0x07 alone; they stay
    // until set anew.
    m_engine->ecus[ecu].answers[ElmBytes{0x0A}] = CodeAnswer(0x0A, codes);
    ++m_engine->ecusVersion;
    return true;
}

void ElmSim::SetDrive(std::shared_ptr<const DriveModel> drive)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->drive = std::move(drive);
    // A null drive turns driving off, and the fixed answers and voltage hold again. The clock is
    // kept.
    if (!m_engine->drive)
        return;
    const Clock::time_point start = Clock::now();
    // A clock that is already there stays, so a second drive is entered at the time the first had
    // reached and not at its beginning.
    if (!m_engine->driveClock) {
        m_engine->driveClock = [start] {
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
    }
    m_engine->driveFrozen = m_engine->drive->At(kFreezeFrameSeconds);
    m_engine->driveSecondFrozen = m_engine->drive->At(kSecondFreezeFrameSeconds);
    // Negative because the last clear lies before the drive's odometer starts: at 3 km the
    // distance since then is 3 - (-1520) = 1523.
    m_engine->driveClearedAtKm = -kDistanceSinceClearKm;
}

void ElmSim::SetDriveClock(std::function<double()> seconds)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // An empty function brings back real time, counted from this call.
    if (!seconds) {
        const Clock::time_point start = Clock::now();
        seconds = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    }
    // The clock is called with the mutex held, so it must not call back into the methods of ElmSim
    // that lock it.
    m_engine->driveClock = std::move(seconds);
}

std::vector<ElmEcu> ElmSim::Ecus() const
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // A copy of the current list, including what clear requests have changed in it.
    return m_engine->ecus;
}

bool ElmSim::SetAnswer(size_t ecu, const std::string &request, const std::string &answer)
{
    std::optional<ElmBytes> requestBytes = ParseHexBytes(request);
    std::optional<ElmBytes> answerBytes = ParseHexBytes(answer);
    // Text that does not parse, or an empty request, is refused before anything is locked or
    // changed.
    if (!requestBytes || requestBytes->empty() || !answerBytes)
        return false;
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    if (ecu >= m_engine->ecus.size())
        return false;
    // An empty answer removes the entry, after which the ECU is silent on that request unless the
    // drive covers it. Requests are matched byte for byte.
    if (answerBytes->empty())
        m_engine->ecus[ecu].answers.erase(*requestBytes);
    else
        m_engine->ecus[ecu].answers[*requestBytes] = *answerBytes;
    ++m_engine->ecusVersion;
    return true;
}

void ElmSim::SetEcuLatencyMs(unsigned ms)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // Used from the next request on; an ECU whose own latency is zero or more keeps that.
    m_engine->latencyMs = ms;
}

void ElmSim::SetSearchMs(unsigned ms)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->searchMs = ms;
}

void ElmSim::SetCanPadding(uint8_t byte)
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    m_engine->padding = byte;
}

std::vector<std::string> ElmSim::Commands() const
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // The lines as they were received, with their spaces and letter case, and empty for a lone
    // carriage return.
    return m_engine->commands;
}

std::vector<ElmExchange> ElmSim::Exchanges() const
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    return m_engine->exchanges;
}

void ElmSim::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // Both lists are emptied under one lock. A command still being answered joins the exchanges at
    // its prompt, after this.
    m_engine->commands.clear();
    m_engine->exchanges.clear();
}

ElmSimState ElmSim::State() const
{
    std::lock_guard<std::mutex> lock(m_engine->mutex);
    // The snapshot as of the last publication; what a command under way has changed since then is
    // not in it yet.
    return m_engine->published;
}

} // namespace testsupport
