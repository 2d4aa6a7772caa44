// The usage-statistics store: its items and timers, its XML text through a real file, and the
// upload schedule against a loopback HTTP server, all on a fake clock.
#include "base/net/panalytics.h"

#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kMinuteMs = 60000;
// Generous bound for an upload to finish; never a measure of speed.
constexpr int64_t kLivenessMs = 20000;

std::string Narrow(const PString &text)
{
    // UTF-8 bytes let a PString be compared with file contents and request bodies, and be printed
    // in failure messages.
    return std::string(WideToUtf8String(text.c_str()).c_str());
}

PString Wide(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

// Undoes form encoding so that a request body can be compared with the saved XML: "a%3Cb+c"
// becomes "a<b c", as 3C in base 16 is 60, the code of '<'.
std::string PercentDecode(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there: in "%41" the test is 0 + 2 < 3 and holds, while a '%' too
        // close to the end is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Skips the two digits; the loop's own step skips the '%'.
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// An HTTP server on a thread that answers every request with the current status code and
// records each request's body.
class StatisticsServer {
public:
    // The port is left at 0, so the system picks a free one and tests running side by side do not
    // collide; getsockname then tells which it was. The socket already listens before the thread
    // starts, so a client may connect as soon as the constructor returns.
    StatisticsServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_listener, 8);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~StatisticsServer()
    {
        // The thread must have ended before the listener is closed, since Serve still polls it.
        // Its polls wait at most 20 ms, which keeps the join short.
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    PString Url() const { return Wide("http://127.0.0.1:" + std::to_string(m_port) + "/stats"); }
    void SetStatus(int status) { m_status = status; }
    // Returns a copy made under the lock, since the server thread may add a body while the test
    // looks at the result.
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_bodies;
    }

private:
    // Connections are answered one after the other, so the order of m_bodies is the order in which
    // the requests were handled.
    void Serve()
    {
        while (!m_stop) {
            pollfd entry = {m_listener, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            Answer(fd);
            close(fd);
        }
    }
    void Answer(int fd)
    {
        std::string data;
        size_t headerEnd = std::string::npos, bodyLength = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kLivenessMs)) {
            // A request may arrive in several pieces. With the blank line found at 120 and a
            // length of 30, it is complete at 120 + 4 + 30 = 154 bytes. A request without a length
            // ends with its headers.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength)
                break;
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // The client closed the connection or it failed, so the unfinished request is neither
            // recorded nor answered.
            if (n <= 0)
                return;
            data.append(buffer, static_cast<size_t>(n));
            // Searches all the data received so far, so the blank line is also found when it is
            // split between two pieces.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const size_t at = data.find("Content-Length: ");
                // The header must stand before the blank line, so the same words inside a body do
                // not count. The 16 added below is the length of "Content-Length: ".
                if (at != std::string::npos && at < headerEnd)
                    bodyLength = std::strtoul(data.c_str() + at + 16, nullptr, 10);
            }
        }
        {
            // Recorded before the reply is sent. A test that has seen its upload succeed can
            // therefore look at Bodies() at once, without waiting for this thread.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bodies.push_back(headerEnd == std::string::npos ? std::string() : data.substr(headerEnd + 4));
        }
        // The status is read only now, so SetStatus affects any request not yet answered. The body
        // "thanks\n" has the 7 bytes announced.
        const std::string reply = "HTTP/1.1 " + std::to_string(m_status.load())
            + " Whatever\r\nContent-Length: 7\r\nConnection: close\r\n\r\nthanks\n";
        // MSG_NOSIGNAL turns a client that has already gone, as after an abandoned upload, into a
        // failed send; otherwise SIGPIPE would end the test program.
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_status{200};
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::thread m_thread;
};

