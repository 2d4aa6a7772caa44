// The facade's parameter operations as the worker uses them: the shipped reference databases,
// a selected vehicle, parameter-set loads, descriptions, validation, private data and its state
// text, and captures on the demonstration interface and on the ELM32x driver against the
// simulated adapter, down to the frames of a saved log file.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/pclock.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiifcxxpidlist.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipid7ex_22_fcxx.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/plugins/obdiiplugin.h"
#include "obdii/plugins/obdiipluginlist.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "obdii/script/pidscriptdefinition.h"
#include "support/elmsim.h"
#include "support/fakeplugin.h"
#include "support/tempdir.h"

namespace {

// A parameter whose type, support and required parameters the test chooses.
class FakePid : public ObdiiPid
{
public:
    // The unique id also becomes the name, so progress and trace texts show the id until a test
    // calls SetName. The tests pass the object to the parameter list with Add and never delete it
    // themselves.
    FakePid(ObdiiInstance *owner, const char16_t *uniqueId, uint32_t type,
            std::vector<PString> required = {})
        : ObdiiPid(owner), m_type(type), m_required(std::move(required))
    {
        SetUniqueId(uniqueId);
        SetName(uniqueId);
    }

    uint32_t GetPidType() override { return m_type; }
    // Supported from the start, without any validation, so descriptions of these parameters carry
    // Supported = 1 even in tests that never open a connection.
    bool IsSupported() override { return true; }
    // Counts the calls instead of talking to a vehicle. The validation tests read the count to
    // tell which parameters were validated and how often.
    ObdiiStatus DefaultPrimaryValidate() override
    {
        ++primaryCalls;
        return kStatusSuccess;
    }
    ObdiiStatus FindRequiredPids() override
    {
        // An empty requirement list answers "not implemented" rather than success.
        if (m_required.empty())
            return kStatusNotImplemented;
        // The list is rebuilt on each call. Without the clear, a second search would append the
        // same ids again.
        ClearRequiredPids();
        for (const PString &id : m_required)
            AddRequiredPid(id);
        return kStatusSuccess;
    }

    int primaryCalls = 0;

private:
    uint32_t m_type;
    std::vector<PString> m_required;
};

// An aux input that records its capture steps and fails the ones it is told to.
struct AuxLog
{
    // Counts only the starts that succeeded. A refused start leaves it unchanged, so started and
    // stopped match when a capture is rolled back properly.
    int started = 0;
    int stopped = 0;
};

class FakeAuxInput : public ObdiiAuxInput
{
public:
    // The log is held by reference, because the facade deletes its aux inputs while the test still
    // wants to read the counts. The log has to outlive every capture step that the input can
    // receive.
    FakeAuxInput(AuxLog &log, ObdiiStatus startStatus) : m_log(log), m_startStatus(startStatus) {}
    uint32_t GetAuxInputType() override { return 3; }
    ObdiiStatus LoggingStart() override
    {
        if (m_startStatus == kStatusSuccess)
            ++m_log.started;
        return m_startStatus;
    }
    ObdiiStatus LoggingStop() override
    {
        // Counted without looking at whether a start came before, so a stop sent to an input that
        // never started shows up in the test.
        ++m_log.stopped;
        return kStatusSuccess;
    }

private:
    AuxLog &m_log;
    ObdiiStatus m_startStatus;
};

// ---------------------------------------------------------------- callbacks and trace

std::vector<std::u16string> g_traceLines;
// The callbacks are plain functions without access to the fixture, so what they collect lives in
// globals. SetUp empties them, otherwise one test would see the lines and reports of the test
// before it.
std::vector<std::pair<std::u16string, double>> g_progress;
// What RecordProgress returns to the validation: 1 lets it go on, 0 ends the running pass. SetUp
// puts it back to 1 after a test that cancelled.
int g_progressAnswer = 1;

void CollectTrace(uint32_t, const char16_t *text)
{
    g_traceLines.emplace_back(text);
}

// Stores each report in the order it arrives, then gives the answer the test has chosen. The
// report is stored even when the answer is a refusal, so a cancelled pass still leaves one entry.
int RecordProgress(const PString &text, double percent, void *)
{
    g_progress.emplace_back(text.c_str(), percent);
    return g_progressAnswer;
}

// Frames go into the program's one log file, as the application's logging callback does.
void LogIntoLogFile(uint32_t eventFlag, void *data)
{
    // The event decides what data points to. Only the value event is cast to ObdiiPidValue; the
    // frame events leave the pointer alone, and unknown events are ignored.
    switch (eventFlag) {
    case kObdiiLoggingFrameStart:
        LogFileStartFrame(static_cast<uint64_t>(GetSystemTimeMs()));
        break;
    case kObdiiLoggingPidValue:
        LogFileAddPidValueToFrame(*static_cast<ObdiiPidValue *>(data));
        break;
    case kObdiiLoggingFrameEnd:
        LogFileEndFrame();
        break;
    default:
        break;
    }
}

// Counts the lines that begin with the prefix. A line shorter than the prefix compares as unequal,
// and a short prefix gathers several messages: "Automatically data logging PID" counts the lines
// for TEST.B and TEST.C together.
size_t CountTraceLines(const std::u16string &prefix)
{
    size_t count = 0;
    for (const std::u16string &line : g_traceLines)
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

// Keeps the order and any duplicates of its arguments. The capture test passes the same id twice
// on purpose to see it scanned once.
PArrayString Ids(std::initializer_list<const char16_t *> ids)
{
    PArrayString list;
    for (const char16_t *id : ids)
        list.Add(id);
    return list;
}

// Gives every test a new facade with the reference databases open. The trace callback, progress
// records and log file belong to the whole process, not to the facade, so SetUp and TearDown reset
// them around each test.
class FacadePidsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_traceLines.clear();
        g_progress.clear();
        g_progressAnswer = 1;
        // Installed before the facade exists, so the trace lines of its initialisation are
        // collected as well. Tests that count lines therefore look for specific prefixes and not
        // for a total.
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiTraceLevel(3);
        // Adapter searches never leave this machine.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        api = std::make_unique<ObdiiInternalAPI>();
        ASSERT_EQ(0u, api->Initialize(u"en"));
        // The cast hides the real signature from the compiler. RecordProgress and LogIntoLogFile
        // must keep exactly the parameters that the facade passes for their event, since a
        // mismatch would still compile.
        api->RegisterCallback(kObdiiCallbackProgressText,
                              reinterpret_cast<ObdiiCallbackFunction>(RecordProgress));
        api->RegisterCallback(kObdiiCallbackLogging,
                              reinterpret_cast<ObdiiCallbackFunction>(LogIntoLogFile));
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
            ASSERT_EQ(0u, api->OpenDatabase(SharedFile(name), ObdiiGetReferenceDatabasePassPhrase()))
                << name;
    }

