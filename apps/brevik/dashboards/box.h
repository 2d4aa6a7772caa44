#pragma once
// A movable, resizable framed child window of a layout view: a raised frame, a title bar with up
// to four small buttons (close, settings, zoom in, zoom out) and an item area below it. The title
// bar moves the box, the outer frame resizes it, and rectangles snap to the view's grid. Besides
// its pixel rectangle the box remembers its rectangle in percent of the view's client size, so
// that the view can re-apply, print and store the layout. What the box hosts is reached only
// through the virtual operations below; the box itself draws nothing in its item area.
#include <cstdint>

#include <wx/window.h>

class BoxLayoutView;

struct BoxRelativeRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class Box : public wxWindow
{
public:
    Box() = default;
    Box(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
        const wxSize &size = wxDefaultSize, long style = 0, const wxString &name = wxString());
    ~Box() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = 0,
                const wxString &name = wxString());

    // Constrains the rectangle (minimum size, origin, grid), moves the window there, and on
    // request stores it as the relative rectangle and updates the view's scroll area.
    void SetBoxRect(int x, int y, int width, int height, bool storeRelative, bool updateView);
    wxRect GetBoxRect() const;

    const BoxRelativeRect &GetRelativeRect() const { return m_relative; }
    void SetRelativeRect(const BoxRelativeRect &rect) { m_relative = rect; }
    BoxRelativeRect ToRelativeRect(const wxRect &rect) const;
    wxRect FromRelativeRect(const BoxRelativeRect &rect) const;

    // Geometry in client coordinates; (-1, -1, -1, -1) for parts that have no room.
    wxRect GetTitleRect() const;
    wxRect GetItemRect() const;
    wxRect GetCloseButtonRect() const;
    wxRect GetSettingsButtonRect() const;
    wxRect GetZoomInButtonRect() const;
    wxRect GetZoomOutButtonRect() const;

    bool IsMoving() const { return m_moving; }
    bool IsResizing() const { return m_resizing; }

    // The operations a hosted item gives the box.
    virtual void RefreshBox(bool force);
    virtual void CloseBox();
    virtual void ShowSettings() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}
    virtual void OnBoxRectChanged() {}
    virtual void DrawItem(wxDC &dc, int x, int y, int width, int height, bool printing,
                          bool whiteBackground, bool blackText);
    virtual wxString GetTitleText();
    virtual wxString GetKindName();
    virtual bool CanZoom() { return false; }
    // Whether a window of the item's own covers the item area (it paints itself there).
    virtual bool IsItemAreaCovered() const { return false; }
    virtual wxSize GetPreferredItemSize() { return wxSize(-1, -1); }
    // Where the last printing of the item drew its texts; empty for none.
    virtual wxRect GetPrintedTextBounds() { return wxRect(); }
    // The tooltip of the item's area (none by default).
    virtual wxString GetItemToolTip() { return wxString(); }

    // The grid step constraining uses (1 without a view).
    int GetGridSize() const;

    // Raising also brings the box to the top of the view's stacking order, which hit tests use.
    void Raise() override;
    // Higher is nearer the top: boxes made or raised later lie over the others.
    uint64_t GetStackOrder() const { return m_stackOrder; }

protected:
    BoxLayoutView *GetView() const;

private:
    void ConstrainRect(int &x, int &y, int &width, int &height) const;
    bool IsLocked() const;
    bool ShowsCloseButton() const;
    bool ShowsSettingsButton() const;
    void ClearDrag();
    void DragTo(const wxPoint &screen);
    void UpdatePointerFeedback(const wxPoint &client);
    void SetEdgeCursor(bool left, bool top, bool right, bool bottom);
    void EdgesAt(const wxPoint &client, bool &left, bool &top, bool &right, bool &bottom) const;
    bool InFrame(const wxPoint &client) const;

    void DrawFrame(wxDC &dc);
    void DrawTitleBar(wxDC &dc);
    void DrawButtons(wxDC &dc);

    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnChar(wxKeyEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnRightDown(wxMouseEvent &event);
    void OnSize(wxSizeEvent &event);

    wxPoint m_dragStartPointer;
    wxRect m_dragStartRect;
    bool m_moving = false;
    bool m_resizing = false;
    bool m_leftEdge = false;
    bool m_topEdge = false;
    bool m_rightEdge = false;
    bool m_bottomEdge = false;
    bool m_dragCancelled = false;
    BoxRelativeRect m_relative;
    uint64_t m_stackOrder = 0;
    bool m_closePressed = false;
    bool m_settingsPressed = false;
    bool m_zoomInPressed = false;
    bool m_zoomOutPressed = false;

    wxDECLARE_DYNAMIC_CLASS(Box);
    wxDECLARE_EVENT_TABLE();
};