// Holds one store whose clock is m_now. Time stands still until a test moves it, so time stamps
// can be compared exactly and a day passes without waiting.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_now = 1700000000000; // some day in 2023
        m_store.SetClock([this] { return m_now.load(); });
    }

    uint32_t Value(const char16_t *name)
    {
        PAnalyticsItem item;
        // A missing item fails the test but does not stop it, because ASSERT_TRUE cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(m_store.GetItem(name, item)) << Narrow(name);
        return item.value;
    }

    // A store that is ready to send: identity, an address and fresh data.
    void MakeDue(const PString &url)
    {
        // NothingIsSentWithoutAnAddressOrAnIdentity shows that the first three values are each
        // needed; the counter supplies the change that makes an upload due.
        m_store.SetInstallationId(u"{0f1e2d3c-aaaa-bbbb-cccc-001122334455}");
        m_store.SetProductName(u"Diagnostics");
        m_store.SetUploadPath(url);
        m_store.IncrementCounter(u"starts", 1);
    }

    // Steps the upload until it ends; false when it does not end in time.
    bool RunUploadToEnd()
    {
        // Measured on the real clock, as m_now does not move by itself. The result is also true
        // when no upload was running, so callers check separately that one started.
        const auto start = std::chrono::steady_clock::now();
        while (m_store.IsUploading()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kLivenessMs))
                return false;
            m_store.ProcessUpload();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Atomic because the store may ask for the time from several threads at once. Declared before
    // m_store so that it is destroyed after it, as the store's clock reads it.
    std::atomic<int64_t> m_now{0};
    PAnalytics m_store;
};

} // namespace

TEST_F(AnalyticsTest, CountersAndMarkers)
{
    m_store.SetCounterAtLeast(u"x", 5);
    EXPECT_EQ(Value(u"x"), 5u);
    // The clock moves on without a write, so if the lower value below were recorded as a change,
    // its time stamp would differ from the one taken here.
    m_now += 1000;
    const uint64_t stamp = m_store.GetLastUpdatedUtcMs();
    m_store.SetCounterAtLeast(u"x", 3);
    EXPECT_EQ(Value(u"x"), 5u);
    EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), stamp) << "a lower value is no change";

    // 5 + 4294967295 is 4294967296 + 4, and the 32-bit counter keeps the 4.
    m_store.IncrementCounter(u"x", 0xFFFFFFFFu);
    EXPECT_EQ(Value(u"x"), 4u) << "wraps at 2^32";
    m_store.IncrementCounter(u"new", 7);
    EXPECT_EQ(Value(u"new"), 7u);

    EXPECT_FALSE(m_store.HasItem(u"marker"));
    EXPECT_FALSE(m_store.HasItem(u"marker")) << "asking creates nothing";
    m_store.AddIncrementalCounter(u"marker");
    EXPECT_TRUE(m_store.HasItem(u"marker"));
    m_now += 1000;
    m_store.AddIncrementalCounter(u"marker");
    // The marker was first added one second before the present time, and adding it again must
    // leave that stamp.
    EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), static_cast<uint64_t>(m_now - 1000));

    // An item keeps its type: a number set on a counter changes the counter's value.
    m_store.SetNumber(u"x", 42);
    PAnalyticsItem item;
    ASSERT_TRUE(m_store.GetItem(u"x", item));
    EXPECT_EQ(item.type, PAnalytics::ItemCounter);
    EXPECT_EQ(item.value, 42u);
}

TEST_F(AnalyticsTest, TextsNumbersAndListsChangeOnlyWhenDifferent)
{
    m_store.SetString(u"k", u"v");
    const uint64_t first = m_store.GetLastUpdatedUtcMs();
    EXPECT_EQ(first, static_cast<uint64_t>(m_now));
    m_now += 5000;
    m_store.SetString(u"k", u"v");
    EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), first);
    // Differs from the stored text only in case, and that already counts as a change.
    m_store.SetString(u"k", u"V");
    EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), static_cast<uint64_t>(m_now));

    m_now += 5000;
    // Zero may look like no change, but the item does not exist yet, so this call creates it. The
    // same call five seconds later changes nothing.
    m_store.SetNumber(u"n", 0);
    const uint64_t created = m_store.GetLastUpdatedUtcMs();
    m_now += 5000;
    m_store.SetNumber(u"n", 0);
    EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), created);

    // A list keeps its strings in the order they were added and takes the same string once. "A"
    // and "a" are different strings, so three calls leave two entries.
    m_store.AddStringToList(u"l", u"A");
    m_store.AddStringToList(u"l", u"a");
    m_store.AddStringToList(u"l", u"A");
    PAnalyticsItem list;
    ASSERT_TRUE(m_store.GetItem(u"l", list));
    ASSERT_EQ(list.list.GetCount(), 2u);
    EXPECT_EQ(*list.list.GetAt(0), u"A");
    EXPECT_EQ(*list.list.GetAt(1), u"a");
}

