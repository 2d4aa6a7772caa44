// Freeze frames and monitors of the simulated car in the real program: a frame read through an
// adapter that refuses the response-count digit on freeze-frame requests, the code that froze it,
// "no freeze frame stored" once the codes are gone, the frame number's step reading the second
// stored frame and then none,
// and a diesel's monitors named as a diesel's.
#include <algorithm>
#include <memory>

#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/monitorstatusframe.h"
#include "programroadsupport.h"
#include "support/drivemodel.h"

namespace {

using testsupport::DriveCycle;
using testsupport::DriveModel;

constexpr int kReadFreezeFrameId = 18002;
constexpr int kFrameNumberId = 18003;
constexpr int kReadMonitorsId = 18502;

class FreezeFrameRoadTest : public ProgramRoadTest
{
protected:
    // Counts the results of one kind that reach the main window (the page's handler runs after).
    void CountResults(wxEventType type)
    {
        auto counter = results;
        frame->Bind(wxEventTypeTag<wxEvent>(type), [counter](wxEvent &event) {
            ++*counter;
            event.Skip();
        });
    }

    static std::vector<std::string> Column(wxGrid *grid, int column)
    {
        std::vector<std::string> out;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            out.push_back(grid->GetCellValue(row, column).utf8_string());
        return out;
    }

    // Every cell, row by row.
    static std::vector<std::string> Cells(wxGrid *grid)
    {
        std::vector<std::string> out;
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            const std::vector<std::string> cells = Column(grid, column);
            out.insert(out.end(), cells.begin(), cells.end());
        }
        return out;
    }

    // Mode $02 requests the adapter was sent with the count digit (an odd number of digits).
    size_t FreezeRequestsWithDigit() const
    {
        const std::vector<std::string> commands = sim.Commands();
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [](const std::string &c) {
            return c.compare(0, 2, "02") == 0 && c.size() % 2 == 1;
        }));
    }

    std::shared_ptr<int> results = std::make_shared<int>(0);
};

} // namespace

TEST_F(FreezeFrameRoadTest, AFrameReadsThroughAnAdapterRefusingTheCountDigitAndNamesItsCode)
{
    sim.SetDrive(std::make_shared<const DriveModel>(DriveCycle::City));
    sim.SetCountDigitRefusedModes({0x02});
    StartAndConnect();
    auto *page = FixedPage<FreezeFrameDataFrame>(TorvaneFrame::kFreezeFrameDataPage);
    ASSERT_NE(page, nullptr);
    CountResults(ObdiiGetFreezeFrameDataEventType);

    Click(page, kReadFreezeFrameId);
    ASSERT_TRUE(WaitFor([&] { return *results == 1; }));
    wxGrid *grid = page->GetGrid();
    const std::vector<std::string> ids = Column(grid, 0);
    // Every value of the frame: engine speed, road speed, coolant, load and the rest.
    EXPECT_GE(ids.size(), 10u);
    for (const char *id : {"SAE.RPM", "SAE.VSS", "SAE.ECT", "SAE.LOAD_PCT"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(page->GetCodeLabel()->GetLabel(),
              wxS("Trouble code that stored the freeze frame: P0133"));
    // The digit was tried once on mode $02 and then left out for the connection.
    EXPECT_EQ(FreezeRequestsWithDigit(), 1u);

    // The codes cleared, the engine keeps no frame: said as such, not as a failed read.
    ASSERT_TRUE(sim.SetStoredCodes(0, {}));
    Click(page, kReadFreezeFrameId);
    ASSERT_TRUE(WaitFor([&] { return *results == 2; }));
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 0), wxS("No freeze frame stored for frame number 0."));
    EXPECT_TRUE(page->GetCodeLabel()->GetLabel().IsEmpty());
}

TEST_F(FreezeFrameRoadTest, TheFrameNumbersStepReadsThatFrame)
{
    sim.SetDrive(std::make_shared<const DriveModel>(DriveCycle::City));
    StartAndConnect();
    auto *page = FixedPage<FreezeFrameDataFrame>(TorvaneFrame::kFreezeFrameDataPage);
    ASSERT_NE(page, nullptr);
    CountResults(ObdiiGetFreezeFrameDataEventType);
    Click(page, kReadFreezeFrameId);
    ASSERT_TRUE(WaitFor([&] { return *results == 1; }));
    ASSERT_GE(page->GetGrid()->GetNumberRows(), 10);

    const std::vector<std::string> firstIds = Column(page->GetGrid(), 0);
    const std::vector<std::string> firstCells = Cells(page->GetGrid());
    EXPECT_EQ(page->GetCodeLabel()->GetLabel(),
              wxS("Trouble code that stored the freeze frame: P0133"));

    // The "+" of the frame number: the engine holds frame 1 too, stored by its second code at
    // another moment of the drive.
    wxSpinCtrl *number = page->GetFrameNumberControl();
    auto stepTo = [&](int frameNumber) {
        number->SetValue(frameNumber);
        wxSpinEvent step(wxEVT_SPINCTRL, kFrameNumberId);
        step.SetEventObject(number);
        step.SetPosition(frameNumber);
        number->GetEventHandler()->ProcessEvent(step);
    };
    stepTo(1);
    ASSERT_TRUE(WaitFor([&] { return *results == 2; }));
    ASSERT_GE(page->GetGrid()->GetNumberRows(), 10);
    EXPECT_EQ(page->GetCodeLabel()->GetLabel(),
              wxS("Trouble code that stored the freeze frame: P0300"));
    EXPECT_EQ(Column(page->GetGrid(), 0), firstIds);
    EXPECT_NE(Cells(page->GetGrid()), firstCells) << "frame 1 shows frame 0's values";

    // The engine keeps no third frame.
    stepTo(2);
    ASSERT_TRUE(WaitFor([&] { return *results == 3; }));
    ASSERT_EQ(page->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 0),
              wxS("No freeze frame stored for frame number 2."));
}

TEST_F(FreezeFrameRoadTest, ADieselsMonitorsCarryDieselNamesOnThePageAndInItsPrintout)
{
    sim.SetDiesel(true);
    StartAndConnect();
    auto *page = FixedPage<MonitorStatusFrame>(TorvaneFrame::kMonitorStatusPage);
    ASSERT_NE(page, nullptr);
    CountResults(ObdiiMonitorStatusEventType);
    Click(page, kReadMonitorsId);
    ASSERT_TRUE(WaitFor([&] { return *results == 1; }));

    EXPECT_EQ(Column(page->GetContinuousGrid(), 0),
              (std::vector<std::string>{"Misfire", "Fuel System", "Comprehensive Component"}));
    EXPECT_EQ(Column(page->GetNonContinuousGrid(), 0),
              (std::vector<std::string>{"NMHC Catalyst", "NOx/SCR Monitor", "Boost Pressure",
                                        "Exhaust Gas Sensor", "PM Filter", "EGR/VVT System"}));
    EXPECT_EQ(Column(page->GetNonContinuousGrid(), 1),
              (std::vector<std::string>{"Complete", "Complete", "Complete", "Complete",
                                        "Incomplete", "Complete"}));
    const wxString body = page->BuildPrintBody();
    EXPECT_NE(body.Find(wxS("NOx/SCR Monitor")), wxNOT_FOUND);
    EXPECT_EQ(body.Find(wxS("Heated Catalyst")), wxNOT_FOUND);
    EXPECT_EQ(body.Find(wxS("Reserved")), wxNOT_FOUND);
}
