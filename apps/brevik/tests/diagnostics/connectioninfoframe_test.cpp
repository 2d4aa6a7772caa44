// The "OBD-II Settings" page in a real main window with its own fleet database file and settings
// document: the module tree and the two choices, the buttons that run the main window's
// commands, and the two settings grids with their limits, conversions and locked states.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/imaglist.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "brevik/app/obdiirequestevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/pages/torvanestatusbar.h"
#include "connectiontestsupport.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "sizingexpectations.h"
#include "support/drawncontrast.h"
// Xlib after the test headers: it defines None.
#include "screenpixels.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fixture of the page's tests. The base class gives the main window, the fleet database and the
// settings; a test first sets up the stored data, then calls MakePage, then one of the page's
// On... notifications or RefreshPage, and reads the result back through the helpers below. Rows
// are addressed by their property names, not by their labels.
class ConnectionPageTest : public ConnectionWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first. The order of the two systems matters: the tests pick them by index,
        // 0 for "Generic OBD-II" and 1 for "Maker X", and expect the first string of the pair in
        // the database and the second on screen.
        ConnectionWindowTest::SetUp();
        SetSystems({{u"OBDII_GENERIC", u"Generic OBD-II"}, {u"MAKER_X", u"Maker X"}});
    }
    void TearDown() override
    {
        // The source belongs to the class and not to a page, so one left set would reach the pages
        // of the next test in this process.
        ConnectionInfoFrame::SetInterfaceFamilySource(nullptr);
        ConnectionWindowTest::TearDown();
    }

    // Puts a new page, a child of the main window, into the window's connection slot. It does not
    // call OnVehicleChanged; tests chain that call on the returned pointer once the vehicle and
    // the settings are as they want them.
    ConnectionInfoFrame *MakePage()
    {
        page = new ConnectionInfoFrame(frame, 14000, wxS("OBD-II Settings"));
        frame->SetFixedPage(TorvaneFrame::kConnectionInfoPage, page);
        // The page reads its time from the fixture's "now", so a test moves time by assignment and
        // no duration depends on how fast the test runs. The lambda holds the fixture's pointer
        // and is valid only as long as the fixture lives.
        page->SetMonotonicClock([this] { return now; });
        ProcessEventsAndIdle();
        return page;
    }

    wxPropertyGrid *Grid() const { return page->GetSettingsGrid(); }
    wxPropertyGrid *Aux() const { return page->GetAuxInputGrid(); }
    static std::string Text(wxPropertyGrid *grid, const char *row)
    {
        return grid->GetPropertyValueAsString(wxString::FromUTF8(row)).utf8_string();
    }
    static bool Enabled(wxPropertyGrid *grid, const char *row)
    {
        return grid->IsPropertyEnabled(wxString::FromUTF8(row));
    }
    // The user commits a new value of a row: the grid validates it and sends its changed event.
    static void Change(wxPropertyGrid *grid, const char *row, const wxVariant &value)
    {
        // A fatal assertion leaves only this helper, not the calling test, which goes on with the
        // row unchanged.
        ASSERT_NE(grid->GetPropertyByName(wxString::FromUTF8(row)), nullptr) << row;
        grid->ChangePropertyValue(wxString::FromUTF8(row), value);
    }
    // An enumeration row's choice by its text.
    static void Choose(wxPropertyGrid *grid, const char *row, const wxString &text)
    {
        wxPGProperty *property = grid->GetPropertyByName(wxString::FromUTF8(row));
        ASSERT_NE(property, nullptr) << row;
        // The position found here is handed to the grid as the row's new value, so this works for
        // rows whose choice values are equal to their positions in the list.
        const int index = property->GetChoices().Index(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        grid->ChangePropertyValue(property, wxVariant(static_cast<long>(index)));
    }
    static std::vector<std::string> Choices(wxPropertyGrid *grid, const char *row)
    {
        std::vector<std::string> texts;
        wxPGProperty *property = grid->GetPropertyByName(wxString::FromUTF8(row));
        // An unknown row gives an empty list instead of a crash, so the comparison in the test
        // fails with a readable difference.
        for (unsigned i = 0; property && i < property->GetChoices().GetCount(); ++i)
            texts.push_back(property->GetChoices().GetLabel(i).utf8_string());
        return texts;
    }
    std::string StatusField1() const
    {
        return frame->GetStatusBar()->GetStatusText(TorvaneStatusBar::kConnectionTextField).utf8_string();
    }

    // Each tree item below the hidden root as "text@picture", children indented by two blanks.
    std::vector<std::string> TreeLines() const
    {
        // Example: an ECU at 0x10 named ECM with picture 0 gives "$10 - ECM@0", and its data row
        // gives "  vin: 1FTEST0000000001@1". An item without a picture ends in "@-1". A tree
        // without a root and a root without children both give an empty list.
        std::vector<std::string> lines;
        wxTreeCtrl *tree = page->GetModuleTree();
        const wxTreeItemId root = tree->GetRootItem();
        if (!root.IsOk())
            return lines;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
             item = tree->GetNextChild(root, cookie)) {
            lines.push_back(tree->GetItemText(item).utf8_string() + "@" +
                            std::to_string(tree->GetItemImage(item)));
            // The inner walk needs its own cookie: the cookie holds the position of an
            // enumeration, and sharing it would lose the outer walk's place.
            wxTreeItemIdValue inner;
            for (wxTreeItemId child = tree->GetFirstChild(item, inner); child.IsOk();
                 child = tree->GetNextChild(item, inner))
                lines.push_back("  " + tree->GetItemText(child).utf8_string() + "@" +
                                std::to_string(tree->GetItemImage(child)));
        }
        return lines;
    }
    static std::vector<std::string> ChoiceTexts(const wxChoice *choice)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            texts.push_back(choice->GetString(i).utf8_string());
        return texts;
    }
    static void Pick(wxChoice *choice, int index)
    {
        // SetSelection changes the control without sending an event, so the event a user's pick
        // would cause is built by hand. It is processed before this helper returns, and the stored
        // values can be checked right after it.
        choice->SetSelection(index);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetEventObject(choice);
        // The index travels in the event as well, for a handler that reads it there and not from
        // the control.
        picked.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(picked);
    }

    // Reads one number of a vehicle through a pointer to the database's getter, so that tables of
    // cases can name the getter to check. The result code is dropped: 0 is also what comes back
    // when the getter writes nothing.
    uint32_t StoredNumber(FleetDbResult (FleetDatabase::*get)(uint32_t, uint32_t &), uint32_t key)
    {
        uint32_t value = 0;
        (Fleet().*get)(key, value);
        return value;
    }
    bool ButtonEnabled(wxWindowID id)
    {
        // Buttons get their state from update events that the toolkit normally sends when idle.
        // Sending them now, down to the page's children, makes the answer reflect the worker state
        // set just before. The id must exist on the page, as the found window is used unchecked.
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return page->FindWindow(id)->IsEnabled();
    }

    ConnectionInfoFrame *page = nullptr;
    // Moves only when a test assigns it; the tests look at differences from this start.
    Clock::time_point now = Clock::time_point(std::chrono::hours(1000));
};

