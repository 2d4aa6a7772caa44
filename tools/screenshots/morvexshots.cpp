/*
 * Renders vector dashboards and the dashboard editor's windows with fixed contents and passes each
 * to the caller's save function. ShootMorvex loads the tachometer, paints it in two window shapes,
 * paints a sheet of object kinds, then opens the editor on a copy of the tachometer. Values reach
 * the tachometer through the shared log, which must be filled before its shots and is cleared
 * after them. Windows are painted by pumping events by hand, since no user drives them. A failed
 * shot is remembered in the result while the remaining ones still run.
 */
#include "morvexshots.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include "brevik/mainframe/torvanefrm.h"
#include "morvex/editor/colorstopeditordialog.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/editorlistdialog.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/patheditordialog.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/editor/wxarraypointdoubleeditordialog.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/shapes/quentcurve.h"
#include "morvex/shapes/quentellipse.h"
#include "morvex/quentengine.h"
#include "morvex/shapes/quentline.h"
#include "morvex/live/quentneedle.h"
#include "morvex/shapes/quentpath.h"
#include "morvex/shapes/quentpicture.h"
#include "morvex/shapes/quentpolygon.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quentroundrectangle.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/shapes/quentwedge.h"
#include "obdii/logfile/logfile.h"
#include "drivesamples.h"

namespace {

// Update paints at once, but work queued by that painting needs the event loop, so ten rounds of
// events follow with 10 ms between them, at least 100 ms in all.
void Paint(wxWindow *window)
{
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        // With true, a yield inside another yield returns quietly instead of raising an assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// A panel that paints a dashboard as the viewer page will.
class DashboardPanel : public wxPanel {
public:
    DashboardPanel(wxWindow *parent, Quentboard *board) : wxPanel(parent), m_board(board)
    {
        // Tells wxWidgets not to erase the background itself, so the handler below has to cover
        // the whole panel.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxPaintDC dc(this);
            m_board->RenderToDC(dc);
        });
    }

private:
    // Borrowed, never deleted here: the board must outlive the panel's last paint event.
    Quentboard *m_board;
};

// Shows the board in a temporary frame of the given outer size, so the area painted is smaller by
// the frame's decorations. The board stays the caller's.
bool ShootDashboard(TorvaneFrame *frame, Quentboard *board, const wxSize &size, const std::string &name,
                    const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *host = new wxFrame(frame, wxID_ANY, _("Tachometer"), wxPoint(100, 80), size);
    new DashboardPanel(host, board);
    host->Show();
    // Stretches the panel, the frame's only child, over the client area before the first paint.
    host->Layout();
    // Has to come before Paint, so that the picture shows the values logged by the caller.
    QuentUpdateLiveValues(board);
    Paint(host);
    const bool saved = save(host, name);
    host->Destroy();
    return saved;
}

// A red bar 30 wide centred on x = 65, so it runs from 50 to 80 and starts at the middle of the
// 100-unit square. It is returned without a parent; the caller attaches it with AddChild.
QuentRectangle *Pointer()
{
    auto pointer = new QuentRectangle;
    pointer->SetCenterPoint(PGPoint{65, 50});
    pointer->SetSize(PGSize{30, 3});
    pointer->GetBrush().SetColor(PGColor(220, 0, 0, 255));
    return pointer;
}

