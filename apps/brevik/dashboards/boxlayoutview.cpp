/*
 * Turns right clicks, menu commands and size changes into new rectangles for the view's child
 * windows. A right click is hit-tested to a box, which stays in m_targetBox while the menu built
 * for it is open, and OnCommand reads it from there. Positions come in two forms: percentages of
 * the client area, which FromRelativeRect turns into pixels, and the pixel rectangles handed to
 * SetBoxRect. Placing a box, scaling the layout and removing all boxes end by refitting the scroll
 * area. Removing boxes and loading a layout from the menu wait until the menu's event is over.
 */
#include "brevik/dashboards/boxlayoutview.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "brevik/dashboards/pixelmath.h"

// Creation by class name uses the default constructor, so a view made that way has no window until
// Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(BoxLayoutView, wxScrolledWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(BoxLayoutView, wxScrolledWindow)
    EVT_ERASE_BACKGROUND(BoxLayoutView::OnEraseBackground)
    EVT_SIZE(BoxLayoutView::OnSize)
    EVT_RIGHT_DOWN(BoxLayoutView::OnRightDown)
    EVT_SCROLLWIN(BoxLayoutView::OnScroll)
    EVT_MENU_RANGE(BoxLayoutView::kSettingsId, BoxLayoutView::kSaveLayoutId, BoxLayoutView::OnCommand)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Serves both as the pixels per scroll unit and as the spare room added past the outermost box.
constexpr int kScrollStep = 20;
// Indexed by command id minus kGridOffId, so the order must follow the ids: 30011 gives 1, which
// stands for no grid, and 30014 gives 8.
const int kGridSizes[] = {1, 2, 4, 8, 16, 32, 64};

// One runner shared by all views, created on first use. While it is empty, ShowContextMenu uses
// the toolkit's popup.
BoxLayoutView::ContextMenuRunner &MenuRunner()
{
    static BoxLayoutView::ContextMenuRunner runner;
    return runner;
}

} // namespace

BoxLayoutView::BoxLayoutView(wxWindow *parent, wxWindowID id, const wxPoint &position,
                             const wxSize &size, long style, const wxString &name)
{
    Create(parent, id, position, size, style, name);
}

bool BoxLayoutView::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                           const wxSize &size, long style, const wxString &name)
{
    return wxScrolledWindow::Create(parent, id, position, size, style, name);
}

// Counts every child window, box or not, so it is the upper bound for GetBoxAt rather than an
// exact number of boxes.
int BoxLayoutView::GetBoxCount() const
{
    return static_cast<int>(GetChildren().GetCount());
}

// Gives null for an index out of range and also for a child that is not a Box, so callers must
// check the result even inside the range.
Box *BoxLayoutView::GetBoxAt(int index) const
{
    if (index < 0 || index >= GetBoxCount())
        return nullptr;
    return dynamic_cast<Box *>(GetChildren()[static_cast<size_t>(index)]);
}

void BoxLayoutView::RefreshAllBoxes(bool force)
{
    // A hidden view skips the work unless forced; the setters that pass false then only store
    // their flag.
    if (!IsShown() && !force)
        return;
    for (int i = 0; i < GetBoxCount(); ++i) {
        if (Box *box = GetBoxAt(i))
            box->RefreshBox(force);
    }
}

void BoxLayoutView::SetShowSettingsButtons(bool show)
{
    m_showSettingsButtons = show;
    RefreshAllBoxes(false);
}

void BoxLayoutView::SetShowCloseButtons(bool show)
{
    m_showCloseButtons = show;
    RefreshAllBoxes(false);
}

// Takes percentages, not fractions: in a client area of 800 by 600, {0, 0, 25, 25} becomes a
// rectangle of 200 by 150 pixels at the origin.
wxRect BoxLayoutView::FromRelativeRect(const BoxRelativeRect &rect) const
{
    // The same conversion as the box's own, against this view's client size.
    const wxSize size = GetClientSize();
    return wxRect(SaturatingTrunc(size.x * (rect.x * 0.01)), SaturatingTrunc(size.y * (rect.y * 0.01)),
                  SaturatingTrunc(size.x * (rect.width * 0.01)),
                  SaturatingTrunc(size.y * (rect.height * 0.01)));
}

