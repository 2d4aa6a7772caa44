// The dashboard editor's frame, canvas and tool windows as an author meets them: real windows
// under Xvfb, menu commands sent as the menu sends them, file dialogs and message boxes answered
// through the toolkit's dialog hooks, real .mvx files and the editor's own placement file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/checkbox.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "base/files/ppath.h"
#include "base/files/pshareddata.h"
#include "morvex/editor/colorstopeditordialog.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/editor/dasheditframe.h"
#include "pgraphics/pgfiledialog.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/patheditordialog.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/editor/wxarraypointdoubleeditordialog.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/model/quentlayer.h"
#include "morvex/quentengine.h"
#include "morvex/core/quentprompts.h"
#include "morvex/quentproperties/quentcolorstoparrayproperty.h"
#include "morvex/quentproperties/quentlisteditors.h"
#include "morvex/quentproperties/quentpathstructarrayproperty.h"
#include "morvex/quentproperties/wxarraypgpointproperty.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/quentproperties/quentpointpick.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/files/quentxmlfile.h"
#include "morvextest.h"
#include "support/tempdir.h"
#include "support/drawncontrast.h"

namespace {

// Counts the percent values the needle tester hands out, in the order it hands them.
class PercentRecorder : public QuentContainer {
public:
    // Keeps only the pointer to the log, so each recorder made with the same string writes into
    // one shared sequence. The caller owns the string and must keep it alive for as long as values
    // are sent.
    explicit PercentRecorder(std::string *log, const char *name) : m_log(log), m_name(name) {}
    // A clone copies the log pointer and the name, so it reports into the same string under the
    // same name. If both a recorder and its copy were sent a value, the log would hold the entry
    // twice.
    QuentObject *Clone() const override { return new PercentRecorder(*this); }
    // Appends one "name=value " entry per call, so the log shows the order of the calls as well as
    // their values. The value is cut to a whole number: 50.0 becomes "outer=50 ", with the
    // trailing space that the expected strings must repeat.
    void SetTestValue(Quentboard &, double value) override
    {
        *m_log += m_name + "=" + std::to_string(int(value)) + " ";
    }

private:
    // Not owned and not checked for null.
    std::string *m_log;
    std::string m_name;
};

// Answers the editor's file dialogs in turn: a path chooses it, an empty one cancels.
class FileAnswers {
public:
    // Installs a runner that holds a pointer to this object, so the object has to stay where it is
    // until its destructor takes the runner away. Use one at a time: the destructor of a nested
    // one would leave the outer one without its runner.
    FileAnswers()
    {
        SetFileDialogRunner([this](wxFileDialog &dialog, wxString &path) {
            // Running out of answers is recorded as a failure and the dialog is cancelled. The
            // command under test then goes on as after a user's Cancel, and no real dialog waits
            // for input.
            if (m_next >= m_answers.size()) {
                ADD_FAILURE() << "unexpected file dialog " << dialog.GetMessage();
                return int(wxID_CANCEL);
            }
            // Recorded for cancelled dialogs too, so the list shows which dialogs were asked and
            // in what order.
            messages.push_back(dialog.GetMessage().utf8_string());
            // The index moves on for an empty answer as well: a cancel uses up one entry just as a
            // chosen path does.
            path = wxString::FromUTF8(m_answers[m_next++]);
            // Each return of this lambda is cast to int because a lambda without a declared return
            // type must deduce the same type from all its returns.
            return path.empty() ? int(wxID_CANCEL) : int(wxID_OK);
        });
    }
    ~FileAnswers()
    {
        // Cleared before the members go, since the runner reads m_answers and m_next through its
        // captured pointer.
        SetFileDialogRunner(nullptr);
        // An answer left over means that a command asked fewer file dialogs than the test planned,
        // which would otherwise pass unnoticed.
        EXPECT_EQ(m_next, m_answers.size()) << "file dialogs left unasked";
    }
    // Answers may be added between commands, because the runner looks at the list only when a
    // dialog opens. Each dialog takes the oldest unused answer.
    void Add(const std::string &path) { m_answers.push_back(path); }

    std::vector<std::string> messages;

private:
    std::vector<std::string> m_answers;
    // Index of the next unused answer. It does not pass m_answers.size(), because the runner
    // checks the bound before it advances.
    size_t m_next = 0;
};

// The canvas painted onto a buffer of the given size that starts in one colour.
wxImage PaintedImage(QuentboardView *view, const wxSize &size, const wxColour &fill)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the DC's hold on the bitmap before the conversion below. A bitmap
        // selected into a memory DC must be released before its pixels are read elsewhere.
        wxMemoryDC dc(bitmap);
        // The fill shows which pixels the paint left alone, so callers pick a colour they can
        // compare the result with.
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        view->PaintTo(dc);
    }
    return bitmap.ConvertToImage();
}

// Pixels of the rectangle whose colour is not the given one.
int CountDifferent(const wxImage &image, const wxRect &rect, const wxColour &colour)
{
    // Counts a pixel once if at least one of its three channels differs, with no tolerance.
    int count = 0;
    // GetBottom() is the last row inside the rectangle, hence the + 1: y = 0 with a height of 300
    // covers rows 0 to 299. The far edges are clipped to the image and an empty rectangle counts
    // 0, but the rectangle must not start at a negative position.
    for (int y = rect.y; y < rect.GetBottom() + 1 && y < image.GetHeight(); ++y) {
        for (int x = rect.x; x < rect.GetRight() + 1 && x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) != colour.Red() || image.GetGreen(x, y) != colour.Green() ||
                image.GetBlue(x, y) != colour.Blue())
                ++count;
        }
    }
    return count;
}

// Starts the toolkit for each test and takes it down again, with the program's prompts silenced
// and no stored window placement. Tests call Open() for the editor, Command() for menu commands
// and Pump() wherever the toolkit finishes work later. The derived fixtures build on this order,
// so they call SetUp() here first and TearDown() here last.
class EditorTest : public testing::Test {
protected:
    // The order matters: the assert handler comes before the toolkit so that assertions during its
    // start are caught too, and m_started is set only once the toolkit runs. A skip or a failed
    // start leaves it false, and TearDown() then has nothing to undo.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // A failed expectation of the dialog hooks is a test failure, never a box waiting for
        // somebody to press it.
        wxSetAssertHandler([](const wxString &file, int line, const wxString &, const wxString &cond,
                              const wxString &message) {
            // Reports the failure at the place where the toolkit's assertion sits, not here. It is
            // not fatal, so the test runs on after it.
            ADD_FAILURE_AT(file.utf8_string().c_str(), line) << cond << ": " << message;
        });
        ASSERT_TRUE(morvextest::StartToolkit());
        // wxImage can read a format such as PNG only after its handler has been registered.
        wxInitAllImageHandlers();
        m_started = true;
        // What the call returns is kept and handed back in TearDown(), so the silent prompts last
        // for this test only.
        m_prompts = QuentSetPrompts(QuentSilentPrompts());
        // Closing the editor writes this file, so one left by an earlier test would decide where
        // the windows open and which of them show. The result is ignored because there may be no
        // such file.
        std::remove(DashEditFrame::GetPlacementPath().utf8_string().c_str());
    }
    // Also runs after a skipped or failed SetUp(). The editor is closed first, its pending work is
    // run next, and the toolkit ends last, because windows cannot outlive it.
    void TearDown() override
    {
        if (!m_started)
            return;
        if (DashEditFrame *editor = QuentGetEditor()) {
            // A modified dashboard would make the close raise its save question, and at this point
            // no hook is set to answer it.
            editor->SetModified(false);
            QuentCloseEditor();
        }
        // Lets the toolkit finish the window deletions it puts off, before wxEntryCleanup() takes
        // away what they need.
        Pump();
        QuentSetPrompts(m_prompts);
        wxEntryCleanup();
    }

    // Runs queued events, idle work and the display's events in turn. Each of them can create work
    // for the others, so a single round may leave some undone; five are usual here. This is no
    // promise that the display has answered: a test that waits for a resize has to loop around it.
    static void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            // The argument makes a Yield inside another Yield return quietly, where the toolkit
            // would otherwise raise an assertion and so fail the test.
            wxTheApp->Yield(true);
        }
    }

    // Opens the editor and runs its pending work, so that the windows are in place when the test
    // looks at them. The pointer is not owned by the test and must not be used after
    // QuentCloseEditor(); ask QuentGetEditor() again.
    DashEditFrame *Open()
    {
        QuentOpenEditor();
        Pump();
        return QuentGetEditor();
    }

    // Hands the event straight to the window's handler, so the command has run in full when this
    // returns. No menu item is clicked and no check mark flips: a test that needs an option off
    // changes the mark with wxMenuBar::Check() first and then sends the command.
    static void Command(wxWindow *window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    static wxString Path(const std::string &path) { return wxString::FromUTF8(path); }

    testsupport::TempDir m_folder;
    // True only once the toolkit runs; TearDown() does nothing without it.
    bool m_started = false;
    // The prompts that were in place before the silent ones, valid only while m_started is true.
    QuentPrompts m_prompts;
};

