// The fake SAE J2534 library; see fakej2534.h. Its records are declared here, in the word of the
// variant being built, as a vendor library would declare them. State is in plain globals: a J2534
// library is called from one thread.
#include "support/fakej2534.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

// C linkage keeps the names unmangled so that they can be looked up by their plain text, and
// default visibility keeps them exported even when the build hides symbols.
#define FAKEJ2534_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef FAKEJ2534_ULONG
// The width of Word moves the fields of the records below, so caller and library must be built for
// the same one. On 64-bit Linux this variant has 8-byte words, the other 4-byte words.
typedef unsigned long Word;
typedef long Ret;
#else
typedef uint32_t Word;
typedef int32_t Ret;
#endif

// The caller owns these records and passes arrays of them. With 4-byte words one takes 24 + 4128 =
// 4152 bytes, with 8-byte words 48 + 4128 = 4176, so a caller with the wrong width would already
// miss the second record of an array.
struct PassThruMsg {
    Word ProtocolID;
    Word RxStatus;
    Word TxFlags;
    Word Timestamp;
    Word DataSize;
    Word ExtraDataIndex;
    unsigned char Data[4128];
};

struct SConfig {
    Word Parameter;
    Word Value;
};

struct SConfigList {
    Word NumOfParams;
    SConfig *ConfigPtr;
};

struct SByteArray {
    Word NumOfBytes;
    unsigned char *BytePtr;
};

// Return codes.
enum : Ret {
    kNoError = 0,
    kErrNullParameter = 4,
    kErrInvalidIoctlValue = 5,
    kErrInvalidFlags = 6,
    kErrFailed = 7,
    kErrDeviceNotConnected = 8,
    kErrTimeout = 9,
    kErrInvalidMsg = 10,
    kErrInvalidChannelId = 2,
    kErrInvalidProtocolId = 3,
    kErrInvalidIoctlId = 15,
    kErrBufferEmpty = 16,
    kErrMsgProtocolId = 21,
    kErrInvalidFilterId = 22,
    kErrNoFlowControl = 23,
    kErrNotUnique = 24,
    kErrInvalidBaudrate = 25,
    kErrInvalidDeviceId = 26,
};

constexpr uint32_t kMaxData = 4128;
constexpr uint32_t kDeviceId = 42;

using Bytes = std::vector<uint8_t>;

// The meaning of address depends on the bus: on 11-bit CAN it is the full response identifier, on
// 29-bit CAN and the K-line the ECU's address byte. An extended value of 0 means the ECU uses no
// extended address.
struct Ecu {
    uint32_t bus;
    uint32_t address;
    uint32_t extended;
    std::vector<std::pair<Bytes, Bytes>> answers;
};

// Mask and pattern have equal length, which PassThruStartMsgFilter checks and Matches relies on.
// The flow bytes are filled for type 3 alone. The protocol can differ from the channel's: in mixed
// mode a pass filter carries the raw CAN protocol.
struct Filter {
    uint32_t id;
    uint32_t type;
    uint32_t protocolId;
    Bytes mask, pattern, flow;
    bool extended;
};

// One received message waiting in a channel; a read may not hand it out before its ready time.
struct Pending {
    uint32_t protocolId;
    uint32_t rxStatus;
    Bytes data;
    std::chrono::steady_clock::time_point ready;
};

struct Channel {
    uint32_t protocolId;
    uint32_t flags;
    std::vector<Filter> filters;
    std::deque<Pending> rx;
    // Parameters that were not set read as 0 through operator[]. Key 0x8000 switches on mixed
    // mode, in which an ISO 15765 channel also takes raw CAN frames.
    std::map<uint32_t, uint32_t> config;
};

struct State {
    bool open = false;
    // Closing the device does not set the two id counters back, so an old channel or filter id
    // does not come to mean a new one. A reset does start them again.
    uint32_t nextChannel = 0x101;
    uint32_t nextFilter = 0x51;
    std::map<uint32_t, Channel> channels;
    std::vector<Ecu> ecus;
    std::map<std::string, uint32_t> failures;
    std::string lastError;
    std::string journal;
    std::string journalCopy;
    uint32_t latencyMs = 0;
    bool indications = false;
    // The excess applies to each read that delivers something until it is changed, while
    // oversizeNext is used up by one record.
    uint32_t countExcess = 0;
    uint32_t oversizeNext = 0;
    uint32_t vbatt = 12600;
    std::map<uint32_t, std::vector<uint32_t>> tempDaq;
    std::map<uint32_t, uint32_t> eePod;
    bool fullTexts = false;
    uint32_t timestamp = 1000;
};

// Built on the first call, so it is ready whatever the order of static initialisation. A reset
// assigns to the same object, which keeps this reference valid, but not pointers to channels
// inside it.
State &S()
{
    static State state;
    return state;
}

void Note(const std::string &line)
{
    S().journal += line;
    S().journal += '\n';
}

std::string Hex(const uint8_t *bytes, size_t count)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        out += two;
    }
    return out;
}

std::string Num(uint64_t value)
{
    return std::to_string(value);
}

// The code the test chose for the most specific key that matches.
Ret Failure(const std::string &name, const std::string &arg = std::string(),
            const std::string &sub = std::string())
{
    // For PassThruIoctl with "2" and "4" the keys are "PassThruIoctl:2:4", "PassThruIoctl:2" and
    // "PassThruIoctl", tried in that order. A stored code of 0 counts as unset, so the search goes
    // on to the broader key.
    const std::string keys[] = {name + ":" + arg + ":" + sub, name + ":" + arg, name};
    for (const std::string &key : keys) {
        auto it = S().failures.find(key);
        if (it != S().failures.end() && it->second != 0) {
            S().lastError = "fake failure of " + key;
            return static_cast<Ret>(it->second);
        }
    }
    return kNoError;
}

