/*
 * Calls the functions of a J2534 pass-through library whose integer parameters are either 32-bit
 * words or the platform's unsigned long, while callers see only 32-bit types. The Api template
 * holds the function types and marshalling for one word type; it is instantiated as Api32 and
 * ApiWide, and each ObdiiJ2534Calls method picks one by m_abi. A call builds the library's records
 * in zeroed local storage, invokes the entry point held in m_entries, then narrows the results
 * back into the caller's variables. An entry point that was not found gives kObdiiJ2534NoEntry
 * before any output is touched. Otherwise the library's own status is returned as a 32-bit value.
 */
#include "obdii/interfaces/obdiij2534abi.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The library's view of the records, for one word type.
template <typename W>
struct Msg {
    // The six words shift everything behind them: Data starts at byte 24 with 32-bit words and at
    // byte 48 with 64-bit ones. Field order and types are a binary contract with the library and
    // must not change.
    W ProtocolID;
    W RxStatus;
    W TxFlags;
    W Timestamp;
    W DataSize;
    W ExtraDataIndex;
    uint8_t Data[J2534::kMaxDataSize];
};

template <typename W>
struct SConfig {
    // A pair takes 8 bytes with 32-bit words and 16 with 64-bit ones, so Value sits at offset 4 or
    // 8. A pair built for the wrong word type would give the library a wrong Value.
    W Parameter;
    W Value;
};

template <typename W>
struct SConfigList {
    // With 8-byte pointers ConfigPtr lies at offset 8 for both word types, because padding follows
    // a 32-bit count. Only the width of the count differs then.
    W NumOfParams;
    SConfig<W> *ConfigPtr;
};

template <typename W>
struct SByteArray {
    // This word goes both ways for an output array: it holds the capacity before the call and the
    // number of bytes reported by the library after it.
    W NumOfBytes;
    uint8_t *BytePtr;
};

using Wide = unsigned long;
// These checks stop the build if the layouts drift. The two on the unsigned long record apply only
// where that type has 8 bytes; where it has 4, both word types give the same layout and the
// conditions pass at once.
static_assert(sizeof(Msg<uint32_t>) == sizeof(ObdiiPassThruMsg), "32-bit record matches");
static_assert(sizeof(Wide) != 8 || sizeof(Msg<Wide>) == 4176, "ulong record is 4176 bytes");
static_assert(sizeof(Wide) != 8 || offsetof(Msg<Wide>, Data) == 48, "ulong Data is at 48");

// Room for one value of the wider interface, zeroed: a library of either kind writes inside it.
constexpr size_t kWideMsgSize = sizeof(Msg<Wide>);
constexpr size_t kWideConfigSize = sizeof(SConfig<Wide>);
// One size serves both list headers, so SetConfig and ByteArrays can share it; the larger of the
// two is taken.
constexpr size_t kWideListSize =
    sizeof(SConfigList<Wide>) > sizeof(SByteArray<Wide>) ? sizeof(SConfigList<Wide>)
                                                         : sizeof(SByteArray<Wide>);

// Storage for one word passed by pointer. Eight aligned bytes hold either word type, so a library
// that writes an 8-byte word does not overwrite neighbouring stack data, as it would through a
// pointer to a plain uint32_t.
struct alignas(8) Slot {
    unsigned char bytes[8] = {};
};

// A zeroed, aligned area of size bytes.
class Area
{
public:
    // Rounds up to whole 64-bit words, which also gives the 8-byte alignment that the record casts
    // rely on: 12 bytes become (12 + 7) / 8 = 2 words, or 16 bytes. A size of 0 would leave no
    // storage, so callers with a variable count ask for at least one element.
    explicit Area(size_t size) : m_words((size + 7) / 8, 0) {}
    void *Get() { return m_words.data(); }

private:
    // Owns the memory, so a pointer from Get() is valid only while the Area lives. The helpers
    // keep their areas as locals until the library call has returned and the results are copied
    // out.
    std::vector<uint64_t> m_words;
};

