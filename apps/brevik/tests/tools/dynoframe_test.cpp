// The dyno page in a real main window: its controls and fields, the checks before a pull, the
// pull itself with captured values handed in through the main window, the drive ratio
// measurement, the unit switch, the ".dyn" files and the dyno sheet drawn and exported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/tools/dynoframegraphpanel.h"
#include "brevik/tools/dynoprintout.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseriesdatapid.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

// Fixed time handed to the page in place of the system clock, so that a pull's recorded time can
// be compared exactly. The page keeps that time in 32 unsigned bits, so the value has to stay
// below 4294967296 for the comparison to hold.
constexpr time_t kClock = 1700000000;

// Builds the smallest record that marks a parameter as supported. The braces zero the record
// first, and the copy leaves out the terminator of the identifier, so the text ends correctly only
// because the rest of UniqueId is already zero. The identifier must therefore be shorter than that
// array; nothing here checks its length.
ObdiiPidInfoRecord Info(const char16_t *id)
{
    ObdiiPidInfoRecord record{};
    record.Supported = 1;
    std::char_traits<char16_t>::copy(record.UniqueId, id, std::char_traits<char16_t>::length(id));
    return record;
}

// The English and the metric reading are set independently and need not describe the same speed.
// The steady state test relies on this: it pairs 34.8 mph with both 56 and 57 km/h to show which
// of the two readings is compared.
ObdiiPidValue Value(const char16_t *id, double english, double metric, uint32_t stamp)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_englishValue = english;
    value.m_metricValue = metric;
    value.m_timestamp = stamp;
    return value;
}

// Keeps both readings of a speed consistent, for tests that go through the whole computation: 75
// mph gives 120.7008 km/h.
ObdiiPidValue Mph(double mph, uint32_t stamp)
{
    return Value(u"SAE.VSS", mph, mph * 1.609344, stamp);
}

