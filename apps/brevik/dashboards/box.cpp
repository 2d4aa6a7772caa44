#include "brevik/dashboards/box.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "brevik/dashboards/boxlayoutview.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/dashboards/wxmemdc.h"

wxIMPLEMENT_DYNAMIC_CLASS(Box, wxWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(Box, wxWindow)
    EVT_PAINT(Box::OnPaint)
    EVT_ERASE_BACKGROUND(Box::OnEraseBackground)
    EVT_LEFT_DOWN(Box::OnLeftDown)
    EVT_LEFT_UP(Box::OnLeftUp)
    EVT_MOTION(Box::OnMotion)
    EVT_CHAR(Box::OnChar)
    EVT_MOUSE_CAPTURE_LOST(Box::OnCaptureLost)
    EVT_RIGHT_DOWN(Box::OnRightDown)
    EVT_SIZE(Box::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

const wxRect kNoRect(-1, -1, -1, -1);
constexpr int kBand = 4;
constexpr int kTitleHeight = 15;
constexpr int kButtonSize = 8;
constexpr int kLargestCoordinate = 30000;
// Stacking order of every box of the program, counted up as boxes are made and raised.
uint64_t g_nextStackOrder = 0;

bool Inside(const wxRect &r, const wxPoint &p)
{
    return p.x >= r.x && p.y >= r.y && p.x - r.x < r.width && p.y - r.y < r.height;
}

bool Valid(const wxRect &r)
{
    return r.width >= 0 && r.x != -1;
}

wxColour System(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

void FillRect(wxDC &dc, const wxRect &r, const wxColour &colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(r);
}

// Four one-pixel bands: top and left in the first colour, bottom and right in the second.
void Outline3D(wxDC &dc, const wxRect &r, const wxColour &first, const wxColour &second)
{
    FillRect(dc, wxRect(r.x, r.y, r.width, 1), first);
    FillRect(dc, wxRect(r.x, r.y, 1, r.height), first);
    FillRect(dc, wxRect(r.x, r.y + r.height - 1, r.width, 1), second);
    FillRect(dc, wxRect(r.x + r.width - 1, r.y, 1, r.height), second);
}

// The ring of the zoom buttons on a 10 x 10 grid: rows with their first and last set column.
void DrawZoomIcon(wxDC &dc, const wxRect &button, bool plus)
{
    const int x0 = button.x - 1;
    const int y0 = button.y - 1;
    auto dot = [&](int column, int row) { dc.DrawPoint(x0 + column, y0 + row); };
    for (int c = 3; c <= 6; ++c) {
        dot(c, 0);
        dot(c, 9);
    }
    for (int row : {1, 8}) {
        dot(2, row);
        dot(7, row);
    }
    for (int row : {2, 7}) {
        dot(1, row);
        dot(8, row);
    }
    for (int row = 3; row <= 6; ++row) {
        dot(0, row);
        dot(9, row);
    }
    for (int row = 4; row <= 5; ++row)
        for (int c = 2; c <= 7; ++c)
            dot(c, row);
    if (plus)
        for (int row = 2; row <= 7; ++row)
            for (int c = 4; c <= 5; ++c)
                dot(c, row);
}

} // namespace

Box::Box(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size, long style,
         const wxString &name)
{
    Create(parent, id, position, size, style, name);
}

bool Box::Create(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                 long style, const wxString &name)
{
    wxWindow::Create(parent, id, position, size, style, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_stackOrder = ++g_nextStackOrder;
    return true;
}

BoxLayoutView *Box::GetView() const
{
    return dynamic_cast<BoxLayoutView *>(GetParent());
}

int Box::GetGridSize() const
{
    const BoxLayoutView *view = GetView();
    const int grid = view ? view->GetGridSize() : 1;
    return grid < 1 ? 1 : grid;
}

bool Box::IsLocked() const
{
    const BoxLayoutView *view = GetView();
    return view && view->IsLocked();
}

bool Box::ShowsCloseButton() const
{
    const BoxLayoutView *view = GetView();
    return view && view->GetShowCloseButtons();
}

bool Box::ShowsSettingsButton() const
{
    const BoxLayoutView *view = GetView();
    return view && view->GetShowSettingsButtons();
}

// --- Geometry ---

wxRect Box::GetTitleRect() const
{
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return kNoRect;
    const wxPoint o = GetClientAreaOrigin();
    return wxRect(o.x + kBand, o.y + kBand, client.x - 2 * kBand, kTitleHeight);
}

wxRect Box::GetItemRect() const
{
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return kNoRect;
    const wxPoint o = GetClientAreaOrigin();
    return wxRect(o.x + kBand, o.y + 23, client.x - 2 * kBand, client.y - 27);
}

wxRect Box::GetCloseButtonRect() const
{
    const wxRect title = GetTitleRect();
    if (!Valid(title) || !ShowsCloseButton())
        return kNoRect;
    return wxRect(title.x + title.width - 12, title.y + (title.height - 7) / 2, kButtonSize,
                  kButtonSize);
}

wxRect Box::GetSettingsButtonRect() const
{
    const wxRect close = GetCloseButtonRect();
    if (!Valid(close) || !ShowsSettingsButton())
        return kNoRect;
    return wxRect(close.x - 12, close.y, close.width, close.height);
}

wxRect Box::GetZoomInButtonRect() const
{
    const wxRect settings = GetSettingsButtonRect();
    if (!Valid(settings) || !const_cast<Box *>(this)->CanZoom())
        return kNoRect;
    return wxRect(settings.x - 12, settings.y, settings.width, settings.height);
}

wxRect Box::GetZoomOutButtonRect() const
{
    const wxRect zoomIn = GetZoomInButtonRect();
    if (!Valid(zoomIn))
        return kNoRect;
    return wxRect(zoomIn.x - 13, zoomIn.y, zoomIn.width, zoomIn.height);
}

void Box::EdgesAt(const wxPoint &p, bool &left, bool &top, bool &right, bool &bottom) const
{
    const wxSize client = GetClientSize();
    const wxPoint o = GetClientAreaOrigin();
    left = Inside(wxRect(o.x, o.y, kBand, client.y), p);
    top = Inside(wxRect(o.x, o.y, client.x, kBand), p);
    right = Inside(wxRect(o.x + client.x - kBand, o.y, kBand, client.y), p);
    bottom = Inside(wxRect(o.x, o.y + client.y - kBand, client.x, kBand), p);
}

bool Box::InFrame(const wxPoint &p) const
{
    const wxSize client = GetClientSize();
    if (!Inside(wxRect(GetClientAreaOrigin(), client), p))
        return false;
    return !Inside(GetTitleRect(), p) && !Inside(GetItemRect(), p);
}

// --- Rectangles ---

wxRect Box::GetBoxRect() const
{
    return wxRect(GetPosition(), GetSize());
}

void Box::ConstrainRect(int &x, int &y, int &width, int &height) const
{
    if (width < 1) {
        if (m_resizing && m_leftEdge)
            x += width - 1;
        width = 1;
    }
    if (height < 1) {
        if (m_resizing && m_topEdge)
            y += height - 1;
        height = 1;
    }
    if (x < 0) {
        if (m_resizing)
            width += x;
        x = 0;
    }
    if (y < 0) {
        if (m_resizing)
            height += y;
        y = 0;
    }
    // Snapping toward zero; a size that snaps to nothing keeps one grid step.
    const int g = GetGridSize();
    x -= x % g;
    y -= y % g;
    width -= width % g;
    height -= height % g;
    if (width < 1)
        width = g;
    if (height < 1)
        height = g;
    // Percentages read from files can ask for any size; a window stays within what the display
    // system can hold.
    x = std::min(x, kLargestCoordinate);
    y = std::min(y, kLargestCoordinate);
    width = std::min(width, kLargestCoordinate);
    height = std::min(height, kLargestCoordinate);
}

void Box::SetBoxRect(int x, int y, int width, int height, bool storeRelative, bool updateView)
{
    ConstrainRect(x, y, width, height);
    SetSize(x, y, width, height, wxSIZE_ALLOW_MINUS_ONE);
    if (storeRelative)
        m_relative = ToRelativeRect(wxRect(x, y, width, height));
    if (updateView) {
        if (BoxLayoutView *view = GetView())
            view->UpdateVirtualSize();
    }
    OnBoxRectChanged();
    RefreshBox(true);
}

BoxRelativeRect Box::ToRelativeRect(const wxRect &rect) const
{
    wxSize size(0, 0);
    if (const BoxLayoutView *view = GetView()) {
        size = view->GetClientSize();
        if (size.x == 0 || size.y == 0) {
            const wxSize virt = view->GetVirtualSize();
            size = wxSize(std::max(size.x, virt.x), std::max(size.y, virt.y));
        }
    }
    // A view with no room at all gives no percentages rather than infinities.
    auto percent = [](int value, int whole) {
        return whole > 0 ? static_cast<double>(value) / whole * 100 : 0.0;
    };
    BoxRelativeRect r;
    r.x = percent(rect.x, size.x);
    r.y = percent(rect.y, size.y);
    r.width = percent(rect.width, size.x);
    r.height = percent(rect.height, size.y);
    return r;
}

wxRect Box::FromRelativeRect(const BoxRelativeRect &rect) const
{
    const BoxLayoutView *view = GetView();
    const wxSize size = view ? view->GetClientSize() : wxSize(0, 0);
    return wxRect(SaturatingTrunc(size.x * (rect.x * 0.01)), SaturatingTrunc(size.y * (rect.y * 0.01)),
                  SaturatingTrunc(size.x * (rect.width * 0.01)),
                  SaturatingTrunc(size.y * (rect.height * 0.01)));
}

// --- Hosted-item operations of the plain box ---

void Box::RefreshBox(bool force)
{
    // The repaint is left to the event loop, which joins it with the others asked for meanwhile.
    // New values change only the item: the frame, the title and the buttons stay as drawn.
    if (force)
        Refresh(true);
    else if (IsShown())
        RefreshRect(GetItemRect(), false);
}

void Box::CloseBox()
{
    Destroy();
}

void Box::DrawItem(wxDC &, int, int, int, int, bool, bool, bool) {}

wxString Box::GetTitleText()
{
    return _("(Unknown)");
}

wxString Box::GetKindName()
{
    return _("Box");
}

// --- Painting ---

void Box::DrawFrame(wxDC &dc)
{
    const wxRect client(GetClientAreaOrigin(), GetClientSize());
    FillRect(dc, client, System(wxSYS_COLOUR_WINDOWFRAME));
    const wxColour light = System(wxSYS_COLOUR_3DLIGHT);
    const wxColour shadow = System(wxSYS_COLOUR_BTNSHADOW);
    Outline3D(dc, client, light, shadow);
    Outline3D(dc, GetTitleRect().Inflate(1), shadow, light);
    Outline3D(dc, GetItemRect().Inflate(1), shadow, light);
}

void Box::DrawTitleBar(wxDC &dc)
{
    const wxRect title = GetTitleRect();
    FillRect(dc, title, System(wxSYS_COLOUR_ACTIVECAPTION));
    wxRect text = title;
    text.width -= GetCloseButtonRect().width + GetSettingsButtonRect().width + 8;
    if (CanZoom())
        text.width -= GetZoomInButtonRect().width + GetZoomOutButtonRect().width + 9;
    text.x += 2;
    text.width -= 4;

    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(System(wxSYS_COLOUR_CAPTIONTEXT));
    wxString shown = GetTitleText();
    if (dc.GetTextExtent(shown).x > text.width) {
        const wxString full = shown;
        size_t n = full.length();
        shown = full.Left(1) + wxS("...");
        for (; n >= 1; --n) {
            const wxString candidate = full.Left(n) + wxS("...");
            if (dc.GetTextExtent(candidate).x <= text.width) {
                shown = candidate;
                break;
            }
        }
    }
    dc.DrawText(shown, text.x, text.y + text.height / 2 - dc.GetCharHeight() / 2);
}

void Box::DrawButtons(wxDC &dc)
{
    const wxColour colour = System(wxSYS_COLOUR_CAPTIONTEXT);
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour));
    auto shifted = [](wxRect r, bool pressed) {
        if (pressed)
            r.Offset(1, 1);
        return r;
    };

    wxRect close = GetCloseButtonRect();
    if (Valid(close)) {
        const wxRect r = shifted(close, m_closePressed);
        const int x = r.x, y = r.y, w = r.width, h = r.height;
        dc.DrawLine(x, y, x + w - 1, y + h - 1);
        dc.DrawLine(x + 1, y, x + w, y + h - 1);
        dc.DrawLine(x + w - 1, y, x, y + h - 1);
        dc.DrawLine(x + w - 2, y, x - 1, y + h - 1);
    }
    wxRect settings = GetSettingsButtonRect();
    if (Valid(settings)) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(shifted(settings, m_settingsPressed).Deflate(1));
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    }
    wxRect zoomIn = GetZoomInButtonRect();
    if (Valid(zoomIn))
        DrawZoomIcon(dc, shifted(zoomIn, m_zoomInPressed), true);
    wxRect zoomOut = GetZoomOutButtonRect();
    if (Valid(zoomOut))
        DrawZoomIcon(dc, shifted(zoomOut, m_zoomOutPressed), false);
}