// Saturates instead of truncating: 0x100000005 becomes 0xFFFFFFFF, whereas a plain cast would give
// 5, which looks like a valid count or id.
uint32_t Narrow(uint64_t value)
{
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

template <typename W>
W ReadSlot(const Slot &slot)
{
    // The copy through memcpy takes exactly sizeof(W) bytes from the start of the slot and avoids
    // reading the byte array through a pointer of another type.
    W value;
    std::memcpy(&value, slot.bytes, sizeof(W));
    return value;
}

template <typename W>
void WriteSlot(Slot &slot, uint32_t value)
{
    W wide = static_cast<W>(value);
    std::memcpy(slot.bytes, &wide, sizeof(W));
}

// Widens each header word and copies the whole Data array whatever DataSize says, so no length has
// to be checked here. The place must hold at least sizeof(Msg<W>) bytes, aligned for W.
template <typename W>
void ToLibrary(const ObdiiPassThruMsg &in, void *place)
{
    Msg<W> *out = static_cast<Msg<W> *>(place);
    out->ProtocolID = in.ProtocolID;
    out->RxStatus = in.RxStatus;
    out->TxFlags = in.TxFlags;
    out->Timestamp = in.Timestamp;
    out->DataSize = in.DataSize;
    out->ExtraDataIndex = in.ExtraDataIndex;
    std::memcpy(out->Data, in.Data, sizeof(out->Data));
}

// The reverse of ToLibrary. Header words that do not fit 32 bits saturate through Narrow, so a
// DataSize taken from here can exceed the Data array and is not a checked length.
template <typename W>
void FromLibrary(const void *place, ObdiiPassThruMsg &out)
{
    const Msg<W> *in = static_cast<const Msg<W> *>(place);
    out.ProtocolID = Narrow(in->ProtocolID);
    out.RxStatus = Narrow(in->RxStatus);
    out.TxFlags = Narrow(in->TxFlags);
    out.Timestamp = Narrow(in->Timestamp);
    out.DataSize = Narrow(in->DataSize);
    out.ExtraDataIndex = Narrow(in->ExtraDataIndex);
    std::memcpy(out.Data, in->Data, sizeof(out.Data));
}

// The entry points' types for one word type. The return value is the standard's `long`, which
// is the word's size in both kinds.
template <typename W>
struct Api {
    using R = std::conditional_t<sizeof(W) == 4, int32_t, long>;
    using Open = R (*)(void *, W *);
    using OneId = R (*)(W);
    using Connect0202 = R (*)(W, W, W *);
    using Connect0404 = R (*)(W, W, W, W, W *);
    using Msgs = R (*)(W, void *, W *, W);
    using StartFilter = R (*)(W, W, void *, void *, void *, W *);
    using TwoIds = R (*)(W, W);
    using Version0202 = R (*)(char *, char *, char *);
    using Version0404 = R (*)(W, char *, char *, char *);
    using LastError = R (*)(char *);
    using Ioctl = R (*)(W, W, void *, void *);

    // Gives the untyped entry point its real signature. The compiler cannot verify this cast: F
    // must agree with the function the library exports, in both parameter count and word type, or
    // the arguments arrive garbled.
    template <typename F>
    static F As(ObdiiJ2534Entry entry)
    {
        return reinterpret_cast<F>(entry);
    }

    // Brings the status of both kinds to one type, so results can be compared with
    // J2534::kStatusNoError and share the int32_t return with kObdiiJ2534NoEntry.
    static int32_t Result(R r) { return static_cast<int32_t>(r); }

    // Shared by ReadMsgs and WriteMsgs. On entry count is the number of records in msgs; on return
    // it is the number the library reports. With write set msgs is only read, which the const_cast
    // in WriteMsgs depends on.
    static int32_t ReadOrWrite(ObdiiJ2534Entry entry, uint32_t channel, ObdiiPassThruMsg *msgs,
                               uint32_t &count, uint32_t timeout, bool write)
    {
        const uint32_t asked = count;
        // The area is sized for the wider record even when W is 32 bits. A count of 0 still
        // reserves one record, so the library gets a real address rather than null.
        Area area(kWideMsgSize * (asked == 0 ? 1 : asked));
        char *base = static_cast<char *>(area.Get());
        if (write) {
            // Records are packed at the library's own stride, sizeof(Msg<W>), not at kWideMsgSize.
            // With an 8-byte unsigned long the second wide record starts at byte 4176; a 32-bit
            // library expects it earlier.
            for (uint32_t i = 0; i < asked; ++i)
                ToLibrary<W>(msgs[i], base + i * sizeof(Msg<W>));
        }
        Slot slot;
        WriteSlot<W>(slot, asked);
        int32_t r = Result(As<Msgs>(entry)(channel, base, reinterpret_cast<W *>(slot.bytes),
                                           timeout));
        count = Narrow(ReadSlot<W>(slot));
        if (!write) {
            // Copying stops at the smaller of the two counts: if 4 records were asked for and the
            // library reports 6, 4 are copied, which keeps the loop inside msgs. It runs whatever
            // the status is, so records delivered together with a timeout status still reach the
            // caller.
            const uint32_t filled = count < asked ? count : asked;
            for (uint32_t i = 0; i < filled; ++i)
                FromLibrary<W>(base + i * sizeof(Msg<W>), msgs[i]);
        }
        return r;
    }

    // Mask, pattern and flow control each get their own area. A null flow is passed on as null,
    // not as an empty record, so the library can tell that there is no flow control message.
    static int32_t StartFilterCall(ObdiiJ2534Entry entry, uint32_t channel, uint32_t type,
                                   const ObdiiPassThruMsg &mask, const ObdiiPassThruMsg &pattern,
                                   const ObdiiPassThruMsg *flow, uint32_t &filterId)
    {
        Area maskArea(kWideMsgSize), patternArea(kWideMsgSize), flowArea(kWideMsgSize);
        ToLibrary<W>(mask, maskArea.Get());
        ToLibrary<W>(pattern, patternArea.Get());
        if (flow)
            ToLibrary<W>(*flow, flowArea.Get());
        Slot slot;
        int32_t r = Result(As<StartFilter>(entry)(channel, type, maskArea.Get(), patternArea.Get(),
                                                  flow ? flowArea.Get() : nullptr,
                                                  reinterpret_cast<W *>(slot.bytes)));
        // filterId is written only on success; after a failure it keeps the caller's earlier
        // value.
        if (r == J2534::kStatusNoError)
            filterId = Narrow(ReadSlot<W>(slot));
        return r;
    }

    static int32_t SetConfig(ObdiiJ2534Entry entry, uint32_t channel, uint32_t parameter,
                             uint32_t value)
    {
        // Builds a list of exactly one pair. The list header points into the other area, so both
        // must stay alive until the ioctl returns.
        Area pair(kWideConfigSize), list(kWideListSize);
        SConfig<W> *config = static_cast<SConfig<W> *>(pair.Get());
        config->Parameter = parameter;
        config->Value = value;
        SConfigList<W> *head = static_cast<SConfigList<W> *>(list.Get());
        head->NumOfParams = 1;
        head->ConfigPtr = config;
        return Result(As<Ioctl>(entry)(channel, J2534::kIoctlSetConfig, head, nullptr));
    }

    // For ioctls that take no input and return one word. The value goes through a slot, because a
    // wide library may write 8 bytes where the caller has room for 4; on failure value is left
    // alone.
    static int32_t ReadWord(ObdiiJ2534Entry entry, uint32_t id, uint32_t ioctlId,
                            uint32_t &value)
    {
        Slot slot;
        int32_t r = Result(As<Ioctl>(entry)(id, ioctlId, nullptr, slot.bytes));
        if (r == J2534::kStatusNoError)
            value = Narrow(ReadSlot<W>(slot));
        return r;
    }

    // Passes byte arrays in both directions through private copies. On entry outCount is the
    // capacity of output, on return the number of bytes copied there. A null input or output is
    // passed to the library as a null pointer in place of its header.
    static int32_t ByteArrays(ObdiiJ2534Entry entry, uint32_t id, uint32_t ioctlId,
                              const uint8_t *input, uint32_t inCount, uint8_t *output,
                              uint32_t &outCount)
    {
        Area inHead(kWideListSize), outHead(kWideListSize);
        // The copy is needed because BytePtr is not const, so the caller's input stays unchanged
        // even if the library writes through it. A null input yields an empty vector.
        std::vector<uint8_t> inBytes(input ? input : nullptr, input ? input + inCount : nullptr);
        std::vector<uint8_t> outBytes(outCount, 0);
        SByteArray<W> *in = static_cast<SByteArray<W> *>(inHead.Get());
        in->NumOfBytes = inCount;
        in->BytePtr = inBytes.empty() ? nullptr : inBytes.data();
        SByteArray<W> *out = static_cast<SByteArray<W> *>(outHead.Get());
        out->NumOfBytes = outCount;
        out->BytePtr = outBytes.empty() ? nullptr : outBytes.data();
        int32_t r = Result(As<Ioctl>(entry)(id, ioctlId, input ? in : nullptr,
                                            output ? out : nullptr));
        if (output) {
            uint32_t reported = Narrow(out->NumOfBytes);
            // The reported length is limited to the capacity: with room for 8 bytes and 12
            // reported, 8 are copied. The step does not look at the status, so if a failed call
            // leaves the header untouched, outCount stays at the capacity and output receives
            // zeros; r tells the cases apart.
            outCount = reported < outBytes.size() ? reported : static_cast<uint32_t>(outBytes.size());
            std::memcpy(output, outBytes.data(), outCount);
        } else {
            outCount = 0;
        }
        return r;
    }

    // The input is converted before output is written, so both may refer to the same record. The
    // output is overwritten whatever the status is; if the library writes nothing, it becomes a
    // zeroed record.
    static int32_t MsgIoctl(ObdiiJ2534Entry entry, uint32_t id, uint32_t ioctlId,
                            const ObdiiPassThruMsg &input, ObdiiPassThruMsg &output)
    {
        Area in(kWideMsgSize), out(kWideMsgSize);
        ToLibrary<W>(input, in.Get());
        int32_t r = Result(As<Ioctl>(entry)(id, ioctlId, in.Get(), out.Get()));
        FromLibrary<W>(out.Get(), output);
        return r;
    }

    // Passes an array of words as the input and, optionally, a position inside that same array as
    // the output. Every word is copied back afterwards, so results appear in words at whatever
    // index the library changed.
    static int32_t WordBlock(ObdiiJ2534Entry entry, uint32_t id, uint32_t ioctlId,
                             uint32_t *words, uint32_t count, uint32_t outputIndex)
    {
        Area area(sizeof(Wide) * (count == 0 ? 1 : count));
        W *block = static_cast<W *>(area.Get());
        for (uint32_t i = 0; i < count; ++i)
            block[i] = words[i];
        // An outputIndex of count or more means no output pointer. With count 5 and index 3 the
        // library gets the address of the fourth word, which is byte 12 for 32-bit words and byte
        // 24 for 64-bit ones; the pointer arithmetic on W accounts for this.
        W *output = outputIndex < count ? block + outputIndex : nullptr;
        int32_t r = Result(As<Ioctl>(entry)(id, ioctlId, block, output));
        for (uint32_t i = 0; i < count; ++i)
            words[i] = Narrow(block[i]);
        return r;
    }
};

using Api32 = Api<uint32_t>;
using ApiWide = Api<Wide>;

// Bounds a text that the library may have left without an end. The buffer must really have size
// bytes, and size must not be 0, since size - 1 would wrap around. A shorter text with its own
// terminator is unaffected.
void Terminate(char *text, uint32_t size)
{
    text[size - 1] = '\0';
}

} // namespace

