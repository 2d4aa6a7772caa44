// The LM-2 USB data port over the simulated device's fake USB transport: the reader thread and
// its buffer, waking a waiting read, the device lock, closing, a device that goes away, and the
// real libusb transport's path when no device is there.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "obdii/interfaces/innovateusblibusbtransport.h"
#include "obdii/interfaces/obdiidataportinnovateusb.h"
#include "support/innovatesim.h"

using testsupport::InnovateBytes;
using testsupport::InnovateSim;

namespace {

// Polls until the condition holds or a generous deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    // The condition is tested before the deadline, so one that already holds returns at once
    // without a sleep.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

InnovateBytes Counting(size_t count)
{
    InnovateBytes bytes(count);
    // Values wrap after 255, so the byte at index 256 is 0 again.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

class InnovateUsbPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        port = std::make_unique<ObdiiDataPortInnovateUsb>(0, sim.NewUsbTransport());
        ASSERT_TRUE(port->Open());
    }

    // One read may return fewer bytes than asked for, so this goes on until the count is reached
    // or a read fails. The 2000 ms hold for each read, not for the total. On failure the result is
    // short, so callers check its size.
    InnovateBytes ReadAll(uint32_t count)
    {
        InnovateBytes out(count);
        uint32_t got = 0;
        while (got < count) {
            uint32_t n = 0;
            if (!port->ReadBytes(out.data() + got, count - got, n, 2000))
                break;
            got += n;
        }
        out.resize(got);
        return out;
    }

    // Declared before the port, so the port and its transport are destroyed first, while the
    // simulator still exists.
    InnovateSim sim{InnovateSim::Link::Usb};
    std::unique_ptr<ObdiiDataPortInnovateUsb> port;
};

} // namespace

TEST_F(InnovateUsbPortTest, IdentifiesItselfAndCarriesACommandAndItsReply)
{
    EXPECT_EQ(200, port->GetType());
    EXPECT_TRUE(PString(port->GetName()) == PString(u"USB"));
    EXPECT_TRUE(port->GetUrl() == PString(u"INNOVATE-USB"));
    EXPECT_TRUE(port->IsReaderRunning());
    ASSERT_TRUE(port->WriteByte('S'));
    InnovateBytes header = ReadAll(15);
    ASSERT_EQ(15u, header.size());
    EXPECT_EQ(0x11, header[0]);
    EXPECT_EQ('L', header[2]);
}

TEST_F(InnovateUsbPortTest, APartialReadLeavesTheRestInOrderAndFlushDiscardsIt)
{
    sim.SendRaw(Counting(10));
    // The reads below use a timeout of 0 and take only what is already buffered, so the ten bytes
    // must have arrived first.
    ASSERT_TRUE(WaitUntil([&] { return port->GetBufferedCount() == 10; }));
    uint8_t byte = 0xAA;
    ASSERT_TRUE(port->ReadByte(byte, 0));
    EXPECT_EQ(0, byte);
    EXPECT_EQ(9u, port->GetBufferedCount());
    uint8_t two[2] = {};
    uint32_t count = 0;
    ASSERT_TRUE(port->ReadBytes(two, 2, count, 0));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(1, two[0]);
    EXPECT_EQ(2, two[1]);

    // One byte and then two were read, so seven of the ten are left to discard.
    port->Flush();
    EXPECT_EQ(0u, port->GetBufferedCount());
    EXPECT_FALSE(port->ReadByte(byte, 0));
    // Flushing drops what is buffered but does not stop the reader: a later byte still comes
    // through.
    sim.SendRaw({0x55});
    ASSERT_TRUE(port->ReadByte(byte, 5000));
    EXPECT_EQ(0x55, byte);
}

TEST_F(InnovateUsbPortTest, AFullBufferKeepsTheOldestBytesAndDropsTheNewest)
{
    sim.SendRaw(Counting(600));
    // The buffer holds 512 bytes, so 88 of the 600 are lost.
    ASSERT_TRUE(WaitUntil([&] { return port->GetBufferedCount() == 512; }));
    // The reader keeps taking packets; none of them may grow the buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(512u, port->GetBufferedCount());
    InnovateBytes got = ReadAll(512);
    ASSERT_EQ(512u, got.size());
    EXPECT_EQ(Counting(600).size() - 88, got.size());
    // The values count up from 0 without a gap, so the bytes kept are the first 512 and the lost
    // ones came last.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(i), got[i]) << i;
}