// One of every kind in a 4 x 4 sheet, each at its defaults (a needle at 40 %, a lit condition,
// a tracker in its first state) and scaled into its cell.
void BuildKindSheet(Quentboard &board)
{
    // The order of insertion decides the cell, row by row. There are fifteen objects, so the
    // sixteenth cell stays empty.
    std::vector<QuentObject *> kinds;
    kinds.push_back(new QuentLine);
    kinds.push_back(new QuentRectangle);
    kinds.push_back(new QuentRoundRectangle);
    kinds.push_back(new QuentEllipse);
    kinds.push_back(new QuentArc);
    kinds.push_back(new QuentWedge);
    kinds.push_back(new QuentCurve);
    kinds.push_back(new QuentPolygon);
    kinds.push_back(new QuentPath);
    kinds.push_back(new QuentPicture);
    auto ticks = new QuentTickMarks;
    ticks->AddChild(new QuentLine);
    auto label = new QuentText;
    label->SetText(u"%.0f");
    ticks->AddChild(label);
    kinds.push_back(ticks);
    auto needle = new QuentNeedle;
    needle->AddChild(Pointer());
    needle->SetTestValue(board, 40);
    kinds.push_back(needle);
    auto linear = new QuentNeedle;
    linear->SetNeedleType(QuentNeedle::kLinear);
    linear->SetLinearType(QuentNeedle::kLinearClip);
    // The bar below is 60 wide around x = 50, from 20 to 80, so the clip point lies on its left
    // edge at half its height.
    linear->SetLinearClipPoint(PGPoint{20, 40});
    auto bar = new QuentRectangle;
    bar->SetCenterPoint(PGPoint{50, 40});
    bar->SetSize(PGSize{60, 12});
    bar->GetBrush().SetColor(PGColor(0, 160, 0, 255));
    linear->AddChild(bar);
    linear->SetTestValue(board, 60);
    kinds.push_back(linear);
    // The first container holds the green lamp and the second is empty, so the lamp appears only
    // when the first one is drawn.
    auto condition = new QuentCondition;
    auto lit = new QuentContainer;
    auto lamp = new QuentEllipse;
    lamp->GetBrush().SetColor(PGColor(0, 200, 0, 255));
    lit->AddChild(lamp);
    condition->AddChild(lit);
    condition->AddChild(new QuentContainer);
    kinds.push_back(condition);
    auto tracker = new QuentStateTracker;
    for (const char16_t *id : {u"Depressed", u"NotDepressed"}) {
        auto item = new QuentStateItem;
        item->SetStateId(id);
        auto face = new QuentRoundRectangle;
        face->SetCenterPoint(PGPoint{50, 50});
        face->GetBrush().SetColor(PString(id) == u"Depressed" ? PGColor(80, 80, 200, 255) : PGColor(200, 200, 200, 255));
        item->AddChild(face);
        tracker->AddChild(item);
    }
    // Must equal one of the ids given to the items above; it picks the blue face.
    tracker->SetCurrentState(u"Depressed");
    kinds.push_back(tracker);
    for (size_t i = 0; i < kinds.size(); ++i) {
        cairo_matrix_t cell;
        // Cairo applies the later scale to the points first and the translation after it. For i =
        // 6 the cell is column 2, row 1: the offset is (50, 25), and an object's point (50, 50)
        // lands on (62.5, 37.5).
        cairo_matrix_init_translate(&cell, double(i % 4) * 25, double(i / 4) * 25);
        cairo_matrix_scale(&cell, 0.25, 0.25);
        kinds[i]->ApplyTransform(&cell, 0.25, 0.25);
        // The objects go into the second child of the board, so a new Quentboard must come with at
        // least two children.
        board.GetChildAt(1)->AddChild(kinds[i]);
    }
}

using SaveShot = std::function<bool(wxWindow *, const std::string &)>;

// A list dialog with its rows, shown without a modal loop so that it can be read back.
bool ShootListDialog(EditorListDialog *dialog, const std::string &name, const SaveShot &save)
{
    dialog->Show();
    // Selecting from code sends no event, so the list box event is built and sent by hand for the
    // dialog to react as it does to a click. Row 1 is the second row, so each list needs two or
    // more.
    dialog->GetList()->SetSelection(1);
    wxCommandEvent selected(wxEVT_LISTBOX, EditorListDialog::kListId);
    selected.SetEventObject(dialog->GetList());
    selected.SetInt(1);
    dialog->GetList()->GetEventHandler()->ProcessEvent(selected);
    // Update events normally come in idle time; sending them now lets the controls reach their
    // state before the picture.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Paint(dialog);
    const bool saved = save(dialog, name);
    // The callers pass a dialog fresh from new and keep no pointer, so it is disposed of here.
    dialog->Destroy();
    return saved;
}

