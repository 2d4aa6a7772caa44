// The vehicle pages on the real program and the simulated ELM adapter: after a connection the
// Vehicle Info page shows the VIN read from the vehicle; the user enters the curb weight in
// kilograms and two lines of notes and saves, names the owner and saves, finds the weight on the
// Vehicle Settings page and changes it there to kilograms, saved with OK; the Vehicle Info page
// and the worker follow; both reports preview; and a restart on the same home shows every value
// again.
#include <wx/grid.h>
#include <wx/print.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "brevik/pages/torvanechildframe.h"
#include "brevik/vehicles/ownerinfoframe.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/vehicles/vehiclesettingsframe.h"
#include "programroadsupport.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"
#include "support/elmvehicle.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kVehicleSettingsButtonId = 21541;
constexpr int kVehicleInfoButtonId = 21542;
constexpr int kOwnerInfoButtonId = 21543;

class VehiclePagesRoadTest : public ProgramRoadTest
{
protected:
    template <typename Control> static void Type(Control *control, const wxString &text)
    {
        if constexpr (std::is_same_v<Control, wxSpinCtrl>)
            control->SetValue(text);
        else
            control->ChangeValue(text);
        wxCommandEvent changed(wxEVT_TEXT, control->GetId());
        changed.SetEventObject(control);
        changed.SetString(text);
        wxPostEvent(control, changed);
        ProcessEventsAndIdle();
    }
    // A page of the Settings start page, brought to the front by its button.
    template <typename Page> Page *Open(int button, TorvaneFrame::FixedPage slot)
    {
        Click(frame->GetFixedPage(TorvaneFrame::kSettingsStartPage), button);
        ProcessEventsAndIdle();
        auto *page = FixedPage<Page>(slot);
        EXPECT_EQ(frame->GetActivePage(), page);
        return page;
    }
    // The print preview of the page in front opens and is closed again.
    bool PreviewShows()
    {
        Command(MainCommand::kPrintPreviewId);
        ProcessEventsAndIdle();
        for (wxWindow *child : frame->GetChildren()) {
            if (auto *preview = dynamic_cast<wxPreviewFrame *>(child)) {
                preview->Close(true);
                ProcessEventsAndIdle();
                return true;
            }
        }
        return false;
    }
    static std::string Text(wxTextCtrl *field) { return field->GetValue().utf8_string(); }
    static std::string Cell(PWVehicleSettingsPanel *panel, const char *name, int column)
    {
        wxGrid *grid = panel->GetGrid();
        for (int row = 1; row < grid->GetNumberRows(); ++row) {
            if (grid->GetCellValue(row, 0) == wxString::FromUTF8(name))
                return grid->GetCellValue(row, column).utf8_string();
        }
        return "(no row)";
    }
    static int RowOf(PWVehicleSettingsPanel *panel, const char *name)
    {
        wxGrid *grid = panel->GetGrid();
        for (int row = 1; row < grid->GetNumberRows(); ++row) {
            if (grid->GetCellValue(row, 0) == wxString::FromUTF8(name))
                return row;
        }
        return -1;
    }
};

