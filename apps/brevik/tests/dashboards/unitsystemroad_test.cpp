// One vehicle, one unit system: in the real program on the simulated adapter the shipped Graphs,
// Tables & Maps and Gauges pages show the monitored speed and coolant temperature in the same
// units and numbers, metric as the parameters start and English once the user switches them on
// the PID Config page; a table entry the user sets to metric in its settings keeps km/h while the
// vehicle is English.
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>

#include "brevik/app/dashboardcallbacks.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/tablesettingsdialog.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "morvex/quentengine.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/skinset/skinscreen.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

constexpr int kGraphsButtonId = 21533;
constexpr int kTablesMapsButtonId = 21534;
// The shipped layouts: the graph's slots and the table's rows of the two parameters.
constexpr int kSpeedSlot = 1;
constexpr int kCoolantSlot = 2;
constexpr int kSpeedRow = 1;
constexpr int kCoolantRow = 2;
// The simulated engine: 50 km/h and 83 degrees C.
constexpr double kKmh = 50;
constexpr double kMph = 50 / 1.609344;
constexpr double kCelsius = 83;
constexpr double kFahrenheit = 83 * 1.8 + 32;

// A number and its unit as a page shows them.
struct Shown
{
    wxString value;
    wxString units;

    double Number() const
    {
        double number = 0;
        return value.Strip(wxString::both).ToCDouble(&number) ? number : -1e9;
    }
};

std::ostream &operator<<(std::ostream &out, const Shown &shown)
{
    return out << '"' << shown.value.utf8_string() << "\" \"" << shown.units.utf8_string() << '"';
}

// Picks a table entry in the table's settings, presses a unit system's radio button, then OK.
class TableUnitAnswer : public wxModalDialogHook
{
public:
    TableUnitAnswer(int row, int radioId) : m_row(row), m_radioId(radioId) { Register(); }
    ~TableUnitAnswer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *settings = dynamic_cast<TableSettingsDialog *>(dialog);
        if (!settings)
            return wxID_CANCEL;
        ++shown;
        auto *list = dynamic_cast<wxListBox *>(settings->FindWindow(TableSettingsDialog::IdParameterList));
        auto *radio = dynamic_cast<wxRadioButton *>(settings->FindWindow(m_radioId));
        if (!list || !radio)
            return wxID_CANCEL;
        list->SetSelection(m_row);
        wxCommandEvent picked(wxEVT_LISTBOX, TableSettingsDialog::IdParameterList);
        picked.SetEventObject(list);
        picked.SetInt(m_row);
        list->GetEventHandler()->ProcessEvent(picked);
        radio->SetValue(true);
        wxCommandEvent pressed(wxEVT_RADIOBUTTON, m_radioId);
        pressed.SetEventObject(radio);
        pressed.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(pressed);
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    int m_row;
    int m_radioId;
};

} // namespace

class UnitSystemRoadTest : public ProgramRoadTest
{
protected:
    DashboardFrame *Tab(const wxString &title)
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == title)
                return page;
        }
        return nullptr;
    }
    template <typename Item> Item *FirstItem(const wxString &title)
    {
        DashboardFrame *page = Tab(title);
        DashBoard *view = page ? page->GetDashBoard() : nullptr;
        return view && view->GetBoxCount() > 0 ? dynamic_cast<Item *>(view->GetBox(0)->GetItem())
                                               : nullptr;
    }
    // What the Graphs page draws in a slot's value and units areas.
    Shown OnGraph(int slot)
    {
        DashboardFrame *page = Tab(wxS("Graphs"));
        Graph *graph = FirstItem<Graph>(wxS("Graphs"));
        if (!graph)
            return {};
        page->GetDashBoard()->RenderBoxBitmap(0, 800, 600);
        return {graph->TextAreaAt(GraphInfo::kValueArea + slot)->shownText,
                graph->TextAreaAt(GraphInfo::kUnitsArea + slot)->shownText.Strip(wxString::both)};
    }
    // What the Tables & Maps page's table shows in a row's Value and Units cells.
    Shown OnTable(int row)
    {
        auto *table = FirstItem<DashboardTable>(wxS("Tables & Maps"));
        if (!table || !table->GetWindow())
            return {};
        Tab(wxS("Tables & Maps"))->UpdateValues();
        wxGrid *grid = table->GetWindow()->GetGrid();
        if (row >= grid->GetNumberRows())
            return {};
        return {grid->GetCellValue(row, table->FindGridColumn(2)),
                grid->GetCellValue(row, table->FindGridColumn(3))};
    }
    // What the Gauges page's texts show: a number and the caption naming its units.
    Shown OnGauges(const char16_t *number, const char16_t *caption)
    {
        MorvexFrame *page = nullptr;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount() && !page; ++tab)
            page = dynamic_cast<MorvexFrame *>(notebook->GetPage(tab));
        // The shipped skin set's screen.
        SkinScreen *screen = page ? page->GetSkinSet().GetCurrentScreen() : nullptr;
        Quentboard *board = screen ? screen->GetDashboard() : nullptr;
        auto *value = board ? dynamic_cast<QuentText *>(QuentFindObject(board, number)) : nullptr;
        auto *units = board ? dynamic_cast<QuentText *>(QuentFindObject(board, caption)) : nullptr;
        if (!value || !units)
            return {};
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        wxString unitsText = units->GetShownText().ToWxString();
        unitsText.StartsWith(wxS("Coolant "), &unitsText);
        return {value->GetShownText().ToWxString(), unitsText};
    }
    static bool Shows(const Shown &shown, double number, const wxString &units)
    {
        // Within the display's precision: whole numbers on both pages.
        return shown.units == units && std::abs(shown.Number() - number) <= 0.5;
    }
    // Speed and coolant on both pages, read until they show the units and numbers asked.
    void ExpectBothPages(double speed, const wxString &speedUnits, double coolant,
                         const wxString &coolantUnits)
    {
        EXPECT_TRUE(WaitFor([&] { return Shows(OnGraph(kSpeedSlot), speed, speedUnits); }))
            << OnGraph(kSpeedSlot);
        EXPECT_TRUE(WaitFor([&] { return Shows(OnTable(kSpeedRow), speed, speedUnits); }))
            << OnTable(kSpeedRow);
        EXPECT_TRUE(WaitFor([&] { return Shows(OnGraph(kCoolantSlot), coolant, coolantUnits); }))
            << OnGraph(kCoolantSlot);
        EXPECT_TRUE(WaitFor([&] { return Shows(OnTable(kCoolantRow), coolant, coolantUnits); }))
            << OnTable(kCoolantRow);
        EXPECT_TRUE(WaitFor([&] { return Shows(OnGauges(u"speed", u"speedunits"), speed, speedUnits); }))
            << OnGauges(u"speed", u"speedunits");
        EXPECT_TRUE(WaitFor([&] {
            return Shows(OnGauges(u"coolant", u"coolantlabel"), coolant, coolantUnits);
        })) << OnGauges(u"coolant", u"coolantlabel");
    }
    // On the PID Config page: the rows of the ids selected, then the unit system's button.
    void SwitchOnPidConfigPage(std::initializer_list<const char *> ids, int buttonId)
    {
        PidConfigFrame *page = OpenPidConfigPage();
        ASSERT_NE(page, nullptr);
        PidConfigCheckedListCtrl *list = page->GetList();
        const auto &rows = page->GetRows();
        int selected = 0;
        for (long row = 0; row < list->GetItemCount(); ++row) {
            bool wanted = false;
            for (const char *id : ids)
                wanted = wanted || rows[static_cast<size_t>(row)].ToWxString() == wxString(id);
            selected += wanted ? 1 : 0;
            list->SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        ASSERT_EQ(selected, static_cast<int>(ids.size()));
        Click(page, buttonId);
        for (const char *id : ids) {
            ASSERT_TRUE(WaitFor([&] {
                ObdiiPidInfoRecord info{};
                return GetPidConfiguration()->GetPidInfoByUniqueId(PString(wxString(id)), info) &&
                       info.UnitSystem == (buttonId == PidConfigFrame::kEnglishId ? 1 : 0);
            })) << id;
        }
    }
};