// Accepts the two names in any letter case. For other text it returns false and leaves abi
// unchanged, so a default set beforehand survives.
bool ParseJ2534Abi(const PString &text, ObdiiJ2534Abi &abi)
{
    if (text.CompareNoCase(u"uint32") == 0) {
        abi = kObdiiJ2534AbiUint32;
        return true;
    }
    if (text.CompareNoCase(u"ulong") == 0) {
        abi = kObdiiJ2534AbiUlong;
        return true;
    }
    return false;
}

// Gives the spelling that ParseJ2534Abi reads back. Any value other than kObdiiJ2534AbiUlong
// counts as uint32, the same rule the calls follow when they choose a word type.
const char16_t *GetJ2534AbiName(ObdiiJ2534Abi abi)
{
    return abi == kObdiiJ2534AbiUlong ? u"ulong" : u"uint32";
}

// Each call picks the entry point's type by the library's word.
#define J2534_DISPATCH(entry, call32, callWide)                                                   \
    do {                                                                                           \
        if (!(entry))                                                                              \
            return kObdiiJ2534NoEntry;                                                             \
        return m_abi == kObdiiJ2534AbiUlong ? (callWide) : (call32);                               \
    } while (0)

// Written out without J2534_DISPATCH, because the macro returns at once and the id still has to be
// fetched from the slot. The library's first argument, the device name pointer, is passed as null.
// deviceId changes only on success.
int32_t ObdiiJ2534Calls::Open(uint32_t &deviceId) const
{
    if (!m_entries.open)
        return kObdiiJ2534NoEntry;
    Slot slot;
    int32_t r;
    if (m_abi == kObdiiJ2534AbiUlong) {
        r = ApiWide::Result(ApiWide::As<ApiWide::Open>(m_entries.open)(
            nullptr, reinterpret_cast<Wide *>(slot.bytes)));
        if (r == J2534::kStatusNoError)
            deviceId = Narrow(ReadSlot<Wide>(slot));
    } else {
        r = Api32::Result(Api32::As<Api32::Open>(m_entries.open)(
            nullptr, reinterpret_cast<uint32_t *>(slot.bytes)));
        if (r == J2534::kStatusNoError)
            deviceId = ReadSlot<uint32_t>(slot);
    }
    return r;
}

