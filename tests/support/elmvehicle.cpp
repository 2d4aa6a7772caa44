/*
 * Turns the answers of simulated ECUs into the text an adapter would print. DefaultElmEcus builds
 * the request-to-answer maps, with the answers written in their CAN form. FormatCanAnswer cuts
 * such an answer into frames and prints them according to the line format. FormatLegacyAnswer
 * first has LegacyMessages reshape the CAN form into short messages, then adds the header and
 * check byte when headers are on. The functions keep no state between calls, so they can be called
 * in any order.
 */
#include "support/elmvehicle.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

// The extern declaration in the header gives this const its external linkage; without it the name
// would be local to this file. VinAnswer adds three bytes to these 17 characters, which makes a
// 20-byte answer that needs several CAN frames.
const char *const kDefaultVin = "1SMVH27XAB0123456";

// Rests on CanBitRate giving 0 for non-CAN protocols, so a new CAN protocol must get its rate
// there before it counts as CAN here.
bool IsCanProtocol(ElmProtocol protocol)
{
    return CanBitRate(protocol) != 0;
}

bool IsCan29Bit(ElmProtocol protocol)
{
    return protocol == ElmProtocol::Can29Bit500 || protocol == ElmProtocol::Can29Bit250;
}

bool IsIsoProtocol(ElmProtocol protocol)
{
    return protocol == ElmProtocol::Iso9141 || protocol == ElmProtocol::Iso14230Slow ||
           protocol == ElmProtocol::Iso14230Fast;
}

unsigned CanBitRate(ElmProtocol protocol)
{
    switch (protocol) {
    case ElmProtocol::Can11Bit500:
    case ElmProtocol::Can29Bit500:
    case ElmProtocol::StnCan53:
        return 500;
    case ElmProtocol::Can11Bit250:
    case ElmProtocol::Can29Bit250:
        return 250;
    case ElmProtocol::StnCan63:
        return 33;
    default:
        return 0;
    }
}

// Collects two digits per byte, with high holding the first digit or -1 when none is waiting.
// Spaces are skipped wherever they stand, so "4 1" also gives 41. Empty text gives an empty
// vector, not nullopt.
std::optional<ElmBytes> ParseHexBytes(const std::string &text)
{
    ElmBytes bytes;
    int high = -1;
    for (char c : text) {
        if (c == ' ')
            continue;
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | nibble));
            high = -1;
        }
    }
    // A first digit still waiting here means an odd digit count.
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

namespace {

// Both texts must be valid hex, because the parsed results are dereferenced without a check. A
// request given twice keeps the later answer.
void Answer(ElmEcu &ecu, const char *request, const std::string &answer)
{
    ecu.answers[*ParseHexBytes(request)] = *ParseHexBytes(answer);
}

std::string VinAnswer()
{
    std::string text = "49 02 01";
    char hex[4];
    for (const char *p = kDefaultVin; *p; ++p) {
        snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(*p));
        text += hex;
    }
    return text;
}

// The range is cut at the end of bytes, so a count that is too large prints fewer bytes. With
// spaces on, the text ends in a space, which lets callers append further bytes directly.
std::string Hex(const ElmBytes &bytes, size_t from, size_t count, bool spaces)
{
    std::string text;
    char hex[4];
    for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
        snprintf(hex, sizeof hex, spaces ? "%02X " : "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

// An 11-bit id prints as three digits, "7E8 ", while a 29-bit id prints as four separate bytes,
// "18 DA F1 10 ".
std::string CanIdText(bool extended, uint32_t id, bool spaces)
{
    char text[16];
    if (!extended) {
        snprintf(text, sizeof text, spaces ? "%03X " : "%03X", id & 0x7FF);
        return text;
    }
    ElmBytes bytes = {static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16),
                      static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
    return Hex(bytes, 0, 4, spaces);
}

// ISO 15765-2 frames of one answer, each eight bytes with the padding byte filled in.
std::vector<ElmBytes> CanFrames(const ElmBytes &payload, uint8_t padding)
{
    std::vector<ElmBytes> frames;
    // Up to seven bytes fit beside the length byte of a single frame.
    if (payload.size() <= 7) {
        ElmBytes frame(8, padding);
        frame[0] = static_cast<uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), frame.begin() + 1);
        frames.push_back(frame);
        return frames;
    }
    // The length field has 12 bits: four in the low half of the first byte, eight in the second. A
    // 20-byte answer starts with 10 14, carries six bytes in this frame and seven in each of two
    // more.
    size_t length = payload.size() > 0xFFF ? 0xFFF : payload.size();
    ElmBytes first(8, padding);
    first[0] = static_cast<uint8_t>(0x10 | length >> 8);
    first[1] = static_cast<uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.begin() + 6, first.begin() + 2);
    frames.push_back(first);
    uint8_t sequence = 1;
    // The first frame counts as number 0, so the following ones start at 1 and wrap from F to 0.
    for (size_t at = 6; at < length; at += 7, sequence = (sequence + 1) & 0x0F) {
        ElmBytes next(8, padding);
        next[0] = static_cast<uint8_t>(0x20 | sequence);
        for (size_t i = 0; i < 7 && at + i < length; ++i)
            next[1 + i] = payload[at + i];
        frames.push_back(next);
    }
    return frames;
}

} // namespace

