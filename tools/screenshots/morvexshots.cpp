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

#include "brevik/mainframe/torvanefrm.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/quentboard.h"
#include "morvex/quentengine.h"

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