void BoxLayoutView::PlaceBox(Box *box, double x, double y, double width, double height)
{
    if (!box)
        return;
    // A negative width or height discards the given position too: the box goes to the top left
    // corner at a quarter of the view each way. A size of zero is taken as given.
    BoxRelativeRect rect{0, 0, 25, 25};
    if (width >= 0 && height >= 0)
        rect = BoxRelativeRect{x, y, width, height};
    const wxRect pixels = FromRelativeRect(rect);
    box->SetBoxRect(pixels.x, pixels.y, pixels.width, pixels.height, true, true);
    UpdateVirtualSize();
    box->Raise();
    box->Refresh();
    box->Update();
}

void BoxLayoutView::ApplyRelativeLayout()
{
    if (!m_scaleBoxesWithView)
        return;
    // Scrolling is switched off before the percentages are converted, so that scrollbars left from
    // the previous layout do not reduce the client size they are taken of. UpdateVirtualSize
    // switches it on again where needed.
    SetVirtualSize(GetSize());
    SetScrollRate(0, 0);
    for (int i = 0; i < GetBoxCount(); ++i) {
        Box *box = GetBoxAt(i);
        if (!box)
            continue;
        const wxRect r = FromRelativeRect(box->GetRelativeRect());
        box->SetBoxRect(r.x, r.y, r.width, r.height, false, false);
    }
    UpdateVirtualSize();
    RefreshAllBoxes(false);
}

// Needs the boxes' final rectangles, so it is called after they are moved. Each direction is
// decided on its own: with a client area of 800 by 600 and a box at x 700 that is 201 wide, right
// is 900, the virtual width becomes 920 and horizontal scrolling gets a rate of 20. If nothing
// reaches below 600, the height stays 600 and the vertical rate 0, which disables scrolling that
// way.
void BoxLayoutView::UpdateVirtualSize()
{
    const wxSize client = GetClientSize();
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < GetBoxCount(); ++i) {
        Box *box = GetBoxAt(i);
        if (!box)
            continue;
        const wxRect r = box->GetBoxRect();
        right = std::max(right, r.x + r.width - 1);
        bottom = std::max(bottom, r.y + r.height - 1);
    }
    int width = std::max(client.x, right);
    int height = std::max(client.y, bottom);
    int rateX = 0;
    int rateY = 0;
    if (width > client.x) {
        width += kScrollStep;
        rateX = kScrollStep;
    }
    if (height > client.y) {
        height += kScrollStep;
        rateY = kScrollStep;
    }
    SetVirtualSize(width, height);
    SetScrollRate(rateX, rateY);
}

// Horizontally, the groups are columns side by side with their boxes stacked; otherwise they are
// rows one above the other. Cell sizes use integer division, so a few pixels at the right or
// bottom can stay uncovered.
void BoxLayoutView::TileBoxes(bool horizontally)
{
    const int n = GetBoxCount();
    if (n == 0)
        return;
    // Up to three boxes form one group. From four on there are floor(sqrt(n)) groups and the last
    // one takes the remainder: 7 boxes give 2 groups, perGroup 3 and last 3 + 7 % 6 = 4. Tiled
    // horizontally in 800 by 600, that is three boxes of 400 by 200, then four of 400 by 150.
    int groups = 1;
    int perGroup = n;
    int last = n;
    if (n >= 4) {
        groups = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
        perGroup = n / groups;
        last = perGroup + n % (groups * perGroup);
    }
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    int index = 0;
    for (int j = 0; j < groups; ++j) {
        const bool lastGroup = j == groups - 1;
        const int count = lastGroup ? last : perGroup;
        for (int k = 0; k < count && index < n; ++k, ++index) {
            Box *box = GetBoxAt(index);
            // A child that is not a box still uses up its index, so its cell stays empty.
            if (!box)
                continue;
            if (horizontally)
                box->SetBoxRect((w / groups) * j, (h / count) * k, w / groups, h / count, true,
                                true);
            else
                box->SetBoxRect((w / count) * k, (h / groups) * j, w / count, h / groups, true,
                                true);
        }
    }
}

// Does no rounding itself: each box is handed its current rectangle again with both flags set, and
// any alignment is left to SetBoxRect.
void BoxLayoutView::SnapAllToGrid()
{
    for (int i = 0; i < GetBoxCount(); ++i) {
        if (Box *box = GetBoxAt(i)) {
            const wxRect r = box->GetBoxRect();
            box->SetBoxRect(r.x, r.y, r.width, r.height, true, true);
        }
    }
}

