#include "morvexshots.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include "brevik/mainframe/torvanefrm.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/quentarc.h"
#include "morvex/quentboard.h"
#include "morvex/quentcondition.h"
#include "morvex/quentcontainer.h"
#include "morvex/quentcurve.h"
#include "morvex/quentellipse.h"
#include "morvex/quentengine.h"
#include "morvex/quentline.h"
#include "morvex/quentneedle.h"
#include "morvex/quentpath.h"
#include "morvex/quentpicture.h"
#include "morvex/quentpolygon.h"
#include "morvex/quentrectangle.h"
#include "morvex/quentroundrectangle.h"
#include "morvex/quentstateitem.h"
#include "morvex/quentstatetracker.h"
#include "morvex/quenttext.h"
#include "morvex/quenttickmarks.h"
#include "morvex/quentwedge.h"

namespace {

void Paint(wxWindow *window)
{
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// A panel that paints a dashboard as the viewer page will.
class DashboardPanel : public wxPanel {
public:
    DashboardPanel(wxWindow *parent, Quentboard *board) : wxPanel(parent), m_board(board)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxPaintDC dc(this);
            m_board->RenderToDC(dc);
        });
    }

private:
    Quentboard *m_board;
};

bool ShootDashboard(TorvaneFrame *frame, Quentboard *board, const wxSize &size, const std::string &name,
                    const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *host = new wxFrame(frame, wxID_ANY, _("Tachometer"), wxPoint(100, 80), size);
    new DashboardPanel(host, board);
    host->Show();
    host->Layout();
    QuentUpdateLiveValues(board);
    Paint(host);
    const bool saved = save(host, name);
    host->Destroy();
    return saved;
}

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
    linear->SetLinearClipPoint(PGPoint{20, 40});
    auto bar = new QuentRectangle;
    bar->SetCenterPoint(PGPoint{50, 40});
    bar->SetSize(PGSize{60, 12});
    bar->GetBrush().SetColor(PGColor(0, 160, 0, 255));
    linear->AddChild(bar);
    linear->SetTestValue(board, 60);
    kinds.push_back(linear);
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
    tracker->SetCurrentState(u"Depressed");
    kinds.push_back(tracker);
    for (size_t i = 0; i < kinds.size(); ++i) {
        cairo_matrix_t cell;
        cairo_matrix_init_translate(&cell, double(i % 4) * 25, double(i / 4) * 25);
        cairo_matrix_scale(&cell, 0.25, 0.25);
        kinds[i]->ApplyTransform(&cell, 0.25, 0.25);
        board.GetChildAt(1)->AddChild(kinds[i]);
    }
}

} // namespace

bool ShootMorvex(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    std::unique_ptr<Quentboard, void (*)(Quentboard *)> board(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(BREVIK_MORVEX_FIXTURE))), QuentDestroyDashboard);
    if (!board) {
        std::printf("FAILED morvex_tachometer: the dashboard does not load\n");
        return false;
    }
    ok &= ShootDashboard(frame, board.get(), wxSize(480, 300), "morvex_tachometer", save);
    board->SetAspectRatio(true, 16, 10);
    ok &= ShootDashboard(frame, board.get(), wxSize(360, 420), "morvex_tachometer_letterboxed", save);

    std::unique_ptr<Quentboard, void (*)(Quentboard *)> kinds(new Quentboard, QuentDestroyDashboard);
    BuildKindSheet(*kinds);
    ok &= ShootDashboard(frame, kinds.get(), wxSize(480, 480), "morvex_kinds", save);

    wxCommandEvent command(wxEVT_MENU, 10342);
    frame->GetEventHandler()->ProcessEvent(command);
    if (DashEditFrame *editor = QuentGetEditor()) {
        editor->Maximize(false);
        editor->SetSize(wxSize(640, 420));
        // The tachometer being edited, its needle panel selected: outline and box in dashes.
        editor->GetDashboard() = *board;
        editor->GetDashboard().SetAspectRatio(false, 1, 1);
        editor->GetObjectView()->RebuildTree();
        if (QuentObject *panel = QuentFindObject(&editor->GetDashboard(), u"panel"))
            editor->GetObjectView()->SelectObject(panel);
        editor->GetObjectView()->GetTree()->ExpandAll();
        editor->GetView()->UpdateSelectionDisplay();
        Paint(editor);
        ok &= save(editor, "morvex_editor");
        for (wxWindow *tool : std::initializer_list<wxWindow *>{editor->GetObjectView(), editor->GetXYPosFrame(),
                                                                editor->GetNeedleTester()}) {
            Paint(tool);
        }
        ok &= save(editor->GetObjectView(), "morvex_editor_object_view");
        ok &= save(editor->GetXYPosFrame(), "morvex_editor_xy_position");
        ok &= save(editor->GetNeedleTester(), "morvex_editor_needle_tester");
        editor->SetModified(false);
        QuentCloseEditor();
    } else {
        std::printf("FAILED morvex_editor: the editor did not open\n");
        ok = false;
    }
    return ok;
}