// Data rows get their picture by name without regard to case: "vin" has 1, "CALID" 2 and "Cvn" 3,
// while "SWVER" has none and shows -1. The ECU rows themselves have picture 0.
TEST_F(ConnectionPageTest, ModuleTreeAndPrimaryEcuFromTheDetectedRecord)
{
    const uint32_t key = SelectNewVehicle();
    VehicleModuleInfo *modules = GetVehicleModuleInfo();
    ASSERT_NE(modules, nullptr);
    // The record comes from a global function and not from the fixture, so it is emptied before
    // the test fills it.
    modules->Clear();
    modules->AddEcu(0x10, u"ECM", 0);
    modules->AddEcuData(0x10, 1, u"vin", u"1FTEST0000000001");
    modules->AddEcuData(0x10, 2, u"CALID", u"CAL-0001");
    modules->AddEcuData(0x10, 3, u"Cvn", u"12AB34CD");
    modules->AddEcuData(0x10, 9, u"SWVER", u"7");
    modules->AddEcu(0x7E8, u"TCM", 0);
    // The second ECU is taken on purpose: its index 1 in the choice differs from the 0 that a
    // plain default to the first entry would give.
    Fleet().SetPrimaryEcuAddress(key, 0x7E8);
    MakePage()->OnVehicleChanged();

    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"$10 - ECM@0", "  vin: 1FTEST0000000001@1",
                                                     "  CALID: CAL-0001@2", "  Cvn: 12AB34CD@3",
                                                     "  SWVER: 7@-1", "$7E8 - TCM@0"}));
    EXPECT_FALSE(page->GetModuleHint()->IsShown());
    // Four pictures, numbers 0 to 3, are just those that the tree lines above use.
    EXPECT_EQ(page->GetTreeImages()->GetImageCount(), 4);
    EXPECT_EQ(page->GetTreeImages()->GetSize(), wxSize(16, 16));
    wxChoice *ecu = page->GetPrimaryEcuChoice();
    EXPECT_EQ(ChoiceTexts(ecu), (std::vector<std::string>{"$10 - ECM", "$7E8 - TCM"}));
    EXPECT_EQ(ecu->GetSelection(), 1);
    EXPECT_EQ(page->GetDiagnosticSystemChoice()->GetStringSelection(), wxS("Generic OBD-II"));

    // A stored address that no module has leaves the choice without a selection.
    Fleet().SetPrimaryEcuAddress(key, 0x99);
    // The notification makes the page read the stored address again; 0x99 matches neither 0x10 nor
    // 0x7E8.
    page->OnVehicleInfoDetected();
    EXPECT_EQ(ecu->GetSelection(), wxNOT_FOUND);

    // No module, and a record text that does not parse (which leaves an empty record), alike.
    for (const char16_t *text : {u"", u"<modules><ecu module_address=\"7E8\""}) {
        modules->LoadFromText(text);
        page->OnConfigurationChanged();
        EXPECT_TRUE(TreeLines().empty());
        // The empty tree says why it is empty.
        EXPECT_TRUE(page->GetModuleHint()->IsShown());
        // The hint is a child of the tree control, so it lies within the tree's own area and takes
        // no room beside it.
        EXPECT_EQ(page->GetModuleHint()->GetParent(), page->GetModuleTree());
        // With no modules the choice is not left blank: it holds this one entry and has it
        // selected, unlike the unmatched address above, which selects nothing.
        EXPECT_EQ(ChoiceTexts(ecu), std::vector<std::string>{"Not Available"});
        EXPECT_EQ(ecu->GetSelection(), 0);
    }
}

