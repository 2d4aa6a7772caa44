// The event types' allocation order, every event class's type and id, deep clones and the owning
// arrays the events carry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>
#include <vector>

#include <wx/debug.h>
#include <wx/event.h>
#include <wx/thread.h>

#include "brevik/app/obdiievents.h"

namespace
{

// Handlers, the event classes and the lookup by index all depend on one table. The loop proves
// that each entry equals the first type plus its index, so inserting or moving a type shifts every
// index behind it and the fixed positions checked below have to follow.
TEST(ObdiiEventTypes, AreAllocatedConsecutivelyInTableOrder)
{
    // Type numbers are handed out at run time, so the test takes entry 0 as its base and compares
    // offsets from it, not absolute numbers.
    const wxEventType first = GetObdiiEventTypeAt(0);
    EXPECT_EQ(first, LogFrameCapturedEventType);
    for (int i = 1; i < kObdiiEventTypeCount; ++i)
        EXPECT_EQ(GetObdiiEventTypeAt(i), first + i) << "index " << i;
    // The result types come first and the requests follow directly: the last result sits at the
    // result count minus one and the first request, the stop, at the result count itself.
    EXPECT_EQ(GetObdiiEventTypeAt(kObdiiResultEventTypeCount - 1),
              ObdiiCallbackAskUserForChoiceEventType);
    EXPECT_EQ(GetObdiiEventTypeAt(kObdiiResultEventTypeCount), ObdiiWorkerStopThreadEventType);
    // Indexes 48, 50 and 66 are the request types without a row in AllClasses. The class test
    // cannot notice them moving, so their places are pinned here.
    EXPECT_EQ(GetObdiiEventTypeAt(48), ObdiiWorkerDetectT16EventType);
    EXPECT_EQ(GetObdiiEventTypeAt(50), ObdiiWorkerLookupDtcDescriptionEventType);
    EXPECT_EQ(GetObdiiEventTypeAt(66), ObdiiWorkerScanPidByUniqueIdEventType);
    EXPECT_EQ(GetObdiiEventTypeAt(kObdiiEventTypeCount - 1), ObdiiWorkerClearPidPrivateDataEventType);
    // The lookup accepts any int: one past the last entry and a negative index both give
    // wxEVT_NULL instead of reading outside the table.
    EXPECT_EQ(GetObdiiEventTypeAt(kObdiiEventTypeCount), wxEVT_NULL);
    EXPECT_EQ(GetObdiiEventTypeAt(-1), wxEVT_NULL);
}

// One row of the class table: how to build an event and which type it must report. The expected
// type is written out by hand in each row, so a class constructed with a neighbour's type is
// caught.
struct ClassCase {
    // Printed with each failed check, since all rows run through the same loop.
    const char *name;
    // Returns a newly allocated event that the caller must delete; the class test puts it straight
    // into a unique_ptr.
    std::function<wxEvent *()> make;
    wxEventType type;
};

// Builds a value record whose fields differ from each other, so a copy that mixes up two fields
// shows. Identifier and English value come from the caller and the rest is fixed.
ObdiiPidValue MakeValue(const char16_t *uniqueId, double english)
{
    ObdiiPidValue value;
    value.m_uniqueId = uniqueId;
    value.m_dataId = u"DATA";
    value.m_englishValue = english;
    // Doubling is no unit conversion, it just keeps the two numbers apart: an English value of
    // 32.5 gives a metric value of 65.
    value.m_metricValue = english * 2;
    value.m_englishText = u"e";
    value.m_metricText = u"m";
    value.m_timestamp = 77;
    return value;
}

// Builds one row for each event class that exists. A new class is not covered by the test below
// until it gets a row here, and the expected number of rows there must grow with it.
std::vector<ClassCase> AllClasses()
{
    // Static, because the factories run after this function has returned: a lambda can use a
    // static without capturing it, while a plain local array would be gone by then.
    static const uint8_t bytes[2] = {1, 2};
    PArrayString list;
    list.Add(u"x");
    // Also used after the return, but captured by value: the lambda carries its own copy of the
    // whole array, just as the other rows carry a copy of the list.
    ObdiiO2SensorTestResults sensors[ObdiiO2SensorTestResultsEvent::kSensorCount];
    return {
        {"LogFrameCaptured", [] { return new LogFrameCapturedEvent(3); }, LogFrameCapturedEventType},
        {"LogFramePidCaptured", [] { return new LogFramePidCapturedEvent(MakeValue(u"A", 1)); },
         LogFramePidCapturedEventType},
        {"ShowStatusDialog", [] { return new ShowStatusDialogEvent(StatusScopeRecord(), true); },
         ShowStatusDialogEventType},
        {"Connected", [] { return new ObdiiConnectedEvent(0); }, ObdiiConnectedEventType},
        {"Disconnected", [] { return new ObdiiDisconnectedEvent; }, ObdiiDisconnectedEventType},
        {"Vin", [] { return new ObdiiVinEvent(u"VIN"); }, ObdiiVinEventType},
        {"ScanTroubleCodes", [] { return new ObdiiScanTroubleCodesEvent; },
         ObdiiScanTroubleCodesEventType},
        {"ClearTroubleCodes", [] { return new ObdiiClearTroubleCodesEvent(true); },
         ObdiiClearTroubleCodesEventType},
        {"GetMiscDtcInfo", [] { return new ObdiiGetMiscDtcInfoEvent; }, ObdiiGetMiscDtcInfoEventType},
        {"LoadVinBasedConfig", [list] { return new ObdiiLoadVinBasedConfigEvent(true, list); },
         ObdiiLoadVinBasedConfigEventType},
        {"GetParameterList", [] { return new ObdiiGetParameterListEvent(nullptr, 0); },
         ObdiiGetParameterListEventType},
        {"UpdateFrameTitle", [] { return new ObdiiUpdateFrameTitleEvent; },
         ObdiiUpdateFrameTitleEventType},
        {"DisplayErrorMessage", [] { return new ObdiiDisplayErrorMessageEvent("m", "c"); },
         ObdiiDisplayErrorMessageEventType},
        {"GetFreezeFrameData", [] { return new ObdiiGetFreezeFrameDataEvent; },
         ObdiiGetFreezeFrameDataEventType},
        {"LookupDtcDescription", [] { return new ObdiiLookupDtcDescriptionEvent(u"d"); },
         ObdiiLookupDtcDescriptionEventType},
        {"MessageReceived", [] { return new ObdiiMessageReceivedEvent(2, bytes); },
         ObdiiMessageReceivedEventType},
        {"MonitorStatus", [] { return new ObdiiMonitorStatusEvent(ObdiiMonitorStatus()); },
         ObdiiMonitorStatusEventType},
        {"VehicleInfoDetected", [] { return new ObdiiVehicleInfoDetectedEvent(u"<x/>"); },
         ObdiiVehicleInfoDetectedEventType},
        {"CallbackGetStringSelection",
         [list] {
             // The mutex, condition and result may be null because the event is only built and
             // cloned here, and no handler ever answers the prompt.
             return new ObdiiCallbackGetStringSelectionEvent(nullptr, nullptr, nullptr, u"p", u"c",
                                                             list);
         },
         ObdiiCallbackGetStringSelectionEventType},
        {"LoggingStatus", [] { return new ObdiiLoggingStatusEvent(1); }, ObdiiLoggingStatusEventType},
        {"TestPidScriptStatus", [] { return new ObdiiTestPidScriptStatusEvent(1, "ok"); },
         ObdiiTestPidScriptStatusEventType},
        {"LoadPluginStatus", [] { return new ObdiiLoadPluginStatusEvent(1, "/p"); },
         ObdiiLoadPluginStatusEventType},
        {"LoadedPluginList", [list] { return new ObdiiLoadedPluginListEvent(list, list); },
         ObdiiLoadedPluginListEventType},
        {"O2SensorTestResults",
         [sensors] { return new ObdiiO2SensorTestResultsEvent(ObdiiO2SensorLocations(), sensors); },
         ObdiiO2SensorTestResultsEventType},
        {"YearMakeModelList",
         [list] { return new ObdiiYearMakeModelListEvent(list, list, list, list); },
         ObdiiYearMakeModelListEventType},
        {"VehicleObdiiKey", [] { return new ObdiiVehicleObdiiKeyEvent("K", true, false); },
         ObdiiVehicleObdiiKeyEventType},
        {"PidValidationCompleted", [] { return new ObdiiPidValidationCompletedEvent(u"x"); },
         ObdiiPidValidationCompletedEventType},
        {"ConnectionStatus", [] { return new ObdiiConnectionStatusEvent(3, 1); },
         ObdiiConnectionStatusEventType},
        {"PidValueByUniqueId",
         [] { return new ObdiiPidValueByUniqueIdEvent(ObdiiPidValueArray(), PArrayBool()); },
         ObdiiPidValueByUniqueIdEventType},
        {"PidValueByDataId",
         [] {
             return new ObdiiPidValueByDataIdEvent(ObdiiPidValueArray(), wxArrayString(),
                                                   PArrayBool());
         },
         ObdiiPidValueByDataIdEventType},
        {"PidInfoChanged", [] { return new ObdiiPidInfoChangedEvent; }, ObdiiPidInfoChangedEventType},
        {"CallbackShowUserAlertMessage",
         [] { return new ObdiiCallbackShowUserAlertMessageEvent(nullptr, nullptr, u"c", u"m"); },
         ObdiiCallbackShowUserAlertMessageEventType},
        {"CallbackAskUserForChoice",
         [list] {
             // Null for the same reason as in the string selection row: nobody waits for this
             // answer.
             return new ObdiiCallbackAskUserForChoiceEvent(nullptr, nullptr, nullptr, u"c", u"m",
                                                           list);
         },
         ObdiiCallbackAskUserForChoiceEventType},
        {"WorkerStopThread", [] { return new ObdiiWorkerStopThreadEvent; },
         ObdiiWorkerStopThreadEventType},
        {"WorkerOpenConnection", [] { return new ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false); },
         ObdiiWorkerOpenConnectionEventType},
        {"WorkerCloseConnection", [] { return new ObdiiWorkerCloseConnectionEvent; },
         ObdiiWorkerCloseConnectionEventType},
        {"WorkerStartLogCapture", [list] { return new ObdiiWorkerStartLogCaptureEvent(2, 1, list); },
         ObdiiWorkerStartLogCaptureEventType},
        {"WorkerStopLogCapture", [] { return new ObdiiWorkerStopLogCaptureEvent; },
         ObdiiWorkerStopLogCaptureEventType},
        {"WorkerPauseResumeLogCapture", [] { return new ObdiiWorkerPauseResumeLogCaptureEvent(1); },
         ObdiiWorkerPauseResumeLogCaptureEventType},
        {"WorkerRefreshLogCapturePids", [] { return new ObdiiWorkerRefreshLogCapturePidsEvent; },
         ObdiiWorkerRefreshLogCapturePidsEventType},
        {"WorkerScanTroubleCodes", [] { return new ObdiiWorkerScanTroubleCodesEvent; },
         ObdiiWorkerScanTroubleCodesEventType},
        {"WorkerClearTroubleCodes", [] { return new ObdiiWorkerClearTroubleCodesEvent; },
         ObdiiWorkerClearTroubleCodesEventType},
        {"WorkerGetMiscDtcInfo", [] { return new ObdiiWorkerGetMiscDtcInfoEvent; },
         ObdiiWorkerGetMiscDtcInfoEventType},
        {"WorkerLoadPidSet",
         [] { return new ObdiiWorkerLoadPidSetEvent(u"Y", u"M", u"Mo", u"T", u"K", 1); },
         ObdiiWorkerLoadPidSetEventType},
        {"WorkerGetParameterList", [] { return new ObdiiWorkerGetParameterListEvent; },
         ObdiiWorkerGetParameterListEventType},
        {"WorkerSetParameterInfo",
         [] { return new ObdiiWorkerSetParameterInfoEvent(ObdiiPidInfoRecord{}); },
         ObdiiWorkerSetParameterInfoEventType},
        {"WorkerDetectSupportedPids", [] { return new ObdiiWorkerDetectSupportedPidsEvent(1, u"x"); },
         ObdiiWorkerDetectSupportedPidsEventType},
        {"WorkerDetectVehicleInfo", [] { return new ObdiiWorkerDetectVehicleInfoEvent(u"x"); },
         ObdiiWorkerDetectVehicleInfoEventType},
        {"WorkerGetFreezeFrameData", [] { return new ObdiiWorkerGetFreezeFrameDataEvent(0); },
         ObdiiWorkerGetFreezeFrameDataEventType},
        {"WorkerSendObdiiMessage", [] { return new ObdiiWorkerSendObdiiMessageEvent(2, bytes); },
         ObdiiWorkerSendObdiiMessageEventType},
        {"WorkerSendObdiiMessageJ1979", [] { return new ObdiiWorkerSendObdiiMessageJ1979Event(1, 0x0C); },
         ObdiiWorkerSendObdiiMessageJ1979EventType},
        {"WorkerGetMonitorStatus", [] { return new ObdiiWorkerGetMonitorStatusEvent; },
         ObdiiWorkerGetMonitorStatusEventType},
        {"WorkerTestPidScript",
         [] { return new ObdiiWorkerTestPidScriptEvent(PidScriptListItem(), nullptr); },
         ObdiiWorkerTestPidScriptEventType},
        {"WorkerReloadPidScripts", [] { return new ObdiiWorkerReloadPidScriptsEvent; },
         ObdiiWorkerReloadPidScriptsEventType},
        {"WorkerLoadPlugin", [] { return new ObdiiWorkerLoadPluginEvent("/p.so", nullptr); },
         ObdiiWorkerLoadPluginEventType},
        {"WorkerUnloadPlugin", [] { return new ObdiiWorkerUnloadPluginEvent("p"); },
         ObdiiWorkerUnloadPluginEventType},
        {"WorkerGetPluginList", [] { return new ObdiiWorkerGetPluginListEvent(nullptr); },
         ObdiiWorkerGetPluginListEventType},
        {"WorkerReloadPluginPids", [] { return new ObdiiWorkerReloadPluginPidsEvent; },
         ObdiiWorkerReloadPluginPidsEventType},
        {"WorkerShowPluginSettingsDialog", [] { return new ObdiiWorkerShowPluginSettingsDialogEvent("p"); },
         ObdiiWorkerShowPluginSettingsDialogEventType},
        {"WorkerGetO2SensorTestResults", [] { return new ObdiiWorkerGetO2SensorTestResultsEvent; },
         ObdiiWorkerGetO2SensorTestResultsEventType},
        {"WorkerGetYearMakeModelList",
         [] { return new ObdiiWorkerGetYearMakeModelListEvent(nullptr, "", "", "", ""); },
         ObdiiWorkerGetYearMakeModelListEventType},
        {"WorkerGetVehicleObdiiKey",
         [] { return new ObdiiWorkerGetVehicleObdiiKeyEvent(nullptr, "", "", "", ""); },
         ObdiiWorkerGetVehicleObdiiKeyEventType},
        {"WorkerPidInfoChanged", [] { return new ObdiiWorkerPidInfoChangedEvent(u"x", true, false); },
         ObdiiWorkerPidInfoChangedEventType},
        {"WorkerReadVin", [] { return new ObdiiWorkerReadVinEvent; }, ObdiiWorkerReadVinEventType},
        {"WorkerScanPidByDataId",
         [] { return new ObdiiWorkerScanPidByDataIdEvent(wxArrayString(), "", nullptr); },
         ObdiiWorkerScanPidByDataIdEventType},
        {"WorkerAuxInputDataImport", [] { return new ObdiiWorkerAuxInputDataImportEvent("PLX", "COM1"); },
         ObdiiWorkerAuxInputDataImportEventType},
        {"WorkerClearPidPrivateDataValues",
         [] { return new ObdiiWorkerClearPidPrivateDataValuesEvent("a,b", ""); },
         ObdiiWorkerClearPidPrivateDataValuesEventType},
        {"WorkerSetPidPrivateDataValues",
         [] { return new ObdiiWorkerSetPidPrivateDataValuesEvent("a", "+1"); },
         ObdiiWorkerSetPidPrivateDataValuesEventType},
        {"WorkerClearPidPrivateData", [] { return new ObdiiWorkerClearPidPrivateDataEvent(0); },
         ObdiiWorkerClearPidPrivateDataEventType},
    };
}

