// The dashboard editor in the real program: the editor opens from its command, the author adds a
// needle holding a rectangle under the "Foreground" layer through the object tree's menu, binds it
// to the engine speed in the property grid, widens the rectangle by dragging its edge handle on
// the canvas, tries the needle with the needle tester and saves the file; the viewer page opens
// the file while the main window records on the simulated adapter and the needle follows the
// logged engine speed; the file reopened in the editor shows the same tree and the same rows.
#include <algorithm>
#include <chrono>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/toplevel.h>
#include <wx/aui/auibook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/documents/vehiclepidselection.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/dashobjectview.h"
#include "pgraphics/pgfiledialog.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/core/quenttypecodes.h"
#include "programroadsupport.h"
#include "support/xstacking.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kGaugesStartEntryId = 21532;
// The object tree's Add Object entries the road uses.
// The middle-right square of the transform control boxes (offered with the aspect lock off).
constexpr int kRightEdgeHandle = 4;
constexpr double kRangeEnd = 8000;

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

// Answers the editor's file dialogs with the given paths in turn.
class EditorFileAnswers
{
public:
    explicit EditorFileAnswers(std::vector<std::string> paths) : m_paths(std::move(paths))
    {
        SetFileDialogRunner([this](wxFileDialog &dialog, wxString &path) {
            messages.push_back(dialog.GetMessage().utf8_string());
            if (m_paths.empty())
                return int(wxID_CANCEL);
            path = wxString::FromUTF8(m_paths.front());
            m_paths.erase(m_paths.begin());
            return int(wxID_OK);
        });
    }
    ~EditorFileAnswers()
    {
        SetFileDialogRunner(nullptr);
        EXPECT_TRUE(m_paths.empty()) << "file dialogs left unasked";
    }
    std::vector<std::string> messages;

private:
    std::vector<std::string> m_paths;
};

wxTreeItemId FindLabel(wxTreeCtrl &tree, const wxTreeItemId &item, const wxString &label)
{
    if (tree.GetItemText(item) == label)
        return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        if (wxTreeItemId found = FindLabel(tree, child, label); found.IsOk())
            return found;
    return wxTreeItemId();
}

// What the editor shows of one object: its tree label at its depth and every row of the grid.
struct ShownObject {
    std::string label;
    std::map<std::string, std::string> rows;
    bool operator==(const ShownObject &other) const { return label == other.label && rows == other.rows; }
};

std::ostream &operator<<(std::ostream &out, const ShownObject &shown)
{
    out << shown.label << " {";
    for (const auto &[name, value] : shown.rows)
        out << " " << name << "=" << value;
    return out << " }";
}

class MorvexEditorRoadTest : public ProgramRoadTest
{
protected:
    // Tools > Morvex Editor, as the user picks it from the menu bar.
    DashEditFrame *OpenEditor()
    {
        Command(MainCommand::kMorvexEditorId);
        ProcessEventsAndIdle();
        return QuentGetEditor();
    }