    void TearDown() override
    {
        // The facade goes first, while the trace callback is still installed. The log file is
        // emptied last, so frames written by a capture do not reach the next test.
        api.reset();
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
        LogFileClear();
    }

    // A catalogue vehicle diagnosed through the generic OBD-II system.
    void SelectGenericVehicle()
    {
        // The key found for the vehicle has to be handed to SelectVehicle with the same four
        // names. A failing ASSERT leaves only this helper, not the test that called it; the test
        // is marked as failed but runs on.
        PString key;
        ASSERT_EQ(kStatusSuccess, api->GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key));
        ASSERT_EQ(kStatusSuccess, api->SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1));
    }

    // The order matters: LoadParameterSet starts the list from scratch, while the other two append
    // to it. Loading the set last would throw the built-in and $FCxx parameters away.
    void LoadEverything()
    {
        ASSERT_EQ(0u, api->LoadParameterSet());
        ASSERT_EQ(kStatusSuccess, api->AddBuiltInPids());
        ASSERT_EQ(kStatusSuccess, api->AddBuiltIn7Ex22FcxxPids());
    }

    // The list belongs to the instance inside the facade, so the pointer is good only until
    // TearDown destroys the facade.
    ObdiiPidList *List() { return api->GetInstance()->GetPidList(); }

    // Held by pointer so that SetUp can create it after the callbacks are in place and TearDown
    // can destroy it before they are removed.
    std::unique_ptr<ObdiiInternalAPI> api;
};

// ---------------------------------------------------------------- the $FCxx block

TEST(FcxxPidListTest, NamesEveryRowByEcuIdentifierAndWidth)
{
    // Positions count from 1. The block has six runs of 16: for each width of 1, 2 and 4 bytes
    // first $7E0, then $7E2. The 2-byte run of $7E2 starts at 49 with 0xFC10, so position 59 is 49
    // + 10 and holds 0xFC10 + 0x0A = 0xFC1A. The samples sit mostly at the ends of runs, where a
    // wrong offset shows first.
    struct Row {
        uint32_t position;
        const char16_t *uniqueId;
        const char16_t *name;
        uint32_t ecu;
        uint16_t dataId;
        uint32_t bytes;
    } rows[] = {
        {1, u"7E0.FC00", u"$7E0: 0xFC00 (1-byte)", 0x7E0, 0xFC00, 1},
        {16, u"7E0.FC0F", u"$7E0: 0xFC0F (1-byte)", 0x7E0, 0xFC0F, 1},
        {17, u"7E2.FC00", u"$7E2: 0xFC00 (1-byte)", 0x7E2, 0xFC00, 1},
        {33, u"7E0.FC10", u"$7E0: 0xFC10 (2-byte)", 0x7E0, 0xFC10, 2},
        {59, u"7E2.FC1A", u"$7E2: 0xFC1A (2-byte)", 0x7E2, 0xFC1A, 2},
        {64, u"7E2.FC1F", u"$7E2: 0xFC1F (2-byte)", 0x7E2, 0xFC1F, 2},
        {65, u"7E0.FC20", u"$7E0: 0xFC20 (4-byte)", 0x7E0, 0xFC20, 4},
        {96, u"7E2.FC2F", u"$7E2: 0xFC2F (4-byte)", 0x7E2, 0xFC2F, 4},
    };
    // Declared before the list, so it is destroyed after it. The parameters in the list were
    // created with a pointer to this instance.
    ObdiiInstance instance;
    ObdiiPidList list;
    AppendObdiiFcxxPids(&instance, list);
    ASSERT_EQ(kObdiiFcxxPidCount, list.GetCount());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.position);
        // The row function and the finished parameter are checked against the same expectations,
        // so an error in the table can be told from one in building the parameter.
        ObdiiFcxxPidRow made = GetObdiiFcxxPidRow(row.position - 1);
        EXPECT_EQ(row.ecu, made.EcuAddress);
        EXPECT_EQ(row.dataId, made.DataId);
        EXPECT_EQ(row.bytes, made.ByteCount);
        // The cast checks the concrete class too; a parameter of another kind at this position
        // gives null and ends the test before it is used.
        auto *pid = dynamic_cast<ObdiiPid7Ex_22_FCxx *>(list.GetPid(row.position - 1));
        ASSERT_NE(nullptr, pid);
        EXPECT_EQ(PString(row.uniqueId), pid->GetUniqueId());
        EXPECT_EQ(PString(row.name), pid->GetName());
        EXPECT_EQ(row.bytes, pid->GetValueByteCount());
        EXPECT_EQ(row.ecu, pid->GetTargetAddress());
        EXPECT_EQ(PString::Format(u"$%X", row.ecu), pid->GetCategory());
        EXPECT_EQ(100u, pid->GetPidType());
    }
    // Every unique id occurs once.
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(static_cast<int32_t>(i), list.FindIndexByUniqueId(list.GetPid(i)->GetUniqueId()));
}

// ---------------------------------------------------------------- preconditions

void MakeOneAuxPid(ObdiiInstance *instance, const PString &auxTypeName, ObdiiPidList &list)
{
    // Stands in for the aux-input kinds: one parameter per call, its id made of "AUX." and the
    // type name it receives. That gives the caller exactly one more parameter to count.
    PString id(u"AUX.");
    id.Append(auxTypeName);
    list.Add(new FakePid(instance, id.GetData(), 1));
}