// A choice is stored for the vehicle at once; while connected an "Info" box follows.
namespace {

// WCAG's relative luminance and contrast ratio of two colours.
double Luminance(const wxColour &colour)
{
    // Turns an 8-bit channel into linear light. Small values use the straight part of the curve:
    // 10 gives 10 / 255 = 0.0392 and is divided by 12.92, while 11 gives 0.0431 and takes the
    // power. 0 stays 0 and 255 becomes 1.
    const auto channel = [](unsigned char value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black has luminance 0 and white 1.
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
           0.0722 * channel(colour.Blue());
}
double Contrast(const wxColour &a, const wxColour &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The limit of 4.5 is WCAG's minimum contrast for text of normal size. It is applied to the hint
// over the empty tree and to the grids' disabled text, because read-only rows are drawn in that
// colour.
TEST_F(ConnectionPageTest, TheTreeIsFramedAndReadOnlyValuesStayReadable)
{
    SelectNewVehicle();
    MakePage()->OnVehicleChanged();
    EXPECT_TRUE(page->GetModuleTree()->HasFlag(wxBORDER_SIMPLE));
    EXPECT_TRUE(page->GetModuleHint()->IsShown());
    const wxSize hint = page->GetModuleHint()->GetBestSize();
    // The hint must fit into the tree with at least 5 pixels to spare in each direction, otherwise
    // its text would be cut.
    EXPECT_GE(page->GetModuleTree()->GetClientSize().x, hint.x + 5);
    EXPECT_GE(page->GetModuleTree()->GetClientSize().y, hint.y + 5);
    EXPECT_GE(Contrast(page->GetModuleHint()->GetForegroundColour(),
                       page->GetModuleTree()->GetBackgroundColour()),
              4.5);
    for (wxPropertyGrid *grid : {Grid(), Aux()}) {
        // The group box is the only frame around a grid.
        EXPECT_TRUE(grid->HasFlag(wxBORDER_NONE));
        EXPECT_GE(Contrast(grid->GetCellDisabledTextColour(), grid->GetCellBackgroundColour()),
                  4.5);
    }
}

// Two rows show a port: "ObdiiInterfacePort" holds the stored setting and "Port" the port of the
// open connection. The stored name is on neither the serial device list nor among the fixed
// choices, so the page has to add it for the row to show it.
TEST_F(ConnectionPageTest, AStoredPortThatNoChoiceListsShowsWhileConnected)
{
    SelectNewVehicle();
    Settings().SetObdiiInterfacePort(u"/dev/pts/77");
    MakePage()->OnVehicleChanged();
    SetObdiiConnected(1);
    SetConnectedPortName(u"/dev/pts/77");
    page->OnObdiiConnected();
    EXPECT_EQ(Text(Grid(), "ObdiiInterfacePort"), "/dev/pts/77");
    EXPECT_EQ(Text(Grid(), "Port"), "/dev/pts/77");
    // Only the latest such port is offered.
    Settings().SetObdiiInterfacePort(u"/dev/pts/78");
    // The refresh rebuilds the choices from the settings. The entry added for the earlier name
    // must go, or the list would grow with each new port; the new one must be there exactly once.
    page->RefreshPage(false);
    EXPECT_EQ(Text(Grid(), "ObdiiInterfacePort"), "/dev/pts/78");
    const std::vector<std::string> ports = Choices(Grid(), "ObdiiInterfacePort");
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "/dev/pts/77"), 0);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "/dev/pts/78"), 1);
    // The connection state lives outside the page, so it is cleared first and the page is then
    // told, which also stops its timer.
    SetObdiiConnected(0);
    SetConnectedPortName(u"");
    page->OnObdiiDisconnected();
}

TEST_F(ConnectionPageTest, PrimaryEcuAndSystemPicksAreStoredAndExplainedWhileConnected)
{
    const uint32_t key = SelectNewVehicle();
    VehicleModuleInfo *modules = GetVehicleModuleInfo();
    modules->Clear();
    modules->AddEcu(0x7E8, u"ECM", 0);
    modules->AddEcu(0x7E9, u"TCM", 0);
    MakePage()->OnVehicleChanged();
    // The two rounds pick different entries, 0 and then 1, so the second round's stored values
    // cannot be left over from the first.
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        SetObdiiConnected(connected ? 1 : 0);
        // A new hook in each round starts with empty lists. It notes the titles and texts of the
        // dialogs, so the message boxes can be checked without a user to close them.
        NotingDialogHook hook;
        Pick(page->GetPrimaryEcuChoice(), connected ? 1 : 0);
        EXPECT_EQ(StoredNumber(&FleetDatabase::GetPrimaryEcuAddress, key),
                  connected ? 0x7E9u : 0x7E8u);
        // The stored values went to the worker too.
        EXPECT_EQ(GetPrimaryEcuAddress(), connected ? 0x7E9u : 0x7E8u);
        Pick(page->GetDiagnosticSystemChoice(), connected ? 1 : 0);
        // The database gets the system's name, such as "MAKER_X", and not the text that the choice
        // displays.
        EXPECT_EQ(StoredSystem(key), connected ? "MAKER_X" : "OBDII_GENERIC");
        if (!connected) {
            EXPECT_TRUE(hook.titles.empty());
            continue;
        }
        // One box for each pick, in the order of the picks: first the ECU, then the system.
        EXPECT_EQ(hook.titles, (std::vector<std::string>{"Info", "Info"}));
        EXPECT_EQ(hook.messages,
                  (std::vector<std::string>{
                      "You have just set the primary ECU address.\nFor this change to take "
                      "effect you will need to reconnect to the vehicle.",
                      "You have just changed the diagnostic system.\nFor this change to take "
                      "effect you will need to reconnect to the vehicle."}));
    }
    // Takes back the worker's copy of the address, which is held apart from the vehicle's database
    // record.
    SetPrimaryEcuAddress(0);
}