// The pointer leads into a map, so connecting further channels does not disturb it. It ends with
// the channel's disconnect, the device's close or a reset.
Channel *FindChannel(Word id)
{
    auto it = S().channels.find(static_cast<uint32_t>(id));
    return it == S().channels.end() ? nullptr : &it->second;
}

bool IsIso15765(uint32_t p)
{
    return p == 6 || p == 0x8005 || p == 0x8007;
}

bool IsRawCan(uint32_t p)
{
    return p == 5 || p == 0x8004 || p == 0x8008;
}

bool IsCan(uint32_t p)
{
    return IsIso15765(p) || IsRawCan(p);
}

// The raw CAN partner of an ISO 15765 protocol, or 0 when there is none. The last pair runs the
// other way round in number: 0x8007 belongs to 0x8008, whereas 0x8005 belongs to 0x8004.
uint32_t RawOf(uint32_t p)
{
    return p == 6 ? 5 : p == 0x8005 ? 0x8004 : p == 0x8007 ? 0x8008 : 0;
}

bool KnownProtocol(Word p)
{
    return (p >= 1 && p <= 10) || (p >= 0x8000 && p <= 0x8009);
}

// Reads four bytes without a length check, so the caller must have made sure they are there.
uint32_t Be32(const uint8_t *b)
{
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void PutBe32(Bytes &to, uint32_t v)
{
    to.push_back(static_cast<uint8_t>(v >> 24));
    to.push_back(static_cast<uint8_t>(v >> 16));
    to.push_back(static_cast<uint8_t>(v >> 8));
    to.push_back(static_cast<uint8_t>(v));
}

// Data shorter than the mask does not match, and bytes beyond the mask are ignored. A four-byte
// mask therefore tests the identifier alone, whatever follows it.
bool Matches(const Filter &f, const Bytes &data)
{
    if (data.size() < f.mask.size())
        return false;
    for (size_t i = 0; i < f.mask.size(); ++i) {
        if ((data[i] & f.mask[i]) != (f.pattern[i] & f.mask[i]))
            return false;
    }
    return true;
}

// The size comes from the caller, so this has to pass before Data is read by that size; otherwise
// DataOf or Hex could run past the end of the array.
bool ValidRecord(const PassThruMsg *m)
{
    return m != nullptr && m->DataSize <= kMaxData;
}

Bytes DataOf(const PassThruMsg &m)
{
    return Bytes(m.Data, m.Data + m.DataSize);
}

// The request must equal a stored key in full. An ECU without an entry for 01 00 still answers it
// with the fixed bytes below, so a newly added ECU can be found at once. An empty result means
// silence, and storing an empty answer for 01 00 silences that request too.
Bytes Answer(const Ecu &ecu, const Bytes &request)
{
    for (const auto &entry : ecu.answers) {
        if (entry.first == request)
            return entry.second;
    }
    if (request == Bytes{0x01, 0x00})
        return Bytes{0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13};
    return Bytes();
}

void Queue(Channel &channel, uint32_t protocolId, uint32_t rxStatus, const Bytes &data)
{
    // The ready time is fixed here, so changing the latency later leaves messages already in the
    // queue as they are.
    Pending p{protocolId, rxStatus, data,
              std::chrono::steady_clock::now() + std::chrono::milliseconds(S().latencyMs)};
    channel.rx.push_back(p);
}

// Looks for a type 3 filter with the same kind of addressing, whose pattern describes the ECU's
// response address. The pointer leads into the filter vector and must not be kept across a change
// to it.
const Filter *FlowControlFor(const Channel &channel, const Bytes &idAndExt, bool extended)
{
    for (const Filter &f : channel.filters) {
        if (f.type == 3 && f.extended == extended && Matches(f, idAndExt))
            return &f;
    }
    return nullptr;
}

bool PassFilterTakes(const Channel &channel, uint32_t protocolId, const Bytes &data)
{
    for (const Filter &f : channel.filters) {
        if (f.type == 1 && f.protocolId == protocolId && Matches(f, data))
            return true;
    }
    return false;
}

// An ECU's answer on a CAN channel: one reassembled message on ISO 15765 (when a flow-control
// filter takes its identifier, or a pass filter a single frame), the first frame on raw CAN.
void DeliverCan(Channel &channel, uint32_t responseId, uint32_t ext, const Bytes &payload)
{
    Bytes head;
    PutBe32(head, responseId);
    if (IsIso15765(channel.protocolId)) {
        Bytes idAndExt = head;
        if (ext)
            idAndExt.push_back(static_cast<uint8_t>(ext));
        // The length byte takes one of the eight data bytes and an extended address another, which
        // leaves seven or six for the payload.
        const bool single = payload.size() <= (ext ? 6u : 7u);
        const bool takes = FlowControlFor(channel, idAndExt, ext != 0) != nullptr ||
                           (single && !ext && PassFilterTakes(channel, channel.protocolId, head));
        if (!takes)
            return;
        // Queued before the message itself, so the reader learns that a segmented answer has begun
        // before receiving it. It carries the address and no payload.
        if (!single && S().indications)
            Queue(channel, channel.protocolId, 0x02 | (ext ? 0x80 : 0), idAndExt);
        Bytes message = idAndExt;
        message.insert(message.end(), payload.begin(), payload.end());
        Queue(channel, channel.protocolId, ext ? 0x80 : 0, message);
        return;
    }
    // A raw record is four identifier bytes plus eight data bytes. The default answer of 7E8 to 01
    // 00 becomes 00 00 07 E8 06 41 00 BE 1F A8 13 00.
    Bytes frame = head;
    if (payload.size() <= 7) {
        frame.push_back(static_cast<uint8_t>(payload.size()));
        frame.insert(frame.end(), payload.begin(), payload.end());
    } else {
        // A longer payload shows just its first frame: 20 bytes start with 10 14, followed by the
        // first six.
        frame.push_back(static_cast<uint8_t>(0x10 | ((payload.size() >> 8) & 0x0F)));
        frame.push_back(static_cast<uint8_t>(payload.size()));
        frame.insert(frame.end(), payload.begin(), payload.begin() + 6);
    }
    // Filled up before the filter test, so that a mask of up to 12 bytes can cover the whole
    // frame.
    frame.resize(12, 0x00);
    if (PassFilterTakes(channel, channel.protocolId, frame))
        Queue(channel, channel.protocolId, 0, frame);
}

// A request written on a CAN channel: id, optional extended address, then the payload (raw CAN:
// a single frame whose first byte is its length).
void CanRequest(Channel &channel, const PassThruMsg &m)
{
    if (m.DataSize < 4)
        return;
    const uint32_t id = Be32(m.Data);
    const bool ext = (m.TxFlags & 0x80) != 0 && m.DataSize >= 5;
    Bytes payload;
    if (IsRawCan(m.ProtocolID)) {
        if (m.DataSize < 5)
            return;
        // 00 00 07 DF 02 01 0C gives length 2 and the payload 01 0C. A length above 7, or one that
        // reaches past the record, ends the request without an answer, though the write still
        // succeeds.
        const uint32_t len = m.Data[4] & 0x0F;
        if (len > 7 || 5 + len > m.DataSize)
            return;
        payload.assign(m.Data + 5, m.Data + 5 + len);
    } else {
        payload.assign(m.Data + (ext ? 5 : 4), m.Data + m.DataSize);
    }
    for (const Ecu &ecu : S().ecus) {
        if (ecu.bus == kFakeJ2534BusCan11) {
            // The functional identifier reaches each ECU on this bus, so one request can queue
            // several answers, in the order the ECUs were added. A physical request goes eight
            // below the response identifier: 7E0 for the ECU at 7E8. Its extended address must
            // agree as well, or be absent on both sides.
            const bool functional = id == 0x7DF && !ext;
            const bool physical = id == ecu.address - 8 &&
                                  (ext ? ecu.extended == m.Data[4] : ecu.extended == 0);
            if (!functional && !physical)
                continue;
            const Bytes answer = Answer(ecu, payload);
            if (!answer.empty())
                DeliverCan(channel, ecu.address, ext ? ecu.extended : 0, answer);
        } else if (ecu.bus == kFakeJ2534BusCan29) {
            const bool functional = id == 0x18DB33F1 && !ext;
            // Target and source bytes change places between request and answer: an ECU at address
            // 10 listens on 18DA10F1 and answers as 18DAF110.
            const bool physical = id == (0x18DA00F1u | ecu.address << 8) &&
                                  (ext ? ecu.extended == m.Data[4] : ecu.extended == 0);
            if (!functional && !physical)
                continue;
            const Bytes answer = Answer(ecu, payload);
            if (!answer.empty())
                DeliverCan(channel, 0x18DAF100u | ecu.address, ext ? ecu.extended : 0, answer);
        }
    }
}

// A request on a three-byte-header bus (or the Subaru form: 80 ecu F0 length).
void KLineRequest(Channel &channel, const PassThruMsg &m)
{
    if (m.DataSize < 3)
        return;
    // Brings the protocols from 0x8000 up onto the basic numbers, so that the header choice below
    // needs one set of cases: 0x8000 becomes 1 and 0x8003 becomes 4.
    const uint32_t base = channel.protocolId >= 0x8000 ? channel.protocolId - 0x8000 + 1
                                                       : channel.protocolId;
    // This form has a fourth header byte, the length, so its payload starts one byte later. It has
    // no functional addressing; the target must be the ECU's own address.
    const bool ssm = base == 4 && m.DataSize >= 4 && m.Data[0] == 0x80 && m.Data[2] == 0xF0;
    const uint8_t target = m.Data[1];
    Bytes payload(m.Data + (ssm ? 4 : 3), m.Data + m.DataSize);
    for (const Ecu &ecu : S().ecus) {
        if (ecu.bus != kFakeJ2534BusKLine)
            continue;
        const bool functional = !ssm && (target == 0x6A || target == 0x33);
        if (!functional && target != ecu.address)
            continue;
        const Bytes answer = Answer(ecu, payload);
        if (answer.empty())
            continue;
        // The header follows the form of the request and the protocol. On protocol 4 the low six
        // bits of the first byte hold the answer's length, so four bytes give 84. No check byte is
        // added.
        Bytes reply;
        const uint8_t ecuByte = static_cast<uint8_t>(ecu.address);
        if (ssm)
            reply = {0x80, 0xF0, ecuByte, static_cast<uint8_t>(answer.size())};
        else if (base == 4)
            reply = {static_cast<uint8_t>(0x80 | (answer.size() & 0x3F)), 0xF1, ecuByte};
        else if (base == 2)
            reply = {0x41, 0x6B, ecuByte};
        else
            reply = {0x48, 0x6B, ecuByte};
        reply.insert(reply.end(), answer.begin(), answer.end());
        // The filter sees the finished reply with its header. Without a matching pass filter the
        // answer is dropped, as on CAN.
        if (PassFilterTakes(channel, channel.protocolId, reply))
            Queue(channel, channel.protocolId, 0, reply);
    }
}

// Checks one record and lets the ECUs answer it at once, so the answers are already queued when
// the write returns. A request that no ECU answers is still a success; the reader notices the
// silence.
Ret WriteOne(Channel &channel, const PassThruMsg &m)
{
    if (!ValidRecord(&m) || m.DataSize == 0)
        return kErrInvalidMsg;
    // RawOf gives 0 for a channel without a raw partner, and the test against 0 keeps a record
    // with protocol 0 from passing as that partner.
    const bool raw = RawOf(channel.protocolId) == m.ProtocolID && m.ProtocolID != 0 &&
                     channel.config[0x8000] != 0;
    if (m.ProtocolID != channel.protocolId && !raw)
        return kErrMsgProtocolId;
    if (raw)
        return kNoError; // a raw frame in mixed mode: sent, nothing answers it
    if (IsIso15765(channel.protocolId)) {
        if (m.DataSize < 4)
            return kErrInvalidMsg;
        const bool ext = (m.TxFlags & 0x80) != 0;
        const size_t payload = m.DataSize - (ext ? 5 : 4);
        // A request too long for one frame needs a flow-control filter whose flow bytes equal the
        // request's own address, for example 00 00 07 E0. Shorter requests go out without one.
        if (payload > (ext ? 6u : 7u)) {
            Bytes idAndExt(m.Data, m.Data + (ext ? 5 : 4));
            bool found = false;
            for (const Filter &f : channel.filters)
                found = found || (f.type == 3 && f.flow == idAndExt);
            if (!found)
                return kErrNoFlowControl;
        }
        // Tells the reader that the request was sent. It goes into the queue before CanRequest
        // runs, so it is read ahead of the answers, and it holds the four identifier bytes alone.
        if (S().indications)
            Queue(channel, channel.protocolId, 0x08, Bytes(m.Data, m.Data + 4));
    }
    if (IsCan(channel.protocolId))
        CanRequest(channel, m);
    else
        KLineRequest(channel, m);
    return kNoError;
}

// The buffer must have 80 bytes. With full texts on, they are all filled and no terminator is
// written, so the caller has to limit its own reading to 80.
void FillText(char *buffer, const char *text)
{
    if (S().fullTexts) {
        std::memset(buffer, 'X', 80);
        return;
    }
    std::snprintf(buffer, 80, "%s", text);
}

Ret ReadVersionTexts(char *firmware, char *library, char *api)
{
    if (!firmware || !library || !api)
        return kErrNullParameter;
    FillText(firmware, "1.2.3");
#if defined(FAKEJ2534_V0202)
    FillText(library, "fake 02.02");
    FillText(api, "02.02");
#else
    FillText(library, "fake 04.04");
    FillText(api, "04.04");
#endif
    return kNoError;
}

// The 02.02 interface has no open call, so its variant takes 0 or the fixed id at any time. The
// other variant needs the device to be open as well.
bool DeviceIdOk(Word id)
{
#if defined(FAKEJ2534_V0202)
    return id == 0 || id == kDeviceId;
#else
    return S().open && id == kDeviceId;
#endif
}

// Shared by both interface variants. The chosen failure is looked up first and so wins over bad
// arguments; it can be set for one protocol, as in "PassThruConnect:6". The channel is created and
// its id handed out after the last check, so a refused connect leaves nothing behind.
Ret DoConnect(Word protocolId, Word flags, Word baudRate, Word *channelId)
{
    if (Ret r = Failure("PassThruConnect", Num(protocolId)))
        return r;
    if (!channelId)
        return kErrNullParameter;
    if (!KnownProtocol(protocolId))
        return kErrInvalidProtocolId;
    // Bit 0x100 is the one flag accepted; the cast keeps the inverted mask as wide as Word.
    if ((flags & ~static_cast<Word>(0x100)) != 0)
        return kErrInvalidFlags;
    if (baudRate == 0 || baudRate > 1000000)
        return kErrInvalidBaudrate;
    const uint32_t id = S().nextChannel++;
    Channel channel;
    channel.protocolId = static_cast<uint32_t>(protocolId);
    channel.flags = static_cast<uint32_t>(flags);
    S().channels[id] = channel;
    *channelId = id;
    return kNoError;
}

#if !defined(FAKEJ2534_WITHOUT_IOCTL)
Ret SetConfig(Channel *channel, const SConfigList *list)
{
    if (!list || !list->ConfigPtr)
        return kErrNullParameter;
    if (list->NumOfParams == 0 || list->NumOfParams > 64)
        return kErrInvalidIoctlValue;
    // Parameters take effect one by one, so an error in the third leaves the first two set. Each
    // is written to the journal before it is checked, which means the refused one appears there
    // too.
    for (Word i = 0; i < list->NumOfParams; ++i) {
        const SConfig &c = list->ConfigPtr[i];
        Note("PassThruIoctl SET_CONFIG " + Num(c.Parameter) + "=" + Num(c.Value));
        // The third part of the key lets a test refuse a single parameter: "PassThruIoctl:2:4"
        // fails parameter 4 and lets the others through.
        if (Ret r = Failure("PassThruIoctl", "2", Num(c.Parameter)))
            return r;
        const Word p = c.Parameter;
        const bool known = p == 4 || p == 7 || p == 10 || p == 12 || p == 0x21 || p == 0x8000 ||
                           p == 0x8001 || p == 0x10000 || p == 0x20000;
        if (!known || c.Value > 0xFFFFFF)
            return kErrInvalidIoctlValue;
        // Mixed mode needs an ISO 15765 channel, since the other protocols have no raw partner to
        // mix in.
        if (p == 0x8000 && !IsIso15765(channel->protocolId))
            return kErrInvalidIoctlValue;
        channel->config[static_cast<uint32_t>(p)] = static_cast<uint32_t>(c.Value);
    }
    return kNoError;
}

// Both bus initialisations depend on this alone: one ECU on the K-line is enough, whatever its
// address.
bool HasKLineEcu()
{
    for (const Ecu &ecu : S().ecus) {
        if (ecu.bus == kFakeJ2534BusKLine)
            return true;
    }
    return false;
}
#endif

} // namespace