// Walks through three states in order: no vehicle, a vehicle without a connection, and a running
// capture. Each stage builds on the one before, so a block cannot be moved without changing which
// refusal is expected.
TEST_F(FacadePidsTest, ParameterOperationsRefuseWithoutVehicleConnectionOrWhileLogging)
{
    ObdiiPidValue value;
    EXPECT_EQ(kStatusNoVehicleSelected, api->LoadParameterSet());
    EXPECT_EQ(kStatusNoVehicleSelected, api->AddAuxInputPids(u"TechEdge"));
    EXPECT_EQ(kStatusNoVehicleSelected, api->AddBuiltInPids());
    EXPECT_EQ(kStatusNoVehicleSelected, api->LoadCalcPids(u"Maker"));
    EXPECT_EQ(kStatusNoVehicleSelected, api->AddBuiltIn7Ex22FcxxPids());
    EXPECT_EQ(kStatusNoVehicleSelected, api->ValidatePids(1, nullptr));
    // Neither a vehicle nor a connection exists here, and the missing vehicle is what gets
    // reported. The vehicle check comes before the connection check.
    EXPECT_EQ(kStatusNoVehicleSelected, api->LoggingStart(1, Ids({u"SAE.RPM"}), false));
    EXPECT_EQ(0u, api->GetParameterCount());

    SelectGenericVehicle();
    LoadEverything();
    EXPECT_EQ(kStatusInterfaceNotConnected, api->ValidatePids(1, nullptr));
    EXPECT_EQ(kStatusInterfaceNotConnected, api->ScanPidByUniqueId(u"SAE.RPM", value, false, 0));
    EXPECT_EQ(kStatusInterfaceNotConnected, api->ScanPidByDataId(u"", value));
    EXPECT_EQ(kStatusInterfaceNotConnected, api->LoggingStart(1, Ids({u"SAE.RPM"}), false));
    // The three calls run from left to right while the list is built, before the loop body sees
    // the first status. None of them depends on the connection: without a capture the answer is
    // that logging was not started.
    for (ObdiiStatus status : {api->LoggingStop(), api->LoggingPause(), api->LoggingResume()})
        EXPECT_EQ(kStatusLoggingNotStarted, status);
    // Until the aux-input kinds install their maker no type's parameters exist: 800 for all.
    SetObdiiAuxPidMaker(nullptr);
    EXPECT_EQ(kStatusUnknownAuxInputType, api->AddAuxInputPids(u"NoSuchSensor"));
    EXPECT_EQ(kStatusUnknownAuxInputType, api->AddAuxInputPids(u"techedge"));
    // With a maker installed the type name itself decides: the unknown name is still refused, and
    // "techedge" in lower case is accepted.
    SetObdiiAuxPidMaker(&MakeOneAuxPid);
    EXPECT_EQ(kStatusUnknownAuxInputType, api->AddAuxInputPids(u"NoSuchSensor"));
    const uint32_t beforeAux = api->GetParameterCount();
    EXPECT_EQ(kStatusSuccess, api->AddAuxInputPids(u"techedge"));
    // The maker is set through a free function and outlives the facade, so it is taken out again
    // here. The checks in between use EXPECT, which carries on after a failure, so this line is
    // still reached.
    SetObdiiAuxPidMaker(nullptr);
    EXPECT_EQ(beforeAux + 1, api->GetParameterCount());

    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"dummy", u"", u"", u""));
    // Gives the capture something to scan on the demonstration interface without depending on a
    // parameter from the databases.
    List()->Add(new FakePid(api->GetInstance(), u"TEST.LOG", 100));
    // Taken just before the capture starts and compared after the refused operations, to show that
    // a refusal neither adds nor removes a parameter.
    uint32_t count = api->GetParameterCount();
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, Ids({u"TEST.LOG"}), false));
    EXPECT_TRUE(api->IsLoggingStarted());
    EXPECT_EQ(kStatusLoggingAlreadyStarted, api->LoggingStart(1, Ids({u"TEST.LOG"}), false));
    EXPECT_EQ(kStatusLoggingNotStopped, api->LoadParameterSet());
    EXPECT_EQ(kStatusLoggingNotStopped, api->AddBuiltInPids());
    EXPECT_EQ(kStatusLoggingNotStopped, api->AddBuiltIn7Ex22FcxxPids());
    EXPECT_EQ(kStatusLoggingNotStopped, api->ValidatePids(1, nullptr));
    // Script and plug-in parameters stay while the capture holds them.
    EXPECT_EQ(kStatusLoggingNotStopped, api->RemovePidScripts());
    // The path does not exist, yet the answer is about logging: the running capture is checked
    // before the plug-in is looked up.
    EXPECT_EQ(kStatusLoggingNotStopped, api->UnloadPlugin(u"/no/such/plugin.so"));
    EXPECT_EQ(count, api->GetParameterCount());
    EXPECT_EQ(kStatusSuccess, api->LoggingStop());
    EXPECT_FALSE(api->IsLoggingStarted());
    // Stopping also resets the start time, so zero means that no capture is running.
    EXPECT_EQ(0u, api->GetLoggingStartTime());
}

// ---------------------------------------------------------------- parameter sets

TEST_F(FacadePidsTest, LoadsTheVehicleSetThenBuiltInsThenTheFcxxBlockAndReloadsFromScratch)
{
    SelectGenericVehicle();
    ASSERT_EQ(0u, api->LoadParameterSet());
    // The size of the database set is not fixed here, so it serves as the offset for every later
    // position. Built-in parameters are expected at databasePids + 0 to + 3 and the $FCxx block
    // right behind them.
    uint32_t databasePids = api->GetParameterCount();
    ASSERT_GT(databasePids, 10u);
    EXPECT_NE(nullptr, List()->FindPidByUniqueId(u"SAE.RPM"));

    ASSERT_EQ(kStatusSuccess, api->AddBuiltInPids());
    const char16_t *builtIns[] = {u"SAE.STORED_DTC", u"SAE.PENDING_DTC", u"SAE.PERMANENT_DTC",
                                  u"VEHICLE.VOLTAGE"};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(PString(builtIns[i]), List()->GetPid(databasePids + i)->GetUniqueId());

    ASSERT_EQ(kStatusSuccess, api->AddBuiltIn7Ex22FcxxPids());
    // Four built-ins and 96 $FCxx parameters follow the database set. The block therefore starts
    // at offset 4 and ends at 4 + 95 = 99, which the next two checks look at.
    ASSERT_EQ(databasePids + 4 + 96, api->GetParameterCount());
    EXPECT_EQ(PString(u"7E0.FC00"), List()->GetPid(databasePids + 4)->GetUniqueId());
    EXPECT_EQ(PString(u"7E2.FC2F"), List()->GetPid(databasePids + 99)->GetUniqueId());
    // Twice without a reload appends the block twice.
    ASSERT_EQ(kStatusSuccess, api->AddBuiltIn7Ex22FcxxPids());
    EXPECT_EQ(databasePids + 4 + 192, api->GetParameterCount());

    // Reloading discards the built-ins and both copies of the block, and leaves only what comes
    // from the database.
    ASSERT_EQ(0u, api->LoadParameterSet());
    EXPECT_EQ(databasePids, api->GetParameterCount());
}

// ---------------------------------------------------------------- descriptions

