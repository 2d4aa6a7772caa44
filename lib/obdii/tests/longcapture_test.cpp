// A long capture on the simulated adapter's driven car with two ECUs answering: every supported
// parameter and the three trouble-code parameters, the adapter answering at once. Replies that no
// request waits for (the transmission's trouble codes, the second ECU's answers) must not pile
// up in the interface's buffered list, and every Mode $01 parameter must keep getting new values
// to the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"

namespace {

using Clock = std::chrono::steady_clock;

PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

// What the logging callback saw: frames ended, and per parameter the frame of its last value and
// how many values it got.
struct CaptureRecord {
    uint32_t frames = 0;
    std::map<std::string, uint32_t> lastFrame;
    std::map<std::string, uint32_t> values;
};

CaptureRecord *g_record = nullptr;

void RecordLogging(uint32_t eventFlag, void *data)
{
    if (!g_record)
        return;
    if (eventFlag == kObdiiLoggingFrameEnd) {
        ++g_record->frames;
        return;
    }
    if (eventFlag != kObdiiLoggingPidValue || !data)
        return;
    const auto *value = static_cast<const ObdiiPidValue *>(data);
    const std::string id = WideToUtf8String(value->m_uniqueId.c_str()).c_str();
    g_record->lastFrame[id] = g_record->frames;
    ++g_record->values[id];
}

class LongCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        // Engine and transmission both hold codes of every kind, so each trouble-code request
        // gets a reply from both.
        sim.SetEcuLatencyMs(0);
        sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
        sim.SetStoredCodes(0, {0x0101, 0x0102, 0x0103});
        sim.SetStoredCodes(1, {0x0701});
        sim.SetPendingCodes(0, {0x0171});
        sim.SetPendingCodes(1, {0x0711, 0x0712});
        sim.SetPermanentCodes(0, {0x0420});
        sim.SetPermanentCodes(1, {0x0730});
        ASSERT_TRUE(sim.Start());
        ASSERT_GE(sim.Ecus().size(), 2u);

        g_record = &record;
        api = std::make_unique<ObdiiInternalAPI>();
        ASSERT_EQ(0u, api->Initialize(u"en"));
        api->RegisterCallback(kObdiiCallbackLogging,
                              reinterpret_cast<ObdiiCallbackFunction>(&RecordLogging));
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
            ASSERT_EQ(0u, api->OpenDatabase(SharedFile(name), ObdiiGetReferenceDatabasePassPhrase()))
                << name;
        PString key;
        ASSERT_EQ(kStatusSuccess,
                  api->GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key));
        ASSERT_EQ(kStatusSuccess,
                  api->SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1));
        ASSERT_EQ(0u, api->LoadParameterSet());
        // The trouble codes and the battery voltage, as the program adds them to every set.
        ASSERT_EQ(kStatusSuccess, api->AddBuiltInPids());
        ASSERT_EQ(kStatusSuccess,
                  api->OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                                      u"OBDII_GENERIC"));
        ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    }

    void TearDown() override
    {
        if (api) {
            api->LoggingStop();
            api->CloseConnection();
        }
        api.reset();
        g_record = nullptr;
    }

    // Every parameter the car supports (live Mode $01 values and the others the database offers
    // for it), and the three trouble-code parameters.
    PArrayString SupportedParameters()
    {
        PArrayString ids;
        for (uint32_t i = 0; i < api->GetParameterCount(); ++i) {
            ObdiiPidInfoRecord info{};
            if (api->GetParameterInfoByIndex(i, info) == kStatusSuccess && info.Supported)
                ids.Add(info.UniqueId);
        }
        for (const char16_t *id : {u"SAE.STORED_DTC", u"SAE.PENDING_DTC", u"SAE.PERMANENT_DTC"}) {
            if (!ids.Find(PString(id)))
                ids.Add(id);
        }
        return ids;
    }

    // The live Mode $01 parameters among the captured ones.
    std::vector<std::string> Mode01Parameters(const PArrayString &captured)
    {
        std::vector<std::string> found;
        ObdiiPidList *list = api->GetInstance()->GetPidList();
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            auto *pid = dynamic_cast<ObdiiPidObdii *>(list->GetPid(i));
            if (!pid || pid->GetRequestKind() != kObdiiRequestMode01 || pid->GetFreezeFrameRequest())
                continue;
            if (captured.Find(pid->GetUniqueId()))
                found.push_back(WideToUtf8String(pid->GetUniqueId().c_str()).c_str());
        }
        return found;
    }

    uint32_t BufferedCount()
    {
        ObdiiInterface *interface = api->GetInstance()->GetInterface();
        return interface ? interface->GetBufferedMessages().GetCount() : 0;
    }

    // Steps the worker until `frames` frames have ended or the generous deadline passed; gives
    // the most replies the buffered list held at any step. The simulated adapter's record of the
    // commands it read is emptied as the run goes: over millions of requests it would slow the
    // run down, not the program.
    uint32_t RunFrames(uint32_t frames, std::chrono::seconds deadline)
    {
        const auto giveUp = Clock::now() + deadline;
        uint32_t most = 0;
        uint32_t cleared = 0;
        while (record.frames < frames && Clock::now() < giveUp) {
            api->ObdiiWorker();
            most = std::max(most, BufferedCount());
            if (record.frames >= cleared + 1000) {
                sim.ClearCommands();
                cleared = record.frames;
            }
        }
        return most;
    }

    testsupport::ElmSim sim;
    CaptureRecord record;
    std::unique_ptr<ObdiiInternalAPI> api;
};

