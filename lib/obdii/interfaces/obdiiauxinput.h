#pragma once
// The abstract aux input (a wideband or other auxiliary sensor read beside the vehicle), as far as
// the core instance reaches it: the instance keeps the open ones, deletes the import one, and
// finds them by type id (1 Innovate MTS, 2 AEM, 3 TechEdge, 4 PLX, 5 Zeitronix, 6 Proceiver).
// Every operation runs on the worker thread under the facade's lock.
#include <cstdint>
#include <string>
#include <vector>

#include "obdii/obdiistatus.h"

class ObdiiInstance;
class PDataPort;

// Type codes of the kinds.
enum : uint32_t {
    kObdiiAuxInputTypeInnovateMts = 1,
    kObdiiAuxInputTypeAem = 2,
    kObdiiAuxInputTypeTechEdge = 3,
    kObdiiAuxInputTypePlx = 4,
    kObdiiAuxInputTypeZeitronix = 5,
    kObdiiAuxInputTypeProceiver = 6,
};

// One ReadAndParse holds the worker for at most this long and takes at most this many bytes; a
// device that streams without a pause leaves the rest in the port for the next pass.
constexpr uint32_t kObdiiAuxReadBoundMs = 100;
constexpr uint32_t kObdiiAuxReadBoundBytes = 4096;

class ObdiiAuxInput
{
public:
    explicit ObdiiAuxInput(ObdiiInstance *owner = nullptr) : m_owner(owner) {}
    virtual ~ObdiiAuxInput() = default;
    ObdiiAuxInput(const ObdiiAuxInput &) = delete;
    ObdiiAuxInput &operator=(const ObdiiAuxInput &) = delete;

    virtual uint32_t GetAuxInputType() = 0;
    // Reads what the device sent and parses it; called once per worker pass. The base has
    // nothing to read (0), nor anything to do when logging starts, pauses, resumes or stops.
    virtual ObdiiStatus ReadAndParse();
    virtual ObdiiStatus LoggingStart();
    virtual ObdiiStatus LoggingPause();
    virtual ObdiiStatus LoggingResume();
    virtual ObdiiStatus LoggingStop();
    // Importing the data a device stored; a kind without it ends at once. The status scope is
    // the application's progress handle.
    virtual ObdiiStatus ImportOpen(void *statusScope);
    virtual ObdiiStatus ImportRead(void *statusScope);
    virtual bool ImportIsDone();
    virtual ObdiiStatus ImportClose();

    ObdiiInstance *GetInstance() const { return m_owner; }

    // The time stamp a parameter gives a value parsed at frameTimeMs (local time): the time since
    // the running capture's start, or 0 outside a capture or for a frame from before its start.
    uint32_t GetDataTimeOf(int64_t frameTimeMs) const;

protected:
    // How a burst read ends besides its bounds.
    enum class BurstEnd {
        AfterQuiet,  // quietMs without new bytes
        AfterStart,  // quietMs after the first bytes, whatever arrives
    };
    // Reads up to firstMax bytes of what is waiting; when something came, keeps reading up to
    // nextMax at a time (1 ms time-outs) until the end rule holds, kObdiiAuxReadBoundMs have
    // passed or kObdiiAuxReadBoundBytes are in. Appends to out; gives the number of bytes read.
    static uint32_t ReadBurst(PDataPort *port, std::vector<uint8_t> &out, uint32_t firstMax,
                              uint32_t nextMax, uint32_t quietMs, BurstEnd end);
    // Sets the line of a serial port (8 data bits, one stop bit; parity a PDataPortRs232 code);
    // other port types keep the device's own settings. False when a serial port refuses.
    static bool ConfigureSerialLine(PDataPort *port, uint32_t baud, uint8_t parity);
    // The line a kind sets at creation, then a flush.
    static void SetUpPort(PDataPort *port, uint32_t baud);
    // Device text (8-bit) as trace text, one code unit per byte.
    static std::u16string WidenBytes(const std::string &bytes)
    {
        return std::u16string(bytes.begin(), bytes.end());
    }

private:
    ObdiiInstance *m_owner;
};
