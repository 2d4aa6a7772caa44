/*
 * Runs the dashboard editor's window: menus, canvas, floating tool windows, their stored placement
 * and the file being edited. The board itself belongs to the canvas view; New, Open and
 * EditDashboard assign into it through GetDashboard and then call ShowLoaded to bring the tree and
 * the picture up to date. m_filePath and m_modified describe that board, make up the title and
 * decide whether a save question is asked before the board is replaced or the window closes. The
 * constructor also installs hooks through which property rows pick points and open list dialogs,
 * and these must be withdrawn when the editor goes.
 */
#include "morvex/editor/dasheditframe.h"

#include <algorithm>
#include <memory>

#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "base/files/ppath.h"
#include "base/files/pshareddata.h"
#include "morvex/editor/colorstopeditordialog.h"
#include "morvex/editor/dashobjectproperties.h"
#include "pgraphics/pgfiledialog.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/patheditordialog.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/editor/wxarraypointdoubleeditordialog.h"
#include "morvex/editor/xyposframe.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentproperties/quentlisteditors.h"
#include "morvex/quentproperties/quentpointpick.h"
#include "morvex/quentengine.h"
#include "morvex/files/quentxmlfile.h"

namespace {

const char kWildcard[] = "Morvex Files (*.mvx)|*.mvx|All Files (*.*)|*.*||";
constexpr long kToolStyle =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

PString ToPString(const wxString &text)
{
    return PString(text);
}

// A stored position off every display is of no use to the author: the default takes its place.
wxPoint OnSomeDisplay(const wxPoint &stored, const wxPoint &fallback)
{
    return wxDisplay::GetFromPoint(stored) == wxNOT_FOUND ? fallback : stored;
}

// A missing coordinate takes the fallback's value on its own. The test looks at the top left
// corner alone, so a window partly off a display keeps its place here; PlaceToolWindows later
// moves the tool windows onto the canvas.
wxPoint ReadPosition(wxConfigBase &config, const wxString &prefix, const wxPoint &fallback)
{
    const wxPoint stored(config.ReadLong(prefix + "_X", fallback.x), config.ReadLong(prefix + "_Y", fallback.y));
    return OnSomeDisplay(stored, fallback);
}

wxSize ReadSize(wxConfigBase &config, const wxString &prefix, const wxSize &fallback)
{
    return wxSize(config.ReadLong(prefix + "_Width", fallback.x), config.ReadLong(prefix + "_Height", fallback.y));
}

// A missing entry counts as visible, so the tool windows all show on a first run.
bool ReadVisible(wxConfigBase &config, const wxString &prefix)
{
    return config.ReadLong(prefix + "_Visible", 1) != 0;
}

// The key endings must match those in ReadPosition, ReadSize and ReadVisible. withSize is false
// for windows whose size is not read back when they are created.
void WriteWindow(wxConfigBase &config, const wxString &prefix, const wxWindow &window, bool withSize)
{
    const wxPoint position = window.GetPosition();
    config.Write(prefix + "_X", long(position.x));
    config.Write(prefix + "_Y", long(position.y));
    if (withSize) {
        const wxSize size = window.GetSize();
        config.Write(prefix + "_Width", long(size.x));
        config.Write(prefix + "_Height", long(size.y));
    }
    config.Write(prefix + "_Visible", long(window.IsShown() ? 1 : 0));
}

// Each call opens the file anew, so the constructor's reading and StorePlacement's writing share
// no object. The path is passed as the local file, and no global file is named.
std::unique_ptr<wxFileConfig> OpenPlacement()
{
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, DashEditFrame::GetPlacementPath(),
                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

// Runs one list dialog over the grid; the value changes only on OK after an edit.
template <typename Dialog, typename Value, typename Getter>
bool RunListDialog(wxPropertyGrid *grid, Value &value, const char *caption, Getter get)
{
    Dialog dialog(value, grid, Dialog::kDialogId, wxGetTranslation(caption), wxDefaultPosition, wxSize(400, 300),
                  long(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER));
    // Beside the row whose button opened it, as the grid places its own editor dialogs.
    if (wxPGProperty *row = grid->GetSelectedProperty())
        dialog.Move(grid->GetGoodEditorDialogPosition(row, dialog.GetSize()));
    // OK without an edit also returns false, so the caller is not told of a change that did not
    // happen.
    if (dialog.ShowModal() != wxID_OK || !dialog.IsChanged())
        return false;
    value = get(dialog);
    return true;
}

// The hooks capture nothing and get the grid with each call, so unlike the point hooks they do not
// depend on one editor frame.
QuentListEditorHooks MakeListEditorHooks()
{
    QuentListEditorHooks hooks;
    hooks.editPoints = [](wxPropertyGrid *grid, wxArrayPGPoint &points) {
        return RunListDialog<wxArrayPointDoubleEditorDialog>(
            grid, points, "Point Editor", [](const wxArrayPointDoubleEditorDialog &d) { return d.GetPoints(); });
    };
    hooks.editColorStops = [](wxPropertyGrid *grid, QuentColorStopArray &stops) {
        return RunListDialog<ColorStopEditorDialog>(grid, stops, "Color Stop Editor",
                                                    [](const ColorStopEditorDialog &d) { return d.GetColorStops(); });
    };
    hooks.editPath = [](wxPropertyGrid *grid, QuentPathStructArray &items) {
        return RunListDialog<PathEditorDialog>(grid, items, "Path Editor",
                                               [](const PathEditorDialog &d) { return d.GetPathItems(); });
    };
    return hooks;
}

// The first tabbed notebook among the window's descendants, or null.
wxAuiNotebook *FindNotebook(wxWindow *window)
{
    for (wxWindow *child : window->GetChildren()) {
        if (auto *notebook = dynamic_cast<wxAuiNotebook *>(child))
            return notebook;
        // Frames and dialogs owned by the window are its children too, this editor among them when
        // it has an owner. A notebook inside one of those is not part of the window's own layout.
        if (child->IsTopLevel())
            continue;
        if (wxAuiNotebook *found = FindNotebook(child))
            return found;
    }
    return nullptr;
}

// The owner's page area: below its menu, tool bars and tab strip, above its bottom panels (the
// Data Control Panel) and beside its side panes. The editor's windows go there, so that they
// never cover the owner's controls.
wxRect FreeAreaOf(wxWindow *owner)
{
    // Everything here is in screen coordinates, so that areas of different windows can be
    // compared.
    wxRect area(owner->ClientToScreen(wxPoint(0, 0)), owner->GetClientSize());
    if (auto *frame = dynamic_cast<wxFrame *>(owner)) {
        if (wxToolBar *bar = frame->GetToolBar(); bar && bar->IsShown()) {
            // GetBottom is the last row inside the bar, hence the + 1. With the area at y 100 and
            // 600 high, a bar whose last row is 139 gives below 140, a height of 560 and a y of
            // 140. The height is cut first because it needs the old y. Where the client area
            // already starts below the bar, max leaves both values alone.
            const int below = bar->GetScreenRect().GetBottom() + 1;
            area.height -= std::max(0, below - area.y);
            area.y = std::max(area.y, below);
        }
    }
    if (wxAuiNotebook *notebook = FindNotebook(owner); notebook && notebook->IsShown()) {
        wxRect pages = notebook->GetScreenRect();
        const int tabs = notebook->GetTabCtrlHeight();
        pages.y += tabs;
        pages.height -= tabs;
        // The part of the pages inside the client area counts. If nothing is left of it, the area
        // found so far is kept.
        pages = pages.Intersect(area);
        if (!pages.IsEmpty())
            area = pages;
    }
    // A crowded or tiny owner could leave nothing, and callers use the result as a window size.
    area.height = std::max(area.height, 1);
    area.width = std::max(area.width, 1);
    return area;
}

// The rectangle moved and cut so that it lies inside the area.
wxRect KeptInside(wxRect rect, const wxRect &area)
{
    // The size is cut before the position is clamped: a rectangle wider than the area would give
    // std::clamp an upper bound below its lower one, which is undefined. For an area at x 100, 500
    // wide, a rectangle 200 wide at x 550 moves to 400, the last place where it fits.
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    return rect;
}


// Rectangles that merely touch do not overlap, so windows may stand edge to edge. An empty list
// gives false.
bool Overlaps(const wxRect &rect, const std::vector<wxRect> &others)
{
    return std::any_of(others.begin(), others.end(), [&](const wxRect &other) { return rect.Intersects(other); });
}

// The rectangle where it is when it overlaps none of the others; else the first place inside the
// area, tried along the area's corners and beside each of the others, where it overlaps none;
// else where it was.
wxRect ClearOf(const wxRect &rect, const wxRect &area, const std::vector<wxRect> &others)
{
    if (!Overlaps(rect, others))
        return rect;
    // The order is the preference: the corners first, top left, top right, bottom left and bottom
    // right, and then the places beside the others.
    std::vector<wxPoint> tries{area.GetTopLeft(), wxPoint(area.GetRight() + 1 - rect.width, area.y),
                               wxPoint(area.x, area.GetBottom() + 1 - rect.height),
                               wxPoint(area.GetRight() + 1 - rect.width, area.GetBottom() + 1 - rect.height)};
    // Right of, below, left of and above each window, sharing its edge. A window at x 100 and 50
    // wide ends at 149, so the place to its right starts at 150.
    for (const wxRect &other : others) {
        tries.emplace_back(other.GetRight() + 1, other.y);
        tries.emplace_back(other.x, other.GetBottom() + 1);
        tries.emplace_back(other.x - rect.width, other.y);
        tries.emplace_back(other.x, other.y - rect.height);
    }
    // The size stays the same for each try; a place that sticks out of the area is passed over
    // even when it is free.
    for (const wxPoint &at : tries) {
        const wxRect candidate(at, rect.GetSize());
        if (area.Contains(candidate) && !Overlaps(candidate, others))
            return candidate;
    }
    return rect;
}

} // namespace

// The steps depend on each other: CreateControls makes the view that holds the board, the frame
// must have its final place before the tool windows compute their defaults from it, and the hooks
// use windows made by CreateToolWindows.
DashEditFrame::DashEditFrame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                             const wxSize &size, long style)
{
    // The editor's commands are its own: its ids are the owner's connection and playback ids too,
    // so neither its menu commands nor their update handlers may travel on to the owner.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, title, position, size, style, "frame");
    CreateControls();
    wxIconBundle icons;
    // An image that cannot be loaded is left out, and with none loaded the frame keeps its default
    // icon.
    for (const char *name : {"images/gauge16x16.png", "images/gauge32x32.png"}) {
        const wxBitmap bitmap = QuentboardView::LoadEditorBitmap(name);
        if (bitmap.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(bitmap);
            icons.AddIcon(icon);
        }
    }
    if (!icons.IsEmpty())
        SetIcons(icons);
    Centre(wxBOTH);
    Show();
    std::unique_ptr<wxFileConfig> config = OpenPlacement();
    RestoreFramePlacement(*config);
    CreateToolWindows(*config);
    // Bound after the tool windows exist, because OnClose stores their placement and hides them
    // without testing for null.
    Bind(wxEVT_CLOSE_WINDOW, &DashEditFrame::OnClose, this);
    // The point rows of the property grid pick in this editor's canvas.
    QuentPointPickHooks hooks;
    // These hooks hold this frame's pointer and are kept outside it, so they have to be cleared
    // before the frame is gone: OnClose does it, and the destructor covers a frame destroyed
    // without a close.
    hooks.pickPoint = [this](PGPoint &point) { return m_floatingStatus->SelectPoint(point); };
    hooks.selectedObject = [this] { return m_objectView->GetSelectedObject(); };
    QuentSetPointPickHooks(hooks);
    QuentSetListEditorHooks(MakeListEditorHooks());
    UpdateTitle();
    SetFocus();
    // The toolkit maps and places the editor once this event is over, which stacks it over the
    // tool windows raised while it was built: they are raised again after that.
    CallAfter([this] { RaiseToolWindows(); });
}

