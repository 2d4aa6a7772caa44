#pragma once
// A chain of PLX sensor modules: frames of a start byte (bit 7), 5-byte sensor records of 6 bits
// per byte (address, instance, 12-bit data) and a stop byte (bit 6). Read live over its own port
// (19200 8N1), live through a PLX Kiwi Wi-Fi adapter that is also the vehicle interface (switched
// to iMFD mode for one frame at a time), or as the import input of a fast download (150000 8E1,
// preamble AA 55 AA 55 FF count, frames, 0xFF at the end) whose frames are logged 100 ms apart.
#include <cstdint>
#include <vector>

#include "obdii/interfaces/obdiiauxinput.h"

class ObdiiInterfaceElm32x;

class ObdiiAuxInputPLX : public ObdiiAuxInput
{
public:
    // A start byte followed by bytes without a stop bit is no frame: the buffer keeps at most
    // this many bytes, dropping the oldest.
    static constexpr uint32_t kMaxBufferBytes = 1024;
    static constexpr uint32_t kReadBytes = 4096;
    // Time between switches of the adapter's mode, and the wait for data in iMFD mode.
    static constexpr int64_t kModeSwitchIntervalMs = 200;

    // Over its own port (taken over).
    ObdiiAuxInputPLX(ObdiiInstance *owner, PDataPort *port);
    // Through the vehicle interface.
    explicit ObdiiAuxInputPLX(ObdiiInstance *owner);
    ~ObdiiAuxInputPLX() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypePlx; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;
    ObdiiStatus ImportOpen(void *statusScope) override;
    ObdiiStatus ImportRead(void *statusScope) override;
    bool ImportIsDone() override { return m_importDone; }
    ObdiiStatus ImportClose() override;

    bool IsReadThroughInterface() const { return m_readThroughInterface; }
    bool IsInImfdMode() const { return m_imfdMode; }
    void SwitchToImfdMode();
    void SwitchToObdMode();

    // Handles received bytes as one read does (preamble, frames, the end of a download).
    void AddBytes(const uint8_t *bytes, uint32_t count);

    uint16_t GetSensorValue(uint32_t address, uint32_t instance) const;
    bool HasSensor(uint32_t address, uint32_t instance) const;
    uint32_t GetDataTime() const;
    uint32_t GetSensorCount() const { return static_cast<uint32_t>(m_addresses.size()); }
    uint32_t GetByteTotal() const { return m_byteTotal; }
    uint32_t GetImportedFrameCount() const { return m_importedFrames; }
    uint32_t GetBufferedByteCount() const { return static_cast<uint32_t>(m_buffer.size()); }
    bool IsImporting() const { return m_importing; }

private:
    ObdiiInterfaceElm32x *GetElmInterface() const;
    void TakePreambleByte(uint8_t byte);
    bool ExpectingPreamble() const;
    void ProcessBuffer();
    void HandleFrame(const std::vector<uint8_t> &frame);
    void LogImportedFrame();
    void AppendToBuffer(uint8_t byte);

    PDataPort *m_port = nullptr;
    bool m_readThroughInterface = false;
    bool m_imfdMode = false;
    int64_t m_lastSwitchMs = 0;
    bool m_switched = false;
    std::vector<uint8_t> m_buffer;
    int64_t m_frameTime = 0;
    std::vector<uint16_t> m_addresses;
    std::vector<uint8_t> m_instances;
    std::vector<uint16_t> m_data;
    uint32_t m_byteTotal = 0;
    bool m_importing = false;
    bool m_expectAa1 = false;
    bool m_expect551 = false;
    bool m_expectAa2 = false;
    bool m_expect552 = false;
    bool m_expectFf = false;
    bool m_expectCount = false;
    uint32_t m_sensorCount = 0;
    bool m_importDone = true;
    uint32_t m_importedFrames = 0;
};
