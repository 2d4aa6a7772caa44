/*
 * Builds the connection page once, in the constructor, then keeps it current. The On... overrides,
 * the timer and CatchUp() all lead to RefreshPage(), whose flag decides whether the module tree
 * and the two choices are rebuilt or only the settings grids are refreshed. User actions leave by
 * other routes: connect and disconnect run as main window commands, while the choices write to the
 * fleet database under the selected vehicle's key. Control ids tie the widgets from
 * CreateControls() to the event table, and client data on the ECU entries carries each address
 * back to the selection handler.
 */
#include "brevik/diagnostics/connectioninfoframe.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include <atomic>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/diagnostics/diagnosticsystemchoice.h"
#include "brevik/diagnostics/moduletreeimages.h"
#include "brevik/diagnostics/vehicleinfodetection.h"
#include "brevik/pages/torvanestatusbar.h"
#include "pgraphics/pgcontrast.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/steadyscrolledwindow.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "brevik/pages/maincommandids.h"

// Abstract here means run-time class information without dynamic creation: the class has no
// default constructor for wxWidgets to call, since a page needs its MDI parent.
wxIMPLEMENT_ABSTRACT_CLASS(ConnectionInfoFrame, TorvaneChildFrame);

namespace {

constexpr int kBorder = 5;
// Grey texts that read at better than 4.5:1 on white.
const wxColour kHintColour(96, 96, 96);
const wxColour kReadOnlyTextColour(88, 88, 88);

// One slot for the whole program, not one per page. Null stands for the built-in table, so a page
// can be built without anyone setting a source.
std::atomic<ConnectionInfoFrame::InterfaceFamilySource> g_familySource{nullptr};

// Two hex digits are the minimum, not a limit: address 16 with the name ECM gives "$10 - ECM", and
// 2024 would show as "$7E8".
wxString ModuleText(uint32_t address, const PString &name)
{
    return wxString::Format(wxS("$%02X - %s"), address, name.ToWxString());
}

// Compares the whole name without regard to case, so "vin" gets a picture but "VIN 2" does not.
// The result goes straight to AppendItem() as an image index, where -1 means no picture.
int PictureForData(const PString &name)
{
    const wxString text = name.ToWxString();
    if (text.CmpNoCase(wxS("VIN")) == 0)
        return ConnectionInfoFrame::kImageVin;
    if (text.CmpNoCase(wxS("CALID")) == 0)
        return ConnectionInfoFrame::kImageCalId;
    if (text.CmpNoCase(wxS("CVN")) == 0)
        return ConnectionInfoFrame::kImageCvn;
    return -1;
}

// The returned sizer owns the static box, but the box's contents are created as children of the
// panel, beside the box and not inside it. New controls in a group should follow the same
// parentage.
wxStaticBoxSizer *GroupBox(wxWindow *panel, const wxString &title, int orientation)
{
    return new wxStaticBoxSizer(new wxStaticBox(panel, wxID_ANY, title), orientation);
}

wxStaticText *FormLabel(wxWindow *panel, const wxString &text)
{
    return new wxStaticText(panel, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize,
                            wxALIGN_RIGHT);
}

// The size serves as both starting size and minimum, so the page's sizers cannot squeeze the grid
// below it. GrowGridToRows() may raise that minimum once the rows exist.
wxPropertyGrid *SettingsGrid(wxWindow *panel, wxWindowID id, const wxSize &size)
{
    // The group's frame is the grid's only border.
    auto *grid = new wxPropertyGrid(panel, id, wxDefaultPosition, size,
                                    wxPG_SPLITTER_AUTO_CENTER | wxBORDER_NONE);
    grid->SetMinSize(size);
    // Values that cannot be edited now stay readable (the toolkit's grey reads at 3.4:1).
    grid->SetCellDisabledTextColour(kReadOnlyTextColour);
    // So do the category rows: the theme's caption text on its caption grey falls short.
    grid->SetCaptionTextColour(
        PGReadableOn(grid->GetCaptionForegroundColour(), grid->GetCaptionBackgroundColour()));
    return grid;
}

// What the empty module list tells the user to do next.
wxString ModuleHintText(bool connected)
{
    return connected ? _("No modules detected yet.\nPress Detect Modules.")
                     : _("No modules detected yet.\nConnect, then press Detect Modules.");
}

// The grid is at least as tall as its rows, so the page scrolls to the last one instead of the
// page's edge cutting the grid.
void GrowGridToRows(wxPropertyGrid *grid)
{
    // The visible iterator counts category captions as well as properties, and skips hidden rows
    // and the children of collapsed ones. The height therefore fits the grid as it stands at the
    // time of the call.
    int rows = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
        ++rows;
    // The 2 extra pixels are slack beyond the rows. With rows 20 pixels high, 12 rows need 242 and
    // raise a minimum of 200, while 8 rows need 162 and leave it alone.
    const int height = rows * grid->GetRowHeight() + 2;
    wxSize minimum = grid->GetMinSize();
    // The minimum only ever grows; a grid with few rows keeps the size it was created with.
    if (minimum.y >= height)
        return;
    minimum.y = height;
    grid->SetMinSize(minimum);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ConnectionInfoFrame, TorvaneChildFrame)
    EVT_BUTTON(ConnectionInfoFrame::kConnectButtonId, ConnectionInfoFrame::OnConnect)
    EVT_UPDATE_UI(ConnectionInfoFrame::kConnectButtonId, ConnectionInfoFrame::OnUpdateConnect)
    EVT_BUTTON(ConnectionInfoFrame::kDisconnectButtonId, ConnectionInfoFrame::OnDisconnect)
    EVT_UPDATE_UI(ConnectionInfoFrame::kDisconnectButtonId, ConnectionInfoFrame::OnUpdateDisconnect)
    EVT_BUTTON(ConnectionInfoFrame::kDetectModulesId, ConnectionInfoFrame::OnDetectModules)
    EVT_UPDATE_UI(ConnectionInfoFrame::kDetectModulesId, ConnectionInfoFrame::OnUpdateDetectModules)
    EVT_CHOICE(ConnectionInfoFrame::kPrimaryEcuId, ConnectionInfoFrame::OnPrimaryEcuSelected)
    EVT_CHOICE(ConnectionInfoFrame::kDiagnosticSystemId, ConnectionInfoFrame::OnDiagnosticSystemSelected)
    EVT_TIMER(ConnectionInfoFrame::kTimerId, ConnectionInfoFrame::OnTimer)
    EVT_PG_CHANGED(ConnectionInfoFrame::kSettingsGridId, ConnectionInfoFrame::OnSettingsGridChanged)
    EVT_PG_CHANGED(ConnectionInfoFrame::kAuxInputGridId, ConnectionInfoFrame::OnAuxInputGridChanged)
wxEND_EVENT_TABLE()
// clang-format on

ConnectionInfoFrame::ConnectionInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                         const wxString &title, const wxPoint &position,
                                         const wxSize &size, long style)
    : m_clock([] { return std::chrono::steady_clock::now(); })
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // source is stored in between.
    const InterfaceFamilySource source = g_familySource.load();
    // The families are copied into the page before the grids are built. A source set later affects
    // only pages created after it.
    m_families = source ? source() : GetInterfaceFamilies();
    for (const InterfaceFamily &family : m_families) {
        if (family.name.CmpNoCase(wxS("T16")) == 0)
            m_hasT16 = true;
    }
    // The frame must be created before CreateControls(), because the panel and all that sits on it
    // need an existing parent window.
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    CreateImages();
    CreateSettingsGrid();
    CreateAuxInputGrid();
    // Has to follow the creation of the rows, as it counts them; on an empty grid it would leave
    // the minimum unchanged.
    GrowGridToRows(m_settingsGrid);
    GrowGridToRows(m_auxInputGrid);
    // CreateControls() measured the column while the grids still had their starting minimum.
    // Measuring again lets the scroll range take in the taller grids; without it the last rows
    // could lie beyond the reach of the scroll bars.
    if (wxSizer *column = m_panel->GetSizer()) {
        m_panel->SetVirtualSize(column->GetMinSize());
        m_panel->FitInside();
    }
    // The id must be the one in the event table's EVT_TIMER entry, or the ticks would never reach
    // OnTimer(). The timer is only bound here; OnObdiiConnected() starts it.
    m_timer.SetOwner(this, kTimerId);
    Layout();
}

