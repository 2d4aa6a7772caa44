#pragma once
// The recording journal's file format: what a recording has put into the log so far, appended
// as it comes so that a crash, a kill or a power cut loses at most the last moments.
//
// The file opens with an 8-byte magic and a 32-bit version. Every record after it is
//   u32 payload length, u32 record type, payload, u32 CRC-32 of type and payload
// (little-endian), so a record cut short by the crash, or one whose bytes changed, is seen as
// such and never read as data. Texts are a u32 count of UTF-16 units and the units.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/text/pstring.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidvalue.h"

enum JournalRecordType : uint32_t {
    kJournalRecordLogInfo = 1,   // start time, VIN, notes and header fields
    kJournalRecordPidName = 2,   // a number for a (unique id, data id) pair the values use
    kJournalRecordFrame = 3,     // one stored frame with all of its values
    kJournalRecordFrameMark = 4, // a frame's flags and bookmark text changed after it was written
    kJournalRecordPidInfo = 5,   // a parameter's description
};

// How the reading of a journal ended.
enum JournalReadStatus {
    kJournalReadMore = 0,        // a record was read; more may follow
    kJournalReadEnd = 1,         // the file ends after a whole record
    kJournalReadTorn = 2,        // the last record is incomplete or damaged: it is dropped
    kJournalReadDamaged = 3,     // a damaged record with more of the file after it
    kJournalReadNotAJournal = 4, // the file does not start as a journal does
};

constexpr uint32_t kJournalVersion = 1;
constexpr size_t kJournalFileHeaderSize = 12;
// Framing around each payload: length, type and checksum.
constexpr size_t kJournalRecordOverhead = 12;
// No record of ours comes near this; a longer length is damage, not data.
constexpr uint32_t kJournalMaxPayload = 16u * 1024u * 1024u;

struct JournalLogInfo {
    uint64_t startTime = 0;
    PString vin;
    PString comment;
    std::vector<std::pair<PString, PString>> header;
};

struct JournalPidName {
    uint32_t number = 0;
    PString uniqueId;
    PString dataId;
};

// A frame's values refer to their parameter by the number of a pid-name record.
struct JournalValue {
    uint32_t pidNumber = 0;
    ObdiiPidValue value;
};

struct JournalFrame {
    uint32_t index = 0;
    uint64_t time = 0;
    uint32_t flags = 0;
    PString text;
    std::vector<JournalValue> values;
};

struct JournalFrameMark {
    uint32_t index = 0;
    uint32_t flags = 0;
    PString text;
};

// Appends encoded records to a byte buffer.
class JournalRecordWriter
{
public:
    explicit JournalRecordWriter(std::vector<uint8_t> &out) : m_out(out) {}

    void FileHeader();
    void LogInfo(const JournalLogInfo &info);
    void PidName(const JournalPidName &name);
    void Frame(const JournalFrame &frame);
    void FrameMark(const JournalFrameMark &mark);
    void PidInfo(const PidInfoRecord &record);

private:
    void Begin(JournalRecordType type);
    void End();
    void U32(uint32_t value);
    void U64(uint64_t value);
    void F64(double value);
    void Text(const PString &text);

    std::vector<uint8_t> &m_out;
    size_t m_recordStart = 0;
};

// One decoded record: type tells which member holds it.
struct JournalRecord {
    JournalRecordType type = kJournalRecordLogInfo;
    JournalLogInfo logInfo;
    JournalPidName pidName;
    JournalFrame frame;
    JournalFrameMark frameMark;
    PidInfoRecord pidInfo;
};

// Reads records from a journal's bytes, checking each record's length and checksum before any
// of its payload is looked at.
class JournalRecordReader
{
public:
    JournalRecordReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // Checks the magic and version; kJournalReadMore when records may follow.
    JournalReadStatus ReadFileHeader();
    JournalReadStatus Next(JournalRecord &out);
    // Where the next record starts.
    size_t GetOffset() const { return m_offset; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// The CRC-32 (IEEE) the records carry.
uint32_t JournalChecksum(const uint8_t *data, size_t size);
