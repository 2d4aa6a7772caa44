#pragma once
// The simulated vehicle behind the simulated adapter: its bus protocol, its ECUs with the answers
// they give per request, and the text lines an adapter prints for those answers (CAN frames with
// ISO 15765 segmentation, J1850 and ISO 9141 / 14230 messages with their header and check bytes).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using ElmBytes = std::vector<uint8_t>;

// Bus protocols by the adapter's protocol numbers, plus two CAN buses that only the STN command
// set ("STP53", "STP63") selects. As a vehicle protocol, None means nothing answers (ignition off).
enum class ElmProtocol : int {
    None = 0,
    J1850Pwm = 1,
    J1850Vpw = 2,
    Iso9141 = 3,
    Iso14230Slow = 4,
    Iso14230Fast = 5,
    Can11Bit500 = 6,
    Can29Bit500 = 7,
    Can11Bit250 = 8,
    Can29Bit250 = 9,
    StnCan53 = 53,
    StnCan63 = 63,
};

bool IsCanProtocol(ElmProtocol protocol);
bool IsCan29Bit(ElmProtocol protocol);
bool IsIsoProtocol(ElmProtocol protocol);  // ISO 9141-2 and ISO 14230-4: they need a bus init
// The CAN bit rate in kbit/s (two CAN protocols with the same rate share a bus); 0 for others.
unsigned CanBitRate(ElmProtocol protocol);

// One control unit on the bus.
struct ElmEcu {
    uint32_t canId11 = 0x7E8;  // its response id on 11-bit CAN; it listens on canId11 - 8
    uint8_t address = 0x10;    // its address: 29-bit CAN id 18DAF1xx, source byte of legacy headers
    int latencyMs = -1;        // time to answer; -1 takes the simulator's ECU latency
    // Request bytes (mode and parameters) -> answer bytes, written as on CAN: "49 02 01 ..." for a
    // VIN, "43 nn ..." with the code count for stored codes. A request without an entry is ignored.
    std::map<ElmBytes, ElmBytes> answers;

    uint32_t CanId29() const { return 0x18DAF100u | address; }
};

// The default vehicle: an engine ECU (7E8, address 10) and a transmission ECU (7E9, address 18).
// The engine answers Mode $01 PIDs $00/$20/$40 (bitmaps), $01, $05, $0C, $0D, $42, Mode $03 with two
// codes, Mode $04, and Mode $09 PIDs $00 and $02 (VIN below); the transmission answers Mode $01
// PIDs $00, $01, $0D and Mode $03 with no codes.
std::vector<ElmEcu> DefaultElmEcus();
extern const char *const kDefaultVin;

// Hex text ("41 0C 1A F8", "410C1AF8") to bytes; nothing for odd digit counts or other characters.
std::optional<ElmBytes> ParseHexBytes(const std::string &text);

// How the adapter prints data: headers, spaces between bytes, CAN auto-formatting.
struct ElmLineFormat {
    bool headers = false;
    bool spaces = true;
    bool autoFormat = true;
};

// The lines (without line ends) printed for one answer on CAN. With flowControl false the adapter
// sent no flow control, so only the first frame of a segmented answer arrives.
std::vector<std::string> FormatCanAnswer(const ElmLineFormat &format, bool extended, uint32_t id,
                                         const ElmBytes &payload, uint8_t padding,
                                         bool flowControl = true);

// The messages an answer becomes on a J1850 or ISO 9141 / 14230 bus (at most 7 data bytes each):
// stored codes three to a message, Mode $09 items as numbered four-byte messages.
std::vector<ElmBytes> LegacyMessages(const ElmBytes &payload);
// The three header bytes of an ECU's answer on a legacy bus (the first depends on the length).
ElmBytes LegacyHeader(ElmProtocol protocol, uint8_t source, size_t dataLength);
// The lines printed for one answer on a legacy bus: header and check byte only with headers on.
std::vector<std::string> FormatLegacyAnswer(const ElmLineFormat &format, ElmProtocol protocol,
                                            uint8_t source, const ElmBytes &payload);

// The SAE J1850 check byte (CRC-8, polynomial 1D, initial FF, inverted).
uint8_t J1850Crc(const ElmBytes &bytes);

// Bytes as text: "41 0C " with spaces (each byte followed by one), "410C" without.
std::string HexText(const ElmBytes &bytes, bool spaces);

} // namespace testsupport