std::vector<ElmEcu> DefaultElmEcus()
{
    // The latency stays at -1, so the simulator's own value applies. In the bitmap answers the
    // highest bit of the first byte stands for the first PID after the requested one: 88 in the
    // answer to 0100 marks 01 and 05. The last bit announces the next bitmap request, so adding a
    // PID means changing the bitmap as well as adding its answer.
    ElmEcu engine;
    engine.canId11 = 0x7E8;
    engine.address = 0x10;
    Answer(engine, "0100", "41 00 88 18 00 01");  // PIDs 01, 05, 0C, 0D and 20
    Answer(engine, "0120", "41 20 00 00 00 01");  // PID 40
    Answer(engine, "0140", "41 40 40 00 00 00");  // PID 42
    Answer(engine, "0101", "41 01 82 07 65 04");  // MIL on, two codes
    Answer(engine, "0105", "41 05 7B");           // 83 degrees C
    Answer(engine, "010C", "41 0C 1A F8");        // 1726 rpm
    Answer(engine, "010D", "41 0D 32");           // 50 km/h
    Answer(engine, "0142", "41 42 31 2D");        // 12.589 V
    Answer(engine, "03", "43 02 01 33 03 00");    // P0133, P0300
    Answer(engine, "04", "44");
    Answer(engine, "0900", "49 00 40 00 00 00");  // PID 02
    Answer(engine, "0902", VinAnswer());

    ElmEcu transmission;
    transmission.canId11 = 0x7E9;
    transmission.address = 0x18;
    Answer(transmission, "0100", "41 00 80 08 00 00");  // PIDs 01 and 0D
    Answer(transmission, "0101", "41 01 00 04 00 00");
    Answer(transmission, "010D", "41 0D 32");
    Answer(transmission, "03", "43 00");
    return {engine, transmission};
}

// Works bit by bit from the highest bit down; the cast drops the bit shifted out of the byte.
// Empty input returns 0, the inverse of the starting value.
uint8_t J1850Crc(const ElmBytes &bytes)
{
    uint8_t crc = 0xFF;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
    }
    return static_cast<uint8_t>(~crc);
}

std::string HexText(const ElmBytes &bytes, bool spaces)
{
    return Hex(bytes, 0, bytes.size(), spaces);
}

std::vector<std::string> FormatCanAnswer(const ElmLineFormat &format, bool extended, uint32_t id,
                                         const ElmBytes &payload, uint8_t padding, bool flowControl)
{
    std::vector<std::string> lines;
    std::vector<ElmBytes> frames = CanFrames(payload, padding);
    // Dropping the frames after the first leaves a single-frame answer as it was, since that has
    // one frame anyway.
    if (!flowControl)
        frames.resize(1);
    std::string prefix = format.headers ? CanIdText(extended, id, format.spaces) : std::string();
    if (!format.autoFormat) {
        // Raw frames: every byte of the frame, PCI and padding included.
        for (const ElmBytes &frame : frames)
            lines.push_back(prefix + HexText(frame, format.spaces));
        return lines;
    }
    // The length byte is shown with headers on and left out otherwise, and the padding is cut in
    // both cases. 41 0C 1A F8 from 7E8 prints as "7E8 04 41 0C 1A F8 " or as "41 0C 1A F8 ".
    if (payload.size() <= 7) {
        const ElmBytes &frame = frames[0];
        size_t from = format.headers ? 0 : 1;
        lines.push_back(prefix + Hex(frame, from, payload.size() + 1 - from, format.spaces));
        return lines;
    }
    if (format.headers) {
        for (const ElmBytes &frame : frames)
            lines.push_back(prefix + HexText(frame, format.spaces));
        return lines;
    }
    // Auto-formatted without headers: the length line, then numbered lines of the data bytes.
    char text[8];
    snprintf(text, sizeof text, "%03X", static_cast<unsigned>(payload.size() & 0xFFF));
    lines.push_back(text);
    for (size_t i = 0; i < frames.size(); ++i) {
        snprintf(text, sizeof text, format.spaces ? "%X: " : "%X:", static_cast<unsigned>(i & 0x0F));
        size_t from = i == 0 ? 2 : 1;
        lines.push_back(text + Hex(frames[i], from, 8 - from, format.spaces));
    }
    return lines;
}

