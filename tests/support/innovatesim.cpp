/*
 * Plays the device side of a byte-oriented command protocol over two links that feed one state
 * machine. The link's thread hands a command's first byte to Handle, which pulls the arguments
 * through the same ByteLink, logs the command and answers through Reply, where cuts and noise are
 * applied. Output data goes to AnswerCan or AnswerLine, which wrap the answers from AnswerFor in
 * bus frames. A vehicle answers only after 'e' has chosen a mode and 'R' a matching rate, and on
 * ISO after an initialisation. Setters and device logic share State under its mutex; the USB
 * queues have their own.
 */
#include "support/innovatesim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/ptydevice.h"

namespace testsupport {

namespace {

// Applies to each argument byte, not to the command as a whole.
constexpr unsigned kArgumentWaitMs = 200;
constexpr uint8_t kEndOfStream = 0xFF;

std::string ToString(const InnovateBytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Low byte first: 0x7E8 is appended as E8 07 00 00.
void PutLe32(InnovateBytes &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The caller must make sure that four bytes exist from `at` on.
uint32_t GetLe32(const InnovateBytes &bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

} // namespace

// ---------------------------------------------------------------- the fake USB link

struct InnovateUsbPipes {
    // One mutex guards both queues, the flags and the counters. UsbLink::ReadByte waits on
    // toDevice and ReadPacket on toHost, so a change must notify the variable of the side it
    // concerns.
    std::mutex mutex;
    std::condition_variable toDevice;
    std::condition_variable toHost;
    std::deque<uint8_t> hostToDevice;
    std::deque<uint8_t> deviceToHost;
    bool unplugged = false;
    bool stopping = false;
    int openTransports = 0;
    // Bumped by a pipe reset: a read waiting on the read pipe ends.
    unsigned cancels = 0;
};

namespace {

// Host end of the pipes. It shares their ownership, so a transport may outlive the simulator; its
// reads then simply time out. m_open is guarded by the pipes' mutex as well, since Close may come
// from another thread than the waiting read.
class FakeInnovateUsbTransport : public InnovateUsbTransport {
public:
    explicit FakeInnovateUsbTransport(std::shared_ptr<InnovateUsbPipes> pipes)
        : m_pipes(std::move(pipes))
    {
    }
    ~FakeInnovateUsbTransport() override { Close(); }

    bool Open() override
    {
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        // Opening twice succeeds but counts once. An unplugged device refuses a transport that is
        // not open yet.
        if (m_pipes->unplugged || m_open)
            return m_open;
        m_open = true;
        ++m_pipes->openTransports;
        return true;
    }

    void Close() override
    {
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        // Makes a repeated Close harmless to the count; the destructor closes again after an
        // explicit Close.
        if (!m_open)
            return;
        m_open = false;
        --m_pipes->openTransports;
        // Wakes a read in progress, which then returns Error because m_open is false.
        m_pipes->toHost.notify_all();
    }

    bool ResetPipe(uint32_t pipe) override
    {
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        if (!m_open || m_pipes->unplugged)
            return false;
        if (pipe == kReadPipe) {
            ++m_pipes->cancels;
            m_pipes->toHost.notify_all();
        }
        return true;
    }

    ReadResult ReadPacket(uint8_t *buffer, uint32_t &count, uint32_t timeoutMs) override
    {
        count = 0;
        std::unique_lock<std::mutex> lock(m_pipes->mutex);
        // The wait compares against the count at entry, so only a reset during this read ends it;
        // an earlier one has no effect. A read ended that way reports Timeout if no bytes are
        // queued.
        unsigned cancels = m_pipes->cancels;
        m_pipes->toHost.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return !m_open || m_pipes->unplugged || !m_pipes->deviceToHost.empty() ||
                   m_pipes->cancels != cancels;
        });
        // Tested before the queue: once unplugged, bytes still queued are no longer delivered.
        if (!m_open || m_pipes->unplugged)
            return ReadResult::Error;
        // Takes what is there, up to one packet, without waiting for it to fill. The rest stays
        // queued for the next read.
        while (count < kPacketSize && !m_pipes->deviceToHost.empty()) {
            buffer[count++] = m_pipes->deviceToHost.front();
            m_pipes->deviceToHost.pop_front();
        }
        return count > 0 ? ReadResult::Data : ReadResult::Timeout;
    }

    bool Write(const uint8_t *data, uint32_t count) override
    {
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        if (!m_open || m_pipes->unplugged)
            return false;
        m_pipes->hostToDevice.insert(m_pipes->hostToDevice.end(), data, data + count);
        m_pipes->toDevice.notify_all();
        return true;
    }

private:
    std::shared_ptr<InnovateUsbPipes> m_pipes;
    bool m_open = false;
};

} // namespace

// ---------------------------------------------------------------- device state

struct InnovateSim::State {
    // Guards the fields down to `commands`. It is not recursive, so code holding it must not call
    // Log, Reply or a setter.
    mutable std::mutex mutex;
    uint16_t firmware = 0x1100;
    std::string identifier = "LM-2";
    uint8_t status = kStatusCan;
    bool can29 = false;
    std::vector<uint8_t> ecus;
    // Runs parallel to `ecus`: entry i maps request bytes to the answer of ECU i. AddEcu extends
    // both together.
    std::vector<std::map<InnovateBytes, InnovateBytes>> answers;
    InnovateBytes mtsPacket{0x42, 0x13, 0x00, 0x80};
    uint8_t mtsCounter = 0;
    bool mtsLengthZero = false;
    // SIZE_MAX stands for no cut, as no reply is that long.
    size_t stopAfter = SIZE_MAX;
    InnovateBytes noise;
    uint8_t rateReply = 0;
    std::vector<InnovateBytes> commands;

