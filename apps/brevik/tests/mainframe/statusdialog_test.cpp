// The status dialog of a real main window, reached the way the program reaches it: status scopes
// opened on the GUI thread (shown at once) and on a thread of their own (queued), and scope
// copies handed to the dialog directly where a scope's time rows are needed.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "brevik/documents/statusdialogcontext.h"
#include "brevik/statusdialog/statusdialog.h"
#include "recordingpage.h"
#include "sizingexpectations.h"

namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs the GUI thread's queued events until done answers true; false at the generous deadline.
template <typename Done>
bool PumpUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(2);
    }
    return true;
}

// The control that holds the keyboard focus inside a top-level window, as the toolkit keeps it
// (whether or not the window is active). The toolkit is loaded with the program; its call is
// looked up in it.
void *ToolkitFocusOf(wxWindow *topLevel)
{
    using GetFocusCall = void *(*)(void *);
    static auto getFocus = reinterpret_cast<GetFocusCall>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    return getFocus ? getFocus(topLevel->GetHandle()) : nullptr;
}

// The grey levels the window shows inside `area` (window coordinates), row by row, read back
// from the display over the program's own connection: the display answers only after it has
// handled every drawing sent before, and nothing of the toolkit's own runs meanwhile.
std::vector<int> LevelsOnScreen(wxWindow *topLevel, const wxRect &area)
{
    std::vector<int> levels;
    GdkWindow *native = gtk_widget_get_window(topLevel->GetHandle());
    if (!native)
        return levels;
    GdkPixbuf *pixels =
        gdk_pixbuf_get_from_window(native, area.x, area.y, area.width, area.height);
    if (!pixels)
        return levels;
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar *data = gdk_pixbuf_get_pixels(pixels);
    for (int y = 0; y < gdk_pixbuf_get_height(pixels); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(pixels); ++x) {
            const guchar *pixel = data + y * stride + x * channels;
            levels.push_back((pixel[0] * 30 + pixel[1] * 59 + pixel[2] * 11) / 100);
        }
    }
    g_object_unref(pixels);
    return levels;
}

// Lightest less darkest: dark letters on the light box stand far apart, a box not drawn is one
// colour.
int Contrast(const std::vector<int> &levels)
{
    if (levels.empty())
        return 0;
    const auto [darkest, lightest] = std::minmax_element(levels.begin(), levels.end());
    return *lightest - *darkest;
}

class StatusDialogTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(wxIsBusy());
        MainFrameTest::SetUp();
        frame->CreateStatusDialog();
        dialog = frame->GetStatusDialog();
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        EXPECT_FALSE(wxIsBusy());
    }

    std::string Text() const { return dialog->GetStatusText()->GetLabelText().utf8_string(); }
    std::string TimeValue(StatusDialog::TimeRow row) const
    {
        return dialog->GetTimeValue(row)->GetLabel().utf8_string();
    }
    bool TimeRowShown(StatusDialog::TimeRow row) const
    {
        return dialog->GetTimeValue(row)->IsShown();
    }
    // Whether the Cancel row is shown (the button goes with its row).
    bool CancelShown() const { return dialog->GetCancelButton()->IsShown(); }
    void PressCancel()
    {
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(dialog->GetCancelButton());
        dialog->GetCancelButton()->ProcessWindowEvent(click);
    }
    void Tick()
    {
        wxTimer timer(dialog, StatusDialog::kTimerId);
        wxTimerEvent tick(timer);
        dialog->GetEventHandler()->ProcessEvent(tick);
    }
    // A progress scope that shows every time row, opened the given time ago.
    static StatusScopeRecord TimedScope(int32_t range, int32_t position, int64_t agoMs)
    {
        StatusScopeRecord scope;
        scope.m_isProgress = true;
        scope.m_canCancel = true;
        scope.m_showElapsed = scope.m_showEstimated = scope.m_showRemaining = true;
        scope.m_text = u"Reading";
        scope.m_range = range;
        scope.m_position = position;
        scope.m_startTime = NowMs() - agoMs;
        return scope;
    }

    StatusDialog *dialog = nullptr;
};

} // namespace

TEST_F(StatusDialogTest, StartsHiddenAndIdleOverTheMainWindow)
{
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_EQ(dialog->GetTitle(), wxS("Status"));
    EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(dialog->GetStatusText()->GetId(), StatusDialog::kStatusTextId);
    EXPECT_EQ(dialog->GetGauge()->GetId(), StatusDialog::kGaugeId);
    EXPECT_EQ(dialog->GetCancelButton()->GetId(), wxID_CANCEL);
    // Wide enough for the status line's spacers.
    EXPECT_GE(dialog->GetClientSize().GetWidth(), 400);
    // A second creation keeps the one dialog.
    frame->CreateStatusDialog();
    EXPECT_EQ(frame->GetStatusDialog(), dialog);
}