// --- Control functions ---

FAKEJ2534_EXPORT void FakeJ2534_Reset(void)
{
    // Drops the ECUs, channels, chosen failures and journal together and restores the defaults, so
    // ECUs have to be added again afterwards.
    S() = State();
}

// Duplicates are not merged. The same ECU added twice answers twice, and FakeJ2534_SetAnswer
// reaches the first of the two.
FAKEJ2534_EXPORT void FakeJ2534_AddEcu(uint32_t bus, uint32_t address, uint32_t extendedAddress)
{
    S().ecus.push_back(Ecu{bus, address, extendedAddress, {}});
}

// The ECU must have been added before, otherwise the call changes nothing. A request that already
// has an answer gets the new one in its place. The bytes are copied, so the caller's buffers are
// free afterwards.
FAKEJ2534_EXPORT void FakeJ2534_SetAnswer(uint32_t bus, uint32_t address, const uint8_t *request,
                                          uint32_t requestLength, const uint8_t *answer,
                                          uint32_t answerLength)
{
    for (Ecu &ecu : S().ecus) {
        if (ecu.bus != bus || ecu.address != address)
            continue;
        Bytes key(request, request + requestLength);
        Bytes value(answer, answer + answerLength);
        for (auto &entry : ecu.answers) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        ecu.answers.emplace_back(key, value);
        return;
    }
}