// The macro contains the return statements for every path and evaluates only the call chosen by
// m_abi, so the library is entered once at most.
int32_t ObdiiJ2534Calls::Close(uint32_t deviceId) const
{
    J2534_DISPATCH(m_entries.close,
                   Api32::Result(Api32::As<Api32::OneId>(m_entries.close)(deviceId)),
                   ApiWide::Result(ApiWide::As<ApiWide::OneId>(m_entries.close)(deviceId)));
}

// The 02.02 form of connect has no device id and no baud rate; the 04.04 form below takes both.
// They are separate entry points with different parameter lists, so one must never be called
// through the other's type.
int32_t ObdiiJ2534Calls::Connect0202(uint32_t protocolId, uint32_t flags,
                                     uint32_t &channelId) const
{
    if (!m_entries.connect0202)
        return kObdiiJ2534NoEntry;
    Slot slot;
    int32_t r;
    if (m_abi == kObdiiJ2534AbiUlong)
        r = ApiWide::Result(ApiWide::As<ApiWide::Connect0202>(m_entries.connect0202)(
            protocolId, flags, reinterpret_cast<Wide *>(slot.bytes)));
    else
        r = Api32::Result(Api32::As<Api32::Connect0202>(m_entries.connect0202)(
            protocolId, flags, reinterpret_cast<uint32_t *>(slot.bytes)));
    // The slot has to be read with the word type it was written with. channelId stays unchanged on
    // failure.
    if (r == J2534::kStatusNoError)
        channelId = m_abi == kObdiiJ2534AbiUlong ? Narrow(ReadSlot<Wide>(slot))
                                                 : ReadSlot<uint32_t>(slot);
    return r;
}