TEST_F(ConnectionPageTest, ButtonsFollowTheWorkerAndRunTheMainWindowsCommands)
{
    const uint32_t key = SelectNewVehicle();
    // A recognisable text in the database, so that the check below can tell that the request
    // carries the stored record.
    Fleet().SetModuleInfo(key, u"<vehicle_module_info/>");
    MakePage();
    struct Case {
        bool connected;
        ObdiiCaptureMode mode;
        bool connect, disconnect, detect;
    };
    // Connect is open only without a connection and Disconnect only with one. Detect needs a
    // connection and an idle worker: a running terminal capture locks it while Disconnect stays
    // usable.
    const Case cases[] = {{false, kObdiiCaptureIdle, true, false, false},
                          {true, kObdiiCaptureIdle, false, true, true},
                          {true, kObdiiCaptureTerminal, false, true, false}};
    for (const Case &c : cases) {
        SetObdiiConnected(c.connected ? 1 : 0);
        SetCaptureMode(c.mode);
        EXPECT_EQ(ButtonEnabled(ConnectionInfoFrame::kConnectButtonId), c.connect);
        EXPECT_EQ(ButtonEnabled(ConnectionInfoFrame::kDisconnectButtonId), c.disconnect);
        EXPECT_EQ(ButtonEnabled(ConnectionInfoFrame::kDetectModulesId), c.detect);
    }
    // The last case leaves the worker connected in terminal mode. Back in idle mode Detect Modules
    // is enabled again, which the click below relies on.
    SetCaptureMode(kObdiiCaptureIdle);

    // Detect Modules asks the worker, starting from the vehicle's stored record.
    Drain();
    // The queue was emptied just before, so the next request popped is the one caused by this
    // click.
    ClickIn(page, ConnectionInfoFrame::kDetectModulesId);
    auto request = PopObdiiWorkerRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->GetEventType(), ObdiiWorkerDetectVehicleInfoEventType);
    // The cast relies on the type check above, which ends the test if another kind of request came
    // first.
    EXPECT_EQ(static_cast<ObdiiWorkerDetectVehicleInfoEvent *>(request.get())
                  ->GetModuleInfo()
                  .ToWxString(),
              wxS("<vehicle_module_info/>"));

    // Disconnect and Connect are the main window's commands: the close request, then its
    // connect dialog.
    ClickIn(page, ConnectionInfoFrame::kDisconnectButtonId);
    // The whole queue is compared, so a second request or one of another type fails the test too.
    EXPECT_EQ(Drain(), std::vector<wxEventType>{ObdiiWorkerCloseConnectionEventType});
    // Draining took the close request away and nothing acted on it, so the test itself marks the
    // connection as closed; Connect is enabled only then.
    SetObdiiConnected(0);
    NotingDialogHook hook;
    // The hook answers the dialog with Cancel, so the click returns and the test does not wait in
    // a modal dialog.
    hook.answer = [](wxDialog *) { return ConnectDialog::kCancelId; };
    ClickIn(page, ConnectionInfoFrame::kConnectButtonId);
    EXPECT_EQ(hook.titles, std::vector<std::string>{"Connect..."});
    EXPECT_EQ(hook.kinds, std::vector<std::string>{"ConnectDialog"});
}

// A value out of range is moved to the nearest limit and not refused: 100 becomes 500 and 6000
// becomes 5000 for the keep-alive interval. The response timeout runs from 5 to 1000 and the idle
// time up to 300, with 0 allowed as it is.
TEST_F(ConnectionPageTest, TimeValuesAreKeptWithinTheirLimits)
{
    const uint32_t key = SelectNewVehicle();
    MakePage()->OnVehicleChanged();
    struct Case {
        const char *row;
        long entered;
        long kept;
        FleetDbResult (FleetDatabase::*stored)(uint32_t, uint32_t &);
    };
    // The order counts: the checks of the worker after the loop expect the last value of a row,
    // 1000 for the response timeout and 0 for the idle time.
    const Case cases[] = {
        {"IsoKwpKeepAliveInterval", 100, 500, &FleetDatabase::GetIsoKwpKeepAliveInterval},
        {"IsoKwpKeepAliveInterval", 6000, 5000, &FleetDatabase::GetIsoKwpKeepAliveInterval},
        {"IsoKwpKeepAliveInterval", 2500, 2500, &FleetDatabase::GetIsoKwpKeepAliveInterval},
        {"ObdiiResponseTimeout", 0, 5, &FleetDatabase::GetObdiiResponseTimeout},
        {"ObdiiResponseTimeout", 1500, 1000, &FleetDatabase::GetObdiiResponseTimeout},
        {"MinimumVehicleBusIdleTime", 400, 300, &FleetDatabase::GetMinimumBusIdleTime},
        {"MinimumVehicleBusIdleTime", 0, 0, &FleetDatabase::GetMinimumBusIdleTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.entered);
        Change(Grid(), c.row, wxVariant(c.entered));
        // The row must show the limited value as well as store it, so the user sees what was kept
        // and not what was typed.
        EXPECT_EQ(Grid()->GetPropertyValueAsLong(wxString::FromUTF8(c.row)), c.kept);
        EXPECT_EQ(StoredNumber(c.stored, key), static_cast<uint32_t>(c.kept));
    }
    // The worker has the vehicle's stored values.
    EXPECT_EQ(GetMinimumBusIdleTime(), 0u);
    EXPECT_EQ(GetObdiiResponseTimeout(), 1000u);
}