std::vector<ElmBytes> LegacyMessages(const ElmBytes &payload)
{
    std::vector<ElmBytes> messages;
    const bool codeService = payload.size() >= 2 &&
                             (payload[0] == 0x43 || payload[0] == 0x47 || payload[0] == 0x4A);
    // The exact size test tells the form with a count from other data. 43 02 01 33 03 00 becomes
    // 43 01 33 03 00 00 00.
    if (codeService && payload.size() == 2u + 2u * payload[1]) {
        // Stored, pending or permanent codes in their CAN form (with a count): three codes a
        // message, padded with zeros.
        size_t codes = payload[1];
        size_t at = 2;
        // Runs at least once, so an answer with no codes, 43 00, still yields one message with six
        // zero bytes.
        do {
            ElmBytes message = {payload[0]};
            for (size_t i = 0; i < 6; ++i)
                message.push_back(at + i < 2 + 2 * codes ? payload[at + i] : 0);
            messages.push_back(message);
            at += 6;
        } while (at < 2 + 2 * codes);
        return messages;
    }
    if (payload.size() <= 7) {
        messages.push_back(payload);
        return messages;
    }
    if (payload[0] == 0x49 && payload.size() > 3) {
        // Vehicle information: the item count goes, the data is padded in front to whole groups of
        // four bytes, each group sent with its message number.
        ElmBytes data(payload.begin() + 3, payload.end());
        // The outer remainder keeps data that already fills its groups from gaining four zeros.
        // The 17 VIN characters get three zeros in front, which makes 20 bytes and five messages,
        // the first being 49 02 01 00 00 00 31.
        data.insert(data.begin(), (4 - data.size() % 4) % 4, 0);
        uint8_t number = 1;
        for (size_t at = 0; at < data.size(); at += 4, ++number) {
            ElmBytes message = {0x49, payload[1], number};
            message.insert(message.end(), data.begin() + at, data.begin() + at + 4);
            messages.push_back(message);
        }
        return messages;
    }
    for (size_t at = 0; at < payload.size(); at += 7)
        messages.emplace_back(payload.begin() + at, payload.begin() + std::min(at + 7, payload.size()));
    return messages;
}

ElmBytes LegacyHeader(ElmProtocol protocol, uint8_t source, size_t dataLength)
{
    switch (protocol) {
    case ElmProtocol::J1850Pwm:
        return {0x41, 0x6B, source};
    case ElmProtocol::Iso14230Slow:
    case ElmProtocol::Iso14230Fast:
        // The low six bits carry the data length without header and check byte: four data bytes
        // from address 10 give 84 F1 10.
        return {static_cast<uint8_t>(0x80 | (dataLength & 0x3F)), 0xF1, source};
    default:
        return {0x48, 0x6B, source};
    }
}

std::vector<std::string> FormatLegacyAnswer(const ElmLineFormat &format, ElmProtocol protocol,
                                            uint8_t source, const ElmBytes &payload)
{
    std::vector<std::string> lines;
    for (const ElmBytes &data : LegacyMessages(payload)) {
        if (!format.headers) {
            lines.push_back(HexText(data, format.spaces));
            continue;
        }
        ElmBytes message = LegacyHeader(protocol, source, data.size());
        message.insert(message.end(), data.begin(), data.end());
        // The check covers header and data, so it is worked out after both are joined. Outside
        // J1850 it is the sum modulo 256: 48 6B 10 41 0C 1A F8 adds up to 22 in its low byte.
        uint8_t check = 0;
        if (protocol == ElmProtocol::J1850Pwm || protocol == ElmProtocol::J1850Vpw) {
            check = J1850Crc(message);
        } else {
            for (uint8_t byte : message)
                check = static_cast<uint8_t>(check + byte);
        }
        message.push_back(check);
        lines.push_back(HexText(message, format.spaces));
    }
    return lines;
}

} // namespace testsupport