    // Device thread only.
    int mode = 0; // 0 setup, 1 CAN, 2 J1850, 3 ISO
    uint8_t rate = 0;
    bool isoInitialised = false;
};

// ---------------------------------------------------------------- the two links

class InnovateSim::TcpLink : public PtyDevice, public InnovateSim::ByteLink {
public:
    explicit TcpLink(InnovateSim &sim) : PtyDevice(PtyDevice::Link::Tcp), m_sim(sim) {}
    ~TcpLink() override { Stop(); }

    int ReadByte(unsigned ms) override { return PtyDevice::ReadByte(ms); }
    void Send(const std::string &bytes) override { PtyDevice::Send(bytes, false); }

protected:
    void OnByte(uint8_t byte) override { m_sim.Handle(byte, *this); }
    // Drops input left from the old connection. The mode, rate and ISO initialisation stay as they
    // were.
    void OnLinkReset() override { DiscardInput(); }

private:
    InnovateSim &m_sim;
};

// Device end of the pipes, with a thread that takes the part PtyDevice plays for TCP.
class InnovateSim::UsbLink : public InnovateSim::ByteLink {
public:
    UsbLink(InnovateSim &sim, std::shared_ptr<InnovateUsbPipes> pipes)
        : m_sim(sim), m_pipes(std::move(pipes))
    {
    }
    ~UsbLink() override { Stop(); }

    void Start()
    {
        {
            std::lock_guard<std::mutex> lock(m_pipes->mutex);
            // The pipes live as long as the simulator, so the flag from an earlier Stop must be
            // cleared before the new thread looks at it.
            m_pipes->stopping = false;
        }
        m_thread = std::thread([this] { Run(); });
    }

    void Stop()
    {
        {
            // The lock ends with this block, before the join: the thread needs the mutex to see
            // the flag and finish.
            std::lock_guard<std::mutex> lock(m_pipes->mutex);
            m_pipes->stopping = true;
            m_pipes->toDevice.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    int ReadByte(unsigned ms) override
    {
        std::unique_lock<std::mutex> lock(m_pipes->mutex);
        m_pipes->toDevice.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            return m_pipes->stopping || !m_pipes->hostToDevice.empty();
        });
        // Stopping wins over queued bytes, so a command waiting for arguments gives up at once and
        // the join is not held up.
        if (m_pipes->stopping || m_pipes->hostToDevice.empty())
            return -1;
        uint8_t byte = m_pipes->hostToDevice.front();
        m_pipes->hostToDevice.pop_front();
        return byte;
    }

    void Send(const std::string &bytes) override
    {
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        if (m_pipes->unplugged)
            return;
        m_pipes->deviceToHost.insert(m_pipes->deviceToHost.end(), bytes.begin(), bytes.end());
        m_pipes->toHost.notify_all();
    }

private:
    void Run()
    {
        for (;;) {
            {
                // Released before Handle runs, because Handle comes back to ReadByte and Send,
                // which lock the same mutex.
                std::lock_guard<std::mutex> lock(m_pipes->mutex);
                if (m_pipes->stopping)
                    return;
            }
            int byte = ReadByte(50);
            if (byte >= 0)
                m_sim.Handle(static_cast<uint8_t>(byte), *this);
        }
    }