TEST_F(VehiclePagesRoadTest, WeightNotesAndOwnerGoRoundThePagesTheWorkerAndARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    auto *info = Open<VehicleInfoFrame>(kVehicleInfoButtonId, TorvaneFrame::kVehicleInfoPage);
    ASSERT_NE(info, nullptr);
    wxTextCtrl *vin = info->GetField(VehicleInfoFrame::kVinId);
    ASSERT_TRUE(WaitFor([&] { return Text(vin) == testsupport::kDefaultVin; })) << Text(vin);
    EXPECT_EQ(Text(info->GetField(VehicleInfoFrame::kMakeId)), "Alfa Romeo");

    Type(info->GetKilogramsControl(), wxS("1360"));
    EXPECT_EQ(info->GetPoundsControl()->GetValue(), 2998);
    Type(info->GetField(VehicleInfoFrame::kNotesId), wxS("new tyres\nroof rack"));
    Click(info, VehicleInfoFrame::kSaveChangesId);
    ProcessEventsAndIdle();
    EXPECT_FALSE(info->IsChanged());
    EXPECT_EQ(info->GetPoundsControl()->GetValue(), 2998);
    EXPECT_EQ(info->GetKilogramsControl()->GetValue(), 1359);

    auto *owner = Open<OwnerInfoFrame>(kOwnerInfoButtonId, TorvaneFrame::kOwnerInfoPage);
    ASSERT_NE(owner, nullptr);
    Type(owner->GetField(OwnerInfoFrame::kNameId), wxS("Ann Driver"));
    Click(owner, OwnerInfoFrame::kSaveChangesId);
    ProcessEventsAndIdle();
    const std::string description =
        frame->GetStatusBar()->GetStatusText(VehicleInfoFrame::kDescriptionField).utf8_string();
    EXPECT_EQ(description.rfind("Ann Driver - ", 0), 0u) << description;

    auto *settings =
        Open<VehicleSettingsFrame>(kVehicleSettingsButtonId, TorvaneFrame::kVehicleSettingsPage);
    ASSERT_NE(settings, nullptr);
    PWVehicleSettingsPanel *panel = settings->GetSettingsPanel();
    EXPECT_EQ(Cell(panel, "Curb weight", 1), "2998");
    EXPECT_EQ(Cell(panel, "Curb weight", 2), "lb");
    const int row = RowOf(panel, "Curb weight");
    ASSERT_GT(row, 0);
    panel->GetGrid()->SetCellValue(row, 2, wxS("kg"));
    panel->GetGrid()->SetCellValue(row, 1, wxS("1000"));
    // OK saves, as on the other settings pages; after the next idle time the program works with
    // the new weight.
    Click(settings, wxID_OK);
    ASSERT_TRUE(WaitFor([&] {
        PString held;
        return GetVehicleSettingValue(u"Curb weight", u"kg", held) && held == PString(u"1000");
    }));
    EXPECT_EQ(info->GetPoundsControl()->GetValue(), 2204);
    EXPECT_EQ(info->GetKilogramsControl()->GetValue(), 999);

    frame->ShowPage(info);
    EXPECT_TRUE(PreviewShows());
    frame->ShowPage(owner);
    EXPECT_TRUE(PreviewShows());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    // The user quits and starts again on the same home.
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    ASSERT_TRUE(WaitFor([] { return !IsObdiiWorkerRunning(); }));
    StartProgram();
    info = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
    owner = FixedPage<OwnerInfoFrame>(TorvaneFrame::kOwnerInfoPage);
    settings = FixedPage<VehicleSettingsFrame>(TorvaneFrame::kVehicleSettingsPage);
    ASSERT_TRUE(info && owner && settings);
    EXPECT_EQ(Text(info->GetField(VehicleInfoFrame::kVinId)), testsupport::kDefaultVin);
    EXPECT_EQ(Text(info->GetField(VehicleInfoFrame::kNotesId)), "new tyres\nroof rack");
    EXPECT_EQ(info->GetPoundsControl()->GetValue(), 2204);
    EXPECT_EQ(info->GetKilogramsControl()->GetValue(), 999);
    EXPECT_EQ(Text(owner->GetField(OwnerInfoFrame::kNameId)), "Ann Driver");
    EXPECT_EQ(Cell(settings->GetSettingsPanel(), "Curb weight", 1), "1000");
    EXPECT_EQ(Cell(settings->GetSettingsPanel(), "Curb weight", 2), "kg");
    PString held;
    EXPECT_TRUE(GetVehicleSettingValue(u"Curb weight", u"kg", held));
    EXPECT_EQ(held.ToWxString(), wxS("1000"));
}

} // namespace