// Same pattern as Connect0202, with the device id first and the baud rate before the output
// pointer. The four input values widen implicitly to the library's word.
int32_t ObdiiJ2534Calls::Connect0404(uint32_t deviceId, uint32_t protocolId, uint32_t flags,
                                     uint32_t baudRate, uint32_t &channelId) const
{
    if (!m_entries.connect0404)
        return kObdiiJ2534NoEntry;
    Slot slot;
    int32_t r;
    if (m_abi == kObdiiJ2534AbiUlong)
        r = ApiWide::Result(ApiWide::As<ApiWide::Connect0404>(m_entries.connect0404)(
            deviceId, protocolId, flags, baudRate, reinterpret_cast<Wide *>(slot.bytes)));
    else
        r = Api32::Result(Api32::As<Api32::Connect0404>(m_entries.connect0404)(
            deviceId, protocolId, flags, baudRate, reinterpret_cast<uint32_t *>(slot.bytes)));
    if (r == J2534::kStatusNoError)
        channelId = m_abi == kObdiiJ2534AbiUlong ? Narrow(ReadSlot<Wide>(slot))
                                                 : ReadSlot<uint32_t>(slot);
    return r;
}

int32_t ObdiiJ2534Calls::Disconnect(uint32_t channelId) const
{
    J2534_DISPATCH(m_entries.disconnect,
                   Api32::Result(Api32::As<Api32::OneId>(m_entries.disconnect)(channelId)),
                   ApiWide::Result(ApiWide::As<ApiWide::OneId>(m_entries.disconnect)(channelId)));
}