void Box::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    // A repaint of the item's own window (a grid's changed cells) reaches its box too: nothing
    // of the box shows there.
    if (IsItemAreaCovered() && GetItemRect().Contains(GetUpdateRegion().GetBox()))
        return;
    const wxSize client = GetClientSize();
    const wxRect item = GetItemRect();
    // A repaint of the item's area alone (new values) draws the item alone.
    if (!item.IsEmpty() && item.Contains(GetUpdateRegion().GetBox())) {
        wxMemDC buffer(dc, item);
        FillRect(buffer, item, wxColour(255, 255, 255));
        DrawItem(buffer, item.x, item.y, item.width, item.height, false, false, false);
        return;
    }
    wxMemDC buffer(dc, wxRect(GetClientAreaOrigin(), client));
    FillRect(buffer, wxRect(GetClientAreaOrigin(), client), wxColour(255, 255, 255));
    if (client.x >= 1 && client.y >= 1) {
        DrawFrame(buffer);
        DrawTitleBar(buffer);
        DrawButtons(buffer);
        DrawItem(buffer, item.x, item.y, item.width, item.height, false, false, false);
    }
}

void Box::OnEraseBackground(wxEraseEvent &) {}

// --- Pointer ---

void Box::ClearDrag()
{
    m_moving = m_resizing = false;
    m_leftEdge = m_topEdge = m_rightEdge = m_bottomEdge = false;
    m_dragCancelled = false;
    m_closePressed = m_settingsPressed = m_zoomInPressed = m_zoomOutPressed = false;
}

