#pragma once
// The recording journal's file format: what a recording has put into the log so far, appended
// as it comes so that a crash, a kill or a power cut loses at most the last moments.
//
// The file opens with an 8-byte magic and a 32-bit version. In version 2 every record is
//   u32 sync marker, u8 record type, varint payload length, payload, u32 CRC-32 of all before it
//   from the type on
// (little-endian; a varint is 7 bits a byte, low bits first). The marker and the checksum let a
// reader find the next whole record past damage: a record that is cut short or whose bytes
// changed is never read as data, and only the tail of the last write, with nothing whole after
// it, is taken as a torn end. Texts are a varint count of UTF-16 units and the units.
//
// A frame record holds what changed in its frame against the one before: the values at the
// positions that changed, each with its parameter's number, as the log codes values (a type, a
// timestamp, the two numbers or the two texts), compactly: the timestamp as the step from the
// change before it, each number in the fewest bytes that give it back bit for bit (a whole
// number as a varint, a float's four bytes, else eight; the English number often as "the metric
// one"), and a value read again unchanged as "as before", its timestamp only. Every
// kJournalKeyFrameInterval frames, and at the start of each file, a key frame holds the whole
// frame, so that the frames after damage are whole again from the next key frame on (before it,
// the values the damage may have changed are left out, never guessed).
//
// Version 1 files (u32 length, u32 type, payload, u32 CRC; every frame whole, with all of its
// values) are still read, up to their first damage: they carry no marker to find a record by.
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
    kJournalRecordFrame = 3,     // one stored frame: whole (a key frame) or what changed in it
    kJournalRecordFrameMark = 4, // a frame's flags and bookmark text changed after it was written
    kJournalRecordPidInfo = 5,   // a parameter's description
};

// How the reading of a journal ended, or what the last step found.
enum JournalReadStatus {
    kJournalReadMore = 0,        // a record was read; more may follow
    kJournalReadEnd = 1,         // the file ends after a whole record
    kJournalReadTorn = 2,        // the last write is incomplete or damaged: it is dropped
    kJournalReadDamaged = 3,     // a damaged stretch with whole records after it
    kJournalReadNotAJournal = 4, // the file does not start as a journal does
};

constexpr uint32_t kJournalVersion = 2;
constexpr uint32_t kJournalOldVersion = 1;
constexpr size_t kJournalFileHeaderSize = 12;
// No record of ours comes near this; a longer length is damage, not data.
constexpr uint32_t kJournalMaxPayload = 16u * 1024u * 1024u;
// Frames between two key frames at most.
constexpr uint32_t kJournalKeyFrameInterval = 256;
// A value's parameter number that the record does not carry: the position's stays.
constexpr uint32_t kJournalSamePid = 0xFFFFFFFFu;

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

// A frame's values refer to their parameter by the number of a pid-name record. position is
// the value's place in the frame (a key frame's values are at 0, 1, ... in order).
struct JournalValue {
    uint32_t pidNumber = 0;
    uint32_t position = 0;
    // Only the type and the timestamp are new: the numbers and texts are the position's last
    // ones (never in a key frame).
    bool asBefore = false;
    ObdiiPidValue value;
};

struct JournalFrame {
    uint32_t index = 0;
    uint64_t time = 0;
    uint32_t flags = 0;
    PString text;
    // A key frame holds every value of the frame; any other holds the changed ones, and the
    // frame has valueCount values in all.
    bool key = true;
    uint32_t valueCount = 0;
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
    // A key frame's values go in order; the others' at their positions, with their parameter
    // numbers unless kJournalSamePid.
    void Frame(const JournalFrame &frame);
    void FrameMark(const JournalFrameMark &mark);
    void PidInfo(const PidInfoRecord &record);

private:
    void Begin(JournalRecordType type);
    void End();
    void U8(uint8_t value) { m_out.push_back(value); }
    void U32(uint32_t value);
    void Var(uint64_t value);
    void F64(double value);
    void Text(const PString &text);
    void Value(const JournalValue &value, bool withPid, uint32_t &previousTime);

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

// Reads records from a journal's bytes, checking each record's marker, length and checksum
// before any of its payload is looked at.
class JournalRecordReader
{
public:
    JournalRecordReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // Checks the magic and version; kJournalReadMore when records may follow.
    JournalReadStatus ReadFileHeader();
    // kJournalReadMore with a record in out; kJournalReadDamaged when bytes that are no whole
    // record were skipped up to the next whole one, where the next call goes on; kJournalReadEnd
    // or kJournalReadTorn at the end.
    JournalReadStatus Next(JournalRecord &out);
    // Where the next record starts.
    size_t GetOffset() const { return m_offset; }
    uint32_t GetVersion() const { return m_version; }
    // Bytes skipped as damage so far, the torn tail not counted.
    size_t GetDamagedBytes() const { return m_damagedBytes; }

private:
    // The whole record of the current version at offset: its size, or 0 (none there).
    size_t WholeRecordAt(size_t offset, JournalRecord *out) const;
    size_t WholeOldRecordAt(size_t offset, JournalRecord *out, bool &damaged) const;

    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
    uint32_t m_version = 0;
    size_t m_damagedBytes = 0;
};

// The CRC-32 (IEEE) the records carry.
uint32_t JournalChecksum(const uint8_t *data, size_t size);