// Fills each list with sample rows and opens its dialog over the editor. The rows are local copies
// for the pictures and are not taken from the dashboard being edited.
bool ShootListDialogs(DashEditFrame *editor, const SaveShot &save)
{
    bool ok = true;
    wxArrayPGPoint points;
    for (const PGPoint &point : {PGPoint{10, 90}, PGPoint{50, 12.5}, PGPoint{90, 90}, PGPoint{33.333, 66.667}})
        points.Add(point);
    ok &= ShootListDialog(new wxArrayPointDoubleEditorDialog(points, editor, wxArrayPointDoubleEditorDialog::kDialogId,
                                                             _("Point Editor")),
                          "morvex_editor_point_list", save);

    QuentColorStopArray stops;
    stops.Add(QuentColorStop{0, PGColor(255, 0, 0, 255)});
    stops.Add(QuentColorStop{50, PGColor(255, 200, 0, 255)});
    // Alpha 128 makes this stop about half transparent, unlike the two opaque ones.
    stops.Add(QuentColorStop{100, PGColor(0, 160, 0, 128)});
    ok &= ShootListDialog(
        new ColorStopEditorDialog(stops, editor, ColorStopEditorDialog::kDialogId, _("Color Stop Editor")),
        "morvex_editor_color_stops", save);

    // The number of points depends on the type: one for a move or a line, three for a curve, five
    // for an arc and none for a close. The arc's last point is (10, 50), where the path began.
    QuentPathStructArray items;
    const auto add = [&items](int32_t type, std::initializer_list<PGPoint> at) {
        QuentPathStruct item;
        item.type = type;
        for (const PGPoint &point : at)
            item.points.Add(point);
        items.Add(item);
    };
    add(QuentPathStruct::kMoveTo, {PGPoint{10, 50}});
    add(QuentPathStruct::kLineTo, {PGPoint{40, 20}});
    add(QuentPathStruct::kCurveTo, {PGPoint{55, 5}, PGPoint{75, 35}, PGPoint{90, 50}});
    add(QuentPathStruct::kArcTo, {PGPoint{20, 10}, PGPoint{30, 0}, PGPoint{0, 0}, PGPoint{1, 0}, PGPoint{10, 50}});
    add(QuentPathStruct::kClose, {});
    ok &= ShootListDialog(new PathEditorDialog(items, editor, PathEditorDialog::kDialogId, _("Path Editor")),
                          "morvex_editor_path", save);
    return ok;
}

// The editor during a point pick: the floating status window shown, the other tool windows
// hidden, the cross-hair and the readout at a point of the canvas. The pick ends as ESC ends it.
bool ShootPointPick(DashEditFrame *editor, const SaveShot &save)
{
    FloatingStatusFrame *status = editor->GetFloatingStatusFrame();
    bool ok = false;
    // Queued before SelectPoint is called, because the pick has to be running when the pictures
    // are taken. The lambda refers to locals of this function, so it must run before SelectPoint
    // returns; ok starts as false, so a pick that never gets here counts as failed.
    wxTheApp->CallAfter([&] {
        QuentboardView *view = editor->GetView();
        const wxSize client = view->GetClientSize();
        // Multiplies before dividing to keep the integer result close: a 500 x 300 canvas gives
        // (200, 180).
        view->DrawCrosshair(wxPoint(client.x * 2 / 5, client.y * 3 / 5));
        Paint(editor);
        Paint(status);
        // The canvas is read back, not the frame: bringing the frame to the front would cover
        // the floating window.
        ok = save(view, "morvex_editor_point_pick");
        ok &= save(status, "morvex_editor_floating_status");
        // Ends the pick, which lets SelectPoint below return; the point it was given is not used.
        status->CancelPick();
    });
    PGPoint point{0, 0};
    status->SelectPoint(point);
    return ok;
}

} // namespace