    InnovateSim &m_sim;
    std::shared_ptr<InnovateUsbPipes> m_pipes;
    std::thread m_thread;
};

// ---------------------------------------------------------------- the simulator

InnovateSim::InnovateSim(Link link)
    : m_link(link), m_state(std::make_unique<State>()),
      m_pipes(std::make_shared<InnovateUsbPipes>())
{
}

// The links hold a reference to this object, so their threads must end before its state goes away.
InnovateSim::~InnovateSim()
{
    Stop();
}

bool InnovateSim::Start()
{
    if (m_link == Link::Tcp) {
        if (!m_tcp)
            m_tcp = std::make_unique<TcpLink>(*this);
        return m_tcp->Start();
    }
    // A second Start on USB leaves the running link alone and succeeds.
    if (!m_usb) {
        m_usb = std::make_unique<UsbLink>(*this, m_pipes);
        m_usb->Start();
    }
    return true;
}

// Safe to repeat. State and pipes are kept, so ECUs, logged commands and even the current mode
// carry over to the next Start.
void InnovateSim::Stop()
{
    if (m_tcp)
        m_tcp->Stop();
    m_tcp.reset();
    if (m_usb)
        m_usb->Stop();
    m_usb.reset();
}

uint16_t InnovateSim::Port() const
{
    return m_tcp ? m_tcp->Port() : 0;
}

std::unique_ptr<InnovateUsbTransport> InnovateSim::NewUsbTransport()
{
    // All transports share the same pipes; a byte read by one is gone for the others.
    return std::make_unique<FakeInnovateUsbTransport>(m_pipes);
}

void InnovateSim::SetFirmwareVersion(uint16_t version)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->firmware = version;
}

void InnovateSim::SetIdentifier(const std::string &fourChars)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Pads and cuts to exactly four characters, so \"OT2\" becomes \"OT2 \" and the copy into the
    // setup header stays within its bounds.
    m_state->identifier = (fourChars + "    ").substr(0, 4);
}

void InnovateSim::SetConnectionStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->status = status;
}

void InnovateSim::SetCan29Bit(bool on)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->can29 = on;
}

void InnovateSim::AddEcu(uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->ecus.push_back(address);
    // Adds the empty answer map that keeps both vectors the same length.
    m_state->answers.emplace_back();
}

void InnovateSim::SetAnswer(size_t ecu, const InnovateBytes &request, const InnovateBytes &answer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // An index without an ECU is ignored, so AddEcu has to come first.
    if (ecu < m_state->answers.size())
        m_state->answers[ecu][request] = answer;
}

void InnovateSim::SetMtsPacket(const InnovateBytes &bytes)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->mtsPacket = bytes;
    // Changed under the same lock as the bytes, so a 'b' reply never pairs new data with an old
    // counter.
    ++m_state->mtsCounter;
}

uint8_t InnovateSim::MtsCounter() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->mtsCounter;
}

void InnovateSim::StopNextReplyAfter(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stopAfter = bytes;
}

void InnovateSim::SetNoiseBeforeNextReply(const InnovateBytes &bytes)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->noise = bytes;
}

void InnovateSim::SetRateReply(uint8_t code)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->rateReply = code;
}

void InnovateSim::SetMtsLengthZero(bool on)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->mtsLengthZero = on;
}

void InnovateSim::SendRaw(const InnovateBytes &bytes)
{
    if (m_link == Link::Usb) {
        // Goes straight to the host queue, past Reply, so a pending cut or noise is left for the
        // next real reply.
        std::lock_guard<std::mutex> lock(m_pipes->mutex);
        m_pipes->deviceToHost.insert(m_pipes->deviceToHost.end(), bytes.begin(), bytes.end());
        m_pipes->toHost.notify_all();
    } else if (m_tcp) {
        // Handed to the device thread: it owns the link.
        SetNoiseBeforeNextReply(bytes);
    }
}

void InnovateSim::Unplug()
{
    std::lock_guard<std::mutex> lock(m_pipes->mutex);
    // Wakes waiting reads so that they fail now instead of at their timeout. Nothing here clears
    // the flag again.
    m_pipes->unplugged = true;
    m_pipes->toHost.notify_all();
}

