#pragma once
// The vehicle interface base: the one object through which the core talks to the vehicle,
// whatever adapter is plugged in. Drivers supply the link itself (open, close, the active
// protocol, the raw send and receive); the base supplies what is common to all of them: the
// received-message queue, the send path with its bus-idle wait and ISO/KWP keep-alive, response
// matching within time-outs, the periodic vehicle ping, defaults for the optional operations and
// the ownership of the data port.
#include <cstdint>
#include <functional>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiistatus.h"

class ObdiiDtcList;
class ObdiiInstance;
class ObdiiPidList;
class PDataPort;
class VehicleModuleInfo;

// Interface type ids, as GetInterfaceType gives them.
enum : uint32_t {
    kObdiiInterfaceTypeNone = 0,
    kObdiiInterfaceTypeElm32x = 1,
    kObdiiInterfaceTypeT16 = 2,
    kObdiiInterfaceTypeAutotap = 3,
    kObdiiInterfaceTypeJ2534 = 4,
    kObdiiInterfaceTypeOzen = 5,
    kObdiiInterfaceTypeAvt = 6,
    kObdiiInterfaceTypeInnovate = 7,
    kObdiiInterfaceTypeGolink = 8,
    kObdiiInterfaceTypeSuperchips = 9,
    kObdiiInterfaceTypeDemonstration = 100,
};

// A connection without traffic for this long is pinged.
constexpr int64_t kObdiiVehiclePingIdleMs = 5000;
// After the response time-out of its oldest unanswered request, an adapter that has sent no byte
// for this much longer counts as silent (frozen, out of range): the connection is lost.
constexpr int64_t kObdiiAdapterSilenceMs = 1000;
// The most messages the received queue and the buffered list hold: traffic that answers nothing
// (a busy bus, a babbling module) must not grow them without end.
constexpr uint32_t kObdiiMaxQueuedMessages = 1024;
// The ISO/KWP keep-alive interval when the environment cannot give one.
constexpr double kObdiiDefaultKeepAliveIntervalMs = 3000.0;

class ObdiiInterface
{
public:
    // The interface owns the port from here on (none for drivers that reach their device
    // otherwise).
    ObdiiInterface(const char16_t *name, PDataPort *port);
    explicit ObdiiInterface(const char16_t *name);
    virtual ~ObdiiInterface();
    ObdiiInterface(const ObdiiInterface &) = delete;
    ObdiiInterface &operator=(const ObdiiInterface &) = delete;

    // Asynchronous opening, for drivers that announce it; base: false and 13.
    virtual bool SupportsAsyncOpen();
    virtual ObdiiStatus OpenConnectionEx(uint32_t protocol);
    virtual ObdiiStatus AsyncOpenWorker();
    virtual ObdiiStatus GetAsyncOpenState();

    // The link. Every driver supplies these; the base answers 13 "Not implemented." so that a
    // driver under construction (or a test double) need not.
    virtual ObdiiStatus OpenConnection(uint32_t protocol);
    virtual ObdiiStatus CloseConnection();
    // The protocol id in use on the link (its low byte is the message format).
    virtual uint32_t GetActiveProtocol() = 0;
    virtual ObdiiStatus PingInterface();

    // Sleeps until the bus has been quiet for the minimum idle time of the environment.
    virtual ObdiiStatus WaitForMinimumBusIdleTime();
    // On ISO 9141 and ISO 14230 links, sends Mode $01 PID $00 when the link has been quiet for
    // the keep-alive interval (or the vehicle forces a period).
    virtual ObdiiStatus IsoKwpKeepAlive();
    // Pings the primary diagnostic system's ECU when nothing was received for 5 seconds; 15 when
    // a ping is already running.
    virtual ObdiiStatus PingVehicle();
    virtual ObdiiStatus ReEstablishVehicleCommunications();

    virtual uint32_t GetInterfaceType();
    virtual PString GetInterfaceName();
    virtual PString GetInterfaceDescription();
    // Base: 0.0 volts and 13.
    virtual ObdiiStatus ReadBatteryVoltage(double &volts);
    // False for devices that read the vehicle themselves (ReadVehicleInformation to ValidatePids).
    virtual bool SupportsStandardObdiiMessaging();

    // Message filters; the base accepts what a plain OBD-II link passes anyway (110 invalid
    // protocol, 111 invalid filter).
    virtual ObdiiStatus AddPassFilter(uint32_t first, uint32_t second);
    virtual ObdiiStatus AddPassMixedModeFilter(uint32_t first, uint32_t second);
    virtual ObdiiStatus AddFlowControlFilter(uint32_t responseId, uint32_t requestId);
    virtual ObdiiStatus AddFlowControlExtendedAddressFilter(uint64_t first, uint64_t second);