// Offers a frame from the bus to each open channel that can take raw CAN: raw channels, and ISO
// 15765 channels with mixed mode on. Data beyond eight bytes is cut off. Shorter frames are not
// padded, so a filter mask longer than the frame does not match.
FAKEJ2534_EXPORT void FakeJ2534_InjectRawFrame(uint32_t id, const uint8_t *bytes, uint32_t length)
{
    Bytes frame;
    PutBe32(frame, id);
    frame.insert(frame.end(), bytes, bytes + (length > 8 ? 8 : length));
    for (auto &entry : S().channels) {
        Channel &channel = entry.second;
        const uint32_t raw = IsRawCan(channel.protocolId) ? channel.protocolId
                                                          : RawOf(channel.protocolId);
        if (raw == 0)
            continue;
        const bool mixedOn = IsRawCan(channel.protocolId) || channel.config[0x8000] != 0;
        // The filter must have been set for the raw protocol. A pass filter for the ISO 15765
        // protocol on the same channel does not let the frame through.
        if (mixedOn && PassFilterTakes(channel, raw, frame))
            Queue(channel, raw, 0, frame);
    }
}

// The key is a function name, optionally followed by ":" and an argument, and for a configuration
// parameter by a second ":" part. The failure stays in force until it is set to 0 or the state is
// reset.
FAKEJ2534_EXPORT void FakeJ2534_SetFailure(const char *key, uint32_t code)
{
    S().failures[key] = code;
}