// msgs must have room for count records on entry. The same variable then receives the library's
// count, so it has to be set again before each call in a polling loop.
int32_t ObdiiJ2534Calls::ReadMsgs(uint32_t channelId, ObdiiPassThruMsg *msgs, uint32_t &count,
                                  uint32_t timeoutMs) const
{
    J2534_DISPATCH(m_entries.readMsgs,
                   Api32::ReadOrWrite(m_entries.readMsgs, channelId, msgs, count, timeoutMs, false),
                   ApiWide::ReadOrWrite(m_entries.readMsgs, channelId, msgs, count, timeoutMs,
                                        false));
}

// count goes in as the number of records to send and comes back as the number the library reports,
// which can be smaller when the call ends early.
int32_t ObdiiJ2534Calls::WriteMsgs(uint32_t channelId, const ObdiiPassThruMsg *msgs,
                                   uint32_t &count, uint32_t timeoutMs) const
{
    ObdiiPassThruMsg *records = const_cast<ObdiiPassThruMsg *>(msgs); // only read when writing
    J2534_DISPATCH(m_entries.writeMsgs,
                   Api32::ReadOrWrite(m_entries.writeMsgs, channelId, records, count, timeoutMs,
                                      true),
                   ApiWide::ReadOrWrite(m_entries.writeMsgs, channelId, records, count, timeoutMs,
                                        true));
}

// flowControl may be null; mask and pattern are references and so are required. The returned
// filterId is what StopMsgFilter expects, together with the same channel.
int32_t ObdiiJ2534Calls::StartMsgFilter(uint32_t channelId, uint32_t filterType,
                                        const ObdiiPassThruMsg &mask,
                                        const ObdiiPassThruMsg &pattern,
                                        const ObdiiPassThruMsg *flowControl,
                                        uint32_t &filterId) const
{
    J2534_DISPATCH(m_entries.startMsgFilter,
                   Api32::StartFilterCall(m_entries.startMsgFilter, channelId, filterType, mask,
                                          pattern, flowControl, filterId),
                   ApiWide::StartFilterCall(m_entries.startMsgFilter, channelId, filterType, mask,
                                            pattern, flowControl, filterId));
}

int32_t ObdiiJ2534Calls::StopMsgFilter(uint32_t channelId, uint32_t filterId) const
{
    J2534_DISPATCH(
        m_entries.stopMsgFilter,
        Api32::Result(Api32::As<Api32::TwoIds>(m_entries.stopMsgFilter)(channelId, filterId)),
        ApiWide::Result(ApiWide::As<ApiWide::TwoIds>(m_entries.stopMsgFilter)(channelId, filterId)));
}

// Each of the three buffers must have at least J2534::kVersionTextSize bytes. The char pointers
// are the same for both word types, so the caller's buffers go to the library directly.
int32_t ObdiiJ2534Calls::ReadVersion0202(char *firmware, char *library, char *api) const
{
    if (!m_entries.readVersion0202)
        return kObdiiJ2534NoEntry;
    int32_t r = m_abi == kObdiiJ2534AbiUlong
                    ? ApiWide::Result(ApiWide::As<ApiWide::Version0202>(m_entries.readVersion0202)(
                          firmware, library, api))
                    : Api32::Result(Api32::As<Api32::Version0202>(m_entries.readVersion0202)(
                          firmware, library, api));
    // Runs on failure too, which bounds the buffers but does not clear them: after an error they
    // may still hold whatever the caller had there.
    Terminate(firmware, J2534::kVersionTextSize);
    Terminate(library, J2534::kVersionTextSize);
    Terminate(api, J2534::kVersionTextSize);
    return r;
}