TEST_F(EditorTest, OpensOnceWithItsMenusToolWindowsAndANewFileTitle)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetId(), 10000);
    EXPECT_EQ(editor->GetTitle(), "Morvex Editor - [New File]");
    // Opening again must come back with the same frame, not make a second one.
    QuentOpenEditor();
    EXPECT_EQ(QuentGetEditor(), editor);

    wxMenuBar *bar = editor->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&View");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Options");
    struct Item {
        int id;
        const char *label;
        bool checkable;
        bool checked;
    };
    // Id, full label, whether the item can be checked, and its mark right after the editor opens.
    // The last value is not looked at for items that cannot be checked.
    const Item items[] = {
        {10025, "&New\tCtrl+N", false, false},
        {10024, "&Open\tCtrl+O", false, false},
        {10023, "&Save\tCtrl+S", false, false},
        {10005, "Save &As...", false, false},
        {10002, "E&xit\tAlt+F4", false, false},
        {10006, "&Dashboard Object View", true, true},
        {10001, "&XY Position", true, true},
        {10003, "Dashboard Object &Properties", true, true},
        {10030, "&Needle Tester", true, true},
        {10027, "&Highlight Selected Object", true, true},
        {10007, "Highlight &All Children of Selected Object", true, false},
        {10035, "&Show Transform Control Boxes", true, true},
        {10008, "&Commit Transformation Changes Immediately", true, false},
        {10009, "&Lock Aspect Ratio While Transforming", true, true},
    };
    for (const Item &item : items) {
        SCOPED_TRACE(item.label);
        wxMenuItem *found = bar->FindItem(item.id);
        ASSERT_NE(found, nullptr);
        // GetItemLabel() keeps the mnemonic ampersand and the accelerator after the tab, so a
        // changed shortcut fails here as well.
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->IsCheckable(), item.checkable);
        if (item.checkable) {
            EXPECT_EQ(found->IsChecked(), item.checked);
        }
    }

    EXPECT_EQ(editor->GetView()->GetId(), 10004);
    // The object view and the properties window share the id 10003, which is also a menu command's
    // id. A search by id cannot tell the two windows apart, so they are reached through the
    // frame's getters.
    EXPECT_EQ(editor->GetObjectView()->GetId(), 10003);
    EXPECT_EQ(editor->GetObjectProperties()->GetId(), 10003);
    EXPECT_EQ(editor->GetXYPosFrame()->GetId(), 10007);
    EXPECT_EQ(editor->GetFloatingStatusFrame()->GetId(), 10021);
    EXPECT_EQ(editor->GetNeedleTester()->GetId(), 11000);
    EXPECT_EQ(editor->GetObjectView()->GetTitle(), "Dashboard Object View");
    EXPECT_EQ(editor->GetObjectProperties()->GetTitle(), "Dashboard Object Properties");
    EXPECT_EQ(editor->GetXYPosFrame()->GetTitle(), "XY Pos");
    EXPECT_EQ(editor->GetNeedleTester()->GetTitle(), "Needle Tester");
    EXPECT_TRUE(editor->GetObjectView()->IsShown());
    EXPECT_TRUE(editor->GetXYPosFrame()->IsShown());
    EXPECT_TRUE(editor->GetObjectProperties()->IsShown());
    EXPECT_TRUE(editor->GetNeedleTester()->IsShown());
    // This window is hidden until a point is picked; the test of the point pick sees it shown for
    // that time only.
    EXPECT_FALSE(editor->GetFloatingStatusFrame()->IsShown());
    EXPECT_EQ(editor->GetXYPosFrame()->GetXText(), "0.000");
    EXPECT_EQ(editor->GetXYPosFrame()->GetYText(), "0.000");
    EXPECT_EQ(editor->GetFloatingStatusFrame()->GetStatusText(), "Floating Status Frame Description Text");

    // The default dashboard: the root and its two layers, the root selected into the properties.
    wxTreeCtrl *tree = editor->GetObjectView()->GetTree();
    EXPECT_EQ(tree->GetCount(), 3u);
    // Compares addresses: the tree selects the editor's own dashboard object, not a copy of it.
    EXPECT_EQ(editor->GetObjectView()->GetSelectedObject(), &editor->GetDashboard());
    EXPECT_NE(editor->GetObjectProperties()->GetPropertyGrid()->GetPropertyByLabel("Dashboard"), nullptr);

    // The editor's own image archive gives the window icons.
    EXPECT_TRUE(QuentboardView::LoadEditorBitmap("images/gauge16x16.png").IsOk());
    EXPECT_EQ(QuentboardView::LoadEditorBitmap("images/gauge32x32.png").GetWidth(), 32);
    EXPECT_TRUE(QuentboardView::LoadEditorBitmap("images/paint_tray_16x16.png").IsOk());
    // The name is one letter short of an entry that exists. Names have to match in full, and an
    // unknown name gives a bitmap that is not OK.
    EXPECT_FALSE(QuentboardView::LoadEditorBitmap("images/gauge16x16.pn").IsOk());
}

TEST_F(EditorTest, ToolWindowsHideByTheirCloseBoxAndTheViewMenuFollowsThem)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    XYPosFrame *readout = editor->GetXYPosFrame();
    // Not forced, as from the window's close box, so the window may refuse to be destroyed and
    // hide itself instead.
    readout->Close(false);
    Pump();
    EXPECT_FALSE(readout->IsBeingDeleted());
    EXPECT_FALSE(readout->IsShown());
    // The menu's check mark is not stored by the window's close. It is asked for through an update
    // event, sent here by hand so that the test does not depend on when the toolkit sends its own.
    wxUpdateUIEvent update(DashEditFrame::kViewXYPosId);
    update.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(update);
    // GetSetChecked() tells whether a handler answered at all. Without it, the unchecked answer
    // below would also come from an event that nobody handled.
    EXPECT_TRUE(update.GetSetChecked());
    EXPECT_FALSE(update.GetChecked());
    Command(editor, DashEditFrame::kViewXYPosId);
    EXPECT_TRUE(readout->IsShown());
    // The same kind of command hides a window that is shown, where the one above brought a hidden
    // window back.
    Command(editor, DashEditFrame::kViewNeedleTesterId);
    EXPECT_FALSE(editor->GetNeedleTester()->IsShown());
}

// What the author reads stays whole: the readout and the list dialogs' number fields grow past
// their given pixel widths to their widest texts; the pick window waits on pure green.
TEST_F(EditorTest, ReadoutAndNumberFieldsShowTheirWidestTextsWhole)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetFloatingStatusFrame()->GetBackgroundColour(), wxColour(0, 255, 0));
    // The given pixel widths may cut these texts in the desktop's font; the boxes are at least
    // as wide as they are given and wider than their widest text.
    const auto grown = [](wxWindow *field, const char *widest, int given) {
        // A null window or one that is not a text field gives null here, so a wrong id makes the
        // check fail and not crash.
        auto *box = dynamic_cast<wxTextCtrl *>(field);
        return box && box->GetSize().x >= given && box->GetSize().x > box->GetTextExtent(widest).x;
    };
    EXPECT_TRUE(grown(editor->GetXYPosFrame()->FindWindow(10009), "-100.000", 50));
    EXPECT_TRUE(grown(editor->GetXYPosFrame()->FindWindow(10011), "-100.000", 50));

    wxArrayPGPoint points;
    points.Add(PGPoint{-12.345, 100});
    // The list dialogs can be built and read without being shown.
    wxArrayPointDoubleEditorDialog pointDialog(points, editor, wxArrayPointDoubleEditorDialog::kDialogId, "Point Editor");
    EXPECT_TRUE(grown(pointDialog.GetXField(), "-100.000", 60));
    EXPECT_TRUE(grown(pointDialog.GetYField(), "-100.000", 60));
    QuentColorStopArray stops;
    ColorStopEditorDialog stopDialog(stops, editor, ColorStopEditorDialog::kDialogId, "Color Stop Editor");
    for (int id : {ColorStopEditorDialog::kRedId, ColorStopEditorDialog::kGreenId, ColorStopEditorDialog::kBlueId})
        EXPECT_TRUE(grown(stopDialog.GetField(id), "255", 40)) << id;
    QuentPathStructArray items;
    PathEditorDialog pathDialog(items, editor, PathEditorDialog::kDialogId, "Path Editor");
    for (int id : {PathEditorDialog::kX1Id, PathEditorDialog::kY3Id, PathEditorDialog::kRxId})
        EXPECT_TRUE(grown(pathDialog.GetField(id), "-100.000", 60)) << id;
}

TEST_F(EditorTest, SaveAsOpenAndNewKeepPathTitleAndModifiedFlagInStep)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    // Not deleted by the test after AddChild() has handed it to the layer.
    auto *text = new QuentText;
    text->SetText(u"hello");
    text->SetObjectId(u"greeting");
    // The default dashboard has two layers: child 0 is the Background, child 1 the Foreground. The
    // tests add their objects to the second.
    editor->GetDashboard().GetChildAt(1)->AddChild(text);
    // The object was added behind the editor's back, so the flag has to be set by hand.
    editor->SetModified(true);
    EXPECT_EQ(editor->GetTitle(), "Morvex Editor - [New File *]");

    // Save on a never-saved dashboard asks for a name, and writes exactly that name.
    const std::string saved = m_folder.File("gauge");
    FileAnswers files;
    files.Add(saved);
    Command(editor, DashEditFrame::kSaveId);
    // The chosen name has no extension, and the file must appear under just that name.
    EXPECT_TRUE(std::ifstream(saved).good());
    EXPECT_EQ(editor->GetFilePath(), Path(saved));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->GetTitle(), "Morvex Editor - [" + Path(saved) + "]");

    // New on an unmodified dashboard asks nothing.
    Command(editor, DashEditFrame::kNewId);
    EXPECT_EQ(editor->GetTitle(), "Morvex Editor - [New File]");
    // Looked up by object id, since the pointer from above must not be used once New has replaced
    // the dashboard.
    EXPECT_EQ(QuentFindObject(&editor->GetDashboard(), u"greeting"), nullptr);
    EXPECT_EQ(editor->GetObjectView()->GetTree()->GetCount(), 3u);

    files.Add(saved);
    Command(editor, DashEditFrame::kOpenId);
    // Two messages for three commands: this also shows that New, sent between them, asked for no
    // file.
    EXPECT_EQ(files.messages, (std::vector<std::string>{"Save Dashboard Layout", "Load Dashboard Layout"}));
    EXPECT_EQ(editor->GetFilePath(), Path(saved));
    EXPECT_NE(QuentFindObject(&editor->GetDashboard(), u"greeting"), nullptr);
    // Root, two layers and the text that came back from the file.
    EXPECT_EQ(editor->GetObjectView()->GetTree()->GetCount(), 4u);
    EXPECT_EQ(editor->GetTitle(), "Morvex Editor - [" + Path(saved) + "]");
}

