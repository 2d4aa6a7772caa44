// The freeze-frame and monitor status pages in a real main window.
#include <cmath>
#include <cstring>

#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/spinctrl.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/monitorstatusframe.h"
#include "diagnosticstestsupport.h"
#include "sizingexpectations.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Copies the cell texts row by row, left to right, so that one comparison checks the row count,
// the order and the text of a grid at once and a failure prints the whole table.
Table GridRows(wxGrid *grid)
{
    Table rows;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < grid->GetNumberCols(); ++column)
            cells.push_back(grid->GetCellValue(row, column).utf8_string());
        rows.push_back(cells);
    }
    return rows;
}

// Fills a fixed-size text field of a record. The width counts char16_t units, not bytes, and has
// to equal the size of the array passed in, because the whole width is written. Text that is too
// long is cut; width 32 keeps at most 31 characters.
void CopyField(char16_t *field, size_t width, const char16_t *text)
{
    // Zeroing comes first: the loop below copies no terminator, so the zeros left here end the
    // text and clear whatever the field held.
    std::memset(field, 0, width * sizeof(char16_t));
    // Stopping at width - 1 leaves the last unit zero even when the text fills the field; a width
    // of 0 writes nothing.
    for (size_t i = 0; i + 1 < width && text[i]; ++i)
        field[i] = text[i];
}

// Builds a numeric reading as the worker would deliver it. Both unit systems are given separately
// and nothing is converted, so a test can pass unrelated numbers and see which column each one
// lands in.
ObdiiPidValue Number(const char16_t *id, double english, double metric)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = english;
    value.m_metricValue = metric;
    return value;
}

// Replaces the parameter lookup with one that knows a single id, so the expected names, units and
// rounding don't depend on a real parameter database.
class FreezeFrameTest : public DiagnosticsPageTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the services changed below and the frame that becomes
        // the page's parent are both taken from it.
        DiagnosticsPageTest::SetUp();
        // Works on a copy and replaces one callback, so the other services stay as the base set-up
        // left them when the copy is put back.
        DiagnosticsPageServices services = GetDiagnosticsPageServices();
        services.pidInfoByUniqueId = [](const PString &id, ObdiiPidInfoRecord &out) {
            // For an unknown id the record is left untouched and false is returned; the page then
            // shows that value with blank id, name and unit cells.
            if (!(id == u"SAE.ECT"))
                return false;
            CopyField(out.UniqueId, 64, u"SAE.ECT");
            // The angle brackets are deliberate: the grid must show them as they are, while the
            // printed HTML must turn them into &lt; and &gt;.
            CopyField(out.Name, 128, u"Coolant <temp>");
            CopyField(out.EnglishUnits, 32, u"F");
            CopyField(out.MetricUnits, 32, u"C");
            // The two precisions differ so that mixing them up would show: 53.64 becomes "53.6" in
            // the English column and 24.33 becomes "24" in the metric one.
            out.EnglishPrecision = 1;
            out.MetricPrecision = 0;
            return true;
        };
        SetDiagnosticsPageServices(services);
        // The parent window destroys the page along with itself, so the fixture keeps a plain
        // pointer and never deletes it.
        page = new FreezeFrameDataFrame(frame, 18000, wxS("Freeze Frame Data"));
    }
    FreezeFrameDataFrame *page = nullptr;
};