TEST_F(AnalyticsTest, InstallationIdIsUpperCaseWithoutBraces)
{
    m_store.SetInstallationId(u"{ab-12}");
    EXPECT_EQ(m_store.GetInstallationId(), u"AB-12");
    // Braces are dropped wherever they stand, not just one pair around the text.
    m_store.SetInstallationId(u"{{x}y}z");
    EXPECT_EQ(m_store.GetInstallationId(), u"XYZ");
}

TEST_F(AnalyticsTest, TimersCountRunningSecondsAndSkipGaps)
{
    m_store.AddTimer(u"run");
    EXPECT_EQ(Value(u"run"), 0u) << "a timer has a counter of its name";
    m_store.UpdateTimer(u"run"); // the first tick only starts the timer
    EXPECT_EQ(Value(u"run"), 0u);

    struct Step {
        int64_t advanceMs;
        uint32_t expected;
    };
    // A tick adds the time since the tick before it when that is at most 30 s. A longer gap or a
    // step back adds nothing but still moves the reference: after the 40 s pause the next 10 s
    // count in full, 50 to 60, and after the 5 s step back the next 3 s give 63.
    const Step steps[] = {
        {10000, 10}, {10000, 20}, {30000, 50}, // 30 s still counts
        {40000, 50},                           // a pause: not counted
        {10000, 60}, {999, 60},                // whole seconds only
        {31000, 60},                           // a gap just over the limit
        {-5000, 60},                           // the clock went back
        {3000, 63},
    };
    for (const Step &step : steps) {
        // The steps add up on one clock, so their order matters: each expected value builds on the
        // ones before it.
        m_now += step.advanceMs;
        m_store.UpdateTimer(u"run");
        EXPECT_EQ(Value(u"run"), step.expected) << "after " << step.advanceMs << " ms";
    }

    // If adding again restarted the timer, the next tick would only start it, as the first one
    // did, and the value would stay 63 instead of reaching 63 + 2 = 65.
    m_store.AddTimer(u"run"); // adding again keeps the timer and its counter
    m_now += 2000;
    m_store.UpdateTimer(u"run");
    EXPECT_EQ(Value(u"run"), 65u);

    m_store.UpdateTimer(u"unknown");
    EXPECT_FALSE(m_store.HasItem(u"unknown"));
}