std::vector<InnovateBytes> InnovateSim::Commands() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->commands;
}

void InnovateSim::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->commands.clear();
}

int InnovateSim::OpenTransports() const
{
    std::lock_guard<std::mutex> lock(m_pipes->mutex);
    return m_pipes->openTransports;
}

void InnovateSim::Log(const InnovateBytes &command)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->commands.push_back(command);
}

// ---------------------------------------------------------------- device logic

void InnovateSim::Reply(ByteLink &link, const InnovateBytes &bytes)
{
    InnovateBytes out;
    {
        // Held only while the bytes are put together, so a slow send does not block the setters.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        out = m_state->noise;
        m_state->noise.clear();
        size_t keep = std::min(bytes.size(), m_state->stopAfter);
        out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        m_state->stopAfter = SIZE_MAX;
    }
    // A cut at 0 without noise leaves nothing to send.
    if (!out.empty())
        link.Send(ToString(out));
}

// Appends `count` bytes to the command. On a timeout it logs the partial command itself and the
// caller returns without a reply; on success logging is left to the caller, so a command is logged
// once either way.
bool InnovateSim::ReadArgs(ByteLink &link, InnovateBytes &command, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        int byte = link.ReadByte(kArgumentWaitMs);
        if (byte < 0) {
            Log(command);
            return false;
        }
        command.push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

// Runs on the link's thread for the first byte of a command. The current mode decides its meaning:
// 'S' asks for the header in setup but leaves an expert mode silently, so a host in an expert mode
// gets the header only with a second 'S'.
void InnovateSim::Handle(uint8_t byte, ByteLink &link)
{
    State &s = *m_state;
    InnovateBytes command{byte};
    if (s.mode == 0) {
        switch (byte) {
        case 'S': {
            Log(command);
            // Two firmware bytes, high first, four identifier characters and nine zeros: by
            // default 11 00, then LM-2.
            InnovateBytes header(15, 0);
            std::string id;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                header[0] = static_cast<uint8_t>(s.firmware >> 8);
                header[1] = static_cast<uint8_t>(s.firmware);
                id = s.identifier;
            }
            std::copy(id.begin(), id.end(), header.begin() + 2);
            Reply(link, header);
            return;
        }
        case 'm': Log(command); Reply(link, {0x0D}); return;
        case 'j': {
            Log(command);
            InnovateBytes status(33, 0);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                status[0] = s.status;
            }
            Reply(link, status);
            return;
        }
        case 'e': {
            if (!ReadArgs(link, command, 1))
                return;
            Log(command);
            uint8_t mode = command[1];
            if (mode >= 1 && mode <= 3) {
                // Each entry starts without a rate or ISO initialisation, so the bus stays silent
                // until the host sets them again. A refused mode is answered with 0 and setup mode
                // stays.
                s.mode = mode;
                s.rate = 0;
                s.isoInitialised = false;
                Reply(link, {mode});
            } else {
                Reply(link, {0});
            }
            return;
        }
        default: Log(command); return; // unknown: no answer
        }
    }
    switch (byte) {
    case 's':
    case 'S': Log(command); s.mode = 0; return;
    case 0xFF: Log(command); Reply(link, {0xFF}); return;
    case 'b': {
        Log(command);
        InnovateBytes reply;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The length counts the counter byte too: the default four-byte packet gives 05 00 42
            // 13 00 80.
            reply.push_back(s.mtsLengthZero ? 0 : static_cast<uint8_t>(s.mtsPacket.size() + 1));
            reply.push_back(s.mtsCounter);
            reply.insert(reply.end(), s.mtsPacket.begin(), s.mtsPacket.end());
        }
        Reply(link, reply);
        return;
    }
    case 'R': {
        if (!ReadArgs(link, command, 1))
            return;
        Log(command);
        uint8_t code = command[1];
        // Codes other than 1 and 2 store and echo 0, a rate that matches no bus.
        s.rate = (code == 1 || code == 2) ? code : 0;
        uint8_t echo = s.rate;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // Changes the echo only. After SetRateReply(1), R 02 still selects rate 2 but is
            // answered with 01.
            if (m_state->rateReply)
                echo = m_state->rateReply;
        }
        Reply(link, {echo});
        return;
    }
    case 'F': {
        // A filter takes 8 argument bytes in CAN mode and 6 otherwise. It is logged and
        // acknowledged, but the answer methods do not consult it.
        if (!ReadArgs(link, command, s.mode == 1 ? 8 : 6))
            return;
        Log(command);
        Reply(link, {1});
        return;
    }
    case 'f': Log(command); Reply(link, {0}); return;
    case 'L': {
        if (!ReadArgs(link, command, 1))
            return;
        Log(command);
        Reply(link, {command[1]});
        return;
    }
    case 'O': HandleOutputData(link, command); return;
    default: break;
    }
    if (s.mode == 1 && byte == 'E') {
        if (!ReadArgs(link, command, 8))
            return;
        Log(command);
        Reply(link, {1});
        return;
    }
    // In CAN mode 'e' takes no argument, unlike the setup command with the same letter.
    if (s.mode == 1 && byte == 'e') {
        Log(command);
        Reply(link, {0});
        return;
    }
    if (s.mode == 3 && (byte == '5' || byte == 'q')) {
        Log(command);
        uint8_t status = 0;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            status = s.status;
        }
        // '5' succeeds on an ISO or a KWP vehicle, 'q' on KWP alone.
        bool ok = byte == '5' ? (status == kStatusIso || status == kStatusKwp)
                              : status == kStatusKwp;
        // Once set, a failed later attempt does not undo it; entering a mode through 'e' does.
        s.isoInitialised = s.isoInitialised || ok;
        Reply(link, {static_cast<uint8_t>(ok ? 1 : 0)});
        return;
    }
    Log(command); // unknown in this mode: no answer
}