void Box::OnLeftDown(wxMouseEvent &event)
{
    const wxPoint p = event.GetPosition();
    UnsetToolTip();
    m_dragStartPointer = ClientToScreen(p);
    m_dragStartRect = GetBoxRect();
    m_moving = m_resizing = false;
    m_leftEdge = m_topEdge = m_rightEdge = m_bottomEdge = false;
    if (Inside(GetCloseButtonRect(), p))
        m_closePressed = true;
    else if (Inside(GetSettingsButtonRect(), p))
        m_settingsPressed = true;
    else if (Inside(GetZoomInButtonRect(), p))
        m_zoomInPressed = true;
    else if (Inside(GetZoomOutButtonRect(), p))
        m_zoomOutPressed = true;
    else if (!IsLocked() && Inside(GetTitleRect(), p))
        m_moving = true;
    else if (!IsLocked() && InFrame(p)) {
        m_resizing = true;
        EdgesAt(p, m_leftEdge, m_topEdge, m_rightEdge, m_bottomEdge);
    }
    if (!HasCapture())
        CaptureMouse();
    Raise();
    SetFocus();
    Refresh();
}

void Box::OnLeftUp(wxMouseEvent &event)
{
    const wxPoint p = event.GetPosition();
    UnsetToolTip();
    bool close = false;
    if (HasCapture())
        ReleaseMouse();
    if (m_closePressed && Inside(GetCloseButtonRect(), p))
        close = true;
    else if (m_settingsPressed && Inside(GetSettingsButtonRect(), p))
        ShowSettings();
    else if (m_zoomInPressed && Inside(GetZoomInButtonRect(), p))
        ZoomIn();
    else if (m_zoomOutPressed && Inside(GetZoomOutButtonRect(), p))
        ZoomOut();
    ClearDrag();
    if (BoxLayoutView *view = GetView())
        view->UpdateVirtualSize();
    Refresh();
    // The box may go away: never under its own handler.
    if (close)
        CallAfter(&Box::CloseBox);
}