TEST_F(FacadePidsTest, DescribesParametersWithTextsCutToTheirFields)
{
    // No parameter set is loaded, so the two fakes are the whole list: TEST.SHORT at index 0,
    // TEST.LONG at index 1, and index 2 already out of range.
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    auto *shortName = new FakePid(instance, u"TEST.SHORT", 100);
    shortName->SetName(PString(std::u16string(70, u'a').c_str()));
    // Chosen to go past the limits of the record: type 10002 comes back as 10000, the
    // 130-character name as 127 characters and the 40-character units as 31. The 70-character name
    // of the other parameter fits and stays whole.
    auto *longName = new FakePid(instance, u"TEST.LONG", 10002);
    longName->SetName(PString(std::u16string(130, u'b').c_str()));
    longName->SetEnglishUnits(PString(std::u16string(40, u'u').c_str()));
    List()->Add(shortName);
    List()->Add(longName);

    ObdiiPidInfoRecord record;
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(u"TEST.SHORT", record));
    EXPECT_EQ(std::u16string(70, u'a'), std::u16string(record.Name));
    EXPECT_EQ(100u, record.Type);
    EXPECT_EQ(1u, record.Supported);

    // The same record is filled again, so the checks also show that nothing of the longer-lived
    // first description remains in the name, type or id.
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfoByIndex(1, record));
    EXPECT_EQ(std::u16string(127, u'b'), std::u16string(record.Name));
    EXPECT_EQ(std::u16string(31, u'u'), std::u16string(record.EnglishUnits));
    EXPECT_EQ(10000u, record.Type);
    EXPECT_EQ(std::u16string(u"TEST.LONG"), std::u16string(record.UniqueId));

    EXPECT_EQ(kStatusPidIndexOutOfRange, api->GetParameterInfoByIndex(2, record));
    EXPECT_EQ(kStatusPidNotFound, api->GetParameterInfo(u"test.long", record));

    // The application's settings come back through the record.
    record.UnitSystem = 1;
    record.Priority = 3;
    record.MetricPrecision = 4;
    record.EnglishPrecision = 5;
    // The target is found through the id inside the record. That is still TEST.LONG, because the
    // two failed lookups above left the record as the last successful one had filled it.
    ASSERT_EQ(0u, api->SetParameterInfo(record));
    EXPECT_EQ(1, longName->GetUnitSystem());
    EXPECT_EQ(3u, longName->GetPriority());
    EXPECT_EQ(4u, longName->GetMetricPrecision());
    EXPECT_EQ(5u, longName->GetEnglishPrecision());
    EXPECT_EQ(kStatusSuccess, api->SetPidPriority(u"TEST.SHORT", 2));
    EXPECT_EQ(kStatusSuccess, api->SetPidUnitSystem(u"TEST.SHORT", 1));
    EXPECT_EQ(2u, shortName->GetPriority());
    EXPECT_EQ(1, shortName->GetUnitSystem());
    // Unlike the lookups above these write settings, and an unknown id is reported instead of
    // being passed over silently.
    EXPECT_EQ(kStatusPidNotFound, api->SetPidPriority(u"TEST.NONE", 2));
    EXPECT_EQ(kStatusPidNotFound, api->SetPidUnitSystem(u"TEST.NONE", 1));
}

// ---------------------------------------------------------------- validation

TEST_F(FacadePidsTest, ValidationLeavesScriptPluginAndCalculatedParametersAlone)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    // Types 2, 3 and 4 are the script, plug-in and calculated parameters. Validation has to pass
    // over all three, so each fake should count no primary call.
    FakePid *pids[] = {new FakePid(instance, u"TEST.SCRIPT", 2),
                       new FakePid(instance, u"TEST.PLUGIN", 3),
                       new FakePid(instance, u"TEST.CALC", 4)};
    for (FakePid *pid : pids)
        List()->Add(pid);
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));

    ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    // With nothing to validate, the closing report with an empty text and 100 percent is the only
    // one.
    ASSERT_EQ(1u, g_progress.size());
    EXPECT_EQ(u"", g_progress[0].first);
    EXPECT_EQ(100.0, g_progress[0].second);
    for (FakePid *pid : pids)
        EXPECT_EQ(0, pid->primaryCalls);
}

// Pins the exact sequence of reports, because the progress display depends on it: a first pass
// over all parameters, a second one over the same parameters, then the end.
TEST_F(FacadePidsTest, ValidationReportsProgressPerParameterAndTheEndEvenWhenCancelled)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    auto *first = new FakePid(instance, u"TEST.A", 100);
    auto *second = new FakePid(instance, u"TEST.B", 100);
    List()->Add(first);
    List()->Add(second);
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));

    ASSERT_EQ(kStatusSuccess, api->ValidatePids(2, nullptr));
    // The first pass covers 0 to 90 percent and the second 90 to 100, shared evenly by the
    // parameters. With two of them the steps are 90 / 2 = 45 and 10 / 2 = 5, which gives 0, 45,
    // 90, 95 and the closing 100.
    std::vector<std::pair<std::u16string, double>> expected = {
        {u"TEST.A", 0.0}, {u"TEST.B", 45.0}, {u"TEST.A", 90.0}, {u"TEST.B", 95.0}, {u"", 100.0}};
    EXPECT_EQ(expected, g_progress);
    // Two passes but one primary call: the second pass does not validate again.
    EXPECT_EQ(1, first->primaryCalls);
    // The mode passed to ValidatePids is kept on the parameter.
    EXPECT_EQ(2u, first->GetValidationMode());
    EXPECT_EQ(1u, CountTraceLines(u"PID: TEST.B is supported!"));
    EXPECT_EQ(1u, CountTraceLines(u"Dumping supported PID list:"));

    g_progress.clear();
    g_progressAnswer = 0;
    // Cancelling is not an error; the status is still success.
    ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    // Each pass ends at the first refusal; the end is reported all the same.
    expected = {{u"TEST.A", 0.0}, {u"TEST.A", 90.0}, {u"", 100.0}};
    EXPECT_EQ(expected, g_progress);
    // Still the one call from the first run. The report goes out before the parameter is
    // validated, so a refusal at TEST.A also spares TEST.A itself.
    EXPECT_EQ(1, first->primaryCalls);
}

