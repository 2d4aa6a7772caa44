#pragma once
// The analogue inputs of two J2534 devices as "AUX." parameters: the TempDAQ's channel voltages
// and type K thermocouple temperatures, and the EEPod's channel voltages. Every pre-scan reads
// the channel through the J2534 interface's I/O control.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiInterface;

// Input kinds.
enum : uint32_t {
    kObdiiJ2534InputTempDaqVoltage = 1,
    kObdiiJ2534InputTempDaqTemperature = 2,
    kObdiiJ2534InputEePodVoltage = 3,
};

// An I/O control of the open J2534 interface, in 32-bit words the driver converts to and from
// the library's word. onDevice (TempDAQ): on the open device, the input a block of count words,
// the output the block from word outputIndex on. Otherwise (EEPod): with id 0, no input, and one
// output word into words[0] (count at least 1; outputIndex unused). 0 on success. The core
// registers the J2534 driver's; without one every read fails.
typedef ObdiiStatus (*ObdiiJ2534InputIoctl)(ObdiiInterface *interface, bool onDevice,
                                            uint32_t ioctlId, uint32_t *words, uint32_t count,
                                            uint32_t outputIndex);
void SetObdiiJ2534InputIoctl(ObdiiJ2534InputIoctl ioctl);

class ObdiiPidJ2534Input : public ObdiiPidAux
{
public:
    // The TempDAQ block: 35 words, word 0 the room (32) going in and the count coming out, the
    // readings from word 3 on.
    static constexpr uint32_t kTempDaqBlockWords = 35;
    static constexpr uint32_t kTempDaqMaxReadings = 32;

    ObdiiPidJ2534Input(ObdiiInstance *owner, uint32_t channel, uint32_t inputKind);
    ~ObdiiPidJ2534Input() override;

    bool IsSupported() override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultScaleValue() override;

    uint32_t GetChannel() const { return m_channel; }
    uint32_t GetInputKind() const { return m_inputKind; }
    double GetLastReading() const { return m_reading; }

    // The I/O-control ids (0 for a channel out of range).
    static uint32_t TempDaqIoctlId(uint32_t channel);
    static uint32_t EePodIoctlId(uint32_t channel);
    // The last reading of a TempDAQ block after the call; false when its count is not 1 to 32.
    static bool TakeTempDaqReading(const uint32_t (&block)[kTempDaqBlockWords], uint32_t &reading);
    // Type K thermocouple, millivolts to degrees Celsius (NIST ITS-90 inverse), -9999.9 outside
    // -5.891 to 54.886 mV.
    static double TypeKMillivoltsToCelsius(double millivolts);
    // A TempDAQ count to millivolts.
    static double TempDaqMillivolts(double reading);

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *) override { return 0; }
    void ComputeValue(ObdiiAuxInput *, double &english, double &metric) override
    {
        english = metric = 0.0;
    }

private:
    ObdiiStatus ReadTempDaq(ObdiiInterface *interface, uint32_t &reading);
    ObdiiStatus ReadEePod(ObdiiInterface *interface, uint32_t &reading);
    uint32_t DataTimeOfReading() const;

    uint32_t m_channel;
    uint32_t m_inputKind;
    double m_reading = 0.0;
    int64_t m_readingTime = 0;
};