TEST_F(ConnectionPageTest, InterfaceRowsShowTheStoredSettingsAndStoreTheirNames)
{
    SelectNewVehicle();
    GlobalSettings &settings = Settings();
    settings.SetObdiiInterfacePort(u"COM7");
    // The stored family name is matched without regard to case: "j2534" shows as "J2534".
    settings.SetObdiiInterfaceType(u"j2534");
    settings.SetDesiredObdiiInterfaceBaudRate(38400);
    MakePage()->OnVehicleChanged();

    // "AUTO", then this machine's serial devices as Linux names them; the stored COM name is
    // kept as the one choice beside them.
    const std::vector<std::string> ports = Choices(Grid(), "ObdiiInterfacePort");
    EXPECT_EQ(ports, (std::vector<std::string>{"AUTO", "/dev/ttyUSB0", "/dev/ttyACM1", "COM7"}));
    EXPECT_EQ(Choices(Grid(), "InterfaceType"),
              (std::vector<std::string>{"ELM", "J2534", "Innovate"}));
    EXPECT_EQ(Choices(Grid(), "DesiredObdiiInterfaceBaudRate"),
              (std::vector<std::string>{"Default", "9600", "19200", "38400", "115200"}));
    EXPECT_EQ(Text(Grid(), "ObdiiInterfacePort"), "COM7");
    EXPECT_EQ(Text(Grid(), "InterfaceType"), "J2534");
    EXPECT_EQ(Text(Grid(), "DesiredObdiiInterfaceBaudRate"), "38400");

    // Choosing a listed device replaces the stored "COM7", which is why the refresh further down
    // no longer offers that name.
    Choose(Grid(), "ObdiiInterfacePort", wxS("/dev/ttyUSB0"));
    EXPECT_EQ(settings.GetObdiiInterfacePort().ToWxString(), wxS("/dev/ttyUSB0"));
    Choose(Grid(), "InterfaceType", wxS("Innovate"));
    EXPECT_EQ(settings.GetObdiiInterfaceType().ToWxString(), wxS("Innovate"));
    Choose(Grid(), "DesiredObdiiInterfaceBaudRate", wxS("Default"));
    // "Default" is stored as the number 0 and is read back from it after the refresh.
    EXPECT_EQ(settings.GetDesiredObdiiInterfaceBaudRate(), 0u);
    page->RefreshPage(false);
    EXPECT_EQ(Choices(Grid(), "ObdiiInterfacePort"),
              (std::vector<std::string>{"AUTO", "/dev/ttyUSB0", "/dev/ttyACM1"}))
        << "no COM name once no setting holds one";
    EXPECT_EQ(Text(Grid(), "DesiredObdiiInterfaceBaudRate"), "Default");
    Choose(Grid(), "DesiredObdiiInterfaceBaudRate", wxS("9600"));
    EXPECT_EQ(settings.GetDesiredObdiiInterfaceBaudRate(), 9600u);
}

// Stored values that no choice shows survive an edit of another row unchanged.
TEST_F(ConnectionPageTest, UnshownStoredValuesAreWrittenBackUnchanged)
{
    // An edit of one row stores all rows. A value that the grid cannot show, such as the family
    // "NoSuchFamily" or the rate 57600, must therefore be written back from what was read and not
    // from the choice on display.
    const uint32_t key = SelectNewVehicle();
    GlobalSettings &settings = Settings();
    struct Case {
        const char16_t *port;
        const char16_t *type;
        uint32_t baud;
        const char *portShown;
    };
    const Case cases[] = {
        {u"ttyUSB9", u"ELM", 115200, "ttyUSB9"}, // a device not plugged in now: shown
        {u"WIFI", u"NoSuchFamily", 57600, "WIFI"}, // known name, no choice: shown; unknown
                                                   // family and rate
        {u"COM99", u"ELM", 0, "AUTO"},         // not a port name: shown as AUTO
    };
    MakePage();
    for (const Case &c : cases) {
        SCOPED_TRACE(wxString(PString(c.port).ToWxString()).utf8_string());
        settings.SetObdiiInterfacePort(c.port);
        settings.SetObdiiInterfaceType(c.type);
        settings.SetDesiredObdiiInterfaceBaudRate(c.baud);
        // The settings were changed behind the page's back, so it has to load them again before
        // its rows are compared.
        page->OnVehicleChanged();
        EXPECT_EQ(Text(Grid(), "ObdiiInterfacePort"), c.portShown);
        // Only the Mode $09 box changes; everything is stored again.
        Change(Grid(), "DisableObdiiMode09Support", wxVariant(true));
        // Starts as false, so a failed read cannot pass for a stored true.
        bool disabled = false;
        Fleet().GetDisableMode09Support(key, disabled);
        EXPECT_TRUE(disabled);
        EXPECT_EQ(settings.GetObdiiInterfacePort().ToWxString(), PString(c.port).ToWxString());
        EXPECT_EQ(settings.GetObdiiInterfaceType().ToWxString(), PString(c.type).ToWxString());
        EXPECT_EQ(settings.GetDesiredObdiiInterfaceBaudRate(), c.baud);
        // Clears the box again, so that setting it to true in the next round is a real change and
        // makes the page store.
        Change(Grid(), "DisableObdiiMode09Support", wxVariant(false));
    }
}

