#pragma once
// Windows of the real program shown on the display until they have drawn: the dialogs the menus
// open, each shown for real with every page of its notebooks brought to the front in turn, for
// the road tests that look at what the toolkit makes of them (its warnings, the room each control
// gets).
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>

#include "brevik/mainframe/dashboardsstartframe.h"
#include "brevik/pages/maincommandids.h"
#include "programroadsupport.h"
#include "support/displayevents.h"

// Lets a shown window take its sizes and draw: its events for a while.
inline void LetItShow()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        ProcessEventsAndIdle();
        testsupport::DispatchDisplayEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Every page of every notebook inside the window, each brought to the front and drawn; `shown`
// (when given) looks at the window after each.
inline void ShowEveryBookPage(wxWindow *top, const std::function<void()> &shown = {})
{
    std::vector<wxWindow *> windows{top};
    while (!windows.empty()) {
        wxWindow *window = windows.back();
        windows.pop_back();
        auto *book = dynamic_cast<wxBookCtrlBase *>(window);
        for (size_t page = 0; book && page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            LetItShow();
            if (shown)
                shown();
        }
        for (wxWindow *child : window->GetChildren())
            windows.push_back(child);
    }
}

// Shows the dialog a command of the test opens for real, each notebook page drawn, then Cancel.
// Tells whether one was shown; `look` (when given) sees the dialog once drawn and after each of
// its notebook pages.
class ShownForReal
{
public:
    explicit ShownForReal(ProgramDialogs &dialogs, std::function<void(wxDialog *)> look = {})
        : m_dialogs(dialogs), m_look(std::move(look))
    {
        m_dialogs.showOnScreen = [this](wxDialog *dialog) {
            ++shown;
            dialog->CallAfter([this, dialog] {
                LetItShow();
                if (m_look)
                    m_look(dialog);
                ShowEveryBookPage(dialog, [this, dialog] {
                    if (m_look)
                        m_look(dialog);
                });
                dialog->EndModal(wxID_CANCEL);
            });
            return true;
        };
    }
    ~ShownForReal() { m_dialogs.showOnScreen = nullptr; }
    ShownForReal(const ShownForReal &) = delete;
    ShownForReal &operator=(const ShownForReal &) = delete;
    int shown = 0;

private:
    ProgramDialogs &m_dialogs;
    std::function<void(wxDialog *)> m_look;
};

struct MenuDialog {
    const char *name;
    int command;
    // The menu offers it only while the log holds frames.
    bool needsFrames;
    // A tool of the Data Control Panel, not a menu's item.
    bool panelTool = false;
};

// The dialogs the menus open.
inline const MenuDialog kMenuDialogs[] = {
    {"Logging > Properties", MainCommand::kLogFilePropertiesId, false},
    {"Logging > Export", MainCommand::kExportId, false},
    {"Logging > Import", MainCommand::kImportId, false},
    {"Logging > Add Bookmark", MainCommand::kAddBookmarkId, true},
    {"Data Control Panel > Bookmarks", MainCommand::kBookmarksId, true, true},
    {"Tools > Log File Manager", MainCommand::kLogFileManagerId, false},
    {"Tools > Vehicle Manager", MainCommand::kVehicleManagerId, false},
    {"Tools > Plugin Manager", MainCommand::kPluginManagerId, false},
    {"File > Preferences", MainCommand::kPreferencesId, false},
    {"Help > Online Support", MainCommand::kOnlineSupportId, false},
    {"Help > About", MainCommand::kAboutId, false},
};

// The panel's tools reach the main window as its menus' commands do.
inline void PressPanelTool(wxWindow *frame, int command)
{
    wxCommandEvent click(wxEVT_TOOL, command);
    frame->GetEventHandler()->ProcessEvent(click);
}

// The buttons of the dashboards' start page, each of which opens a dashboard page.
inline const int kDashboardStartButtons[] = {
    DashboardsStartFrame::kGaugesId,        DashboardsStartFrame::kGraphsId,
    DashboardsStartFrame::kDataMapsId,      DashboardsStartFrame::kTablesAndMapsId,
    DashboardsStartFrame::kMorvexId,        DashboardsStartFrame::kClassicDashboardId,
};