FAKEJ2534_EXPORT void FakeJ2534_SetLatency(uint32_t ms)
{
    S().latencyMs = ms;
}

FAKEJ2534_EXPORT void FakeJ2534_SetIndications(int on)
{
    S().indications = on != 0;
}

// Makes PassThruReadMsgs report more records than it filled: with 2 here, a read that delivers one
// record reports 3. Empty reads still report 0.
FAKEJ2534_EXPORT void FakeJ2534_SetReadCountExcess(uint32_t extra)
{
    S().countExcess = extra;
}

// The next record read claims this size while its data stays as it was. The value is not limited
// to the size of the data array.
FAKEJ2534_EXPORT void FakeJ2534_SetOversizeNext(uint32_t dataSize)
{
    S().oversizeNext = dataSize;
}

FAKEJ2534_EXPORT void FakeJ2534_SetBatteryMillivolts(uint32_t millivolts)
{
    S().vbatt = millivolts;
}

// Channel 1 is read by control code 0x10010 and channel 6 by 0x10015. The new readings replace the
// old ones.
FAKEJ2534_EXPORT void FakeJ2534_SetTempDaqReadings(uint32_t channel, const uint32_t *readings,
                                                   uint32_t count)
{
    S().tempDaq[channel].assign(readings, readings + count);
}

// Channel 1 is read by control code 0x10000 and channel 4 by 0x10003.
FAKEJ2534_EXPORT void FakeJ2534_SetEePodReading(uint32_t channel, uint32_t reading)
{
    S().eePod[channel] = reading;
}

FAKEJ2534_EXPORT void FakeJ2534_SetFullTexts(int on)
{
    S().fullTexts = on != 0;
}

FAKEJ2534_EXPORT const char *FakeJ2534_GetJournal(void)
{
    // The caller gets a pointer into the copy, so calls noted afterwards do not disturb the text.
    // It lasts until the next call of this function or a reset.
    S().journalCopy = S().journal;
    return S().journalCopy.c_str();
}

FAKEJ2534_EXPORT uint32_t FakeJ2534_GetOpenChannelCount(void)
{
    return static_cast<uint32_t>(S().channels.size());
}

FAKEJ2534_EXPORT uint32_t FakeJ2534_GetRecordSize(void)
{
    return static_cast<uint32_t>(sizeof(PassThruMsg));
}

// --- The J2534 interface ---

#if !defined(FAKEJ2534_V0202)
FAKEJ2534_EXPORT Ret PassThruOpen(void *name, Word *deviceId)
{
    // The call is noted before it is checked, so the journal shows failed calls too; the other
    // interface functions do the same.
    Note("PassThruOpen");
    if (Ret r = Failure("PassThruOpen"))
        return r;
    if (name != nullptr)
        return kErrNullParameter; // only the default device exists
    if (!deviceId)
        return kErrNullParameter;
    S().open = true;
    *deviceId = kDeviceId;
    return kNoError;
}

FAKEJ2534_EXPORT Ret PassThruClose(Word deviceId)
{
    Note("PassThruClose " + Num(deviceId));
    if (Ret r = Failure("PassThruClose"))
        return r;
    if (!DeviceIdOk(deviceId))
        return kErrInvalidDeviceId;
    // Channels still connected go with the device, along with their filters and unread messages. A
    // chosen failure returns earlier and leaves them in place.
    S().open = false;
    S().channels.clear();
    return kNoError;
}