    // A command of the object tree's context menu, as the popped-up menu sends it, after checking
    // that the menu offers it for the selected item.
    static void TreeMenu(DashObjectView *tree, int id)
    {
        std::unique_ptr<wxMenu> menu(tree->BuildContextMenu());
        ASSERT_TRUE(menu);
        wxMenuItem *item = menu->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->IsEnabled()) << id;
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(command);
        ProcessEventsAndIdle();
    }

    // A menu command of the editor frame; a check item toggles first, as the menu does.
    static void EditorMenu(DashEditFrame *editor, int id)
    {
        wxMenuItem *item = editor->GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        if (item->IsCheckable())
            item->Check(!item->IsChecked());
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(editor);
        command.SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
        editor->GetEventHandler()->ProcessEvent(command);
        ProcessEventsAndIdle();
    }

    // A mouse event posted to the canvas as the display delivers it, then handled.
    static void PostMouse(QuentboardView *view, wxEventType type, const wxPoint &at, bool leftDown)
    {
        auto *event = new wxMouseEvent(type);
        event->SetPosition(at);
        event->SetEventObject(view);
        event->SetId(view->GetId());
        event->m_leftDown = leftDown;
        wxQueueEvent(view->GetEventHandler(), event);
        ProcessEventsAndIdle();
    }

    static void SelectLabel(DashObjectView *tree, const wxString &label)
    {
        wxTreeCtrl *control = tree->GetTree();
        const wxTreeItemId item = FindLabel(*control, control->GetRootItem(), label);
        ASSERT_TRUE(item.IsOk()) << label;
        control->SelectItem(item);
        ProcessEventsAndIdle();
    }

    // Every item of the tree in pre-order, each selected in turn as the author clicks it, with
    // the rows the properties window then shows.
    static std::vector<ShownObject> Shown(DashEditFrame *editor)
    {
        std::vector<ShownObject> shown;
        wxTreeCtrl *control = editor->GetObjectView()->GetTree();
        Walk(editor, *control, control->GetRootItem(), 0, shown);
        return shown;
    }

    static void Walk(DashEditFrame *editor, wxTreeCtrl &control, const wxTreeItemId &item, int depth,
                     std::vector<ShownObject> &shown)
    {
        control.SelectItem(item);
        ProcessEventsAndIdle();
        ShownObject object;
        object.label = std::string(size_t(depth) * 2, ' ') + control.GetItemText(item).utf8_string();
        wxPropertyGrid *grid = editor->GetObjectProperties()->GetPropertyGrid();
        for (wxPropertyGridIterator row = grid->GetIterator(wxPG_ITERATE_ALL); !row.AtEnd(); ++row) {
            wxPGProperty *property = *row;
            if (property->IsCategory())
                continue;
            object.rows[property->GetName().utf8_string()] = property->GetValueAsString().utf8_string();
        }
        DropOtherBrushStyles(object.rows);
        shown.push_back(object);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = control.GetFirstChild(item, cookie); child.IsOk();
             child = control.GetNextChild(item, cookie))
            Walk(editor, control, child, depth + 1, shown);
    }

    // A dashboard file keeps only the fields of a brush's own style (a solid brush stores its
    // colour, not its gradient, hatch or image), so the rows of the other styles do not return.
    static void DropOtherBrushStyles(std::map<std::string, std::string> &rows)
    {
        const auto style = rows.find("Brush_Style");
        if (style == rows.end())
            return;
        const std::pair<const char *, const char *> styles[] = {
            {"Gradient", "Brush_Gradient"}, {"Hatch", "Brush_Hatch"}, {"Image Pattern", "Brush_Image"}};
        for (const auto &[label, prefix] : styles) {
            if (style->second == label)
                continue;
            for (auto row = rows.begin(); row != rows.end();)
                row = row->first.rfind(prefix, 0) == 0 ? rows.erase(row) : std::next(row);
        }
    }

    std::vector<MorvexFrame *> ViewerPages() const
    {
        std::vector<MorvexFrame *> pages;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
            if (auto *page = dynamic_cast<MorvexFrame *>(notebook->GetPage(tab)))
                pages.push_back(page);
        return pages;
    }

    void OpenInViewer(MorvexFrame *page, const std::string &path)
    {
        bool asked = false;
        SetFileDialogRunner([&](wxFileDialog &, wxString &chosen) {
            asked = true;
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
        wxCommandEvent click(wxEVT_TOOL, MorvexFrame::kOpenId);
        click.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(click);
        SetFileDialogRunner(nullptr);
        EXPECT_TRUE(asked);
        ProcessEventsAndIdle();
    }
};

// The needle's turn in degrees as its placement matrix gives it.
double TurnOf(const QuentNeedle &needle)
{
    cairo_matrix_t matrix;
    needle.GetTransform(&matrix, true);
    return std::atan2(matrix.yx, matrix.xx) * 180 / M_PI;
}

} // namespace