// The shorter side wins and the top left corner stays, so a box of 300 by 200 becomes 200 by 200.
void BoxLayoutView::SquareBox(Box *box)
{
    if (!box)
        return;
    const wxRect r = box->GetBoxRect();
    const int side = std::min(r.width, r.height);
    box->SetBoxRect(r.x, r.y, side, side, true, true);
}

// Takes the first child until none is left. This relies on Destroy removing a child window from
// the list at once; if it stayed there, the loop would not end.
void BoxLayoutView::RemoveAllBoxes()
{
    while (GetBoxCount() > 0)
        DestroyBoxNow(GetBoxAt(0));
    UpdateVirtualSize();
}

void BoxLayoutView::DestroyBoxNow(Box *box)
{
    if (box) {
        // Forgets the menu's box before it is destroyed, so that m_targetBox does not point to a
        // deleted window.
        if (m_targetBox == box)
            m_targetBox = nullptr;
        box->Destroy();
        return;
    }
    // A child that is not a box still counts; it goes the same way.
    GetChildren()[0]->Destroy();
}

// --- Context menu ---

std::unique_ptr<wxMenu> BoxLayoutView::BuildContextMenu(Box *box)
{
    // Without a box the items for a single box stay in the menu but are disabled, under a general
    // name. The zoom items are left out unless the box can zoom.
    const wxString kind = box ? box->GetKindName() : _("Box");
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kSettingsId, kind + _(" &Settings"),
                 _("Displays and edits the settings for the current control"))
        ->Enable(box != nullptr);
    menu->Append(kRemoveId, _("&Remove ") + kind, _("Removes this control from the view"))
        ->Enable(box != nullptr);
    if (box && box->CanZoom()) {
        menu->Append(kZoomInId, _("Zoom &In"), _("Zooms in the current control"));
        menu->Append(kZoomOutId, _("Zoom &Out"), _("Zooms out the current control"));
    }
    menu->Append(kSquareId, _("Resize To S&quare"), _("Resizes this control so it is square"))
        ->Enable(box != nullptr);
    menu->AppendSeparator();
    // The parent menu takes ownership of a submenu once it is appended, hence the plain new here
    // and for the grid menu.
    auto *layout = new wxMenu;
    layout->Append(kLoadLayoutId, _("&Load Layout"), _("Loads the layout from a file"));
    layout->Append(kSaveLayoutId, _("&Save Layout"), _("Saves the layout to a file"));
    menu->Append(kLayoutMenuId, _("La&yout"), layout);
    menu->AppendSeparator();
    menu->AppendCheckItem(kLockId, _("&Lock View"),
                          _("Prevents controls from being moved or resized on this view"))
        ->Check(m_locked);
    const bool hasBoxes = GetBoxCount() > 0;
    menu->Append(kRemoveAllId, _("Remove &All"), _("Removes all controls from the view"))
        ->Enable(hasBoxes);
    menu->Append(kTileHorizontallyId, _("Tile &Horizontally"),
                 _("Tile all controls horizontally across the view"))
        ->Enable(hasBoxes);
    menu->Append(kTileVerticallyId, _("Tile &Vertically"),
                 _("Tile all controls vertically across the view"))
        ->Enable(hasBoxes);
    menu->Append(kSnapAllId, _("Snap All &To Grid"), _("Align all controls to the grid on this view"))
        ->Enable(m_gridSize != 1);
    menu->AppendSeparator();
    auto *grid = new wxMenu;
    grid->AppendCheckItem(kGridOffId, wxS("Grid &Off"), wxS("Turns the alignment grid off"));
    grid->AppendSeparator();
    bool checked = false;
    // Starts at 1 because entry 0 is the Off item added above. A grid size of 1 therefore matches
    // nothing in the loop, and Off gets the check mark after it.
    for (int i = 1; i < 7; ++i) {
        const int size = kGridSizes[i];
        wxMenuItem *item = grid->AppendCheckItem(
            kGridOffId + i, wxString::Format(wxS("&%d Pixels"), size),
            wxString::Format(wxS("Gives the alignment grid a size of %d pixels"), size));
        if (size == m_gridSize) {
            item->Check(true);
            checked = true;
        }
    }
    if (!checked)
        grid->Check(kGridOffId, true);
    menu->Append(kGridMenuId, wxS("Snap &Grid Settings"), grid);
    return menu;
}