void Box::DragTo(const wxPoint &screen)
{
    const int dx = screen.x - m_dragStartPointer.x;
    const int dy = screen.y - m_dragStartPointer.y;
    wxRect r = m_dragStartRect;
    if (m_moving) {
        SetBoxRect(r.x + dx, r.y + dy, r.width, r.height, true, true);
        return;
    }
    if (m_leftEdge) {
        r.x += dx;
        r.width -= dx;
    }
    if (m_rightEdge)
        r.width += dx;
    if (m_topEdge) {
        r.y += dy;
        r.height -= dy;
    }
    if (m_bottomEdge)
        r.height += dy;
    SetBoxRect(r.x, r.y, r.width, r.height, true, true);
}

void Box::SetEdgeCursor(bool left, bool top, bool right, bool bottom)
{
    if ((top && left) || (bottom && right))
        SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    else if ((top && right) || (bottom && left))
        SetCursor(wxCursor(wxCURSOR_SIZENESW));
    else if (left || right)
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    else if (top || bottom)
        SetCursor(wxCursor(wxCURSOR_SIZENS));
    else
        SetCursor(wxCursor(wxCURSOR_ARROW));
}

void Box::UpdatePointerFeedback(const wxPoint &p)
{
    if (m_moving) {
        SetCursor(wxCursor(wxCURSOR_SIZING));
        UnsetToolTip();
        return;
    }
    if (m_resizing) {
        SetEdgeCursor(m_leftEdge, m_topEdge, m_rightEdge, m_bottomEdge);
        UnsetToolTip();
        return;
    }
    bool left = false, top = false, right = false, bottom = false;
    EdgesAt(p, left, top, right, bottom);
    if (!IsLocked() && (left || top || right || bottom)) {
        SetEdgeCursor(left, top, right, bottom);
        UnsetToolTip();
        return;
    }
    SetCursor(wxCursor(wxCURSOR_ARROW));
    const struct {
        wxRect rect;
        const char *tip;
    } buttons[] = {{GetCloseButtonRect(), wxTRANSLATE("Close")},
                   {GetSettingsButtonRect(), wxTRANSLATE("Settings")},
                   {GetZoomInButtonRect(), wxTRANSLATE("Zoom In")},
                   {GetZoomOutButtonRect(), wxTRANSLATE("Zoom Out")}};
    for (const auto &button : buttons) {
        if (Inside(button.rect, p)) {
            const wxString tip = wxGetTranslation(button.tip);
            if (GetToolTipText() != tip)
                SetToolTip(tip);
            return;
        }
    }
    const wxString itemTip = GetItemToolTip();
    if (itemTip.empty()) {
        UnsetToolTip();
        return;
    }
    if (GetToolTipText() != itemTip)
        SetToolTip(itemTip);
}