TEST_F(EditorTest, TheSavePromptStopsOrLetsCommandsGoOn)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->GetDashboard().GetChildAt(0)->SetDescription(u"Changed");
    editor->SetModified(true);

    // Cancel: nothing changes.
    wxTEST_DIALOG(Command(editor, DashEditFrame::kNewId), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetDashboard().GetChildAt(0)->GetDescription(), PString(u"Changed"));

    // Yes, then a cancelled Save As: the work is kept and the New does not go on.
    {
        // The block makes the check for unasked dialogs run here, so the Save As must have been
        // asked before the test goes on.
        FileAnswers files;
        files.Add("");
        wxTEST_DIALOG(Command(editor, DashEditFrame::kNewId), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetDashboard().GetChildAt(0)->GetDescription(), PString(u"Changed"));

    // The main window's close asks first; Cancel keeps everything open.
    bool allowed = true;
    wxTEST_DIALOG(allowed = QuentQueryCloseEditor(), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_FALSE(allowed);
    // The question alone closes nothing; QuentCloseEditor() does that.
    EXPECT_EQ(QuentGetEditor(), editor);

    // No: the dashboard is replaced.
    wxTEST_DIALOG(Command(editor, DashEditFrame::kNewId), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->GetDashboard().GetChildAt(0)->GetDescription(), PString(u"Background"));

    // After the main window's question was answered, its forced close asks nothing more.
    editor->SetModified(true);
    // Set again because the New above cleared the flag, and an unmodified dashboard would not be
    // asked about.
    wxTEST_DIALOG(allowed = QuentQueryCloseEditor(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(allowed);
    // Not wrapped in wxTEST_DIALOG, because no box may come up here although the dashboard is
    // still modified.
    QuentCloseEditor();
    Pump();
    // The pointer held by the test is dead from here on, and TearDown() finds no editor to close.
    EXPECT_EQ(QuentGetEditor(), nullptr);
}

TEST_F(EditorTest, AForcedCloseWhoseBoxIsDismissedStillClosesAndStoresThePlacement)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->SetModified(true);
    const std::string placement = DashEditFrame::GetPlacementPath().utf8_string();
    // Removed so that the file found at the end can only come from this close.
    std::remove(placement.c_str());
    // The forced close's box has Yes and No only; closing it answers neither.
    wxTEST_DIALOG(QuentCloseEditor(), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    Pump();
    EXPECT_EQ(QuentGetEditor(), nullptr);
    EXPECT_TRUE(std::ifstream(placement).good());
}

TEST_F(EditorTest, AFailedOpenOrSaveKeepsTheDashboardPathAndFlag)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    const std::string good = m_folder.File("good.mvx");
    FileAnswers files;
    files.Add(good);
    Command(editor, DashEditFrame::kSaveAsId);
    // Fatal, because the rest of the test compares against this path.
    ASSERT_EQ(editor->GetFilePath(), Path(good));
    editor->GetDashboard().GetChildAt(0)->SetDescription(u"Edited");
    editor->SetModified(true);

    // A damaged file: the message names it, nothing of the edited dashboard is lost.
    const std::string damaged = m_folder.File("damaged.mvx");
    // The second start tag is never ended, so this cannot be read as XML.
    ASSERT_TRUE(testsupport::WriteFileBytes(damaged, "<lyx_quent_tree><lyx_quentboard"));
    files.Add(damaged);
    // Two boxes in this order: the save question, answered No, then the load error. The file
    // dialog between them takes its answer from FileAnswers. Having answered No does not yet give
    // up the edits: the old dashboard is kept until the new file has loaded.
    wxTEST_DIALOG(Command(editor, DashEditFrame::kOpenId), wxExpectModal<wxMessageDialog>(wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the load error"));
    EXPECT_EQ(editor->GetFilePath(), Path(good));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetDashboard().GetChildAt(0)->GetDescription(), PString(u"Edited"));

    // A folder as the save path: the message, and the old path and flag stay.
    files.Add(m_folder.Path());
    wxTEST_DIALOG(Command(editor, DashEditFrame::kSaveAsId),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the save error"));
    EXPECT_EQ(editor->GetFilePath(), Path(good));
    EXPECT_TRUE(editor->IsModified());
}

// Save As opens in the user's own dashboard folder, never beside the shipped dashboards; a
// shipped dashboard is edited as a copy (Save asks where it goes, under its own name) and a save
// into the shipped folder is refused with a message.
TEST_F(EditorTest, SaveAsGoesToTheUsersDashboardFolderNeverTheShippedOne)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    std::vector<std::pair<std::string, std::string>> asked;  // folder, name
    std::vector<std::string> answers;
    // A runner of its own, because FileAnswers records only messages and this test checks the
    // folder and name that each dialog proposes. With no answer left it cancels without a failure,
    // which the first and the last Save As rely on.
    SetFileDialogRunner([&](wxFileDialog &dialog, wxString &path) {
        asked.emplace_back(dialog.GetDirectory().utf8_string(), dialog.GetFilename().utf8_string());
        if (answers.empty())
            return int(wxID_CANCEL);
        path = wxString::FromUTF8(answers.front());
        answers.erase(answers.begin());
        return int(wxID_OK);
    });
    const std::string own = DashEditFrame::GetUserDashboardFolder().utf8_string();
    const std::string data = GetAppDataFolder(false).ToWxString().utf8_string();
    // rfind with position 0 looks at the start of the string only, so 0 means that the folder
    // begins with the data folder's path.
    EXPECT_EQ(own.rfind(data, 0), 0u) << own << " is not in " << data;
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(own)));

    // A new dashboard.
    Command(editor, DashEditFrame::kSaveAsId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, own);

    // A shipped one: Save is a Save As into the user's folder under the shipped name.
    const wxString shipped = GetSharedDataFolder(true).ToWxString() + wxS("morvex/default.mvx");
    ASSERT_TRUE(DashEditFrame::IsShippedPath(shipped));
    // Puts a fresh dashboard under the shipped file's path without reading that file; only the
    // path matters for what Save does next.
    editor->EditDashboard(Quentboard(), shipped);
    editor->SetModified(true);
    // The user is made to choose the shipped file itself, so that the refusal is reached.
    answers.push_back(shipped.utf8_string());
    wxTEST_DIALOG(Command(editor, DashEditFrame::kSaveId),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the shipped folder refused"));
    // One more dialog only: after the refusal the command ends and does not ask for another name.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].first, own);
    EXPECT_EQ(asked[1].second, "default.mvx");
    // A refused save changes neither the flag nor the path, so the next Save asks again.
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetFilePath(), shipped);

    const std::string copy = own + "/default.mvx";
    answers.push_back(copy);
    Command(editor, DashEditFrame::kSaveId);
    EXPECT_EQ(editor->GetFilePath(), Path(copy));
    EXPECT_FALSE(editor->IsModified());
    // The user's own file: its own folder next time.
    Command(editor, DashEditFrame::kSaveAsId);
    // The four dialogs are the cancelled Save As, the refused save, the copy and this one, which
    // is cancelled again.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3].first, own);
    EXPECT_FALSE(DashEditFrame::IsShippedPath(Path(copy)));
    // The runner refers to local variables of this test and has to go before they do.
    SetFileDialogRunner(nullptr);
}

TEST_F(EditorTest, PlacementIsStoredAtCloseAndRestoredUnlessOffEveryDisplay)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    // Hidden so that the stored file has one window with a visible value of 0 to restore.
    editor->GetXYPosFrame()->Hide();
    QuentCloseEditor();
    Pump();
    {
        // Opens the placement file alone, without a system-wide one. The block closes it before
        // the editor is opened again and reads the same file.
        wxFileConfig stored(wxEmptyString, wxEmptyString, DashEditFrame::GetPlacementPath(), wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        for (const char *name : {"Morvex_Maximized", "Morvex_X", "Morvex_Y", "Morvex_Width", "Morvex_Height",
                                 "DashObjectView_X", "DashObjectView_Width", "DashObjectView_Visible",
                                 "XYPosFrame_X", "XYPosFrame_Visible", "DashObjectProperties_Height",
                                 "NeedleTesterFrame_Y", "NeedleTesterFrame_Visible"})
            EXPECT_TRUE(stored.HasEntry(name)) << name;
        // Only this window's position and visibility are stored, no size.
        EXPECT_FALSE(stored.HasEntry("XYPosFrame_Width"));
        // The default of -1 tells an absent entry from a stored 0.
        EXPECT_EQ(stored.ReadLong("XYPosFrame_Visible", -1), 0);
        // Stored as not maximized, since otherwise the size read back below could be the display's
        // and not 700 by 500.
        stored.Write("Morvex_Maximized", 0L);
        stored.Write("Morvex_X", 40L);
        stored.Write("Morvex_Y", 30L);
        stored.Write("Morvex_Width", 700L);
        stored.Write("Morvex_Height", 500L);
        // Far beyond the displays the test runs on. The visibility entry is left at the 0 from the
        // close.
        stored.Write("XYPosFrame_X", 100000L);
        stored.Write("XYPosFrame_Y", 100000L);
        stored.Flush();
    }
    editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsMaximized());
    EXPECT_EQ(editor->GetSize(), wxSize(700, 500));
    // Visibility and position are restored independently: the window stays hidden as stored, while
    // its unusable position is replaced.
    EXPECT_FALSE(editor->GetXYPosFrame()->IsShown());
    // A window stored far off every display comes back at its default place, on the editor.
    EXPECT_EQ(editor->GetXYPosFrame()->GetPosition(), editor->GetPosition() + wxPoint(10, 60));
}

TEST_F(EditorTest, NeedleTesterSendsItsPercentToEveryObjectBelowTheBoard)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    std::string log;
    auto *outer = new PercentRecorder(&log, "outer");
    // One recorder inside another shows that the value also reaches nested objects, and that a
    // parent gets it before its child.
    outer->AddChild(new PercentRecorder(&log, "inner"));
    editor->GetDashboard().GetChildAt(1)->AddChild(outer);
    NeedleTesterFrame *tester = editor->GetNeedleTester();
    // SetValue() moves the slider without sending an event, so the event a user's drag would cause
    // follows by hand.
    tester->GetSlider()->SetValue(50);
    wxCommandEvent moved(wxEVT_SLIDER, NeedleTesterFrame::kSliderId);
    moved.SetEventObject(tester->GetSlider());
    tester->GetSlider()->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(log, "outer=0 inner=0 "); // unticked: 0, never the live value
    log.clear();
    // As with the slider, setting the box sends no event. Ticking alone is enough to send the
    // slider's 50; the slider need not move again.
    tester->GetCheckBox()->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, NeedleTesterFrame::kCheckBoxId);
    ticked.SetEventObject(tester->GetCheckBox());
    tester->GetCheckBox()->GetEventHandler()->ProcessEvent(ticked);
    EXPECT_EQ(log, "outer=50 inner=50 ");
}

TEST_F(EditorTest, CanvasOutlinesTheSelectionAndReportsThePointerInDashboardUnits)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    QuentboardView *view = editor->GetView();
    view->SetSize(400, 400);
    auto *text = new QuentText;
    text->SetText(u"RPM");
    text->SetPosition(PGPoint{50, 50});
    auto *container = new QuentContainer;
    container->AddChild(text);
    editor->GetDashboard().GetChildAt(1)->AddChild(container);
    // The objects were added directly, so the tree has to be rebuilt before SelectObject() can
    // find them.
    editor->GetObjectView()->RebuildTree();

    double x = 0, y = 0, w = 0, h = 0;
    view->UpdateSelectionDisplay();
    view->GetSelectionBox(x, y, w, h);
    EXPECT_EQ(view->GetSelectionOutline(), nullptr); // the root has no outline
    EXPECT_EQ(w, 0);

    ASSERT_TRUE(editor->GetObjectView()->SelectObject(text));
    view->UpdateSelectionDisplay();
    view->GetSelectionBox(x, y, w, h);
    ASSERT_NE(view->GetSelectionOutline(), nullptr);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    const double textWidth = w;

    // A container stands in its box unless every child is highlighted.
    ASSERT_TRUE(editor->GetObjectView()->SelectObject(container));
    view->UpdateSelectionDisplay();
    view->GetSelectionBox(x, y, w, h);
    // The text is the container's only child and nothing is scaled, so both boxes have the same
    // width.
    EXPECT_DOUBLE_EQ(w, textWidth);
    const cairo_path_t *outline = view->GetSelectionOutline();
    ASSERT_NE(outline, nullptr);
    // A cairo path is a run of headers and points; the first header of a drawn outline is a move
    // to its starting corner.
    EXPECT_EQ(outline->data[0].header.type, CAIRO_PATH_MOVE_TO);

    // Options off: no outline, no box.
    editor->GetMenuBar()->Check(QuentboardView::kHighlightSelectedId, false);
    editor->GetMenuBar()->Check(QuentboardView::kShowHandlesId, false);
    // A single command after both marks is enough for the canvas to drop the outline and the box
    // together.
    Command(editor, QuentboardView::kHighlightSelectedId);
    view->GetSelectionBox(x, y, w, h);
    EXPECT_EQ(view->GetSelectionOutline(), nullptr);
    EXPECT_EQ(w, 0);

    // The readout: dashboard units with three decimals.
    const wxSize client = view->GetClientSize();
    view->DrawCrosshair(wxPoint(client.x / 2, client.y / 4));
    // The pointer's pixel is found with whole-number division before it is scaled to 100 units. On
    // a canvas 401 pixels wide it is pixel 200, which reads as 100 * 200 / 401 = "49.875", not
    // "50.000".
    EXPECT_EQ(editor->GetXYPosFrame()->GetXText(), wxString::Format("%.3f", 100.0 * (client.x / 2) / client.x));
    EXPECT_EQ(editor->GetXYPosFrame()->GetYText(), wxString::Format("%.3f", 100.0 * (client.y / 4) / client.y));
    const wxString before = editor->GetXYPosFrame()->GetXText();
    view->DrawCrosshair(wxPoint(-1, 20)); // no position yet: nothing drawn, nothing reported
    EXPECT_EQ(editor->GetXYPosFrame()->GetXText(), before);

    // The paint covers the client area with the dashboard (not the white the buffer starts as).
    const wxImage painted = PaintedImage(view, client, *wxWHITE);
    ASSERT_TRUE(painted.IsOk());
    // More than half of the pixels must have lost the buffer's white, so a paint that covers only
    // a corner fails.
    EXPECT_GT(CountDifferent(painted, wxRect(client), *wxWHITE), client.x * client.y / 2);
}