// If another editor has become the current one, the hooks are that editor's and are left alone.
// They are cleared when this editor is current or when there is none, as for a frame destroyed
// without OnClose having run.
DashEditFrame::~DashEditFrame()
{
    if (QuentGetEditor() == this || !QuentGetEditor()) {
        QuentSetPointPickHooks(QuentPointPickHooks());
        QuentSetListEditorHooks(QuentListEditorHooks());
    }
    QuentForgetEditor(this);
}

// The file name is appended as it is, so the folder text has to end with a separator.
wxString DashEditFrame::GetPlacementPath()
{
    return GetAppConfigFolder(true).ToWxString() + "morvex.ini";
}

// The reference is to the view's own board: assigning to it replaces what is being edited, and the
// tree and canvas must then be told through ShowLoaded.
Quentboard &DashEditFrame::GetDashboard() const
{
    return m_view->GetDashboard();
}

void DashEditFrame::RefreshView()
{
    m_view->Refresh(false);
}

// Builds the menus, then the canvas that fills the frame, and binds the commands to the frame.
void DashEditFrame::CreateControls()
{
    auto *file = new wxMenu;
    file->Append(kNewId, wxGetTranslation("&New\tCtrl+N"), wxGetTranslation("Creates a new empty dashboard layout."));
    file->Append(kOpenId, wxGetTranslation("&Open\tCtrl+O"), wxGetTranslation("Load a dashboard layout from a file."));
    file->Append(kSaveId, wxGetTranslation("&Save\tCtrl+S"), wxGetTranslation("Save this dashboard layout to a file."));
    file->Append(kSaveAsId, wxGetTranslation("Save &As..."),
                 wxGetTranslation("Save this dashboard layout to a new file."));
    file->AppendSeparator();
    file->Append(kExitId, wxGetTranslation("E&xit\tAlt+F4"), wxEmptyString);
    auto *view = new wxMenu;
    view->AppendCheckItem(kViewObjectViewId, wxGetTranslation("&Dashboard Object View"),
                          wxGetTranslation("Shows or hides the dashboard object view window"));
    view->AppendCheckItem(kViewXYPosId, wxGetTranslation("&XY Position"),
                          wxGetTranslation("Shows or hides the XY position window"));
    view->AppendCheckItem(kViewPropertiesId, wxGetTranslation("Dashboard Object &Properties"),
                          wxGetTranslation("Shows or hides the dashboard object properties window"));
    view->AppendCheckItem(kViewNeedleTesterId, wxGetTranslation("&Needle Tester"),
                          wxGetTranslation("Shows or hides the needle tester"));
    auto *options = new wxMenu;
    options->AppendCheckItem(QuentboardView::kHighlightSelectedId, wxGetTranslation("&Highlight Selected Object"));
    options->AppendCheckItem(QuentboardView::kHighlightChildrenId,
                             wxGetTranslation("Highlight &All Children of Selected Object"));
    options->AppendCheckItem(QuentboardView::kShowHandlesId, wxGetTranslation("&Show Transform Control Boxes"));
    options->AppendCheckItem(QuentboardView::kCommitImmediatelyId,
                             wxGetTranslation("&Commit Transformation Changes Immediately"));
    options->AppendCheckItem(QuentboardView::kLockAspectId, wxGetTranslation("&Lock Aspect Ratio While Transforming"));
    // A first state only: OnUpdateToolWindow sets these ticks from what is really shown.
    for (int id : {kViewObjectViewId, kViewXYPosId, kViewPropertiesId, kViewNeedleTesterId})
        view->Check(id, true);
    // The options have no update handler, so a tick set here stays until the user changes it.
    // Highlighting all children and committing at once start off.
    for (int id : {QuentboardView::kHighlightSelectedId, QuentboardView::kShowHandlesId, QuentboardView::kLockAspectId})
        options->Check(id, true);
    auto *bar = new wxMenuBar;
    bar->Append(file, wxGetTranslation("&File"));
    bar->Append(view, wxGetTranslation("&View"));
    bar->Append(options, wxGetTranslation("&Options"));
    SetMenuBar(bar);

    m_view = new QuentboardView(this, QuentboardView::kWindowId, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_MENU, &DashEditFrame::OnNew, this, kNewId);
    Bind(wxEVT_MENU, &DashEditFrame::OnOpen, this, kOpenId);
    Bind(wxEVT_MENU, &DashEditFrame::OnSave, this, kSaveId);
    Bind(wxEVT_MENU, &DashEditFrame::OnSaveAs, this, kSaveAsId);
    Bind(wxEVT_MENU, &DashEditFrame::OnExit, this, kExitId);
    for (int id : {kViewObjectViewId, kViewXYPosId, kViewPropertiesId, kViewNeedleTesterId}) {
        Bind(wxEVT_MENU, &DashEditFrame::OnToggleToolWindow, this, id);
        Bind(wxEVT_UPDATE_UI, &DashEditFrame::OnUpdateToolWindow, this, id);
    }
    for (int id : {QuentboardView::kHighlightSelectedId, QuentboardView::kHighlightChildrenId,
                   QuentboardView::kShowHandlesId, QuentboardView::kCommitImmediatelyId, QuentboardView::kLockAspectId})
        Bind(wxEVT_MENU, &DashEditFrame::OnOption, this, id);
}