// The progress names each parameter as the user knows it; only a nameless one shows its id.
TEST_F(FacadePidsTest, ValidationProgressShowsTheParametersNamesNotTheirIds)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    auto *named = new FakePid(instance, u"SAE.IGN_TYPE", 100);
    named->SetName(u"Ignition type");
    auto *nameless = new FakePid(instance, u"SAE.ECT_2", 100);
    // Removes the name that the constructor copied from the id, so that the fallback to the id is
    // what shows in the progress.
    nameless->SetName(u"");
    List()->Add(named);
    List()->Add(nameless);
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));

    ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    std::vector<std::pair<std::u16string, double>> expected = {{u"Ignition type", 0.0},
                                                               {u"SAE.ECT_2", 45.0},
                                                               {u"Ignition type", 90.0},
                                                               {u"SAE.ECT_2", 95.0},
                                                               {u"", 100.0}};
    EXPECT_EQ(expected, g_progress);
}

// ---------------------------------------------------------------- private data and state text

TEST_F(FacadePidsTest, StateTextKeepsOneLevelOfPrivateDataBetweenConnections)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    auto *withData = new FakePid(instance, u"TEST.DATA", 2);
    auto *without = new FakePid(instance, u"TEST.EMPTY", 2);
    List()->Add(withData);
    List()->Add(without);
    // The third argument is the level of the value. Count and Label are on level 2, which is saved
    // below; Scratch is on level 0 and must stay out of both the saving and the clearing of level
    // 2.
    withData->SetDataValueInt(u"Count", 42, 2, u"ECU");
    withData->SetDataValueString(u"Label", u"kept", 2, u"");
    withData->SetDataValueInt(u"Scratch", 7, 0, u"");

    PString text;
    api->SavePidStateData(text, 2);
    {
        PXmlPugiXml xml;
        ASSERT_TRUE(xml.LoadFromString(text.c_str()));
        PXmlElement root = xml.GetRootElement();
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(PString(u"pid_state_data"), PString(xml.GetNodeName(root)));
        PXmlElement level = xml.FindChildElement(root, u"pid_state_data_level_2");
        ASSERT_NE(nullptr, level);
        // Only TEST.DATA holds values of this level. TEST.EMPTY must not get an element, so
        // exactly one child is expected.
        int pids = 0;
        for (PXmlElement child = xml.FirstChildElement(level); child;
             child = xml.NextSiblingElement(level, child)) {
            ++pids;
            EXPECT_EQ(PString(u"TEST.DATA"), PString(xml.GetAttributeText(child, u"unique_id")));
        }
        EXPECT_EQ(1, pids);
    }

    // A new connection: the values of level 2 come back, the others are not touched.
    api->ClearPidPrivateData(2);
    EXPECT_FALSE(withData->IsDataValueSet(u"Count"));
    // Puts a different value in place, so the load has something to overwrite: Count must read 42
    // afterwards, not 1.
    withData->SetDataValueInt(u"Count", 1, 2, u"");
    api->LoadPidStateData(text, 2);
    int32_t count = 0;
    PString label;
    ASSERT_EQ(kStatusSuccess, withData->GetDataValueInt(u"Count", count));
    EXPECT_EQ(42, count);
    ASSERT_EQ(kStatusSuccess, withData->GetDataValueString(u"Label", label));
    EXPECT_EQ(PString(u"kept"), label);
    // Set on level 0 before the save and still there, because neither clearing nor loading level 2
    // reaches it.
    EXPECT_TRUE(withData->IsDataValueSet(u"Scratch"));

    // A parameter that lost all its values loses its element.
    withData->ClearDataValues();
    // Saved into the text that still holds the element from the first save. The level is rewritten
    // and not merged, so the old TEST.DATA element must be gone.
    api->SavePidStateData(text, 2);
    PXmlPugiXml xml;
    ASSERT_TRUE(xml.LoadFromString(text.c_str()));
    PXmlElement level = xml.FindChildElement(xml.GetRootElement(), u"pid_state_data_level_2");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(nullptr, xml.FirstChildElement(level));

    // Text that does not parse loads nothing and is replaced on saving.
    withData->SetDataValueInt(u"Count", 5, 2, u"");
    // Count was set to 5 just before. The load empties the level even when the text cannot be
    // parsed, so callers must not expect the old values to survive a broken text.
    api->LoadPidStateData(u"<not xml", 2);
    EXPECT_FALSE(withData->IsDataValueSet(u"Count"));
    PString broken(u"<not xml");
    api->SavePidStateData(broken, 2);
    // Find answers -1 when the text does not occur. Saving started a new document instead of
    // giving up on the broken one.
    EXPECT_NE(-1, broken.Find(u"pid_state_data_level_2"));
}

TEST_F(FacadePidsTest, PrivateDataValuesAreClearedAndSetByTagNames)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    auto *a = new FakePid(instance, u"TEST.A", 2);
    auto *b = new FakePid(instance, u"TEST.B", 2);
    List()->Add(a);
    List()->Add(b);
    for (FakePid *pid : {a, b}) {
        // Both values are on level 1 and differ only in their tag, the last argument, so what
        // disappears below can only have been chosen by tag.
        pid->SetDataValueInt(u"X", 1, 1, u"ENGINE");
        pid->SetDataValueInt(u"Y", 1, 1, u"BODY");
    }
    // Tag and unique id together narrow the clearing to one parameter; the other keeps its value
    // under the same tag.
    api->ClearPidPrivateDataValues(u"ENGINE", u"TEST.A");
    EXPECT_FALSE(a->IsDataValueSet(u"X"));
    EXPECT_TRUE(b->IsDataValueSet(u"X"));
    // One string can carry several tags. The comma separates them, and the line break and the
    // space around a name do not count as part of it, so BODY is found as well as ENGINE.
    api->ClearPidPrivateDataValues(u"ENGINE,\n BODY", u"");
    for (FakePid *pid : {a, b}) {
        EXPECT_FALSE(pid->IsDataValueSet(u"X"));
        EXPECT_FALSE(pid->IsDataValueSet(u"Y"));
    }
}

// ---------------------------------------------------------------- captures