TEST_F(ConnectionPageTest, ConnectionStateDurationAndLockedRows)
{
    SelectNewVehicle();
    MakePage()->OnVehicleChanged();
    // The rows the user may edit. They are open without a connection, locked during one and open
    // again after it, whereas the four state rows are locked even when nothing is connected.
    const char *const editable[] = {"ObdiiInterfacePort", "InterfaceType",
                                    "DesiredObdiiInterfaceBaudRate", "IsoKwpKeepAliveInterval",
                                    "ObdiiResponseTimeout", "DisableObdiiMode09Support",
                                    "MinimumVehicleBusIdleTime"};
    EXPECT_EQ(Text(Grid(), "Connected"), "No");
    EXPECT_EQ(Text(Grid(), "DiagnosticProtocol"), "N/A");
    EXPECT_EQ(StatusField1(), "Not Connected");
    for (const char *row : {"Connected", "Duration", "Port", "DiagnosticProtocol"})
        EXPECT_FALSE(Enabled(Grid(), row)) << row;
    for (const char *row : editable)
        EXPECT_TRUE(Enabled(Grid(), row)) << row;

    // An editor left open loses the selection when the connection locks the rows.
    Grid()->SelectProperty(wxS("ObdiiResponseTimeout"));
    SetObdiiConnected(1);
    SetConnectedPortName(u"/dev/pts/77");
    SetConnectedDiagnosticSystem(u"OBDII_GENERIC", u"Generic OBD-II");
    // This call stamps the start of the connection from the fixture's clock and starts the timer,
    // so the worker's state has to be set before it.
    page->OnObdiiConnected();
    EXPECT_TRUE(page->GetTimer().IsRunning());
    EXPECT_EQ(Grid()->GetSelection(), nullptr);
    EXPECT_EQ(Text(Grid(), "Connected"), "Yes");
    EXPECT_EQ(Text(Grid(), "Duration"), "00:00:00");
    EXPECT_EQ(Text(Grid(), "Port"), "/dev/pts/77");
    EXPECT_EQ(StatusField1(), "Connected: Generic OBD-II");
    for (const char *row : editable)
        EXPECT_FALSE(Enabled(Grid(), row)) << row;
    // The auxiliary input's port and kind are locked by the same connection, although they sit in
    // the other grid.
    for (const char *row : {"Port1", "Type1"})
        EXPECT_FALSE(Enabled(Aux(), row)) << row;
    EXPECT_EQ(Text(Aux(), "Connected1"), "No");

    // The duration counts from the connection's stamp in total hours.
    const struct {
        // 59 seconds stay below the first minute. 25 hours, 1 minute and 1 second show that the
        // hours run on past 24 and do not wrap to 01.
        std::chrono::seconds elapsed;
        const char *shown;
    } spans[] = {{std::chrono::seconds(59), "00:00:59"},
                 {std::chrono::hours(25) + std::chrono::minutes(1) + std::chrono::seconds(1),
                  "25:01:01"}};
    // Both spans are measured from this one start; adding them to "now" in turn would make the
    // second one 59 seconds too long.
    const Clock::time_point start = now;
    for (const auto &span : spans) {
        now = start + span.elapsed;
        // One tick of the page's timer, delivered as the toolkit does.
        wxTimer ticker(page, ConnectionInfoFrame::kTimerId);
        // The timer object is never started. It lends its id to the event, which is how the page's
        // handler is reached without waiting for a real tick.
        wxTimerEvent tick(ticker);
        page->GetEventHandler()->ProcessEvent(tick);
        EXPECT_EQ(Text(Grid(), "Duration"), span.shown);
    }

    SetObdiiConnected(0);
    SetConnectedPortName(PString());
    page->OnObdiiDisconnected();
    EXPECT_FALSE(page->GetTimer().IsRunning());
    EXPECT_EQ(page->GetConnectedSeconds(), 0u);
    EXPECT_EQ(Text(Grid(), "Connected"), "No");
    EXPECT_EQ(Text(Grid(), "Duration"), "00:00:00");
    EXPECT_EQ(Text(Grid(), "Port"), "N/A");
    EXPECT_EQ(StatusField1(), "Not Connected");
    for (const char *row : editable)
        EXPECT_TRUE(Enabled(Grid(), row)) << row;
    for (const char *row : {"Port1", "Type1"})
        EXPECT_TRUE(Enabled(Aux(), row)) << row;
    // A new connection counts from 0 again.
    now += std::chrono::hours(3);
    SetObdiiConnected(1);
    page->OnObdiiConnected();
    // Had the page kept the earlier stamp, the row would show 28:01:01 here: the 25:01:01 from
    // before and the three hours since.
    EXPECT_EQ(Text(Grid(), "Duration"), "00:00:00");
}

// Behind another page the timer leaves the rows alone (only the main window's connection text
// follows); brought to the front the page shows the duration at once.
TEST_F(ConnectionPageTest, APageOutOfSightKeepsItsRowsUntilShown)
{
    SelectNewVehicle();
    MakePage()->OnVehicleChanged();
    SetObdiiConnected(1);
    SetConnectedPortName(u"/dev/pts/77");
    SetConnectedDiagnosticSystem(u"OBDII_GENERIC", u"Generic OBD-II");
    page->OnObdiiConnected();
    // A second page of the same class serves to cover the first one. It has its own id and is
    // added as a further page, so the connection slot keeps the page under test.
    auto *other = new ConnectionInfoFrame(frame, wxID_ANY, wxS("Other"));
    frame->AddPage(other);
    frame->ShowPage(other);
    ProcessEventsAndIdle();
    // The rest proves nothing unless the page really is out of sight.
    ASSERT_FALSE(page->IsPageShown());
    const auto tick = [this] {
        wxTimer ticker(page, ConnectionInfoFrame::kTimerId);
        wxTimerEvent event(ticker);
        page->GetEventHandler()->ProcessEvent(event);
    };
    const Clock::time_point start = now;
    now = start + std::chrono::seconds(59);
    // The system's name changes along with the time, so one tick can show both halves: the
    // duration row stays at 00:00:00 while the status text takes the new name.
    SetConnectedDiagnosticSystem(u"MAKER_X", u"Maker X");
    tick();
    EXPECT_EQ(Text(Grid(), "Duration"), "00:00:00");
    EXPECT_EQ(StatusField1(), "Connected: Maker X");
    frame->ShowPage(page);
    // The page catches up by way of window events after it is shown, so the test waits for the row
    // and sends no tick of its own.
    ASSERT_TRUE(WaitForWindowEvents([&] { return Text(Grid(), "Duration") == "00:00:59"; }));
    // In front, each tick brings the duration up.
    now = start + std::chrono::seconds(61);
    tick();
    EXPECT_EQ(Text(Grid(), "Duration"), "00:01:01");
    SetObdiiConnected(0);
    page->OnObdiiDisconnected();
}