// The frame shrinks after a paint at its large size: the toolkit's shared paint buffer keeps the
// large size, yet the drawing fits the canvas as it is now, pixel for pixel as on a buffer of the
// canvas's own size, and nothing lands outside it.
TEST_F(EditorTest, TheCanvasDrawsAtItsClientSizeAfterTheFrameShrinks)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->SetSize(900, 700);
    Pump();
    QuentboardView *view = editor->GetView();
    // Refresh() only marks the canvas; Update() paints it at once, at the large size and before
    // the frame shrinks.
    view->Refresh();
    view->Update();
    const wxSize large = view->GetClientSize();
    editor->SetSize(400, 300);
    // The display answers a resize when it gets to it: wait for it, a busy machine takes longer.
    for (int i = 0; i < 500 && view->GetClientSize() == large; ++i) {
        // At most 500 rounds of at least 10 ms each. If the size has still not changed by then,
        // the ASSERT_LT checks below fail and the loop does not wait for ever.
        Pump();
        wxMilliSleep(10);
    }
    const wxSize client = view->GetClientSize();
    ASSERT_GT(client.x, 0);
    ASSERT_GT(client.y, 0);
    ASSERT_LT(client.x, large.x);
    ASSERT_LT(client.y, large.y);

    // Stands for "not painted" in the two counts at the end.
    const wxColour unpainted(255, 0, 255);
    // At least as large as the canvas was before it shrank, so that a drawing still laid out for
    // the old size would show beyond the new one.
    const wxSize buffer(std::max(900, large.x), std::max(700, large.y));
    const wxImage exact = PaintedImage(view, client, unpainted);
    const wxImage shared = PaintedImage(view, buffer, unpainted);
    ASSERT_TRUE(exact.IsOk());
    ASSERT_TRUE(shared.IsOk());
    int differing = 0;
    // Below the render-time line, whose number may differ between the two paints.
    for (int y = 40; y < client.y; y += 3) {
        // Every third pixel in both directions is compared, which is one in nine and keeps the
        // test quick.
        for (int x = 0; x < client.x; x += 3) {
            if (exact.GetRed(x, y) != shared.GetRed(x, y) || exact.GetGreen(x, y) != shared.GetGreen(x, y) ||
                exact.GetBlue(x, y) != shared.GetBlue(x, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "the drawing in the larger buffer is not the canvas-sized one";
    // The strip to the right at full height and the strip below at full width together cover
    // everything outside the canvas. A stray pixel in the corner they share is counted in both,
    // which does no harm as both must be 0.
    EXPECT_EQ(CountDifferent(shared, wxRect(client.x, 0, buffer.x - client.x, buffer.y), unpainted), 0);
    EXPECT_EQ(CountDifferent(shared, wxRect(0, client.y, buffer.x, buffer.y - client.y), unpainted), 0);
}

// The render time in the canvas's corner reads whatever the dashboard shows there: measured in
// the painted pixels over a light, a dark and a blue dashboard corner.
TEST_F(EditorTest, TheRenderTimeReadsOnAnyDashboardCorner)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->SetSize(700, 500);
    Pump();
    QuentboardView *view = editor->GetView();
    const wxSize client = view->GetClientSize();
    ASSERT_GT(client.x, 0);
    wxBitmap probe(10, 10);
    // Text can be measured only on a DC with a bitmap selected, hence the small probe, which is
    // never drawn on.
    wxMemoryDC measure(probe);
    measure.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Three digits stand in for the time, so the rectangle fits the usual width of the line at the
    // canvas's top left.
    const wxSize text = measure.GetTextExtent(wxS("Dashboard render time: 000 ms"));
    for (const wxColour &corner : {wxColour(255, 255, 255), wxColour(24, 26, 30), wxColour(0, 0, 255),
                                   wxColour(128, 128, 128)}) {
        view->GetDashboard().SetBackgroundColor(PGColor(corner.Red(), corner.Green(), corner.Blue(), 255));
        // The buffer starts in the same colour as the dashboard, so the measurement sees only the
        // text against that colour.
        const wxImage painted = PaintedImage(view, client, corner);
        EXPECT_GE(testsupport::DrawnTextContrast(painted, wxRect(wxPoint(0, 0), text)), kPGTextContrast)
            << corner.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    }
}

// The list rows' dialogs open where the grid puts its own editor dialogs for the row whose
// button was pressed, not centred over the grid.
TEST_F(EditorTest, ListDialogsOpenAtTheGridsEditorDialogPosition)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    auto *frame = new wxFrame(editor, wxID_ANY, "rows", wxPoint(500, 400), wxSize(320, 360));
    auto *grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(320, 360));
    grid->Append(new wxArrayPGPointProperty("Points", "L", wxArrayPGPoint()));
    grid->Append(new QuentPathStructArrayProperty("Path", "P", QuentPathStructArray()));
    grid->Append(new QuentColorStopArrayProperty("Stops", "S", QuentColorStopArray()));
    frame->Show();
    Pump();

    // While registered, this hook sees each modal dialog before it opens. Any answer other than
    // wxID_NONE becomes the dialog's result and the dialog is not shown, so the place it would
    // have opened at is recorded and it ends as cancelled.
    struct Placement : wxModalDialogHook {
        int Enter(wxDialog *dialog) override
        {
            position = dialog->GetPosition();
            size = dialog->GetSize();
            ++shown;
            return wxID_CANCEL;
        }
        void Exit(wxDialog *) override {}
        wxPoint position;
        wxSize size;
        int shown = 0;
    } placement;
    placement.Register();
    const QuentListEditorHooks &hooks = QuentGetListEditorHooks();
    // Pairs the name of each row with a call that opens its dialog on an empty list, through the
    // same hooks as the row's button.
    const std::pair<const char *, std::function<bool()>> rows[] = {
        {"L", [&] { wxArrayPGPoint v; return hooks.editPoints(grid, v); }},
        {"P", [&] { QuentPathStructArray v; return hooks.editPath(grid, v); }},
        {"S", [&] { QuentColorStopArray v; return hooks.editColorStops(grid, v); }},
    };
    for (const auto &[name, open] : rows) {
        wxPGProperty *row = grid->GetProperty(name);
        ASSERT_NE(row, nullptr);
        // The hooks get only the grid, so the selected row is what tells them where to open.
        grid->SelectProperty(row);
        const int before = placement.shown;
        // False because the hook cancels the dialog.
        EXPECT_FALSE(open()) << name;
        ASSERT_EQ(placement.shown, before + 1) << name;
        // The grid's position depends on the dialog's size as well as on the row, so the recorded
        // size is passed in.
        EXPECT_EQ(placement.position, grid->GetGoodEditorDialogPosition(row, placement.size)) << name;
    }
    placement.Unregister();
    frame->Destroy();
    Pump();
}