TEST_F(FacadePidsTest, CaptureLogsTheParametersThatRequestedOnesRequire)
{
    SelectGenericVehicle();
    ObdiiInstance *instance = api->GetInstance();
    // TEST.A needs TEST.B, which needs TEST.C and points back to TEST.A. The requirements have to
    // be followed over more than one step, and the loop must not make the search run on or add a
    // parameter again.
    List()->Add(new FakePid(instance, u"TEST.A", 2, {u"TEST.B"}));
    List()->Add(new FakePid(instance, u"TEST.B", 2, {u"TEST.C", u"test.a"}));
    auto *c = new FakePid(instance, u"TEST.C", 2);
    // Level 0 and level 1 side by side: the start of a capture clears the first and keeps the
    // second.
    c->SetDataValueInt(u"Run", 1, 0, u"");
    c->SetDataValueInt(u"Kept", 1, 1, u"");
    List()->Add(c);
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));

    // TEST.A is requested twice and, with true as the last argument, its requirements are added on
    // their own. The scan list should end up with A, B and C: three entries.
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, Ids({u"TEST.A", u"TEST.A"}), true));
    EXPECT_EQ(1u, CountTraceLines(
                      u"Automatically data logging PID TEST.B which is required by PID TEST.A."));
    EXPECT_EQ(1u, CountTraceLines(
                      u"Automatically data logging PID TEST.C which is required by PID TEST.B."));
    // The shared prefix catches any further automatic entry, so a line for TEST.A through the loop
    // would make this 3.
    EXPECT_EQ(2u, CountTraceLines(u"Automatically data logging PID"));
    ObdiiScanMode *scanMode = instance->GetScanMode();
    ASSERT_NE(nullptr, scanMode);
    EXPECT_EQ(3u, scanMode->GetScanPidCount());
    EXPECT_FALSE(c->IsDataValueSet(u"Run"));
    EXPECT_TRUE(c->IsDataValueSet(u"Kept"));

    // The start time can be replaced from outside while the capture runs, and is then returned
    // unchanged.
    api->SetLoggingStartTime(12345);
    EXPECT_EQ(12345u, api->GetLoggingStartTime());
    EXPECT_EQ(kStatusSuccess, api->LoggingStop());
}

TEST_F(FacadePidsTest, FailedCaptureStartStopsTheAuxInputsItHadStarted)
{
    SelectGenericVehicle();
    List()->Add(new FakePid(api->GetInstance(), u"TEST.LOG", 100));
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));
    AuxLog first, second;
    // The facade deletes its aux inputs when the connection closes.
    api->GetInstance()->AddAuxInput(new FakeAuxInput(first, 0));
    // The second input refuses with 804, the value behind kStatusAuxInputDataNotReady expected
    // below. It must be added after the first, so that one input is already running when the start
    // fails.
    api->GetInstance()->AddAuxInput(new FakeAuxInput(second, 804));

    // The status of the refusing input is passed on as the result of the whole start, after the
    // inputs that did start have been stopped.
    EXPECT_EQ(kStatusAuxInputDataNotReady, api->LoggingStart(1, Ids({u"TEST.LOG"}), false));
    EXPECT_FALSE(api->IsLoggingStarted());
    EXPECT_EQ(1, first.started);
    EXPECT_EQ(1, first.stopped);
    // The input that refused was never running, so it must not receive a stop either.
    EXPECT_EQ(0, second.started);
    EXPECT_EQ(0, second.stopped);

    // The second aux input would still refuse with 804, but another status comes back here and for
    // the unknown id below. The scan mode and the parameter list are therefore checked before any
    // aux input is started.
    EXPECT_EQ(kStatusUnsupportedScanMode, api->LoggingStart(7, Ids({u"TEST.LOG"}), false));
    // Nothing the capture could scan.
    EXPECT_EQ(kStatusPidListEmpty, api->LoggingStart(1, Ids({u"NO.SUCH"}), false));
    EXPECT_FALSE(api->IsLoggingStarted());
    EXPECT_FALSE(api->IsLoggingStarted());
}

// Fills only the fields the tests rely on and leaves the rest at their defaults. The trace test
// expects the priority 2 set here.
PidScriptDefinition ScriptDefinition(const char16_t *uniqueId, const char16_t *script)
{
    PidScriptDefinition definition;
    definition.UniqueId = uniqueId;
    definition.Name = u"User value";
    definition.Priority = 2;
    definition.Script = script;
    return definition;
}

TEST_F(FacadePidsTest, ScriptParametersAreAddedOnlyWhenTheyCompileAndTestedWithoutJoiningTheList)
{
    // The script engine runs from initialisation on.
    if (!api->GetInstance()->GetPidScriptHost()) {
        ASSERT_EQ(0u, api->GetInstance()->InitializeScriptEngine());
    }
    // The test program does not live beside the shipped data.
    api->GetInstance()->GetCalcPidData()->SetArchivePath(SharedFile("calcpids.zip"));
    SelectGenericVehicle();
    ASSERT_EQ(0u, api->LoadCalcPids(u"Maker"));
    // The baseline for the rest of the test: failed additions must leave the count here, and
    // removing the user's scripts must bring it back to it.
    uint32_t calcCount = api->GetParameterCount();
    ASSERT_GT(calcCount, 0u);

    EXPECT_EQ(kStatusPidScriptEmpty,
              api->ParameterAddPidScript(ScriptDefinition(u"USER.EMPTY", u"")));
    EXPECT_EQ(kStatusPidScriptCompileFailed,
              api->ParameterAddPidScript(ScriptDefinition(u"USER.BROKEN", u"var = ;")));
    EXPECT_EQ(calcCount, api->GetParameterCount());
    // The only one of the three scripts that compiles, and so the only one that joins the list. It
    // is described as type 2.
    ASSERT_EQ(kStatusSuccess, api->ParameterAddPidScript(ScriptDefinition(
                      u"USER.GOOD", u"Obdii.PidValue.English = 1;\r\nObdii.PidValue.Metric = 1;")));
    EXPECT_EQ(1u, CountTraceLines(u"ObdiiInternalAPI::ParameterAddPidScript() UniqueId = USER.GOOD"));
    ObdiiPidInfoRecord record;
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(u"USER.GOOD", record));
    EXPECT_EQ(2u, record.Type);
    EXPECT_EQ(2, record.Priority);

    PString text;
    // The script compiles but names no parameters that it reads, and the text says so. The status
    // is not compared, only printed when the check of the text fails.
    ObdiiStatus tested = api->ParameterTestPidScript(
        ScriptDefinition(u"USER.TRIAL", u"Obdii.PidValue.English = 1; Obdii.PidValue.Metric = 1;"),
        text);
    EXPECT_NE(-1, text.Find(u"Failed to find required PIDs for this script!")) << tested;
    EXPECT_EQ(kStatusPidScriptCompileFailed,
              api->ParameterTestPidScript(ScriptDefinition(u"USER.TRIAL", u"var = ;"), text));
    // Testing builds the parameter on the side. Whether the trial compiled or not, its id must not
    // be found afterwards.
    EXPECT_EQ(kStatusPidNotFound, api->GetParameterInfo(u"USER.TRIAL", record));

    // Only the user's scripts go; the calculated parameters stay.
    ASSERT_EQ(kStatusSuccess, api->RemovePidScripts());
    EXPECT_EQ(calcCount, api->GetParameterCount());
    EXPECT_EQ(kStatusPidNotFound, api->GetParameterInfo(u"USER.GOOD", record));
}