// Differs from the 02.02 form only in the leading device id; the buffer sizes and the
// unconditional termination are the same.
int32_t ObdiiJ2534Calls::ReadVersion0404(uint32_t deviceId, char *firmware, char *library,
                                         char *api) const
{
    if (!m_entries.readVersion0404)
        return kObdiiJ2534NoEntry;
    int32_t r = m_abi == kObdiiJ2534AbiUlong
                    ? ApiWide::Result(ApiWide::As<ApiWide::Version0404>(m_entries.readVersion0404)(
                          deviceId, firmware, library, api))
                    : Api32::Result(Api32::As<Api32::Version0404>(m_entries.readVersion0404)(
                          deviceId, firmware, library, api));
    Terminate(firmware, J2534::kVersionTextSize);
    Terminate(library, J2534::kVersionTextSize);
    Terminate(api, J2534::kVersionTextSize);
    return r;
}

// text must have at least J2534::kLastErrorTextSize bytes, because the last of them is overwritten
// whatever the library returns.
int32_t ObdiiJ2534Calls::GetLastError(char *text) const
{
    if (!m_entries.getLastError)
        return kObdiiJ2534NoEntry;
    int32_t r =
        m_abi == kObdiiJ2534AbiUlong
            ? ApiWide::Result(ApiWide::As<ApiWide::LastError>(m_entries.getLastError)(text))
            : Api32::Result(Api32::As<Api32::LastError>(m_entries.getLastError)(text));
    Terminate(text, J2534::kLastErrorTextSize);
    return r;
}

// The raw form: input and output reach the library unconverted. Any structure behind them must
// already be laid out for the library's word type, so requests that carry words, lists or messages
// belong in the typed variants below, which do that conversion.
int32_t ObdiiJ2534Calls::Ioctl(uint32_t id, uint32_t ioctlId, void *input, void *output) const
{
    J2534_DISPATCH(
        m_entries.ioctl,
        Api32::Result(Api32::As<Api32::Ioctl>(m_entries.ioctl)(id, ioctlId, input, output)),
        ApiWide::Result(ApiWide::As<ApiWide::Ioctl>(m_entries.ioctl)(id, ioctlId, input, output)));
}

int32_t ObdiiJ2534Calls::IoctlSetConfig(uint32_t channelId, uint32_t parameter,
                                        uint32_t value) const
{
    J2534_DISPATCH(m_entries.ioctl, Api32::SetConfig(m_entries.ioctl, channelId, parameter, value),
                   ApiWide::SetConfig(m_entries.ioctl, channelId, parameter, value));
}

int32_t ObdiiJ2534Calls::IoctlReadWord(uint32_t id, uint32_t ioctlId, uint32_t &value) const
{
    J2534_DISPATCH(m_entries.ioctl, Api32::ReadWord(m_entries.ioctl, id, ioctlId, value),
                   ApiWide::ReadWord(m_entries.ioctl, id, ioctlId, value));
}

// outCount must hold the capacity of output before the call, since it sizes the temporary buffer;
// it becomes 0 when output is null.
int32_t ObdiiJ2534Calls::IoctlByteArrays(uint32_t id, uint32_t ioctlId, const uint8_t *input,
                                         uint32_t inCount, uint8_t *output,
                                         uint32_t &outCount) const
{
    J2534_DISPATCH(
        m_entries.ioctl,
        Api32::ByteArrays(m_entries.ioctl, id, ioctlId, input, inCount, output, outCount),
        ApiWide::ByteArrays(m_entries.ioctl, id, ioctlId, input, inCount, output, outCount));
}

int32_t ObdiiJ2534Calls::IoctlMsgs(uint32_t id, uint32_t ioctlId, const ObdiiPassThruMsg &input,
                                   ObdiiPassThruMsg &output) const
{
    J2534_DISPATCH(m_entries.ioctl, Api32::MsgIoctl(m_entries.ioctl, id, ioctlId, input, output),
                   ApiWide::MsgIoctl(m_entries.ioctl, id, ioctlId, input, output));
}

// words always has 32-bit elements on the caller's side and is both input and output; keep a copy
// if the original values are needed after the call.
int32_t ObdiiJ2534Calls::IoctlWordBlock(uint32_t id, uint32_t ioctlId, uint32_t *words,
                                        uint32_t count, uint32_t outputIndex) const
{
    J2534_DISPATCH(m_entries.ioctl,
                   Api32::WordBlock(m_entries.ioctl, id, ioctlId, words, count, outputIndex),
                   ApiWide::WordBlock(m_entries.ioctl, id, ioctlId, words, count, outputIndex));
}