// A click first asks about the connection. A refusal must leave the request queue empty; an
// acceptance must queue exactly one read that carries the number in the spin control.
TEST_F(FreezeFrameTest, ReadPostsTheFrameNumberOnlyAfterTheConnectionCheck)
{
    EXPECT_EQ(0, page->GetGrid()->GetNumberRows());
    EXPECT_EQ(6, page->GetGrid()->GetNumberCols());
    EXPECT_EQ("English Value", page->GetGrid()->GetColLabelValue(2).utf8_string());
    EXPECT_FALSE(page->GetGrid()->IsEditable());
    wxSpinCtrl *spin = page->GetFrameNumberControl();
    EXPECT_EQ(0, spin->GetMin());
    EXPECT_EQ(255, spin->GetMax());
    // A value beyond the range is pulled back to the maximum, so 300 reads back as 255. The 7 set
    // afterwards is neither limit nor the starting value, which makes it recognisable in the
    // request.
    spin->SetValue(300);
    EXPECT_EQ(255, spin->GetValue());
    spin->SetValue(7);

    connectionAnswer = false;
    Click(page, 18002);
    EXPECT_TRUE(DrainRequests().empty());
    connectionAnswer = true;
    Click(page, 18002);
    // Two entries show that the refused click asked as well; the connection was not assumed from
    // an earlier answer.
    EXPECT_EQ((std::vector<bool>{false, false}), checks);
    auto requests = DrainRequests();
    ASSERT_EQ(1u, requests.size());
    // The pointer looks into an event that the requests vector still holds, so it is valid only
    // while that vector lives.
    auto *read = dynamic_cast<ObdiiWorkerGetFreezeFrameDataEvent *>(requests[0].get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(7, read->GetFrameNumber());
}

TEST_F(FreezeFrameTest, RowsShowBothUnitsAndReplaceThePreviousResult)
{
    // Ten rows go in first so that the four-row result after them has to shrink the grid; leftover
    // rows would break the comparison below.
    ObdiiGetFreezeFrameDataEvent ten;
    for (int i = 0; i < 10; ++i)
        ten.AddValue(Number(u"SAE.X", i, i));
    page->ShowFreezeFrameData(ten);
    EXPECT_EQ(10, page->GetGrid()->GetNumberRows());

    ObdiiGetFreezeFrameDataEvent result;
    result.AddValue(Number(u"SAE.ECT", 53.64, 24.33));
    result.AddValue(Number(u"SAE.UNKNOWN", 2.5, 100));
    // Values that are not finite must show the marker text instead of digits, while the id, name
    // and units of the known parameter stay.
    result.AddValue(Number(u"SAE.ECT", NAN, INFINITY));
    ObdiiPidValue text;
    text.m_uniqueId = u"SAE.FUELSYS";
    text.m_type = kObdiiPidValueText;
    text.m_englishText = u"Closed loop";
    // The metric text differs from the English one on purpose, so a page that showed one of them
    // in both columns would fail.
    text.m_metricText = u"Geschlossen";
    result.AddValue(text);
    page->ShowFreezeFrameData(result);
    EXPECT_EQ((Table{{"SAE.ECT", "Coolant <temp>", "53.6", "F", "24", "C"},
                     {"", "", "2.5", "", "100", ""},
                     {"SAE.ECT", "Coolant <temp>", "### NAN or INF ###", "F", "### NAN or INF ###", "C"},
                     {"", "", "Closed loop", "", "Geschlossen", ""}}),
              GridRows(page->GetGrid()));

    // A result without values clears the grid to no rows instead of leaving the previous reading
    // on show.
    page->ShowFreezeFrameData(ObdiiGetFreezeFrameDataEvent());
    EXPECT_EQ(0, page->GetGrid()->GetNumberRows());
}

// A value that is a sentence (the fuel system's status) shows whole, not cut on both sides:
// its column grows to it, in the desktop's fonts and the second set; the given widths stay the
// least a column has.
TEST_F(FreezeFrameTest, TextValuesShowWholeInColumnsThatGrowToThem)
{
    // Measured before any data is shown, as the baseline that the long sentence must push the
    // column beyond.
    const int given = page->GetGrid()->GetColSize(2);
    ObdiiGetFreezeFrameDataEvent result;
    result.AddValue(Number(u"SAE.ECT", 53.64, 24.33));
    ObdiiPidValue text;
    text.m_uniqueId = u"SAE.FUELSYS";
    text.m_type = kObdiiPidValueText;
    text.m_englishText = u"Closed loop, using oxygen sensor feedback to determine fuel mix";
    text.m_metricText = u"Closed loop, using oxygen sensor feedback to determine fuel mix";
    result.AddValue(text);
    page->ShowFreezeFrameData(result);
    // Lets pending layout finish, since the checks below compare the texts with the final column
    // widths.
    ProcessEventsAndIdle();
    EXPECT_EQ(sizing::CutGridCells(page->GetGrid()), std::vector<std::string>{});
    EXPECT_GT(page->GetGrid()->GetColSize(2), given);
    // The name and the two unit columns hold short texts here, so they test the least width rather
    // than the growth.
    for (int column : {1, 3, 5})
        EXPECT_GE(page->GetGrid()->GetColSize(column), 80);
    EXPECT_EQ(sizing::CutTexts(page), std::vector<std::string>{});
}

// Compares the page's HTML character for character, spaces included, so a change to the print
// markup has to be matched here. With no rows the body is just the head followed by the tail.
TEST_F(FreezeFrameTest, PrintBodyIsTheGridEscaped)
{
    const wxString head =
        wxS("<html> <head> <title></title> </head> <body>  <h3><u>Freeze&nbsp;Frame&nbsp;Data</u>"
            "</h3><br>  <br>  <font face=Verdana size=-1>  <table border=1 cellspacing=0 "
            "cellpadding=0 width=\"99%\">   <tr>    <th><b>PID</b></th>    <th><b>Name</b></th>"
            "    <th><b>English Value</b></th>    <th><b>English Units</b></th>    <th><b>Metric "
            "Value</b></th>    <th><b>Metric Units</b></th>   </tr>");
    const wxString tail = wxS("  </table>  </font>  <br> </body></html>");
    EXPECT_EQ((head + tail).utf8_string(), page->BuildPrintBody().utf8_string());

    ObdiiGetFreezeFrameDataEvent result;
    result.AddValue(Number(u"SAE.ECT", 53.64, 24.33));
    page->ShowFreezeFrameData(result);
    // Texts and units are aligned left, the two values right; the row below alternates these
    // openings in the order of the grid's columns.
    const wxString L = wxS("    <td valign=middle align=left>&nbsp;");
    const wxString R = wxS("    <td valign=middle align=right>&nbsp;");
    const wxString E = wxS("    </td>");
    const wxString row = wxS("   <tr>") + L + wxS("SAE.ECT") + E + L + wxS("Coolant &lt;temp&gt;") +
                         E + R + wxS("53.6") + E + L + wxS("F") + E + R + wxS("24") + E + L +
                         wxS("C") + E + wxS("   </tr>");
    EXPECT_EQ((head + row + tail).utf8_string(), page->BuildPrintBody().utf8_string());
    // The test owns the returned printout, and the smart pointer deletes it.
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    EXPECT_NE(wxNOT_FOUND, printout->GetTitle().Find(wxS(" - Freeze Frame Data")));
}

class MonitorStatusTest : public DiagnosticsPageTest
{
protected:
    void SetUp() override
    {
        DiagnosticsPageTest::SetUp();
        page = new MonitorStatusFrame(frame, 18500, wxS("Monitor Status"));
    }

    // The codes the core derives from bytes B, C and D of the $01 $01 answer.
    static ObdiiMonitorStatusEvent FromBytes(uint8_t b, uint8_t c, uint8_t d)
    {
        // State codes: 1 is not supported, 2 complete, 3 incomplete. A set high bit means the
        // monitor has not finished, so it gives 3, not 2.
        ObdiiMonitorStatus status;
        // Bit k of B says whether a continuous monitor is supported and bit k + 4 whether it is
        // still incomplete: 0x07 gives 2, 2, 2 and 0xF7 gives 3, 3, 3. Slot 3 keeps its initial
        // value, because bit 3 is the ignition type.
        for (int k = 0; k < 3; ++k)
            status.states[k] = !(b >> k & 1) ? 1 : (b >> (k + 4) & 1) ? 3 : 2;
        status.compressionIgnition = b >> 3 & 1;
        // Here support and completion sit in separate bytes at the same bit, and the eight results
        // start at slot 4. With C 0x65 and D 0x21, bit 0 gives 3, bit 1 gives 1 and bit 2 gives 2.
        for (int k = 0; k < 8; ++k)
            status.states[4 + k] = !(c >> k & 1) ? 1 : (d >> k & 1) ? 3 : 2;
        return ObdiiMonitorStatusEvent(status);
    }

    // Reads column 1, the status text; the monitor names are in column 0.
    static std::vector<std::string> Statuses(wxGrid *grid)
    {
        std::vector<std::string> out;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            out.push_back(grid->GetCellValue(row, 1).utf8_string());
        return out;
    }

    static wxColour Background(wxGrid *grid, int row)
    {
        return grid->GetCellBackgroundColour(row, 1);
    }

    MonitorStatusFrame *page = nullptr;
};

TEST_F(MonitorStatusTest, StatusCellsTakeTextAndColourOfTheirCodes)
{
    wxGrid *continuous = page->GetContinuousGrid();
    wxGrid *other = page->GetNonContinuousGrid();
    EXPECT_EQ(std::vector<std::string>(3, "N/A"), Statuses(continuous));
    EXPECT_EQ(std::vector<std::string>(8, "N/A"), Statuses(other));
    EXPECT_EQ("Comprehensive Component", continuous->GetCellValue(2, 0).utf8_string());
    EXPECT_EQ("EGR System", other->GetCellValue(7, 0).utf8_string());

    // C 0x65 supports bits 0, 2, 5 and 6; of these D 0x21 marks 0 and 5 as incomplete. That leaves
    // 2 and 6 complete and the other four rows not supported.
    page->ShowMonitorStatus(FromBytes(0x07, 0x65, 0x21));
    EXPECT_EQ((std::vector<std::string>{"Complete", "Complete", "Complete"}),
              Statuses(continuous));
    EXPECT_EQ(wxColour(96, 255, 96), Background(continuous, 0));
    EXPECT_EQ((std::vector<std::string>{"Incomplete", "Not Supported", "Complete",
                                        "Not Supported", "Not Supported", "Incomplete",
                                        "Complete", "Not Supported"}),
              Statuses(other));
    EXPECT_EQ(wxColour(255, 96, 96), Background(other, 0));

    // D has all its bits set while C supports nothing: support is decided first, so no row may
    // read "Incomplete".
    page->ShowMonitorStatus(FromBytes(0xF7, 0x00, 0xFF));
    EXPECT_EQ(std::vector<std::string>(3, "Incomplete"), Statuses(continuous));
    EXPECT_EQ(std::vector<std::string>(8, "Not Supported"), Statuses(other));

    // A failed read (all zero) and an unknown code read "N/A" on white.
    page->ShowMonitorStatus(ObdiiMonitorStatusEvent(ObdiiMonitorStatus()));
    EXPECT_EQ(std::vector<std::string>(3, "N/A"), Statuses(continuous));
    EXPECT_EQ(wxColour(255, 255, 255), Background(continuous, 0));
    // Code 7 lies outside the known 1 to 3 and goes straight to the cell setter, since FromBytes
    // cannot produce it.
    MonitorStatusFrame::SetMonitorStatusCell(continuous, 1, 1, 7);
    EXPECT_EQ("N/A", continuous->GetCellValue(1, 1).utf8_string());
    EXPECT_FALSE(continuous->IsEditable());
}

TEST_F(MonitorStatusTest, TheIgnitionBitNamesTheRowsAndIsNeverOneItself)
{
    wxGrid *continuous = page->GetContinuousGrid();
    wxGrid *other = page->GetNonContinuousGrid();
    const auto names = [](wxGrid *grid) {
        std::vector<std::string> out;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            out.push_back(grid->GetCellValue(row, 0).utf8_string());
        return out;
    };
    // In row order, which for a petrol engine is also the bit order of C and D, 0 to 7.
    const std::vector<std::string> petrol = {"Catalyst",      "Heated Catalyst",
                                             "Evaporative System", "Secondary Air System",
                                             "A/C System",    "Oxygen Sensor",
                                             "Oxygen Sensor Heater", "EGR System"};
    // A diesel: B bit 3 set; C and D as its monitors use them, the reserved bits set as well.
    page->ShowMonitorStatus(FromBytes(0x0F, 0xFF, 0x40));
    EXPECT_EQ((std::vector<std::string>{"Misfire", "Fuel System", "Comprehensive Component"}),
              names(continuous));
    EXPECT_EQ((std::vector<std::string>{"NMHC Catalyst", "NOx/SCR Monitor", "Boost Pressure",
                                        "Exhaust Gas Sensor", "PM Filter", "EGR/VVT System"}),
              names(other));
    // Six rows come from eight bits. D 0x40 marks bit 6 incomplete, yet it shows in row 4, because
    // two lower bits are reserved on a diesel and get no row even though C sets them.
    EXPECT_EQ((std::vector<std::string>{"Complete", "Complete", "Complete", "Complete",
                                        "Incomplete", "Complete"}),
              Statuses(other));
    EXPECT_NE(wxNOT_FOUND, page->BuildPrintBody().Find(wxS("Boost Pressure")));

    // The same page then reading a petrol car names its monitors again.
    page->ShowMonitorStatus(FromBytes(0x07, 0x01, 0x00));
    // All eight rows must return after the six-row diesel table, with the petrol names in place of
    // the diesel ones.
    EXPECT_EQ(petrol, names(other));
    EXPECT_EQ("Complete", other->GetCellValue(0, 1).utf8_string());
    EXPECT_EQ(wxNOT_FOUND, page->BuildPrintBody().Find(wxS("Reserved")));
}

TEST_F(MonitorStatusTest, EveryRowShowsAndNoStatusShiftsTheColumns)
{
    // The page is brought to the front and its events handled first, so the sizes measured below
    // are those of a page that has been laid out.
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    // Adds up labels, columns and rows and requires the client area to hold them all, so nothing
    // needs scrolling. Each text must also be strictly narrower than its column.
    const auto fits = [](wxGrid *grid) {
        int width = grid->GetRowLabelSize();
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            width += grid->GetColSize(column);
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                const int text = grid->GetTextExtent(grid->GetCellValue(row, column)).x;
                EXPECT_LT(text, grid->GetColSize(column)) << grid->GetCellValue(row, column);
            }
        }
        int height = grid->GetColLabelSize();
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            height += grid->GetRowSize(row);
        EXPECT_GE(grid->GetClientSize().x, width);
        EXPECT_GE(grid->GetClientSize().y, height) << grid->GetNumberRows() << " rows";
    };
    wxGrid *continuous = page->GetContinuousGrid();
    wxGrid *other = page->GetNonContinuousGrid();
    EXPECT_GE(continuous->GetSize().x, 350);
    EXPECT_GE(other->GetSize().y, 160);
    fits(continuous);
    fits(other);
    // Taken while the cells still read "N/A". The longer "Not Supported" must then fit the same
    // width, so the column has to be wide enough from the start.
    const int statusWidth = other->GetColSize(1);
    page->ShowMonitorStatus(FromBytes(0x07, 0x65, 0x21));
    fits(continuous);
    fits(other);
    EXPECT_EQ(other->GetColSize(1), statusWidth);
}