TEST(ScriptDefinitionTraceTest, PrintsEveryFieldAndTheScriptIndentedWithoutCarriageReturns)
{
    // The callback is a plain function pointer, so the lambda cannot capture anything. It can
    // still use a variable with static storage; the clear below keeps a repeated run from counting
    // old lines.
    static std::vector<std::u16string> lines;
    lines.clear();
    SetObdiiVerbosePrintCallback([](const char16_t *text) { lines.emplace_back(text); });
    SetObdiiVerbosePrintEnabled(true);
    // Never initialised: printing a definition needs neither databases nor a vehicle.
    ObdiiInternalAPI api;
    PidScriptDefinition definition = ScriptDefinition(u"USER.X", u"a;\r\n\tb;");
    definition.EnglishPrecision = 3;
    api.TraceParameterScriptDefinition(definition);
    // Printing is switched off before the callback is removed, so that nothing is printed without
    // a receiver. Both settings outlive this test.
    SetObdiiVerbosePrintEnabled(false);
    SetObdiiVerbosePrintCallback(nullptr);
    ASSERT_EQ(10u, lines.size());
    EXPECT_EQ(u"    UniqueId = USER.X", lines[0]);
    EXPECT_EQ(u"    Priority = 2", lines[6]);
    EXPECT_EQ(u"    EnglishPrecision = 3", lines[7]);
    const std::u16string tab(8, u' ');
    // The whole script is one callback text with line breaks inside it. Each script line is
    // indented by 16 spaces, the carriage return is dropped and a tab becomes 8 more spaces, so
    // "b;" stands after 24.
    EXPECT_EQ(u"    PidScript:\n" + tab + tab + u"a;\n" + tab + tab + tab + u"b;", lines[9]);
}

#ifdef FAKEPLUGIN_PATH
// The fake plug-in library, opened by the test as well so that it can steer the plug-in.
class FakePluginControl
{
public:
    // Opening a library that is already loaded gives the same copy, so the functions found here
    // and the plug-in loaded by the facade share one state. That is how the test can set failures
    // and read the journal.
    FakePluginControl() : m_handle(dlopen(FAKEPLUGIN_PATH, RTLD_NOW)) {}
    ~FakePluginControl()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    bool IsOpen() const { return m_handle != nullptr; }
    // F has to be the exact function pointer type of the named symbol. The cast takes it as given,
    // so a wrong type would compile and only go wrong at the call.
    template <typename F>
    F Get(const char *name)
    {
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }

private:
    void *m_handle;
};

TEST_F(FacadePidsTest, PluginParametersAndCaptureStepsAndARefusedStartRolledBack)
{
    FakePluginControl fake;
    ASSERT_TRUE(fake.IsOpen());
    // The state lives in the library and not in a plug-in object, so it is reset before anything
    // is set up.
    fake.Get<FakePluginResetFunc>("FakePlugin_Reset")();
    ObdiiPluginPidInfo info;
    // Clears the fields that this test does not fill in, so that the plug-in does not receive
    // leftover stack contents.
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.uniqueId, "PLG.ONE");
    std::strcpy(info.name, "Plug-in value");
    fake.Get<FakePluginAddPidFunc>("FakePlugin_AddPid")(&info, 0);
    auto setFailure = fake.Get<FakePluginSetFailureFunc>("FakePlugin_SetFailure");
    // Asks for the journal again at each use and copies it, so every check sees the steps recorded
    // up to that moment.
    auto journal = [&] {
        return std::string(fake.Get<FakePluginGetJournalFunc>("FakePlugin_GetJournal")());
    };

    // Loaded into the instance's list as the facade's plug-in loading does.
    auto plugin = std::make_unique<ObdiiPlugin>(api->GetInstance());
    ASSERT_EQ(0u, plugin->Load(Utf8ToWideString(FAKEPLUGIN_PATH)));
    // The list takes ownership; the local pointer is empty from here on.
    api->GetInstance()->GetPluginList()->Add(std::move(plugin));
    EXPECT_EQ(kStatusNoVehicleSelected, api->LoadPluginPids());
    SelectGenericVehicle();
    ASSERT_EQ(kStatusSuccess, api->LoadPluginPids());
    ASSERT_EQ(1u, api->GetParameterCount());
    ObdiiPidInfoRecord record;
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(u"PLG.ONE", record));
    EXPECT_EQ(3u, record.Type);

    List()->Add(new FakePid(api->GetInstance(), u"TEST.LOG", 100));
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"DUMMY", u"", u"", u""));
    AuxLog aux;
    api->GetInstance()->AddAuxInput(new FakeAuxInput(aux, 0));

    // Makes the plug-in refuse its part of the start. The aux input counts one start and one stop,
    // which shows that aux inputs start before the plug-ins and are rolled back when a plug-in
    // fails.
    setFailure("Plugin_LoggingStart", 5);
    EXPECT_NE(kStatusSuccess, api->LoggingStart(1, Ids({u"TEST.LOG", u"PLG.ONE"}), false));
    EXPECT_FALSE(api->IsLoggingStarted());
    EXPECT_EQ(1, aux.started);
    EXPECT_EQ(1, aux.stopped);

    // Zero takes the failure away again, so the same start now succeeds.
    setFailure("Plugin_LoggingStart", 0);
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, Ids({u"TEST.LOG", u"PLG.ONE"}), false));
    EXPECT_NE(std::string::npos, journal().find("Plugin_LoggingStart 1 PLG.ONE"));
    EXPECT_EQ(kStatusSuccess, api->LoggingPause());
    EXPECT_NE(std::string::npos, journal().find("Plugin_LoggingPause"));
    EXPECT_EQ(kStatusSuccess, api->LoggingResume());
    EXPECT_NE(std::string::npos, journal().find("Plugin_LoggingResume"));
    // The plug-in's answer to the last step is the result.
    setFailure("Plugin_LoggingStop", 5);
    EXPECT_NE(kStatusSuccess, api->LoggingStop());
    EXPECT_FALSE(api->IsLoggingStarted());
    // One stop from the rolled-back start and one from this stop. The plug-in's failure is
    // reported, but it keeps neither the aux input nor the capture running.
    EXPECT_EQ(2, aux.stopped);
}
#endif

