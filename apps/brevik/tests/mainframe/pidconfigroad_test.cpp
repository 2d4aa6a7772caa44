// The parameter configuration page of the real program on the simulated adapter, used as a user
// does: after connecting, open it from the Settings page, filter, search and check a parameter
// outside the defaults by its picture, monitor it, switch it to English units, uncheck it while
// monitoring, validate the parameters again, and get the selection back from a saved
// configuration.
#include <algorithm>
#include <deque>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>

#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/mainframe/settingsstartframe.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "programroadsupport.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kPidConfigButtonId = 21544;

// Runs the real validate-parameters dialog and presses its "&Validate".
class PressValidate : public wxModalDialogHook
{
public:
    PressValidate() { Register(); }
    ~PressValidate() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *validate = dynamic_cast<ValidatePidsDialog *>(dialog);
        if (!validate)
            return wxID_NONE;
        ++shown;
        validate->CallAfter([validate] {
            wxWindow *button = validate->FindWindow(ValidatePidsDialog::kValidateId);
            wxCommandEvent click(wxEVT_BUTTON, ValidatePidsDialog::kValidateId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};

class PidConfigRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        // Ambient air temperature ($46) beside the default vehicle's parameters.
        sim.SetAnswer(0, "0140", "41 40 44 00 00 00");
        sim.SetAnswer(0, "0146", "41 46 3C");
        ProgramRoadTest::SetUp();
        SetFileDialogRunner([this](wxFileDialog &, wxString &path) {
            path = wxString::FromUTF8(configPath);
            return static_cast<int>(wxID_OK);
        });
        configPath = folder.File("road.cfg");
    }
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }

    long RowOf(const wxString &id) const
    {
        const auto &rows = page->GetRows();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].ToWxString() == id)
                return static_cast<long>(row);
        }
        return -1;
    }
    void SelectOnlyRow(long row)
    {
        PidConfigCheckedListCtrl *list = page->GetList();
        for (long other = 0; other < list->GetItemCount(); ++other)
            list->SetItemState(other, other == row ? wxLIST_STATE_SELECTED : 0,
                               wxLIST_STATE_SELECTED);
    }
    // The data view's value and units of the parameter; empty while it has no row. The user
    // looks at it: a page out of sight does not follow the values.
    std::pair<wxString, wxString> DataView(const wxString &id)
    {
        auto *view = FixedPage<DataViewFrame>(TorvaneFrame::kDataViewPage);
        if (view && !view->IsPageShown())
            frame->ShowPage(view);
        wxGrid *grid = view ? view->GetGrid() : nullptr;
        for (int row = 0; grid && row < grid->GetNumberRows(); ++row) {
            if (grid->GetCellValue(row, DataViewFrame::kPidColumn) == id)
                return {grid->GetCellValue(row, DataViewFrame::kValueColumn),
                        grid->GetCellValue(row, DataViewFrame::kUnitsColumn)};
        }
        return {};
    }
    size_t Asked(const std::string &request) const
    {
        const std::vector<std::string> commands = sim.Commands();
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(),
                                                 [&](const std::string &command) {
                                                     return command.rfind(request, 0) == 0;
                                                 }));
    }
    void Choose(wxComboBox *combo, const wxString &text)
    {
        ASSERT_TRUE(combo->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetString(text);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    std::string configPath;
    PidConfigFrame *page = nullptr;
};

} // namespace