TEST_F(MorvexEditorRoadTest, ANeedleBuiltInTheEditorFollowsTheRecordingInTheViewerAndReopensUnchanged)
{
    RegisterDashboardCallbacks();
    StartAndConnect();

    // The editor opens from its command with a new dashboard of two layers.
    DashEditFrame *editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), wxS("Morvex Editor - [New File]"));
    DashObjectView *tree = editor->GetObjectView();
    Quentboard &board = editor->GetDashboard();

    // Under "Foreground": a needle, and a rectangle inside it.
    SelectLabel(tree, wxS("Layer (Foreground)"));
    ASSERT_EQ(tree->GetSelectedObject(), board.GetChildAt(1));
    TreeMenu(tree, DashObjectView::kAddNeedleId);
    auto *needle = dynamic_cast<QuentNeedle *>(tree->GetSelectedObject());
    ASSERT_NE(needle, nullptr);
    TreeMenu(tree, DashObjectView::kAddRectangleId);
    auto *pointer = dynamic_cast<QuentRectangle *>(tree->GetSelectedObject());
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetParent(), needle);
    EXPECT_EQ(needle->GetParent(), board.GetChildAt(1));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetTitle(), wxS("Morvex Editor - [New File *]"));

    // The needle's rows: an id, the engine speed and a 0-8000 range, each committed in the grid.
    SelectLabel(tree, wxS("Needle"));
    ASSERT_EQ(tree->GetSelectedObject(), needle);
    wxPropertyGrid *grid = editor->GetObjectProperties()->GetPropertyGrid();
    ASSERT_NE(grid->GetPropertyByName("Obdii_Pid"), nullptr);
    grid->ChangePropertyValue("Object_Id", wxString("tacho"));
    grid->ChangePropertyValue("Obdii_Pid", wxString("SAE.RPM"));
    grid->ChangePropertyValue("Needle_RangeEnd", kRangeEnd);
    ProcessEventsAndIdle();
    EXPECT_EQ(needle->GetObjectId(), PString(u"tacho"));
    EXPECT_EQ(needle->GetObdiiValue()->GetPid(), PString(u"SAE.RPM"));
    EXPECT_EQ(needle->GetRangeEnd(), kRangeEnd);
    EXPECT_EQ(tree->GetTree()->GetItemText(tree->GetTree()->GetSelection()), wxS("Needle [tacho]"));

    // The rectangle's right edge dragged 40 pixels to the right: the left edge stays, the width grows.
    SelectLabel(tree, wxS("Rectangle"));
    ASSERT_EQ(tree->GetSelectedObject(), pointer);
    EditorMenu(editor, QuentboardView::kLockAspectId);
    ASSERT_FALSE(editor->GetMenuBar()->IsChecked(QuentboardView::kLockAspectId));
    QuentboardView *view = editor->GetView();
    const PGSize sizeBefore = pointer->GetSize();
    const PGPoint centreBefore = pointer->GetCenterPoint();
    const double unitsPerPixel = 100.0 / view->GetClientSize().x;
    ASSERT_EQ(board.PixelToDashboard(view->GetClientSize().x, 0, 0, 0, view->GetClientSize().x,
                                     view->GetClientSize().y).x, 100.0)
        << "a new dashboard has no aspect correction";
    editor->SetModified(false);
    const wxPoint edge = view->GetHandleCentre(kRightEdgeHandle);
    ASSERT_NE(edge, wxPoint(-1, -1));
    ASSERT_EQ(view->HitTestHandles(edge), kRightEdgeHandle);
    PostMouse(view, wxEVT_LEFT_DOWN, edge, true);
    ASSERT_TRUE(view->IsDragging());
    PostMouse(view, wxEVT_MOTION, wxPoint(edge.x + 20, edge.y), true);
    PostMouse(view, wxEVT_MOTION, wxPoint(edge.x + 40, edge.y + 3), true);
    EXPECT_EQ(pointer->GetSize().width, sizeBefore.width) << "only a preview while dragging";
    PostMouse(view, wxEVT_LEFT_UP, wxPoint(edge.x + 40, edge.y + 3), false);
    EXPECT_FALSE(view->IsDragging());
    const double grown = 40 * unitsPerPixel;
    EXPECT_NEAR(pointer->GetSize().width, sizeBefore.width + grown, 1e-9);
    EXPECT_NEAR(pointer->GetSize().height, sizeBefore.height, 1e-9);
    EXPECT_NEAR(pointer->GetCenterPoint().x - pointer->GetSize().width / 2,
                centreBefore.x - sizeBefore.width / 2, 1e-9);
    EXPECT_NEAR(pointer->GetCenterPoint().y, centreBefore.y, 1e-9);
    EXPECT_TRUE(editor->IsModified());
    // The grid shows the new size.
    EXPECT_EQ(PGSizeProperty::Get(grid, "Rectangle_Size").width, pointer->GetSize().width);

    // The needle tester ticked at 50: half deflection, the rectangle's outline turned with it.
    NeedleTesterFrame *tester = editor->GetNeedleTester();
    tester->GetSlider()->SetValue(50);
    wxCommandEvent slid(wxEVT_SLIDER, NeedleTesterFrame::kSliderId);
    slid.SetEventObject(tester->GetSlider());
    slid.SetInt(50);
    tester->GetSlider()->GetEventHandler()->ProcessEvent(slid);
    EXPECT_EQ(needle->GetDeflection(), 0.0) << "unticked, the tester sends 0";
    double x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    view->GetSelectionBox(x0, y0, w0, h0);
    tester->GetCheckBox()->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, NeedleTesterFrame::kCheckBoxId);
    ticked.SetEventObject(tester->GetCheckBox());
    ticked.SetInt(1);
    tester->GetCheckBox()->GetEventHandler()->ProcessEvent(ticked);
    ProcessEventsAndIdle();
    EXPECT_DOUBLE_EQ(needle->GetDeflection(), 0.5);
    EXPECT_NEAR(std::remainder(TurnOf(*needle) - needle->GetSweep() / 2, 360), 0, 1e-9);
    double x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    view->GetSelectionBox(x1, y1, w1, h1);
    EXPECT_GT(std::fabs(x1 - x0) + std::fabs(y1 - y0), 1.0) << "the outline follows the turned needle";

    // Save As: the title shows the path, the flag is clear.
    const std::string path = folder.File("tacho.mvx");
    {
        EditorFileAnswers answers({path});
        EditorMenu(editor, DashEditFrame::kSaveAsId);
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Save Dashboard Layout"});
    }
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->GetTitle(), wxS("Morvex Editor - [") + wxString::FromUTF8(path) + wxS("]"));
    tester->GetCheckBox()->SetValue(false);
    tester->GetCheckBox()->GetEventHandler()->ProcessEvent(ticked);
    const std::vector<ShownObject> shownBefore = Shown(editor);
    // Root, two layers, the needle with the line it comes with and the rectangle.
    ASSERT_EQ(shownBefore.size(), 6u);

    // Exit closes the editor without a prompt: everything is saved.
    EditorMenu(editor, DashEditFrame::kExitId);
    ProcessEventsAndIdle();
    EXPECT_EQ(QuentGetEditor(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    // The viewer page opens the file and its needle follows the recorded engine speed.
    auto *counter = new FrameCountingPage(frame);
    frame->AddPage(counter);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kGaugesStartEntryId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    MorvexFrame *page = pages[0];
    OpenInViewer(page, path);
    ASSERT_NE(page->GetDashboard(), nullptr);
    EXPECT_FALSE(page->IsSkinSetMode());
    auto *shownNeedle = dynamic_cast<QuentNeedle *>(QuentFindObject(page->GetDashboard(), u"tacho"));
    ASSERT_NE(shownNeedle, nullptr);
    EXPECT_EQ(shownNeedle->GetRangeEnd(), kRangeEnd);
    // The line the needle came with, then the rectangle added to it.
    ASSERT_EQ(shownNeedle->GetChildCount(), 2u);
    EXPECT_EQ(shownNeedle->GetFirstChild()->GetTypeCode(), kQuentTypeLine);
    EXPECT_EQ(shownNeedle->GetFirstChild()->GetNextSibling()->GetTypeCode(), kQuentTypeRectangle);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    int moved = 0;
    for (int frames = 0; frames < 3; ++frames) {
        const int before = counter->frames;
        ASSERT_TRUE(WaitFor([&] { return counter->frames > before; }));
        // The main window refreshed the page after the frame.
        const double rpm = page->GetDashboard()->GetValueNumber(u"SAE.RPM", QuentObdiiValue::kValueNumber, 1);
        const double expected = std::min(std::max(rpm, 0.0), kRangeEnd) / kRangeEnd * shownNeedle->GetSweep();
        EXPECT_NEAR(std::remainder(TurnOf(*shownNeedle) - expected, 360), 0, 1e-6)
            << "frame " << frames << " rpm " << rpm;
        if (rpm > 0)
            ++moved;
    }
    EXPECT_GT(moved, 0) << "the simulated engine turns";
    EXPECT_GT(shownNeedle->GetDeflection(), 0.0);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    // Reopened in a new editor: the same tree and the same rows for every object.
    editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    {
        EditorFileAnswers answers({path});
        EditorMenu(editor, DashEditFrame::kOpenId);
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Load Dashboard Layout"});
    }
    EXPECT_EQ(editor->GetFilePath(), wxString::FromUTF8(path));
    EXPECT_FALSE(editor->IsModified());
    const std::vector<ShownObject> shownAfter = Shown(editor);
    ASSERT_EQ(shownAfter.size(), shownBefore.size());
    for (size_t i = 0; i < shownAfter.size(); ++i)
        EXPECT_EQ(shownAfter[i], shownBefore[i]) << i;
    EXPECT_FALSE(editor->IsModified()) << "looking at the rows changes nothing";
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

TEST_F(MorvexEditorRoadTest, AGaugeBuiltFromTheToolsMenuFollowsTheRecordingAndTheViewerReopensItInTheEditor)
{
    RegisterDashboardCallbacks();
    StartAndConnect();

    // The Tools menu carries the editor's item once the start pages exist.
    wxMenuBar *menus = frame->GetMenuBar();
    wxMenu *tools = menus->GetMenu(size_t(menus->FindMenu(wxS("Tools"))));
    ASSERT_NE(tools->FindChildItem(MainCommand::kMorvexEditorId), nullptr);
    DashEditFrame *editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    DashObjectView *tree = editor->GetObjectView();
    wxPropertyGrid *grid = editor->GetObjectProperties()->GetPropertyGrid();

    // The face: an arc on the background layer, a 0-8000 scale beside it.
    SelectLabel(tree, wxS("Layer (Background)"));
    TreeMenu(tree, DashObjectView::kAddArcId);
    auto *face = dynamic_cast<QuentArc *>(tree->GetSelectedObject());
    ASSERT_NE(face, nullptr);
    SelectLabel(tree, wxS("Layer (Background)"));
    TreeMenu(tree, DashObjectView::kAddTickMarksId);
    auto *scale = dynamic_cast<QuentTickMarks *>(tree->GetSelectedObject());
    ASSERT_NE(scale, nullptr);
    grid->ChangePropertyValue("TickMarks_TickCount", 9);
    grid->ChangePropertyValue("TickMarks_LabelStartRange", 0.0);
    grid->ChangePropertyValue("TickMarks_LabelEndRange", kRangeEnd);
    ProcessEventsAndIdle();
    EXPECT_EQ(scale->GetTickCount(), 9);
    EXPECT_EQ(scale->GetLabelEndRange(), kRangeEnd);

    // The needle on the engine speed, with a pointer inside it.
    SelectLabel(tree, wxS("Layer (Foreground)"));
    TreeMenu(tree, DashObjectView::kAddNeedleId);
    auto *needle = dynamic_cast<QuentNeedle *>(tree->GetSelectedObject());
    ASSERT_NE(needle, nullptr);
    TreeMenu(tree, DashObjectView::kAddRectangleId);
    SelectLabel(tree, wxS("Needle"));
    grid->ChangePropertyValue("Object_Id", wxString("tacho"));
    grid->ChangePropertyValue("Obdii_Pid", wxString("SAE.RPM"));
    grid->ChangePropertyValue("Needle_RangeEnd", kRangeEnd);
    ProcessEventsAndIdle();
    EXPECT_EQ(needle->GetObdiiValue()->GetPid(), PString(u"SAE.RPM"));

    const std::string path = folder.File("gauge.mvx");
    {
        EditorFileAnswers answers({path});
        EditorMenu(editor, DashEditFrame::kSaveAsId);
    }
    EXPECT_FALSE(editor->IsModified());
    EditorMenu(editor, DashEditFrame::kExitId);
    ASSERT_EQ(QuentGetEditor(), nullptr);

    // The viewer page opens the gauge; its needle follows the recorded engine speed.
    auto *counter = new FrameCountingPage(frame);
    frame->AddPage(counter);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kGaugesStartEntryId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    MorvexFrame *page = pages[0];
    OpenInViewer(page, path);
    ASSERT_NE(page->GetDashboard(), nullptr);
    auto *shownNeedle = dynamic_cast<QuentNeedle *>(QuentFindObject(page->GetDashboard(), u"tacho"));
    ASSERT_NE(shownNeedle, nullptr);
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    int moved = 0;
    for (int frames = 0; frames < 3; ++frames) {
        const int before = counter->frames;
        ASSERT_TRUE(WaitFor([&] { return counter->frames > before; }));
        const double rpm = page->GetDashboard()->GetValueNumber(u"SAE.RPM", QuentObdiiValue::kValueNumber, 1);
        const double expected = std::min(std::max(rpm, 0.0), kRangeEnd) / kRangeEnd * shownNeedle->GetSweep();
        EXPECT_NEAR(std::remainder(TurnOf(*shownNeedle) - expected, 360), 0, 1e-6) << "rpm " << rpm;
        if (rpm > 0)
            ++moved;
    }
    EXPECT_GT(moved, 0) << "the simulated engine turns";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    // The page's Edit tool opens the editor on the dashboard it shows, saved back to its file.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(page->GetToolBar()->GetToolEnabled(MorvexFrame::kEditId));
    wxCommandEvent edit(wxEVT_TOOL, MorvexFrame::kEditId);
    edit.SetEventObject(page->GetToolBar());
    page->GetEventHandler()->ProcessEvent(edit);
    ProcessEventsAndIdle();
    editor = QuentGetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetFilePath(), wxString::FromUTF8(path));
    EXPECT_FALSE(editor->IsModified());
    auto *edited = dynamic_cast<QuentNeedle *>(QuentFindObject(&editor->GetDashboard(), u"tacho"));
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, shownNeedle) << "the editor works on its own copy";
    EXPECT_EQ(edited->GetObdiiValue()->GetPid(), PString(u"SAE.RPM"));
    wxTreeCtrl *shownTree = editor->GetObjectView()->GetTree();
    EXPECT_TRUE(FindLabel(*shownTree, shownTree->GetRootItem(), wxS("Needle [tacho]")).IsOk());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// The editor belongs to the main window: its frame is owned by it and floats above it, its tool
// windows by the editor, and none of them covers the main window's menu bar, tool bar, tab strip
// or status bar (CTest runs it again on a 1024x768 screen).
TEST_F(MorvexEditorRoadTest, TheEditorsWindowsAreOwnedByTheMainWindowAndClearOfItsControls)
{
    StartProgram();
    DashEditFrame *editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), frame);
    EXPECT_TRUE(editor->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    std::vector<wxRect> controls;
    if (wxMenuBar *menus = frame->GetMenuBar(); menus && menus->IsShown())
        controls.push_back(menus->GetScreenRect());
    if (wxToolBar *bar = frame->GetToolBar(); bar && bar->IsShown())
        controls.push_back(bar->GetScreenRect());
    if (wxStatusBar *status = frame->GetStatusBar(); status && status->IsShown())
        controls.push_back(status->GetScreenRect());
    wxAuiNotebook *notebook = frame->GetNotebook();
    ASSERT_NE(notebook, nullptr);
    controls.push_back(wxRect(notebook->GetScreenPosition(),
                              wxSize(notebook->GetSize().x, notebook->GetTabCtrlHeight())));
    std::vector<wxTopLevelWindow *> windows{editor};
    for (wxWindow *child : editor->GetChildren()) {
        if (auto *tool = dynamic_cast<wxTopLevelWindow *>(child); tool && tool->IsShown())
            windows.push_back(tool);
    }
    EXPECT_GE(windows.size(), 2u) << "the editor shows tool windows of its own";
    for (wxTopLevelWindow *window : windows) {
        SCOPED_TRACE(window->GetTitle().utf8_string());
        EXPECT_TRUE(window == editor || window->GetParent() == editor);
        const wxRect rect = window->GetScreenRect();
        for (const wxRect &control : controls)
            EXPECT_FALSE(rect.Intersects(control))
                << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " over "
                << control.x << "," << control.y << " " << control.width << "x" << control.height;
    }
    QuentCloseEditor();
    ProcessEventsAndIdle();
}

