#pragma once
// Binary logs: a little-endian chunk stream behind a 64-byte "LYXL" header, closed by "LOGF" with
// the byte sum of everything before it, stored as an enciphered file (compression only) and read
// enciphered or plain. This class reads and writes version 2 and holds the chunk reading and
// writing that versions 3 and 4 share; a file that is no binary log goes to the version 1 reader.
#include <cstdint>
#include <future>
#include <vector>

#include "base/text/pstringa.h"
#include "obdii/logfile/logfileversion1.h"

// The state of one read or write. Every length taken from the stream is checked against the
// bytes that remain before it sizes anything.
struct LogChunkStream {
    PFile *m_file = nullptr;       // borrowed: the enciphered layer or the caller's file
    uint32_t m_sum = 0;
    std::vector<uint8_t> m_scratch = std::vector<uint8_t>(100); // incoming texts
    std::vector<uint8_t> m_out;    // one outgoing chunk: its first m_outLength bytes
    size_t m_outLength = 0;
    PStringA m_utf8;               // UTF-8 form of an outgoing text
    uint64_t m_remaining = 0;      // bytes left to read, when the size is known
    bool m_sizeKnown = false;
    // Reading: bytes taken from the file ahead of the decoder, m_inPosition to m_inLength unused.
    std::vector<uint8_t> m_in;
    size_t m_inPosition = 0;
    size_t m_inLength = 0;
    // Writing: whole chunks gathered for the file, handed on in pieces of many codec blocks so
    // that the enciphered layer codes them side by side.
    std::vector<uint8_t> m_gathered;
    // Writing: the piece handed to the file before, written by a task of its own while the next
    // frames are coded; the task's result.
    std::vector<uint8_t> m_handing;
    std::future<int32_t> m_handOver;
    // Writing: the write's progress and its last percent, told again while a hand-over is waited
    // for (a window that shows it keeps answering; a stop is seen by the next frame's report).
    LogFileProgressCallback m_progress = nullptr;
    void *m_userData = nullptr;
    double m_percent = 0.0;
    // Writing a stored frame: the description place of each store key, -2 not looked up yet.
    std::vector<int32_t> m_keyPlaces;
    // Reading version 4: the store key of each description place, -1 not made yet.
    std::vector<int32_t> m_placeKeys;
    std::vector<uint8_t> m_record; // the store record of the frame being read
    PString m_metricText;
    PString m_englishText;
};

class LogFileVersion2 : public LogFileVersion1 {
public:
    LogFileVersion2() = default;
    ~LogFileVersion2() override = default;

    int32_t Read(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                 void *userData) override;
    int32_t Write(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                  void *userData) override;

    static constexpr uint32_t kHeaderSize = 64;
    static constexpr uint32_t kMagic = 0x4C58594C;    // "LYXL"
    static constexpr uint32_t kTagText = 0x38465455;  // "UTF8"
    static constexpr uint32_t kTagFrames = 0x414D5246; // "FRMA"
    static constexpr uint32_t kTagFrame = 0x484D5246;  // "FRMH"
    static constexpr uint32_t kTagValue = 0x56444950;  // "PIDV"
    static constexpr uint32_t kTagPairs = 0x4853564E;  // "NVSH"
    static constexpr uint32_t kTagPair = 0x48564E55;   // "UNVH"
    static constexpr uint32_t kTagClose = 0x46474F4C;  // "LOGF"
    // Codec type of the enciphered layer around a written log: compression only.
    static constexpr int32_t kCodecType = 6;

    // Direct coding (the default) moves version 4 frames between the file and the frame store
    // as store records and compresses at the fastest level. Off, every frame goes through frame
    // and value objects and the compression runs at its default level, as earlier versions
    // wrote: the reference that direct coding is checked against. Both write the same plain
    // bytes and read every file alike.
    void SetDirectCoding(bool direct) { m_directCoding = direct; }

protected:
    // Internal answer of ReadChunkStream: not this version's file, let the older reader try.
    static constexpr int32_t kHandDown = -1;

    int32_t ReadChunkStream(uint16_t version, LogChunkStream &s, PFile *file,
                            const char16_t *password, LogFileProgressCallback progress,
                            void *userData);
    int32_t WriteChunkStream(uint16_t version, LogChunkStream &s, PFile *file,
                             const char16_t *password, LogFileProgressCallback progress,
                             void *userData);

private:
    int32_t ReadBody(uint16_t version, LogChunkStream &s, const char16_t *password,
                     LogFileProgressCallback progress, void *userData);
    int32_t ReadValue(uint16_t version, LogChunkStream &s, ObdiiPidValue &value);
    // Version 4's values of one frame, coded straight into a store record.
    int32_t ReadValuesToRecord(LogChunkStream &s, uint32_t valueCount);
    int32_t PlaceKey(LogChunkStream &s, uint32_t place);
    // Version 4's values of a stored frame, coded straight from its store record; 13 for a
    // parameter without description.
    int32_t AppendStoredValues(LogChunkStream &s, uint32_t index);
    int32_t WriteBody(uint16_t version, LogChunkStream &s, const char16_t *password,
                      LogFileProgressCallback progress, void *userData);

    LogChunkStream m_stream2;
    bool m_directCoding = true;
};