    // Device-side work of interfaces without standard messaging; base: 13, nothing.
    virtual ObdiiStatus ReadVehicleInformation(VehicleModuleInfo *out);
    virtual ObdiiStatus GetDeviceLoggedMessages();
    // uniqueIds: the parameters of the capture, in request order.
    virtual ObdiiStatus StartDeviceLogging(const PArrayString &uniqueIds);
    virtual ObdiiStatus StopDeviceLogging();
    virtual void DeviceLoggingWorker();
    virtual ObdiiStatus ReadVehicleDtcs(ObdiiDtcList *out);
    virtual ObdiiStatus ValidatePids();

    // Puts one message on the wire; true when sent. Base: false.
    virtual bool RealSendObdiiMessage(const ObdiiMessage &message);
    // Hands every complete message the device delivers within the time-out to
    // OnObdiiMessageReceived; true when at least one arrived. Base: false.
    virtual bool RealReceivePendingObdiiMessages(uint32_t timeoutMs);
    // True when the device has said that the last request's answer is over (an adapter's
    // prompt), so waiting out a time-out could bring nothing more. Base: false.
    virtual bool IsAnswerComplete() const;

    // The device's support-bitmap replies for parameter validation, placed in the instance's
    // support-response list; by default the device's parameter validation.
    virtual ObdiiStatus RequestSupportedPids();

    PDataPort *GetDataPort() const { return m_dataPort; }
    // Deletes the port held before and takes the new one. Every port the interface holds asks
    // the instance's cancel check, so that its I/O ends once the user has given up.
    void SetDataPort(PDataPort *port);
    // The serial port the interface was given or last found its device on, tried first by
    // every port search (a reconnection finds the adapter where it was); empty when none.
    const PString &GetPortInUse() const { return m_portInUse; }

    void SetInstance(ObdiiInstance *instance);
    ObdiiInstance *GetInstance() const { return m_instance; }
    const PString &GetName() const { return m_name; }

    // The time source of every wait and interval; none means the system's monotonic clock. Not
    // owned. GetClock gives the chosen clock's time; its sleeps end early once the instance's
    // cancel check answers true.
    void SetClock(ObdiiClock *clock);
    ObdiiClock *GetClock() const { return &m_waitClock; }

    // How many answers the next request expects; -1 unknown. Every send attempt resets it.
    void SetExpectedResponseCount(int32_t count) { m_expectedResponseCount = count; }
    int32_t GetExpectedResponseCount() const { return m_expectedResponseCount; }

    // Sends when one of the message's valid protocols has the active protocol's format (or the
    // link is ISO 9141 and Ford ISO 9141 is valid); stores the active protocol into message and
    // drops answers still queued from earlier requests. False when the header could not be made,
    // the protocol does not fit or the driver could not send; the vehicle is pinged then.
    bool SendObdiiMessage(ObdiiMessage &message, bool generateHeader);
    // The oldest queued message, or what the driver delivers within the time-out; its ECU address
    // is derived from its header. A time-out of -1 means the response time-out.
    bool ReceiveObdiiMessage(ObdiiMessage &out, int32_t timeoutMs);
    // The first reply within the time-out that answers the request, or a negative response to the
    // request's service.
    bool ReceiveResponseToRequest(const ObdiiMessage &request, ObdiiMessage &out,
                                  int32_t timeoutMs);
    // The primary ECU's reply when the environment names one; after the time-out the first reply
    // of any other ECU. Without a primary ECU, ReceiveResponseToRequest.
    bool ReceivePrimaryEcuResponse(const ObdiiMessage &request, ObdiiMessage &out,
                                   int32_t timeoutMs);
    // Moves every message received within the time-out into the buffered list; true when any
    // was kept. With `wanted`, a message it refuses is dropped as it comes, so that replies no
    // request waits for never take the list's room. A full list (kObdiiMaxQueuedMessages) drops
    // its oldest message for each new one.
    bool CollectReceivedMessages(int32_t timeoutMs,
                                 const std::function<bool(const ObdiiMessage &)> &wanted = {});
    ObdiiMessageList &GetBufferedMessages() { return m_bufferedMessages; }
    void ClearBufferedMessages() { m_bufferedMessages.Clear(); }
    // The given value, or for -1 the environment's response time-out.
    uint32_t GetResponseTimeout(int32_t timeoutMs) const;