TEST_F(AnalyticsTest, XmlRoundTripThroughAFile)
{
    m_store.SetInstallationId(u"{ab-12}");
    // The values are picked for what can go wrong in text: a letter outside ASCII, characters that
    // XML must escape, the largest 32-bit number, two strings that differ in case and an empty
    // string in a list.
    m_store.SetProductName(u"Diagnostics \u00e9dition");
    m_store.SetCounterAtLeast(u"starts", 17);
    m_store.AddIncrementalCounter(u"used_terminal");
    m_store.SetString(u"os", u"Linux <x86_64> & \"more\"");
    m_store.SetNumber(u"screens", 4294967295u);
    m_store.AddStringToList(u"adapters", u"ELM327");
    m_store.AddStringToList(u"adapters", u"elm327");
    m_store.AddStringToList(u"empty_one", u"");

    PString saved;
    ASSERT_TRUE(m_store.SaveToXml(saved));
    testsupport::TempDir dir;
    const std::string path = dir.File("stats.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, Narrow(saved)));

    // The written form, element by element.
    PXmlPugiXml xml;
    ASSERT_TRUE(xml.LoadFromPath(Wide(path)));
    PXmlElement root = xml.GetRootElement();
    EXPECT_EQ(PString(xml.GetNodeName(root)), u"panalytics_data");
    EXPECT_EQ(PString(xml.GetAttributeText(root, u"revision")), u"1");
    const char16_t *const order[] = {u"installation_id", u"product_name", u"last_updated_utc_timestamp",
                                     u"last_upload_utc_timestamp", u"panalytics_data_list"};
    // The five children are taken in turn, so the test fixes their order as well as their
    // presence.
    PXmlElement child = xml.FirstChildElement(root);
    for (const char16_t *name : order) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(PString(xml.GetNodeName(child)), name);
        child = xml.NextSiblingElement(root, child);
    }
    EXPECT_EQ(PString(xml.GetChildText(root, u"installation_id")), u"AB-12");
    // The clock has not moved since the items were set, so the stamp of the last change is still
    // the present time.
    EXPECT_EQ(Narrow(xml.GetChildText(root, u"last_updated_utc_timestamp")), std::to_string(m_now.load()));
    int seen = 0;
    PXmlElement list = xml.FindChildElement(root, u"panalytics_data_list");
    for (PXmlElement item = xml.FirstChildElement(list); item; item = xml.NextSiblingElement(list, item), ++seen) {
        const PString name = xml.GetAttributeText(item, u"name");
        const PString kind = xml.GetNodeName(item);
        // The items are recognised by name and not by position, so their order in the list is left
        // open; the count below makes sure that none is missing.
        if (name == u"screens") {
            EXPECT_EQ(kind, u"generic_number");
            EXPECT_EQ(PString(xml.GetAttributeText(item, u"value")), u"4294967295");
        } else if (name == u"used_terminal") {
            EXPECT_EQ(kind, u"incremental");
            // A marker says everything by being there, so it is written without a value.
            EXPECT_EQ(xml.FindAttribute(item, u"value"), nullptr);
        } else if (name == u"adapters") {
            EXPECT_EQ(kind, u"string_array");
            EXPECT_EQ(PString(xml.GetNodeName(xml.FirstChildElement(item))), u"item");
        }
    }
    EXPECT_EQ(seen, 6);

    // Back into a fresh store: every item, both texts and both time stamps.
    m_now += kDayMs;
    // The clock is a day further on, so a load that stamped the items with the present time would
    // show up when the two texts are compared.
    PAnalytics loaded;
    loaded.SetClock([this] { return m_now.load(); });
    ASSERT_TRUE(loaded.LoadFromXml(Wide(testsupport::ReadFileBytes(path))));
    PString again;
    ASSERT_TRUE(loaded.SaveToXml(again));
    EXPECT_EQ(Narrow(again), Narrow(saved));
    EXPECT_EQ(loaded.GetProductName(), u"Diagnostics \u00e9dition");
    EXPECT_EQ(loaded.GetLastUpdatedUtcMs(), m_store.GetLastUpdatedUtcMs());
    PAnalyticsItem item;
    ASSERT_TRUE(loaded.GetItem(u"os", item));
    EXPECT_EQ(item.type, PAnalytics::ItemString);
    EXPECT_EQ(item.text, u"Linux <x86_64> & \"more\"");
    ASSERT_TRUE(loaded.GetItem(u"adapters", item));
    EXPECT_EQ(item.list.GetCount(), 2u);
    ASSERT_TRUE(loaded.GetItem(u"empty_one", item));
    // One empty string is not the same as an empty list, and the difference must survive the file.
    ASSERT_EQ(item.list.GetCount(), 1u);
    EXPECT_TRUE(item.list.GetAt(0)->IsEmpty());
    EXPECT_TRUE(loaded.HasChanged()) << "never uploaded";
}