namespace {

// The editor's File items as its menu shows them once the toolkit has asked every update handler.
std::map<int, bool> FileItemsEnabled(DashEditFrame *editor)
{
    editor->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    std::map<int, bool> enabled;
    for (int id : {DashEditFrame::kNewId, DashEditFrame::kOpenId, DashEditFrame::kSaveId, DashEditFrame::kSaveAsId,
                   DashEditFrame::kExitId})
        enabled[id] = editor->GetMenuBar()->IsEnabled(id);
    return enabled;
}

std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The editor's ids are the main window's playback and connection ids too: its File commands are
// its own and work offline, connected and while recording. Open puts a file in, Save writes it
// back in place, New empties the editor and Exit closes it.
TEST_F(MorvexEditorRoadTest, TheEditorsFileCommandsWorkOfflineConnectedAndRecording)
{
    StartProgram();
    frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
        ++validations;
        event.Skip();
    });
    const std::string path = folder.File("own.mvx");
    {
        DashEditFrame *editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        EditorFileAnswers answers({path});
        EditorMenu(editor, DashEditFrame::kSaveAsId);
        EditorMenu(editor, DashEditFrame::kExitId);
        ASSERT_EQ(QuentGetEditor(), nullptr);
    }
    const std::string saved = ReadWhole(path);
    ASSERT_FALSE(saved.empty());

    const auto tryCommands = [&](const char *state) {
        SCOPED_TRACE(state);
        DashEditFrame *editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        for (const auto &[id, enabled] : FileItemsEnabled(editor))
            EXPECT_TRUE(enabled) << "File item " << id << " greyed";
        {
            EditorFileAnswers answers({path});
            EditorMenu(editor, DashEditFrame::kOpenId);
        }
        EXPECT_EQ(editor->GetFilePath(), wxString::FromUTF8(path));
        EXPECT_NE(editor->GetTitle().Find(wxString::FromUTF8(path)), wxNOT_FOUND) << editor->GetTitle();
        std::remove(path.c_str());
        editor->SetModified(true);
        EditorMenu(editor, DashEditFrame::kSaveId);
        EXPECT_FALSE(editor->IsModified());
        EXPECT_EQ(ReadWhole(path), saved) << "Save writes the opened file in place";
        EditorMenu(editor, DashEditFrame::kNewId);
        EXPECT_TRUE(editor->GetFilePath().empty());
        EditorMenu(editor, DashEditFrame::kExitId);
        EXPECT_EQ(QuentGetEditor(), nullptr);
    };
    tryCommands("offline");
    Command(kConnectId);
    ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
    tryCommands("connected");
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    tryCommands("recording");
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_TRUE(frame->IsShown()) << "the editor's Exit is not the main window's";
}

