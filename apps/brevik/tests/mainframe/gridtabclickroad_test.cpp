// The pages of the real program that hold a property grid (OBD-II Settings, Alerts, Unit Format
// Settings): a cell edited with the pointer and the keyboard, its editor still open, then one
// click with the pointer on another page's tab. That one click shows the other page, and the
// edit is kept.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "brevik/dataviews/alertsframe.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "brevik/statusdialog/statusdialog.h"
#include "programroadsupport.h"
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"

namespace {

constexpr int kAttempts = 5;

bool SettleUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        SettleDisplayRounds(1);
    return done();
}

void ClickAt(const wxPoint &point)
{
    wxUIActionSimulator().MouseMove(point);
    SettleDisplayRounds(3);
    wxUIActionSimulator().MouseClick();
    SettleDisplayRounds();
}

// Selects the editor's whole text and types over it.
void TypeOver(const char *text)
{
    wxUIActionSimulator().Char('a', wxMOD_CONTROL);
    SettleDisplayRounds(3);
    wxUIActionSimulator().Text(text);
}

// The text the open editor shows (a text field or a choice).
wxString EditorText(wxPropertyGrid *grid)
{
    auto *entry = dynamic_cast<wxTextEntry *>(grid->GetEditorControl());
    return entry ? entry->GetValue() : wxString();
}

struct GridEdit {
    const char *name;
    // Shows the page and answers its grid.
    std::function<wxPropertyGrid *(TorvaneFrame *)> open;
    const char *row;
    // What the user types or presses in the open editor.
    std::function<void()> keys;
    const char *kept;
};

class GridTabClickRoadTest : public ProgramRoadTest
{
protected:
    // The editor of the row opened with a click on its value; the display is shared with the
    // tests that run beside this one, so a click that another program's window took is made
    // again.
    bool OpenEditor(TorvaneChildFrame *page, wxPropertyGrid *grid, wxPGProperty *row)
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            frame->Raise();
            SettleDisplayRounds();
            grid->EnsureVisible(row);
            // A page that scrolls shows the grid's rows first.
            if (auto *panel = dynamic_cast<wxScrolledWindow *>(page->FindWindow(ConnectionInfoFrame::kPanelId)))
                panel->Scroll(-1, panel->GetScrollRange(wxVERTICAL));
            SettleDisplayRounds();
            const wxRect rect = grid->GetPropertyRect(row, row);
            const wxPoint cell = grid->CalcScrolledPosition(rect.GetPosition());
            ClickAt(grid->ClientToScreen(
                wxPoint(grid->GetSplitterPosition() + 20, cell.y + rect.height / 2)));
            if (SettleUntil([&] {
                    wxWindow *editor = grid->GetEditorControl();
                    return editor && editor == wxWindow::FindFocus();
                }))
                return true;
        }
        return false;
    }

    // One click on the tab: made again only when the press never reached the tabs.
    void ClickTab(wxWindow *page)
    {
        wxAuiTabCtrl *tabs = nullptr;
        int index = -1;
        ASSERT_TRUE(frame->GetNotebook()->FindTab(page, &tabs, &index));
        int presses = 0;
        auto count = [&presses](wxMouseEvent &event) {
            ++presses;
            event.Skip();
        };
        tabs->Bind(wxEVT_LEFT_DOWN, count);
        for (int attempt = 0; attempt < kAttempts && presses == 0; ++attempt) {
            frame->Raise();
            SettleDisplayRounds();
            const wxRect tab = tabs->GetPage(size_t(index)).rect;
            ClickAt(tabs->ClientToScreen(tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2)));
        }
        tabs->Unbind(wxEVT_LEFT_DOWN, count);
        ASSERT_EQ(presses, 1) << "the press never reached the tabs";
    }
};

TEST_F(GridTabClickRoadTest, OneClickOnATabAfterEditingACellShowsThatPageAndKeepsTheEdit)
{
    const GridEdit edits[] = {
        {"OBD-II Settings: a number typed",
         [](TorvaneFrame *frame) {
             auto *page = dynamic_cast<ConnectionInfoFrame *>(
                 frame->GetFixedPage(TorvaneFrame::kConnectionInfoPage));
             frame->ShowPage(page);
             return page->GetSettingsGrid();
         },
         "ObdiiResponseTimeout", [] { TypeOver("300"); }, "300"},
        {"Alerts: a name typed",
         [this](TorvaneFrame *frame) {
             auto *page = dynamic_cast<AlertsFrame *>(frame->GetFixedPage(TorvaneFrame::kAlertsPage));
             frame->ShowPage(page);
             SettleDisplayRounds();
             Click(page, AlertsFrame::kAddAlertId);
             SettleDisplayRounds();
             return page->GetPropertyGrid();
         },
         "AlertName", [] { TypeOver("Overrev"); }, "Overrev"},
        {"Unit Format Settings: the next choice",
         [](TorvaneFrame *frame) {
             auto *page = dynamic_cast<UnitFormatSettingsFrame *>(
                 frame->GetFixedPage(TorvaneFrame::kUnitFormatSettingsPage));
             frame->ShowPage(page);
             return page->GetPanel()->GetPropertyGrid();
         },
         "Distance", [] { wxUIActionSimulator().Char(WXK_DOWN); }, "km"},
    };
    StartProgram();
    // The start-up's status scopes disable the window while they run.
    ASSERT_TRUE(WaitFor([this] {
        return !frame->GetStatusDialog()->IsBusy() && GetObdiiWorkerRequestCount() == 0;
    }));
    // Out of the middle and the bottom right of the screen, where the other tests' windows open.
    frame->Move(0, 0);
    SettleDisplayRounds();
    wxAuiNotebook *notebook = frame->GetNotebook();
    wxWindow *console = frame->GetFixedPage(TorvaneFrame::kConsolePage);
    for (const GridEdit &edit : edits) {
        SCOPED_TRACE(edit.name);
        wxPropertyGrid *grid = edit.open(frame);
        SettleDisplayRounds();
        TorvaneChildFrame *page = frame->GetActivePage();
        ASSERT_NE(page, console);
        wxPGProperty *row = grid->GetProperty(edit.row);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(OpenEditor(page, grid, row)) << "the editor did not open";
        // Keys that another program's window took are pressed again.
        for (int attempt = 0; attempt < kAttempts && EditorText(grid) != edit.kept; ++attempt) {
            frame->Raise();
            SettleDisplayRounds();
            edit.keys();
            SettleDisplayRounds();
        }
        ASSERT_EQ(EditorText(grid), wxString::FromUTF8(edit.kept));
        ASSERT_EQ(grid->GetEditorControl(), wxWindow::FindFocus()) << "the editor is still open";
        ClickTab(console);
        EXPECT_EQ(notebook->GetSelection(), notebook->GetPageIndex(console))
            << "the first click on the tab did not show its page";
        EXPECT_EQ(grid->GetPropertyValueAsString(row), wxString::FromUTF8(edit.kept));
    }
}

} // namespace