    // Drivers call this for each complete received message: queues a copy, oldest first; a full
    // queue drops its oldest message.
    void OnObdiiMessageReceived(const ObdiiMessage &message);
    // The queue itself: drivers may empty it and take messages from its head.
    ObdiiMessageList &GetReceivedMessages() { return m_receivedMessages; }
    void ClearReceivedMessages() { m_receivedMessages.Clear(); }

    // Clock milliseconds of the last received message, the last successful send and the last
    // ISO/KWP keep-alive; 0 before the first.
    int64_t GetLastReceiveTime() const { return m_lastReceiveTime; }
    int64_t GetLastSendTime() const { return m_lastSendTime; }
    int64_t GetLastKeepAliveTime() const { return m_lastKeepAliveTime; }
    uint32_t GetKeepAliveFailCount() const { return m_keepAliveFailCount; }

    // Drivers that hear their adapter's every answer (a prompt, any byte) say so here; only for
    // them can an adapter that stops answering be told from a vehicle that does.
    void OnAdapterAnswered();
    // True when the driver reports its adapter's answers, a request has gone out since the last
    // one, and the oldest such request is older than the response time-out and
    // kObdiiAdapterSilenceMs together.
    bool IsAdapterSilent() const;
    // Nobody waits for the answer to the requests sent so far any more (the capture that sent
    // them has stopped or paused): their silence is no sign of a lost adapter. The next request
    // is watched again.
    void ForgetAwaitedAnswer() { m_answerOutstanding = false; }

protected:
    // The serial ports a port search tries, in order (the data-port enumeration, sorted). Tests
    // override it so that a search sees only their pseudo-terminal.
    virtual void EnumerateSerialPorts(PArrayString &names);
    // A serial port by name, opened with the instance's "Disable Asynchronous Data Port I/O"
    // choice; null when it cannot be opened.
    PDataPort *CreateSerialPort(const PString &name);
    // The serial part of every driver's port search: for the port in use and then each
    // enumerated port, trace "Checking %s...", open it, make it the data port and run detect;
    // the first port detect accepts (0) stays the data port and the port in use ("Found %s
    // interface on %s!", 0); any other is dropped ("%s interface not found on %s!"). 109 when no
    // port is accepted; the search stops early once the user has given up.
    ObdiiStatus SearchSerialPorts(const std::function<ObdiiStatus()> &detect);

private:
    // The clock the interface's code sleeps on: the chosen clock, with sleeps cut into slices
    // that stop once the user has given up.
    class WaitClock : public ObdiiClock
    {
    public:
        explicit WaitClock(ObdiiInterface &owner) : m_owner(owner) {}
        int64_t NowMs() override;
        void SleepMs(uint32_t ms) override;

    private:
        ObdiiInterface &m_owner;
    };

    bool IsCancelRequested() const;
    bool HasCancelCheck() const;
    void InstallCancelCheck();
    bool IsAnswer(const ObdiiMessage &request, const ObdiiMessage &reply) const;
    bool MayBeSentOnActiveProtocol(const ObdiiMessage &message, uint32_t active) const;
    void TraceMessage(const char16_t *title, const ObdiiMessage &message) const;
    bool SendFailed();
    int64_t Since(int64_t then) const;
    int32_t GetEnvironmentInteger(uint32_t index, int32_t fallback) const;
    ObdiiStatus SendKeepAlive();

    ObdiiInstance *m_instance = nullptr;
    PDataPort *m_dataPort = nullptr;
    PString m_name;
    ObdiiClock *m_clock;
    mutable WaitClock m_waitClock{*this};
    PString m_portInUse;
    // The last send was refused by the device (it is gone or does not take requests): the
    // vehicle ping need not wait for the idle time. Cleared by a good send or a received message.
    bool m_sendRefused = false;
    int64_t m_lastKeepAliveTime = 0;
    int64_t m_lastSendTime = 0;
    int64_t m_lastReceiveTime = 0;
    // Whether the driver reports its adapter's answers, whether a request has been sent since
    // the last one, and when the oldest such request went out.
    bool m_adapterAnswersReported = false;
    bool m_answerOutstanding = false;
    int64_t m_unansweredSince = 0;
    uint64_t m_adapterAnswers = 0;
    uint32_t m_keepAliveFailCount = 0;
    int32_t m_expectedResponseCount = -1;
    ObdiiMessageList m_receivedMessages;
    ObdiiMessageList m_bufferedMessages;
    bool m_inPing = false;
    bool m_inKeepAlive = false;
};