TEST_F(UnitSystemRoadTest, GraphsAndTablesShowTheVehiclesUnitSystemAndAnEntrySetByTheUserKeepsItsOwn)
{
    // The program's start registers the vector dashboards' value lookups.
    RegisterDashboardCallbacks();
    StartAndConnect();
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kGraphsButtonId);
    ProcessEventsAndIdle();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kTablesMapsButtonId);
    ProcessEventsAndIdle();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kGaugesId);
    ProcessEventsAndIdle();
    ASSERT_NE(FirstItem<Graph>(wxS("Graphs")), nullptr);
    ASSERT_NE(FirstItem<DashboardTable>(wxS("Tables & Maps")), nullptr);
    ASSERT_EQ(FirstItem<Graph>(wxS("Graphs"))->GetInfo().parameter_info[kSpeedSlot].uniqueId, wxS("SAE.VSS"));
    ASSERT_EQ(FirstItem<Graph>(wxS("Graphs"))->GetInfo().parameter_info[kCoolantSlot].uniqueId, wxS("SAE.ECT"));
    ASSERT_EQ(FirstItem<DashboardTable>(wxS("Tables & Maps"))->GetPids()[kSpeedRow].uniqueId, wxS("SAE.VSS"));
    ASSERT_EQ(FirstItem<DashboardTable>(wxS("Tables & Maps"))->GetPids()[kCoolantRow].uniqueId, wxS("SAE.ECT"));
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));

    // Metric, as every parameter starts: km/h and degrees C on both pages.
    ExpectBothPages(kKmh, wxS("km/h"), kCelsius, wxS("°C"));

    // The vehicle's speed and coolant switched to English on the PID Config page.
    SwitchOnPidConfigPage({"SAE.VSS", "SAE.ECT"}, PidConfigFrame::kEnglishId);
    ExpectBothPages(kMph, wxS("mph"), kFahrenheit, wxS("°F"));

    // The user sets the table's speed to metric: it keeps km/h, the rest follows the vehicle.
    {
        TableUnitAnswer answer(kSpeedRow, TableSettingsDialog::IdMetric);
        Tab(wxS("Tables & Maps"))->GetDashBoard()->GetBox(0)->ShowSettings();
        ASSERT_EQ(answer.shown, 1);
    }
    EXPECT_TRUE(WaitFor([&] { return Shows(OnTable(kSpeedRow), kKmh, wxS("km/h")); })) << OnTable(kSpeedRow);
    EXPECT_TRUE(Shows(OnGraph(kSpeedSlot), kMph, wxS("mph"))) << OnGraph(kSpeedSlot);
    EXPECT_TRUE(Shows(OnTable(kCoolantRow), kFahrenheit, wxS("°F"))) << OnTable(kCoolantRow);

    // Back to metric on the PID Config page: the user's entry stays metric with the rest.
    SwitchOnPidConfigPage({"SAE.VSS", "SAE.ECT"}, PidConfigFrame::kMetricId);
    ExpectBothPages(kKmh, wxS("km/h"), kCelsius, wxS("°C"));
}