TEST_F(LongCaptureTest, UnwantedRepliesNeverFillTheBufferAndEveryParameterStaysLive)
{
    const PArrayString captured = SupportedParameters();
    const std::vector<std::string> mode01 = Mode01Parameters(captured);
    ASSERT_GT(mode01.size(), 20u);
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, captured, false));

    // Well past the point where replies nobody asked for used to fill the list (about 1,200
    // frames here, after which no request got its reply in time); the deadline only guards
    // against a hang.
    const uint32_t kFrames = 3000;
    const uint32_t most = RunFrames(kFrames, std::chrono::seconds(120));
    // A frame's own replies, from both ECUs, are all the list may hold.
    EXPECT_LE(most, 2 * captured.GetCount()) << "the buffered list grew to " << most;
    ASSERT_GE(record.frames, kFrames) << "the capture stalled";

    // Each parameter got a value in the last tenth of the run (a priority-3 parameter is asked
    // about every fifty frames, the tenth is 300).
    const uint32_t lateFrame = record.frames - record.frames / 10;
    for (const std::string &id : mode01) {
        SCOPED_TRACE(id);
        EXPECT_GE(record.lastFrame[id], lateFrame);
    }
    for (const char *id : {"SAE.STORED_DTC", "SAE.PENDING_DTC", "SAE.PERMANENT_DTC"}) {
        SCOPED_TRACE(id);
        EXPECT_GE(record.lastFrame[id], lateFrame);
    }
}

// A hundred thousand frames (more than an hour and a half of a real adapter's rate, some
// twenty seconds here) of the smallest capture that still draws replies no request waits for:
// two live parameters, which the transmission answers too, and the three trouble-code
// parameters, which both ECUs answer. The list never holds more than a frame's replies, and each
// parameter keeps getting values to the end.
TEST_F(LongCaptureTest, AHundredThousandFramesKeepTheBufferToOneFramesReplies)
{
    PArrayString captured;
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.STORED_DTC", u"SAE.PENDING_DTC",
                               u"SAE.PERMANENT_DTC"})
        captured.Add(id);
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, captured, false));

#ifdef __SANITIZE_ADDRESS__
    // The sanitizers make every round trip several times slower: a hundred thousand would pass
    // the test's time limit.
    const uint32_t kFrames = 20000;
#else
    const uint32_t kFrames = 100000;
#endif
    const auto start = Clock::now();
    const uint32_t most = RunFrames(kFrames, std::chrono::seconds(600));
    std::printf("%u frames in %.1f s\n", record.frames,
                std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_LE(most, 2 * captured.GetCount()) << "the buffered list grew to " << most;
    ASSERT_GE(record.frames, kFrames) << "the capture stalled";
    const uint32_t lateFrame = record.frames - record.frames / 10;
    for (uint32_t i = 0; i < captured.GetCount(); ++i) {
        const std::string id = WideToUtf8String(captured.GetAt(i)->c_str()).c_str();
        SCOPED_TRACE(id);
        EXPECT_GE(record.lastFrame[id], lateFrame);
    }
}

} // namespace