// Gives each test a dyno page inside a real main window. The page is reached in two ways: directly
// through its accessors, and as the user and the worker reach it, through button events and
// captured values queued on the main window. What the page asks of the worker is read back from
// the request queue.
class DynoFrameTest : public MainFrameTest
{
protected:
    // The order matters. The base class creates the main window, then the requests its start-up
    // queued are thrown away so that a test can count its own from zero. The page is registered
    // with the main window because captured values reach it by that route, and the pending events
    // are handled before the test body starts.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        Drain();
        page = new DynoFrame(frame, 20500, wxS("Dyno"));
        page->SetWallClock([] { return kClock; });
        // The main window hands captured values to its registered pages.
        frame->SetFixedPage(TorvaneFrame::kDynoPage, page);
        ProcessEventsAndIdle();
    }
    // The capture mode and the connection are process-wide, so a value left behind would change
    // the outcome of the next test's checks. The supported parameters belong to the main window's
    // document and have to be cleared while that window still exists, hence before the base class
    // tears it down.
    void TearDown() override
    {
        SetCaptureMode(kObdiiCaptureIdle);
        SetObdiiConnected(0);
        frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(0, nullptr);
        Drain();
        MainFrameTest::TearDown();
    }

    // Empties the worker's request queue and hands the requests over with their ownership, in the
    // order they were taken. A second call sees only what was queued since the first, which is why
    // tests that loop over cases can expect an empty result in each round.
    static std::vector<std::unique_ptr<wxEvent>> Drain()
    {
        std::vector<std::unique_ptr<wxEvent>> out;
        while (auto request = PopObdiiWorkerRequest())
            out.push_back(std::move(request));
        return out;
    }

    // Runs the button's handler synchronously: the call returns when the handler does, and for a
    // pull that is after its capture has ended. Whatever has to happen during the pull, such as
    // answering a box or pressing Cancel, must be arranged before the click. A missing button
    // fails the test but leaves only this helper, not the test body.
    void Click(int id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // SetValue sends the same text event as typing, and that event is what brings the computed
    // tire diameter up to date. For 245/45/17 it is 17 + 2 x 245 x 0.45 / 25.4 = 25.681 inches.
    // The weight is taken in whatever unit the page shows at that moment.
    void FillSpecs(const char *width, const char *ratio, const char *rim, const char *drive, const char *weight)
    {
        page->GetTireWidthText()->SetValue(width);
        page->GetTireRatioText()->SetValue(ratio);
        page->GetRimDiameterText()->SetValue(rim);
        page->GetFinalDriveRatioText()->SetValue(drive);
        page->GetWeightText()->SetValue(weight);
    }

    // Meets the conditions that lie outside the page's fields: the parameters known as supported,
    // and a connection. It sets the connection to on, so a test that wants it off must say so
    // after this call. The capture mode is left as it is.
    void ReadyToPull(bool withSpeedInfo = true, bool withRpmInfo = true)
    {
        std::vector<ObdiiPidInfoRecord> records;
        if (withSpeedInfo)
            records.push_back(Info(u"SAE.VSS"));
        if (withRpmInfo)
            records.push_back(Info(u"SAE.RPM"));
        frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(
            static_cast<uint32_t>(records.size()), records.data());
        SetObdiiConnected(1);
    }

    // The captured values as the worker delivers them: queued on the main window, which hands
    // them to every page.
    void Deliver(const std::vector<ObdiiPidValue> &values)
    {
        // Queueing hands the event over to the toolkit and returns before it is handled. The
        // values therefore wait until an event loop runs, and that is what allows a test to queue
        // a whole pull from inside the information box and have it arrive once the page is waiting
        // for samples.
        for (const ObdiiPidValue &value : values)
            wxQueueEvent(frame, new LogFramePidCapturedEvent(value));
    }

    // Setting the selection from code sends no event, so the event of a user's click is sent by
    // hand, after the box already shows the new choice. Index 0 is English and 1 is metric.
    // Passing the index already selected still sends the event, which the repeated switches
    // further down make use of.
    void SelectUnits(int selection)
    {
        page->GetUnitSystemBox()->SetSelection(selection);
        wxCommandEvent pick(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
        pick.SetInt(selection);
        pick.SetEventObject(page->GetUnitSystemBox());
        page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(pick);
    }

    // A pull: 0 to 120 km/h in 50 ms steps, then slowing.
    std::vector<ObdiiPidValue> Pull() const
    {
        std::vector<ObdiiPidValue> values;
        uint32_t stamp = 100;
        // The step shrinks as the speed grows, from about 1 mph at the start to about 0.5 mph near
        // the end, like a car whose acceleration fades. The last value is about 74.69 mph. Stamps
        // begin at 100 because a value stamped 0 is not kept.
        for (double mph = 1; mph <= 75; mph += 1.0 - mph / 150.0, stamp += 50)
            values.push_back(Mph(mph, stamp));
        // The stamp runs on from the rise. With a peak of about 74.69 mph the limit is about
        // 69.69, so 70 mph still belongs to the pull and 69 mph ends it. The values from 68 down
        // to 61 are there to arrive after the end.
        for (double mph = 74; mph > 60; mph -= 1.0, stamp += 50)
            values.push_back(Mph(mph, stamp));
        return values;
    }

    // The main window is the parent and destroys the page; tests use this pointer without deleting
    // it.
    DynoFrame *page = nullptr;
};

TEST_F(DynoFrameTest, ThePageHasItsControlsWithTheirDefaultsAndHidesTheSmoothing)
{
    EXPECT_EQ(page->GetId(), 20500);
    EXPECT_STREQ(page->GetClassInfo()->GetClassName(), L"DynoFrame");
    // The identifiers run on from the page's own 20500 without a gap. They are looked up as plain
    // numbers, so that a reordered enumeration in the page shows up here.
    const int ids[] = {20501, 20502, 20503, 20504, 20505, 20506, 20507, 20508,
                       20509, 20510, 20511, 20512, 20513, 20514, 20515, 20516};
    for (int id : ids)
        EXPECT_NE(page->FindWindow(id), nullptr) << id;
    for (wxTextCtrl *field : {page->GetTireWidthText(), page->GetTireRatioText(), page->GetRimDiameterText(),
                              page->GetTireDiameterText(), page->GetFinalDriveRatioText(), page->GetWeightText()})
        EXPECT_EQ(field->GetValue(), wxS("0"));
    EXPECT_FALSE(page->GetTireDiameterText()->IsEditable());
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (lbs.)"));
    EXPECT_EQ(page->GetUnitSystemBox()->GetSelection(), 0);
    // The smoothing control exists but is hidden, and its factor is still 1.0, so the results are
    // smoothed even though the page offers no way to see it.
    EXPECT_FALSE(page->FindWindow(DynoFrame::ID_SMOOTH_FACTOR)->IsShown());
    EXPECT_DOUBLE_EQ(page->GetSmoothFactor(), 1.0);
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
    EXPECT_TRUE(page->CanPrint());
}

TEST_F(DynoFrameTest, FieldsReadTheirLeadingNumberAndTheTireDiameterFollowsTheTireFields)
{
    // Reading stops at the first character that cannot continue the number: "3,55" gives 3 because
    // the comma ends it, while "1e3x" gives 1000 because the exponent is part of it. The words for
    // not-a-number and infinity read as 0, so such a text counts as an unfilled field and does not
    // reach the computation.
    const struct {
        const char *text;
        double value;
    } numbers[] = {{"245mm", 245}, {"  3.55", 3.55}, {"abc", 0}, {"", 0}, {"1e3x", 1000}, {"-4", -4},
                   {"3,55", 3}, {"nan", 0}, {"inf", 0}};
    for (const auto &n : numbers)
        EXPECT_DOUBLE_EQ(DynoFrame::ReadFieldNumber(wxString::FromUTF8(n.text)), n.value) << n.text;

    FillSpecs("245", "45", "17", "3.55", "3000");
    EXPECT_EQ(page->GetTireDiameterText()->GetValue(), wxS("25.681"));
    EXPECT_DOUBLE_EQ(page->GetTireDiameter(), 25.681);
    EXPECT_EQ(page->GetTireSizeText(), wxS("245/45/17"));
    page->GetRimDiameterText()->SetValue("18in");
    EXPECT_EQ(page->GetTireDiameterText()->GetValue(), wxS("26.681"));
    EXPECT_DOUBLE_EQ(page->GetVehicleWeightPounds(), 3000);

    // Without an event the field keeps its text and no conversion takes place. The pounds still
    // come out converted, so the reading goes by the box's current selection.
    page->GetUnitSystemBox()->SetSelection(1);
    page->GetWeightText()->SetValue("100");
    // 220.462262 pounds as a whole number.
    EXPECT_DOUBLE_EQ(page->GetVehicleWeightPounds(), 220);
}

// The rows pin the order of the checks: tire, ratio, weight, connection, running capture,
// supported speed. Several rows would fail more than one check and must still show only the
// earliest, for instance the row that is both disconnected and capturing and reports the
// connection.
TEST_F(DynoFrameTest, APullIsRefusedWithTheFirstFailingChecksMessageAndNothingPosted)
{
    const struct {
        const char *diameter;
        const char *ratio;
        const char *weight;
        bool connected;
        bool capturing;
        bool speedInfo;
        const char *message;
    } cases[] = {
        {"0", "0", "0", false, false, false, "You must fill in the tire specs!"},
        {"-3", "3.55", "3000", true, false, true, "You must fill in the tire specs!"},
        {"17", "0", "0", false, false, false, "You must fill in the final drive ratio!"},
        {"17", "3.55", "abc", false, false, false, "You must fill in the vehicle mass (weight)!"},
        {"17", "3.55", "3000", false, true, false, "You must be connected to the vehicle to do this!"},
        {"17", "3.55", "3000", true, true, true, "You must stop all data logging before doing this!"},
        {"17", "3.55", "3000", true, false, false,
         "The vehicle speed parameter is not supported!\nPlease validate the parameters."},
    };
    for (const auto &c : cases) {
        // With width and ratio at 0 the tire diameter is the rim's alone, so a single field
        // decides the tire check: 17 passes, 0 and -3 do not.
        page->GetTireWidthText()->SetValue("0");
        page->GetTireRatioText()->SetValue("0");
        page->GetRimDiameterText()->SetValue(c.diameter);
        page->GetFinalDriveRatioText()->SetValue(c.ratio);
        page->GetWeightText()->SetValue(c.weight);
        ReadyToPull(c.speedInfo, true);
        // Must come after ReadyToPull, which switches the connection on. With the two calls
        // swapped, the disconnected rows would run connected and show a later message.
        SetObdiiConnected(c.connected ? 1 : 0);
        SetCaptureMode(c.capturing ? kObdiiCaptureRecording : kObdiiCaptureIdle);
        // Created anew in each round so that its list of shown boxes starts empty, and before the
        // click because the message box is modal: unanswered, it would hold up the click.
        AnsweringDialogHook boxes(wxID_OK);
        Click(DynoFrame::ID_BEGIN_PULL);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_EQ(boxes.shown[0].caption, "Error");
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_TRUE(Drain().empty()) << c.message;
        EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
    }
}

// Follows a whole pull from the click to the curves. The information box's hook stands in for the
// worker, the page collects samples while its handler is still running, and by the time the click
// returns the capture has been stopped and the results computed.
TEST_F(DynoFrameTest, APullCapturesSpeedUntilItFallsFiveMphBelowItsPeakAndComputesTheCurves)
{
    FillSpecs("245", "45", "17", "3.55", "3000");
    ReadyToPull();
    std::vector<ObdiiPidValue> pull = Pull();
    // Values the pull must not keep: another parameter, a speed of 0, a stamp of 0.
    pull.insert(pull.begin() + 3, Value(u"SAE.RPM", 2000, 2000, 250));
    // The three odd values go in near the start, one after the other, so that they arrive while
    // the page is collecting and not before or after. The 30 mph reading stamped 0 would also
    // stand far above its neighbours if it were kept.
    pull.insert(pull.begin() + 4, Mph(0, 260));
    pull.insert(pull.begin() + 5, Mph(30, 0));
    // The worker starts capturing and delivers once the user has closed the information box.
    struct StartCapture : public wxModalDialogHook {
        std::function<void()> onBox;
        std::vector<std::string> messages;
        StartCapture() { Register(); }
        ~StartCapture() override { Unregister(); }
        // Returning a button's identifier instead of wxID_NONE keeps the dialog from being shown
        // and makes it end with that answer. The callback runs at the moment the box would have
        // opened.
        int Enter(wxDialog *dialog) override
        {
            messages.push_back(dialog->GetTitle().utf8_string());
            if (onBox)
                onBox();
            return wxID_OK;
        }
        void Exit(wxDialog *) override {}
    } hook;
    // The mode is set before the values are queued, because the page takes captured values only in
    // the dyno mode. The values are handled later, once the page waits for them.
    hook.onBox = [&] {
        SetCaptureMode(kObdiiCaptureDynoPull);
        Deliver(pull);
    };
    Click(DynoFrame::ID_BEGIN_PULL);
    // Exactly one box: a pull that gives results ends without the second box that explains an
    // empty one.
    ASSERT_EQ(hook.messages, std::vector<std::string>{"Information"});

    const auto requests = Drain();
    // One start and one stop, in that order. The stop has to be sent by the page itself when it
    // sees the speed fall; nobody pressed Cancel here.
    ASSERT_EQ(requests.size(), 2u);
    auto *start = dynamic_cast<ObdiiWorkerStartLogCaptureEvent *>(requests[0].get());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetCaptureMode(), 4);
    EXPECT_EQ(start->GetScanModeKind(), 1);
    ASSERT_EQ(start->GetPids().GetCount(), 1u);
    EXPECT_EQ(*start->GetPids().GetAt(0), u"SAE.VSS");
    EXPECT_NE(dynamic_cast<ObdiiWorkerStopLogCaptureEvent *>(requests[1].get()), nullptr);

    // The pull ended at the first speed more than 5 mph below the peak.
    const DynoFramePidArray &samples = page->GetPullSamples();
    // More than a handful of samples are needed before going on, since the look at the last but
    // one below would run past the start of an array with fewer than two.
    ASSERT_GT(samples.GetCount(), 10u);
    double peak = 0;
    for (size_t i = 0; i < samples.GetCount(); ++i) {
        EXPECT_EQ(samples[i].m_uniqueId, u"SAE.VSS");
        EXPECT_NE(samples[i].m_timestamp, 0u);
        EXPECT_NE(samples[i].m_metricValue, 0.0);
        peak = std::max(peak, samples[i].m_englishValue);
    }
    // The two comparisons together fix the very sample that ends the pull. The last one is more
    // than 5 mph below the peak and the one before it is not: with the peak at about 74.69 these
    // are 69 and 70 mph. An end one sample early or late breaks one of them.
    EXPECT_GT(peak - 5, samples.Last().m_englishValue);
    EXPECT_LE(peak - 5, samples[samples.GetCount() - 2].m_englishValue);
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
    EXPECT_EQ(page->GetDynoTime(), static_cast<uint32_t>(kClock));
    EXPECT_GT(page->GetDataSource().GetDataPoints().size(), 10u);
    EXPECT_GT(page->GetDataSource().GetMaxPower(), 0.0);
    EXPECT_GT(page->GetDataSource().GetMaxRpm(), page->GetDataSource().GetMinRpm());
    // What the main window had not handed on yet stays queued; the page ignores it now.
    ProcessEventsAndIdle();
    EXPECT_EQ(page->GetPullSamples().GetCount(), samples.GetCount());
}