TEST_F(EditorTest, APointPickAnswersTheClickedPointOrNothingAfterEscape)
{
    DashEditFrame *editor = Open();
    ASSERT_NE(editor, nullptr);
    QuentboardView *view = editor->GetView();
    // The size decides which dashboard value each pixel has, and so whether the search below finds
    // a pixel to click.
    view->SetClientSize(404, 404);
    FloatingStatusFrame *status = editor->GetFloatingStatusFrame();
    editor->GetNeedleTester()->Hide();
    // Whatever happens, no pick outlives the test.
    wxTimer guard;
    // The pick blocks in an event loop of its own. Should the click or the key not reach it, this
    // timer cancels it after 20 seconds and the test fails, not hangs.
    guard.Bind(wxEVT_TIMER, [status](wxTimerEvent &) { status->CancelPick(); });
    guard.StartOnce(20000);

    const wxSize client = view->GetClientSize();
    // A pixel whose dashboard x cut to 0.001 twice loses another thousandth (6.4837... gives
    // 6.483, then 6.482): the pick cuts once, whichever way it is reached.
    const auto cutTwice = [](double v) { return std::trunc(std::trunc(v * 1000) * 0.001 * 1000.0) / 1000.0; };
    int column = -1;
    for (int x = 1; x < client.x && column < 0; ++x) {
        const double v = view->GetDashboard().PixelToDashboard(x, 0, 0, 0, client.x, client.y).x;
        // Takes the first pixel for which one cut and two cuts give different results; on another
        // pixel a second cut would go unnoticed.
        if (cutTwice(v) != std::trunc(v * 1000) / 1000)
            column = x;
    }
    ASSERT_GT(column, 0) << "no pixel of a " << client.x << " pixel wide canvas shows the double cut";
    const wxPoint centre(column, client.y / 2);
    // During a pick the status window takes the mouse, so the canvas pixel is converted to screen
    // coordinates and then to that window's own.
    const auto sendToStatus = [status, view](wxEventType type, const wxPoint &canvasPixel) {
        status->SetFocus();
        wxMouseEvent event(type);
        event.SetPosition(status->ScreenToClient(view->ClientToScreen(canvasPixel)));
        event.SetEventObject(status);
        status->GetEventHandler()->ProcessEvent(event);
    };
    bool shownDuringPick = false;
    wxString titleDuringPick;
    // Queued before the pick starts, because QuentPickPoint() does not return until it ends. The
    // call runs inside the pick's event loop, which is also the only time its windows can be
    // looked at.
    wxTheApp->CallAfter([&] {
        shownDuringPick = status->IsShown() && !editor->GetObjectView()->IsShown();
        titleDuringPick = status->GetTitle();
        sendToStatus(wxEVT_MOTION, centre);
        sendToStatus(wxEVT_LEFT_DOWN, centre);
        sendToStatus(wxEVT_LEFT_UP, centre);
    });
    // The property grid's pick, through the editor's own hooks.
    PGPoint point{-5, -5};
    status->Raise();
    status->SetFocus();
    ASSERT_TRUE(QuentPickPoint(point)) << "the pick window did not take the click";
    EXPECT_TRUE(shownDuringPick);
    EXPECT_EQ(titleDuringPick, "Select Point");
    EXPECT_EQ(status->GetStatusText(), "Click to select point.");
    const PGPoint expected = view->GetDashboard().PixelToDashboard(centre.x, centre.y, 0, 0, client.x, client.y);
    // The picked point is cut towards zero at three decimals, not rounded: 6.4837 gives 6.483.
    EXPECT_DOUBLE_EQ(point.x, std::trunc(expected.x * 1000) / 1000);
    EXPECT_DOUBLE_EQ(point.y, std::trunc(expected.y * 1000) / 1000);
    EXPECT_FALSE(status->IsShown());
    EXPECT_TRUE(editor->GetObjectView()->IsShown());
    EXPECT_TRUE(editor->GetObjectProperties()->IsShown());
    EXPECT_FALSE(editor->GetNeedleTester()->IsShown()); // shown again only when it was shown
    // The readout rounds where the pick cuts: for 6.4837 it shows "6.484" although the picked
    // value is 6.483.
    EXPECT_EQ(editor->GetXYPosFrame()->GetXText(), wxString::Format("%.3f", expected.x));

    // ESC: nothing picked, the point unchanged.
    wxTheApp->CallAfter([status] {
        status->SetFocus();
        // The key is sent as a character event, with the code set on the member directly.
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(status);
        status->GetEventHandler()->ProcessEvent(key);
    });
    // Both values are exact in binary, so the checks below may compare without a tolerance.
    PGPoint kept{12.5, 7.25};
    EXPECT_FALSE(status->SelectPoint(kept));
    EXPECT_EQ(kept.x, 12.5);
    EXPECT_EQ(kept.y, 7.25);
    EXPECT_TRUE(editor->GetObjectView()->IsShown());
}

// The object tree's context menu as the author uses it: the menu built for the selected item,
// its commands run on that item, the confirmations answered through the dialog hooks.
class EditorTreeTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip or a fatal failure inside the base SetUp() only returns from that function.
        // Without this check the editor would be opened with no toolkit running.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The clipboard is static and not tied to one editor, so it is emptied on both sides of
        // each test. The menu test counts on finding it empty.
        DashObjectView::ClearClipboard();
        editor = Open();
        ASSERT_NE(editor, nullptr);
        tree = editor->GetObjectView();
        board = &editor->GetDashboard();
    }
    // The clipboard may hold copied objects, so it is emptied while the toolkit still runs.
    void TearDown() override
    {
        DashObjectView::ClearClipboard();
        EditorTest::TearDown();
    }
    // Enabled commands of the menu and its submenu, by id.
    std::vector<int> Enabled()
    {
        // The caller owns the menu that is built, and it reflects the selection at this moment;
        // call again after selecting or copying something.
        std::unique_ptr<wxMenu> menu(tree->BuildContextMenu());
        std::vector<int> ids;
        Collect(*menu, ids);
        return ids;
    }
    // Goes down into submenus and lists only commands that can be chosen. A submenu's own entry
    // and the separators are left out.
    static void Collect(wxMenu &menu, std::vector<int> &ids)
    {
        for (wxMenuItem *item : menu.GetMenuItems()) {
            if (item->IsSubMenu())
                Collect(*item->GetSubMenu(), ids);
            else if (!item->IsSeparator() && item->IsEnabled())
                ids.push_back(item->GetId());
        }
    }
    static bool Has(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    // Writes a subtree as text so that its structure can be compared in one string: type code,
    // description in round brackets if there is one, children in square brackets. A container "A"
    // with two shapes "B" reads "3(A)[102(B),102(B)]".
    std::string Shape(const QuentObject &object)
    {
        std::string out = std::to_string(object.GetTypeCode());
        if (!object.GetDescription().IsEmpty())
            out += "(" + morvextest::Narrow(object.GetDescription()) + ")";
        if (!object.GetFirstChild())
            return out;
        out += "[";
        for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
            out += Shape(*child) + (child->GetNextSibling() ? "," : "");
        return out + "]";
    }

    DashEditFrame *editor = nullptr;
    DashObjectView *tree = nullptr;
    // Points into the editor's dashboard, so the tests of this fixture do not use commands that
    // replace the dashboard.
    Quentboard *board = nullptr;
};

TEST_F(EditorTreeTest, TheMenuOffersWhatTheSelectedKindTakes)
{
    // The root: only Layer to add; nothing to move, copy, cut or delete.
    std::vector<int> ids = Enabled();
    EXPECT_TRUE(Has(ids, 10405));
    EXPECT_FALSE(Has(ids, 10406));
    for (int id : {10305, 10306, 10307, 10308, 10309, 10310, 10311, 10312, 10313})
        EXPECT_FALSE(Has(ids, id)) << id;

    // A layer takes containers, the grouping kinds and the shapes; it can be normalized.
    ASSERT_TRUE(tree->SelectObject(board->GetChildAt(1)));
    ids = Enabled();
    for (int id : {10406, 10554, 10556, 10557, 10558, 10453, 10461, 10553, 10555, 10305, 10306, 10308, 10313})
        EXPECT_TRUE(Has(ids, id)) << id;
    EXPECT_FALSE(Has(ids, 10405));
    EXPECT_FALSE(Has(ids, 10559));
    EXPECT_FALSE(Has(ids, 10310)); // the clipboard is empty

    // With a layer in the clipboard: pasted beside a layer, not into it.
    tree->RunCommand(DashObjectView::kCopyId);
    ids = Enabled();
    EXPECT_TRUE(Has(ids, 10310));
    EXPECT_TRUE(Has(ids, 10311));
    EXPECT_FALSE(Has(ids, 10312));

    // A text takes nothing: the submenu's "(none)" stays disabled.
    tree->RunCommand(10555);
    // Adding an object also selects it, so the menu below is the one for the new text. The other
    // tests rely on this to reach the object they have just added.
    ASSERT_EQ(tree->GetSelectedObject()->GetTypeCode(), 302);
    ids = Enabled();
    // The disabled entry must not appear among the enabled ids.
    EXPECT_FALSE(Has(ids, DashObjectView::kAddNoneId));
    EXPECT_FALSE(Has(ids, 10305));
    // A layer in the clipboard goes neither into a text nor beside it in a layer.
    EXPECT_FALSE(Has(ids, 10310));
    EXPECT_FALSE(Has(ids, 10312));
}

TEST_F(EditorTreeTest, AddingKindsBuildsTheirStartingChildrenAndMarksTheFileModified)
{
    QuentObject *foreground = board->GetChildAt(1);
    ASSERT_TRUE(tree->SelectObject(foreground));
    tree->RunCommand(10554); // tick marks with a line and a "%.0f" text
    EXPECT_EQ(tree->GetSelectedObject()->GetTypeCode(), 301);
    EXPECT_TRUE(editor->IsModified());
    // The command above left the tick marks selected; the condition would otherwise not go to the
    // layer.
    ASSERT_TRUE(tree->SelectObject(foreground));
    tree->RunCommand(10557); // a condition with its two branches
    EXPECT_EQ(tree->GetSelectedObject()->GetTypeCode(), 304);
    EXPECT_EQ(Shape(*foreground), "2(Foreground)[301[100,302],304[3(True),3(False)]]");
    const QuentObject *label = foreground->GetFirstChild()->GetChildAt(1);
    // The cast relies on the shape just compared, where the second child of the tick marks has the
    // text's type code 302.
    EXPECT_EQ(morvextest::Narrow(static_cast<const QuentText *>(label)->GetText()), "%.0f");
    // The tree mirrors the objects: root, two layers, six below the foreground.
    EXPECT_EQ(tree->GetTree()->GetCount(), 9u);
    EXPECT_EQ(tree->GetTree()->GetItemText(tree->GetTree()->GetSelection()), "Condition");
}

// New objects show on any background: a new needle comes with its line (pointing at its range
// start, with a hint) and draws on a dark dial and a light one; new tick marks reach round the
// board with labels of readable size.
TEST_F(EditorTreeTest, NewNeedlesAndTickMarksDrawOnDarkAndLightBoards)
{
    QuentObject *foreground = board->GetChildAt(1);
    QuentboardView *view = editor->GetView();
    const wxSize size(300, 300);
    for (const PGColor &dial : {PGColor(16, 16, 16, 255), PGColor(240, 240, 240, 255)}) {
        SCOPED_TRACE(int(dial.m_red));
        board->SetBackgroundColor(dial);
        // The same colour as the dial, so plain background is not counted as a difference.
        const wxColour fill(dial.m_red, dial.m_green, dial.m_blue);
        // Counted before anything is added, because the canvas also paints things of its own, such
        // as the render time. Only the growth of the count from step to step is judged.
        const int before = CountDifferent(PaintedImage(view, size, fill), wxRect(size), fill);
        ASSERT_TRUE(tree->SelectObject(foreground));
        tree->RunCommand(10556);  // needle
        QuentObject *needle = tree->GetSelectedObject();
        ASSERT_EQ(needle->GetTypeCode(), 303);
        ASSERT_NE(needle->GetFirstChild(), nullptr);
        EXPECT_EQ(needle->GetFirstChild()->GetTypeCode(), 100);
        EXPECT_FALSE(needle->GetFirstChild()->GetDescription().IsEmpty()) << "the zero-angle hint";
        const int withNeedle = CountDifferent(PaintedImage(view, size, fill), wxRect(size), fill);
        EXPECT_GT(withNeedle - before, 200) << "the needle's own pixels";

        ASSERT_TRUE(tree->SelectObject(foreground));
        tree->RunCommand(10554);  // tick marks
        auto *ticks = dynamic_cast<QuentTickMarks *>(tree->GetSelectedObject());
        ASSERT_NE(ticks, nullptr);
        EXPECT_GE(ticks->GetHorzRadius(), 30.0);
        // The first child is the tick's line, the second its label.
        const auto *label = dynamic_cast<const QuentText *>(ticks->GetFirstChild()->GetNextSibling());
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->GetFont().GetHeight(), 4.0);
        const int withTicks = CountDifferent(PaintedImage(view, size, fill), wxRect(size), fill);
        EXPECT_GT(withTicks - withNeedle, 500) << "the ticks and their labels";
        // Back to an empty foreground for the other background.
        while (QuentObject *child = foreground->GetFirstChild()) {
            // The layer's first child is fetched anew each round, as the one before it is gone.
            // Each delete asks once, so the dialog hook answers Yes each time.
            ASSERT_TRUE(tree->SelectObject(child));
            wxTEST_DIALOG(tree->RunCommand(DashObjectView::kDeleteId), wxExpectModal<wxMessageDialog>(wxID_YES));
        }
    }
}

