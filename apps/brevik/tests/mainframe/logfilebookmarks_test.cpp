// The bookmark editor, the bookmark strip and the main window's Add Bookmark command, on logs built
// through the facade in a real main window: marker geometry, hit order, the tip, seeking and
// editing with the mouse (the strip's own mouse events: the window tests share one display, whose
// pointer belongs to no single test), and the editor's frame number held inside the log.
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <functional>

#include "brevik/logs/addbookmarkdialog.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "commandstestsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

// The bookmark editor answered by a function that acts on the dialog as the user would: it is
// initialised as on showing, and its buttons run their own handlers.
class ExpectBookmarkEditor : public wxExpectModalBase<AddBookmarkDialog, ExpectBookmarkEditor>
{
public:
    explicit ExpectBookmarkEditor(std::function<int(AddBookmarkDialog *)> act) : m_act(std::move(act)) {}

protected:
    // wxTEST_DIALOG answers the modal call in place of its loop, so the dialog is never really
    // shown. InitDialog is therefore called here to fill the controls, and the value m_act returns
    // is what the code that opened the dialog gets from ShowModal.
    int OnInvoked(AddBookmarkDialog *dialog) const override
    {
        dialog->InitDialog();
        return m_act(dialog);
    }

private:
    // Often holds a lambda that captures the test's locals by reference, so the expectation must
    // not outlive the wxTEST_DIALOG statement it is built in.
    std::function<int(AddBookmarkDialog *)> m_act;
};

// wxSpinCtrl::SetValue sends no event, so the event that typing would cause is sent by hand;
// without it a handler that limits the number would not run. Both the control and the event carry
// the value.
void TypeFrameNumber(AddBookmarkDialog *dialog, int value)
{
    wxSpinCtrl *spin = dialog->GetFrameNumberControl();
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->ProcessWindowEvent(event);
}

// A mouse event of the strip at a point in its client area, handled at once.
void SendMouse(wxWindow *window, wxEventType type, const wxPoint &where)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(where);
    // Returns only after the handler has run, and for a right click on a marker that includes the
    // editor. Such a click therefore has to be made inside wxTEST_DIALOG, and any result can be
    // checked on the next line.
    window->ProcessWindowEvent(event);
}

// Runs the dialog's own OK handling first, so that the edited values are taken over, then hands
// wxID_OK to the opener. Returning wxID_OK alone would skip that handling.
int PressOk(AddBookmarkDialog *dialog)
{
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(dialog);
    dialog->ProcessWindowEvent(click);
    return wxID_OK;
}

class BookmarkTest : public CommandsTest
{
protected:
    LogFileBookmarkWindow *Strip() const
    {
        return frame->GetDataControlPanel()->GetBookmarkWindow();
    }
    // The docked strip, laid out and painted, wide enough for separate markers.
    void ShowStrip()
    {
        // Call this once the log and its bookmarks are in place: the refresh and the event round
        // bring the docked strip to its final size, on which the marker rectangles depend.
        frame->RefreshPages(0);
        ProcessEventsAndIdle();
        ASSERT_GT(Strip()->GetClientSize().GetWidth(), 100);
        ASSERT_TRUE(Strip()->IsShownOnScreen());
    }
    // The index counts bookmarks in ascending frame order and is not a frame number. For a 3-px
    // marker, 3 / 2 = 1 gives its middle pixel.
    wxPoint MarkerCentre(uint32_t index) const
    {
        const wxRect rect = Strip()->GetMarkerRect(index);
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
};

} // namespace