// Covers the other way out of a pull. No value is delivered, so the page would wait on; the press
// on Cancel comes from a callback that runs in the event loop of the pull itself.
TEST_F(DynoFrameTest, CancelBeforeAnySampleStopsTheCaptureAndKeepsThePreviousGraph)
{
    FillSpecs("245", "45", "17", "3.55", "3000");
    ReadyToPull();
    // Created up front so that the test holds a pointer to the dialog before the click, which does
    // not return until the pull is over.
    frame->CreateStatusDialog();
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    AnsweringDialogHook boxes(wxID_OK);
    // Cancel as soon as the status dialog shows the pull's scope.
    bool pressed = false;
    // Queues itself again until the status dialog has a scope, since the first run may come before
    // the pull has opened one. It refers to itself by reference and so needs a named function
    // object that lives until the click has returned; a plain lambda could not name itself.
    std::function<void()> pressCancel = [&] {
        if (status->GetScopeCount() == 0) {
            frame->CallAfter(pressCancel);
            return;
        }
        pressed = status->GetCancelButton()->IsShown();
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(status->GetCancelButton());
        status->GetCancelButton()->ProcessWindowEvent(cancel);
    };
    frame->CallAfter(pressCancel);
    Click(DynoFrame::ID_BEGIN_PULL);
    EXPECT_TRUE(pressed) << "the status dialog offered Cancel";
    // The pull that gathered nothing says why, after the information box that started it.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].caption, "Dyno Pull");
    EXPECT_NE(boxes.shown[1].message.find("cancelled before any vehicle speed was recorded"), std::string::npos)
        << boxes.shown[1].message;
    // Cancelling still sends the stop request. Without it the worker would go on capturing
    // although the page is idle again.
    const auto requests = Drain();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(dynamic_cast<ObdiiWorkerStopLogCaptureEvent *>(requests[1].get()), nullptr);
    EXPECT_TRUE(page->GetPullSamples().IsEmpty());
    EXPECT_TRUE(page->GetDataSource().GetDataPoints().empty());
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
}

// The number of samples decides first, then whether the user cancelled. With no sample the reason
// is the missing speed, cancelled or not; with some samples it says either that the pull was
// cancelled too soon or that the speed did not rise.
TEST_F(DynoFrameTest, APullWithoutAnyResultsNamesItsReason)
{
    EXPECT_NE(DynoFrame::EmptyPullReason(0, false).Find("before any vehicle speed was recorded"), wxNOT_FOUND);
    EXPECT_NE(DynoFrame::EmptyPullReason(3, true).Find("cancelled before the vehicle speed rose"), wxNOT_FOUND);
    EXPECT_NE(DynoFrame::EmptyPullReason(3, false).Find("did not rise"), wxNOT_FOUND);
}

// The close arrives while the page's own click handler is still on the stack, so destroying the
// window at once would pull the page away from under running code. The pull has to end first, and
// the close is repeated once the handler has returned.
TEST_F(DynoFrameTest, ClosingTheMainWindowDuringAPullEndsItAndClosesAfterwards)
{
    FillSpecs("245", "45", "17", "3.55", "3000");
    ReadyToPull();
    AnsweringDialogHook boxes(wxID_OK);
    // Shared with the handler: the page is destroyed by the fixture, after this body has returned.
    auto destroyedEarly = std::make_shared<bool>(false);
    page->Bind(wxEVT_DESTROY, [destroyedEarly](wxWindowDestroyEvent &event) {
        *destroyedEarly = true;
        event.Skip();
    });
    // Queued before the click so that it runs inside the pull's event loop. The argument leaves
    // the window free to refuse this first close.
    frame->CallAfter([this] { frame->Close(false); });
    Click(DynoFrame::ID_BEGIN_PULL);
    EXPECT_FALSE(*destroyedEarly);
    // A window on its way out asks nothing more.
    EXPECT_EQ(boxes.shown.size(), 1u);
    const auto requests = Drain();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(dynamic_cast<ObdiiWorkerStopLogCaptureEvent *>(requests[1].get()), nullptr);
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);

    // The close comes again once the handler has returned; kept from the window here so that the
    // fixture still owns it.
    struct CloseKeeper {
        int closes = 0;
        void OnClose(wxCloseEvent &event)
        {
            ++closes;
            event.Veto();
        }
    } keeper;
    // Bound only now, after the click has returned, so the count holds the repeated close and not
    // the first. A handler bound later is asked earlier, so this one vetoes before the window's
    // own handler can act. It is unbound again because the object behind it ends with the test
    // body while the window lives on.
    frame->Bind(wxEVT_CLOSE_WINDOW, &CloseKeeper::OnClose, &keeper);
    ProcessEventsAndIdle();
    frame->Unbind(wxEVT_CLOSE_WINDOW, &CloseKeeper::OnClose, &keeper);
    EXPECT_EQ(keeper.closes, 1);
}

// Calls the page's hook directly, without the queue. The mode, the speed and the stamp are all
// acceptable here, so the idle state alone accounts for the value being dropped, both from the
// pull's samples and from the pair used for the ratio.
TEST_F(DynoFrameTest, TheCaptureHookTakesOnlyDynoModeValuesWithAStamp)
{
    // Idle: nothing is kept, whatever the mode.
    SetCaptureMode(kObdiiCaptureDynoPull);
    page->OnLogFramePidCaptured(Mph(30, 100));
    EXPECT_TRUE(page->GetPullSamples().IsEmpty());
    EXPECT_TRUE(page->GetSpeedSamplePair().IsEmpty());

    // Recalculating right after start-up, with no samples, changes nothing.
    Click(DynoFrame::ID_RECALCULATE);
    EXPECT_TRUE(page->GetDataSource().GetDataPoints().empty());
}

TEST_F(DynoFrameTest, TheSteadyStateNeedsEqualSpeedsOfFifteenMphAndEngineSpeedsWithinFivePercent)
{
    // The second row differs only in km/h, so the metric readings are the ones compared for
    // equality. The speed limit includes its end: 15.0 mph passes and 14.9 does not. From 2000 RPM
    // a change of 100 passes and one of 110 does not. Two engine speeds of 0 are equal and still
    // not steady.
    const struct {
        double kmh0, kmh1, mph0, rpm0, rpm1;
        bool steady;
    } cases[] = {
        {56, 56, 34.8, 2000, 2040, true},
        {56, 57, 34.8, 2000, 2000, false},
        {24, 24, 14.9, 2000, 2000, false},
        {24.2, 24.2, 15.0, 2000, 2000, true},
        {56, 56, 34.8, 2000, 2100, true},
        {56, 56, 34.8, 2000, 2110, false},
        {56, 56, 34.8, 0, 0, false},
    };
    for (const auto &c : cases) {
        DynoFramePidArray rpm;
        DynoFramePidArray speed;
        // Two pushes fill each pair, the older value first. The mph reading is the same in both
        // speeds, so a case can vary the km/h alone.
        rpm.PushPair(Value(u"SAE.RPM", c.rpm0, c.rpm0, 1));
        rpm.PushPair(Value(u"SAE.RPM", c.rpm1, c.rpm1, 2));
        speed.PushPair(Value(u"SAE.VSS", c.mph0, c.kmh0, 1));
        speed.PushPair(Value(u"SAE.VSS", c.mph0, c.kmh1, 2));
        double mean = 0;
        EXPECT_EQ(DynoFrame::IsSteadyState(rpm, speed, mean), c.steady) << c.kmh0 << " " << c.rpm1;
        // The mean is looked at only for a steady pair; for the others the test leaves open what
        // the output holds.
        if (c.steady) {
            EXPECT_DOUBLE_EQ(mean, (c.rpm0 + c.rpm1) / 2);
        }
    }
    // The engine speed formula solved for the ratio: 26 x 2020 / (34.8 x 336) = 52520 / 11692.8 =
    // 4.4917.
    EXPECT_NEAR(DynoFrame::CalcFinalDriveRatio(26.0, 2020, 34.8), 4.4917, 1e-4);
}

