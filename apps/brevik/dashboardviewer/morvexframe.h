#pragma once
#include <memory>
// The page of the main window that shows one vector dashboard (".mvx") or plays one skin set
// (".mvxs"): a toolbar over the render panel. Its content follows live and played-back values,
// is saved into the configuration through the page's tab data and comes back with it.
#include <cairo.h>
#include <cstdint>

#include <wx/string.h>

#include "brevik/pages/pagekind.h"
#include "brevik/pages/torvanechildframe.h"
#include "morvex/skinset/skinset.h"

class MorvexRenderPanel;
class Quentboard;
class TiXmlElement;
class wxComboBox;
class wxContextMenuEvent;
class wxMenu;
class wxKeyEvent;
class wxToolBar;
class wxUpdateUIEvent;

class MorvexFrame : public TorvaneChildFrame
{
public:
    static constexpr int kPageId = 20089;
    static constexpr int kToolbarId = 20090;
    static constexpr int kOpenId = 20091;
    static constexpr int kSaveId = 20092;
    static constexpr int kRecentBoxId = 20093;
    static constexpr int kPanelId = 20094;
    static constexpr int kEditId = 20095;
    static constexpr int kPrintId = 20000;
    static constexpr int kExportId = 20001;
    static constexpr int kExportOptionsId = 10033;
    // The right-click menu's own entry beside the tool commands.
    static constexpr int kFullScreenMenuId = 20096;
    // The configuration's tab type of the page.
    static constexpr uint32_t kTabType = static_cast<uint32_t>(PageKindId::kMorvex);
    // The page kind: "Morvex", 400 by 300, filled from a dashboard or skin-set file.
    static const PageKind &Kind();

    MorvexFrame() = default;
    MorvexFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE);
    ~MorvexFrame() override;

    // A ".mvx" file (any case) is a dashboard, anything else a skin set. Every load empties the
    // page first; failures are reported in a message box.
    void LoadDashboardFile(const wxString &path, bool addToRecent);
    // Writes what the page shows in the page's own form, whatever the name says.
    void SaveDashboardFile(const wxString &path);
    void UnloadDashboard();

    Quentboard *GetDashboard() const { return m_dashboard; }
    // The file the shown dashboard came from; empty for a skin set or a configuration's copy.
    const wxString &GetDashboardPath() const { return m_dashboardPath; }
    bool IsSkinSetMode() const { return m_isSkinSet; }
    // True when there is something to save: an open skin set, or a dashboard.
    bool HasContent() const;
    MorvexRenderPanel *GetRenderPanel() const { return m_renderPanel; }
    wxComboBox *GetRecentDashboardsBox() const { return m_recentBox; }
    wxToolBar *GetToolBar() const { return m_toolbar; }
    // The right-click menu of the shown dashboard: open, save, edit, print, export image and full
    // screen, each enabled as its command is.
    std::unique_ptr<wxMenu> BuildContextMenu();

    void UpdateValues() override;
    void RefreshDisplay(int flag) override;
    void WriteTabData(PXml &xml, PXmlElement element) override;
    void ReadTabData(PXml &xml, PXmlElement element) override;
    bool CanPrint() override { return true; }
    wxPrintout *GetPrintHtml() override;

    // What the render panel hands on to the skin set.
    bool IsSkinSetOpen() const { return m_skinSet.IsLoaded(); }
    SkinSet &GetSkinSet() { return m_skinSet; }
    void RenderSkinSet(cairo_t *cr, int width, int height);
    void SkinSetMouseEvent(int code, int width, int height, int x, int y);
    void SkinSetKeyUp(wxKeyEvent &event);

    // The HTML of the printout around the image's memory file name.
    wxString BuildPrintHtml(const wxString &imageName) const;

    // The skin set's host requests: logging modes run the main window's Monitor, Record and Play
    // commands, Read Codes and Clear Codes what the trouble-code page's buttons run (after the
    // action returns); Reset Logged Values, which this program has no command for, says so on
    // the error screen; PID state data goes to the worker.
    int32_t OnSkinHostRequest(int32_t code, const char16_t *first, const char16_t *second);

private:
    void BuildControls();
    SkinHostCallback HostCallback();
    void RunMainWindowCommand(int id);
    void EmptyPage();
    void LoadDashboard(const wxString &path, bool addToRecent);
    void LoadSkinSet(const wxString &path, bool addToRecent);
    void AddToRecentAndMarkModified(const wxString &path, bool addToRecent);
    // The box of a failed open or save: the text with the file's path, then the cause.
    void ShowError(const wxString &format, const wxString &path, const wxString &cause = wxString());
    // Why the file did not load: what the system says of it, or that it is damaged or no file
    // of the kind.
    static wxString FileCause(const wxString &path, const wxString &kind);
    void RepaintWithoutErase();
    // The recent-dashboards box: its fixed text and the list's new entries.
    void UpdateRecentBox();

    void OnClose(wxCloseEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnOpen(wxCommandEvent &event);
    void OnSave(wxCommandEvent &event);
    void OnUpdateSave(wxUpdateUIEvent &event);
    void OnEdit(wxCommandEvent &event);
    void OnUpdateEdit(wxUpdateUIEvent &event);
    void OnPrint(wxCommandEvent &event);
    void OnExport(wxCommandEvent &event);
    void OnRecentChosen(wxCommandEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);
    void OnFullScreenCommand(wxCommandEvent &event);
    void OnRecentText(wxCommandEvent &event);
    void OnUpdateRecent(wxUpdateUIEvent &event);

    Quentboard *m_dashboard = nullptr;
    wxString m_dashboardPath;
    SkinSet m_skinSet;
    bool m_isSkinSet = false;
    wxToolBar *m_toolbar = nullptr;
    wxComboBox *m_recentBox = nullptr;
    MorvexRenderPanel *m_renderPanel = nullptr;

    wxDECLARE_DYNAMIC_CLASS(MorvexFrame);
    wxDECLARE_EVENT_TABLE();
};

// Registers the page kind with the page registry and makes it known to configurations as tab
// type 2 (new, open and save). The program's start calls it once.
void RegisterMorvexPageKind();