TEST_F(BookmarkTest, MarkerGeometryFollowsFrameCountAndWidth)
{
    auto *holder = new wxFrame(frame, wxID_ANY, wxS("strip"), wxDefaultPosition, wxSize(300, 60));
    // A wxFrame stretches its only child over its whole client area. The panel takes that
    // stretching, so the strip inside it keeps the exact 202 by 8 pixels that the expected
    // rectangles are worked out from.
    auto *background = new wxPanel(holder);
    auto *strip = new LogFileBookmarkWindow(background, LogFileBookmarkWindow::kWindowId,
                                            wxPoint(0, 0), wxSize(202, 8));
    holder->Show();
    ProcessEventsAndIdle();
    ASSERT_EQ(strip->GetClientSize(), wxSize(202, 8));
    // The rectangles fit 200 usable pixels, 202 less one at each edge. A marker is 200 / frames
    // wide but at least 3, and is centred on 2 + bookmark * 200 / frames. With 10 frames, bookmark
    // 5 is 20 wide around 102, so it starts at 92. With 150 frames, bookmark 149 gives 149 * 200 /
    // 150 = 198, centre 200, start 199; rounding the step to 1 pixel first would put it far too
    // far left.
    struct Case {
        uint32_t frames;
        uint32_t bookmark;
        wxRect rect;
    } const cases[] = {
        {10, 0, wxRect(-8, 1, 20, 6)},
        {10, 5, wxRect(92, 1, 20, 6)},
        {10, 9, wxRect(172, 1, 20, 6)},
        {10000, 0, wxRect(1, 1, 3, 6)},
        {10000, 5000, wxRect(101, 1, 3, 6)},
        {150, 149, wxRect(199, 1, 3, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames, bookmark " << c.bookmark);
        BuildEvenLog(c.frames, 10);
        CurrentLogFile::AddBookmark(c.bookmark, wxS("mark"));
        // One bookmark in every round also shows that building a log drops those of the log before
        // it, so index 0 below is the new one.
        ASSERT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 1u);
        EXPECT_EQ(strip->GetMarkerRect(0), c.rect);
        // A rectangle is not clipped to the strip: in the first case this corner is at x = -8 and
        // must still hit. The miss is measured from the hit rectangle, because a thin marker takes
        // clicks beyond its drawn edges.
        EXPECT_EQ(strip->HitTest(c.rect.GetTopLeft()), 0);
        EXPECT_EQ(strip->HitTest(wxPoint(strip->GetMarkerHitRect(0).GetRight() + 1, 3)), -1);
    }
    holder->Destroy();
}

TEST_F(BookmarkTest, BookmarkListIsAscendingAndFollowsTheLog)
{
    BuildEvenLog(10, 10);
    // Added in descending order, so that the ascending list below cannot come from the order of
    // the calls.
    CurrentLogFile::AddBookmark(7, wxS("seven"));
    CurrentLogFile::AddBookmark(2, wxS("two"));
    const PArrayUint32 &list = CurrentLogFile::GetBookmarkFrames();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0], 2u);
    EXPECT_EQ(list[1], 7u);
    EXPECT_TRUE(CurrentLogFile::HasBookmark(7));
    EXPECT_FALSE(CurrentLogFile::HasBookmark(3));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(7), wxS("seven"));
    // Past the end: nothing is flagged and nothing is read.
    CurrentLogFile::AddBookmark(10, wxS("past"));
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 2u);
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(10), wxString());
    // An emptied log has no bookmarks left to draw.
    CurrentLogFile::Clear();
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 0u);
}

TEST_F(BookmarkTest, OverlappingMarkersGiveTheEarlierBookmarkToMouseAndTip)
{
    BuildEvenLog(1000, 10);
    CurrentLogFile::AddBookmark(500, wxS("first"));
    CurrentLogFile::AddBookmark(501, wxS("second"));
    ShowStrip();
    const wxRect second = Strip()->GetMarkerRect(1);
    // Neighbouring frames are a thousandth of the strip apart, under a pixel on a strip narrower
    // than 1000, while a marker is at least 3 wide. The overlap is asserted because the rest of
    // the test means nothing without it.
    ASSERT_TRUE(Strip()->GetMarkerRect(0).Intersects(second));
    EXPECT_EQ(Strip()->HitTest(second.GetTopLeft()), 0);

    SendMouse(Strip(), wxEVT_MOTION, MarkerCentre(1));
    ASSERT_TRUE(Strip()->GetToolTip());
    EXPECT_EQ(Strip()->GetToolTip()->GetTip(), wxS("Frame 500\nfirst"));
    SendMouse(Strip(), wxEVT_LEFT_DOWN, MarkerCentre(1));
    EXPECT_EQ(Current(), 500u);
    // Off the markers the tip goes.
    SendMouse(Strip(), wxEVT_MOTION, wxPoint(2, 3));
    EXPECT_FALSE(Strip()->GetToolTip());
}