TEST_F(EditorTreeTest, MoveCopyPasteCutAndDeleteKeepTreeAndObjectsInStep)
{
    QuentObject *foreground = board->GetChildAt(1);
    ASSERT_TRUE(tree->SelectObject(foreground));
    // Each command selects what it adds, so the layer is selected again after it; otherwise the
    // second object would not become a sibling of the first.
    for (int id : {10406, 10455})
        tree->RunCommand(id), tree->SelectObject(foreground);
    foreground->GetChildAt(0)->SetDescription(u"A");
    foreground->GetChildAt(1)->SetDescription(u"B");
    // Cleared after the setup so that the next check shows whether the refused move counts as an
    // edit.
    editor->SetModified(false);

    // Up on the first child and down on the last change nothing.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(0)));
    tree->RunCommand(DashObjectView::kMoveUpId);
    EXPECT_FALSE(editor->IsModified());
    tree->RunCommand(DashObjectView::kMoveDownId);
    EXPECT_EQ(Shape(*foreground), "2(Foreground)[102(B),3(A)]");
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(tree->GetSelectedObject()->GetDescription(), PString(u"A"));

    // Copy, then paste twice as a child: two independent copies; the clipboard stays.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(0)));
    tree->RunCommand(DashObjectView::kCopyId);
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(1)));
    tree->RunCommand(DashObjectView::kPasteChildId);
    // Selected again so that the second paste has the same target, wherever the first one left the
    // selection.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(1)));
    tree->RunCommand(DashObjectView::kPasteChildId);
    EXPECT_EQ(Shape(*foreground), "2(Foreground)[102(B),3(A)[102(B),102(B)]]");
    EXPECT_NE(DashObjectView::GetClipboard(), nullptr);

    // Paste before and after the container.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(1)));
    tree->RunCommand(DashObjectView::kPasteBeforeId);
    // The paste before the container moved it from index 1 to index 2.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(2)));
    tree->RunCommand(DashObjectView::kPasteAfterId);
    EXPECT_EQ(Shape(*foreground), "2(Foreground)[102(B),102(B),3(A)[102(B),102(B)],102(B)]");

    // Cut moves a copy: the object goes, the parent is selected, the clipboard holds it.
    ASSERT_TRUE(tree->SelectObject(foreground->GetChildAt(2)));
    tree->RunCommand(DashObjectView::kCutId);
    EXPECT_EQ(tree->GetSelectedObject(), foreground);
    // The clipboard holds the whole subtree, not only the object that was cut.
    EXPECT_EQ(Shape(*DashObjectView::GetClipboard()), "3(A)[102(B),102(B)]");
    ASSERT_TRUE(tree->SelectObject(board->GetChildAt(0)));
    tree->RunCommand(DashObjectView::kPasteChildId);
    EXPECT_EQ(Shape(*board->GetChildAt(0)), "2(Background)[3(A)[102(B),102(B)]]");

    // Delete asks once; No keeps, Yes removes the whole subtree.
    ASSERT_TRUE(tree->SelectObject(board->GetChildAt(0)->GetChildAt(0)));
    // The same question is answered first with No and then with Yes; the object stays selected
    // after the No, so the second command needs no new selection.
    wxTEST_DIALOG(tree->RunCommand(DashObjectView::kDeleteId), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(board->GetChildAt(0)->GetChildCount(), 1u);
    wxTEST_DIALOG(tree->RunCommand(DashObjectView::kDeleteId), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(board->GetChildAt(0)->GetChildCount(), 0u);
    EXPECT_EQ(tree->GetSelectedObject(), board->GetChildAt(0));
    // The root, the two layers and the three shapes still in the foreground.
    EXPECT_EQ(tree->GetTree()->GetCount(), 1u + 2u + 3u);
}

TEST_F(EditorTreeTest, LabelsShowIdsDescriptionsAndColoursByVisibilityAndClipping)
{
    QuentObject *foreground = board->GetChildAt(1);
    ASSERT_TRUE(tree->SelectObject(foreground));
    tree->RunCommand(10406);
    auto *container = static_cast<QuentContainer *>(tree->GetSelectedObject());
    tree->RunCommand(10455);
    tree->SelectObject(container);
    tree->RunCommand(10555);
    // Label and colour are worked out from the object each time they are asked for, so changing it
    // directly needs no refresh of the tree here.
    container->SetObjectId(u"group");
    container->SetDescription(u"Face");
    const wxColour normal = tree->GetTree()->GetItemTextColour(tree->GetTree()->GetRootItem());
    EXPECT_EQ(DashObjectView::GetItemLabel(*container), "Container [group] (Face)");
    EXPECT_EQ(DashObjectView::GetItemColour(*container, normal), normal);
    container->SetVisible(false);
    EXPECT_EQ(DashObjectView::GetItemColour(*container, normal), wxColour(255, 0, 0));
    // Red marks only the object that is itself hidden; its children keep the normal colour.
    EXPECT_EQ(DashObjectView::GetItemColour(*container->GetChildAt(0), normal), normal);
    container->SetVisible(true);
    container->SetClippingEnabled(true);
    EXPECT_EQ(DashObjectView::GetItemColour(*container, normal), wxColour(0, 0, 255));
    // With clipping on, the container turns blue and its first child green, while its later
    // children stay normal.
    EXPECT_EQ(DashObjectView::GetItemColour(*container->GetChildAt(0), normal), wxColour(0, 128, 0));
    EXPECT_EQ(DashObjectView::GetItemColour(*container->GetChildAt(1), normal), normal);

    // A state item shows the state it stands for in angle brackets, its object id in square ones.
    QuentStateItem item;
    item.SetStateId(u"WARM");
    EXPECT_EQ(DashObjectView::GetItemLabel(item), "State Item <WARM>");
    item.SetObjectId(u"lamp");
    EXPECT_EQ(DashObjectView::GetItemLabel(item), "State Item <WARM> [lamp]");
}

TEST_F(EditorTreeTest, APropertyChangeAppliesToTheSelectedObjectAndShowsInTreeAndTitle)
{
    QuentObject *foreground = board->GetChildAt(1);
    ASSERT_TRUE(tree->SelectObject(foreground));
    editor->SetModified(false);
    wxPropertyGrid *grid = editor->GetObjectProperties()->GetPropertyGrid();
    ASSERT_NE(grid->GetPropertyByName("Object_Description"), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("Object_Description")->GetValueAsString(), "Foreground");
    // Booleans show as check boxes.
    EXPECT_TRUE(grid->GetPropertyByName("Object_Visible")->GetAttribute(wxPG_BOOL_USE_CHECKBOX).GetBool());

    // ChangePropertyValue() acts like an edit by the user and sends the grid's change event, which
    // is what carries the value to the object, the tree label and the title.
    grid->ChangePropertyValue("Object_Description", wxString("Needles"));
    EXPECT_EQ(foreground->GetDescription(), PString(u"Needles"));
    EXPECT_EQ(tree->GetTree()->GetItemText(tree->GetTree()->GetSelection()), "Layer (Needles)");
    EXPECT_TRUE(editor->IsModified());
    EXPECT_TRUE(editor->GetTitle().EndsWith(" *]"));

    grid->ChangePropertyValue("Object_Visible", false);
    EXPECT_FALSE(foreground->IsVisible(true));
    EXPECT_EQ(tree->GetTree()->GetItemTextColour(tree->GetTree()->GetSelection()), wxColour(255, 0, 0));
    // Shown again, the label takes the tree's own colour back.
    grid->ChangePropertyValue("Object_Visible", true);
    EXPECT_EQ(tree->GetTree()->GetItemTextColour(tree->GetTree()->GetSelection()),
              tree->GetTree()->GetItemTextColour(tree->GetTree()->GetRootItem()));
    grid->ChangePropertyValue("Object_Visible", false);

    // Another selection replaces every row.
    ASSERT_TRUE(tree->SelectObject(board->GetChildAt(0)));
    // The row has the same name for each object, so the value shows that the rows now belong to
    // the Background.
    EXPECT_EQ(grid->GetPropertyByName("Object_Description")->GetValueAsString(), "Background");
}

// The point-list dialog driven through its own controls.
class PointListDialogTest : public EditorTest {
protected:
    // Sends the button's event to the dialog's handler directly, so it has run when this returns.
    // A disabled button would not stop it; Enabled() checks that side separately.
    static void Click(wxWindow *dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Asks the dialog's update handler about a button. If the handler says nothing about it, the
    // button counts as enabled, because GetSetEnabled() is then false.
    static bool Enabled(wxDialog &dialog, int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    static std::vector<std::string> Lines(const wxArrayPointDoubleEditorDialog &dialog)
    {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i)
            lines.push_back(dialog.GetList()->GetString(i).utf8_string());
        return lines;
    }
};

TEST_F(PointListDialogTest, ShowsTheLinesAndKeepsUntouchedPointsExact)
{
    wxArrayPGPoint points;
    points.Add(PGPoint{1.5, 20});
    points.Add(PGPoint{12.34567, -3});
    points.Add(PGPoint{0, 0.5});
    wxArrayPointDoubleEditorDialog dialog(points, nullptr, wxArrayPointDoubleEditorDialog::kDialogId, "Point Editor");
    // Lines show at most three decimals without trailing zeros: 12.34567 becomes "12.346" and 20
    // stays "20".
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"1.5, 20", "12.346, -3", "0, 0.5"}));
    // The dialog opens on its last line, which is why Up is enabled below and Down is not.
    EXPECT_EQ(dialog.GetList()->GetSelection(), 2);
    EXPECT_EQ(dialog.GetXField()->GetValue(), "0");
    EXPECT_EQ(dialog.GetYField()->GetValue(), "0.5");
    EXPECT_FALSE(dialog.IsChanged()); // filling the list is no edit
    EXPECT_TRUE(Enabled(dialog, wxArrayPointDoubleEditorDialog::kUpId));
    EXPECT_FALSE(Enabled(dialog, wxArrayPointDoubleEditorDialog::kDownId));
    Click(&dialog, wxID_OK);
    ASSERT_EQ(dialog.GetPoints().GetCount(), 3u);
    // The line shows 12.346, so a dialog that read its points back from the text would fail here.
    EXPECT_EQ(dialog.GetPoints().Item(1).x, 12.34567); // exactly as it came
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(PointListDialogTest, EditsReadLeadingNumbersAndMoveLinesInPlace)
{
    wxArrayPointDoubleEditorDialog dialog(wxArrayPGPoint(), nullptr, wxArrayPointDoubleEditorDialog::kDialogId,
                                          "Point Editor");
    EXPECT_TRUE(Lines(dialog).empty());
    EXPECT_TRUE(dialog.GetXField()->IsEmpty());
    for (int id : {wxArrayPointDoubleEditorDialog::kUpdateId, wxArrayPointDoubleEditorDialog::kRemoveId,
                   wxArrayPointDoubleEditorDialog::kUpId, wxArrayPointDoubleEditorDialog::kDownId})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    struct Typed {
        const char *x, *y;
    };
    for (const Typed &typed : {Typed{"10", "20.5"}, Typed{"1.23456", "0"}, Typed{"abc", "5x"}, Typed{"10", "20.5"}}) {
        // ChangeValue() sets the text without sending a text event; the dialog reads the fields
        // when Add is pressed.
        dialog.GetXField()->ChangeValue(typed.x);
        dialog.GetYField()->ChangeValue(typed.y);
        Click(&dialog, wxArrayPointDoubleEditorDialog::kAddId);
    }
    // Each field is read as far as it is a number: "5x" gives 5, "abc" gives 0, and "1.23456"
    // shows as 1.235.
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"10, 20.5", "1.235, 0", "0, 5", "10, 20.5"}));
    // The dialog selects the added line by its text, so adding a second "10, 20.5" selects the
    // first.
    EXPECT_EQ(dialog.GetList()->GetSelection(), 0); // the first of two equal lines
    dialog.GetList()->SetSelection(1);
    // SetSelection() sends no event, so the one that loads the line into the fields follows by
    // hand.
    wxCommandEvent picked(wxEVT_LISTBOX, wxArrayPointDoubleEditorDialog::kListId);
    dialog.GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(dialog.GetXField()->GetValue(), "1.235");
    EXPECT_TRUE(dialog.IsChanged());

    dialog.GetList()->SetSelection(1);
    Click(&dialog, wxArrayPointDoubleEditorDialog::kDownId);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"10, 20.5", "0, 5", "1.235, 0", "10, 20.5"}));
    EXPECT_EQ(dialog.GetList()->GetSelection(), 2);
    // Only x is typed; y still holds the 0 of the selected line, so the updated line becomes "7,
    // 0".
    dialog.GetXField()->ChangeValue("7");
    Click(&dialog, wxArrayPointDoubleEditorDialog::kUpdateId);
    Click(&dialog, wxArrayPointDoubleEditorDialog::kUpId);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"10, 20.5", "7, 0", "0, 5", "10, 20.5"}));
    dialog.GetList()->SetSelection(3);
    Click(&dialog, wxArrayPointDoubleEditorDialog::kRemoveId);
    Click(&dialog, wxID_OK);
    ASSERT_EQ(dialog.GetPoints().GetCount(), 3u);
    EXPECT_EQ(dialog.GetPoints().Item(1).x, 7);
    EXPECT_EQ(dialog.GetPoints().Item(2).y, 5);
}

