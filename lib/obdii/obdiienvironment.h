#pragma once
// The core's numbered settings (time-outs, intervals, addresses, switches), set by the application
// before each connection and read by the drivers, the scan mode and the parameters while they run.
// Reads that are not raw adjust two of them: the response time-out doubles on the slow Innovate
// and goLINK interfaces, and the bus idle time is at least the selected vehicle's "MIN_BUS_IDLE".
// Index 2 is a read-only alias of the response time-out, always adjusted.
#include <cstdint>

#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiInstance;
class ObdiiVehicleSelection;

enum : uint32_t {
    kObdiiEnvT16DestinationAddress = 0,
    kObdiiEnvIsoKwpKeepAliveInterval = 1,
    kObdiiEnvElmScanResponseTimeout = 2,
    kObdiiEnvPriority2FrameWaitCount = 3,
    kObdiiEnvPriority3FrameWaitCount = 4,
    kObdiiEnvPrimaryEcuAddress = 5,
    kObdiiEnvResponseTimeout = 6,
    kObdiiEnvWorkerTimeout = 7,
    kObdiiEnvLoggingWithoutValidation = 9,
    kObdiiEnvPidLoggingRetryCount = 10,
    kObdiiEnvDisableMode09 = 12,
    kObdiiEnvDisableAsyncDataPortIo = 13,
    kObdiiEnvDesiredBaudRate = 14,
    kObdiiEnvJ2534DriverPath = 15,
    kObdiiEnvMinimumBusIdleTime = 16,
    kObdiiEnvVariableCount = 17,
};

// The response time-out callers fall back on when the variable cannot be read.
constexpr uint32_t kObdiiDefaultResponseTimeoutMs = 300;

class ObdiiEnvironment
{
public:
    explicit ObdiiEnvironment(ObdiiInstance *instance);
    virtual ~ObdiiEnvironment();
    ObdiiEnvironment(const ObdiiEnvironment &) = delete;
    ObdiiEnvironment &operator=(const ObdiiEnvironment &) = delete;

    // A failed read leaves the out value untouched.
    ObdiiStatus GetString(uint32_t index, PString &out, bool raw = false) const;
    ObdiiStatus GetDouble(uint32_t index, double &out, bool raw = false) const;
    ObdiiStatus GetInteger(uint32_t index, int32_t &out, bool raw = false) const;
    ObdiiStatus GetBool(uint32_t index, bool &out, bool raw = false) const;
    ObdiiStatus SetNumber(uint32_t index, double value);
    // Text variables only (the J2534 driver path).
    ObdiiStatus SetText(uint32_t index, const PString &value);

    const PString &GetName(uint32_t index) const;

    // The response time-out in milliseconds, kObdiiDefaultResponseTimeoutMs when unreadable.
    uint32_t GetResponseTimeout() const;

private:
    struct Variable
    {
        uint32_t kind = 1; // 0 text, 1 number
        PString name;
        PString text;
        double number = 0.0;
    };

    bool IsSlowInterface() const;
    const ObdiiVehicleSelection *GetSelectedVehicle() const;

    ObdiiInstance *m_instance;
    Variable m_variables[kObdiiEnvVariableCount];
};