TEST_F(StatusDialogTest, GaugeFollowsTheShareOfTheRange)
{
    const struct {
        int32_t range;
        int32_t position;
        int gauge;
    } cases[] = {
        {1000, 0, 0},
        {1000, 500, 5000},
        {1000, 1000, 10000},
        {0, 0, 0},
        {0, 7, 0},
        // Outside the range the gauge stays within its own.
        {1000, 2500, 10000},
        {1000, -40, 0},
        {3, 1, 3333},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.range);
        StatusDialogContext scope(u"Reading", c.range, c.position, false);
        EXPECT_TRUE(dialog->GetGauge()->IsShown());
        EXPECT_EQ(dialog->GetGauge()->GetRange(), StatusDialog::kGaugeRange);
        EXPECT_EQ(dialog->GetGauge()->GetValue(), c.gauge);
    }
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(StatusDialogTest, TimeRows)
{
    // Complete: nothing remains and the estimate is the elapsed time, in total hours.
    dialog->ShowScope(TimedScope(1000, 1000, 25 * 3600 * 1000LL));
    EXPECT_EQ(TimeValue(StatusDialog::kElapsedRow).substr(0, 4), "25:0");
    EXPECT_EQ(TimeValue(StatusDialog::kEstimatedRow), TimeValue(StatusDialog::kElapsedRow));
    EXPECT_EQ(TimeValue(StatusDialog::kRemainingRow), "00:00:00");
    for (auto row : {StatusDialog::kElapsedRow, StatusDialog::kEstimatedRow,
                     StatusDialog::kRemainingRow})
        EXPECT_TRUE(TimeRowShown(row));

    // Nothing to measure against: no estimate.
    StatusScopeRecord empty = TimedScope(0, 0, 3600 * 1000LL);
    dialog->ShowScope(empty);
    EXPECT_EQ(TimeValue(StatusDialog::kElapsedRow).substr(0, 3), "01:");
    EXPECT_EQ(TimeValue(StatusDialog::kEstimatedRow), "00:00:00");
    EXPECT_EQ(TimeValue(StatusDialog::kRemainingRow), "00:00:00");

    // A plain scope has no estimate to show, whatever it asks for.
    StatusScopeRecord plain = TimedScope(0, 0, 0);
    plain.m_isProgress = false;
    dialog->ShowScope(plain);
    EXPECT_FALSE(dialog->GetGauge()->IsShown());
    EXPECT_TRUE(TimeRowShown(StatusDialog::kElapsedRow));
    EXPECT_FALSE(TimeRowShown(StatusDialog::kEstimatedRow));
    EXPECT_FALSE(TimeRowShown(StatusDialog::kRemainingRow));

    dialog->CloseScope(plain);
    dialog->CloseScope(empty);
    // An unknown scope's close removes nothing and still leaves the top displayed.
    dialog->CloseScope(TimedScope(1, 1, 999999));
    EXPECT_EQ(dialog->GetScopeCount(), 1u);
    EXPECT_TRUE(dialog->IsShown());
    dialog->CloseScope(TimedScope(1000, 1000, 25 * 3600 * 1000LL));
}

TEST_F(StatusDialogTest, ScopesOfTheProgramShowNoTimeRowsByDefault)
{
    StatusDialogContext scope(u"Reading", 10, 5, true);
    for (auto row : {StatusDialog::kElapsedRow, StatusDialog::kEstimatedRow,
                     StatusDialog::kRemainingRow})
        EXPECT_FALSE(TimeRowShown(row));
}

TEST_F(StatusDialogTest, PlainScopeWithoutCancelIgnoresCloseRequests)
{
    StatusDialogContext scope(u"Connecting", false);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(Text(), "Connecting");
    EXPECT_FALSE(dialog->GetGauge()->IsShown());
    EXPECT_FALSE(CancelShown());

    EXPECT_FALSE(dialog->Close());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(scope.IsCancelRequested());
    EXPECT_EQ(dialog->GetScopeCount(), 1u);
}

TEST_F(StatusDialogTest, CancelStandsInTheDesktopsButtonRowAtTheRight)
{
    StatusDialogContext scope(u"Reading", true);
    ProcessEventsAndIdle();
    ASSERT_TRUE(dialog->IsShown());
    ASSERT_TRUE(CancelShown());
    EXPECT_TRUE(sizing::InButtonRowAtTheRight(dialog, wxID_CANCEL));
    EXPECT_EQ(sizing::CutTexts(dialog), std::vector<std::string>());
}

