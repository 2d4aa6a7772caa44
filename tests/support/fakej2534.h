#pragma once
// The fake SAE J2534 pass-through library of the J2534 driver's tests. It is a small device with a
// vehicle behind it: ECUs on 11-bit CAN, 29-bit CAN and the three-byte-header buses (J1850,
// ISO 9141, ISO 14230) answer requests from a table, ISO 15765 channels segment and reassemble
// once flow-control filters exist, only frames a channel's filters pass are delivered, and the
// library keeps a journal of every call with its arguments.
//
// It is built from its own record declarations in four variants: 04.04 with 32-bit fields
// (fakej2534), 04.04 with C unsigned long fields (fakej2534_ulong), 02.02 with 32-bit fields
// (fakej2534_v0202) and 04.04 without PassThruIoctl (fakej2534_noioctl). The control functions
// below use plain 32-bit values in every variant; a test opens the library file itself to reach
// them (opening the same path twice gives the same library, so the test and the driver share its
// state).
#include <cstdint>

extern "C" {
// Buses of FakeJ2534_AddEcu.
enum : uint32_t {
    kFakeJ2534BusCan11 = 0, // address: the response identifier (0x7E8 answers 0x7DF and 0x7E0)
    kFakeJ2534BusCan29 = 1, // address: the ECU byte (answers 18 DB 33 F1 and 18 DA address F1)
    kFakeJ2534BusKLine = 2, // address: the ECU byte on J1850, ISO 9141 and ISO 14230
};

// Back to the start: no ECUs, every call succeeding, no latency, an empty journal, 12.6 V.
typedef void (*FakeJ2534ResetFunc)(void);
// An ECU; extendedAddress (CAN only, 0 for none) is the ISO 15765 extended address it answers
// with and listens for. Every ECU answers 01 00 with 41 00 BE 1F A8 13 until told otherwise.
typedef void (*FakeJ2534AddEcuFunc)(uint32_t bus, uint32_t address, uint32_t extendedAddress);
// What the ECU answers to a request's data bytes (answerLength 0: nothing).
typedef void (*FakeJ2534SetAnswerFunc)(uint32_t bus, uint32_t address, const uint8_t *request,
                                       uint32_t requestLength, const uint8_t *answer,
                                       uint32_t answerLength);
// A raw CAN frame (identifier and up to 8 bytes) on the bus now, for channels whose raw-CAN pass
// filters take it.
typedef void (*FakeJ2534InjectRawFrameFunc)(uint32_t id, const uint8_t *bytes, uint32_t length);
// Later calls matching key give code (0 clears): "PassThruConnect" for every call of that
// export, "PassThruConnect:5" for ProtocolID 5, "PassThruIoctl:3" for one I/O control,
// "PassThruIoctl:2:32768" for one SET_CONFIG parameter, "PassThruStartMsgFilter:3" for one
// filter type. PassThruGetLastError then names the key.
typedef void (*FakeJ2534SetFailureFunc)(const char *key, uint32_t code);
// Answers become readable this many milliseconds after their request was written.
typedef void (*FakeJ2534SetLatencyFunc)(uint32_t ms);
// ISO 15765 channels deliver a TX indication after each write and a start-of-message indication
// before each multi-frame answer.
typedef void (*FakeJ2534SetIndicationsFunc)(int on);
// PassThruReadMsgs reports this many messages more than it delivered.
typedef void (*FakeJ2534SetReadCountExcessFunc)(uint32_t extra);
// The next delivered record claims this DataSize (0: off).
typedef void (*FakeJ2534SetOversizeNextFunc)(uint32_t dataSize);
typedef void (*FakeJ2534SetBatteryMillivoltsFunc)(uint32_t millivolts);
// The readings a TempDAQ channel (1 to 6) hands out, last one newest.
typedef void (*FakeJ2534SetTempDaqReadingsFunc)(uint32_t channel, const uint32_t *readings,
                                                uint32_t count);
// The reading of an EEPod channel (1 to 4).
typedef void (*FakeJ2534SetEePodReadingFunc)(uint32_t channel, uint32_t reading);
// Version and last-error texts fill their whole buffers without a terminator.
typedef void (*FakeJ2534SetFullTextsFunc)(int on);
// One line per call: the export's name, then its arguments. Valid until the next call.
typedef const char *(*FakeJ2534GetJournalFunc)(void);
typedef uint32_t (*FakeJ2534GetOpenChannelCountFunc)(void);
// The size of the library's PASSTHRU_MSG (4152 or 4176).
typedef uint32_t (*FakeJ2534GetRecordSizeFunc)(void);
}