// The ratio is measured from two parameters captured side by side. Each arriving value replaces
// the older half of its own pair, and after it the two pairs are judged together; the first steady
// combination ends the capture and fills the field.
TEST_F(DynoFrameTest, CalculateFindsTheRatioAtTheFirstSteadyPairAndStopsTheCapture)
{
    // A tire width of 0 leaves the rim as the whole diameter, which gives the round 26 inches used
    // in the expected ratio.
    page->GetRimDiameterText()->SetValue("26");
    page->GetTireWidthText()->SetValue("0");
    EXPECT_DOUBLE_EQ(page->GetTireDiameter(), 26.0);
    ReadyToPull();
    struct Hook : public wxModalDialogHook {
        std::function<void()> onBox;
        Hook() { Register(); }
        ~Hook() override { Unregister(); }
        int Enter(wxDialog *) override
        {
            if (onBox)
                onBox();
            return wxID_OK;
        }
        void Exit(wxDialog *) override {}
    } hook;
    hook.onBox = [&] {
        SetCaptureMode(kObdiiCaptureDynoPull);
        // With 1950 and 2000 RPM in one pair, the speeds are still 48 and 56 km/h, so nothing is
        // steady until another 56 arrives. That value carries a lower-case identifier, so the
        // match has to ignore case. Taking the later 2040 into account would give a mean of 2020
        // and a ratio of 4.492 instead of 4.392.
        Deliver({
            Value(u"SAE.RPM", 1500, 1500, 10), Value(u"SAE.VSS", 30, 48, 20),
            Value(u"SAE.RPM", 1950, 1950, 30), Value(u"SAE.VSS", 34.8, 56, 40),
            Value(u"SAE.RPM", 2000, 2000, 50), Value(u"SAE.VSS", 34.8, 56, 0), // no stamp
            Value(u"SAE.ECT", 90, 90, 55),
            Value(u"sae.vss", 34.8, 56, 60),  // steady now: 56 and 56, 1950 and 2000
            // Steady too, but later: the first steady pair holds.
            Value(u"SAE.RPM", 2040, 2040, 70),
        });
    };
    Click(DynoFrame::ID_CALCULATE_RATIO);
    // 26 x 1975 / (34.8 x 336)
    EXPECT_EQ(page->GetFinalDriveRatioText()->GetValue(), wxS("4.392"));
    const auto requests = Drain();
    ASSERT_EQ(requests.size(), 2u);
    auto *start = dynamic_cast<ObdiiWorkerStartLogCaptureEvent *>(requests[0].get());
    ASSERT_NE(start, nullptr);
    // The measurement asks for both parameters, where a pull asks for the vehicle speed alone.
    ASSERT_EQ(start->GetPids().GetCount(), 2u);
    EXPECT_EQ(*start->GetPids().GetAt(0), u"SAE.RPM");
    EXPECT_EQ(*start->GetPids().GetAt(1), u"SAE.VSS");
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
    // The pairs are emptied at the end, so that a second measurement cannot find a steady state in
    // values left from the first.
    EXPECT_TRUE(page->GetRpmSamplePair().IsEmpty());
}

// Neither the ratio nor the weight is asked for, since the ratio is the thing to be measured and
// the weight has no part in it. The order is otherwise that of a pull, with the engine speed
// checked last. A refused measurement must leave the ratio field at its old text.
TEST_F(DynoFrameTest, CalculateChecksTheTireTheConnectionTheCaptureAndBothParameters)
{
    const struct {
        const char *rim;
        bool connected, capturing, speedInfo, rpmInfo;
        const char *message;
    } cases[] = {
        {"0", false, false, false, false, "You must fill in the tire specs!"},
        {"26", false, false, true, true, "You must be connected to the vehicle to do this!"},
        {"26", true, true, true, true, "You must stop all data logging before doing this!"},
        {"26", true, false, false, true, "The vehicle speed parameter is not supported!\nPlease validate the parameters."},
        {"26", true, false, true, false, "The engine RPM parameter is not supported!\nPlease validate the parameters."},
    };
    for (const auto &c : cases) {
        page->GetRimDiameterText()->SetValue(c.rim);
        ReadyToPull(c.speedInfo, c.rpmInfo);
        SetObdiiConnected(c.connected ? 1 : 0);
        SetCaptureMode(c.capturing ? kObdiiCaptureMonitoring : kObdiiCaptureIdle);
        AnsweringDialogHook boxes(wxID_OK);
        Click(DynoFrame::ID_CALCULATE_RATIO);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_TRUE(Drain().empty());
        EXPECT_EQ(page->GetFinalDriveRatioText()->GetValue(), wxS("0"));
    }
}

// --- Pull files and the unit switch ---

TEST_F(DynoFrameTest, SaveAndLoadKeepThePullTheSpecsAndTheMassInPounds)
{
    testsupport::TempDir dir;
    FillSpecs("245", "45", "17", "3.55", "3000");
    // Puts the samples straight into the page's array, past the capture and its end condition, so
    // the slowing part is included down to 61 mph. No pull runs to compute the curves, which is
    // why the recalculation has to be asked for afterwards.
    for (const ObdiiPidValue &value : Pull())
        const_cast<DynoFramePidArray &>(page->GetPullSamples()).Add(value);
    page->RecalculateResults();
    const double maxPower = page->GetDataSource().GetMaxPower();
    ASSERT_GT(maxPower, 0);
    const std::string path = dir.File("pull.dyn");
    ASSERT_TRUE(page->SavePull(wxString::FromUTF8(path)));
    EXPECT_EQ(page->GetPullFileName(), wxS("pull.dyn"));

    // A metric page saves whole pounds: 1500 kg is 3307 lbs, and loads back as 1500.
    SelectUnits(1);
    // 3000 / 2.20462262 = 1360.78, shown as a whole number.
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("1361"));
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (kg.)"));
    page->GetWeightText()->SetValue("1500");
    const std::string metric = dir.File("metric.dyn");
    ASSERT_TRUE(page->SavePull(wxString::FromUTF8(metric)));

    // A second page, so that what it shows after loading can come only from the file and not from
    // fields filled earlier. It is not registered with the main window and is destroyed at the end
    // of the test.
    DynoFrame *other = new DynoFrame(frame, 20500, wxS("Dyno"));
    ASSERT_TRUE(other->LoadPull(wxString::FromUTF8(path)));
    EXPECT_EQ(other->GetPullSamples().GetCount(), page->GetPullSamples().GetCount());
    EXPECT_EQ(other->GetTireSizeText(), wxS("245/45/17"));
    EXPECT_EQ(other->GetTireDiameterText()->GetValue(), wxS("25.681"));
    EXPECT_EQ(other->GetFinalDriveRatioText()->GetValue(), wxS("3.55"));
    EXPECT_EQ(other->GetWeightText()->GetValue(), wxS("3000"));
    EXPECT_EQ(other->GetUnitSystemBox()->GetSelection(), 0);
    EXPECT_EQ(other->GetDynoTime(), page->GetDynoTime());
    EXPECT_EQ(other->GetPullFileName(), wxS("pull.dyn"));
    // The file keeps six decimals of each speed.
    EXPECT_NEAR(other->GetDataSource().GetMaxPower(), maxPower, maxPower * 1e-5);

    // Loaded over the English pull on purpose: the file's units have to switch the box, the label
    // and the reading of the weight together. If only some of them followed, 1500 would be read as
    // pounds.
    ASSERT_TRUE(other->LoadPull(wxString::FromUTF8(metric)));
    EXPECT_EQ(other->GetUnitSystemBox()->GetSelection(), 1);
    EXPECT_EQ(other->GetWeightText()->GetValue(), wxS("1500"));
    EXPECT_EQ(other->GetWeightLabel()->GetLabel(), wxS("Weight (kg.)"));
    EXPECT_DOUBLE_EQ(other->GetVehicleWeightPounds(), 3307);

    // Back to English: 1500 kg is 3307 lbs.
    page->GetWeightText()->SetValue("1500");
    page->GetUnitSystemBox()->SetSelection(1);
    SelectUnits(0);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("3307"));
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (lbs.)"));
    other->Destroy();
}