void Box::OnMotion(wxMouseEvent &event)
{
    const wxPoint p = event.GetPosition();
    if ((m_moving || m_resizing) && !IsLocked() && !m_dragCancelled)
        DragTo(ClientToScreen(p));
    UpdatePointerFeedback(p);
    if (m_moving || m_resizing) {
        if (BoxLayoutView *view = GetView())
            view->UpdateVirtualSize();
    }
}

void Box::OnChar(wxKeyEvent &event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    if (m_moving || m_resizing) {
        m_dragCancelled = true;
        SetBoxRect(m_dragStartRect.x, m_dragStartRect.y, m_dragStartRect.width,
                   m_dragStartRect.height, true, true);
        Refresh();
    }
}

void Box::OnCaptureLost(wxMouseCaptureLostEvent &)
{
    ClearDrag();
    if (BoxLayoutView *view = GetView())
        view->UpdateVirtualSize();
    Refresh();
}

void Box::Raise()
{
    m_stackOrder = ++g_nextStackOrder;
    wxWindow::Raise();
}

void Box::OnRightDown(wxMouseEvent &event)
{
    if (HasCapture()) {
        Raise();
        SetFocus();
        return;
    }
    BoxLayoutView *view = GetView();
    const wxPoint at = event.GetPosition() + GetPosition();
    // The menu belongs to the box drawn on top at the pointer, whichever window got the click.
    Box *target = view ? view->HitTestBox(at) : nullptr;
    if (!target)
        target = this;
    target->Raise();
    target->SetFocus();
    if (view)
        view->ShowContextMenu(target, at);
}

void Box::OnSize(wxSizeEvent &event)
{
    RefreshBox(true);
    event.Skip();
}