// The whole road of the worker: the ELM32x driver on the simulated adapter's pseudo-terminal.
TEST_F(FacadePidsTest, ElmConnectionScansValidatesAndLogsFramesIntoALogFile)
{
    testsupport::ElmSim sim;
    sim.SetIdentity(testsupport::ElmIdentity::Elm327v15());
    // A request of service $22 for 0xFC21 is answered with 62, the identifier and four data bytes.
    // 0xFC21 is in the 4-byte run of the block, so all of 12 34 56 78 belongs to the value.
    ASSERT_TRUE(sim.SetAnswer(0, "22FC21", "62 FC 21 12 34 56 78"));
    ASSERT_TRUE(sim.Start());

    SelectGenericVehicle();
    LoadEverything();
    ASSERT_EQ(kStatusSuccess, api->OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                                      u"OBDII_GENERIC"));
    ASSERT_TRUE(api->IsConnected());

    // The $FCxx parameters are read inside captures only.
    ObdiiPidValue value;
    // The parameter exists, so the answer is "not implemented" and not "not found"; the unknown id
    // on the next line shows the difference.
    EXPECT_EQ(kStatusNotImplemented, api->ScanPidByUniqueId(u"7E0.FC21", value, false, 0));
    EXPECT_EQ(kStatusPidNotFound, api->ScanPidByUniqueId(u"NO.SUCH", value, false, 0));

    ASSERT_EQ(kStatusSuccess, api->ValidatePids(1, nullptr));
    ObdiiPidInfoRecord record;
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(u"SAE.RPM", record));
    EXPECT_EQ(1u, record.Supported);
    // The test gave the adapter an answer for 0xFC21 only, yet the last parameter of the block is
    // described as supported after validation as well.
    ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(u"7E2.FC2F", record));
    EXPECT_EQ(1u, record.Supported);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(100.0, g_progress.back().second);

    // A data id of the parameter travels with every value it logs, into the saved description.
    ObdiiPid *fc21 = List()->FindPidByUniqueId(u"7E0.FC21");
    ASSERT_NE(nullptr, fc21);
    fc21->SetDataId(u"TEST.FC21");

    // The log file is shared by the whole process. It has to be empty before the capture, because
    // the loop below waits for its frame count.
    LogFileClear();
    ASSERT_EQ(kStatusSuccess, api->LoggingStart(1, Ids({u"7E0.FC21"}), false));
    // A limit on the steady clock, so a changed system time cannot shorten or lengthen it. If no
    // frames arrive, the loop ends after 30 seconds and the frame count check fails instead of the
    // test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LogFileGetFrameCount() < 2 && std::chrono::steady_clock::now() < deadline) {
        // The capture advances through these calls. Finished values reach LogIntoLogFile through
        // the logging callback, and that raises the frame count the loop waits for.
        api->ObdiiWorker();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(kStatusSuccess, api->LoggingStop());
    ASSERT_GE(LogFileGetFrameCount(), 2u);

    testsupport::TempDir dir;
    PString path = Utf8ToWideString((dir.Path() + "/capture.lgf").c_str());
    ASSERT_EQ(0, LogFileSaveToFile(path.c_str(), u"", nullptr, nullptr));
    // Emptied between saving and loading, so that everything checked from here on must have come
    // from the file.
    LogFileClear();
    ASSERT_EQ(0, LogFileLoadFromFile(path.c_str(), u"", nullptr, nullptr));
    ASSERT_GE(LogFileGetFrameCount(), 2u);
    ObdiiPidValue logged;
    ASSERT_TRUE(LogFileGetFramePidValueByUniqueId(0, u"7E0.FC21", logged));
    // 0x12345678 is 305419896: the four bytes are read with the highest first. English and metric
    // are the same because the raw number is logged without a conversion.
    EXPECT_EQ(305419896.0, logged.m_englishValue);
    EXPECT_EQ(305419896.0, logged.m_metricValue);
    EXPECT_EQ(PString(u"TEST.FC21"), logged.m_dataId);
    PidInfoRecord description;
    ASSERT_TRUE(LogFileGetPidInfo(u"7E0.FC21", description));
    EXPECT_EQ(PString(u"TEST.FC21"), description.m_dataId);

    // Closed here and not left to TearDown, because the simulated adapter is a local object and is
    // gone by the time TearDown runs.
    EXPECT_EQ(0u, api->CloseConnection());
    EXPECT_FALSE(api->IsConnected());
}

} // namespace

// A script parameter is described as supported only when every parameter it reads is: an input
// missing from the list, or one that is itself unsupported, makes it unsupported; a cycle counts
// as supported on its way round.
TEST_F(FacadePidsTest, AScriptParameterIsDescribedAsSupportedOnlyWhenAllItsInputsAre)
{
    if (!api->GetInstance()->GetPidScriptHost()) {
        ASSERT_EQ(0u, api->GetInstance()->InitializeScriptEngine());
    }
    SelectGenericVehicle();
    // USER.D shows that the check goes deeper than one step: both its inputs are in the list, but
    // USER.C reads the missing USER.Z and is unsupported, so USER.D is too. USER.E reads itself
    // and USER.A and stays supported.
    const struct {
        const char16_t *id;
        std::vector<const char16_t *> inputs;
        uint32_t supported;
    } cases[] = {
        {u"USER.A", {}, 1},
        {u"USER.B", {u"USER.A"}, 1},
        {u"USER.C", {u"USER.A", u"USER.Z"}, 0},
        {u"USER.D", {u"USER.B", u"USER.C"}, 0},
        {u"USER.E", {u"USER.E", u"USER.A"}, 1},
    };
    for (const auto &entry : cases) {
        ASSERT_EQ(kStatusSuccess,
                  api->ParameterAddPidScript(ScriptDefinition(
                      entry.id, u"Obdii.PidValue.English = 1; Obdii.PidValue.Metric = 1;")));
        // The script text reads no other parameter, so the inputs are added to the finished
        // parameter by hand. The same short script can then serve every case.
        ObdiiPid *pid = api->GetInstance()->GetPidList()->FindPidByUniqueId(entry.id);
        ASSERT_NE(pid, nullptr);
        for (const char16_t *input : entry.inputs)
            pid->AddRequiredPid(input);
    }
    // A second loop, so that the whole set is in the list before the first description is asked
    // for. The result then does not depend on the order of the table.
    for (const auto &entry : cases) {
        ObdiiPidInfoRecord record;
        ASSERT_EQ(kStatusSuccess, api->GetParameterInfo(entry.id, record));
        EXPECT_EQ(entry.supported, record.Supported) << WideToUtf8String(entry.id);
    }
}