TEST_F(PointListDialogTest, ColourStopsKeepTheirOrderAndReadBytesByTheirLowBits)
{
    QuentColorStopArray stops;
    stops.Add(QuentColorStop{12.3456789, PGColor(255, 128, 0, 200)});
    ColorStopEditorDialog dialog(stops, nullptr, ColorStopEditorDialog::kDialogId, "Color Stop Editor");
    ASSERT_EQ(dialog.GetList()->GetCount(), 1u);
    // Six decimals for the offset, then the three colours, then the opacity outside the inner
    // brackets.
    EXPECT_EQ(dialog.GetList()->GetString(0), "[12.345679, (255, 128, 0), 200]");
    EXPECT_EQ(dialog.GetField(ColorStopEditorDialog::kOpacityId)->GetValue(), "200");
    EXPECT_FALSE(dialog.IsChanged());

    const auto type = [&](const char *offset, const char *red, const char *green, const char *blue,
                          const char *opacity) {
        dialog.GetField(ColorStopEditorDialog::kOffsetId)->ChangeValue(offset);
        dialog.GetField(ColorStopEditorDialog::kRedId)->ChangeValue(red);
        dialog.GetField(ColorStopEditorDialog::kGreenId)->ChangeValue(green);
        dialog.GetField(ColorStopEditorDialog::kBlueId)->ChangeValue(blue);
        dialog.GetField(ColorStopEditorDialog::kOpacityId)->ChangeValue(opacity);
        Click(&dialog, ColorStopEditorDialog::kAddId);
    };
    type("0", "255", "0", "0", "255");
    type("150.5x", "300", "-1", "abc", "");
    EXPECT_EQ(dialog.GetList()->GetString(1), "[0, (255, 0, 0), 255]");
    // 300 is 256 + 44, so its low eight bits give 44; -1 gives 255. Text that is no number and an
    // empty field both give 0.
    EXPECT_EQ(dialog.GetList()->GetString(2), "[150.5, (44, 255, 0), 0]"); // never range-checked
    EXPECT_EQ(dialog.GetList()->GetSelection(), 2);
    Click(&dialog, EditorListDialog::kUpId);
    Click(&dialog, wxID_OK);
    const QuentColorStopArray &back = dialog.GetColorStops();
    ASSERT_EQ(back.GetCount(), 3u);
    EXPECT_EQ(back.GetAt(0).offset, 12.3456789); // untouched: exact
    // Up has moved this line before the one with offset 0, and nothing sorts them again.
    EXPECT_EQ(back.GetAt(1).offset, 150.5);     // the order of the lines, not of the offsets
    EXPECT_EQ(back.GetAt(2).color.m_red, 255);
    EXPECT_TRUE(dialog.IsChanged());
    // Too many digits for a number gives 0, not the low bits of some largest value.
    EXPECT_EQ(ColorStopEditorDialog::ReadByte("99999999999999999999"), 0);
    // A leading space is skipped, and 256 has no bits set in its low byte.
    EXPECT_EQ(ColorStopEditorDialog::ReadByte(" 256"), 0);
}

TEST_F(PointListDialogTest, PathItemsShowAsCallsAndShortItemsComeBackAsTheyCame)
{
    QuentPathStructArray items;
    QuentPathStruct move;
    move.type = QuentPathStruct::kMoveTo;
    move.points.Add(PGPoint{1.23456, 2});
    items.Add(move);
    QuentPathStruct shortCurve; // a file's curve with one point of its three
    shortCurve.type = QuentPathStruct::kCurveTo;
    shortCurve.points.Add(PGPoint{5, 6});
    items.Add(shortCurve);
    PathEditorDialog dialog(items, nullptr, PathEditorDialog::kDialogId, "Path Editor");
    ASSERT_EQ(dialog.GetList()->GetCount(), 2u);
    EXPECT_EQ(dialog.GetList()->GetString(0), "move_to(1.235, 2);");
    // A curve line always needs six numbers, so the two points the item lacks are shown as zeros.
    // The item itself still has one point, as the end of the test checks.
    EXPECT_EQ(dialog.GetList()->GetString(1), "curve_to(5, 6, 0, 0, 0, 0);");
    EXPECT_EQ(dialog.GetField(PathEditorDialog::kX3Id)->GetValue(), "0");

    // An arc from the fields, then a close; Update on the close changes nothing.
    dialog.GetField(PathEditorDialog::kRxId)->ChangeValue("10");
    dialog.GetField(PathEditorDialog::kRyId)->ChangeValue("5");
    dialog.GetField(PathEditorDialog::kRotationId)->ChangeValue("30");
    dialog.GetCheckBox(PathEditorDialog::kSweepId)->SetValue(true);
    dialog.GetField(PathEditorDialog::kX1Id)->ChangeValue("50");
    dialog.GetField(PathEditorDialog::kY1Id)->ChangeValue("60x");
    Click(&dialog, PathEditorDialog::kArcToId);
    // Radii, rotation, the two flags and the end point. The fourth value is 0 because only the
    // sweep box was ticked, and "60x" is read as 60.
    EXPECT_EQ(dialog.GetList()->GetString(2), "arc_to(10, 5, 30, 0, 1, 50, 60);");
    Click(&dialog, PathEditorDialog::kClosePathId);
    EXPECT_EQ(dialog.GetList()->GetString(3), "close_path();");
    Click(&dialog, EditorListDialog::kUpdateId);
    EXPECT_EQ(dialog.GetList()->GetString(3), "close_path();");

    // Update keeps the item's type: the move takes the fields' first point.
    dialog.GetList()->SetSelection(0);
    dialog.GetField(PathEditorDialog::kX1Id)->ChangeValue("7");
    dialog.GetField(PathEditorDialog::kY1Id)->ChangeValue("8");
    Click(&dialog, EditorListDialog::kUpdateId);
    EXPECT_EQ(dialog.GetList()->GetString(0), "move_to(7, 8);");
    Click(&dialog, wxID_OK);
    const QuentPathStructArray &back = dialog.GetPathItems();
    ASSERT_EQ(back.GetCount(), 4u);
    EXPECT_EQ(back.Item(1).points.GetCount(), 1u); // untouched: as it came
    ASSERT_EQ(back.Item(2).points.GetCount(), 5u);
    // An arc is stored as five points, with the flags kept as numbers: the sweep flag is the x of
    // the fourth.
    EXPECT_EQ(back.Item(2).points.Item(3).x, 1.0);
    EXPECT_EQ(back.Item(3).type, QuentPathStruct::kClose);
}

// Update on a close line has nothing to read: the dashboard is not marked changed by it.
TEST_F(PointListDialogTest, UpdateOnACloseLineChangesNothing)
{
    QuentPathStructArray items;
    QuentPathStruct move;
    move.type = QuentPathStruct::kMoveTo;
    move.points.Add(PGPoint{1, 2});
    items.Add(move);
    QuentPathStruct close;
    close.type = QuentPathStruct::kClose;
    items.Add(close);
    PathEditorDialog dialog(items, nullptr, PathEditorDialog::kDialogId, "Path Editor");
    ASSERT_EQ(dialog.GetList()->GetCount(), 2u);
    dialog.GetList()->SetSelection(1);
    Click(&dialog, EditorListDialog::kUpdateId);
    EXPECT_EQ(dialog.GetList()->GetString(1), "close_path();");
    // No point was read, so the update does not count as an edit; the same command on the move
    // below does.
    EXPECT_FALSE(dialog.IsChanged());
    dialog.GetList()->SetSelection(0);
    dialog.GetField(PathEditorDialog::kX1Id)->ChangeValue("7");
    Click(&dialog, EditorListDialog::kUpdateId);
    EXPECT_TRUE(dialog.IsChanged());
}