// Reads the rest of an 'O' command, whose size depends on the mode, and sends the answers as one
// stream. Joining them into one Reply makes a cut or noise apply to the whole stream.
void InnovateSim::HandleOutputData(ByteLink &link, InnovateBytes &command)
{
    State &s = *m_state;
    std::vector<InnovateBytes> frames;
    if (s.mode == 1) {
        if (!ReadArgs(link, command, 16))
            return;
        Log(command);
        frames = AnswerCan(command);
    } else {
        // Outside CAN the last fixed byte carries the message length in its low seven bits, so
        // 0x85 announces five more bytes.
        size_t fixed = s.mode == 2 ? 3 : 5;
        if (!ReadArgs(link, command, fixed))
            return;
        size_t n = command.back() & 0x7F;
        if (!ReadArgs(link, command, n))
            return;
        Log(command);
        InnovateBytes message(command.end() - static_cast<std::ptrdiff_t>(n), command.end());
        frames = AnswerLine(message, s.mode == 3);
    }
    InnovateBytes stream;
    for (const InnovateBytes &frame : frames)
        stream.insert(stream.end(), frame.begin(), frame.end());
    // Added even without frames: a silent bus gives just FF, so the host need not wait for a
    // timeout.
    stream.push_back(kEndOfStream);
    Reply(link, stream);
}

// The caller must hold the state mutex and pass a valid index. An empty result means silence.
InnovateBytes InnovateSim::AnswerFor(size_t ecu, const InnovateBytes &request) const
{
    const auto &answers = m_state->answers[ecu];
    auto found = answers.find(request);
    // Looked up before the default, so an empty answer set for 01 00 silences that request too.
    if (found != answers.end())
        return found->second;
    if (request == InnovateBytes{0x01, 0x00})
        return {0x41, 0x00, 0xBE, 0x3E, 0xB8, 0x11};
    return {};
}