// Runs the same checks over each row: the type and id set by the constructor, then a clone that is
// a separate object of the same class. Cloning matters because wxWidgets queues a clone of an
// event passed to AddPendingEvent, so a faulty Clone would change what the handler receives.
TEST(ObdiiEventClasses, EachSetsItsOwnTypeAndAnyIdAndClonesAsItsOwnClass)
{
    // Collects the types of the rows already handled, so that each new row can be compared with
    // all earlier ones.
    std::vector<wxEventType> seen;
    for (const ClassCase &c : AllClasses()) {
        std::unique_ptr<wxEvent> event(c.make());
        EXPECT_EQ(event->GetEventType(), c.type) << c.name;
        // With wxID_ANY the event carries no particular window id; a handler bound to one specific
        // id would not match it.
        EXPECT_EQ(event->GetId(), wxID_ANY) << c.name;
        std::unique_ptr<wxEvent> clone(event->Clone());
        // An assertion that ends the test, because the checks after it dereference the clone.
        ASSERT_NE(clone.get(), nullptr) << c.name;
        EXPECT_NE(clone.get(), event.get()) << c.name;
        EXPECT_EQ(clone->GetEventType(), c.type) << c.name;
        // Compares the dynamic classes. A class that forgot its own Clone would inherit one that
        // creates a base object: the type number could still match, but the data of the derived
        // class would be lost.
        EXPECT_EQ(typeid(*clone), typeid(*event)) << c.name;
        // Two classes sharing a type would make the event table call a handler with an object of
        // the wrong class, so every pair of rows is compared once. The current type is added only
        // afterwards, otherwise it would collide with itself.
        for (wxEventType other : seen)
            EXPECT_NE(other, c.type) << c.name << " shares a type";
        seen.push_back(c.type);
    }
    // 33 results and 36 request classes; three request types have no class.
    EXPECT_EQ(seen.size(), 69u);
}

