// The "Vehicle Settings" page in a real main window on a fleet file of its own: the settings
// panel's header and grid for the selected vehicle, grid edits stored with OK (Cancel shows the
// stored values again) and reloaded for the whole program at the next idle time, and Edit
// Vehicle through the vehicle settings dialog.
#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include "brevik/pages/contentfit.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/vehicles/vehiclesettingsdialog.h"
#include "brevik/vehicles/vehiclesettingsframe.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"
#include "vehicledialogsupport.h"
#include "vehiclepagetestsupport.h"

namespace {

using Page = VehicleSettingsFrame;

class VehicleSettingsPageTest : public VehiclePageTest
{
protected:
    void SetUp() override
    {
        VehiclePageTest::SetUp();
        page = FixedPage<Page>(TorvaneFrame::kVehicleSettingsPage);
        ASSERT_NE(page, nullptr);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
    }

    PWVehicleSettingsPanel *Panel() const { return page->GetSettingsPanel(); }
    wxGrid *Grid() const { return Panel()->GetGrid(); }
    std::string Title() const { return Panel()->GetTitleText()->GetLabel().utf8_string(); }
    std::string Owner() const { return Panel()->GetOwnerTextControl()->GetLabel().utf8_string(); }
    std::string Vin() const { return Panel()->GetVinTextControl()->GetLabel().utf8_string(); }
    int RowOf(const char *name) const
    {
        for (int row = 1; row < Grid()->GetNumberRows(); ++row) {
            if (Grid()->GetCellValue(row, 0) == wxString::FromUTF8(name))
                return row;
        }
        return -1;
    }
    std::string Cell(const char *name, int column) const
    {
        const int row = RowOf(name);
        return row < 0 ? std::string("(no row)") : Grid()->GetCellValue(row, column).utf8_string();
    }