TEST_F(BookmarkTest, LeftClickOnAMarkerSeeksUnlessCapturing)
{
    BuildEvenLog(10, 10);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    ShowStrip();
    // With ten frames a marker is about a tenth of the strip, so this asks for a strip of over 300
    // pixels. The marker of frame 5 then lies near the middle, well clear of the point (2, 3) used
    // as a miss.
    ASSERT_GT(Strip()->GetMarkerRect(0).width, 30);
    // Clicks beside the markers do nothing.
    SendMouse(Strip(), wxEVT_LEFT_DOWN, wxPoint(2, 3));
    EXPECT_EQ(Current(), 0u);

    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureMonitoring);
    SendMouse(Strip(), wxEVT_LEFT_DOWN, MarkerCentre(0));
    EXPECT_EQ(Current(), 0u);

    // Not refused during playback.
    SetCaptureMode(kObdiiCaptureIdle);
    SetObdiiConnected(0);
    Command(10024);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    // The checks follow the click with no event round between, so that queued events get no turn
    // to move the log on from frame 5.
    SendMouse(Strip(), wxEVT_LEFT_DOWN, MarkerCentre(0));
    EXPECT_EQ(Current(), 5u);
    EXPECT_EQ(frame->GetDataControlPanel()->GetCurrentFrameLabel()->GetLabel(), wxS("5"));
    Command(10025);
}

// A 3-px marker takes clicks over 7 px and the strip's whole height; its tip is gone before the
// editor opens, so that it never stays above the dialog.
TEST_F(BookmarkTest, ThinMarkersTakeClicksOverSevenPixelsAndTheirTipLeavesForTheEditor)
{
    BuildEvenLog(10000, 10);
    CurrentLogFile::AddBookmark(5000, wxS("half way"));
    ShowStrip();
    const wxRect marker = Strip()->GetMarkerRect(0);
    ASSERT_EQ(marker.width, 3);
    const int centre = marker.x + 1;
    // The drawn marker leaves a row free above and below, so rows 0 and height - 1 test the hit
    // area outside it. With the centre at 100, x from 97 to 103 hits, and 96 and 104 miss.
    const int height = Strip()->GetClientSize().GetHeight();
    for (int x = centre - 3; x <= centre + 3; ++x) {
        EXPECT_EQ(Strip()->HitTest(wxPoint(x, 0)), 0) << x;
        EXPECT_EQ(Strip()->HitTest(wxPoint(x, height - 1)), 0) << x;
    }
    EXPECT_EQ(Strip()->HitTest(wxPoint(centre - 4, 3)), -1);
    EXPECT_EQ(Strip()->HitTest(wxPoint(centre + 4, 3)), -1);
    CurrentLogFile::SetCurrentFrame(0);
    SendMouse(Strip(), wxEVT_LEFT_DOWN, wxPoint(centre + 3, 3));
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 5000u);

    SendMouse(Strip(), wxEVT_MOTION, wxPoint(centre - 3, 3));
    ASSERT_TRUE(Strip()->GetToolTip());
    // Starts as true, so the check below passes only if the editor really opened and found the tip
    // gone.
    bool tipDuringEditor = true;
    wxTEST_DIALOG(SendMouse(Strip(), wxEVT_RIGHT_DOWN, wxPoint(centre - 3, 3)),
                  ExpectBookmarkEditor([&](AddBookmarkDialog *) {
                      tipDuringEditor = Strip()->GetToolTip() != nullptr;
                      return wxID_CANCEL;
                  }));
    EXPECT_FALSE(tipDuringEditor);
    SendMouse(Strip(), wxEVT_MOTION, wxPoint(centre, 3));
    ASSERT_TRUE(Strip()->GetToolTip());
    SendMouse(Strip(), wxEVT_LEAVE_WINDOW, wxPoint(-1, 3));
    EXPECT_FALSE(Strip()->GetToolTip());
}

TEST_F(BookmarkTest, RightClickEditsTheTextAndCancelLeavesIt)
{
    BuildEvenLog(10, 10);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    ShowStrip();
    // A right click beside the markers must open nothing, so no answer is set up for it.
    SendMouse(Strip(), wxEVT_RIGHT_DOWN, wxPoint(2, 3));

    wxTEST_DIALOG(SendMouse(Strip(), wxEVT_RIGHT_DOWN, MarkerCentre(0)),
                  ExpectBookmarkEditor([&](AddBookmarkDialog *dialog) {
                      EXPECT_EQ(dialog->GetTitle(), wxS("Edit Bookmark"));
                      EXPECT_EQ(dialog->GetId(), AddBookmarkDialog::kDialogId);
                      // An existing bookmark stays on its frame; only its text can be edited.
                      EXPECT_FALSE(dialog->GetFrameNumberControl()->IsEnabled());
                      EXPECT_EQ(dialog->GetFrameNumberControl()->GetValue(), 5);
                      EXPECT_EQ(dialog->GetNotesControl()->GetValue(), wxS("five"));
                      dialog->GetNotesControl()->SetValue(wxS("not kept"));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(5), wxS("five"));
    // This also relies on CurrentLogFile::AddBookmark not marking the log as modified; only an
    // edit accepted in the editor does.
    EXPECT_FALSE(frame->GetLogFileController().IsModified());

    wxTEST_DIALOG(SendMouse(Strip(), wxEVT_RIGHT_DOWN, MarkerCentre(0)),
                  ExpectBookmarkEditor([&](AddBookmarkDialog *dialog) {
                      dialog->GetNotesControl()->SetValue(wxS("five, edited"));
                      return PressOk(dialog);
                  }));
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(5), wxS("five, edited"));
    EXPECT_TRUE(frame->GetLogFileController().IsModified());
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 1u);
}