void DashEditFrame::RestoreFramePlacement(wxConfigBase &config)
{
    // Owned by the main window, the editor takes the main window's page area, below its
    // controls, and stays above it.
    if (wxWindow *owner = GetParent()) {
        SetSize(FreeAreaOf(owner));
        return;
    }
    // With no stored entry the value is 1, so an editor without an owner opens maximized the first
    // time; the stored position and size are then not read.
    if (config.ReadLong("Morvex_Maximized", 1) != 0) {
        Maximize(true);
        return;
    }
    const wxPoint position = OnSomeDisplay(wxPoint(config.ReadLong("Morvex_X", 0), config.ReadLong("Morvex_Y", 0)),
                                           wxPoint(0, 0));
    SetSize(wxRect(position, ReadSize(config, "Morvex", wxSize(800, 600))));
}

// Default places are shares of the frame, and stored ones take precedence. PlaceToolWindows then
// fits either kind to the canvas, so a place computed here is a wish and not the final one.
void DashEditFrame::CreateToolWindows(wxConfigBase &config)
{
    const wxRect frame = GetRect();
    const int x = frame.x, y = frame.y, w = frame.width, h = frame.height;

    // The properties window comes first: the tree selects its root into it as it is built.
    m_properties = new DashObjectProperties(this);
    const wxSize propertiesSize = ReadSize(config, "DashObjectProperties", wxSize(300, 350));
    // Puts the window's right edge 5% and its bottom edge 20% inside the frame. For a frame at 0,
    // 0 of 1000 by 800 and a window of 300 by 350, x is 1000 - 50 - 300 - 1 = 649 and y is 800 -
    // 160 - 350 - 1 = 289. Multiplying before dividing keeps the percentage from becoming 0 in
    // integers.
    const wxPoint propertiesDefault(x + w - w * 5 / 100 - propertiesSize.x - 1, y + h - h * 20 / 100 - propertiesSize.y - 1);
    m_properties->SetSize(wxRect(ReadPosition(config, "DashObjectProperties", propertiesDefault), propertiesSize));
    m_properties->Show(ReadVisible(config, "DashObjectProperties"));

    m_objectView = new DashObjectView(this);
    const wxSize treeSize = ReadSize(config, "DashObjectView", wxSize(400, 300));
    m_objectView->SetSize(wxRect(ReadPosition(config, "DashObjectView", wxPoint(x + w * 5 / 100, y + h * 50 / 100)), treeSize));
    m_objectView->Show(ReadVisible(config, "DashObjectView"));

    m_xyPos = new XYPosFrame(this);
    m_xyPos->Move(ReadPosition(config, "XYPosFrame", wxPoint(x + 10, y + 60)));
    m_xyPos->Show(ReadVisible(config, "XYPosFrame"));

    // Starts hidden and has no stored placement; the pickPoint hook uses it when a point is to be
    // picked.
    m_floatingStatus = new FloatingStatusFrame(this);
    m_floatingStatus->Hide();

    m_needleTester = new NeedleTesterFrame(this);
    // The tester keeps the size it was built with, which is needed here to place its right edge.
    const wxSize testerSize = m_needleTester->GetSize();
    m_needleTester->Move(
        ReadPosition(config, "NeedleTesterFrame", wxPoint(x + w - w * 5 / 100 - testerSize.x - 1, y + h * 10 / 100)));
    m_needleTester->Show(ReadVisible(config, "NeedleTesterFrame"));
    PlaceToolWindows();
    m_view->UpdateSelectionDisplay();
}

