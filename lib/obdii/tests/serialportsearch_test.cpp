// The serial part of the drivers' port search: every listed port is tried in order, a port that
// cannot be opened is passed over, and the first port the detection accepts stays the data port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "fakeobdiiinterface.h"

namespace {

// The subordinate side's path of a pseudo-terminal held open for the test's length.
class Pty
{
public:
    Pty()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0)
            m_path = ptsname(m_fd);
    }
    ~Pty()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    const std::string &Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

class SearchingInterface : public FakeObdiiInterface
{
public:
    std::vector<std::string> ports;
    std::vector<std::string> tried;
    std::string accept;

    ObdiiStatus Search()
    {
        return SearchSerialPorts([this] {
            std::string url = std::string(WideToUtf8String(GetDataPort()->GetUrl().c_str()).c_str());
            tried.push_back(url);
            return url.find(accept) != std::string::npos && !accept.empty()
                       ? kStatusSuccess
                       : kStatusInterfaceCommFailure;
        });
    }

protected:
    void EnumerateSerialPorts(PArrayString &names) override
    {
        for (const std::string &port : ports)
            names.Add(Utf8ToWideString(port.c_str()));
    }
};

} // namespace

TEST(SerialPortSearch, KeepsTheFirstPortTheDetectionAcceptsAndPassesOverTheRest)
{
    Pty first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    SearchingInterface search;
    search.ports = {"/dev/no-such-serial-port", first.Path(), second.Path()};
    search.accept = second.Path();
    EXPECT_EQ(kStatusSuccess, search.Search());
    ASSERT_NE(nullptr, search.GetDataPort());
    std::string kept(WideToUtf8String(search.GetDataPort()->GetUrl().c_str()).c_str());
    EXPECT_NE(std::string::npos, kept.find(second.Path()));
    ASSERT_EQ(2u, search.tried.size()); // the missing port never reaches the detection
}

TEST(SerialPortSearch, NoAcceptedPortIsInterfaceNotFoundWithoutAPort)
{
    Pty only;
    ASSERT_FALSE(only.Path().empty());
    SearchingInterface search;
    search.ports = {only.Path()};
    EXPECT_EQ(kStatusInterfaceNotFound, search.Search());
    EXPECT_EQ(nullptr, search.GetDataPort());
    EXPECT_EQ(1u, search.tried.size());

    search.ports.clear();
    search.tried.clear();
    EXPECT_EQ(kStatusInterfaceNotFound, search.Search());
    EXPECT_TRUE(search.tried.empty());
}

TEST(SerialPortSearch, ThePortInUseIsTriedFirstAndOnce)
{
    Pty first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    SearchingInterface search;
    search.ports = {first.Path(), second.Path()};
    search.accept = second.Path();
    ASSERT_EQ(kStatusSuccess, search.Search());
    EXPECT_NE(std::string::npos,
              std::string(WideToUtf8String(search.GetPortInUse().c_str()).c_str())
                  .find(second.Path()));

    // The adapter was unplugged: the next search looks where it was before it looks elsewhere,
    // and does not look there twice.
    search.SetDataPort(nullptr);
    search.tried.clear();
    search.accept = "/dev/none";
    EXPECT_EQ(kStatusInterfaceNotFound, search.Search());
    ASSERT_EQ(2u, search.tried.size());
    EXPECT_NE(std::string::npos, search.tried[0].find(second.Path()));
    EXPECT_NE(std::string::npos, search.tried[1].find(first.Path()));
}

TEST(SerialPortSearch, TheConfiguredPortIsTheFirstPortInUse)
{
    Pty configured;
    ASSERT_FALSE(configured.Path().empty());
    PDataPort *port = PDataPort::Create(Utf8ToWideString(configured.Path().c_str()).c_str(), 0);
    ASSERT_NE(nullptr, port);
    SearchingInterface searching;
    EXPECT_TRUE(searching.GetPortInUse().IsEmpty()) << "made without a port";

    // A driver the factory made on the port the user chose.
    struct Driver : public ObdiiInterface
    {
        explicit Driver(PDataPort *given) : ObdiiInterface(u"Driver", given) {}
        uint32_t GetActiveProtocol() override { return 0; }
    };
    Driver driver(port);
    EXPECT_NE(std::string::npos,
              std::string(WideToUtf8String(driver.GetPortInUse().c_str()).c_str())
                  .find(configured.Path()));
}
