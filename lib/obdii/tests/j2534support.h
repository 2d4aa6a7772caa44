#pragma once
// What the J2534 driver's tests share: the fake J2534 library's control functions (the test opens
// the library file itself), the pass-through device list in the test's own configuration folder,
// a clock whose sleeps take no time, and the collected trace.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/interfaces/obdiij2534registry.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "support/fakej2534.h"
#include "support/tempdir.h"

namespace j2534test {

inline std::vector<std::pair<uint32_t, std::string>> &TraceLines()
{
    static std::vector<std::pair<uint32_t, std::string>> lines;
    return lines;
}

inline void CollectTrace(uint32_t level, const char16_t *text)
{
    TraceLines().emplace_back(level, WideToUtf8String(text).c_str());
}

inline bool Traced(const std::string &text)
{
    for (const auto &line : TraceLines()) {
        if (line.second.find(text) != std::string::npos)
            return true;
    }
    return false;
}

inline size_t CountTraced(const std::string &text)
{
    size_t count = 0;
    for (const auto &line : TraceLines())
        count += line.second.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Real time plus the sleeps it skipped.
class SkippingClock : public ObdiiClock
{
public:
    int64_t NowMs() override { return ObdiiClock::NowMs() + skipped; }
    void SleepMs(uint32_t ms) override { skipped += ms; }
    int64_t skipped = 0;
};

// The control functions of one variant of the fake library.
class FakeJ2534
{
public:
    explicit FakeJ2534(const char *path) : m_path(path)
    {
        m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            return;
        Reset = Get<FakeJ2534ResetFunc>("FakeJ2534_Reset");
        AddEcu = Get<FakeJ2534AddEcuFunc>("FakeJ2534_AddEcu");
        SetAnswer = Get<FakeJ2534SetAnswerFunc>("FakeJ2534_SetAnswer");
        InjectRawFrame = Get<FakeJ2534InjectRawFrameFunc>("FakeJ2534_InjectRawFrame");
        SetFailure = Get<FakeJ2534SetFailureFunc>("FakeJ2534_SetFailure");
        SetLatency = Get<FakeJ2534SetLatencyFunc>("FakeJ2534_SetLatency");
        SetIndications = Get<FakeJ2534SetIndicationsFunc>("FakeJ2534_SetIndications");
        SetReadCountExcess = Get<FakeJ2534SetReadCountExcessFunc>("FakeJ2534_SetReadCountExcess");
        SetOversizeNext = Get<FakeJ2534SetOversizeNextFunc>("FakeJ2534_SetOversizeNext");
        SetBatteryMillivolts =
            Get<FakeJ2534SetBatteryMillivoltsFunc>("FakeJ2534_SetBatteryMillivolts");
        SetTempDaqReadings = Get<FakeJ2534SetTempDaqReadingsFunc>("FakeJ2534_SetTempDaqReadings");
        SetEePodReading = Get<FakeJ2534SetEePodReadingFunc>("FakeJ2534_SetEePodReading");
        SetFullTexts = Get<FakeJ2534SetFullTextsFunc>("FakeJ2534_SetFullTexts");
        GetJournalText = Get<FakeJ2534GetJournalFunc>("FakeJ2534_GetJournal");
        GetOpenChannelCount = Get<FakeJ2534GetOpenChannelCountFunc>("FakeJ2534_GetOpenChannelCount");
        GetRecordSize = Get<FakeJ2534GetRecordSizeFunc>("FakeJ2534_GetRecordSize");
        Reset();
    }
    ~FakeJ2534()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    FakeJ2534(const FakeJ2534 &) = delete;
    FakeJ2534 &operator=(const FakeJ2534 &) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string &Path() const { return m_path; }
    std::string Journal() const { return GetJournalText(); }
    bool JournalHas(const std::string &line) const
    {
        return ("\n" + Journal()).find("\n" + line + "\n") != std::string::npos;
    }
    bool JournalContains(const std::string &text) const
    {
        return Journal().find(text) != std::string::npos;
    }
    size_t JournalCount(const std::string &text) const
    {
        const std::string journal = Journal();
        size_t count = 0;
        for (size_t at = journal.find(text); at != std::string::npos;
             at = journal.find(text, at + 1))
            ++count;
        return count;
    }

    FakeJ2534ResetFunc Reset = nullptr;
    FakeJ2534AddEcuFunc AddEcu = nullptr;
    FakeJ2534SetAnswerFunc SetAnswer = nullptr;
    FakeJ2534InjectRawFrameFunc InjectRawFrame = nullptr;
    FakeJ2534SetFailureFunc SetFailure = nullptr;
    FakeJ2534SetLatencyFunc SetLatency = nullptr;
    FakeJ2534SetIndicationsFunc SetIndications = nullptr;
    FakeJ2534SetReadCountExcessFunc SetReadCountExcess = nullptr;
    FakeJ2534SetOversizeNextFunc SetOversizeNext = nullptr;
    FakeJ2534SetBatteryMillivoltsFunc SetBatteryMillivolts = nullptr;
    FakeJ2534SetTempDaqReadingsFunc SetTempDaqReadings = nullptr;
    FakeJ2534SetEePodReadingFunc SetEePodReading = nullptr;
    FakeJ2534SetFullTextsFunc SetFullTexts = nullptr;
    FakeJ2534GetJournalFunc GetJournalText = nullptr;
    FakeJ2534GetOpenChannelCountFunc GetOpenChannelCount = nullptr;
    FakeJ2534GetRecordSizeFunc GetRecordSize = nullptr;

private:
    template <typename F>
    F Get(const char *name)
    {
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }

    std::string m_path;
    void *m_handle = nullptr;
};

// One 04.04 device entry.
inline std::string Device0404(const std::string &key, const std::string &name,
                              const std::string &vendor, const std::string &library,
                              const std::string &abi = std::string())
{
    std::string xml = "  <key path=\"Software\\PassThruSupport.04.04\\" + key + "\">\n"
                      "    <value name=\"FunctionLibrary\">" + library + "</value>\n"
                      "    <value name=\"Name\">" + name + "</value>\n"
                      "    <value name=\"Vendor\">" + vendor + "</value>\n";
    if (!abi.empty())
        xml += "    <value name=\"Abi\">" + abi + "</value>\n";
    return xml + "  </key>\n";
}

// One 02.02 vendor with one device.
inline std::string Device0202(const std::string &vendorKey, const std::string &vendor,
                              const std::string &deviceKey, const std::string &name,
                              const std::string &library)
{
    const std::string base = "Software\\PassThruSupport\\" + vendorKey;
    return "  <key path=\"" + base + "\">\n    <value name=\"Name\">" + vendor +
           "</value>\n  </key>\n  <key path=\"" + base + "\\Devices\\" + deviceKey +
           "\">\n    <value name=\"FunctionLibrary\">" + library +
           "</value>\n    <value name=\"Name\">" + name + "</value>\n  </key>\n";
}

inline std::string DeviceList(const std::string &keys)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<passthru>\n" + keys + "</passthru>\n";
}

// The fixture: trace collection at driver level, the device list files of this test (the user's
// in the test's configuration folder, the system's in its temporary folder) and a driver on a
// skipping clock.
class J2534Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TraceLines().clear();
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiTraceLevel(kObdiiTraceDriver);
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        ObdiiJ2534Registry::SetSystemFilePath(Utf8ToWideString(m_dir.File("system.xml").c_str()));
        driver = std::make_unique<ObdiiInterfaceJ2534>(u"J2534");
        driver->SetInstance(&instance);
        driver->SetClock(&clock);
    }

    void TearDown() override
    {
        if (driver)
            driver->CloseConnection();
        driver.reset();
        ObdiiJ2534Registry::SetSystemFilePath(PString());
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
        SetObdiiVerbosePrintEnabled(false);
    }

    void WriteUserList(const std::string &keys)
    {
        std::filesystem::create_directories(m_dir.File("config/brevik"));
        ASSERT_TRUE(testsupport::WriteFileBytes(m_dir.File("config/brevik/passthru.xml"),
                                                DeviceList(keys)));
    }
    void WriteSystemList(const std::string &text)
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(m_dir.File("system.xml"), text));
    }
    void UseDriverPath(const std::string &path)
    {
        ASSERT_EQ(kStatusSuccess, instance.GetEnvironment()->SetText(
                                      kObdiiEnvJ2534DriverPath, Utf8ToWideString(path.c_str())));
    }

    std::string Dir() const { return m_dir.Path(); }
    std::string File(const std::string &name) const { return m_dir.File(name); }

    testsupport::TempDir m_dir;
    ObdiiInstance instance;
    SkippingClock clock;
    std::unique_ptr<ObdiiInterfaceJ2534> driver;
};

} // namespace j2534test