TEST_F(StatusDialogTest, AmpersandShowsItself)
{
    StatusDialogContext scope(u"Read & clear codes", false);
    EXPECT_EQ(Text(), "Read & clear codes");
    scope.SetText(u"A && B");
    EXPECT_EQ(Text(), "A && B");
}

TEST_F(StatusDialogTest, NestedScopesKeepTheOtherWindowsDisabledUntilTheLastCloses)
{
    ASSERT_TRUE(frame->IsEnabled());
    {
        StatusDialogContext outer(u"Outer", false);
        EXPECT_TRUE(dialog->IsBusy());
        EXPECT_TRUE(wxIsBusy());
        EXPECT_FALSE(frame->IsEnabled());
        EXPECT_TRUE(dialog->IsEnabled());
        {
            StatusDialogContext inner(u"Inner", 100, 10, true);
            EXPECT_EQ(Text(), "Inner");
            EXPECT_TRUE(CancelShown());
            EXPECT_TRUE(dialog->GetGauge()->IsShown());

            // A change of the outer scope shows it until the next tick brings back the top.
            outer.SetText(u"Outer changed");
            EXPECT_EQ(Text(), "Outer changed");
            Tick();
            EXPECT_EQ(Text(), "Inner");
        }
        EXPECT_EQ(Text(), "Outer changed");
        EXPECT_FALSE(CancelShown());
        EXPECT_FALSE(dialog->GetGauge()->IsShown());
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_FALSE(frame->IsEnabled());
    }
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
    // A tick with nothing open changes nothing.
    Tick();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(StatusDialogTest, CancelReachesTheScopeOnAnyThread)
{
    const struct {
        const char *how;
        bool byCloseBox;
    } ways[] = {{"Cancel button", false}, {"close box", true}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        StatusDialogContext scope(u"Scanning", 100, 0, true);
        EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
        auto asked = [&scope] {
            return std::async(std::launch::async, [&scope] { return scope.IsCancelRequested(); })
                .get();
        };
        EXPECT_FALSE(asked());
        if (way.byCloseBox)
            EXPECT_FALSE(dialog->Close());
        else
            PressCancel();
        EXPECT_FALSE(dialog->GetCancelButton()->IsEnabled());
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(asked());

        // A later copy that has not heard of the Cancel yet does not undo it.
        StatusScopeRecord stale = scope.GetRecord();
        stale.m_cancelRequested = false;
        dialog->ShowScope(stale);
        EXPECT_TRUE(scope.IsCancelRequested());
        EXPECT_FALSE(dialog->GetCancelButton()->IsEnabled());

        // A scope opened afterwards starts uncancelled.
        StatusDialogContext inner(u"Inner", true);
        EXPECT_FALSE(inner.IsCancelRequested());
        EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
    }
}

TEST_F(StatusDialogTest, EndedForCloseCancelsEveryScopeThatCanStopAndShowsNoMore)
{
    StatusDialogContext stoppable(u"Opening", true);
    StatusDialogContext plain(u"Closing", false);
    ASSERT_TRUE(dialog->IsShown());
    ASSERT_TRUE(wxIsBusy());

    dialog->EndForClose();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(stoppable.IsCancelRequested());
    EXPECT_FALSE(plain.IsCancelRequested());

    // A scope that arrives later is cancelled on arrival and never shows its box.
    StatusDialogContext later(u"Reconnecting", true);
    EXPECT_TRUE(later.IsCancelRequested());
    later.SetText(u"Reconnecting, attempt 2");
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(wxIsBusy());
}

// Short operations one after another show and hide the box before the display has mapped it;
// the display's late word that the box is mapped must not bring it back with the last text.
TEST_F(StatusDialogTest, ABoxHiddenBeforeTheDisplayMappedItStaysHidden)
{
    int shownByDisplay = 0;
    dialog->Bind(wxEVT_SHOW, [&](wxShowEvent &event) {
        shownByDisplay += event.IsShown() && dialog->GetScopeCount() == 0 ? 1 : 0;
        event.Skip();
    });
    for (const char16_t *text : {u"Retrieving VIN...", u"Detecting Vehicle Information..."})
        StatusDialogContext quick(text, false);
    ASSERT_FALSE(dialog->IsShown());
    ASSERT_TRUE(WaitForWindowEvents([&] { return shownByDisplay > 0; }, std::chrono::seconds(20)))
        << "the display never mapped the box";
    EXPECT_FALSE(dialog->IsShown()) << Text();
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(StatusDialogTest, ScopesOpenedInTheSameSecondStayApart)
{
    StatusDialogContext first(u"First", true);
    auto second = std::make_unique<StatusDialogContext>(u"Second", true);
    EXPECT_NE(first.GetRecord().m_startTime, second->GetRecord().m_startTime);
    EXPECT_EQ(dialog->GetScopeCount(), 2u);

    PressCancel();
    EXPECT_TRUE(second->IsCancelRequested());
    EXPECT_FALSE(first.IsCancelRequested());

    second.reset();
    EXPECT_EQ(dialog->GetScopeCount(), 1u);
    EXPECT_EQ(Text(), "First");
    EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
}

TEST_F(StatusDialogTest, ScopeOfAnotherThreadArrivesThroughTheQueue)
{
    std::promise<void> opened;
    std::promise<void> mayClose;
    std::thread worker([&] {
        StatusDialogContext scope(u"Worker scope", 10, 5, true);
        opened.set_value();
        mayClose.get_future().wait();
    });
    opened.get_future().wait();
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetScopeCount() == 1; }));
    EXPECT_EQ(Text(), "Worker scope");
    EXPECT_EQ(dialog->GetGauge()->GetValue(), 5000);
    EXPECT_FALSE(frame->IsEnabled());
    mayClose.set_value();
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetScopeCount() == 0; }));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(frame->IsEnabled());
}