// Each block builds a source event, clones it and lets the source die at the closing brace.
// Everything read afterwards must therefore belong to the clone, except the reply window, which is
// carried as a plain pointer and has to outlive the events.
TEST(ObdiiRequestEvents, ClonesCopyTextsAndListsDeeplyAndReplyToWindowsAsPointers)
{
    wxEvtHandler replyTo;
    std::unique_ptr<wxEvent> clone;
    {
        // Local to the block, so the list is destroyed before the clone is read.
        PArrayString pids;
        pids.Add(u"SAE.RPM");
        pids.Add(u"SAE.VSS");
        ObdiiWorkerStartLogCaptureEvent source(2, 1, pids);
        // Emptied before cloning: the two entries expected below prove that the event copied the
        // list when it was constructed, not when it was cloned.
        pids.RemoveAll();
        clone.reset(source.Clone());
    }
    // The static_cast is unchecked; it relies on Clone returning the same class, which the class
    // test establishes.
    auto *capture = static_cast<ObdiiWorkerStartLogCaptureEvent *>(clone.get());
    EXPECT_EQ(capture->GetCaptureMode(), 2);
    EXPECT_EQ(capture->GetScanModeKind(), 1);
    ASSERT_EQ(capture->GetPids().GetCount(), 2u);
    // Reading the second entry shows that order and text both survive, not just the count.
    EXPECT_TRUE(*capture->GetPids().GetAt(1) == u"SAE.VSS");

    {
        wxArrayString ids;
        ids.Add("TPMS.FL");
        ObdiiWorkerScanPidByDataIdEvent source(ids, "Reading tires...", &replyTo);
        clone.reset(source.Clone());
    }
    auto *scan = static_cast<ObdiiWorkerScanPidByDataIdEvent *>(clone.get());
    ASSERT_EQ(scan->GetIds().GetCount(), 1u);
    EXPECT_EQ(scan->GetIds()[0], "TPMS.FL");
    EXPECT_EQ(scan->GetStatusText(), "Reading tires...");
    // Compared by address: the clone must refer to the very same handler, since a reply sent to a
    // copy would reach nobody.
    EXPECT_EQ(scan->GetReplyTo(), &replyTo);

    {
        // The diagnostic type has its highest and its lowest bit set, so storing it in a narrower
        // field would lose one and fail the comparison. The key is empty on purpose and must come
        // back empty.
        ObdiiWorkerLoadPidSetEvent source(u"2004", u"Make", u"Model", u"Type", u"", 0x80000001u);
        clone.reset(source.Clone());
    }
    auto *load = static_cast<ObdiiWorkerLoadPidSetEvent *>(clone.get());
    EXPECT_TRUE(load->GetYear() == u"2004");
    EXPECT_TRUE(load->GetType() == u"Type");
    EXPECT_TRUE(load->GetObdiiKey().IsEmpty());
    EXPECT_EQ(load->GetDiagnosticType(), 0x80000001u);

    {
        // The two flags differ, so swapping them in the constructor or the clone would show.
        ObdiiWorkerPidInfoChangedEvent source(u"<pid_info/>", true, false);
        clone.reset(source.Clone());
    }
    auto *changed = static_cast<ObdiiWorkerPidInfoChangedEvent *>(clone.get());
    EXPECT_TRUE(changed->GetPidInfo() == u"<pid_info/>");
    EXPECT_TRUE(changed->GetApplyXml());
    EXPECT_FALSE(changed->GetApplySelection());
}

