#pragma once
// A simulated ELM327-family adapter (genuine ELM327 of several versions, OBDLink/STN and a few
// other emulating adapters) with a simulated vehicle behind it. It serves one pseudo-terminal or
// one loopback TCP port from its own thread and speaks the adapter's text command language:
// commands ended by a carriage return, the echo, answer lines and the ">" prompt.
//
//   testsupport::ElmSim sim;                       // a pseudo-terminal; ElmSim(ElmSim::Link::Tcp)
//   sim.SetIdentity(testsupport::ElmIdentity::ObdLink());
//   sim.SetAnswer(0, "010C", "41 0C 0F A0");       // ECU 0 answers 010C with these bytes
//   ASSERT_TRUE(sim.Start());
//   int fd = open(sim.Path().c_str(), O_RDWR | O_NOCTTY);   // or connect to 127.0.0.1:sim.Port()
//
// Every setter may be called before or after Start(); the adapter uses the new values from the
// next command on.
#include "support/drivemodel.h"
#include "support/elmvehicle.h"
#include "support/ptydevice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// What the adapter says about itself and which command dialect it speaks.
struct ElmIdentity {
    enum class Dialect {
        Elm,      // the ELM327 command set
        ObdLink,  // plus the ST commands: STI, STDI, STP, STFAP, STFAFC, STFAC, STCAFCP, STIBR
        ObdKey,   // plus "ATCA0/1" and "ATPAn"; protocol descriptions in long words
        Agv,      // plus "ATCA0/1", "ATPAn" and "ATN" (protocol number)
        ObdPro,   // plus "ATSCS n" (bit-rate code)
    };
    Dialect dialect = Dialect::Elm;
    std::string ati = "ELM327 v1.5";                  // "ATI", "ATZ", "ATWS"
    std::string sti;                                  // "STI" (ObdLink)
    std::string stdi;                                 // "STDI" (ObdLink)
    std::string device = "OBDII to RS232 Interpreter";  // "AT@1"
    unsigned powerUpBaud = 38400;  // serial rate after power-up and "ATZ"
    bool countDigit = true;        // a trailing response-count digit on requests is understood
    bool baudDivisor = true;       // "ATBRD" is understood
    bool longHeader = false;       // "ATSH" takes four bytes
    bool readyOrNot = false;       // answers the two-byte probe 01 03 with 01 83 00 01
    bool plxKiwi = false;          // "-" enters the sensor-data mode, "+" leaves it
    // Only the core command set, as many cheap clones and software adapters have it: "ATZ",
    // "ATWS", "ATD", "ATI", "AT@1", "AT@2", "ATE0/1", "ATL0/1", "ATH0/1", "ATS0/1", "ATD0/1",
    // "ATSPn", "ATTPn", "ATSTxx", "ATAT0/1/2", "ATDP", "ATDPN", "ATRV", "ATCVnnnn" and requests.
    // Every other command (ATCAF, ATSH, ATCRA, ATM, ATBRD, ATPC, ATBI, the ST commands...) is
    // answered "?" and the prompt.
    bool coreOnly = false;

    static ElmIdentity Elm327v10();  // no count digit, no "ATBRD"
    static ElmIdentity Elm327v15();
    static ElmIdentity Elm327v21();  // four-byte "ATSH"
    static ElmIdentity ObdLink();    // "ELM327 v1.3a" / "STN11 (simulated) v4.2.1", 115200 baud
    static ElmIdentity ObdKey();     // "OBDKey 1.40"
    // "ELM327 v1.5" that knows only the core commands (coreOnly) and no count digit.
    static ElmIdentity Core();
};

// An identity by its command-line name: elm10, elm15, elm21, obdlink, obdkey, core.
bool ElmIdentityByName(const std::string &name, ElmIdentity &identity);

// A fault the adapter shows when it receives a given command.
struct ElmFault {
    enum class Kind {
        DropLink,  // close the link: the pseudo-terminal goes away, a TCP client is disconnected
        Garbage,   // the echo, then the bytes of text, then the normal answer
        HalfLine,  // the echo and half of the first answer line; no line end, no prompt
        Silent,    // neither echo nor answer
        NoPrompt,  // echo and answer lines, no prompt
        BadEcho,   // a garbled echo, then the normal answer
        Reply,     // the echo, then the lines of text (separated by "\r") and the prompt
        GarbageAfter,  // the normal answer and prompt, then the bytes of text unasked
        LatePrompt,    // echo and answer lines, the prompt only delayMs later; the adapter reads
                       // nothing meanwhile (a clone slow to come back from a reset)
    };
    Kind kind = Kind::Silent;
    std::string command;  // the command as the adapter reads it: upper case, no spaces ("010C1");
                          // empty matches every command
    unsigned times = 1;   // how often it fires; 0 means every time
    std::string text;
    unsigned delayMs = 0;  // LatePrompt: the wait before the prompt
};