// Without a vehicle on file the protocol values have nowhere to go: shown as 0 and locked.
TEST_F(ConnectionPageTest, ConnectedTheStatusNamesTheSystemAndTheHintTheNextStep)
{
    // The hint follows the connection: it tells the user to connect first, then only to press
    // Detect Modules, and after the disconnect it is back to the first text.
    SelectNewVehicle();
    MakePage()->OnVehicleChanged();
    EXPECT_TRUE(page->GetModuleHint()->GetLabel().Contains(wxS("Connect, then press")));
    // Connected before the worker has named the diagnostic system.
    SetObdiiConnected(1);
    SetConnectedPortName(u"/dev/pts/77");
    SetConnectedDiagnosticSystem(u"", u"");
    page->OnObdiiConnected();
    const std::string status = StatusField1();
    // As long as the worker has given no name for the system, the status falls back to the one
    // selected in the page's choice.
    EXPECT_EQ(status, "Connected: " + page->GetDiagnosticSystemChoice()->GetStringSelection().utf8_string());
    // With nothing selected in the choice, both sides above would be the bare prefix and still
    // match. This check rules that out.
    EXPECT_NE(status, "Connected: ");
    EXPECT_EQ(page->GetModuleHint()->GetLabel(), wxS("No modules detected yet.\nPress Detect Modules."));
    SetObdiiConnected(0);
    page->OnObdiiDisconnected();
    EXPECT_TRUE(page->GetModuleHint()->GetLabel().Contains(wxS("Connect, then press")));
}

TEST_F(ConnectionPageTest, EveryGridRowLiesInsideTheGridAtTheDefaultSize)
{
    frame->SetSize(1024, 720);
    SelectNewVehicle();
    frame->ShowPage(MakePage());
    page->OnVehicleChanged();
    ProcessEventsAndIdle();
    for (wxPropertyGrid *grid : {Grid(), Aux()}) {
        int rows = 0;
        // The iterator counts the rows that take up height, category captions included, and leaves
        // out those inside collapsed parents.
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
            ++rows;
        // The grid shows its rows whole; the page scrolls to them.
        EXPECT_GE(grid->GetClientSize().y, rows * grid->GetRowHeight()) << rows << " rows";
        wxWindow *panel = grid->GetParent();
        auto *scrolled = dynamic_cast<wxScrolledWindow *>(panel);
        ASSERT_NE(scrolled, nullptr);
        // A child's position shifts as the panel scrolls. It is turned back into a place in the
        // whole scrolled area, so that it can be compared with that area's full height.
        const wxPoint at = scrolled->CalcUnscrolledPosition(grid->GetPosition());
        EXPECT_LE(at.y + grid->GetSize().y, scrolled->GetVirtualSize().y);
    }
    // Lists the texts on the page that do not fit their controls; an empty list is expected.
    EXPECT_EQ(sizing::CutTexts(page), std::vector<std::string>{});
}

TEST_F(ConnectionPageTest, WithoutAVehicleTheProtocolRowsAreLocked)
{
    Manager().SelectVehicle(kNoVehicleKey);
    // Empties the queue after the change of vehicle, before the page exists.
    Drain();
    MakePage()->OnVehicleChanged();
    for (const char *row :
         {"IsoKwpKeepAliveInterval", "ObdiiResponseTimeout", "MinimumVehicleBusIdleTime"}) {
        EXPECT_FALSE(Enabled(Grid(), row)) << row;
        EXPECT_EQ(Grid()->GetPropertyValueAsLong(wxString::FromUTF8(row)), 0) << row;
    }
    EXPECT_FALSE(Enabled(Grid(), "DisableObdiiMode09Support"));
    EXPECT_FALSE(Grid()->GetPropertyValueAsBool(wxS("DisableObdiiMode09Support")));
    // The interface settings belong to the program's settings document and not to a vehicle, so
    // they can still be edited and stored.
    EXPECT_TRUE(Enabled(Grid(), "ObdiiInterfacePort"));
    // The interface rows still store.
    Choose(Grid(), "ObdiiInterfacePort", wxS("/dev/ttyACM1"));
    EXPECT_EQ(Settings().GetObdiiInterfacePort().ToWxString(), wxS("/dev/ttyACM1"));
}

InterfaceFamilyArray FamiliesWithT16()
{
    // Works on a copy, so the program's own table stays as it is. This is a plain function because
    // the page's source is set by its address.
    InterfaceFamilyArray families = GetInterfaceFamilies();
    families.push_back({wxS("T16"), wxS("T16"), wxS("T16"), false});
    return families;
}

TEST_F(ConnectionPageTest, T16RowsOnlyWithTheFamilyAndTheirPairStaysInStep)
{
    SelectNewVehicle();
    {
        // The product's own table has no T16 family.
        auto *plain = new ConnectionInfoFrame(frame, 14000, wxS("OBD-II Settings"));
        EXPECT_EQ(plain->GetSettingsGrid()->GetPropertyByName(wxS("T16Settings")), nullptr);
        EXPECT_EQ(plain->GetSettingsGrid()->GetPropertyByName(wxS("DestinationAddressHex")),
                  nullptr);
        // The first page has to be gone before MakePage creates another with the same id, 14000.
        plain->Destroy();
        ProcessEventsAndIdle();
    }

    ConnectionInfoFrame::SetInterfaceFamilySource(&FamiliesWithT16);
    MakePage()->OnVehicleChanged();
    ASSERT_NE(Grid()->GetPropertyByName(wxS("T16Settings")), nullptr);
    // With nothing chosen yet both rows show the same default: 0x22 is 2 * 16 + 2 = 34.
    EXPECT_EQ(Text(Grid(), "DestinationAddressHex"), "0x22");
    EXPECT_EQ(Text(Grid(), "DestinationAddressDecimal"), "34");
    struct Case {
        const char *row;
        long entered;
        const char *hex;
        const char *decimal;
    };
    // Both rows hold one number of at most 255. Entering 0x1FF, which is 511, or 300 gives 255 in
    // both; entering 18 in the decimal row turns the hexadecimal one to 0x12.
    const Case cases[] = {{"DestinationAddressHex", 0x1FF, "0xFF", "255"},
                          {"DestinationAddressDecimal", 300, "0xFF", "255"},
                          {"DestinationAddressDecimal", 18, "0x12", "18"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.entered);
        Change(Grid(), c.row, wxVariant(c.entered));
        EXPECT_EQ(Text(Grid(), "DestinationAddressHex"), c.hex);
        EXPECT_EQ(Text(Grid(), "DestinationAddressDecimal"), c.decimal);
        EXPECT_EQ(Settings().GetT16DestinationAddress(),
                  static_cast<uint32_t>(std::stoul(c.decimal)));
    }
}