FAKEJ2534_EXPORT Ret PassThruConnect(Word deviceId, Word protocolId, Word flags, Word baudRate,
                                     Word *channelId)
{
    Note("PassThruConnect " + Num(deviceId) + " " + Num(protocolId) + " " + Num(flags) + " " +
         Num(baudRate));
    // Tells a device that was not opened from a wrong id on an open one. This comes before the
    // failure lookup in DoConnect, so a chosen connect failure shows only with a valid device.
    if (!DeviceIdOk(deviceId))
        return S().open ? kErrInvalidDeviceId : kErrDeviceNotConnected;
    return DoConnect(protocolId, flags, baudRate, channelId);
}

FAKEJ2534_EXPORT Ret PassThruReadVersion(Word deviceId, char *firmware, char *library, char *api)
{
    Note("PassThruReadVersion " + Num(deviceId));
    if (Ret r = Failure("PassThruReadVersion"))
        return r;
    if (!DeviceIdOk(deviceId))
        return kErrInvalidDeviceId;
    return ReadVersionTexts(firmware, library, api);
}

FAKEJ2534_EXPORT Ret PassThruSetProgrammingVoltage(Word deviceId, Word pin, Word voltage)
{
    Note("PassThruSetProgrammingVoltage " + Num(deviceId) + " " + Num(pin) + " " + Num(voltage));
    return kErrFailed;
}
#else
FAKEJ2534_EXPORT Ret PassThruConnect(Word protocolId, Word flags, Word *channelId)
{
    Note("PassThruConnect " + Num(protocolId) + " " + Num(flags));
    // This interface version passes no baud rate, so a fixed one within the accepted range goes to
    // the shared code.
    return DoConnect(protocolId, flags, 500000, channelId);
}

FAKEJ2534_EXPORT Ret PassThruReadVersion(char *firmware, char *library, char *api)
{
    Note("PassThruReadVersion");
    if (Ret r = Failure("PassThruReadVersion"))
        return r;
    return ReadVersionTexts(firmware, library, api);
}

FAKEJ2534_EXPORT Ret PassThruSetProgrammingVoltage(Word pin, Word voltage)
{
    Note("PassThruSetProgrammingVoltage " + Num(pin) + " " + Num(voltage));
    return kErrFailed;
}
#endif

FAKEJ2534_EXPORT Ret PassThruDisconnect(Word channelId)
{
    Note("PassThruDisconnect " + Num(channelId));
    if (Ret r = Failure("PassThruDisconnect"))
        return r;
    if (!FindChannel(channelId))
        return kErrInvalidChannelId;
    // Removes the channel's filters and unread messages with it. The id is not handed out again
    // before a reset.
    S().channels.erase(static_cast<uint32_t>(channelId));
    return kNoError;
}

FAKEJ2534_EXPORT Ret PassThruReadMsgs(Word channelId, PassThruMsg *msgs, Word *numMsgs, Word timeout)
{
    Note("PassThruReadMsgs " + Num(channelId) + " " + Num(numMsgs ? *numMsgs : 0) + " " +
         Num(timeout));
    if (Ret r = Failure("PassThruReadMsgs"))
        return r;
    Channel *channel = FindChannel(channelId);
    if (!channel)
        return kErrInvalidChannelId;
    if (!msgs || !numMsgs)
        return kErrNullParameter;
    const Word asked = *numMsgs;
    // The count was saved first because *numMsgs serves both ways: it brings the number asked for
    // and is set to 0 before the records delivered are counted.
    if (asked == 0 || asked > 1000 || timeout > 60000)
        return kErrInvalidMsg;
    *numMsgs = 0;
    // Waits as a device does: until as many records as asked for are there, or the time-out.
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = now + std::chrono::milliseconds(timeout);
    auto wakeUp = deadline;
    // Messages are queued by writes and injections on the same thread, so none can arrive during
    // the wait and its end can be worked out beforehand. Asking for one record with 50 ms latency
    // and a 200 ms time-out sleeps about 50 ms; asking for two with one queued sleeps the full
    // 200.
    if (channel->rx.size() >= asked && channel->rx[asked - 1].ready < deadline)
        wakeUp = channel->rx[asked - 1].ready;
    const bool enoughNow = channel->rx.size() >= asked && channel->rx[asked - 1].ready <= now;
    if (!enoughNow && timeout > 0)
        std::this_thread::sleep_until(wakeUp);
    const auto later = std::chrono::steady_clock::now();
    Word delivered = 0;
    // Delivers strictly in queue order. A message whose time has not come holds back those behind
    // it, even if they are ready because the latency was lowered in between.
    while (delivered < asked && !channel->rx.empty() && channel->rx.front().ready <= later) {
        const Pending p = channel->rx.front();
        channel->rx.pop_front();
        PassThruMsg &m = msgs[delivered];
        std::memset(&m, 0, sizeof(m));
        m.ProtocolID = p.protocolId;
        m.RxStatus = p.rxStatus;
        m.Timestamp = S().timestamp += 100;
        // The copy is limited to the size of the record's data array, whatever the length of the
        // queued message.
        m.DataSize = static_cast<Word>(p.data.size() > kMaxData ? kMaxData : p.data.size());
        std::memcpy(m.Data, p.data.data(), m.DataSize);
        // Replaces the size after the data is copied, so the copy itself keeps to the real length.
        // Clearing the value limits the effect to one record.
        if (S().oversizeNext != 0) {
            m.DataSize = S().oversizeNext;
            S().oversizeNext = 0;
        }
        ++delivered;
    }
    *numMsgs = delivered + (delivered > 0 ? S().countExcess : 0);
    // Success means the full number was delivered. Two of three records give a time-out along with
    // the two records, and an empty queue with no waiting time gives the empty-buffer code.
    if (delivered == asked)
        return kNoError;
    return timeout == 0 && delivered == 0 ? kErrBufferEmpty : kErrTimeout;
}