TEST_F(PidConfigRoadTest, AParameterCheckedOnThePageIsMonitoredInItsUnitsAndComesBackWithTheConfiguration)
{
    StartAndConnect();
    const wxString aat = wxS("SAE.AAT");

    // Settings, then "PID Config".
    auto *settings = FixedPage<SettingsStartFrame>(TorvaneFrame::kSettingsStartPage);
    ASSERT_NE(settings, nullptr);
    frame->ShowPage(settings);
    Click(settings, kPidConfigButtonId);
    page = FixedPage<PidConfigFrame>(TorvaneFrame::kPidConfigPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frame->GetActivePage(), page);
    // The connection's validation marked it supported, so it is listed.
    ASSERT_TRUE(WaitFor([&] { return RowOf(aat) >= 0; }));
    Choose(page->GetCategoryCombo(), wxS("Temperatures"));
    EXPECT_GE(RowOf(aat), 0);
    EXPECT_LT(RowOf(wxS("SAE.RPM")), 0);

    // Found by the search, checked by its picture.
    page->GetSearchControl()->OnSearchItemSelected(aat, wxS("SAE.AAT: Ambient air temperature (°F,°C)"));
    const long row = RowOf(aat);
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->GetList()->GetItemState(row, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_FALSE(GetPidConfiguration()->IsPidSelected(PString(aat)));
    wxRect icon;
    ASSERT_TRUE(page->GetList()->GetSubItemRect(row, 0, icon, wxLIST_RECT_ICON));
    wxWindow *rows = page->GetList()->GetRowArea();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(rows->ScreenToClient(page->GetList()->ClientToScreen(icon.GetPosition() + wxPoint(3, 3))));
    press.SetEventObject(rows);
    rows->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(GetPidConfiguration()->IsPidSelected(PString(aat)));
    EXPECT_EQ(page->GetCellText(row, PidConfigFrame::kUnitsColumn), wxS("°C  (°F,°C)"));

    // Monitor: the data view shows it, and its value follows the vehicle.
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([&] { return DataView(aat).first == wxS("20"); })) << DataView(aat).first;
    EXPECT_EQ(DataView(aat).second, wxS("°C"));
    sim.SetAnswer(0, "0146", "41 46 46");
    ASSERT_TRUE(WaitFor([&] { return DataView(aat).first == wxS("30"); })) << DataView(aat).first;

    // English: a round trip through the worker changes the Units cell and the data view.
    SelectOnlyRow(RowOf(aat));
    Click(page, PidConfigFrame::kEnglishId);
    ASSERT_TRUE(WaitFor([&] {
        return page->GetCellText(RowOf(aat), PidConfigFrame::kUnitsColumn) == wxS("°F  (°F,°C)");
    }));
    ASSERT_TRUE(WaitFor([&] { return DataView(aat).second == wxS("°F"); })) << DataView(aat).second;
    ASSERT_TRUE(WaitFor([&] { return DataView(aat).first == wxS("86"); })) << DataView(aat).first;

    // Unchecked while monitoring: the capture restarts without it and goes on.
    SelectOnlyRow(RowOf(aat));
    Click(page, PidConfigFrame::kUncheckId);
    EXPECT_FALSE(GetPidConfiguration()->IsPidSelected(PString(aat)));
    const size_t rpmBefore = Asked("010C");
    ASSERT_TRUE(WaitFor([&] { return Asked("010C") > rpmBefore + 3; }));
    const size_t aatAfterRestart = Asked("0146");
    const size_t rpmAfterRestart = Asked("010C");
    ASSERT_TRUE(WaitFor([&] { return Asked("010C") > rpmAfterRestart + 5; }));
    EXPECT_EQ(Asked("0146"), aatAfterRestart);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureMonitoring);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    // Validate PIDs again: the vehicle's parameter information lands in the fleet file.
    {
        FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
        ASSERT_EQ(fleet.SetPidInfo(frame->GetVehicleManager().GetSelectedVehicleKey(), PString(u"")),
                  kFleetDbSuccess);
        PressValidate validate;
        const int before = validations;
        Click(page, PidConfigFrame::kValidateId);
        EXPECT_EQ(validate.shown, 1);
        ASSERT_TRUE(WaitFor([&] { return validations > before; }));
        ProcessEventsAndIdle();
        PString stored;
        ASSERT_EQ(fleet.GetPidInfo(frame->GetVehicleManager().GetSelectedVehicleKey(), stored),
                  kFleetDbSuccess);
        VehiclePidInfo info;
        ASSERT_TRUE(info.LoadFromText(stored)) << stored.ToWxString();
        const PArrayString systems = info.GetValidatedSystems();
        ASSERT_GE(systems.GetCount(), 1u) << stored.ToWxString();
        EXPECT_FALSE(systems.GetAt(0)->IsEmpty());
    }

    // Checked again with priority 3, saved; New forgets it, Open brings it back.
    SelectOnlyRow(RowOf(aat));
    Click(page, PidConfigFrame::kCheckId);
    wxCommandEvent priority(wxEVT_MENU, PidConfigFrame::kMenuPriority3Id);
    priority.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(priority);
    ASSERT_TRUE(WaitFor([&] { return page->GetCellText(RowOf(aat), PidConfigFrame::kPriorityColumn) == wxS("3"); }));
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(GetConfigurationDocument()->IsModified());
    Command(MainCommand::kNewConfigurationId);
    EXPECT_FALSE(GetPidConfiguration()->IsPidSelected(PString(aat)));
    Command(MainCommand::kOpenConfigurationId);
    EXPECT_TRUE(GetPidConfiguration()->IsPidSelected(PString(aat)));
    bool found = false;
    for (uint32_t i = 0; i < GetPidConfiguration()->GetPidConfigCount(); ++i) {
        const VehiclePidSelection::PidConfig entry = GetPidConfiguration()->GetPidConfig(i);
        if (entry.UniqueId.ToWxString().CmpNoCase(aat) != 0)
            continue;
        found = true;
        EXPECT_EQ(entry.UnitSystem, 1);
        EXPECT_EQ(entry.Priority, 3);
    }
    EXPECT_TRUE(found);
    ASSERT_TRUE(WaitFor([&] {
        const long at = RowOf(aat);
        return at >= 0 && page->GetCellText(at, PidConfigFrame::kUnitsColumn) == wxS("°F  (°F,°C)") &&
               page->GetCellText(at, PidConfigFrame::kPriorityColumn) == wxS("3") &&
               page->GetCellImage(at, 0) == PidConfigCheckedListCtrl::kCheckedSupported;
    }));
}