// Covers requests that carry a whole record instead of single values: a plain structure with a
// fixed text buffer, and a script item made of several texts and numbers.
TEST(ObdiiRequestEvents, RecordsAndScriptItemsAreCopiedWhole)
{
    std::unique_ptr<wxEvent> clone;
    {
        // The braces zero the whole record, so fields not set below have a defined value when it
        // is copied.
        ObdiiPidInfoRecord info{};
        info.Priority = 2;
        info.UnitSystem = 1;
        // Eight characters are the seven of the identifier plus its terminating zero, which
        // PString needs to find the end when the buffer is read back.
        std::char_traits<char16_t>::copy(info.UniqueId, u"SAE.RPM", 8);
        ObdiiWorkerSetParameterInfoEvent source(info);
        // Changed after the event was built: the clone must still report priority 2, the value at
        // construction.
        info.Priority = 3;
        clone.reset(source.Clone());
    }
    const ObdiiPidInfoRecord &info =
        static_cast<ObdiiWorkerSetParameterInfoEvent &>(*clone).GetInfo();
    EXPECT_EQ(info.Priority, 2);
    EXPECT_EQ(info.UnitSystem, 1);
    EXPECT_TRUE(PString(info.UniqueId) == u"SAE.RPM");

    wxEvtHandler editor;
    {
        PidScriptListItem item;
        item.UniqueId = u"USER.BOOST";
        item.Name = u"Boost";
        item.EnglishPrecision = 1;
        item.ExecutionOrder = 4;
        item.PidScript = u"Obdii.PidValue = 1;";
        ObdiiWorkerTestPidScriptEvent source(item, &editor);
        clone.reset(source.Clone());
    }
    auto &test = static_cast<ObdiiWorkerTestPidScriptEvent &>(*clone);
    EXPECT_TRUE(test.GetItem().UniqueId == u"USER.BOOST");
    EXPECT_TRUE(test.GetItem().PidScript == u"Obdii.PidValue = 1;");
    EXPECT_EQ(test.GetItem().ExecutionOrder, 4);
    // The item is copied but the reply handler is not: the clone points to the editor declared
    // outside the block.
    EXPECT_EQ(test.GetReplyTo(), &editor);
}

