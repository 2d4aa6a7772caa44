// Reads that fail in the real program on the simulated adapter say so on their pages, and a read
// that succeeded with nothing in it keeps its "none" text: the oxygen sensors, the trouble codes,
// the freeze frame and the tire refresh.
#include <algorithm>

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/oxygensensorsframe.h"
#include "brevik/diagnostics/tiremanagementframe.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "programroadsupport.h"

namespace {

constexpr int kReadTroubleCodesId = 17512;
constexpr int kReadFreezeFrameId = 18002;

bool StartsWith(const wxString &text, const char *start)
{
    return text.utf8_string().rfind(start, 0) == 0;
}

class FailedReadsRoadTest : public ProgramRoadTest
{
protected:
    // Counts the results of one kind that reach the handler (the window's own handler runs after).
    int CountResults(wxEvtHandler *handler, wxEventType type)
    {
        auto counter = std::make_shared<int>(0);
        counters.push_back(counter);
        handler->Bind(wxEventTypeTag<wxEvent>(type), [counter](wxEvent &event) {
            ++*counter;
            event.Skip();
        });
        return static_cast<int>(counters.size() - 1);
    }
    int Results(int counter) const { return *counters[static_cast<size_t>(counter)]; }

    std::vector<std::shared_ptr<int>> counters;
};

} // namespace

TEST_F(FailedReadsRoadTest, OxygenSensorsSayTheReadFailedAndNotPresentOnlyAfterARead)
{
    StartAndConnect();
    auto *page = FixedPage<OxygenSensorsFrame>(TorvaneFrame::kOxygenSensorsPage);
    ASSERT_NE(page, nullptr);
    const int results = CountResults(frame, ObdiiO2SensorTestResultsEventType);

    // The simulated engine answers neither PID $13 nor $1D.
    Click(page, OxygenSensorsFrame::kReadId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 1; }));
    EXPECT_NE(page->GetReadStatus(), 0u);
    for (int row = 0; row < 4; ++row) {
        for (int column : {1, 3}) {
            EXPECT_EQ(page->GetLocationText(row, column)->GetLabel(), wxS("Read Failed"))
                << row << "," << column;
        }
    }
    // Its tooltip says why, whole: the vehicle answered no data.
    const wxString why = page->GetLocationText(0, 1)->GetToolTipText();
    EXPECT_NE(why.Find(wxS("no oxygen sensor data")), wxNOT_FOUND) << why;
    EXPECT_EQ(page->GetFuelSystemText(1)->GetLabel(), wxS("Unknown")) << "nothing was read";

    // Answered, with no sensor fitted: that is "Not Present".
    ASSERT_TRUE(sim.SetAnswer(0, "0113", "41 13 00"));
    ASSERT_TRUE(sim.SetAnswer(0, "0103", "41 03 02 00"));
    Click(page, OxygenSensorsFrame::kReadId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 2; }));
    EXPECT_EQ(page->GetReadStatus(), 0u);
    for (int row = 0; row < 4; ++row) {
        for (int column : {1, 3})
            EXPECT_EQ(page->GetLocationText(row, column)->GetLabel(), wxS("Not Present"));
    }
    EXPECT_EQ(page->GetFuelSystemText(0)->GetLabel(), wxS("Closed Loop"));
    // The car has no second fuel system ($00), which the freeze frame names as this page does.
    EXPECT_EQ(page->GetFuelSystemText(1)->GetLabel(), wxS("Not present"));
}

TEST_F(FailedReadsRoadTest, TroubleCodeListsTellAFailedReadFromNoCodes)
{
    StartAndConnect();
    auto *page = FixedPage<TroubleCodeFrame>(TorvaneFrame::kTroubleCodePage);
    ASSERT_NE(page, nullptr);
    const int results = CountResults(frame, ObdiiScanTroubleCodesEventType);

    // Stored codes are answered; no ECU answers the pending-code request.
    Click(page, kReadTroubleCodesId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 1; }));
    wxListCtrl *stored = page->GetStoredList();
    ASSERT_EQ(stored->GetItemCount(), 2);
    EXPECT_EQ(stored->GetItemText(0, 0), wxS("P0133"));
    wxListCtrl *pending = page->GetPendingList();
    ASSERT_EQ(pending->GetItemCount(), 1);
    EXPECT_TRUE(StartsWith(pending->GetItemText(0, 1), "Read Failed (Error "))
        << pending->GetItemText(0, 1);

    // Every ECU answers with no pending code: that is "none".
    ASSERT_TRUE(sim.SetAnswer(0, "07", "47 00"));
    ASSERT_TRUE(sim.SetAnswer(1, "07", "47 00"));
    Click(page, kReadTroubleCodesId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 2; }));
    ASSERT_EQ(pending->GetItemCount(), 1);
    EXPECT_EQ(pending->GetItemText(0, 1), wxS("No Pending Codes Detected"));
}