// The canvas's handles driven by the mouse as the author drives them: presses, moves and
// releases sent to the canvas at handle centres.
class EditorHandlesTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base SetUp() can end in a skip or a fatal failure without stopping this one, hence
        // the check after it.
        EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        editor = Open();
        ASSERT_NE(editor, nullptr);
        view = editor->GetView();
        // A square canvas, so one pixel is the same number of dashboard units in both directions
        // and UnitsPerPixel() serves for y as well.
        view->SetSize(404, 404);
        text = new QuentText;
        text->SetText(u"RPM");
        text->SetPosition(PGPoint{40, 40});
        editor->GetDashboard().GetChildAt(1)->AddChild(text);
        editor->GetObjectView()->RebuildTree();
        ASSERT_TRUE(editor->GetObjectView()->SelectObject(text));
        // The handles come from this update, so it must run after the selection and before a test
        // asks for a handle's centre.
        view->UpdateSelectionDisplay();
        // Cleared last, so that a set flag can only come from the drag under test.
        editor->SetModified(false);
    }

    // The position is in the canvas's own pixels, the same that GetHandleCentre() returns.
    void Mouse(wxEventType type, const wxPoint &at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    }
    // Sent as a key press, where the pick window gets a character event.
    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    }
    void Box(double &x, double &y, double &w, double &h) { view->GetSelectionBox(x, y, w, h); }
    // Dashboard units per pixel along x.
    double UnitsPerPixel() const { return 100.0 / view->GetClientSize().x; }

    DashEditFrame *editor = nullptr;
    QuentboardView *view = nullptr;
    QuentText *text = nullptr;
};

TEST_F(EditorHandlesTest, TheAspectLockOffersCornersAndTheMoveMarkerOnly)
{
    for (int i = 0; i < QuentboardView::kHandleCount; ++i) {
        // With the lock on, only 0, 2, 5 and 7 of the eight box handles are offered, the corners.
        // The edges would change one side alone and break the proportions.
        const bool expected = i == 0 || i == 2 || i == 5 || i == 7 || i == QuentboardView::kMoveHandle;
        EXPECT_EQ(view->GetHandlePath(i) != nullptr, expected) << i;
    }
    editor->GetMenuBar()->Check(QuentboardView::kLockAspectId, false);
    Command(editor, QuentboardView::kLockAspectId);
    // Without the lock everything but the rotation arm is there, since the selected object is a
    // text.
    for (int i = 0; i < QuentboardView::kHandleCount; ++i)
        EXPECT_EQ(view->GetHandlePath(i) != nullptr, i != QuentboardView::kRotateHandle) << i;
    // Each handle is hit at its own centre.
    for (int i = 0; i < QuentboardView::kRotateHandle; ++i)
        EXPECT_EQ(view->HitTestHandles(view->GetHandleCentre(i)), i) << i;
    // The answer for a handle that is not offered; callers must not take it for a pixel.
    EXPECT_EQ(view->GetHandleCentre(QuentboardView::kRotateHandle), wxPoint(-1, -1));
}

TEST_F(EditorHandlesTest, AReleasedMoveAppliesOnceAndEscapeAppliesNothing)
{
    const PGPoint start = text->GetPosition();
    const wxPoint marker = view->GetHandleCentre(QuentboardView::kMoveHandle);
    // A press beside every handle, even on the object itself, starts nothing.
    Mouse(wxEVT_LEFT_DOWN, wxPoint(marker.x + 60, marker.y + 60));
    EXPECT_FALSE(view->IsDragging());

    Mouse(wxEVT_LEFT_DOWN, marker);
    ASSERT_TRUE(view->IsDragging());
    Mouse(wxEVT_MOTION, wxPoint(marker.x + 40, marker.y));
    EXPECT_EQ(text->GetPosition().x, start.x); // only a preview while dragging
    Key(WXK_ESCAPE);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(text->GetPosition().x, start.x);
    EXPECT_FALSE(editor->IsModified());

    Mouse(wxEVT_LEFT_DOWN, marker);
    Mouse(wxEVT_MOTION, wxPoint(marker.x + 20, marker.y));
    // The release is further away than the last move, and its own position counts: on a canvas 400
    // pixels wide, 40 pixels are 40 * 100 / 400 = 10 units.
    Mouse(wxEVT_LEFT_UP, wxPoint(marker.x + 40, marker.y + 20));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_NEAR(text->GetPosition().x, start.x + 40 * UnitsPerPixel(), 1e-9);
    EXPECT_NEAR(text->GetPosition().y, start.y + 20 * UnitsPerPixel(), 1e-9);
    EXPECT_TRUE(editor->IsModified()); // a mouse transform is an edit
}

TEST_F(EditorHandlesTest, ARightEdgeDraggedPastTheLeftStopsAtTenPixels)
{
    editor->GetMenuBar()->Check(QuentboardView::kLockAspectId, false);
    Command(editor, QuentboardView::kLockAspectId);
    double x = 0, y = 0, w = 0, h = 0;
    Box(x, y, w, h);
    // Handle 4 is the middle of the right edge.
    const wxPoint edge = view->GetHandleCentre(4);
    Mouse(wxEVT_LEFT_DOWN, edge);
    ASSERT_TRUE(view->IsDragging());
    EXPECT_EQ(view->GetActiveHandle(), 4);
    // Far enough to carry the right edge past the left one, which would give a negative width
    // without a limit.
    Mouse(wxEVT_MOTION, wxPoint(edge.x - 300, edge.y));
    double px = 0, py = 0, pw = 0, ph = 0;
    Box(px, py, pw, ph);
    EXPECT_NEAR(px, x, 1e-9);
    // The left edge and the height stay, and the width stops at ten pixels: 2.5 units on a canvas
    // 400 pixels wide.
    EXPECT_NEAR(pw, 10 * UnitsPerPixel(), 1e-9);
    EXPECT_NEAR(ph, h, 1e-9);
    Key(WXK_ESCAPE);
}

TEST_F(EditorHandlesTest, TheLockKeepsTheBoxProportionsAndImmediateStepsUndoWithEscape)
{
    double x = 0, y = 0, w = 0, h = 0;
    Box(x, y, w, h);
    ASSERT_GT(w, 0);
    ASSERT_NE(w, h); // a text's box is no square
    const wxPoint corner = view->GetHandleCentre(7);
    Mouse(wxEVT_LEFT_DOWN, corner);
    // Almost level on purpose: applied freely it would widen the box much more than it heightens
    // it.
    Mouse(wxEVT_MOTION, wxPoint(corner.x + 30, corner.y + 2));
    double px = 0, py = 0, pw = 0, ph = 0;
    Box(px, py, pw, ph);
    EXPECT_NEAR(pw / ph, w / h, 1e-9);
    EXPECT_GT(pw, w);
    Key(WXK_ESCAPE);

    // Step by step: every move applies; Escape takes all of them back.
    const PGPoint start = text->GetPosition();
    editor->GetMenuBar()->Check(QuentboardView::kCommitImmediatelyId, true);
    const wxPoint marker = view->GetHandleCentre(QuentboardView::kMoveHandle);
    Mouse(wxEVT_LEFT_DOWN, marker);
    Mouse(wxEVT_MOTION, wxPoint(marker.x + 10, marker.y + 5));
    EXPECT_NE(text->GetPosition().x, start.x);
    // The first step has been applied and the marker has moved with the text, so its centre is
    // asked for again.
    const wxPoint next = view->GetHandleCentre(QuentboardView::kMoveHandle);
    Mouse(wxEVT_MOTION, wxPoint(next.x + 10, next.y + 5));
    Key(WXK_ESCAPE);
    // Back to the position before the press, not merely to the one before the last step.
    EXPECT_NEAR(text->GetPosition().x, start.x, 1e-9);
    EXPECT_NEAR(text->GetPosition().y, start.y, 1e-9);
}

TEST_F(EditorHandlesTest, TheMoveMarkerStaysInsideTheDashboard)
{
    // In the corner of the dashboard, where a marker centred on the object's edge could fall
    // outside the canvas.
    text->SetPosition(PGPoint{0, 0});
    view->UpdateSelectionDisplay();
    const cairo_path_t *marker = view->GetHandlePath(QuentboardView::kMoveHandle);
    ASSERT_NE(marker, nullptr);
    const wxPoint centre = view->GetHandleCentre(QuentboardView::kMoveHandle);
    EXPECT_GT(centre.x, 0);
    EXPECT_GT(centre.y, 0);
    // Being drawn inside is not enough; the marker must also be found at the place it reports.
    EXPECT_EQ(view->HitTestHandles(centre), QuentboardView::kMoveHandle);
}

TEST_F(EditorHandlesTest, TheRotationArmTurnsAContainerToThePointerDirection)
{
    auto *container = new QuentContainer;
    auto *inner = new QuentText;
    inner->SetText(u"Turn");
    inner->SetPosition(PGPoint{50, 50});
    container->AddChild(inner);
    editor->GetDashboard().GetChildAt(1)->AddChild(container);
    editor->GetObjectView()->RebuildTree();
    ASSERT_TRUE(editor->GetObjectView()->SelectObject(container));
    view->UpdateSelectionDisplay();
    ASSERT_NE(view->GetHandlePath(QuentboardView::kRotateHandle), nullptr);
    // A text's outline is no handle: the arm is only there for layers and containers.
    ASSERT_TRUE(editor->GetObjectView()->SelectObject(inner));
    view->UpdateSelectionDisplay();
    EXPECT_EQ(view->GetHandlePath(QuentboardView::kRotateHandle), nullptr);
    ASSERT_TRUE(editor->GetObjectView()->SelectObject(container));
    view->UpdateSelectionDisplay();

    const PGPoint pivot = container->GetRotationPoint();
    const wxSize client = view->GetClientSize();
    // Turns dashboard units into the nearest canvas pixel, with 100 units across each side.
    const auto pixelOf = [&](double x, double y) {
        return wxPoint(int(std::lround(x * client.x / 100.0)), int(std::lround(y * client.y / 100.0)));
    };
    struct Case {
        double dx, dy, angle;
    };
    // y grows downwards, so 30 units below the pivot is 90 degrees, to its left 180 and to its
    // right 0.
    for (const Case &c : {Case{0, 30, 90}, Case{-30, 0, 180}, Case{30, 0, 0}}) {
        SCOPED_TRACE(c.angle);
        // The arm turns with the container, so its centre is read again for each case.
        const wxPoint arm = view->GetHandleCentre(QuentboardView::kRotateHandle);
        ASSERT_NE(arm, wxPoint(-1, -1));
        Mouse(wxEVT_LEFT_DOWN, arm);
        ASSERT_EQ(view->GetActiveHandle(), QuentboardView::kRotateHandle);
        // No move is sent between press and release: the release position alone decides the angle.
        Mouse(wxEVT_LEFT_UP, pixelOf(pivot.x + c.dx, pivot.y + c.dy));
        // Adding 360 before the remainder lets a turn of -180 compare as 180. The tolerance is for
        // whole pixels: on a canvas 400 pixels wide the pointer is 120 pixels from the pivot,
        // where half a pixel is about 0.24 degrees.
        EXPECT_NEAR(std::fmod(container->GetRotationAngle() + 360.0, 360.0), c.angle, 0.5);
    }
}

} // namespace