FAKEJ2534_EXPORT Ret PassThruWriteMsgs(Word channelId, PassThruMsg *msgs, Word *numMsgs,
                                       Word timeout)
{
    std::string line = "PassThruWriteMsgs " + Num(channelId) + " " + Num(numMsgs ? *numMsgs : 0) +
                       " " + Num(timeout);
    // The journal shows the content of the first record only; the count before it tells how many
    // were passed. The record is checked first because its size controls how much is printed.
    if (msgs && numMsgs && *numMsgs > 0 && ValidRecord(msgs))
        line += " " + Num(msgs->ProtocolID) + " " + Num(msgs->TxFlags) + " " +
                Hex(msgs->Data, msgs->DataSize);
    Note(line);
    if (Ret r = Failure("PassThruWriteMsgs"))
        return r;
    Channel *channel = FindChannel(channelId);
    if (!channel)
        return kErrInvalidChannelId;
    if (!msgs || !numMsgs)
        return kErrNullParameter;
    const Word asked = *numMsgs;
    if (asked == 0 || asked > 1000)
        return kErrInvalidMsg;
    *numMsgs = 0;
    // Stops at the first refused record, with *numMsgs holding how many were accepted before it:
    // if the second of three is bad, the caller sees 1, and the first has already been answered.
    for (Word i = 0; i < asked; ++i) {
        if (Ret r = WriteOne(*channel, msgs[i]))
            return r;
        ++*numMsgs;
    }
    return kNoError;
}

FAKEJ2534_EXPORT Ret PassThruStartPeriodicMsg(Word channelId, PassThruMsg *, Word *, Word)
{
    // Periodic messages are refused in both functions, start and stop, after the call is noted.
    Note("PassThruStartPeriodicMsg " + Num(channelId));
    return kErrFailed;
}

FAKEJ2534_EXPORT Ret PassThruStopPeriodicMsg(Word channelId, Word msgId)
{
    Note("PassThruStopPeriodicMsg " + Num(channelId) + " " + Num(msgId));
    return kErrFailed;
}

FAKEJ2534_EXPORT Ret PassThruStartMsgFilter(Word channelId, Word filterType, PassThruMsg *mask,
                                            PassThruMsg *pattern, PassThruMsg *flow,
                                            Word *filterId)
{
    std::string line = "PassThruStartMsgFilter " + Num(channelId) + " " + Num(filterType);
    if (ValidRecord(mask) && ValidRecord(pattern))
        line += " " + Num(mask->ProtocolID) + " " + Num(mask->TxFlags) + " mask=" +
                Hex(mask->Data, mask->DataSize) + " pattern=" + Hex(pattern->Data, pattern->DataSize);
    line += " flow=" + (ValidRecord(flow) ? Hex(flow->Data, flow->DataSize) : std::string("-"));
    Note(line);
    // The filter type is part of the key, so "PassThruStartMsgFilter:3" refuses flow-control
    // filters and still lets pass filters be set.
    if (Ret r = Failure("PassThruStartMsgFilter", Num(filterType)))
        return r;
    Channel *channel = FindChannel(channelId);
    if (!channel)
        return kErrInvalidChannelId;
    if (!mask || !pattern || !filterId)
        return kErrNullParameter;
    // Equal lengths matter because Matches walks the pattern by the mask's length. Twelve bytes
    // cover a whole raw CAN frame, four for the identifier and eight of data.
    if (!ValidRecord(mask) || !ValidRecord(pattern) || mask->DataSize != pattern->DataSize ||
        mask->DataSize == 0 || mask->DataSize > 12)
        return kErrInvalidMsg;
    // The mask's protocol must be the channel's own, with one exception: a pass filter for the raw
    // partner protocol once mixed mode is on. Mixed mode therefore has to be configured before
    // such a filter is set.
    const uint32_t raw = RawOf(channel->protocolId);
    const bool mixed = filterType == 1 && raw != 0 && mask->ProtocolID == raw &&
                       channel->config[0x8000] != 0;
    if (mask->ProtocolID != channel->protocolId && !mixed)
        return kErrMsgProtocolId;
    Filter f;
    f.type = static_cast<uint32_t>(filterType);
    f.protocolId = static_cast<uint32_t>(mask->ProtocolID);
    f.mask = DataOf(*mask);
    f.pattern = DataOf(*pattern);
    f.extended = (mask->TxFlags & 0x80) != 0;
    if (filterType == 3) {
        if (!IsIso15765(channel->protocolId))
            return kErrInvalidMsg;
        if (!flow)
            return kErrNullParameter;
        // Mask, pattern and flow hold exactly an address here: four identifier bytes, plus one
        // more when the mask's flags announce an extended address.
        if (!ValidRecord(flow) || flow->DataSize != mask->DataSize ||
            mask->DataSize != (f.extended ? 5u : 4u))
            return kErrInvalidMsg;
        f.flow = DataOf(*flow);
        // Two flow-control filters on a channel may share neither the response address nor the
        // request address, which keeps the lookup by either one unambiguous. Pass filters are left
        // out of the comparison.
        for (const Filter &other : channel->filters) {
            if (other.type == 3 && (other.pattern == f.pattern || other.flow == f.flow))
                return kErrNotUnique;
        }
    } else if (filterType != 1 && filterType != 2) {
        return kErrFailed;
    }
    // Numbered after the last check, so a refused filter uses up no id. The counter is shared by
    // the channels.
    f.id = S().nextFilter++;
    channel->filters.push_back(f);
    *filterId = f.id;
    return kNoError;
}

FAKEJ2534_EXPORT Ret PassThruStopMsgFilter(Word channelId, Word filterId)
{
    Note("PassThruStopMsgFilter " + Num(channelId) + " " + Num(filterId));
    if (Ret r = Failure("PassThruStopMsgFilter"))
        return r;
    Channel *channel = FindChannel(channelId);
    if (!channel)
        return kErrInvalidChannelId;
    for (auto it = channel->filters.begin(); it != channel->filters.end(); ++it) {
        if (it->id == filterId) {
            // Erasing invalidates the iterator, so the function has to leave the loop at once.
            channel->filters.erase(it);
            return kNoError;
        }
    }
    return kErrInvalidFilterId;
}

