#pragma once
// The binary interface of SAE J2534 pass-through libraries, decided here and nowhere else.
//
// The standard declares every scalar as C `unsigned long`. Libraries for Linux come in two kinds:
// those that use 32-bit fields (the layout the standard has on the systems it was written for:
// PASSTHRU_MSG of 4152 bytes with Data at offset 24) and those that kept `unsigned long`, 8 bytes
// on x86-64 (PASSTHRU_MSG of 4176 bytes with Data at offset 48; SCONFIG, SCONFIG_LIST and
// SBYTE_ARRAY widen too). Which kind a library is cannot be seen from the outside, so the device
// entry says so ("Abi": "uint32", the default, or "ulong").
//
// The driver works with one record of 32-bit fields, ObdiiPassThruMsg, and calls the library only
// through ObdiiJ2534Calls, which converts records, I/O-control blocks and every out-parameter to
// and from the library's word, and declares the entry points with the library's word for the
// scalar arguments too (x86-64 leaves the upper half of a 32-bit argument undefined). Every buffer
// handed to a library is zeroed and sized for the wider of the two kinds, so a library described
// with the wrong "Abi" gives errors and never writes past a buffer.
#include <cstddef>
#include <cstdint>

#include "base/text/pstring.h"

// Constants of SAE J2534-1 and J2534-2 that the driver uses.
namespace J2534 {

// Return codes.
constexpr int32_t kStatusNoError = 0;
constexpr int32_t kErrFailed = 7;

// ProtocolID values.
constexpr uint32_t kJ1850Vpw = 1;
constexpr uint32_t kJ1850Pwm = 2;
constexpr uint32_t kIso9141 = 3;
constexpr uint32_t kIso14230 = 4;
constexpr uint32_t kCan = 5;
constexpr uint32_t kIso15765 = 6;
constexpr uint32_t kJ1850VpwPs = 0x8000;
constexpr uint32_t kIso9141Ps = 0x8002;
constexpr uint32_t kIso14230Ps = 0x8003;
constexpr uint32_t kCanPs = 0x8004;
constexpr uint32_t kIso15765Ps = 0x8005;
constexpr uint32_t kSwIso15765Ps = 0x8007;
constexpr uint32_t kSwCanPs = 0x8008;
constexpr uint32_t kGmUartPs = 0x8009;

// Connect flags and TxFlags.
constexpr uint32_t kCan29BitId = 0x100;
constexpr uint32_t kIso15765FramePad = 0x40;
constexpr uint32_t kIso15765AddrType = 0x80;

// RxStatus bits: the indications, and extended addressing.
constexpr uint32_t kRxTxMsgType = 0x01;
constexpr uint32_t kRxStartOfMessage = 0x02;
constexpr uint32_t kRxBreak = 0x04;
constexpr uint32_t kRxTxIndication = 0x08;
constexpr uint32_t kRxIndicationMask = 0x0F;
constexpr uint32_t kRxIso15765AddrType = 0x80;

// Filter types.
constexpr uint32_t kPassFilter = 1;
constexpr uint32_t kFlowControlFilter = 3;

// I/O-control ids.
constexpr uint32_t kIoctlSetConfig = 2;
constexpr uint32_t kIoctlReadVbatt = 3;
constexpr uint32_t kIoctlFiveBaudInit = 4;
constexpr uint32_t kIoctlFastInit = 5;
constexpr uint32_t kIoctlClearTxBuffer = 7;
constexpr uint32_t kIoctlClearRxBuffer = 8;
constexpr uint32_t kIoctlClearMsgFilters = 10;
constexpr uint32_t kIoctlAddToFunctMsgLookupTable = 12;

// SET_CONFIG parameters.
constexpr uint32_t kConfigNodeAddress = 4;
constexpr uint32_t kConfigP1Max = 7;
constexpr uint32_t kConfigP3Min = 10;
constexpr uint32_t kConfigP4Min = 12;
constexpr uint32_t kConfigFiveBaudMod = 0x21;
constexpr uint32_t kConfigCanMixedFormat = 0x8000;
constexpr uint32_t kConfigJ1962Pins = 0x8001;
constexpr uint32_t kConfigAdcReadingsPerSecond = 0x10000;
constexpr uint32_t kConfigAdcReadingsPerSample = 0x20000;

// Sizes.
constexpr uint32_t kMaxDataSize = 4128;
constexpr uint32_t kVersionTextSize = 80;
constexpr uint32_t kLastErrorTextSize = 2000;

} // namespace J2534

// Which binary interface a library has.
enum ObdiiJ2534Abi : uint32_t {
    kObdiiJ2534AbiUint32 = 0, // 32-bit fields (the default)
    kObdiiJ2534AbiUlong = 1,  // C unsigned long fields
};

// "uint32" or "ulong" (any case); false for anything else, the value unchanged.
bool ParseJ2534Abi(const PString &text, ObdiiJ2534Abi &abi);
const char16_t *GetJ2534AbiName(ObdiiJ2534Abi abi);

// The driver's PASSTHRU_MSG: every field 32-bit. It is also the library's record when the library
// has the 32-bit interface.
struct ObdiiPassThruMsg {
    uint32_t ProtocolID;
    uint32_t RxStatus;
    uint32_t TxFlags;
    uint32_t Timestamp;
    uint32_t DataSize;
    uint32_t ExtraDataIndex;
    uint8_t Data[J2534::kMaxDataSize];
};
static_assert(sizeof(ObdiiPassThruMsg) == 4152, "32-bit PASSTHRU_MSG is 4152 bytes");
static_assert(offsetof(ObdiiPassThruMsg, Data) == 24, "32-bit PASSTHRU_MSG Data is at 24");