TEST_F(AnalyticsTest, ChangedAfterLoadingFollowsTheStoredTimes)
{
    // The expected result follows from comparing the two times: a store has changed when its last
    // update is later than its last upload. Equal times, as in the second case, mean unchanged.
    struct Case {
        const char *updated;
        const char *uploaded;
        bool changed;
    };
    const Case cases[] = {{"2000", "1000", true}, {"1000", "1000", false}, {"1000", "2000", false}, {"5", "0", true}};
    for (const Case &c : cases) {
        // The list also holds an element of an unknown kind and a counter without a name. Both are
        // passed over, and the rest of the text is still loaded.
        const std::string text = std::string("<panalytics_data revision=\"1\"><installation_id>ID</installation_id>")
            + "<product_name>P</product_name><last_updated_utc_timestamp>" + c.updated
            + "</last_updated_utc_timestamp><last_upload_utc_timestamp>" + c.uploaded
            + "</last_upload_utc_timestamp><panalytics_data_list><counter name=\"a\" value=\"3\"/>"
              "<unknown name=\"skipped\"/><counter value=\"9\"/></panalytics_data_list></panalytics_data>";
        // The same store is loaded four times, so each load must replace the times left by the one
        // before: the last case has to bring an upload time of 2000 back to 0.
        ASSERT_TRUE(m_store.LoadFromXml(Wide(text))) << c.updated << "/" << c.uploaded;
        EXPECT_EQ(m_store.HasChanged(), c.changed) << c.updated << "/" << c.uploaded;
        EXPECT_EQ(m_store.GetLastUpdatedUtcMs(), std::strtoull(c.updated, nullptr, 10));
        EXPECT_EQ(m_store.GetLastUploadUtcMs(), std::strtoull(c.uploaded, nullptr, 10));
        EXPECT_EQ(Value(u"a"), 3u);
        EXPECT_FALSE(m_store.HasItem(u"skipped"));
        EXPECT_FALSE(m_store.HasItem(u""));
    }
}

TEST_F(AnalyticsTest, UnreadableTextLeavesTheStoreEmpty)
{
    // Each text fails in another way: empty, not XML, cut off before the end, a different root
    // element, another revision and no revision at all.
    const char *const texts[] = {
        "",
        "not xml at all",
        "<panalytics_data revision=\"1\"><panalytics_data_list><counter name=\"a\" value=\"1\"/>",
        "<other revision=\"1\"><panalytics_data_list><counter name=\"a\" value=\"1\"/></panalytics_data_list></other>",
        "<panalytics_data revision=\"2\"><panalytics_data_list><counter name=\"a\" value=\"1\"/></panalytics_data_list></panalytics_data>",
        "<panalytics_data><panalytics_data_list><counter name=\"a\" value=\"1\"/></panalytics_data_list></panalytics_data>",
    };
    for (const char *text : texts) {
        // The store is filled again for each text, so the checks below show that the failed load
        // emptied it.
        m_store.SetProductName(u"P");
        m_store.IncrementCounter(u"a", 1);
        EXPECT_FALSE(m_store.LoadFromXml(Wide(text))) << text;
        EXPECT_FALSE(m_store.HasItem(u"a")) << text;
        EXPECT_TRUE(m_store.GetProductName().IsEmpty());
        EXPECT_FALSE(m_store.HasChanged());
    }
}

TEST_F(AnalyticsTest, NothingIsSentWithoutAnAddressOrAnIdentity)
{
    StatisticsServer server;
    m_store.SetInstallationId(u"ID");
    m_store.SetProductName(u"P");
    m_store.IncrementCounter(u"starts", 1);
    m_store.ProcessUpload(); // no address configured
    EXPECT_FALSE(m_store.IsUploading());

    // From here on one requirement is missing at a time: first the installation id, then, with the
    // id back, the product name.
    m_store.SetUploadPath(server.Url());
    m_store.SetInstallationId(u"");
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
    m_store.SetInstallationId(u"ID");
    m_store.SetProductName(u"");
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
    // A call held back for a missing value is no attempt, so it does not start the wait that
    // follows a failed upload.
    EXPECT_EQ(m_store.GetLastAttemptUtcMs(), 0u);
    EXPECT_TRUE(server.Bodies().empty());
}