void BoxLayoutView::ShowContextMenu(Box *box, const wxPoint &position)
{
    if (!m_contextMenuEnabled)
        return;
    std::unique_ptr<wxMenu> menu = BuildContextMenu(box);
    // Must be set before the menu opens and cleared only after it closes, because OnCommand runs
    // in between and reads it. The local pointer keeps the menu alive for the same time.
    m_targetBox = box;
    if (MenuRunner())
        MenuRunner()(*this, *menu, position);
    else
        PopupMenu(menu.get(), position);
    m_targetBox = nullptr;
}

void BoxLayoutView::SetContextMenuRunner(ContextMenuRunner runner)
{
    // Passing an empty function brings the toolkit's popup back.
    MenuRunner() = std::move(runner);
}

Box *BoxLayoutView::HitTestBox(const wxPoint &position) const
{
    Box *top = nullptr;
    for (int i = 0; i < GetBoxCount(); ++i) {
        Box *box = GetBoxAt(i);
        if (!box || !box->IsShown() || box->IsBeingDeleted() || !box->GetRect().Contains(position))
            continue;
        // The highest stack order wins; on a tie the box earlier in the child list is kept.
        if (!top || box->GetStackOrder() > top->GetStackOrder())
            top = box;
    }
    return top;
}

// The event table sends ids from kSettingsId to kSaveLayoutId here, so a new command needs an id
// inside that range.
void BoxLayoutView::OnCommand(wxCommandEvent &event)
{
    const int id = event.GetId();
    // Becomes null by itself if the box is destroyed, which lets the postponed removal below carry
    // a copy of it.
    wxWeakRef<Box> target(m_targetBox);
    switch (id) {
    case kSettingsId:
        if (target)
            target->ShowSettings();
        return;
    case kRemoveId:
        // The box goes after the menu's event, never under it.
        if (target)
            CallAfter([target] {
                // Tested again because the box may have been destroyed between the command and
                // this call.
                if (target)
                    target->CloseBox();
            });
        return;
    case kZoomInId:
        if (target)
            target->ZoomIn();
        return;
    case kZoomOutId:
        if (target)
            target->ZoomOut();
        return;
    case kSquareId:
        SquareBox(target);
        return;
    case kLockId:
        m_locked = !m_locked;
        return;
    case kRemoveAllId:
        // Postponed like the single removal. The call is virtual, so a derived view's override
        // runs, as it does for LoadLayout.
        CallAfter(&BoxLayoutView::RemoveAllBoxes);
        return;
    case kTileHorizontallyId:
        TileBoxes(true);
        return;
    case kTileVerticallyId:
        TileBoxes(false);
        return;
    case kSnapAllId:
        SnapAllToGrid();
        return;
    case kLoadLayoutId:
        CallAfter(&BoxLayoutView::LoadLayout);
        return;
    case kSaveLayoutId:
        SaveLayout();
        return;
    default:
        break;
    }
    // Maps ids 30011 to 30017 to table entries 0 to 6; the two submenu ids lie just outside and
    // change nothing. Only the size is stored here, and no box moves.
    if (id >= kGridOffId && id <= kGrid64Id)
        m_gridSize = kGridSizes[id - kGridOffId];
}

// --- Other events ---

void BoxLayoutView::OnEraseBackground(wxEraseEvent &event)
{
    wxClientDC fallback(this);
    wxDC *dc = event.GetDC() ? event.GetDC() : &fallback;
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc->DrawRectangle(wxRect(GetClientAreaOrigin(), GetClientSize()));
}

void BoxLayoutView::OnSize(wxSizeEvent &event)
{
    // At a width of 100 pixels or less the boxes keep their rectangles instead of being scaled
    // down to almost nothing.
    if (GetSize().x > 100)
        ApplyRelativeLayout();
    event.Skip();
}

void BoxLayoutView::OnRightDown(wxMouseEvent &event)
{
    ShowContextMenu(HitTestBox(event.GetPosition()), event.GetPosition());
}

void BoxLayoutView::OnScroll(wxScrollWinEvent &event)
{
    RefreshAllBoxes(false);
    // Passes the event on so that the scrolled window still does the scrolling itself.
    event.Skip();
}