// A resolved library function before it is given its type, and the 17 entry points in the order
// the driver keeps them. A 02.02 library fills the 02.02 forms and leaves open and close null.
using ObdiiJ2534Entry = void (*)();

struct ObdiiJ2534EntryPoints {
    ObdiiJ2534Entry open = nullptr;
    ObdiiJ2534Entry close = nullptr;
    ObdiiJ2534Entry connect0202 = nullptr;
    ObdiiJ2534Entry connect0404 = nullptr;
    ObdiiJ2534Entry disconnect = nullptr;
    ObdiiJ2534Entry readMsgs = nullptr;
    ObdiiJ2534Entry writeMsgs = nullptr;
    ObdiiJ2534Entry startPeriodicMsg = nullptr;
    ObdiiJ2534Entry stopPeriodicMsg = nullptr;
    ObdiiJ2534Entry startMsgFilter = nullptr;
    ObdiiJ2534Entry stopMsgFilter = nullptr;
    ObdiiJ2534Entry setProgrammingVoltage0202 = nullptr;
    ObdiiJ2534Entry setProgrammingVoltage0404 = nullptr;
    ObdiiJ2534Entry readVersion0202 = nullptr;
    ObdiiJ2534Entry readVersion0404 = nullptr;
    ObdiiJ2534Entry getLastError = nullptr;
    ObdiiJ2534Entry ioctl = nullptr;
};

// The calls into a library, in the driver's 32-bit terms. A missing entry point gives
// kObdiiJ2534NoEntry without a call. Counts and values a library writes back that do not fit
// 32 bits read as 0xFFFFFFFF.
constexpr int32_t kObdiiJ2534NoEntry = -1;

class ObdiiJ2534Calls
{
public:
    explicit ObdiiJ2534Calls(const ObdiiJ2534EntryPoints &entries) : m_entries(entries) {}

    void SetAbi(ObdiiJ2534Abi abi) { m_abi = abi; }
    ObdiiJ2534Abi GetAbi() const { return m_abi; }

    int32_t Open(uint32_t &deviceId) const;
    int32_t Close(uint32_t deviceId) const;
    int32_t Connect0202(uint32_t protocolId, uint32_t flags, uint32_t &channelId) const;
    int32_t Connect0404(uint32_t deviceId, uint32_t protocolId, uint32_t flags, uint32_t baudRate,
                        uint32_t &channelId) const;
    int32_t Disconnect(uint32_t channelId) const;
    // count in: records asked for (room in msgs); out: what the library reported, which may be
    // more than was asked; only the records asked for are converted into msgs.
    int32_t ReadMsgs(uint32_t channelId, ObdiiPassThruMsg *msgs, uint32_t &count,
                     uint32_t timeoutMs) const;
    int32_t WriteMsgs(uint32_t channelId, const ObdiiPassThruMsg *msgs, uint32_t &count,
                      uint32_t timeoutMs) const;
    // flowControl may be null.
    int32_t StartMsgFilter(uint32_t channelId, uint32_t filterType, const ObdiiPassThruMsg &mask,
                           const ObdiiPassThruMsg &pattern, const ObdiiPassThruMsg *flowControl,
                           uint32_t &filterId) const;
    int32_t StopMsgFilter(uint32_t channelId, uint32_t filterId) const;
    // Three buffers of J2534::kVersionTextSize bytes each; the last byte of each is made 0.
    int32_t ReadVersion0202(char *firmware, char *library, char *api) const;
    int32_t ReadVersion0404(uint32_t deviceId, char *firmware, char *library, char *api) const;
    // A buffer of J2534::kLastErrorTextSize bytes; its last byte is made 0.
    int32_t GetLastError(char *text) const;

    // PassThruIoctl with both pointers passed unchanged: the caller lays out the blocks for the
    // library's word itself.
    int32_t Ioctl(uint32_t id, uint32_t ioctlId, void *input, void *output) const;
    // SET_CONFIG with one {Parameter, Value} pair.
    int32_t IoctlSetConfig(uint32_t channelId, uint32_t parameter, uint32_t value) const;
    // An I/O control whose only block is one output word (READ_VBATT, vendor readings).
    int32_t IoctlReadWord(uint32_t id, uint32_t ioctlId, uint32_t &value) const;
    // SBYTE_ARRAY input and output; either may be absent (null, count 0). outCount in: room in
    // output; out: the bytes the library reported, at most the room.
    int32_t IoctlByteArrays(uint32_t id, uint32_t ioctlId, const uint8_t *input, uint32_t inCount,
                            uint8_t *output, uint32_t &outCount) const;
    // PASSTHRU_MSG input and output (FAST_INIT).
    int32_t IoctlMsgs(uint32_t id, uint32_t ioctlId, const ObdiiPassThruMsg &input,
                      ObdiiPassThruMsg &output) const;
    // A block of count library words made from words, the input being the block and the output
    // the block from word outputIndex on; the block is copied back into words afterwards.
    int32_t IoctlWordBlock(uint32_t id, uint32_t ioctlId, uint32_t *words, uint32_t count,
                           uint32_t outputIndex) const;

private:
    const ObdiiJ2534EntryPoints &m_entries;
    ObdiiJ2534Abi m_abi = kObdiiJ2534AbiUint32;
};