TEST(StatusDialogWithoutWindowTest, ScopesOfAWindowWithoutDialogAnswerNothing)
{
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
    {
        StatusDialogContext scope(u"Nobody shows this", true);
        EXPECT_FALSE(scope.IsCancelRequested());
        StatusScopeRecord asked = scope.GetRecord();
        EXPECT_EQ(frame->GetStatusDialogContext(asked).m_startTime, 0);
    }
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    ProcessEventsAndIdle();
}

TEST_F(StatusDialogTest, WindowGoingWithAScopeOpenLeavesNoBusyCursor)
{
    // A scope whose close never comes: the window's end takes the busy state with it.
    StatusScopeRecord open = TimedScope(10, 1, 0);
    dialog->ShowScope(open);
    ASSERT_TRUE(wxIsBusy());
    frame->Destroy();
    ProcessEventsAndIdle();
    EXPECT_FALSE(wxIsBusy());
    // No window is asked any more, so the scope's question has no answer.
    StatusDialogContext later(u"After the window", true);
    EXPECT_FALSE(later.IsCancelRequested());
    frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(600, 450),
                             wxDEFAULT_FRAME_STYLE);
}

// A scope that opens and closes while a modal dialog waits for its answer disables that dialog
// too for a moment; afterwards the control that had the keyboard still has it, so the dialog's
// keys (Escape, Enter, Tab) keep working.
TEST_F(StatusDialogTest, AModalDialogKeepsItsFocusedControlThroughAScope)
{
    wxDialog asking(frame, wxID_ANY, wxS("Question"));
    auto *column = new wxBoxSizer(wxVERTICAL);
    auto *first = new wxCheckBox(&asking, wxID_ANY, wxS("First"));
    auto *second = new wxCheckBox(&asking, wxID_ANY, wxS("Second"));
    column->Add(first);
    column->Add(second);
    asking.SetSizerAndFit(column);
    void *before = nullptr, *during = nullptr, *after = nullptr;
    asking.CallAfter([&] {
        second->SetFocus();
        ProcessEventsAndIdle();
        before = ToolkitFocusOf(&asking);
        {
            StatusDialogContext scope(u"Loading", false);
            during = ToolkitFocusOf(&asking);
        }
        ProcessEventsAndIdle();
        after = ToolkitFocusOf(&asking);
        asking.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(asking.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(before, second->GetHandle());
    EXPECT_EQ(during, nullptr) << "the scope no longer disables the dialog: this test has no case";
    EXPECT_EQ(after, second->GetHandle());
    EXPECT_NE(after, first->GetHandle());
}

// The work that opens a scope on the window thread goes on at once, without the event loop: the
// box's text already stands on the screen when the scope's opening returns, on its first show and
// when it comes again after it had gone.
TEST_F(StatusDialogTest, TheBoxsTextIsOnTheScreenWhenTheScopeOpens)
{
    for (const char16_t *text : {u"Creating New Configuration File...", u"Retrieving VIN..."}) {
        SCOPED_TRACE(PString(text).ToWxString().utf8_string());
        {
            StatusDialogContext scope(text, 100, 0, false);
            ASSERT_TRUE(dialog->IsShown());
            EXPECT_GE(Contrast(LevelsOnScreen(dialog, dialog->GetStatusText()->GetRect())), 100);
        }
        ProcessEventsAndIdle();
        ASSERT_FALSE(dialog->IsShown());
    }
}