TEST_F(FailedReadsRoadTest, AFreezeFrameTheVehicleAnswersWithNoDataSaysNoneIsStoredWhole)
{
    StartAndConnect();
    auto *page = FixedPage<FreezeFrameDataFrame>(TorvaneFrame::kFreezeFrameDataPage);
    ASSERT_NE(page, nullptr);
    const int results = CountResults(frame, ObdiiGetFreezeFrameDataEventType);

    // The simulated vehicle answers every freeze-frame request "NO DATA": it keeps no frame,
    // which is its normal answer, not a failed read.
    Click(page, kReadFreezeFrameId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 1; }));
    wxGrid *grid = page->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    const wxString text = grid->GetCellValue(0, 0);
    EXPECT_TRUE(StartsWith(text, "No freeze frame stored")) << text;
    EXPECT_EQ(text.Find(wxS("Read Failed")), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(wxS("not an OBD-II parameter")), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(wxS("More processing")), wxNOT_FOUND) << text;
    int rows = 0, columns = 0;
    grid->GetCellSize(0, 0, &rows, &columns);
    EXPECT_EQ(columns, grid->GetNumberCols()) << "the text spans the row";
    // The whole text shows: the row is as tall as the lines it wraps to across the row.
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetCellFont(0, 0));
    const wxSize extent = dc.GetTextExtent(text);
    int width = 0;
    for (int column = 0; column < grid->GetNumberCols(); ++column)
        width += grid->GetColSize(column);
    const int lines = (extent.GetWidth() + width - 1) / std::max(width, 1);
    EXPECT_GE(grid->GetRowSize(0), lines * extent.GetHeight()) << text;
    EXPECT_NE(page->BuildPrintBody().Find(wxS("No freeze frame stored")), wxNOT_FOUND);
}

TEST_F(FailedReadsRoadTest, ATireRefreshSaysWhatItFound)
{
    StartAndConnect();
    auto *page = FixedPage<TireManagementFrame>(TorvaneFrame::kTireManagementPage);
    ASSERT_NE(page, nullptr);
    const int results = CountResults(page, ObdiiPidValueByDataIdEventType);
    wxGrid *table = page->GetTable();
    EXPECT_EQ(table->GetCellValue(0, 1), wxS("N/A")) << "nothing read yet";

    // The vehicle's parameters hold no tire data: each cell says so instead of staying "N/A".
    Click(page, TireManagementFrame::kRefreshId);
    ASSERT_TRUE(WaitFor([&] { return Results(results) == 1; }));
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table->GetCellValue(row, 1), wxS("Not Supported")) << row;
        EXPECT_EQ(table->GetCellValue(row, 4), wxS("Not Supported")) << row;
    }
}

// A parameter the vehicle has but did not answer reads "Read Failed", a value clears it.
TEST(TireReadStatus, AFailedScanReadsReadFailedUntilAValueComes)
{
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    auto *page = new TireManagementFrame(frame, 10396, wxS("Tire Management"));
    wxArrayString ids;
    ids.Add(wxS("TIRE_PRES_RF"));
    ids.Add(wxS("TIRE_TRANSID_RF"));
    ObdiiPidValueArray values;
    values.Add(ObdiiPidValue());
    values.Add(ObdiiPidValue());
    PArrayBool succeeded;
    succeeded.Add(false);
    succeeded.Add(false);
    PArrayUint32 statuses;
    statuses.Add(kStatusNoResponse);
    statuses.Add(kStatusPidNotFound);
    ObdiiPidValueByDataIdEvent failed(values, ids, succeeded, statuses);
    page->GetEventHandler()->ProcessEvent(failed);
    EXPECT_EQ(page->GetTable()->GetCellValue(0, 1), wxS("Read Failed"));
    EXPECT_EQ(page->GetTable()->GetCellValue(0, 4), wxS("Not Supported"));

    ObdiiPidValue pressure;
    pressure.m_type = kObdiiPidValueNumber;
    pressure.m_englishValue = 32.0;
    pressure.m_metricValue = 220.0;
    ObdiiPidValueArray answered;
    answered.Add(pressure);
    wxArrayString one;
    one.Add(wxS("TIRE_PRES_RF"));
    PArrayBool yes;
    yes.Add(true);
    ObdiiPidValueByDataIdEvent read(answered, one, yes);
    page->GetEventHandler()->ProcessEvent(read);
    EXPECT_TRUE(StartsWith(page->GetTable()->GetCellValue(0, 1), "32"))
        << page->GetTable()->GetCellValue(0, 1);
    EXPECT_EQ(page->GetTable()->GetCellValue(0, 4), wxS("Not Supported"));
    frame->Destroy();
    ProcessEventsAndIdle();
}
