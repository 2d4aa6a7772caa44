#pragma once
// What the alerts tests share: WAV files built byte by byte (8- and 16-bit PCM) and a sound
// output that only writes down what it was asked to do.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brevik/dataviews/alertsound.h"
#include "brevik/dataviews/soundoutput.h"

namespace alertstest {

inline void Put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline void PutTag(std::vector<uint8_t> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A PCM WAV file of the given frames (a rising ramp), mono unless told otherwise.
inline std::vector<uint8_t> Wav(uint16_t bits, uint32_t frames, uint32_t rate = 8000,
                                uint16_t channels = 1)
{
    const uint16_t block = static_cast<uint16_t>(channels * (bits / 8));
    const uint32_t dataLength = frames * block;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 4 + 8 + 16 + 8 + dataLength);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * block);
    Put16(out, block);
    Put16(out, bits);
    PutTag(out, "data");
    Put32(out, dataLength);
    for (uint32_t i = 0; i < dataLength; ++i)
        out.push_back(static_cast<uint8_t>(i * 7));
    return out;
}

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every request as text: "play <frames> loop|once" and "stop".
class RecordingSoundOutput : public SoundOutput
{
public:
    explicit RecordingSoundOutput(std::vector<std::string> *journal) : m_journal(journal) {}
    void Play(std::shared_ptr<const AlertSound> sound, bool loop) override
    {
        m_journal->push_back("play " + std::to_string(sound ? sound->GetFrameCount() : 0) +
                             (loop ? " loop" : " once"));
    }
    void Stop() override { m_journal->push_back("stop"); }

private:
    std::vector<std::string> *m_journal;
};

// Puts the recording output in place for the life of the object.
class RecordedSound
{
public:
    RecordedSound()
        : m_previous(ReplaceSoundOutput(std::make_unique<RecordingSoundOutput>(&journal)))
    {
    }
    ~RecordedSound() { ReplaceSoundOutput(std::move(m_previous)); }
    RecordedSound(const RecordedSound &) = delete;
    RecordedSound &operator=(const RecordedSound &) = delete;

    size_t Count(const std::string &entry) const
    {
        size_t count = 0;
        for (const std::string &line : journal)
            count += line == entry ? 1 : 0;
        return count;
    }
    size_t Plays() const
    {
        size_t count = 0;
        for (const std::string &line : journal)
            count += line.compare(0, 5, "play ") == 0 ? 1 : 0;
        return count;
    }
    std::vector<std::string> journal;

private:
    std::unique_ptr<SoundOutput> m_previous;
};

} // namespace alertstest