// Habits of real adapters and cheap clones. Each is off by default where a genuine ELM327 does not
// have it; the genuine chip's own slowness (the protocol descriptions) is on.
struct ElmQuirks {
    // Control bytes (the Ready-or-Not probe 01 03) get no answer and stay in the line buffer, so
    // the next command arrives garbled and is answered "?".
    bool controlBytesStay = false;
    // "?" for an unknown command comes at once, the prompt only after this wait (200 ms on clones).
    unsigned unknownPromptDelayMs = 0;
    // "ATDP" and "ATDPN" take this long before they answer (about 500 ms on real adapters).
    unsigned describeDelayMs = 500;
    // Line ends are "\r\n" after power-up and every reset until "ATL0".
    bool lineFeedsAtPowerUp = false;
    // A line end goes out before every reply, after the echo.
    bool breakBeforeReply = false;
    // "ATH1" is answered "OK" but headers stay off.
    bool ignoresHeaders = false;
    // Single CAN frames print every byte of the frame, one more than their length says.
    bool extraByte = false;
    // An STN chip in "STI", but the optional ST commands ("STFAP", "STFAFC", "STFAC",
    // "STCAFCP") are answered "?".
    bool noStFilters = false;
};

// The adapter's settings, as the last command left them.
struct ElmSimState {
    bool echo = true;
    bool lineFeeds = false;
    bool headers = false;
    bool spaces = true;
    bool autoFormat = true;
    bool memory = true;
    ElmProtocol protocol = ElmProtocol::None;  // None with autoSearch: search on the next request
    bool autoSearch = true;
    bool connected = false;                    // the bus answered (or init was bypassed)
    unsigned timeout = 0x32;                   // "ATST" value, 4 ms units
    unsigned baud = 38400;                     // current serial rate of the adapter
    std::string header;                        // hex of the last "ATSH", empty for the default
    unsigned canPriority = 0x18;               // "ATCP", first byte of 29-bit request ids
    std::string receiveAddress;                // hex of "ATCRA", empty when automatic
    std::vector<std::string> passFilters;      // "pattern,mask" of each "STFAP"
    std::vector<std::string> flowControlFilters;  // "pattern,mask" of each "STFAFC"
    std::vector<std::string> flowControlPairs;    // "tx,rx" of each "STCAFCP"
    bool sensorMode = false;                      // inside "-" ... "+"
    unsigned resets = 0;                          // "ATZ" and "ATWS" seen
    unsigned latePrompts = 0;                     // prompts a LatePrompt fault has let out
};

// One command and its answer as the adapter saw them: when the carriage return that ended the
// command was read and when the prompt that ended the answer went out (was written to the link).
// What lies between the prompt of one exchange and the arrival of the next command is the other
// side's time.
struct ElmExchange {
    std::string command;  // as written, as in Commands()
    std::chrono::steady_clock::time_point received;
    std::chrono::steady_clock::time_point prompted;
};

class ElmSim {
public:
    using Link = PtyDevice::Link;

    explicit ElmSim(Link link = Link::Pty);
    ~ElmSim();  // stops the thread and closes the link
    ElmSim(const ElmSim &) = delete;
    ElmSim &operator=(const ElmSim &) = delete;

    // Opens the pseudo-terminal or the listening socket (127.0.0.1, port 0) and starts serving.
    bool Start();
    void Stop();

    std::string Path() const;  // the pseudo-terminal's slave path ("/dev/pts/N")
    uint16_t Port() const;     // the TCP port
    bool LinkDropped() const;  // a DropLink fault closed the pseudo-terminal