    // A click on one of the page's buttons, as the button sends it.
    void Press(wxWindowID id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    Page *page = nullptr;
};

TEST_F(VehicleSettingsPageTest, WithoutAVehicleTheHeaderSaysSoAndTheGridIsNotBuilt)
{
    Select(kNoVehicleKey);
    EXPECT_EQ(Title(), "Invalid Vehicle");
    EXPECT_EQ(Owner(), "Owner: ");
    EXPECT_EQ(Vin(), "VIN: ");
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(Panel()->GetId(), Page::kPanelId);
    EXPECT_FALSE(page->CanPrint());

    // A grid built for a vehicle stays as it was when the vehicle goes.
    const uint32_t key = AddVehicle();
    Select(key);
    const int rows = Grid()->GetNumberRows();
    EXPECT_EQ(rows, 1 + PWVehicleSettingsPanel::kFixedRowCount);
    ASSERT_EQ(Fleet().DeleteVehicle(key, false), kFleetDbSuccess);
    page->RefreshVehicleSettings();
    EXPECT_EQ(Title(), "Invalid Vehicle");
    EXPECT_EQ(Grid()->GetNumberRows(), rows);
}

TEST_F(VehicleSettingsPageTest, AGridEditIsStoredWithOkAndReloadedForTheWholeProgramAtIdleTime)
{
    const uint32_t key = AddVehicle();
    Fleet().SetOwnerName(key, u"Ann");
    Fleet().SetVin(key, u"1G4WS52M5AB123456");
    Fleet().SetWeightPounds(key, 2998);
    Select(key);
    EXPECT_EQ(Title(), "2004 Buick Century Gasoline");
    EXPECT_EQ(Owner(), "Owner: Ann");
    EXPECT_EQ(Vin(), "VIN: 1G4WS52M5AB123456");
    EXPECT_EQ(Cell("Curb weight", 1), "2998");
    EXPECT_EQ(Cell("Curb weight", 2), "lb");

    auto *info = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
    ASSERT_NE(info, nullptr);
    // As the user leaves the two cells: the unit first, then the value.
    const int row = RowOf("Curb weight");
    static_cast<void>(Reloaded()); // the selection's own
    Grid()->SetCellValue(row, 2, wxS("kg"));
    Grid()->SetCellValue(row, 1, wxS("1000"));
    PString stored;
    ASSERT_NE(Fleet().GetVehicleSetting(key, u"Curb weight", u"kg", stored), kFleetDbSuccess)
        << "nothing is stored before OK";
    ProcessEventsAndIdle();
    EXPECT_FALSE(Reloaded());
    Press(wxID_OK);
    ASSERT_EQ(Fleet().GetVehicleSetting(key, u"Curb weight", u"kg", stored), kFleetDbSuccess);
    EXPECT_EQ(stored.ToWxString(), wxS("1000"));
    ProcessEventsAndIdle();
    EXPECT_TRUE(Reloaded());
    PString held;
    EXPECT_TRUE(GetVehicleSettingValue(u"Curb weight", u"kg", held));
    EXPECT_EQ(held.ToWxString(), wxS("1000"));
    EXPECT_EQ(info->GetPoundsControl()->GetValue(), 2204);
    EXPECT_EQ(info->GetKilogramsControl()->GetValue(), 999);
    EXPECT_EQ(Cell("Curb weight", 1), "1000");
    EXPECT_EQ(Cell("Curb weight", 2), "kg");
}

TEST_F(VehicleSettingsPageTest, CancelShowsTheStoredValuesAgainAndStoresNothing)
{
    const uint32_t key = AddVehicle();
    Fleet().SetWeightPounds(key, 2998);
    Select(key);
    const int row = RowOf("Curb weight");
    ASSERT_GT(row, 0);
    Grid()->SetCellValue(row, 1, wxS("3100"));
    const int notes = RowOf("Drag coefficient");
    ASSERT_GT(notes, 0);
    Grid()->SetCellValue(notes, 1, wxS("0.31"));
    ASSERT_TRUE(Panel()->HasHeldEdits());
    Press(wxID_CANCEL);
    EXPECT_FALSE(Panel()->HasHeldEdits());
    EXPECT_EQ(Cell("Curb weight", 1), "2998") << "the stored value again";
    EXPECT_EQ(Cell("Drag coefficient", 1), "");
    PString stored;
    EXPECT_NE(Fleet().GetVehicleSetting(key, u"Drag coefficient", u"", stored), kFleetDbSuccess);
    // OK afterwards has nothing to store; an edit then OK stores only that edit.
    Press(wxID_OK);
    ProcessEventsAndIdle();
    Grid()->SetCellValue(notes, 1, wxS("0.29"));
    Press(wxID_OK);
    ASSERT_EQ(Fleet().GetVehicleSetting(key, u"Drag coefficient", u"", stored), kFleetDbSuccess);
    EXPECT_EQ(stored.ToWxString(), wxS("0.29"));
    EXPECT_EQ(Cell("Curb weight", 1), "2998");
}

TEST_F(VehicleSettingsPageTest, EditVehicleReloadsWhateverTheDialogAnswers)
{
    const uint32_t key = AddVehicle();
    Select(key);
    auto *info = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
    ASSERT_NE(info, nullptr);

    ScriptedVehicleDialogHook hook;
    // Cancelled: still a reload, which every page follows (the other page drops its edit).
    VehiclePageTest::Type(info->GetField(VehicleInfoFrame::kMakeId), wxS("typed"));
    Page::OnEditVehicle();
    EXPECT_EQ(hook.kinds, std::vector<std::string>{"VehicleSettingsDialog"});
    EXPECT_TRUE(Reloaded());
    EXPECT_FALSE(info->IsChanged());

    // Changed: the new description shows above the grid.
    hook.script = [](wxDialog *shown) {
        auto *dialog = dynamic_cast<VehicleSettingsDialog *>(shown);
        if (!dialog)
            return int(wxID_CANCEL);
        FillVehicleSettingsAndPressOk(dialog, wxS("2010"), wxS("Kia"), wxS("Rio"), wxS("Diesel"),
                                      wxS("Bo"));
        return int(wxID_OK);
    };
    Page::OnEditVehicle();
    EXPECT_EQ(Title(), "2010 Kia Rio Diesel");
    EXPECT_EQ(Owner(), "Owner: Bo");
    EXPECT_TRUE(hook.boxes.empty());

    // Without a vehicle no dialog opens, and the reload still runs.
    hook.kinds.clear();
    Select(kNoVehicleKey);
    Page::OnEditVehicle();
    EXPECT_TRUE(hook.kinds.empty());
    EXPECT_TRUE(Reloaded());
    EXPECT_EQ(Title(), "Invalid Vehicle");
}

// The grid's heading and its first settings, as the page must show at least.
int LeastGridRows(const wxGrid *grid)
{
    int height = 0;
    for (int row = 0; row < 5 && row < grid->GetNumberRows(); ++row)
        height += grid->GetRowSize(row);
    return height;
}

// The window's rectangle in the whole area the page scrolls over.
wxRect InScrolledArea(wxScrolledWindow *scroller, wxWindow *window)
{
    wxRect rect = window->GetScreenRect();
    rect.SetPosition(scroller->CalcUnscrolledPosition(scroller->ScreenToClient(rect.GetPosition())));
    return rect;
}

TEST_F(VehicleSettingsPageTest, TheGridKeepsRoomForItsRowsOnASmallWindowAndFillsTheRoomOfALargeOne)
{
    Select(AddVehicle());
    ASSERT_GT(Grid()->GetNumberRows(), 5);
    auto *scroller = dynamic_cast<wxScrolledWindow *>(Panel()->GetParent());
    wxWindow *ok = page->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    const struct {
        wxSize window;
        bool scrolls;
    } cases[] = {{wxSize(600, 450), true}, {wxSize(500, 400), true}, {wxSize(1200, 1000), false}};
    for (const auto &entry : cases) {
        SCOPED_TRACE(std::to_string(entry.window.x) + "x" + std::to_string(entry.window.y));
        frame->SetSize(entry.window);
        frame->SendSizeEvent();
        ProcessEventsAndIdle();
        ProcessEventsAndIdle();
        EXPECT_GE(Grid()->GetSize().y, LeastGridRows(Grid()));
        EXPECT_GT(Grid()->GetSize().x, 0);
        ASSERT_NE(scroller, nullptr) << "the page scrolls its content";
        // What the page cannot show it scrolls to: the grid and the buttons below it.
        const wxRect area(AtLeast(scroller->GetVirtualSize(), scroller->GetClientSize()));
        EXPECT_TRUE(area.Contains(InScrolledArea(scroller, Grid())));
        EXPECT_TRUE(area.Contains(InScrolledArea(scroller, ok)));
        EXPECT_EQ(scroller->GetVirtualSize().y > scroller->GetClientSize().y, entry.scrolls);
        if (entry.scrolls)
            continue;
        // With room to spare the grid takes it, down to the buttons, as it always has.
        EXPECT_GT(Grid()->GetSize().y, LeastGridRows(Grid()) + 100);
        EXPECT_LT(InScrolledArea(scroller, ok).y - InScrolledArea(scroller, Grid()).GetBottom(), 40);
    }
}

} // namespace