bool ShootMorvex(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    // The board is released with QuentDestroyDashboard rather than delete, and a failed load
    // leaves the pointer null.
    std::unique_ptr<Quentboard, void (*)(Quentboard *)> board(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(BREVIK_MORVEX_FIXTURE))), QuentDestroyDashboard);
    if (!board) {
        std::printf("FAILED morvex_tachometer: the dashboard does not load\n");
        return false;
    }
    // Pulling hard in third.
    LogDriveMoment(testsupport::DriveCycle::Pull, 40.0, {u"SAE.RPM", u"SAE.VSS"});
    ok &= ShootDashboard(frame, board.get(), wxSize(480, 300), "morvex_tachometer", save);
    // At 16:10 the tall window below is limited by its width: 360 across allows a picture at most
    // 225 high, and the remaining height is the letterbox.
    board->SetAspectRatio(true, 16, 10);
    ok &= ShootDashboard(frame, board.get(), wxSize(360, 420), "morvex_tachometer_letterboxed", save);
    LogFileClear();

    std::unique_ptr<Quentboard, void (*)(Quentboard *)> kinds(new Quentboard, QuentDestroyDashboard);
    BuildKindSheet(*kinds);
    ok &= ShootDashboard(frame, kinds.get(), wxSize(480, 480), "morvex_kinds", save);

    wxCommandEvent command(wxEVT_MENU, 10342);
    // The menu command is handled before this call returns, so the editor can be asked for
    // straight away.
    frame->GetEventHandler()->ProcessEvent(command);
    if (DashEditFrame *editor = QuentGetEditor()) {
        // Leaves the maximized state first, so that the size set next takes effect.
        editor->Maximize(false);
        editor->SetSize(wxSize(640, 420));
        // The tachometer being edited, its engine-speed text selected: outline, box and handles
        // in dashes (the fixture's panel has no size to outline).
        editor->GetDashboard() = *board;
        // The assignment above also brought over the 16:10 ratio set for the letterboxed shot, so
        // it is switched off in the editor's copy.
        editor->GetDashboard().SetAspectRatio(false, 1, 1);
        // The contents were replaced behind the tree's back, so it is rebuilt before an object is
        // selected in it.
        editor->GetObjectView()->RebuildTree();
        // Searches the editor's own dashboard, not board, whose objects the tree does not show. If
        // there is no such object the shot is still taken, without a selection.
        if (QuentObject *rpm = QuentFindObject(&editor->GetDashboard(), u"rpm"))
            editor->GetObjectView()->SelectObject(rpm);
        editor->GetObjectView()->GetTree()->ExpandAll();
        editor->GetView()->UpdateSelectionDisplay();
        Paint(editor);
        ok &= save(editor, "morvex_editor");
        // The readout at its widest: a pointer left of the dashboard.
        editor->GetXYPosFrame()->SetPositionText("-100.000", "100.000");
        for (wxWindow *tool : std::initializer_list<wxWindow *>{editor->GetObjectView(), editor->GetXYPosFrame(),
                                                                editor->GetNeedleTester()}) {
            Paint(tool);
        }
        ok &= save(editor->GetObjectView(), "morvex_editor_object_view");
        ok &= save(editor->GetXYPosFrame(), "morvex_editor_xy_position");
        ok &= save(editor->GetNeedleTester(), "morvex_editor_needle_tester");
        ok &= ShootListDialogs(editor, save);
        ok &= ShootPointPick(editor, save);
        // Done before closing, so the replaced dashboard does not count as unsaved work.
        editor->SetModified(false);
        QuentCloseEditor();
    } else {
        std::printf("FAILED morvex_editor: the editor did not open\n");
        ok = false;
    }
    return ok;
}