    // Adapter.
    void SetIdentity(const ElmIdentity &identity);  // also sets the current serial rate
    void SetBatteryVolts(double volts);             // "ATRV" prints it with one decimal
    // What a PLX Kiwi sends each time "-" puts it into the sensor-data mode (sensor frames).
    void SetSensorData(const std::string &bytes);
    // Delay every output chunk by its bytes x 10 / baud seconds, as the serial line would.
    void SetLineTimeModel(bool on);
    // On the pseudo-terminal, compare the rate the other side set with the adapter's: when they
    // differ (by more than 3%), input is not understood and every byte either way is noise (0xFE).
    // On by default.
    void SetCheckHostBaud(bool on);
    // How long the adapter waits for the other side to follow an "ATBRD" switch and send its
    // carriage return before it falls back (the real adapter allows 75 ms; tests need slack).
    void SetBaudSwitchWaitMs(unsigned ms);
    // Input while the adapter waits for the bus or prints an answer stops it ("STOPPED"). On by default.
    void SetInterruptOnInput(bool on);
    void SetQuirks(const ElmQuirks &quirks);
    void AddFault(const ElmFault &fault);
    void ClearFaults();
    // Commands answered "?" and the prompt, as the adapter reads them (upper case, no spaces). An
    // entry also covers the command with hex digits after it: "ATSH" refuses "ATSH7E0", "0100"
    // refuses "01001". Empty by default.
    void SetRefusedCommands(const std::vector<std::string> &commands);
    // Requests of these modes (0x02 for freeze frames) that carry the response-count digit are
    // answered "?" and the prompt, as by adapters that take the digit on some modes only; the
    // same request without the digit is answered. Empty by default.
    void SetCountDigitRefusedModes(const std::vector<uint8_t> &modes);

    // Vehicle.
    void SetVehicleProtocol(ElmProtocol protocol);  // default Can11Bit500
    void SetEcus(const std::vector<ElmEcu> &ecus);  // default DefaultElmEcus()
    std::vector<ElmEcu> Ecus() const;
    // ECU `ecu` reports these stored trouble codes (Mode $03, two bytes each: 0x0133 is P0133);
    // on J1850 and ISO 9141 / 14230 they go out three to a "43" message. False for a missing ECU.
    bool SetStoredCodes(size_t ecu, const std::vector<uint16_t> &codes);
    // ECU `ecu` answers `request` with `answer` (hex text); an empty answer removes the entry,
    // so the ECU ignores that request. False for bad hex or a missing ECU.
    bool SetAnswer(size_t ecu, const std::string &request, const std::string &answer);
    // Mode $07 pending and Mode $0A permanent codes of ECU `ecu`, in the form of SetStoredCodes.
    // A clear ($04) forgets pending codes; permanent ones stay.
    bool SetPendingCodes(size_t ecu, const std::vector<uint16_t> &codes);
    bool SetPermanentCodes(size_t ecu, const std::vector<uint16_t> &codes);
    // A moving car: the engine (ECU 0) answers Mode $01, $02, $05, $06 and $09 from the drive at
    // the moment of each request (see drivepids.h), the transmission (ECU 1) its road speed, both
    // answer Modes $07 and $0A, and "ATRV" reads the charging voltage. The ECUs' own answers hold
    // for everything else (stored codes, clearing, the VIN). Null goes back to the constants.
    void SetDrive(std::shared_ptr<const DriveModel> drive);
    // The drive's clock: seconds since the engine started. By default the adapter's own steady
    // clock from SetDrive on; tests set a fake or accelerated one.
    void SetDriveClock(std::function<double()> seconds);
    void SetEcuLatencyMs(unsigned ms);  // default 2; an ECU slower than the "ATST" time is not heard
    void SetSearchMs(unsigned ms);      // time a protocol search or bus init takes; default 5
    void SetCanPadding(uint8_t byte);   // fill byte of short CAN frames; default 0x00
    // A compression-ignition engine: the engine's Mode $01 PID $01 answer (fixed or driven) has
    // byte B bit 3 set and names diesel monitors in C and D (NMHC catalyst, NOx/SCR, boost
    // pressure, exhaust gas sensor and EGR/VVT complete, the PM filter incomplete). Off by default.
    void SetDiesel(bool on);

    // Observation.
    // Every command line received, as written (the latest 100,000 to 200,000 of a long run).
    std::vector<std::string> Commands() const;
    // The commands answered with a prompt, in the order of their prompts, each with its times (the
    // latest 100,000 to 200,000); an exchange is listed before its prompt reaches the other side. A
    // command left without a prompt (a Silent or NoPrompt fault) is not among them.
    std::vector<ElmExchange> Exchanges() const;
    // Empties both Commands() and Exchanges().
    void ClearCommands();
    ElmSimState State() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;  // the adapter, served by its own PtyDevice thread
};

} // namespace testsupport