TEST_F(BookmarkTest, AddBookmarkHoldsTheFrameNumberInsideTheLog)
{
    // The last valid index is frames - 1. Typing 10 in a ten-frame log is the nearest value that
    // must be pulled back, to 9, and a log of one frame leaves only 0.
    struct Case {
        uint32_t frames;
        int typed;
        int kept;
    } const cases[] = {{10, 15, 9}, {10, 10, 9}, {10, 4, 4}, {10, 0, 0}, {1, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames, typed " << c.typed);
        BuildEvenLog(c.frames, 10);
        // Each round ends with a modified log, so the flag is cleared here to make the last check
        // speak for this round's bookmark.
        CurrentLogFile::SetModified(false);
        EXPECT_TRUE(Update(MainCommand::kAddBookmarkId).enabled);
        wxTEST_DIALOG(Command(MainCommand::kAddBookmarkId),
                      ExpectBookmarkEditor([&](AddBookmarkDialog *dialog) {
                          EXPECT_EQ(dialog->GetTitle(), wxS("Add Bookmark"));
                          EXPECT_TRUE(dialog->GetFrameNumberControl()->IsEnabled());
                          EXPECT_EQ(dialog->GetId(), AddBookmarkDialog::kDialogId);
                          TypeFrameNumber(dialog, c.typed);
                          EXPECT_EQ(dialog->GetFrameNumberControl()->GetValue(), c.kept);
                          dialog->GetNotesControl()->SetValue(wxS("note"));
                          return PressOk(dialog);
                      }));
        EXPECT_TRUE(CurrentLogFile::HasBookmark(static_cast<uint32_t>(c.kept)));
        EXPECT_EQ(CurrentLogFile::GetBookmarkText(static_cast<uint32_t>(c.kept)), wxS("note"));
        EXPECT_TRUE(frame->GetLogFileController().IsModified());
    }
}

TEST_F(BookmarkTest, AddBookmarkNeedsFramesAndAnUnmarkedCurrentFrame)
{
    EXPECT_FALSE(Update(MainCommand::kAddBookmarkId).enabled);
    BuildEvenLog(3, 10);
    CurrentLogFile::SetCurrentFrame(1);
    EXPECT_TRUE(Update(MainCommand::kAddBookmarkId).enabled);
    CurrentLogFile::AddBookmark(1, wxS("one"));
    EXPECT_FALSE(Update(MainCommand::kAddBookmarkId).enabled);
    // Captures and playback do not disable it.
    CurrentLogFile::SetCurrentFrame(2);
    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureRecording);
    EXPECT_TRUE(Update(MainCommand::kAddBookmarkId).enabled);
}

TEST_F(BookmarkTest, CancelledEditorAddsNothing)
{
    BuildEvenLog(3, 10);
    wxTEST_DIALOG(Command(MainCommand::kAddBookmarkId),
                  ExpectBookmarkEditor([](AddBookmarkDialog *dialog) {
                      dialog->GetNotesControl()->SetValue(wxS("dropped"));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 0u);
    EXPECT_FALSE(frame->GetLogFileController().IsModified());
}

// An empty log has no last frame, and an unsigned count of 0 less one would wrap to a huge limit,
// so the typed 7 must come back as 0. The dialog is used directly, without being shown.
TEST_F(BookmarkTest, EditorOnAnEmptyLogHoldsFrameZero)
{
    AddBookmarkDialog dialog(frame, AddBookmarkDialog::kDialogId, wxS("Add Bookmark"));
    dialog.SetFrameNumber(0);
    dialog.InitDialog();
    TypeFrameNumber(&dialog, 7);
    EXPECT_EQ(dialog.GetFrameNumberControl()->GetValue(), 0);
    // Cancel keeps the caller's fields.
    dialog.SetNotes(wxS("given"));
    EXPECT_EQ(dialog.GetFrameNumber(), 0);
    EXPECT_EQ(dialog.GetNotes(), wxS("given"));
}