TEST_F(InnovateUsbPortTest, AWaitingReadWakesForAnAppend)
{
    // The delay gives the read below time to find the buffer empty and start waiting before the
    // byte is sent.
    std::thread feeder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        sim.SendRaw({0x42});
    });
    uint8_t byte = 0;
    bool ok = port->ReadByte(byte, 10000);
    // Joined before the assertion, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable ends the program.
    feeder.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(0x42, byte);
}

TEST_F(InnovateUsbPortTest, ASecondPortCannotOpenTheDeviceUntilTheFirstCloses)
{
    ObdiiDataPortInnovateUsb second(0, sim.NewUsbTransport());
    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(second.IsReaderRunning());
    // The count stays at 1: the refused port did not leave a second transport open.
    EXPECT_EQ(1, sim.OpenTransports());
    port->Close();
    EXPECT_EQ(0, sim.OpenTransports());
    // A failed Open does not use the port up; the same object opens once the device is free.
    EXPECT_TRUE(second.Open());
}

TEST_F(InnovateUsbPortTest, CloseEndsTheReaderThatWaitsForAPacket)
{
    // The reader is inside a transfer that nothing will complete.
    port->Close();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(port->IsReaderRunning());
    EXPECT_FALSE(port->WriteByte('S'));
    uint8_t byte = 0;
    EXPECT_FALSE(port->ReadByte(byte, 0));
    port->Close();  // a closed port: nothing happens

    // Close is also allowed on a port that was never opened.
    ObdiiDataPortInnovateUsb never(0, sim.NewUsbTransport());
    never.Close();
    EXPECT_FALSE(never.IsOpen());
}

TEST_F(InnovateUsbPortTest, ADeviceThatGoesAwayEndsTheReaderAndReadsFailAtOnce)
{
    sim.Unplug();
    // The reader notices the loss on its own thread, so the test waits for it to end before it
    // tries the reads and writes.
    ASSERT_TRUE(WaitUntil([&] { return !port->IsReaderRunning(); }));
    uint8_t byte = 0;
    EXPECT_FALSE(port->ReadByte(byte, 5000));
    EXPECT_FALSE(port->WriteByte('S'));
    // The reader has already ended by itself here, and Close must still work.
    port->Close();
    EXPECT_FALSE(port->IsOpen());
}

TEST(InnovateUsbLockTest, TheLockFileIsInTheRuntimeFolderAndAnotherHolderBlocksOpen)
{
    std::string path = ObdiiDataPortInnovateUsb::GetLockFilePath();
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    // The test needs XDG_RUNTIME_DIR to be set in its environment.
    ASSERT_NE(nullptr, runtime);
    EXPECT_EQ(std::string(runtime) + "/lm2-usb.lock", path);

    // Another process's hold looks the same as this one: an flock on its own open file.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
    InnovateSim sim(InnovateSim::Link::Usb);
    ASSERT_TRUE(sim.Start());
    ObdiiDataPortInnovateUsb port(0, sim.NewUsbTransport());
    EXPECT_FALSE(port.Open());
    // The lock is taken before the transport is opened, so a refused port never touches the
    // device.
    EXPECT_EQ(0, sim.OpenTransports());
    // Closing the only descriptor of this open file releases the flock, and the same port can then
    // open.
    close(fd);
    EXPECT_TRUE(port.Open());
}

TEST(InnovateUsbLibusbTest, WithoutADeviceOpenFailsAndLeavesNothingBehind)
{
    const uint16_t ids[][2] = {{0, 0}, {0xFFFF, 0xFFFE}};
    for (const auto &pair : ids) {
        SCOPED_TRACE(pair[0]);
        // The ids are static and apply to transports used afterwards, so the test sets them back
        // to zero at its end.
        InnovateUsbLibusbTransport::SetDeviceIds(pair[0], pair[1]);
        ObdiiDataPortInnovateUsb port(0, std::make_unique<InnovateUsbLibusbTransport>());
        EXPECT_FALSE(port.Open());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.IsReaderRunning());
        EXPECT_FALSE(port.WriteByte('S'));
        // The lock was given back: it can be taken at once.
        int fd = open(ObdiiDataPortInnovateUsb::GetLockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // LOCK_NB makes this fail at once if the port still held the lock, where a plain flock
        // would wait.
        EXPECT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
        close(fd);
    }
    InnovateUsbLibusbTransport transport;
    uint8_t packet[64];
    // Starts at 7 to show that a failed read on an unopened transport sets the count to 0.
    uint32_t count = 7;
    EXPECT_EQ(InnovateUsbTransport::ReadResult::Error, transport.ReadPacket(packet, count, 10));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(transport.Write(packet, 1));
    EXPECT_FALSE(transport.ResetPipe(2));
    InnovateUsbLibusbTransport::SetDeviceIds(0, 0);
}