// The order has effects: PlaceToolWindows lets earlier windows keep their place and moves later
// ones, and RaiseToolWindows leaves the last shown one on top. The floating status window is not
// among them, so it is neither placed nor raised here.
std::vector<wxFrame *> DashEditFrame::ToolWindows() const
{
    return {m_objectView, m_xyPos, m_properties, m_needleTester};
}

void DashEditFrame::PlaceToolWindows()
{
    // The tool windows lie on the editor's canvas, below its menu bar (so never over the owner's
    // controls either), each clear of the others where the canvas has room, and above the editor.
    const wxRect canvas(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    std::vector<wxRect> placed;
    // A window is first brought inside the canvas and then moved off those already placed. A
    // hidden one is fitted too, but takes up no room for the windows after it.
    for (wxFrame *window : ToolWindows()) {
        const wxRect rect = ClearOf(KeptInside(window->GetScreenRect(), canvas), canvas, placed);
        window->SetSize(rect);
        if (window->IsShown())
            placed.push_back(rect);
    }
    RaiseToolWindows();
}

void DashEditFrame::RaiseToolWindows()
{
    for (wxFrame *window : ToolWindows()) {
        if (window && window->IsShown())
            window->Raise();
    }
}

// Raising the frame alone can put it over its own tool windows, so they follow it up.
void DashEditFrame::Raise()
{
    wxFrame::Raise();
    RaiseToolWindows();
}

// The names must be the ones RestoreFramePlacement and CreateToolWindows read. The tool windows
// are dereferenced, so this has to run while they still exist.
void DashEditFrame::StorePlacement()
{
    std::unique_ptr<wxFileConfig> config = OpenPlacement();
    config->Write("Morvex_Maximized", long(IsMaximized() ? 1 : 0));
    const wxRect frame = GetRect();
    config->Write("Morvex_X", long(frame.x));
    config->Write("Morvex_Y", long(frame.y));
    config->Write("Morvex_Width", long(frame.width));
    config->Write("Morvex_Height", long(frame.height));
    WriteWindow(*config, "DashObjectView", *m_objectView, true);
    WriteWindow(*config, "XYPosFrame", *m_xyPos, false);
    WriteWindow(*config, "DashObjectProperties", *m_properties, true);
    WriteWindow(*config, "NeedleTesterFrame", *m_needleTester, false);
    // Writes the file now, before the rest of the closing goes on.
    config->Flush();
}

// A change made after QueryClose got its answer makes that answer stale, so OnClose has to ask
// again. Clearing the flag leaves the answer standing.
void DashEditFrame::SetModified(bool modified)
{
    m_modified = modified;
    if (modified)
        m_closeSettled = false;
    UpdateTitle();
}

// A new changed board gives "Morvex Editor - [New File *]"; a saved one shows its path with no
// star.
void DashEditFrame::UpdateTitle()
{
    wxString title = wxGetTranslation("Morvex Editor - ");
    title += m_filePath.empty() ? "[" + wxGetTranslation("New File") : "[" + m_filePath;
    if (m_modified)
        title += " *";
    title += "]";
    SetTitle(title);
}

bool DashEditFrame::CheckSaveChanges()
{
    return AskSaveChanges(true);
}

// True means the pending command may go on: nothing was changed, the user gave the changes up with
// No, or Yes led to a completed save. With canCancel false every answer ends in true, even after a
// failed save, because the close cannot be stopped.
bool DashEditFrame::AskSaveChanges(bool canCancel)
{
    if (!m_modified)
        return true;
    wxMessageDialog ask(this, wxGetTranslation("Your dashboard has been modified. Do you want to save your changes?"),
                        wxGetTranslation("Save Changes?"),
                        (canCancel ? wxYES_NO | wxCANCEL : wxYES_NO) | wxICON_QUESTION);
    switch (ask.ShowModal()) {
    case wxID_NO:
        return true;
    case wxID_YES:
        // A save that fails or is cancelled keeps the work: the pending command stops.
        return Save() || !canCancel;
    default:
        // A box closed without an answer cancels, unless nothing can be cancelled any more.
        return !canCancel;
    }
}

// For asking ahead of the close: the answer is remembered in m_closeSettled, so the OnClose that
// follows does not put the same question again.
bool DashEditFrame::QueryClose()
{
    if (!AskSaveChanges(true))
        return false;
    m_closeSettled = true;
    return true;
}

// Path and modified flag change after the file is written and not before. A failed write therefore
// leaves the old path in use and the changes still marked as unsaved.
bool DashEditFrame::SaveToPath(const wxString &path)
{
    QuentXmlFile writer;
    if (writer.WriteFile(ToPString(path), &GetDashboard()) != kQuentFileOk) {
        wxMessageDialog(this, wxString::Format(wxGetTranslation("Error saving dashboard file: %s"), path),
                        wxGetTranslation("Error"), wxOK | wxICON_ERROR)
            .ShowModal();
        return false;
    }
    m_filePath = path;
    SetModified(false);
    return true;
}

wxString DashEditFrame::GetUserDashboardFolder()
{
    const wxString folder = GetAppDataFolder(true).ToWxString() + wxS("dashboards");
    // Missing parent folders are made as well; mode 0700 opens the folder to its owner alone where
    // Unix permissions apply. The path is returned whether or not this succeeds.
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    return folder;
}

// A path counts as shipped when it lies in the shared data folder or at any depth below it. With
// no such folder, or with an empty path, the answer is false.
bool DashEditFrame::IsShippedPath(const wxString &path)
{
    const wxString shared = GetSharedDataFolder(true).ToWxString();
    if (shared.empty() || path.empty())
        return false;
    wxFileName file(path);
    file.MakeAbsolute();
    // Both sides are made absolute and their dots resolved before the texts are compared:
    // "/share/morvex/../mine/a.mvx" becomes "/share/mine/a.mvx" and does not match
    // "/share/morvex/".
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    wxFileName folder = wxFileName::DirName(shared);
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    // The separator at the end of the folder matters: without it "/share/morvex-old/a.mvx" would
    // count as being inside "/share/morvex".
    return file.GetFullPath().StartsWith(folder.GetPath(wxPATH_GET_SEPARATOR));
}

// False covers a cancelled chooser as well as a failed write; AskSaveChanges relies on this to
// stop the pending command.
bool DashEditFrame::Save()
{
    // A shipped dashboard is edited as a copy: its first save asks where the copy goes.
    if (m_filePath.empty() || IsShippedPath(m_filePath))
        return SaveAs();
    return SaveToPath(m_filePath);
}

bool DashEditFrame::SaveAs()
{
    // In the folder of the user's own file, else in the user's dashboard folder; never beside
    // the shipped dashboards, where one click would replace them.
    const bool ownFile = !m_filePath.empty() && !IsShippedPath(m_filePath);
    const wxString folder = ownFile ? wxFileName(m_filePath).GetPath() : GetUserDashboardFolder();
    // A shipped file's name is still offered, though the folder is the user's.
    const wxString name = m_filePath.empty() ? wxString() : wxFileName(m_filePath).GetFullName();
    wxFileDialog dialog(this, wxGetTranslation("Save Dashboard Layout"), folder, name, wxGetTranslation(kWildcard),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    wxString path;
    if (!RunFileChooser(dialog, path))
        return false;
    // The user can move to another folder in the chooser, so the path that comes back is tested as
    // well as the one offered.
    if (IsShippedPath(path)) {
        wxMessageDialog(this,
                        wxGetTranslation("The shipped dashboards are not changed. Save your copy in a folder of "
                                         "your own."),
                        wxGetTranslation("Error"), wxOK | wxICON_ERROR)
            .ShowModal();
        return false;
    }
    return SaveToPath(path);
}

// Needed after each assignment to the board: the tree still lists the objects of the one before.
// It is rebuilt before its labels are refreshed.
void DashEditFrame::ShowLoaded()
{
    m_objectView->RebuildTree();
    m_objectView->RefreshLabels();
    RefreshView();
}

void DashEditFrame::OnNew(wxCommandEvent &)
{
    if (!CheckSaveChanges())
        return;
    // Assigned into the view's board, so the view goes on with the same object. The cleared path
    // makes the next save ask for a name.
    GetDashboard() = Quentboard();
    m_filePath.clear();
    SetModified(false);
    ShowLoaded();
}

// Takes a copy of a board the caller already has. False means the user kept the present one, which
// is then untouched. The path may be a shipped one: Save then turns to SaveAs.
bool DashEditFrame::EditDashboard(const Quentboard &dashboard, const wxString &path)
{
    if (!CheckSaveChanges())
        return false;
    GetDashboard() = dashboard;
    m_filePath = path;
    SetModified(false);
    ShowLoaded();
    Raise();
    return true;
}

void DashEditFrame::OnOpen(wxCommandEvent &)
{
    // Asked before the chooser opens. After No the old board is still there and still marked
    // modified, so cancelling the chooser or failing to read loses nothing.
    if (!CheckSaveChanges())
        return;
    wxFileDialog dialog(this, wxGetTranslation("Load Dashboard Layout"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kWildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    wxString path;
    if (!RunFileChooser(dialog, path))
        return;
    // The file is read aside: a failure part-way leaves the edited dashboard as it was. Both
    // passwords are asked, so a protected file is never saved again unprotected by a stranger.
    Quentboard loaded;
    QuentXmlFile reader;
    if (reader.ReadFile(ToPString(path), &loaded, true, true) != kQuentFileOk) {
        wxMessageDialog(this, wxString::Format(wxGetTranslation("Error loading dashboard file: %s"), path),
                        wxGetTranslation("Error"), wxOK | wxICON_ERROR)
            .ShowModal();
        return;
    }
    GetDashboard() = loaded;
    m_filePath = path;
    SetModified(false);
    ShowLoaded();
    // The notice that follows is for boards with this flag on; the board is already loaded and
    // shown by then.
    if (!GetDashboard().GetMaintainAspectRatio())
        return;
    const wxString text =
        wxGetTranslation("You have just opened a dashboard that has the \"maintain aspect ratio\" flag turned on.\n") +
        wxGetTranslation("\n") +
        wxGetTranslation("In this mode, you have to be careful when positioning objects to make sure they don't\n") +
        wxGetTranslation("unintentionally get placed outside the visible region of the screen.\n") +
        wxGetTranslation("\n") +
        wxGetTranslation("As long as all your objects are within (0,0) - (100,100) they will always be visible.\n");
    wxMessageDialog(this, text, wxGetTranslation("Info"), wxOK | wxICON_INFORMATION | wxCENTRE).ShowModal();
}

void DashEditFrame::OnSave(wxCommandEvent &)
{
    Save();
}

void DashEditFrame::OnSaveAs(wxCommandEvent &)
{
    SaveAs();
}

void DashEditFrame::OnExit(wxCommandEvent &)
{
    // False lets the close be vetoed, so the save question comes with Cancel.
    Close(false);
}

// Gives null for other ids, which the two handlers below test for.
wxFrame *DashEditFrame::ToolWindowOf(int id) const
{
    switch (id) {
    case kViewObjectViewId:
        return m_objectView;
    case kViewXYPosId:
        return m_xyPos;
    case kViewPropertiesId:
        return m_properties;
    case kViewNeedleTesterId:
        return m_needleTester;
    default:
        return nullptr;
    }
}

void DashEditFrame::OnToggleToolWindow(wxCommandEvent &event)
{
    // Changes visibility alone: a window shown again is not placed anew, and its menu tick follows
    // with the next update event.
    if (wxFrame *window = ToolWindowOf(event.GetId()))
        window->Show(!window->IsShown());
}

void DashEditFrame::OnUpdateToolWindow(wxUpdateUIEvent &event)
{
    if (wxFrame *window = ToolWindowOf(event.GetId()))
        event.Check(window->IsShown());
}

void DashEditFrame::OnOption(wxCommandEvent &)
{
    m_view->UpdateSelectionDisplay();
}

void DashEditFrame::OnClose(wxCloseEvent &event)
{
    // A pick still waiting for its click would return into a frame that is gone.
    if (m_floatingStatus && m_floatingStatus->IsPicking()) {
        m_floatingStatus->CancelPick();
        if (event.CanVeto()) {
            event.Veto();
            // Closing again after this event gives the cancelled pick time to return. When the
            // close cannot be vetoed, it goes on at once.
            CallAfter([this] { Close(false); });
            return;
        }
    }
    // A close that cannot be refused still offers to save, with Yes and No only.
    if (!m_closeSettled && !AskSaveChanges(event.CanVeto())) {
        event.Veto();
        return;
    }
    // Stored before the windows are hidden below; the other way round each of them would be saved
    // as not visible and stay away at the next start.
    StorePlacement();
    // Cleared here already, as a frame is destroyed some time after its close event and a property
    // row could call the hooks until then.
    QuentSetPointPickHooks(QuentPointPickHooks());
    QuentSetListEditorHooks(QuentListEditorHooks());
    QuentForgetEditor(this);
    for (wxFrame *window : {static_cast<wxFrame *>(m_objectView), static_cast<wxFrame *>(m_xyPos),
                            static_cast<wxFrame *>(m_properties), static_cast<wxFrame *>(m_floatingStatus),
                            static_cast<wxFrame *>(m_needleTester)})
        window->Hide();
    // Lets the default handler go on to destroy the frame; without it the editor would stay, its
    // tool windows hidden.
    event.Skip();
}