// Expects 'O' and its 16 arguments: the 29-bit flag at 3, the id at 4 to 7 and the CAN data from 9
// on, beginning with the PCI byte.
std::vector<InnovateBytes> InnovateSim::AnswerCan(const InnovateBytes &packet)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    State &s = *m_state;
    std::vector<InnovateBytes> frames;
    bool extended = packet[3] != 0;
    uint32_t id = GetLe32(packet, 4);
    // Bus, rate code 2 and id width must all fit, otherwise the request meets silence.
    bool busMatches = s.status == kStatusCan && s.rate == 2 && extended == s.can29;
    // Just single-frame requests are served: the PCI byte is then the data length, and at most 7
    // keeps the copy below inside the packet.
    uint8_t pci = packet[9];
    if (!busMatches || pci == 0 || pci > 7)
        return frames;
    InnovateBytes request(packet.begin() + 10, packet.begin() + 10 + pci);
    for (size_t i = 0; i < s.ecus.size(); ++i) {
        // A functional request reaches every ECU, a physical one a single address. ECU 1 listens
        // on 7E1 and answers from 7E9; a 29-bit ECU with address 10 listens on 18DA10F1 and
        // answers from 18DAF110.
        bool functional = extended ? id == 0x18DB33F1 : id == 0x7DF;
        bool physical = extended ? id == (0x18DA00F1u | static_cast<uint32_t>(s.ecus[i]) << 8)
                                 : id == 0x7E0 + i;
        if (!functional && !physical)
            continue;
        InnovateBytes answer = AnswerFor(i, request);
        if (answer.empty())
            continue;
        uint32_t from = extended ? 0x18DAF100u | s.ecus[i] : static_cast<uint32_t>(0x7E8 + i);
        auto frame = [&](const InnovateBytes &data) {
            InnovateBytes f{static_cast<uint8_t>(extended ? 1 : 0)};
            PutLe32(f, from);
            f.push_back(8);
            f.insert(f.end(), data.begin(), data.end());
            // Pads to 14 bytes: flag, four id bytes, the length 8 and eight data bytes.
            f.resize(6 + 8, 0);
            frames.push_back(f);
        };
        if (answer.size() <= 7) {
            InnovateBytes data{static_cast<uint8_t>(answer.size())};
            data.insert(data.end(), answer.begin(), answer.end());
            frame(data);
            continue;
        }
        // The first frame holds the total length and six bytes, the following ones seven each.
        // Twenty bytes go out as 10 14 with 6, 21 with 7 and 22 with 7.
        InnovateBytes first{static_cast<uint8_t>(0x10 | (answer.size() >> 8)),
                            static_cast<uint8_t>(answer.size())};
        first.insert(first.end(), answer.begin(), answer.begin() + 6);
        frame(first);
        uint8_t sequence = 1;
        // The sequence number starts at 1 and runs on from 15 to 0.
        for (size_t at = 6; at < answer.size(); at += 7, sequence = (sequence + 1) & 0x0F) {
            InnovateBytes next{static_cast<uint8_t>(0x20 | sequence)};
            size_t end = std::min(answer.size(), at + 7);
            next.insert(next.end(), answer.begin() + static_cast<std::ptrdiff_t>(at),
                        answer.begin() + static_cast<std::ptrdiff_t>(end));
            frame(next);
        }
    }
    return frames;
}

std::vector<InnovateBytes> InnovateSim::AnswerLine(const InnovateBytes &message, bool iso)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    State &s = *m_state;
    std::vector<InnovateBytes> frames;
    bool busMatches = false;
    // The same rate code means different buses: 1 is VPW or ISO and 2 is PWM or KWP, depending on
    // the mode. ISO mode also needs a successful initialisation.
    if (!iso)
        busMatches = (s.rate == 1 && s.status == kStatusJ1850Vpw) ||
                     (s.rate == 2 && s.status == kStatusJ1850Pwm);
    else
        busMatches = s.isoInitialised && ((s.rate == 1 && s.status == kStatusIso) ||
                                          (s.rate == 2 && s.status == kStatusKwp));
    if (!busMatches || message.size() < 4)
        return frames;
    // The three header bytes are skipped without a look at their target, so each ECU gets the
    // request.
    InnovateBytes request(message.begin() + 3, message.end());
    bool kwp = iso && s.status == kStatusKwp;
    for (size_t i = 0; i < s.ecus.size(); ++i) {
        InnovateBytes answer = AnswerFor(i, request);
        if (answer.empty())
            continue;
        InnovateBytes header;
        // KWP puts the answer length into the first header byte: 86 F1 10 for six bytes from ECU
        // 10.
        if (kwp)
            header = {static_cast<uint8_t>(0x80 | answer.size()), 0xF1, s.ecus[i]};
        else
            header = {static_cast<uint8_t>(s.status == kStatusJ1850Pwm ? 0x41 : 0x48), 0x6B,
                      s.ecus[i]};
        // The leading byte has the top bit set and counts header and answer. The default 01 00
        // answer has 3 + 6 = 9 bytes, so on VPW ECU 10 sends 89 48 6B 10 41 00 BE 3E B8 11.
        InnovateBytes frame{static_cast<uint8_t>(0x80 | (header.size() + answer.size()))};
        frame.insert(frame.end(), header.begin(), header.end());
        frame.insert(frame.end(), answer.begin(), answer.end());
        frames.push_back(frame);
    }
    return frames;
}

} // namespace testsupport