TEST_F(AnalyticsTest, UploadsOnceADayAndDropsTheSentLists)
{
    StatisticsServer server;
    MakeDue(server.Url());
    m_store.AddStringToList(u"adapters", u"ELM327");
    PString expected;
    // Saved before the upload starts, so it is exactly the state that the request body must carry.
    ASSERT_TRUE(m_store.SaveToXml(expected));

    const int64_t started = m_now;
    m_store.ProcessUpload();
    ASSERT_TRUE(m_store.IsUploading());
    // Recorded while the upload runs: this string was not part of what went out.
    m_store.AddStringToList(u"adapters", u"late");
    ASSERT_TRUE(RunUploadToEnd());

    const std::vector<std::string> bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(bodies[0].rfind("panalytics_data=", 0), 0u);
    // The body is one form field, and 16 is the length of "panalytics_data=", so the rest is the
    // encoded XML.
    EXPECT_EQ(PercentDecode(bodies[0].substr(16)), Narrow(expected));
    // The clock stood still during the upload, so the recorded time equals the moment it started.
    EXPECT_EQ(m_store.GetLastUploadUtcMs(), static_cast<uint64_t>(started));
    EXPECT_EQ(Value(u"starts"), 1u) << "other items stay";
    PAnalyticsItem list;
    ASSERT_TRUE(m_store.GetItem(u"adapters", list));
    ASSERT_EQ(list.list.GetCount(), 1u);
    EXPECT_EQ(*list.list.GetAt(0), u"late");

    // New data within the day waits; a day after the last success it goes.
    m_now += kMinuteMs;
    m_store.IncrementCounter(u"starts", 1);
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
    // One millisecond short of a day, counted from the successful upload and not from the newer
    // data. The full day further down is already enough.
    m_now = started + kDayMs - 1;
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
    m_now = started + kDayMs;
    m_store.ProcessUpload();
    EXPECT_TRUE(m_store.IsUploading());
    ASSERT_TRUE(RunUploadToEnd());
    EXPECT_EQ(server.Bodies().size(), 2u);
    EXPECT_FALSE(m_store.HasChanged());
    // The second upload carried "late", the last string in the list, and so the item disappears
    // with it.
    EXPECT_FALSE(m_store.HasItem(u"adapters")) << "an emptied list goes";

    // Unchanged data is not sent again.
    m_now += 2 * kDayMs;
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
}

TEST_F(AnalyticsTest, AFailedUploadIsRetriedAfterTenMinutes)
{
    StatisticsServer server;
    server.SetStatus(500);
    MakeDue(server.Url());
    m_store.AddStringToList(u"adapters", u"ELM327");

    const int64_t firstAttempt = m_now;
    m_store.ProcessUpload();
    ASSERT_TRUE(RunUploadToEnd());
    EXPECT_EQ(server.Bodies().size(), 1u);
    // A reply with status 500 leaves the store as if nothing had been sent, apart from the time of
    // the attempt, which the retry is counted from.
    EXPECT_TRUE(m_store.HasChanged());
    EXPECT_EQ(m_store.GetLastUploadUtcMs(), 0u);
    EXPECT_EQ(m_store.GetLastAttemptUtcMs(), static_cast<uint64_t>(firstAttempt));
    EXPECT_TRUE(m_store.HasItem(u"adapters")) << "lists stay until they are delivered";

    // 10 * 60000 - 1 = 599999 ms after the attempt is still too early; at 600000 ms the retry goes
    // out.
    m_now = firstAttempt + 10 * kMinuteMs - 1;
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());

    server.SetStatus(200);
    m_now = firstAttempt + 10 * kMinuteMs;
    m_store.ProcessUpload();
    ASSERT_TRUE(m_store.IsUploading());
    ASSERT_TRUE(RunUploadToEnd());
    EXPECT_EQ(server.Bodies().size(), 2u);
    EXPECT_EQ(m_store.GetLastUploadUtcMs(), static_cast<uint64_t>(m_now));
    EXPECT_FALSE(m_store.HasItem(u"adapters"));

    // ResetUploadTimes lets the next upload go at once.
    m_now += kMinuteMs;
    // A minute after a success the daily limit would still apply, so the upload that follows is
    // due to the reset alone.
    m_store.ResetUploadTimes();
    m_store.ProcessUpload();
    EXPECT_TRUE(m_store.IsUploading());
    ASSERT_TRUE(RunUploadToEnd());
    EXPECT_EQ(server.Bodies().size(), 3u);
}