FAKEJ2534_EXPORT Ret PassThruGetLastError(char *text)
{
    Note("PassThruGetLastError");
    if (!text)
        return kErrNullParameter;
    if (S().fullTexts) {
        std::memset(text, 'E', 80);
        return kNoError;
    }
    // The text is the one from the latest chosen failure or failed 5-baud initialisation. Other
    // errors do not set it and successes do not clear it, so an older text can still be there.
    std::snprintf(text, 80, "%s", S().lastError.c_str());
    return kNoError;
}

#if !defined(FAKEJ2534_WITHOUT_IOCTL)
FAKEJ2534_EXPORT Ret PassThruIoctl(Word id, Word ioctlId, void *input, void *output)
{
    Note("PassThruIoctl " + Num(id) + " " + Num(ioctlId));
    // The id names a device, nothing or a channel, depending on the control code. The codes that
    // need no channel are therefore handled before the channel lookup.
    if (Ret r = Failure("PassThruIoctl", Num(ioctlId)))
        return r;
    // The vendor readings: TempDAQ channels on the device, EEPod channels without one.
    if (ioctlId > 0x1000F && ioctlId <= 0x10015) {
        if (!DeviceIdOk(id))
            return kErrInvalidDeviceId;
        // The caller passes one block of words: the first holds the capacity, which must be 32,
        // and the readings start at the fourth, where output has to point. On return the first
        // word holds the number of readings, 0 for a channel without stored values.
        Word *block = static_cast<Word *>(input);
        Word *out = static_cast<Word *>(output);
        if (!block || out != block + 3 || block[0] != 32)
            return kErrInvalidIoctlValue;
        const auto &readings = S().tempDaq[static_cast<uint32_t>(ioctlId - 0x1000F)];
        Word n = 0;
        for (uint32_t r : readings) {
            if (n < 32)
                out[n++] = r;
        }
        block[0] = n;
        return kNoError;
    }
    // These codes are read without a device, so the id must be 0 and no input may be given. A
    // channel without a stored reading gives 0.
    if (ioctlId > 0xFFFF && ioctlId <= 0x10003) {
        if (id != 0 || input != nullptr || output == nullptr)
            return kErrInvalidIoctlValue;
        *static_cast<Word *>(output) = S().eePod[static_cast<uint32_t>(ioctlId - 0xFFFF)];
        return kNoError;
    }
    if (ioctlId == 3) {
        if (!DeviceIdOk(id))
            return kErrInvalidDeviceId;
        if (!output)
            return kErrNullParameter;
        *static_cast<Word *>(output) = S().vbatt;
        return kNoError;
    }
    Channel *channel = FindChannel(id);
    if (!channel)
        return kErrInvalidChannelId;
    switch (ioctlId) {
    case 2:
        return SetConfig(channel, static_cast<SConfigList *>(input));
    case 4: {
        const SByteArray *in = static_cast<SByteArray *>(input);
        SByteArray *out = static_cast<SByteArray *>(output);
        if (!in || !out || !in->BytePtr || !out->BytePtr)
            return kErrNullParameter;
        // One address byte goes in and two bytes come back, so the output needs room for two. Its
        // count is the capacity on entry and the number written on return.
        if (in->NumOfBytes != 1 || out->NumOfBytes < 2)
            return kErrInvalidIoctlValue;
        Note("PassThruIoctl FIVE_BAUD_INIT " + Hex(in->BytePtr, 1));
        // Without a K-line ECU this fails with a text for PassThruGetLastError, whereas the fast
        // initialisation below reports a time-out and sets no text.
        if (!HasKLineEcu()) {
            S().lastError = "no ECU answered the 5-baud address";
            return kErrFailed;
        }
        out->BytePtr[0] = 0x08;
        out->BytePtr[1] = 0x08;
        out->NumOfBytes = 2;
        return kNoError;
    }
    case 5: {
        const PassThruMsg *in = static_cast<PassThruMsg *>(input);
        PassThruMsg *out = static_cast<PassThruMsg *>(output);
        if (!in || !out)
            return kErrNullParameter;
        if (!ValidRecord(in))
            return kErrInvalidMsg;
        Note("PassThruIoctl FAST_INIT " + Hex(in->Data, in->DataSize));
        if (!HasKLineEcu())
            return kErrTimeout;
        // The answer is the same for whatever ECU is present. It goes straight into the caller's
        // record and not into the channel's queue, so no filter is needed and a later read does
        // not see it.
        const uint8_t reply[] = {0x83, 0xF1, 0x10, 0xC1, 0xEF, 0x8F};
        std::memset(out, 0, sizeof(*out));
        out->ProtocolID = channel->protocolId;
        out->DataSize = sizeof(reply);
        std::memcpy(out->Data, reply, sizeof(reply));
        return kNoError;
    }
    // Accepted without a change: written records are handled at once, so none is waiting to be
    // sent.
    case 7:
        return kNoError;
    case 8:
        // Also discards messages whose ready time has not come yet, so answers to earlier requests
        // cannot turn up in a later read.
        channel->rx.clear();
        return kNoError;
    case 10:
        // Pass and flow-control filters go together, so ECU answers are dropped until a new filter
        // is set.
        channel->filters.clear();
        return kNoError;
    // The addresses are checked and noted in the journal but not stored, so they have no influence
    // on which answers get through.
    case 12: {
        const SByteArray *in = static_cast<SByteArray *>(input);
        if (!in || !in->BytePtr)
            return kErrNullParameter;
        if (in->NumOfBytes == 0 || in->NumOfBytes > 16)
            return kErrInvalidIoctlValue;
        Note("PassThruIoctl ADD_TO_FUNCT_MSG_LOOKUP_TABLE " + Hex(in->BytePtr, in->NumOfBytes));
        return kNoError;
    }
    default:
        return kErrInvalidIoctlId;
    }
}
#endif