// The numbers are picked so that converting the shown text back would be noticed: 3500 lbs shows
// as 1588 kg, and 1588 x 2.20462262 is 3500.9, which would come back as 3501. The page therefore
// has to remember the typed weight and not derive it from the rounded text.
TEST_F(DynoFrameTest, AUnitSwitchThereAndBackKeepsTheWeightAndTheTireDiameterFollowsTheUnits)
{
    FillSpecs("245", "45", "17", "3.55", "3500");
    SelectUnits(1);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("1588"));
    // Still the weight that was typed, not that of 1588 kg.
    EXPECT_DOUBLE_EQ(page->GetVehicleWeightPounds(), 3500);
    EXPECT_EQ(page->GetTireDiameterLabel()->GetLabel(), wxS("Tire Diameter (mm)"));
    // 25.681 x 25.4 = 652.297, shown with one decimal. The value used for computing stays in
    // inches whatever the field shows, as the next line expects.
    EXPECT_EQ(page->GetTireDiameterText()->GetValue(), wxS("652.3"));
    EXPECT_DOUBLE_EQ(page->GetTireDiameter(), 25.681);
    SelectUnits(0);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("3500"));
    EXPECT_EQ(page->GetTireDiameterLabel()->GetLabel(), wxS("Tire Diameter (in.)"));
    EXPECT_EQ(page->GetTireDiameterText()->GetValue(), wxS("25.681"));
    // Repeated switches would let a rounding error of one switch add up or wander; one trip there
    // and back could hide it.
    for (int i = 0; i < 3; ++i) {
        SelectUnits(1);
        SelectUnits(0);
    }
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("3500"));

    // A weight typed in kilograms counts as typed.
    SelectUnits(1);
    page->GetWeightText()->SetValue("1600");
    // Typing replaces the remembered weight: 1600 x 2.20462262 = 3527.4, taken as 3527 whole
    // pounds.
    EXPECT_DOUBLE_EQ(page->GetVehicleWeightPounds(), 3527);
    SelectUnits(0);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("3527"));

    // A metric save keeps the tire diameter in inches.
    testsupport::TempDir dir;
    SelectUnits(1);
    ASSERT_TRUE(page->SavePull(wxString::FromUTF8(dir.File("metric.dyn"))));
    DynoFrame *other = new DynoFrame(frame, 20500, wxS("Dyno"));
    ASSERT_TRUE(other->LoadPull(wxString::FromUTF8(dir.File("metric.dyn"))));
    EXPECT_DOUBLE_EQ(other->GetTireDiameter(), 25.681);
    EXPECT_EQ(other->GetTireDiameterText()->GetValue(), wxS("652.3"));
    EXPECT_EQ(other->GetWeightText()->GetValue(), wxS("1600"));
    other->Destroy();
}

// Kilograms typed, then the units switched in every order, a choice clicked again (the toolkit
// may report the selected button once more) and the results recalculated: the weight stays what
// was typed, never kilograms read as pounds.
TEST_F(DynoFrameTest, TheWeightKeepsItsValueThroughAnyUnitSwitchesAndRecalculations)
{
    // The weight starts at 0 and is typed only after the switch to metric, so the kilograms are
    // the original entry: 1250 x 2.20462262 = 2755.8, kept as 2756 pounds.
    FillSpecs("205", "55", "16", "5.24", "0");
    SelectUnits(1);
    page->GetWeightText()->SetValue("1250");
    const double pounds = page->GetVehicleWeightPounds();
    EXPECT_DOUBLE_EQ(pounds, 2756);
    const struct {
        std::vector<int> selections;
        const char *shown;
    } sequences[] = {
        {{0, 1}, "1250"},
        {{1}, "1250"},            // Metric again while Metric
        {{0, 0, 1, 1}, "1250"},   // each choice reported twice
        {{0}, "2756"},
        {{0, 1, 0}, "2756"},
        {{1, 1, 0, 0, 1}, "1250"},
    };
    // Each sequence starts from the units the one before it ended in, so their order is part of
    // the test. The fourth ends in English and the fifth begins by choosing English again. The
    // last one ends in metric, which the label check after the loop counts on.
    for (const auto &sequence : sequences) {
        for (int selection : sequence.selections)
            SelectUnits(selection);
        Click(DynoFrame::ID_RECALCULATE);
        EXPECT_EQ(page->GetWeightText()->GetValue(), wxString(sequence.shown)) << sequence.shown;
        EXPECT_DOUBLE_EQ(page->GetVehicleWeightPounds(), pounds) << sequence.shown;
    }
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (kg.)"));
}