TEST_F(AnalyticsTest, AnUnreachableOrRefusedAddressCountsAsAFailedAttempt)
{
    // A port nobody listens on (taken from a server that is gone again), then a scheme the
    // client refuses outright.
    PString closedUrl;
    {
        // Leaving the block closes the listener, so the port was valid a moment ago and a
        // connection to it is now refused.
        StatisticsServer gone;
        closedUrl = gone.Url();
    }
    for (const PString &url : {closedUrl, PString(u"https://127.0.0.1/stats")}) {
        SCOPED_TRACE(Narrow(url));
        // Forgets the attempt of the round before. The clock has moved only a minute since then,
        // so the ten-minute wait would otherwise keep the second address from being tried.
        m_store.Clear();
        MakeDue(url);
        m_store.ProcessUpload();
        // Even an address that must fail starts an upload; the failure shows only once the upload
        // is stepped to its end.
        ASSERT_TRUE(m_store.IsUploading());
        ASSERT_TRUE(RunUploadToEnd());
        EXPECT_EQ(m_store.GetLastUploadUtcMs(), 0u);
        EXPECT_EQ(m_store.GetLastAttemptUtcMs(), static_cast<uint64_t>(m_now));
        EXPECT_TRUE(m_store.HasChanged());
        m_now += kMinuteMs;
        // The data is still waiting to be sent, but a minute after the failed attempt the retry is
        // not yet due.
        m_store.ProcessUpload();
        EXPECT_FALSE(m_store.IsUploading());
    }
}

TEST_F(AnalyticsTest, ClearAbandonsARunningUpload)
{
    StatisticsServer server;
    MakeDue(server.Url());
    m_store.ProcessUpload();
    ASSERT_TRUE(m_store.IsUploading());
    // Nothing is asserted about the server's bodies here, because the request may or may not have
    // reached it by this time.
    m_store.Clear();
    EXPECT_FALSE(m_store.IsUploading());
    EXPECT_FALSE(m_store.HasItem(u"starts"));
    EXPECT_EQ(m_store.GetLastAttemptUtcMs(), 0u);
    // The store is empty after Clear, so a further call must not start the upload again.
    m_store.ProcessUpload();
    EXPECT_FALSE(m_store.IsUploading());
}

TEST_F(AnalyticsTest, ThreadsRecordWhileTheUploadRuns)
{
    StatisticsServer server;
    MakeDue(server.Url());
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 2000; ++i) {
                m_store.IncrementCounter(u"hits", 1);
                // The factor 10000 keeps the threads' strings apart: 0 to 1999, 10000 to 11999 and
                // 20000 to 21999, so no string is dropped as a duplicate.
                m_store.AddStringToList(u"seen", Wide(std::to_string(t * 10000 + i)));
            }
        });
    }
    // Only this thread steps the upload, while the others add items to the same store.
    m_store.ProcessUpload();
    // Not an ASSERT: returning here would destroy threads that are still joinable, and that ends
    // the whole program.
    EXPECT_TRUE(RunUploadToEnd());
    for (std::thread &writer : writers)
        writer.join();
    // 3 threads times 2000 increments; a single lost update would make it less. The length of the
    // "seen" list is not checked, as it depends on how many strings were in before the upload took
    // its copy.
    EXPECT_EQ(Value(u"hits"), 6000u);
    EXPECT_EQ(server.Bodies().size(), 1u);
}
