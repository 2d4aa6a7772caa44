#include "obdii/interfaces/obdiidataportinnovateusb.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"

namespace {

// Opens and locks the lock file; -1 when another holder has it or it cannot be made.
int TakeDeviceLock(const std::string &path)
{
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void FreeDeviceLock(int &fd)
{
    if (fd < 0)
        return;
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

} // namespace

ObdiiDataPortInnovateUsb::ObdiiDataPortInnovateUsb(int32_t flags)
    : ObdiiDataPortInnovateUsb(flags, NewInnovateUsbTransport())
{
}

ObdiiDataPortInnovateUsb::ObdiiDataPortInnovateUsb(int32_t flags,
                                                   std::unique_ptr<InnovateUsbTransport> transport)
    : PDataPort(flags), m_transport(std::move(transport))
{
}

ObdiiDataPortInnovateUsb::~ObdiiDataPortInnovateUsb()
{
    Close();
}

std::string ObdiiDataPortInnovateUsb::GetLockFilePath()
{
    std::string folder;
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        folder = runtime;
    } else {
        folder = WideToUtf8String(GetAppDataFolder(false).c_str()).c_str();
    }
    return folder + "/" + kLockFileName;
}

bool ObdiiDataPortInnovateUsb::Open()
{
    if (m_open)
        return false;
    if (!m_transport)
        return false;
    m_lockFd = TakeDeviceLock(GetLockFilePath());
    if (m_lockFd < 0) {
        DataPortTrace(u"InnovateUSB: the device is in use by another port.\n");
        return false;
    }
    if (!m_transport->Open()) {
        DataPortTrace(u"InnovateUSB: no Innovate USB device found.\n");
        FreeDeviceLock(m_lockFd);
        return false;
    }
    ResetPipes();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_count = 0;
    }
    m_run = true;
    m_readerRunning = true;
    m_reader = std::thread(&ObdiiDataPortInnovateUsb::ReaderLoop, this);
    m_open = true;
    return true;
}

void ObdiiDataPortInnovateUsb::ResetPipes()
{
    for (uint32_t pipe = 0; pipe < InnovateUsbTransport::kPipeCount; ++pipe)
        m_transport->ResetPipe(pipe);
}

void ObdiiDataPortInnovateUsb::Close()
{
    if (!m_open)
        return;
    m_run = false;
    ResetPipes();
    if (m_reader.joinable())
        m_reader.join();
    m_transport->Close();
    FreeDeviceLock(m_lockFd);
    m_open = false;
    m_readerRunning = false;
}

void ObdiiDataPortInnovateUsb::ReaderLoop()
{
    uint8_t packet[InnovateUsbTransport::kPacketSize];
    while (m_run) {
        uint32_t got = 0;
        InnovateUsbTransport::ReadResult result =
            m_transport->ReadPacket(packet, got, kReaderTransferTimeoutMs);
        if (result == InnovateUsbTransport::ReadResult::Error)
            break;
        if (result == InnovateUsbTransport::ReadResult::Timeout)
            continue;
        if (got > InnovateUsbTransport::kPacketSize)
            got = InnovateUsbTransport::kPacketSize;
        DataPortTrace(u"Read %u bytes of data from Innovate USB device.\n", got);
        Append(packet, got);
    }
    {
        // Under the lock, so that a read between its test and its wait still sees the change.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_readerRunning = false;
    }
    // A read waiting for data learns at once that none will come.
    m_dataEvent.notify_all();
}

void ObdiiDataPortInnovateUsb::Append(const uint8_t *bytes, uint32_t count)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        uint32_t room = kBufferSize - m_count;
        uint32_t taken = count < room ? count : room;
        memcpy(m_buffer + m_count, bytes, taken);
        m_count += taken;
    }
    m_dataEvent.notify_all();
}

uint32_t ObdiiDataPortInnovateUsb::GetBufferedCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_count;
}

bool ObdiiDataPortInnovateUsb::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                             uint32_t timeoutMs)
{
    count = 0;
    if (!buffer || maxCount == 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    // The predicate is tested under the lock before every wait and after every wake-up, so an
    // append between the test and the wait is never missed.
    if (!m_dataEvent.wait_until(guard, deadline,
                                [this] { return m_count > 0 || !m_readerRunning; }) ||
        m_count == 0)
        return false;
    uint32_t n = maxCount < m_count ? maxCount : m_count;
    memcpy(buffer, m_buffer, n);
    memmove(m_buffer, m_buffer + n, m_count - n);
    m_count -= n;
    count = n;
    return true;
}

bool ObdiiDataPortInnovateUsb::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    uint32_t count = 0;
    return ReadBytesImpl(&out, 1, count, timeoutMs) && count == 1;
}

bool ObdiiDataPortInnovateUsb::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    if (!m_open || !buffer)
        return false;
    return m_transport->Write(buffer, count);
}

bool ObdiiDataPortInnovateUsb::WriteByteImpl(uint8_t byte)
{
    return WriteBytesImpl(&byte, 1);
}

void ObdiiDataPortInnovateUsb::FlushImpl()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_count = 0;
}