// The tool windows lie on the editor's canvas, below its menu bar, clear of one another, and the
// editor itself stays inside the main window's page area (its tab row and Data Control Panel in
// sight).
TEST_F(MorvexEditorRoadTest, TheToolWindowsLieOnTheCanvasClearOfMenusAndOfEachOther)
{
    StartProgram();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "second opening (stored places)");
        DashEditFrame *editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        const wxRect canvas(editor->ClientToScreen(wxPoint(0, 0)), editor->GetClientSize());
        std::vector<wxRect> menuBars{editor->GetMenuBar()->GetScreenRect()};
        if (wxMenuBar *menus = frame->GetMenuBar())
            menuBars.push_back(menus->GetScreenRect());
        std::vector<std::pair<wxString, wxRect>> tools;
        for (wxWindow *child : editor->GetChildren()) {
            auto *tool = dynamic_cast<wxTopLevelWindow *>(child);
            if (!tool || !tool->IsShown())
                continue;
            tools.emplace_back(tool->GetTitle(), tool->GetScreenRect());
            EXPECT_FALSE(tool->GetTitle().empty());
        }
        ASSERT_EQ(tools.size(), 4u);
        for (size_t i = 0; i < tools.size(); ++i) {
            SCOPED_TRACE(tools[i].first.utf8_string());
            const wxRect &rect = tools[i].second;
            EXPECT_TRUE(canvas.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
            for (const wxRect &bar : menuBars)
                EXPECT_FALSE(rect.Intersects(bar));
            for (size_t j = i + 1; j < tools.size(); ++j)
                EXPECT_FALSE(rect.Intersects(tools[j].second)) << "over " << tools[j].first.utf8_string();
        }
        if (wxWindow *panel = static_cast<wxWindow *>(frame->GetDataControlPanel()); panel && panel->IsShownOnScreen()) {
            EXPECT_FALSE(editor->GetScreenRect().Intersects(panel->GetScreenRect()));
        }
        EditorMenu(editor, DashEditFrame::kExitId);
        ASSERT_EQ(QuentGetEditor(), nullptr);
    }
}

