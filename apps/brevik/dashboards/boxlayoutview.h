#pragma once
// A scrolled panel whose child windows are boxes. It gives them their shared settings (lock, snap
// grid, which title-bar buttons show), arranges them on command (tile, snap all, square, remove),
// offers the commands in a context menu, keeps its scroll area large enough for every box and,
// when asked to, keeps every box at the same proportions of its client area while it is resized.
// It also keeps the print options and builds printouts of the layout.
#include <functional>
#include <memory>
#include <vector>

#include <wx/scrolwin.h>

#include "brevik/dashboards/box.h"
#include "brevik/dashboards/dashboardprintoptions.h"

class wxHtmlPrintout;
class wxMenu;

class BoxLayoutView : public wxScrolledWindow
{
public:
    // Context menu and command ids.
    enum
    {
        kSettingsId = 30000,
        kRemoveId = 30001,
        kZoomInId = 30002,
        kZoomOutId = 30003,
        kSquareId = 30004,
        kLockId = 30005,
        kRemoveAllId = 30006,
        kTileHorizontallyId = 30007,
        kTileVerticallyId = 30008,
        kSnapAllId = 30009,
        kGridMenuId = 30010,
        kGridOffId = 30011,
        kGrid2Id = 30012,
        kGrid64Id = 30017,
        kLayoutMenuId = 30018,
        kLoadLayoutId = 30019,
        kSaveLayoutId = 30020,
    };

    BoxLayoutView() = default;
    BoxLayoutView(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                  const wxSize &size = wxDefaultSize, long style = 0,
                  const wxString &name = wxS("BoxLayoutView"));
    ~BoxLayoutView() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = 0,
                const wxString &name = wxS("BoxLayoutView"));

    int GetBoxCount() const;
    Box *GetBoxAt(int index) const;

    void RefreshAllBoxes(bool force);
    void SetShowSettingsButtons(bool show);
    void SetShowCloseButtons(bool show);
    void SetContextMenuEnabled(bool enabled) { m_contextMenuEnabled = enabled; }
    void SetScaleBoxesWithView(bool scale) { m_scaleBoxesWithView = scale; }
    bool GetShowSettingsButtons() const { return m_showSettingsButtons; }
    bool GetShowCloseButtons() const { return m_showCloseButtons; }
    bool IsContextMenuEnabled() const { return m_contextMenuEnabled; }
    bool GetScaleBoxesWithView() const { return m_scaleBoxesWithView; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    int GetGridSize() const { return m_gridSize; }
    void SetGridSize(int size) { m_gridSize = size; }

    void PlaceBox(Box *box, double x, double y, double width, double height);
    wxRect FromRelativeRect(const BoxRelativeRect &rect) const;
    void ApplyRelativeLayout();
    void UpdateVirtualSize();
    void TileBoxes(bool horizontally);
    void SnapAllToGrid();
    void SquareBox(Box *box);

    // Opens the context menu for the box (or the empty view) at (x, y) in client coordinates;
    // the menu commands act on that box while it is open.
    void ShowContextMenu(Box *box, const wxPoint &position);
    // The box lying on top at the point (client coordinates), or none.
    Box *HitTestBox(const wxPoint &position) const;
    // Tests answer the context menu in place of the toolkit's popup, which holds the pointer.
    using ContextMenuRunner = std::function<void(BoxLayoutView &view, wxMenu &menu, const wxPoint &position)>;
    static void SetContextMenuRunner(ContextMenuRunner runner);
    // The menu as it would open for the box (or none).
    std::unique_ptr<wxMenu> BuildContextMenu(Box *box);
    // The box the menu commands act on; set only while the menu is open.
    Box *GetTargetBox() const { return m_targetBox; }
    void SetTargetBox(Box *box) { m_targetBox = box; }

    virtual void RemoveAllBoxes();
    virtual void LoadLayout() {}
    virtual void SaveLayout() {}

    // Printing.
    DashboardPrintOptions GetPrintOptions() const { return m_printOptions; }
    void SetPrintOptions(const DashboardPrintOptions &options) { m_printOptions = options; }
    wxHtmlPrintout *CreateHtmlPrintout();
    // The whole layout on one page of the printable area: every box keeps its aspect and the
    // boxes, in the screen's reading order, fill the page in the columns that print them largest.
    wxBitmap RenderLayoutBitmap();
    struct PagePlace
    {
        int index;
        wxRect rect;
    };
    std::vector<PagePlace> PlaceBoxesOnPage(const wxSize &page);
    wxBitmap RenderBoxBitmap(int index, int width, int height);
    // The asked border's thickness on a picture of the size: a pixel per 500 of its longer side,
    // at least 1.
    static int PrintBorderThickness(int width, int height);
    // The HTML text of the printout with its image names; for CreateHtmlPrintout and tests.
    wxString BuildPrintHtml(wxArrayString &imageNames);

    void OnDraw(wxDC &) override {}

private:
    void DestroyBoxNow(Box *box);
    // The item drawn for printing into a picture of the size, every text it draws inside the
    // picture with a margin.
    wxBitmap RenderFittedItem(Box &box, const wxSize &size);
    void OnEraseBackground(wxEraseEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnRightDown(wxMouseEvent &event);
    void OnScroll(wxScrollWinEvent &event);
    void OnCommand(wxCommandEvent &event);

    bool m_locked = false;
    int m_gridSize = 1;
    bool m_showSettingsButtons = true;
    bool m_showCloseButtons = true;
    bool m_contextMenuEnabled = true;
    bool m_scaleBoxesWithView = true;
    Box *m_targetBox = nullptr;
    DashboardPrintOptions m_printOptions;

    wxDECLARE_DYNAMIC_CLASS(BoxLayoutView);
    wxDECLARE_EVENT_TABLE();
};