// The parameter list is the exception to deep cloning: clones share one record array through a
// shared_ptr. The test follows the owners one by one, from source to clone to a handler's own
// copy, and checks that the array goes with the last of them.
TEST(ObdiiResultEvents, ParameterListIsSharedByClonesAndFreedByTheLastHolder)
{
    // The trailing parentheses zero both records, so only the priority set on the next line is
    // non-zero.
    std::shared_ptr<ObdiiPidInfoRecord[]> records(new ObdiiPidInfoRecord[2]());
    records[1].Priority = 3;
    // A weak_ptr sees whether the array still exists without keeping it alive, so it does not
    // disturb the count of owners being tested.
    std::weak_ptr<ObdiiPidInfoRecord[]> watch = records;
    std::unique_ptr<wxEvent> clone;
    {
        // Moving empties the local pointer and leaves the event as the one owner. Passing a copy
        // instead would keep the array alive to the end of the test, and the final expiry check
        // would fail.
        ObdiiGetParameterListEvent source(std::move(records), 2);
        clone.reset(source.Clone());
        auto &copy = static_cast<ObdiiGetParameterListEvent &>(*clone);
        EXPECT_EQ(copy.GetRecords().get(), source.GetRecords().get()) << "records are not copied";
    }
    auto &copy = static_cast<ObdiiGetParameterListEvent &>(*clone);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetRecords()[1].Priority, 3);
    // What a handler does when it needs the records for longer than the event: it takes its own
    // share before the event is deleted.
    std::shared_ptr<ObdiiPidInfoRecord[]> kept = copy.GetRecords();
    // Deletes the event, so the reference copy must not be used from here on; kept is now the last
    // owner.
    clone.reset();
    EXPECT_FALSE(watch.expired()) << "the handler keeps the records";
    kept.reset();
    EXPECT_TRUE(watch.expired());

    // A count without records is reduced to 0, so a reader looping up to GetCount never touches
    // the null array.
    ObdiiGetParameterListEvent none(nullptr, 5);
    EXPECT_EQ(none.GetCount(), 0);
}

