// The vector dashboard engine in the real program: the main window records on the simulated
// adapter while a dashboard loaded from a hand-written file follows every frame as the viewer's
// timer would drive it, is changed through an object action, saved and read back; the editor
// opens from its command and closes with the main window.
#include <cairo.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/documents/vehiclepidselection.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/model/quentlayer.h"
#include "morvex/shapes/quenttext.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

// A page of the test's own that counts the frames the capture hands to the pages.
class FrameCountingPage : public TorvaneChildFrame
{
public:
    explicit FrameCountingPage(TorvaneFrame *parent)
    {
        Create(parent, wxID_ANY, wxS("Frames"), wxDefaultPosition, wxSize(300, 200), wxDEFAULT_FRAME_STYLE);
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }
    int frames = 0;
};

std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

// Type codes, ids and texts of the tree in pre-order.
std::string Shape(const QuentObject &object)
{
    std::string out = std::to_string(object.GetTypeCode()) + "[" + Narrow(object.GetObjectId()) + "]";
    if (object.GetTypeCode() == 302)
        out += "'" + Narrow(static_cast<const QuentText &>(object).GetText()) + "'";
    out += "(";
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
        out += Shape(*child) + ",";
    return out + ")";
}

DashEditFrame *OpenEditorWindow()
{
    for (wxWindow *window : wxTopLevelWindows)
        if (auto editor = dynamic_cast<DashEditFrame *>(window); editor && !editor->IsBeingDeleted())
            return editor;
    return nullptr;
}

class MorvexRoadTest : public ProgramRoadTest
{
protected:
    void OpenEditorCommand()
    {
        wxCommandEvent command(wxEVT_MENU, MainCommand::kMorvexEditorId);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
        ProcessEventsAndIdle();
    }
};

TEST_F(MorvexRoadTest, RecordingDashboardFollowsTheFramesAndTheEditorClosesWithTheMainWindow)
{
    // The application's initialisation installs the value callbacks; the window tests run it
    // piece by piece.
    RegisterDashboardCallbacks();
    StartAndConnect();
    auto page = new FrameCountingPage(frame);
    frame->AddPage(page);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    frame->GetConfigurationDocument().SetModified(false);

    std::unique_ptr<Quentboard, void (*)(Quentboard *)> board(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(BREVIK_MORVEX_FIXTURE))), QuentDestroyDashboard);
    ASSERT_TRUE(board);
    const std::string shape = Shape(*board);
    auto *rpm = static_cast<QuentText *>(QuentFindObject(board.get(), u"rpm"));
    auto *recording = static_cast<QuentText *>(QuentFindObject(board.get(), u"recording"));
    ASSERT_TRUE(rpm && recording);
    auto &bottom = static_cast<QuentLayer *>(board->GetChildAt(0))->GetCache();
    auto &top = static_cast<QuentLayer *>(board->GetChildAt(1))->GetCache();

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 200);
    cairo_t *cr = cairo_create(surface);
    QuentUpdateLiveValues(board.get());
    QuentRenderObject(board.get(), cr, 320, 200);
    EXPECT_EQ(Narrow(recording->GetShownText()), "REC 0");
    EXPECT_EQ(bottom.GetUpdateCount(), 1u);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    std::vector<std::string> shown;
    for (int frameCount = 0; frameCount < 4; ++frameCount) {
        const int before = page->frames;
        ASSERT_TRUE(WaitFor([&] { return page->frames > before; }));
        // What the viewer's timer does for each frame.
        QuentUpdateLiveValues(board.get());
        QuentRenderObject(board.get(), cr, 320, 200);
        shown.push_back(Narrow(rpm->GetShownText()));
    }
    EXPECT_EQ(shown.back(), "1726"); // the simulated engine's speed
    EXPECT_EQ(Narrow(recording->GetShownText()), "REC 1");
    EXPECT_EQ(bottom.GetUpdateCount(), 1u); // the background layer's image is reused every frame
    EXPECT_GE(top.GetUpdateCount(), 2u);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);

    // The skin screens' object action: "+5" adds to the live value.
    EXPECT_EQ(QuentSetObjectPidValue(board.get(), u"rpm", u"+5"), 1);
    EXPECT_EQ(Narrow(rpm->GetShownText()), "1731");
    EXPECT_EQ(QuentSetObjectPidValue(board.get(), u"nobody", u"+5"), 0);

    const std::string saved = folder.File("tachometer.mvx");
    ASSERT_TRUE(QuentSaveDashboardFile(board.get(), PString(wxString::FromUTF8(saved))));
    std::unique_ptr<Quentboard, void (*)(Quentboard *)> again(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(saved))), QuentDestroyDashboard);
    ASSERT_TRUE(again);
    EXPECT_EQ(Shape(*again), shape);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    // The editor opens from its command, once, and goes with the main window. No menu
    // item shows the command (the tools page takes it out), so it arrives as the menu would send it.
    OpenEditorCommand();
    DashEditFrame *editor = OpenEditorWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetId(), 10000);
    EXPECT_EQ(editor->GetTitle(), wxS("Morvex Editor - [New File]"));
    EXPECT_EQ(QuentGetEditor(), editor);
    OpenEditorCommand();
    EXPECT_EQ(OpenEditorWindow(), editor);

    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_EQ(QuentGetEditor(), nullptr);
    EXPECT_EQ(OpenEditorWindow(), nullptr);
}

} // namespace