// A calculated parameter is ticked as supported only when every parameter it reads is: the
// default vehicle answers neither mass air flow ($10) nor manifold pressure ($0B), but it does
// answer speed ($0D) and engine speed ($0C).
TEST_F(PidConfigRoadTest, ACalculatedParameterIsSupportedOnlyWhenEveryParameterItReadsIs)
{
    StartAndConnect();
    auto *settings = FixedPage<SettingsStartFrame>(TorvaneFrame::kSettingsStartPage);
    ASSERT_NE(settings, nullptr);
    frame->ShowPage(settings);
    Click(settings, kPidConfigButtonId);
    page = FixedPage<PidConfigFrame>(TorvaneFrame::kPidConfigPage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return RowOf(wxS("SAE.RPM")) >= 0; }));
    // Only supported parameters are listed at first.
    EXPECT_GE(RowOf(wxS("CALC.IDLE_TIME")), 0);
    EXPECT_GE(RowOf(wxS("CALC.SPEED_CORRECTED")), 0);
    EXPECT_LT(RowOf(wxS("CALC.AIR_FLOW")), 0);
    EXPECT_LT(RowOf(wxS("CALC.BOOST")), 0);

    wxCheckBox *supportedOnly = page->GetSupportedOnlyCheckBox();
    supportedOnly->SetValue(false);
    wxCommandEvent changed(wxEVT_CHECKBOX, supportedOnly->GetId());
    changed.SetEventObject(supportedOnly);
    supportedOnly->GetEventHandler()->ProcessEvent(changed);
    const struct {
        const wxChar *id;
        bool supported;
    } cases[] = {
        {wxS("CALC.IDLE_TIME"), true},        // SAE.VSS and SAE.RPM
        {wxS("CALC.SPEED_CORRECTED"), true},  // SAE.VSS and a constant
        {wxS("CALC.AIR_FLOW"), false},        // SAE.MAF
        {wxS("CALC.BOOST"), false},           // SAE.MAP
        {wxS("CALC.AIR_DENSITY"), false},     // SAE.MAP and SAE.IAT
        {wxS("CALC.AFR_COMMANDED"), false},   // SAE.LAMBDA
        {wxS("CALC.VACUUM"), false},          // SAE.MAP
    };
    for (const auto &entry : cases) {
        const long row = RowOf(entry.id);
        ASSERT_GE(row, 0) << entry.id;
        const int image = page->GetCellImage(row, 0);
        const bool supported = image == PidConfigCheckedListCtrl::kCheckedSupported
                               || image == PidConfigCheckedListCtrl::kUncheckedSupported;
        EXPECT_EQ(supported, entry.supported) << entry.id;
    }
}