namespace {

// The height of the ink one picture holds and the other does not: the tallest run of rows that
// hold added ink (texts stacked in a column make one run each, texts in a row one together).
int AddedInkHeight(const wxImage &with, const wxImage &without)
{
    // Both pictures must have the same size, as the second is read at the first one's coordinates.
    // A row counts as soon as one pixel differs. Added rows 3 to 5 and 10 to 17 make runs of 3 and
    // 8, and the result is 8; equal pictures give 0.
    int tallest = 0;
    int run = 0;
    for (int y = 0; y < with.GetHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < with.GetWidth() && !ink; ++x)
            ink = with.GetRed(x, y) != without.GetRed(x, y) || with.GetGreen(x, y) != without.GetGreen(x, y) ||
                  with.GetBlue(x, y) != without.GetBlue(x, y);
        run = ink ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// The bitmap is cleared to white first, since its fresh content is undefined and would otherwise
// show up as a difference between two pictures. The inner block ends the device context before the
// conversion, because the bitmap should no longer be selected into it when its pixels are read.
wxImage Drawn(const wxSize &size, const std::function<void(wxDC &)> &draw)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// How tall the shipped Graphs page draws its time axis's tick labels at the size of a page of the
// main window.
int GraphTickLabelHeight(wxWindow *parent, const wxSize &size)
{
    // Draws the graph twice, once with its first text area switched off, and measures what that
    // area had added. The layout is marked stale before each drawing so that the switch takes
    // effect. A layout file that does not load, or one whose first box holds no graph, gives 0,
    // which the caller refuses before comparing anything.
    auto *view = new DashBoard(parent, wxID_ANY, wxDefaultPosition, size);
    int height = 0;
    if (view->LoadLayoutFile(wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl")) &&
        view->GetBoxCount() > 0) {
        auto *box = dynamic_cast<DashboardBox *>(view->GetBox(0));
        auto *graph = box ? dynamic_cast<Graph *>(box->GetItem()) : nullptr;
        if (graph) {
            const auto draw = [&](wxDC &dc) { box->DrawItem(dc, 0, 0, size.x, size.y, false, false, false); };
            graph->SetNeedsLayout(true);
            const wxImage with = Drawn(size, draw);
            graph->GetInfo().text_areas[0].active = false;
            graph->SetNeedsLayout(true);
            const wxImage without = Drawn(size, draw);
            graph->GetInfo().text_areas[0].active = true;
            height = AddedInkHeight(with, without);
        }
    }
    view->Destroy();
    return height;
}

} // namespace

// The sheet's texts are drawn at least as tall as the Graphs page draws its tick labels, on the
// sheet as the page shows it and on smaller ones: measured from the pixels that each of them adds
// to the sheet (the power axis's tick labels, every line of the header and the title, every text
// of the curves' key and of the maxima), and the legends' texts whole, not cut to "...".
TEST_F(DynoFrameTest, TheSheetsTextsAreAsTallAsTheGraphsChartTexts)
{
    FillSpecs("205", "55", "16", "5.2374", "2756");
    testsupport::TempDir dir;
    // Saving gives the pull a file name, and with it the header gets its sixth text.
    ASSERT_TRUE(page->SavePull(wxString::FromUTF8(dir.File("pull.dyn"))));
    // The page has to be laid out as the active page first, because its client size sets the size
    // at which the reference labels are measured.
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    const int graphLabels = GraphTickLabelHeight(frame, page->GetClientSize());
    ASSERT_GT(graphLabels, 0);
    DynoFrameGraphPanel *panel = page->GetGraphPanel();
    PChart &chart = page->GetChart();
    PGText &labels = page->GetPowerAxis()->GetLabelText();
    // Fully transparent: a text drawn in it leaves no ink but still takes its place, so the rest
    // of the sheet does not move.
    const PGColor clear(0, 0, 0, 0);
    for (const wxSize size : {panel->GetClientSize(), wxSize(640, 400), wxSize(500, 320)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // Drawn through the panel, which lays out the sheet for this size. The pictures with a
        // hidden text are drawn through the chart alone, so the panel cannot refill the texts that
        // have just been emptied.
        const wxImage with = Drawn(size, [&](wxDC &dc) { panel->Draw(dc, wxRect(size)); });
        // The same layout drawn again with one text hidden.
        const auto without = [&](const std::function<void()> &hide, const std::function<void()> &show) {
            hide();
            const wxImage image = Drawn(size, [&](wxDC &dc) { chart.Draw(dc, size.x, size.y); });
            show();
            return AddedInkHeight(with, image);
        };
        struct Case {
            std::string name;
            std::function<void()> hide;
            std::function<void()> show;
        };
        std::vector<Case> cases;
        // Keeps a copy of the text's brush so that the colour can be put back exactly. The stored
        // functions refer to the chart's own text object, which has to stay the same one until the
        // cases of this size have been run.
        const auto hideText = [&cases, clear](const std::string &name, PGText &text) {
            const PGBrush ink = text.GetBrush();
            cases.push_back({name, [&text, clear] { text.GetBrush().SetColor(clear); },
                             [&text, ink] { text.GetBrush() = ink; }});
        };
        hideText("tick labels", labels);
        ASSERT_EQ(chart.GetTextCount(), 6u) << "date, mass, ratio, tire, title, file";
        for (uint32_t i = 0; i < chart.GetTextCount(); ++i)
            hideText(PString(chart.GetText(i)->GetText()).ToWxString().utf8_string(), *chart.GetText(i));
        PChartLegend *maxima = page->GetMaximaLegend();
        // Legend entries are hidden by emptying their text. The entry is changed in place and then
        // gets its copy back, so the next case starts from the complete sheet again.
        for (uint32_t i = 0; i < maxima->GetEntryCount(); ++i) {
            PChartLegendEntry *entry = maxima->GetEntry(i);
            const PString text = entry->text;
            cases.push_back({text.ToWxString().utf8_string(), [entry] { entry->text = PString(); },
                             [entry, text] { entry->text = text; }});
        }
        // The key of the curves takes its texts from the names of the curves, so clearing a name
        // is the way to hide one.
        for (PChartSeriesDataPid *curve : {page->GetPowerData(), page->GetTorqueData()}) {
            const PString name = curve->GetName();
            cases.push_back({name.ToWxString().utf8_string(), [curve] { curve->SetName(PString()); },
                             [curve, name] { curve->SetName(name); }});
        }
        // The limit is the label height measured once at the page's own size. The smaller sheets
        // are held to the same number of pixels, so their texts have to take up a larger share of
        // the sheet.
        for (const Case &c : cases)
            EXPECT_GE(without(c.hide, c.show), graphLabels) << c.name << ": graph " << graphLabels;
        // Each legend text fits its cell as the legend measures it.
        for (PChartLegend *legend : {page->GetCurveLegend(), maxima}) {
            // The surface is used only for measuring, so one pixel is enough. The scale turns the
            // chart's percent units into pixels: on a sheet 500 wide, one unit is 5 pixels.
            cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
            cairo_t *cr = cairo_create(surface);
            cairo_scale(cr, size.x * 0.01, size.y * 0.01);
            const bool samples = legend == page->GetCurveLegend();
            const std::vector<PString> texts =
                samples ? std::vector<PString>{page->GetPowerData()->GetName(), page->GetTorqueData()->GetName()}
                        : std::vector<PString>{maxima->GetEntry(0)->text, maxima->GetEntry(1)->text};
            for (uint32_t i = 0; i < texts.size(); ++i) {
                const PGRect cell = legend->GetCellRect(i);
                // A cell in the key of the curves also holds the line sample, so only the part
                // left for the text counts. The maxima have no sample and may fill the whole cell.
                const PGRect room = samples ? PChartLegend::GetTextRect(cell) : cell;
                PGText text;
                text.SetText(texts[i].c_str());
                text.GetFont().SetHeightAndWidth(room.height, room.height * legend->GetTextWidthScale());
                EXPECT_LE(text.GetExtents(cr, size.x, size.y).width, room.width) << texts[i].ToWxString().utf8_string();
                EXPECT_LE(room.y + room.height, 100.0) << texts[i].ToWxString().utf8_string();
            }
            // Released by hand. The block above uses expectations that do not leave the test on
            // failure, so these calls are reached even when a text does not fit.
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
}

namespace {

// The width over the height of the box around the pixels that pass the test, inside the rectangle.
template <typename Inked> double InkAspect(const wxImage &image, const wxRect &inside, Inked inked)
{
    // Grows a box pixel by pixel, with the search clipped to the picture. Ink from (10, 20) to
    // (29, 24) gives a box of 20 by 5 and the result 4. Without any ink the result is 0, which
    // also avoids dividing by a height of 0.
    wxRect box;
    for (int y = std::max(inside.y, 0); y < std::min(inside.GetBottom() + 1, image.GetHeight()); ++y)
        for (int x = std::max(inside.x, 0); x < std::min(inside.GetRight() + 1, image.GetWidth()); ++x)
            if (inked(x, y))
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    return box.IsEmpty() ? 0.0 : static_cast<double>(box.width) / box.height;
}

} // namespace

// The title, the logo and the column of vehicle data never run into each other as measured on
// the sheet: the title beside the logo where the room holds it, under it where it does not, on a
// wide sheet, narrow ones, the page's own and the exported picture's size, with and without a
// file name in the column; the logo keeps its own proportions, measured from its pixels.
TEST_F(DynoFrameTest, TheSheetTitleNeverRunsIntoTheVehicleDataOrTheLogo)
{
    const wxImage logo = GetLogoImage();
    ASSERT_TRUE(logo.IsOk());
    // Taken from the visible pixels and not from the picture's size, so that an empty margin
    // around the logo does not count. A logo with transparency is judged by its alpha, another by
    // how far it is from white.
    const double logoAspect = InkAspect(logo, wxRect(logo.GetSize()), [&](int x, int y) {
        return logo.HasAlpha() ? logo.GetAlpha(x, y) > 128
                               : logo.GetRed(x, y) < 200 || logo.GetGreen(x, y) < 200 || logo.GetBlue(x, y) < 200;
    });
    ASSERT_GT(logoAspect, 0.0);
    FillSpecs("205", "55", "16", "5.2374", "2756");
    testsupport::TempDir dir;
    const wxString file = wxString::FromUTF8(dir.File("a rather long pull name.dyn"));
    // The unnamed round has to come first: once the pull is saved, the page keeps the file name
    // and the column keeps its extra line.
    for (bool named : {false, true}) {
        if (named) {
            ASSERT_TRUE(page->SavePull(file));
        }
        for (const wxSize size : {wxSize(800, 600), wxSize(1200, 500), wxSize(500, 700), wxSize(640, 480),
                                  wxSize(577, 431), wxSize(500, 320), wxSize(2100, 2970)}) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << (named ? " named" : ""));
            wxBitmap bitmap(size.x, size.y, 24);
            {
                wxMemoryDC dc(bitmap);
                page->GetGraphPanel()->Draw(dc, wxRect(size));
            }
            const DynoFrameGraphPanel::TitleBox box = page->GetGraphPanel()->GetTitleBox();
            EXPECT_LT(box.left, box.right);
            EXPECT_LT(box.top, box.bottom);
            // Two boxes stay apart if they are separate in one direction, so being beside the
            // other or below it is enough. The coordinates are percentages of the sheet, which
            // lets the same conditions serve sheets of different sizes.
            EXPECT_TRUE(box.right <= box.columnLeft || box.top >= box.columnBottom) << "the column";
            EXPECT_TRUE(box.left >= box.logoRight || box.top >= box.logoBottom) << "the logo";
            EXPECT_LE(box.logoRight, box.columnLeft);
            EXPECT_GT(box.logoRight - box.logoLeft, 5.0);
            EXPECT_GT(box.logoBottom - box.logoTop, 5.0);
            EXPECT_GE(box.left, 0.0);
            EXPECT_LT(box.columnLeft, 89.5);
            const wxImage sheet = bitmap.ConvertToImage();
            // Turns percentages into pixels: 10 percent of a sheet 800 wide is pixel 80. Both
            // corner points belong to the rectangle.
            const wxRect logoBox(wxPoint(box.logoLeft * size.x / 100, box.logoTop * size.y / 100),
                                 wxPoint(box.logoRight * size.x / 100, box.logoBottom * size.y / 100));
            const double drawn = InkAspect(sheet, logoBox, [&](int x, int y) {
                return sheet.GetRed(x, y) < 200 || sheet.GetGreen(x, y) < 200 || sheet.GetBlue(x, y) < 200;
            });
            // The tolerance of a tenth leaves room for edges rounded to whole pixels, which weigh
            // most on the smallest sheets, while a logo stretched to fill its box would go beyond
            // it.
            EXPECT_NEAR(drawn, logoAspect, logoAspect * 0.1) << "the logo squeezed";
        }
    }
}

TEST_F(DynoFrameTest, TheSheetHeaderShowsTheFieldsAsTheyAreTypedBeforeAnyPull)
{
    DynoFrameGraphPanel *panel = page->GetGraphPanel();
    frame->ShowPage(page);
    ASSERT_TRUE(panel->IsShownOnScreen());
    // Waits for a real repaint, and does not draw the sheet itself, because the test is about the
    // page refreshing it after typing. The count is checked first so that the fourth text is read
    // only once it exists.
    const auto painted = [&](const char16_t *tire) {
        return WaitForWindowEvents([&] {
            return page->GetChart().GetTextCount() >= 4 && page->GetChart().GetText(3)->GetText() == tire;
        });
    };
    // The empty header must have been painted before the fields are filled, so that the new texts
    // below prove a later paint.
    ASSERT_TRUE(painted(u"Tire Size: 0/0/0"));
    FillSpecs("245", "45", "17", "3.55", "3000");
    EXPECT_TRUE(painted(u"Tire Size: 245/45/17"));
    EXPECT_EQ(page->GetChart().GetText(1)->GetText(), u"Vehicle Mass: 3000 lbs");
    EXPECT_EQ(page->GetChart().GetText(2)->GetText(), u"Final Drive Ratio: 3.55:1");
}

TEST_F(DynoFrameTest, AFailedLoadOrSaveShowsItsErrorAndChangesNothing)
{
    testsupport::TempDir dir;
    FillSpecs("245", "45", "17", "3.55", "3000");
    const std::string text = dir.File("text.dyn");
    const std::string other = dir.File("other.dyn");
    ASSERT_TRUE(testsupport::WriteFileBytes(text, "not a pull"));
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "<?xml version=\"1.0\"?><something_else/>"));
    // The first file is not XML and the second is well-formed XML with a foreign root element, and
    // the two get different messages. The save fails because its folder does not exist. In the
    // three cases the specs stay as typed and no file name is taken over.
    const struct {
        std::string path;
        bool save;
        const char *message;
    } cases[] = {
        {text, false, "Failed to load dyno pull information!"},
        {other, false, "Invalid dyno pull information file!"},
        {dir.File("none/x.dyn"), true, "Failed to save dyno pull information!"},
    };
    for (const auto &c : cases) {
        AnsweringDialogHook boxes(wxID_OK);
        const wxString path = wxString::FromUTF8(c.path);
        EXPECT_FALSE(c.save ? page->SavePull(path) : page->LoadPull(path));
        ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_EQ(boxes.shown[0].caption, "Error");
        EXPECT_EQ(page->GetTireSizeText(), wxS("245/45/17"));
        EXPECT_TRUE(page->GetPullFileName().empty());
    }
}

// --- The sheet, print and export ---

TEST(DynoSheetRangesTest, EachValueAxisHasItsOwnTopAndAStepThatLeavesRoomForItsLabels)
{
    // Engine speeds go down and up to multiples of 500 once the fraction is dropped: 4000.7 stays
    // at 4000, while 4001 needs 4500. The range ends at 4000 or above and the value axes at 200 or
    // above, even for small results. The step grows with the top: 560 needs 600, which would take
    // twelve steps of 50, so the step is 100.
    const struct {
        double minRpm, maxRpm, power, torque;
        uint32_t rpmMin, rpmMax, powerTop, powerStep, torqueTop, torqueStep;
    } cases[] = {
        {1234.9, 6012.3, 230.4, 310.0, 1000, 6500, 250, 50, 350, 50},
        {0, 3400, 120, 140, 0, 4000, 200, 50, 200, 50},
        {0, 4000.7, 0, 0, 0, 4000, 200, 50, 200, 50},
        {0, 4001, 0, 0, 0, 4500, 200, 50, 200, 50},
        {2500, 7000, 401, 100, 2500, 7000, 450, 50, 200, 50},
        // 210 hp beside a torque spike: each curve on its own scale.
        {0, 6000, 210, 7750, 0, 6000, 250, 50, 8000, 1000},
        {0, 6000, 560, 1100, 0, 6000, 600, 100, 1200, 200},
        {0, 6000, 2400, 4100, 0, 6000, 2500, 250, 4500, 500},
        // Numbers that cannot be whole numbers count as 0.
        {-5, std::nan(""), -1, HUGE_VAL, 0, 4000, 200, 50, 200, 50},
        // Beyond 32 bits: the last whole step.
        {0, 1e12, 1e12, 0, 0, 4294967000u, 4000000000u, 500000000u, 200, 50},
        {std::nan(""), -HUGE_VAL, std::nan(""), -3, 0, 4000, 200, 50, 200, 50},
    };
    for (const auto &c : cases) {
        const DynoFrameGraphPanel::AxisRanges r =
            DynoFrameGraphPanel::CalcAxisRanges(c.minRpm, c.maxRpm, c.power, c.torque);
        EXPECT_EQ(r.rpmMinimum, c.rpmMin) << c.minRpm;
        EXPECT_EQ(r.rpmMaximum, c.rpmMax) << c.maxRpm;
        EXPECT_EQ(r.powerTop, c.powerTop) << c.power;
        EXPECT_EQ(r.powerStep, c.powerStep) << c.power;
        EXPECT_EQ(r.torqueTop, c.torqueTop) << c.torque;
        EXPECT_EQ(r.torqueStep, c.torqueStep) << c.torque;
    }
    // Whatever the maximum, the top covers it in at most ten labelled intervals.
    for (double value = 0; value < 1e6; value = value * 1.37 + 7) {
        const DynoFrameGraphPanel::AxisRanges r = DynoFrameGraphPanel::CalcAxisRanges(0, 0, value, value);
        EXPECT_GE(r.powerTop, value);
        EXPECT_EQ(r.powerTop % r.powerStep, 0u) << value;
        EXPECT_LE(r.powerTop / r.powerStep, DynoFrameGraphPanel::kMostValueIntervals) << value;
    }
}

TEST_F(DynoFrameTest, TheSheetShowsTheMaximaTheRangesAndTheTextsInTheChosenUnits)
{
    FillSpecs("245", "45", "17", "3.55", "3000");
    for (const ObdiiPidValue &value : Pull())
        const_cast<DynoFramePidArray &>(page->GetPullSamples()).Add(value);
    page->RecalculateResults();
    wxBitmap bitmap(500, 600, 24);
    // The context lives only for one call, so the bitmap is free again when its pixels are read
    // further down.
    const auto draw = [&] {
        wxMemoryDC dc(bitmap);
        page->GetGraphPanel()->Draw(dc, wxRect(0, 0, 500, 600));
    };
    // Drawing is what fills the sheet's texts, axes and legends from the results, so it has to
    // come before the values are read, and again after a change of units or a save.
    draw();
    DynoDataSource &results = page->GetDataSource();
    EXPECT_EQ(page->GetPowerData()->GetName(), u"Power (HP)");
    EXPECT_EQ(page->GetTorqueData()->GetName(), u"Torque (lb\u00b7ft)");
    PChartLegend *maxima = page->GetMaximaLegend();
    ASSERT_EQ(maxima->GetEntryCount(), 2u);
    EXPECT_EQ(maxima->GetEntry(0)->text,
              PString::Format(u"Max Power: %.2f HP @ %.0f RPM", results.GetMaxPower(), results.GetMaxPowerRpm()));
    EXPECT_EQ(maxima->GetEntry(1)->text, PString::Format(u"Max Torque: %.2f lb\u00b7ft @ %.0f RPM",
                                                         results.GetMaxTorque(), results.GetMaxTorqueRpm()));
    EXPECT_FALSE(maxima->GetEntry(0)->hasSample);
    const DynoFrameGraphPanel::AxisRanges ranges = DynoFrameGraphPanel::CalcAxisRanges(
        results.GetMinRpm(), results.GetMaxRpm(), results.GetMaxPower(), results.GetMaxTorque());
    EXPECT_EQ(page->GetRpmAxis()->GetMaximum(), ranges.rpmMaximum);
    EXPECT_EQ(page->GetPowerAxis()->GetMaximum(), ranges.powerTop);
    EXPECT_EQ(page->GetTorqueAxis()->GetMaximum(), ranges.torqueTop);
    EXPECT_EQ(page->GetPowerAxis()->GetLabels().interval, ranges.powerStep);
    EXPECT_EQ(page->GetTorqueAxis()->GetLabels().interval, ranges.torqueStep);
    // Five texts while the pull has no file name; the name is added as the last one, so the
    // indexes of the others stay the same after a save.
    ASSERT_EQ(page->GetChart().GetTextCount(), 5u);
    EXPECT_EQ(page->GetChart().GetText(1)->GetText(), u"Vehicle Mass: 3000 lbs");
    EXPECT_EQ(page->GetChart().GetText(2)->GetText(), u"Final Drive Ratio: 3.55:1");
    EXPECT_EQ(page->GetChart().GetText(3)->GetText(), u"Tire Size: 245/45/17");
    // The curves are drawn: red and blue pixels inside the plot area.
    const wxImage image = bitmap.ConvertToImage();
    int red = 0;
    int blue = 0;
    // Between the logo and the legends.
    for (int y = 90; y < 480; ++y)
        for (int x = 50; x < 450; ++x) {
            // Counts clearly red and clearly blue pixels only. The thresholds leave out black
            // text, grey grid lines and the blended edges of the curves.
            red += image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
            blue += image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);

    const double hp = results.GetMaxPower();
    SelectUnits(1);
    draw();
    EXPECT_EQ(page->GetPowerData()->GetName(), u"Power (kW)");
    EXPECT_EQ(page->GetTorqueData()->GetName(), u"Torque (Nm)");
    // The same data source now answers in kilowatts without a recalculation, as the conversion
    // takes place when a value is read.
    EXPECT_NEAR(results.GetMaxPower(), hp * 0.745699872, 1e-6);
    EXPECT_EQ(page->GetChart().GetText(1)->GetText(), u"Vehicle Mass: 1361 kg");

    // After a save the file's name is the sixth text.
    testsupport::TempDir dir;
    ASSERT_TRUE(page->SavePull(wxString::FromUTF8(dir.File("sheet.dyn"))));
    draw();
    ASSERT_EQ(page->GetChart().GetTextCount(), 6u);
    EXPECT_EQ(page->GetChart().GetText(5)->GetText(), u"sheet.dyn");
}

// A sheet without a pull must still be drawable: the maxima read 0 and the axes fall back to their
// smallest ranges, 0 to 4000 RPM and up to 200.
TEST_F(DynoFrameTest, WithoutResultsTheSheetShowsZeroMaximaOnTheLeastAxes)
{
    wxBitmap bitmap(300, 200, 24);
    {
        wxMemoryDC dc(bitmap);
        page->GetGraphPanel()->Draw(dc, wxRect(0, 0, 300, 200));
    }
    EXPECT_EQ(page->GetMaximaLegend()->GetEntry(0)->text, u"Max Power: 0.00 HP @ 0 RPM");
    EXPECT_EQ(page->GetMaximaLegend()->GetEntry(1)->text, u"Max Torque: 0.00 lb\u00b7ft @ 0 RPM");
    EXPECT_EQ(page->GetRpmAxis()->GetMinimum(), 0);
    EXPECT_EQ(page->GetRpmAxis()->GetMaximum(), 4000);
    EXPECT_EQ(page->GetPowerAxis()->GetMaximum(), 200);
}

TEST_F(DynoFrameTest, ExportWritesTheChosenTypeAndSizeWhateverTheExtension)
{
    testsupport::TempDir dir;
    // The extensions disagree with the types on purpose, and one is missing. Each file is read
    // back with a reader for the stated type, so a writer that went by the extension would fail
    // here.
    const struct {
        const char *name;
        wxBitmapType type;
        int width, height;
        bool grey;
    } cases[] = {
        {"sheet.jpg", wxBITMAP_TYPE_PNG, 800, 600, false},
        {"sheet.png", wxBITMAP_TYPE_BMP, 320, 240, true},
        {"sheet", wxBITMAP_TYPE_JPEG, 100, 50, false},
    };
    // The program registers these handlers at start-up; the test program may not have.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The toolkit takes ownership of a handler it is given, so nothing is deleted here. Looking
    // first avoids registering the same type twice when another test in the process has done it
    // already.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    for (const auto &c : cases) {
        const wxString path = wxString::FromUTF8(dir.File(c.name));
        AnsweringDialogHook noBox(wxID_OK);
        ASSERT_TRUE(page->ExportGraph(path, c.type, c.width, c.height, c.grey)) << c.name;
        EXPECT_TRUE(noBox.shown.empty()) << c.name;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, c.type)) << c.name;
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        if (c.grey) {
            // The logo's colours are gone.
            for (int y = 0; y < c.height; y += 7)
                for (int x = 0; x < c.width; x += 7)
                    ASSERT_TRUE(image.GetRed(x, y) == image.GetGreen(x, y) && image.GetGreen(x, y) == image.GetBlue(x, y));
        }
    }
    AnsweringDialogHook boxes(wxID_OK);
    // The folder does not exist, so writing fails. The message has to name the full path, so that
    // the user can see which file was meant.
    const wxString bad = wxString::FromUTF8(dir.File("no/folder/sheet.png"));
    EXPECT_FALSE(page->ExportGraph(bad, wxBITMAP_TYPE_PNG, 200, 100, false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_NE(boxes.shown[0].message.find(dir.File("no/folder/sheet.png")), std::string::npos);
}

// Print Dyno Sheet is the main window's Print as its menu item runs it: nothing while the item
// is disabled, the print dialog while it is enabled.
TEST_F(DynoFrameTest, PrintDynoSheetRunsThePrintCommandOnlyWhileItIsEnabled)
{
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    ASSERT_EQ(frame->GetActivePage(), page);
    wxMenuBar *menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(menus->FindItem(DynoFrame::kPrintCommandId), nullptr);
    {
        AnsweringDialogHook boxes(wxID_CANCEL);
        // Disabled by hand just before the click, so that the button's handler finds the item in
        // that state.
        menus->Enable(DynoFrame::kPrintCommandId, false);
        Click(DynoFrame::ID_PRINT_SHEET);
        ProcessEventsAndIdle();
        EXPECT_EQ(boxes.shown.size(), 0u);
    }
    AnsweringDialogHook boxes(wxID_CANCEL);
    // Runs the window's own update handlers, which switch the item on again after it was disabled
    // by hand above. The hook answers the print dialog with Cancel, so nothing is printed.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(menus->IsEnabled(DynoFrame::kPrintCommandId));
    Click(DynoFrame::ID_PRINT_SHEET);
    ProcessEventsAndIdle();
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(DynoFrameTest, ThePrintoutIsOnePageThatThePreviewRenders)
{
    // The caller owns the printout and deletes it. The page range has to be set by the printout
    // itself: first, last, from and to are all 1, and the pages on either side of it do not exist.
    std::unique_ptr<wxPrintout> printout(page->GetPrintHtml());
    ASSERT_NE(dynamic_cast<DynoPrintout *>(printout.get()), nullptr);
    EXPECT_TRUE(printout->GetTitle().EndsWith(wxS(" Dyno Sheet")));
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 1);
    EXPECT_TRUE(printout->HasPage(1));
    EXPECT_FALSE(printout->HasPage(2));
    EXPECT_FALSE(printout->HasPage(0));

    // Drawn onto a bitmap as the preview does.
    wxBitmap bitmap(400, 500, 24);
    wxMemoryDC dc(bitmap);
    // A preview would set these values before asking for a page, so the test supplies them: the
    // context, the page in pixels and millimetres, both resolutions and the paper. The equal
    // resolutions of 96 stand for drawing at screen scale.
    printout->SetDC(&dc);
    printout->SetPageSizePixels(400, 500);
    printout->SetPageSizeMM(80, 100);
    printout->SetPPIScreen(96, 96);
    printout->SetPPIPrinter(96, 96);
    printout->SetPaperRectPixels(wxRect(0, 0, 400, 500));
    EXPECT_TRUE(printout->OnPrintPage(1));
    EXPECT_FALSE(printout->OnPrintPage(2));
    // The context was declared after the printout and is destroyed before it, so the printout must
    // let go of it first.
    printout->SetDC(nullptr);
}

} // namespace