// A message keeps its own copy of the bytes up to the given length. Reading is tolerant: positions
// behind the message give 0 and a larger index wraps round, so GetByte(257) reads byte 1, because
// 257 - 256 = 1.
TEST(ObdiiRequestEvents, MessageBytesHoldExactlyTheLengthAndIndexModulo256)
{
    const uint8_t bytes[3] = {0x01, 0x0C, 0xFF};
    // Two of the three bytes are handed over; the 0xFF behind them must not leak into the event.
    ObdiiWorkerSendObdiiMessageEvent message(2, bytes);
    std::unique_ptr<wxEvent> clone(message.Clone());
    auto *copy = static_cast<ObdiiWorkerSendObdiiMessageEvent *>(clone.get());
    EXPECT_EQ(copy->GetLength(), 2);
    EXPECT_EQ(copy->GetByte(0), 0x01);
    EXPECT_EQ(copy->GetByte(1), 0x0C);
    EXPECT_EQ(copy->GetByte(2), 0) << "the third byte was not part of the message";
    EXPECT_EQ(copy->GetByte(257), 0x0C) << "index taken modulo 256";
    EXPECT_EQ(copy->GetByte(255), 0) << "any index is readable";

    ObdiiWorkerSendObdiiMessageEvent empty(0, nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    // A null buffer wins over the stated length: 5 becomes 0, and nothing is read through the
    // pointer.
    ObdiiWorkerSendObdiiMessageEvent noBuffer(5, nullptr);
    EXPECT_EQ(noBuffer.GetLength(), 0) << "no buffer means no bytes";

    // The longest message tried: 255 bytes fill indexes 0 to 254, which leaves index 255 readable
    // as 0.
    std::vector<uint8_t> full(255, 0xAB);
    ObdiiMessageReceivedEvent received(255, full.data());
    EXPECT_EQ(received.GetLength(), 255);
    EXPECT_EQ(received.GetByte(254), 0xAB);
    EXPECT_EQ(received.GetByte(255), 0);
}

// The code lists own their entries, so a clone must duplicate each entry and not just the
// pointers. With shared entries the reads below would touch memory that was freed along with the
// source.
TEST(ObdiiResultEvents, TroubleCodeCloneOwnsItsListsAfterTheSourceIsGone)
{
    std::unique_ptr<wxEvent> clone;
    {
        ObdiiScanTroubleCodesEvent source;
        source.AddStoredCode({u"P0301", u"Cylinder 1 misfire", 1});
        source.AddStoredCode({u"P0420", u"Catalyst efficiency", 1});
        source.AddPendingCode({u"P0171", u"System too lean", 2});
        clone.reset(source.Clone());
        // Added after cloning: the clone's permanent list must stay empty, which shows that the
        // two events no longer share a list.
        source.AddPermanentCode({u"U0100", u"Lost communication", 4});
    }
    auto *codes = static_cast<ObdiiScanTroubleCodesEvent *>(clone.get());
    ASSERT_EQ(codes->GetStoredCodes().GetCount(), 2u);
    EXPECT_TRUE(codes->GetStoredCodes().Item(1)->m_code == u"P0420");
    EXPECT_TRUE(codes->GetStoredCodes().Item(0)->m_description == u"Cylinder 1 misfire");
    ASSERT_EQ(codes->GetPendingCodes().GetCount(), 1u);
    EXPECT_EQ(codes->GetPendingCodes().Item(0)->m_status, 2u);
    EXPECT_TRUE(codes->GetPermanentCodes().IsEmpty());
    // Two codes occupy indexes 0 and 1; asking for index 2 gives null, so callers can test the
    // pointer.
    EXPECT_EQ(codes->GetStoredCodes().Item(2), nullptr);
}

// A fresh event reads as lamp off, no code and zeros, so a value that was never filled in cannot
// be told from a real zero. The second half sets some of the fields and checks that the clone
// keeps those and leaves the others at zero.
TEST(ObdiiResultEvents, MiscDtcInfoStartsOffEmptyAndZero)
{
    ObdiiGetMiscDtcInfoEvent info;
    EXPECT_FALSE(info.GetMilOn());
    EXPECT_TRUE(info.GetFreezeFrameDtc().IsEmpty());
    EXPECT_EQ(info.GetMilDistance(), 0);
    EXPECT_EQ(info.GetWarmUpsSinceCleared(), 0);
    EXPECT_EQ(info.GetDistanceSinceCleared(), 0);
    EXPECT_EQ(info.GetMilTime(), 0);
    EXPECT_EQ(info.GetTimeSinceCleared(), 0);

    info.SetMilOn(true);
    info.SetFreezeFrameDtc(u"P0301");
    info.SetWarmUpsSinceCleared(12);
    info.SetTimeSinceCleared(300);
    std::unique_ptr<wxEvent> clone(info.Clone());
    auto *copy = static_cast<ObdiiGetMiscDtcInfoEvent *>(clone.get());
    EXPECT_TRUE(copy->GetMilOn());
    EXPECT_TRUE(copy->GetFreezeFrameDtc() == u"P0301");
    EXPECT_EQ(copy->GetWarmUpsSinceCleared(), 12);
    EXPECT_EQ(copy->GetTimeSinceCleared(), 300);
    // Never set above, so a clone that copied a neighbouring number into this field would fail
    // here.
    EXPECT_EQ(copy->GetMilDistance(), 0);
}

// A prompt event lets one thread wait for an answer given by another. The clone that reaches the
// handler must therefore carry the waiter's own mutex, condition and result address, while prompt
// and choices are copied like any other text.
TEST(ObdiiResultEvents, PromptEventsShareTheWaitersMutexConditionAndResult)
{
    wxMutex mutex;
    // Built on the mutex, so it is declared after it and destroyed before it. All three shared
    // objects are declared ahead of the events that point to them.
    wxCondition condition(mutex);
    int result = 5;
    PArrayString choices;
    choices.Add(u"ECU 1");
    choices.Add(u"ECU 2");
    ObdiiCallbackGetStringSelectionEvent source(&mutex, &condition, &result, u"Choose", u"ECU",
                                                choices);
    std::unique_ptr<wxEvent> clone(source.Clone());
    auto *copy = static_cast<ObdiiCallbackGetStringSelectionEvent *>(clone.get());
    EXPECT_EQ(copy->GetMutex(), &mutex);
    EXPECT_EQ(copy->GetCondition(), &condition);
    // The address is what counts, not the 5 stored there: an answer written to a copy would never
    // reach the waiter.
    EXPECT_EQ(copy->GetResult(), &result);
    EXPECT_TRUE(copy->GetPrompt() == u"Choose");
    ASSERT_EQ(copy->GetChoices().GetCount(), 2u);
    EXPECT_NE(copy->GetChoices().GetAt(0), source.GetChoices().GetAt(0)) << "texts are copied";
}

// Values, identifiers and flags are three parallel lists: the same index in each describes the
// same request. The clone must keep them in step after the source event is gone.
TEST(ObdiiResultEvents, ValueEventsCopyValuesIdentifiersAndFlags)
{
    ObdiiPidValueArray values;
    values.Add(MakeValue(u"TPMS.FL", 32.5));
    values.Add(MakeValue(u"TPMS.FR", 31.0));
    wxArrayString ids;
    ids.Add("FL");
    ids.Add("FR");
    PArrayBool succeeded;
    succeeded.Add(true);
    succeeded.Add(false);
    std::unique_ptr<wxEvent> clone;
    {
        ObdiiPidValueByDataIdEvent source(values, ids, succeeded);
        clone.reset(source.Clone());
    }
    // Empties the caller's array, so the values read below can only come from the clone.
    values.Clear();
    auto *copy = static_cast<ObdiiPidValueByDataIdEvent *>(clone.get());
    ASSERT_EQ(copy->GetValueCount(), 2u);
    EXPECT_DOUBLE_EQ(copy->GetValueAt(0)->m_englishValue, 32.5);
    EXPECT_TRUE(copy->GetValueAt(1)->m_uniqueId == u"TPMS.FR");
    EXPECT_EQ(copy->GetIdAt(1), "FR");
    EXPECT_TRUE(copy->GetSucceededAt(0));
    EXPECT_FALSE(copy->GetSucceededAt(1));
    // Past the end, each getter answers with an empty result: null, an empty text or false. False
    // is also what the failed request at index 1 reports, so compare the index with GetValueCount
    // before trusting the flag.
    EXPECT_EQ(copy->GetValueAt(2), nullptr);
    EXPECT_TRUE(copy->GetIdAt(2).empty());
    EXPECT_FALSE(copy->GetSucceededAt(2));
}

// The event copies the fixed-size sensor array into itself, so it does not depend on the caller's
// array once it is built.
TEST(ObdiiResultEvents, OxygenSensorRecordsAreHeldByValue)
{
    ObdiiO2SensorLocations locations;
    locations.present[3] = 1;
    ObdiiO2SensorTestResults sensors[ObdiiO2SensorTestResultsEvent::kSensorCount];
    sensors[7].bank = 2;
    sensors[7].results[0].value = 0.45;
    ObdiiO2SensorTestResultsEvent source(locations, sensors);
    // Overwritten after construction; the clone must still show bank 2.
    sensors[7].bank = 9;
    std::unique_ptr<wxEvent> clone(source.Clone());
    auto *copy = static_cast<ObdiiO2SensorTestResultsEvent *>(clone.get());
    EXPECT_EQ(copy->GetLocations()->present[3], 1u);
    ASSERT_NE(copy->GetSensor(7), nullptr);
    EXPECT_EQ(copy->GetSensor(7)->bank, 2u);
    EXPECT_DOUBLE_EQ(copy->GetSensor(7)->results[0].value, 0.45);
    // Index 7 is the last sensor, so 8 gives null instead of a pointer behind the array.
    EXPECT_EQ(copy->GetSensor(8), nullptr);
}

// Takes the route a result travels in practice: it is queued on a handler, cloned by wxWidgets on
// the way in and later delivered to whatever is bound to its type.
TEST(ObdiiResultEvents, QueuedCloneReachesTheHandlerBoundToItsType)
{
    wxEvtHandler frame;
    std::vector<int32_t> statuses;
    // Guards the checks inside the handler: if it were never called, they would not run and the
    // test would pass without testing anything.
    bool frameSeen = false;
    frame.Bind(ObdiiLoggingStatusEventType,
               [&](ObdiiLoggingStatusEvent &event) { statuses.push_back(event.GetStatus()); });
    frame.Bind(LogFrameCapturedEventType, [&](LogFrameCapturedEvent &event) {
        frameSeen = true;
        EXPECT_EQ(event.GetFrameNumber(), 41);
        EXPECT_TRUE(event.GetProgressOnly());
    });
    {
        // The events may die at the end of this block because AddPendingEvent queues a clone of
        // each; delivery happens only afterwards.
        ObdiiLoggingStatusEvent started(1);
        frame.AddPendingEvent(started);
        ObdiiLoggingStatusEvent paused(3);
        frame.AddPendingEvent(paused);
        LogFrameCapturedEvent progress(41);
        progress.SetProgressOnly(true);
        frame.AddPendingEvent(progress);
    }
    // A type nobody binds is discarded without effect.
    frame.AddPendingEvent(ObdiiClearTroubleCodesEvent(true));
    // Each call handles one queued event (and asserts when there is none).
    for (int i = 0; i < 4; ++i)
        frame.ProcessPendingEvents();
    // Both statuses arrive, in the order they were queued. The four calls match two statuses, one
    // progress event and the one without a handler.
    EXPECT_EQ(statuses, (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(frameSeen);
}

// Captures the toolkit's assertion reports instead of letting them abort.
class AssertCapture
{
public:
    // Setting a handler returns the one in force, which is kept so that captures can be nested and
    // undone in reverse order.
    AssertCapture() { m_previous = wxSetAssertHandler(&AssertCapture::Handler); }
    // Restores the earlier handler even if the block is left early, so assertions in other tests
    // are reported as usual.
    ~AssertCapture() { wxSetAssertHandler(m_previous); }
    // Static because the toolkit takes a plain function as handler, which has no object to store
    // into. The text therefore outlives each capture and has to be cleared before a new check.
    static wxString s_lastMessage;

private:
    // Returns normally, so the call that asserted carries on. That is what makes it possible to
    // check the array after a bad index.
    static void Handler(const wxString &, int, const wxString &, const wxString &,
                        const wxString &message)
    {
        s_lastMessage = message;
    }
    wxAssertHandler_t m_previous;
};
wxString AssertCapture::s_lastMessage;

// Walks one array through its life. The adds give A, A, A, B; the copy then shrinks to A, B and to
// A, and assignment finally replaces it with all four entries of the first array.
TEST(ObdiiPidValueArray, AddsCopiesRemovesRangesAndReportsABadIndex)
{
    ObdiiPidValueArray values;
    // The second argument is the number of copies to add; with 0 the array stays empty.
    values.Add(MakeValue(u"A", 1), 0);
    EXPECT_TRUE(values.IsEmpty());
    values.Add(MakeValue(u"A", 1), 3);
    values.Add(MakeValue(u"B", 2));
    ASSERT_EQ(values.GetCount(), 4u);

    ObdiiPidValueArray copy(values);
    // Changes the original after copying; the copy must keep A, and the later assignment uses the
    // same marker to prove that it took the new contents.
    values.Item(0)->m_uniqueId = u"changed";
    EXPECT_TRUE(copy.Item(0)->m_uniqueId == u"A") << "copies are deep";

    // Removes two entries starting at index 1, the second and third A, so B moves up from index 3
    // to index 1.
    copy.RemoveAt(1, 2);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.Item(1)->m_uniqueId == u"B");

    {
        AssertCapture capture;
        AssertCapture::s_lastMessage.clear();
        // With two entries the valid indexes are 0 and 1, so 2 is the first bad one: it must raise
        // the assertion and remove nothing.
        copy.RemoveAt(2);
        EXPECT_EQ(AssertCapture::s_lastMessage, "bad index in ObdiiPidValueArray::RemoveAt()");
    }
    EXPECT_EQ(copy.GetCount(), 2u);

    // A range running past the end stops at the end.
    copy.RemoveAt(1, 50);
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_TRUE(copy.Item(0)->m_uniqueId == u"A");
    EXPECT_EQ(copy.Item(1), nullptr);

    // Assigning to an array that still holds an entry must drop that entry first: the count
    // becomes 4, not 5.
    copy = values;
    EXPECT_EQ(copy.GetCount(), 4u);
    EXPECT_TRUE(copy.Item(0)->m_uniqueId == u"changed");
}

} // namespace