ConnectionInfoFrame::~ConnectionInfoFrame()
{
    // Members are destroyed before the base class deletes the child windows, so the tree outlives
    // m_treeImages. That is why the ticks are stopped and the tree let go of its pictures in this
    // body.
    m_timer.Stop();
    // The tree must not keep a picture list that goes before it.
    if (m_moduleTree)
        m_moduleTree->SetImageList(nullptr);
    m_treeImages.reset();
}

void ConnectionInfoFrame::SetInterfaceFamilySource(InterfaceFamilySource source)
{
    // Open pages keep the families they have already read.
    g_familySource.store(source);
}

void ConnectionInfoFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new SteadyScrolledWindow(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER);
    // One pixel per scroll unit, so the virtual size needs no rounding to a coarser step.
    m_panel->SetScrollRate(1, 1);
    pageSizer->Add(m_panel, 1, wxEXPAND, 0);
    SetSizer(pageSizer);

    auto *column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer *operations = GroupBox(m_panel, _("Connection Operations"), wxHORIZONTAL);
    column->Add(operations, 0, wxALL, kBorder);
    operations->Add(new wxButton(m_panel, kConnectButtonId, _("&Connect")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    operations->Add(new wxButton(m_panel, kDisconnectButtonId, _("&Disconnect")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    wxStaticBoxSizer *information = GroupBox(m_panel, _("OBD-II Information"), wxVERTICAL);
    column->Add(information, 0, wxEXPAND | wxALL, kBorder);
    // Two columns, labels and fields. Only column 1, the fields, is growable, so extra width goes
    // to the tree and the choices and the labels stay at their natural width.
    auto *form = new wxFlexGridSizer(2, 0, 0);
    form->AddGrowableCol(1);
    information->Add(form, 0, wxEXPAND | wxALL, kBorder);

    form->Add(FormLabel(m_panel, _("On-Board Modules:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    auto *moduleRow = new wxBoxSizer(wxHORIZONTAL);
    form->Add(moduleRow, 0, wxEXPAND, 0);
    // A border sets the white tree off from the white panel.
    m_moduleTree = new wxTreeCtrl(m_panel, kModuleTreeId, wxDefaultPosition, wxSize(100, 100),
                                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                      wxTR_SINGLE | wxBORDER_SIMPLE);
    // The hint is a child of the tree and is placed by hand, outside any sizer. It is created with
    // the text for the current state, since a page can be opened while a connection already
    // exists.
    m_moduleHint = new wxStaticText(m_moduleTree, wxID_ANY,
                                    ModuleHintText(IsObdiiConnected() != 0),
                                    wxPoint(kBorder, kBorder));
    m_moduleHint->SetForegroundColour(kHintColour);
    m_moduleHint->SetBackgroundColour(m_moduleTree->GetBackgroundColour());
    // Because no sizer measures the hint, the tree's minimum is derived from it: 3 * 5 = 15 pixels
    // on top of the text, of which 5 are the hint's offset and 10 remain for the far side and the
    // tree's border.
    m_moduleTree->SetMinSize(AtLeast(wxSize(100, 100), m_moduleHint->GetBestSize() +
                                                          wxSize(3 * kBorder, 3 * kBorder)));
    moduleRow->Add(m_moduleTree, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    moduleRow->Add(new wxButton(m_panel, kDetectModulesId, _("Detect Modules")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    form->Add(FormLabel(m_panel, _("Primary ECU:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_primaryEcu = new wxChoice(m_panel, kPrimaryEcuId);
    form->Add(m_primaryEcu, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    form->Add(FormLabel(m_panel, _("Diagnostic System:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_diagnosticSystem = new wxChoice(m_panel, kDiagnosticSystemId);
    form->Add(m_diagnosticSystem, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *grids = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives the grids all the height left over in the column; the groups above have
    // proportion 0 and keep their own.
    column->Add(grids, 1, wxEXPAND | wxALL, kBorder);
    wxStaticBoxSizer *settings = GroupBox(m_panel, _("OBD-II Connection Settings"), wxVERTICAL);
    grids->Add(settings, 1, wxEXPAND | wxALL, kBorder);
    m_settingsGrid = SettingsGrid(m_panel, kSettingsGridId, wxSize(350, 200));
    settings->Add(m_settingsGrid, 1, wxEXPAND | wxALL, kBorder);
    wxStaticBoxSizer *aux = GroupBox(m_panel, _("Aux. Input Settings"), wxVERTICAL);
    grids->Add(aux, 1, wxEXPAND | wxALL, kBorder);
    m_auxInputGrid = SettingsGrid(m_panel, kAuxInputGridId, wxSize(250, 170));
    aux->Add(m_auxInputGrid, 1, wxEXPAND | wxALL, kBorder);

    m_panel->SetSizer(column);
    m_panel->SetVirtualSize(column->GetMinSize());
    m_panel->FitInside();
}

void ConnectionInfoFrame::CreateImages()
{
    m_treeImages = std::make_unique<wxImageList>(16, 16, true, 1);
    // The order must match the TreeImage enum, because tree items refer to pictures by index. A
    // new picture needs its enum value at the same position, before kImageCount, and a 16 by 16
    // size like the list.
    const wxImage images[kImageCount] = {DrawModuleChipImage(), DrawBarCodeImage(),
                                         DrawCalibrationIdImage(), DrawCalibrationCheckImage()};
    for (const wxImage &image : images)
        m_treeImages->Add(wxBitmap(image));
    // SetImageList() leaves ownership with the caller, here m_treeImages. AssignImageList() would
    // make the tree delete the list as well.
    m_moduleTree->SetImageList(m_treeImages.get());
}

void ConnectionInfoFrame::OnObdiiConnected()
{
    m_connected = true;
    // The flag and the stamp are set before the refresh, so a duration read during it starts from
    // this connection and not from an earlier one.
    m_connectedAt = m_clock();
    m_timer.Start(1000, wxTIMER_CONTINUOUS);
    m_moduleHint->SetLabel(ModuleHintText(true));
    // The tree is not rebuilt here; modules appear when OnVehicleInfoDetected() or another
    // rebuilding notification arrives.
    RefreshPage(false);
}

void ConnectionInfoFrame::OnObdiiDisconnected()
{
    m_connected = false;
    m_timer.Stop();
    m_moduleHint->SetLabel(ModuleHintText(false));
    // Passing true would refill the tree from the stored module information just before it is
    // cleared. The two choices are left as they are, so they keep their entries after a
    // disconnect.
    RefreshPage(false);
    // The modules listed were the connection's answers: "Not Connected" lists none.
    m_moduleTree->DeleteAllItems();
    // DeleteAllItems() removes the hidden root too, so a new one is added to leave the tree as
    // RefreshModuleList() does when there are no modules.
    m_moduleTree->AddRoot(wxEmptyString);
    m_moduleHint->Show(true);
    m_moduleTree->Refresh();
}

void ConnectionInfoFrame::OnVehicleInfoDetected()
{
    RefreshPage(true);
}

void ConnectionInfoFrame::OnConfigurationChanged()
{
    RefreshPage(true);
}

void ConnectionInfoFrame::OnVehicleChanged()
{
    RefreshPage(true);
}

void ConnectionInfoFrame::SetMonotonicClock(MonotonicClock clock)
{
    // An empty function restores the default, as calling an empty std::function throws. Set the
    // clock before connecting: the elapsed time is the new clock's reading minus a stamp already
    // taken from the old one.
    m_clock = clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); };
}

// Computed from the stamp at each call rather than by counting ticks, so late or missed ticks cost
// nothing. Fractions are cut off (59.9 s gives 59), a clock behind the stamp gives 0, and values
// too large for 32 bits stop at the maximum instead of wrapping.
uint32_t ConnectionInfoFrame::GetConnectedSeconds() const
{
    if (!m_connected)
        return 0;
    const auto elapsed = m_clock() - m_connectedAt;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    if (seconds <= 0)
        return 0;
    return seconds > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

// 90061 seconds give 90061 / 3600 = 25 hours, 1501 % 60 = 1 minute and 1 second, so "25:01:01".
// From 360000 seconds on, the hours take three digits.
wxString ConnectionInfoFrame::FormatDuration(uint32_t seconds)
{
    // Total hours: a connection of more than a day does not wrap.
    return wxString::Format(wxS("%02u:%02u:%02u"), seconds / 3600, (seconds / 60) % 60,
                            seconds % 60);
}

void ConnectionInfoFrame::RefreshPage(bool rebuildModules)
{
    // Ticks pass false, so the tree keeps its expanded and selected items and an open choice is
    // not emptied every second.
    if (rebuildModules)
        RefreshModuleList();
    RefreshSettingsGrid();
    RefreshAuxInputGrid();
}

void ConnectionInfoFrame::RefreshModuleList()
{
    VehicleModuleInfo *modules = GetVehicleModuleInfo();
    // A missing module object counts as zero modules. Both loops below then run no pass, which is
    // what keeps them from using the null pointer.
    const uint32_t ecuCount = modules ? modules->GetEcuCount() : 0;

    // Freezing holds back repainting while the tree is emptied and refilled. It must be paired
    // with Thaw(), so no early return belongs between them.
    m_moduleTree->Freeze();
    m_moduleTree->DeleteAllItems();
    const wxTreeItemId root = m_moduleTree->AddRoot(wxEmptyString);
    for (uint32_t ecu = 0; ecu < ecuCount; ++ecu) {
        const uint32_t address = modules->GetEcuAddress(ecu);
        PString name;
        modules->GetEcuName(name, ecu);
        const wxTreeItemId item =
            m_moduleTree->AppendItem(root, ModuleText(address, name), kImageModule);
        // Mind the keys: names and addresses are looked up by the module's index, its data by the
        // module's address.
        const uint32_t dataCount = modules->GetEcuDataCount(address);
        for (uint32_t index = 0; index < dataCount; ++index) {
            uint32_t type = 0;
            PString dataName, value;
            // An item that cannot be read is skipped on its own; the rest of the module's data
            // still gets listed.
            if (!modules->GetEcuData(address, index, type, dataName, value))
                continue;
            m_moduleTree->AppendItem(
                item,
                wxString::Format(wxS("%s: %s"), dataName.ToWxString(), value.ToWxString()),
                PictureForData(dataName));
        }
    }
    m_moduleTree->Thaw();
    m_moduleHint->Show(ecuCount == 0);
    m_moduleTree->Refresh();

    m_primaryEcu->Clear();
    // 0 stands for no stored address and is also the fallback when the database read fails. If the
    // stored address matches no detected module, the choice is left without a selection.
    uint32_t stored = 0;
    if (VehicleManager *manager = GetVehicleManager()) {
        if (manager->GetFleetDatabase().GetPrimaryEcuAddress(manager->GetSelectedVehicleKey(),
                                                             stored) != kFleetDbSuccess)
            stored = 0;
    }
    for (uint32_t ecu = 0; ecu < ecuCount; ++ecu) {
        const uint32_t address = modules->GetEcuAddress(ecu);
        PString name;
        modules->GetEcuName(name, ecu);
        // The address travels as the entry's untyped client data, a number in a pointer's clothing
        // that is never dereferenced or freed. OnPrimaryEcuSelected() casts it back the same way.
        // Selecting an entry from code sends no event, so filling the choice stores nothing.
        const int item = m_primaryEcu->Append(
            wxString::Format(wxGetTranslation(wxS("$%02X - %s")), address, name.ToWxString()),
            reinterpret_cast<void *>(static_cast<uintptr_t>(address)));
        if (address == stored)
            m_primaryEcu->SetSelection(item);
    }
    // The placeholder carries address 0, so picking it in the choice stores 0.
    if (ecuCount == 0)
        m_primaryEcu->SetSelection(
            m_primaryEcu->Append(_("Not Available"), reinterpret_cast<void *>(uintptr_t{0})));

    FillDiagnosticSystemChoice(m_diagnosticSystem);
}

void ConnectionInfoFrame::RunMainWindowCommand(int id)
{
    // As a menu selection of the main window: its own checks and dialogs run, and nothing
    // happens while its menu bar has no enabled item with that id.
    if (auto *mainWindow = dynamic_cast<wxFrame *>(GetMDIParentFrame()))
        mainWindow->ProcessCommand(id);
}

void ConnectionInfoFrame::OnConnect(wxCommandEvent &)
{
    RunMainWindowCommand(MainCommand::kConnectId);
}

void ConnectionInfoFrame::OnUpdateConnect(wxUpdateUIEvent &event)
{
    // The connection state is asked for at each UI update, so the button follows it without any
    // call from the connect and disconnect notifications.
    event.Enable(!IsObdiiConnected());
}

void ConnectionInfoFrame::OnDisconnect(wxCommandEvent &)
{
    RunMainWindowCommand(MainCommand::kDisconnectId);
}

void ConnectionInfoFrame::OnUpdateDisconnect(wxUpdateUIEvent &event)
{
    event.Enable(IsObdiiConnected() != 0);
}

void ConnectionInfoFrame::OnDetectModules(wxCommandEvent &)
{
    // Only places the request. The list stays as it is until OnVehicleInfoDetected() rebuilds it.
    RequestVehicleInfoDetection();
}

void ConnectionInfoFrame::OnUpdateDetectModules(wxUpdateUIEvent &event)
{
    // Detection needs an open connection and is held back while a capture is active.
    event.Enable(IsObdiiConnected() && !IsCaptureActive());
}

void ConnectionInfoFrame::OnPrimaryEcuSelected(wxCommandEvent &)
{
    const int selection = m_primaryEcu->GetSelection();
    // No selection is stored as address 0, the same value the "Not Available" entry carries.
    const uint32_t address =
        selection == wxNOT_FOUND
            ? 0
            : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_primaryEcu->GetClientData(selection)));
    if (VehicleManager *manager = GetVehicleManager()) {
        manager->GetFleetDatabase().QueueSetPrimaryEcuAddress(manager->GetSelectedVehicleKey(), address);
        manager->ApplyConnectionSettings();
    }
    // The choice is stored in either case; the message appears only when an open connection is
    // still running with the earlier address.
    if (IsObdiiConnected())
        wxMessageBox(_("You have just set the primary ECU address.\nFor this change to take effect "
                       "you will need to reconnect to the vehicle."),
                     _("Info"), wxOK | wxICON_INFORMATION, GetMDIParentFrame());
}

void ConnectionInfoFrame::OnDiagnosticSystemSelected(wxCommandEvent &)
{
    // What gets stored is the identifier behind the entry, not the text shown to the user.
    const wxString system =
        GetDiagnosticSystemChoiceId(m_diagnosticSystem, m_diagnosticSystem->GetSelection());
    if (VehicleManager *manager = GetVehicleManager())
        manager->GetFleetDatabase().QueueSetDefaultDiagnosticSystem(manager->GetSelectedVehicleKey(),
                                                                    PString(system));
    if (IsObdiiConnected())
        wxMessageBox(_("You have just changed the diagnostic system.\nFor this change to take "
                       "effect you will need to reconnect to the vehicle."),
                     _("Info"), wxOK | wxICON_INFORMATION, GetMDIParentFrame());
}

void ConnectionInfoFrame::OnTimer(wxTimerEvent &)
{
    // Out of sight only the main window's connection text follows; the rows catch up when the
    // page is shown.
    if (!IsPageShown()) {
        // The main window's text is updated directly because the early return skips the grid
        // refresh. The noted miss is what CatchUp() later makes good.
        ShowMainStatus(IsObdiiConnected() != 0);
        NoteMissedRefresh(0);
        return;
    }
    RefreshPage(false);
}

void ConnectionInfoFrame::CatchUp(int)
{
    // The missed ticks would have refreshed only the grids, so the tree and the choices need no
    // rebuild here either.
    RefreshPage(false);
}

void ConnectionInfoFrame::SetMainStatusText(const wxString &text)
{
    auto *mainWindow = dynamic_cast<wxFrame *>(GetMainFrame());
    if (!mainWindow)
        return;
    // A field of its own: the lamps' field shows only the lamps.
    wxStatusBar *bar = mainWindow->GetStatusBar();
    // The field count is checked first because wxStatusBar does not accept a field number it does
    // not have; a bar with fewer fields simply goes without the text.
    if (bar && bar->GetFieldsCount() > TorvaneStatusBar::kConnectionTextField)
        bar->SetStatusText(text, TorvaneStatusBar::kConnectionTextField);
}

bool ConnectionInfoFrame::IsMainStatusReconnecting() const
{
    auto *mainWindow = dynamic_cast<wxFrame *>(GetMainFrame());
    // Without a main window, without a status bar, or with a bar of another class, the answer is
    // false, so callers need no checks of their own.
    auto *bar = mainWindow ? dynamic_cast<TorvaneStatusBar *>(mainWindow->GetStatusBar()) : nullptr;
    return bar && bar->IsReconnecting();
}