// The tool windows lie above the editor as the X server stacks the windows (the root's children,
// bottom to top), at the first opening and at the second, which places them where they were.
TEST_F(MorvexEditorRoadTest, TheToolWindowsAreStackedAboveTheEditor)
{
    StartProgram();
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "second opening (stored places)");
        DashEditFrame *editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        std::vector<wxTopLevelWindow *> shownTools;
        for (wxWindow *child : editor->GetChildren()) {
            auto *tool = dynamic_cast<wxTopLevelWindow *>(child);
            if (tool && tool->IsShown())
                shownTools.push_back(tool);
        }
        // The server has done what the program asked once it answers a round trip after the
        // toolkit flushed its requests; the raise after the editor's mapping may take a few event
        // turns on a loaded machine (the bound is only for liveness).
        const auto allAbove = [&] {
            ProcessEventsAndIdle();
            XSync(display, False);
            const int editorPlace = testsupport::StackingPlace(display, *editor);
            return std::all_of(shownTools.begin(), shownTools.end(), [&](wxTopLevelWindow *tool) {
                return testsupport::StackingPlace(display, *tool) > editorPlace;
            });
        };
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             !allAbove() && std::chrono::steady_clock::now() < until;)
            wxMilliSleep(20);
        const int editorPlace = testsupport::StackingPlace(display, *editor);
        ASSERT_GE(editorPlace, 0) << "the editor has no X window under the root";
        int tools = 0;
        for (wxTopLevelWindow *tool : shownTools) {
            ++tools;
            SCOPED_TRACE(tool->GetTitle().utf8_string());
            EXPECT_GT(testsupport::StackingPlace(display, *tool), editorPlace);
        }
        EXPECT_EQ(tools, 4);
        EditorMenu(editor, DashEditFrame::kExitId);
        ASSERT_EQ(QuentGetEditor(), nullptr);
    }
    XCloseDisplay(display);
}