TEST_F(MonitorStatusTest, ReadAsksTheConnectionFirstAndPrintsBothTables)
{
    connectionAnswer = false;
    Click(page, 18502);
    EXPECT_TRUE(RequestTypes().empty());
    connectionAnswer = true;
    Click(page, 18502);
    // Exactly one request in the queue: the refused click added nothing and the accepted one was
    // not doubled.
    EXPECT_EQ((std::vector<wxEventType>{ObdiiWorkerGetMonitorStatusEventType}), RequestTypes());

    // No result has been shown yet, so the printed statuses are the initial "N/A".
    const wxString body = page->BuildPrintBody();
    // Position 0 means that the body begins with this text, not merely that it contains it.
    EXPECT_EQ(0, body.Find(wxS("<html> <head> <title></title> </head> <body>  <h3><u>Monitor "
                               "Status</u></h3><br>  <br>  <font face=Verdana size=-1>   "
                               "<center>    <b>Continuous Monitors</b><br>   </center>")));
    EXPECT_NE(wxNOT_FOUND,
              body.Find(wxS("   <tr>    <td valign=middle align=left>&nbsp;Misfire    </td>    "
                            "<td valign=middle align=right>&nbsp;N/A    </td>   </tr>")));
    EXPECT_NE(wxNOT_FOUND, body.Find(wxS("A/C System")));
    EXPECT_TRUE(body.EndsWith(wxS("   </tr>  </table>  <br>  </font>  <br> </body></html>")));
    EXPECT_NE(wxNOT_FOUND, body.Find(wxS("  </table>  <br>  <br>  <br>   <center>    "
                                         "<b>Non-Continuous Monitors</b><br>")));
}

} // namespace