TEST_F(ConnectionPageTest, AuxInputKindsAndPortsByTheirStoredNames)
{
    SelectNewVehicle();
    GlobalSettings &settings = Settings();
    MakePage();
    EXPECT_EQ(Choices(Aux(), "Type1"), (std::vector<std::string>{"None", "Innovate MTS", "AEM",
                                                                 "TechEdge", "Zeitronix", "PLX"}));
    // Unlike the main interface's list, this one starts with "None" and not "AUTO", and it ends
    // with "WIFI".
    const std::vector<std::string> ports = Choices(Aux(), "Port1");
    EXPECT_EQ(ports, (std::vector<std::string>{"None", "/dev/ttyUSB0", "/dev/ttyACM1", "WIFI"}));

    struct Case {
        const char16_t *storedPort;
        const char16_t *storedType;
        const char *portShown;
        const char *typeShown;
        const char *changeRow; // the row the user changes, to the text below
        const char *changeTo;
        const char *portStored;
        const char *typeStored;
    };
    // Changing one row stores both, in the page's own spelling: "plx" becomes "PLX" although only
    // the port was changed. No port is stored as "None" but no kind as "NONE", and a stored "AUTO"
    // counts as none in either row. The third case picks the "None" already shown and still
    // expects the store.
    const Case cases[] = {
        {u"COM3", u"plx", "COM3", "PLX", "Port1", "/dev/ttyACM1", "/dev/ttyACM1", "PLX"},
        {u"AUTO", u"AEM", "None", "AEM", "Type1", "TechEdge", "None", "TechEdge"},
        {u"COM1", u"none", "COM1", "None", "Type1", "None", "COM1", "NONE"},
        {u"COM1", u"AUTO", "COM1", "None", "Port1", "WIFI", "WIFI", "NONE"},
        {u"ttyUSB0", u"Zeitronix", "ttyUSB0", "Zeitronix", "Type1", "Innovate MTS", "ttyUSB0",
         "Innovate MTS"},
        // A device not plugged in now shows as stored and stays stored.
        {u"ttyUSB5", u"PLX", "ttyUSB5", "PLX", "Type1", "AEM", "ttyUSB5", "AEM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.portShown << " " << c.typeShown);
        settings.SetAuxInput1Port(c.storedPort);
        settings.SetAuxInput1Type(c.storedType);
        // Loads the settings written just above; without it the rows would still show the previous
        // case.
        page->RefreshPage(false);
        EXPECT_EQ(Text(Aux(), "Port1"), c.portShown);
        EXPECT_EQ(Text(Aux(), "Type1"), c.typeShown);
        Choose(Aux(), c.changeRow, wxString::FromUTF8(c.changeTo));
        EXPECT_EQ(settings.GetAuxInput1Port().ToWxString().utf8_string(), c.portStored);
        EXPECT_EQ(settings.GetAuxInput1Type().ToWxString().utf8_string(), c.typeStored);
    }
    EXPECT_EQ(Text(Aux(), "Connected1"), "No");
    // This row reports a state, so it is locked even now, when the rows beside it can be edited.
    EXPECT_FALSE(Enabled(Aux(), "Connected1"));
}

} // namespace

// The settings grids' category rows read on their caption grey as the display shows them: the
// ink's contrast measured in the screen's pixels of each category's caption.
TEST_F(ConnectionPageTest, TheCategoryRowsReadOnScreen)
{
    MakePage();
    frame->SetSize(1024, 720);
    // Makes the window lay itself out for the new size at once, so the grids have their final
    // places before they are measured.
    frame->SendSizeEvent();
    frame->ShowPage(page);
    frame->Raise();
    // Being shown on screen means that the grid and its parents are visible, not that nothing
    // covers them. That is why each caption's pixels are checked again before it is judged.
    ASSERT_TRUE(WaitForWindowEvents([&] { return Grid()->IsShownOnScreen(); }));
    ProcessEventsAndIdle();
    LetItPaint();
    // Counts the captions really measured. Without it a run in which every one was passed over
    // would look like a success.
    int judged = 0;
    for (wxPropertyGrid *grid : {Grid(), Aux()}) {
        const wxImage shown = ScreenPixels(grid);
        if (!shown.IsOk())
            continue;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it) {
            wxPGProperty *category = *it;
            SCOPED_TRACE(category->GetLabel().utf8_string());
            // The caption's text, past the margin with the expander box.
            const wxRect row = grid->GetPropertyRect(category, category);
            wxClientDC measure(grid);
            // The width has to be measured in the font the captions are drawn in, as the grid's
            // ordinary font may give another width.
            measure.SetFont(grid->GetCaptionFont());
            const wxSize text = measure.GetTextExtent(category->GetLabel());
            // The area starts past the margin, so the expander box is not taken for ink, and ends
            // 8 pixels after the text, so that the caption grey dominates and can be recognised.
            const wxRect caption(row.x + grid->GetMarginWidth(), row.y, text.x + 8, row.height);
            // A row the main window's other panes cover, or below the grid's shown part, is not
            // on screen: the caption grey is where the row shows.
            if (!wxRect(grid->GetClientSize()).Intersect(wxRect(shown.GetSize())).Contains(caption) ||
                testsupport::MostCommonColour(shown, caption) != grid->GetCaptionBackgroundColour())
                continue;
            ++judged;
            EXPECT_GE(testsupport::DrawnTextContrast(shown, caption), kPGTextContrast);
        }
    }
    // With no caption in view the test has no result, so it is reported as skipped and neither
    // passes nor fails.
    if (judged == 0)
        GTEST_SKIP() << "another program's window covered the grids";
}
