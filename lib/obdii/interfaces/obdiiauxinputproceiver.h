#pragma once
// The Proceiver tuning module: text frames "$VER*0*1,NAME*INSTANCE*VALUE,...#" of named sensor
// values, over a serial line (its own settings) or UDP (port name "WIFI"). On UDP this side sends
// "$HB#" every 5 s while it reads and "$CL#" when it goes. Keeps the latest record per sensor
// code and instance.
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/pstopwatch.h"
#include "obdii/interfaces/obdiiauxinput.h"

struct ObdiiProceiverRecord
{
    uint32_t sensorCode = 0;
    uint32_t instance = 0;
    double value = 0.0;
    int64_t time = 0;
};

class ObdiiAuxInputProceiver : public ObdiiAuxInput
{
public:
    // Sensor codes of the frame names ("VER" 0 ... "MTH" 14).
    static constexpr uint32_t kSensorCodeCount = 15;
    // A buffer without a whole "$...#" frame is dropped at this size.
    static constexpr uint32_t kMaxBufferBytes = 1000;
    // Records kept at most (the oldest goes): instances are the device's numbers, not ours.
    static constexpr uint32_t kMaxRecords = 256;
    static constexpr uint32_t kHeartbeatIntervalMs = 5000;

    ObdiiAuxInputProceiver(ObdiiInstance *owner, PDataPort *port);
    ~ObdiiAuxInputProceiver() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypeProceiver; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;

    // Appends the bytes and handles every whole frame.
    void AddBytes(const uint8_t *bytes, uint32_t count);

    bool GetRecord(uint32_t sensorCode, uint32_t instance, ObdiiProceiverRecord &out) const;
    const std::vector<ObdiiProceiverRecord> &GetRecords() const { return m_records; }
    uint32_t GetBufferedByteCount() const { return static_cast<uint32_t>(m_buffer.size()); }

    // The code of a sensor name (case ignored), or -1.
    static int32_t SensorCodeOf(const std::string &name);

private:
    void Process();
    void HandleFrame(const std::string &frame);
    // Parses the item before the first comma of text (the rest stays in text).
    bool ParseItem(std::string &text, ObdiiProceiverRecord &record) const;
    void Store(const ObdiiProceiverRecord &record);
    bool IsUdp() const;
    void Send(const char *message);

    PDataPort *m_port;
    std::vector<uint8_t> m_buffer;
    std::vector<ObdiiProceiverRecord> m_records;
    PStopwatch m_heartbeat;
};
