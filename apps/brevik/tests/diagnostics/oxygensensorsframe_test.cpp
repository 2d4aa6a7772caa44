// The oxygen-sensor page and its graph in a real main window.
#include <cmath>
#include <limits>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/oxygensensorgraphpanel.h"
#include "brevik/diagnostics/oxygensensorsframe.h"
#include "diagnosticstestsupport.h"
#include "support/tempdir.h"
#include "sizingexpectations.h"

namespace {

// Hands an oxygen-sensor page made-up results through its event handler and reads back its labels,
// list cells, sensor choice and printed HTML. Feed packs the sensor locations and eight result
// sets into one event; the page then offers the fitted sensors that have results, and the selected
// one decides what the list shows. Printing covers every offered sensor and must leave that
// selection as it was. Two tests measure the page's layout at set window sizes, and the last draws
// the graph straight into images and reads single pixels.
std::string Cell(wxListCtrl *list, int row, int column)
{
    return list->GetItemText(row, column).utf8_string();
}

// Gives one entry for each row, so a comparison with ten dashes also checks that the list has ten
// rows. Column 2 holds the value, 3 the minimum and 4 the maximum.
std::vector<std::string> ValueColumn(wxListCtrl *list, int column)
{
    std::vector<std::string> out;
    for (int row = 0; row < list->GetItemCount(); ++row)
        out.push_back(Cell(list, row, column));
    return out;
}

// Reads the entries in the order shown, so comparisons check the order of the sensors as well as
// their names.
std::vector<std::string> ChoiceItems(wxChoice *choice)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < choice->GetCount(); ++i)
        out.push_back(choice->GetString(i).utf8_string());
    return out;
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The tags and cells counted here cannot overlap themselves.
size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Rows count from zero while test ids count from $01, so row 3 is test $04. The sensor's own flag
// is set along with the row's, as a sensor is offered only when it has some result.
void SetTest(ObdiiO2SensorTestResults &sensor, int row, double value, double minimum,
             double maximum)
{
    sensor.anyResult = 1;
    sensor.results[row].present = 1;
    sensor.results[row].value = value;
    sensor.results[row].minimum = minimum;
    sensor.results[row].maximum = maximum;
}

class OxygenSensorsFrameTest : public DiagnosticsPageTest
{
protected:
    void SetUp() override
    {
        DiagnosticsPageTest::SetUp();
        page = new OxygenSensorsFrame(frame, 10057, wxS("Oxygen Sensors"));
    }

    // Fitted 0, 1, 4, 5; results for 0 (all ten tests but $0A), 1 (only $01) and 5; 4 has none.
    void Feed(uint32_t layout = kObdiiO2LayoutTwoBanks)
    {
        ObdiiO2SensorLocations locations;
        // The layout changes the names, not the positions: position 5 is "Bank 2 Sensor 2" with
        // two banks and "Bank 3 Sensor 2" with four.
        locations.layout = layout;
        locations.present[0] = locations.present[1] = locations.present[4] = 1;
        locations.present[5] = 1;
        // Status 2 is shown as "Closed Loop"; 99 stands for a value without a name and must be
        // shown as "Unknown".
        locations.fuelSystem1Status = 2;
        locations.fuelSystem2Status = 99;
        ObdiiO2SensorTestResults sensors[8];
        // Stops at row 8, test $09, so that the $0A row shows what a missing result looks like
        // beside valid ones.
        for (int row = 0; row < 9; ++row)
            SetTest(sensors[0], row, 0.45, 0.1, 1.275);
        SetTest(sensors[1], 0, 0.1, 0, 0.2);
        SetTest(sensors[5], 3, 0.8, 0.7, 0.9);
        SetTest(sensors[3], 0, 1, 1, 1); // results for a position that is not fitted
        ObdiiO2SensorTestResultsEvent event(locations, sensors);
        page->OnO2SensorTestResults(event);
    }

    OxygenSensorsFrame *page = nullptr;
};

TEST_F(OxygenSensorsFrameTest, StartsWithTheTwoBankNamesDashesAndPostsAReadAfterTheCheck)
{
    EXPECT_EQ(10057, page->GetId());
    EXPECT_EQ(10171, page->GetSensorChoice()->GetId());
    EXPECT_EQ(10058, page->GetGraphPanel()->GetId());
    EXPECT_EQ(8u, page->GetSensorChoice()->GetCount());
    EXPECT_EQ(0, page->GetSensorChoice()->GetSelection());
    // Before any results the entries are bare names; sensor positions are attached only once
    // results arrive.
    EXPECT_FALSE(page->GetSensorChoice()->HasClientUntypedData());
    EXPECT_EQ("Bank 1 Sensor 1", page->GetLocationText(0, 0)->GetLabel().utf8_string());
    // Columns 0 and 2 of the grid hold names, columns 1 and 3 the status beside them. The left
    // half covers positions 0 to 3 and the right half 4 to 7, so row 3 on the right is position 7.
    EXPECT_EQ("Bank 2 Sensor 4", page->GetLocationText(3, 2)->GetLabel().utf8_string());
    EXPECT_EQ("Unknown", page->GetLocationText(2, 3)->GetLabel().utf8_string());
    EXPECT_EQ("Unknown", page->GetFuelSystemText(1)->GetLabel().utf8_string());
    wxListCtrl *list = page->GetTestList();
    ASSERT_EQ(10, list->GetItemCount());
    ASSERT_EQ(6, list->GetColumnCount());
    EXPECT_EQ("$0A", Cell(list, 9, 0));
    EXPECT_EQ("Sensor period (calculated)", Cell(list, 9, 1));
    EXPECT_EQ("V", Cell(list, 0, 5));
    EXPECT_EQ("s", Cell(list, 4, 5));
    EXPECT_EQ(std::vector<std::string>(10, "-"), ValueColumn(list, 3));
    EXPECT_GE(list->GetColumnWidth(1), 350);

    // The page asks for a connection before it posts a read; with the answer "no" the click must
    // post nothing.
    connectionAnswer = false;
    Click(page, OxygenSensorsFrame::kReadId);
    EXPECT_TRUE(RequestTypes().empty());
    connectionAnswer = true;
    Click(page, OxygenSensorsFrame::kReadId);
    EXPECT_EQ(std::vector<wxEventType>{ObdiiWorkerGetO2SensorTestResultsEventType}, RequestTypes());
    // Two entries for two clicks: the refused click asked about the connection as well.
    EXPECT_EQ((std::vector<bool>{false, false}), checks);
}

TEST_F(OxygenSensorsFrameTest, ResultsOfferFittedSensorsWithResultsAndShowThreeDecimals)
{
    Feed();
    EXPECT_TRUE(page->HasResults());
    wxChoice *choice = page->GetSensorChoice();
    // Position 4 is fitted but has no results, and position 3 has results but is not fitted, so
    // neither is offered.
    EXPECT_EQ((std::vector<std::string>{"Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 2 Sensor 2"}),
              ChoiceItems(choice));
    EXPECT_EQ(0, choice->GetSelection());
    // The entry carries the sensor's position, 5, which differs from its index in the choice, 2.
    // Reading results by the index would show the wrong sensor.
    EXPECT_EQ(5, reinterpret_cast<intptr_t>(choice->GetClientData(2)));

    EXPECT_EQ("Present", page->GetLocationText(0, 1)->GetLabel().utf8_string());
    EXPECT_EQ(wxColour(0, 0, 255), page->GetLocationText(0, 1)->GetForegroundColour());
    // Results alone do not make a sensor present: position 3 has a valid $01 and is still shown as
    // not fitted.
    EXPECT_EQ("Not Present", page->GetLocationText(3, 1)->GetLabel().utf8_string());
    EXPECT_EQ(wxColour(255, 0, 0), page->GetLocationText(3, 1)->GetForegroundColour());
    EXPECT_EQ("Present", page->GetLocationText(1, 3)->GetLabel().utf8_string());
    EXPECT_EQ("Closed Loop", page->GetFuelSystemText(0)->GetLabel().utf8_string());
    EXPECT_EQ("Unknown", page->GetFuelSystemText(1)->GetLabel().utf8_string());

    wxListCtrl *list = page->GetTestList();
    EXPECT_EQ("0.450", Cell(list, 0, 2));
    EXPECT_EQ("0.100", Cell(list, 4, 3));
    EXPECT_EQ("1.275", Cell(list, 8, 4));
    EXPECT_EQ("-", Cell(list, 9, 2)); // $0A not valid
    EXPECT_EQ("$01", Cell(list, 0, 0));

    choice->SetSelection(2);
    // SetSelection sends no event, so the list would go on showing the first sensor without this
    // one.
    wxCommandEvent select(wxEVT_CHOICE, 10171);
    select.SetEventObject(choice);
    select.SetInt(2);
    choice->GetEventHandler()->ProcessEvent(select);
    // Position 5 has only $04, so the first row must go back to a dash and not keep 0.450 from the
    // sensor shown before.
    EXPECT_EQ("-", Cell(list, 0, 2));
    EXPECT_EQ("0.800", Cell(list, 3, 2));
    EXPECT_EQ("0.900", Cell(list, 3, 4));
}

TEST_F(OxygenSensorsFrameTest, FourBankLayoutNamesTheGridAndTheChoice)
{
    Feed(kObdiiO2LayoutFourBanks);
    const char *const left[4] = {"Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 2 Sensor 1",
                                 "Bank 2 Sensor 2"};
    const char *const right[4] = {"Bank 3 Sensor 1", "Bank 3 Sensor 2", "Bank 4 Sensor 1",
                                  "Bank 4 Sensor 2"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(left[row], page->GetLocationText(row, 0)->GetLabel().utf8_string());
        EXPECT_EQ(right[row], page->GetLocationText(row, 2)->GetLabel().utf8_string());
    }
    // The same three positions as with two banks, 0, 1 and 5; only the last one's name differs.
    EXPECT_EQ((std::vector<std::string>{"Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 3 Sensor 2"}),
              ChoiceItems(page->GetSensorChoice()));
}

TEST_F(OxygenSensorsFrameTest, EmptyLocationsAndNonFiniteValuesShowPlaceholders)
{
    // No position is marked as present here, yet sensor 0 has a result; the choice must stay empty
    // all the same.
    ObdiiO2SensorLocations none;
    ObdiiO2SensorTestResults sensors[8];
    SetTest(sensors[0], 0, std::numeric_limits<double>::quiet_NaN(),
            -std::numeric_limits<double>::infinity(), 0.5);
    ObdiiO2SensorTestResultsEvent empty(none, sensors);
    page->OnO2SensorTestResults(empty);
    EXPECT_EQ(0u, page->GetSensorChoice()->GetCount());
    // With no entries there is no selection, and both the list and the printout have to cope with
    // that.
    EXPECT_EQ(wxNOT_FOUND, page->GetSensorChoice()->GetSelection());
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ("Not Present", page->GetLocationText(row, 1)->GetLabel().utf8_string());
        EXPECT_EQ("Not Present", page->GetLocationText(row, 3)->GetLabel().utf8_string());
    }
    EXPECT_EQ(std::vector<std::string>(10, "-"), ValueColumn(page->GetTestList(), 2));
    std::string body = page->BuildPrintBody().utf8_string();
    // Only the locations and fuel system tables are left, since each further table belongs to an
    // offered sensor.
    EXPECT_EQ(2u, Count(body, "<table"));
    // The font tag must still be opened and closed once when no sensor table follows.
    EXPECT_EQ(1u, Count(body, "<font"));
    EXPECT_EQ(1u, Count(body, "</font>"));

    ObdiiO2SensorLocations fitted;
    // The same results again, now with position 0 fitted, so the list has to show the NaN and the
    // infinity.
    fitted.present[0] = 1;
    ObdiiO2SensorTestResultsEvent bad(fitted, sensors);
    page->OnO2SensorTestResults(bad);
    wxListCtrl *list = page->GetTestList();
    EXPECT_EQ("-", Cell(list, 0, 2));
    EXPECT_EQ("-", Cell(list, 0, 3));
    // Each number is judged by itself: the finite maximum is shown although its value and minimum
    // are dashes.
    EXPECT_EQ("0.500", Cell(list, 0, 4));
    EXPECT_EQ("-", OxygenSensorsFrame::FormatTestNumber(HUGE_VAL).utf8_string());
}

TEST_F(OxygenSensorsFrameTest, PrintoutBeforeResultsHasEightTablesOfDashes)
{
    const std::string body = page->BuildPrintBody().utf8_string();
    // A find result of zero means that the body begins with exactly this text.
    EXPECT_EQ(0u, body.find("<html> <head> <title></title> </head> <body>  <h3><u>Oxygen&nbsp;"
                            "Sensors</u></h3><br>  <br>  <font face=Verdana size=-1>  <table "
                            "border=1 cellspacing=0 cellpadding=0 width=\"99%\">   <tr>    <th "
                            "colspan=4><b>Oxygen Sensor Locations</b></th>   </tr>   <tr>    "
                            "<td>Bank 1 Sensor 1    </td>    <td>Unknown    </td>    <td>Bank 2 "
                            "Sensor 1    </td>    <td>Unknown    </td>   </tr>"));
    // The two general tables and one for each of the eight names the choice starts with.
    EXPECT_EQ(10u, Count(body, "<table"));
    EXPECT_EQ(1u, Count(body, "</font>"));
    EXPECT_NE(std::string::npos, body.find("    <th colspan=6><b>Bank 2 Sensor 4</b></th>"));
    // Eight sensors with ten tests each, and three dashes a test for value, minimum and maximum: 8
    // x 10 x 3 = 240 cells.
    EXPECT_EQ(8u * 30u, Count(body, "<td valign=middle align=left>&nbsp;-    </td>"));
    EXPECT_NE(std::string::npos,
              body.find("    <td><center>Unknown    </center></td>    <td><center>Unknown"));
    const std::string tail = "  </table>  </font>  <br>  <br> </body></html>";
    // The last match starts exactly one tail length before the end, so nothing follows it.
    EXPECT_EQ(body.size() - tail.size(), body.rfind(tail));
}

TEST_F(OxygenSensorsFrameTest, PrintoutSelectsEachSensorThenRestoresAndEscapesTexts)
{
    Feed();
    wxChoice *choice = page->GetSensorChoice();
    choice->SetSelection(1);
    // Called directly, because SetSelection does not tell the page about the change.
    page->ShowTestResults();
    EXPECT_EQ("0.100", Cell(page->GetTestList(), 0, 2));

    const std::string body = page->BuildPrintBody().utf8_string();
    // Two general tables and three for the offered sensors.
    EXPECT_EQ(5u, Count(body, "<table"));
    EXPECT_EQ(1u, Count(body, "</font>"));
    // Sensor 1's table shows its $09, sensor 2's its $01, sensor 6's its $04.
    const size_t first = body.find("<b>Bank 1 Sensor 1</b>");
    // The bold tags matter: the locations table names the same sensors in plain cells further up,
    // and a search for the bare name would stop there.
    const size_t second = body.find("<b>Bank 1 Sensor 2</b>");
    const size_t third = body.find("<b>Bank 2 Sensor 2</b>");
    ASSERT_LT(first, second);
    ASSERT_LT(second, third);
    // Each slice runs from one sensor's heading to the next, so a value printed under the wrong
    // sensor changes the count. 0.450 is the value of $01 to $09, hence nine.
    EXPECT_EQ(9u, Count(body.substr(first, second - first), "&nbsp;0.450"));
    // Sensor 1 has 0.000 as its minimum and 0.200 as its maximum, so 0.100 can come only from its
    // value.
    EXPECT_EQ(1u, Count(body.substr(second, third - second), "&nbsp;0.100"));
    EXPECT_EQ(1u, Count(body.substr(third), "&nbsp;0.800"));
    EXPECT_NE(std::string::npos, body.find("<td><center>Closed Loop    </center></td>"));
    // Printing must leave both the selection and the list as the user had them, here on the second
    // sensor.
    EXPECT_EQ(1, choice->GetSelection());
    EXPECT_EQ("0.100", Cell(page->GetTestList(), 0, 2));
    EXPECT_EQ("-", Cell(page->GetTestList(), 1, 2));

    // Control texts go into the printout escaped.
    page->GetFuelSystemText(0)->SetLabel(wxS("<b>&"));
    // The entry's text becomes the heading of that sensor's table, so it has to be escaped as
    // well.
    choice->SetString(0, wxS("A<B>"));
    const std::string escaped = page->BuildPrintBody().utf8_string();
    EXPECT_NE(std::string::npos, escaped.find("<td><center>&lt;b&gt;&amp;    </center></td>"));
    EXPECT_NE(std::string::npos, escaped.find("<b>A&lt;B&gt;</b>"));
    EXPECT_EQ(std::string::npos, escaped.find("A<B>"));
}

TEST_F(OxygenSensorsFrameTest, InASmallWindowTheTableShowsWholeBelowTheLocations)
{
    frame->SetSize(1024, 720);
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    Feed();
    ProcessEventsAndIdle();
    wxListCtrl *list = page->GetTestList();
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        columns += list->GetColumnWidth(column);
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, heading);
        // Each column needs 8 pixels more than its widest text, heading included, so that no text
        // touches or loses its edge.
        EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(heading.GetText()).x + 8)
            << heading.GetText();
        for (int row = 0; row < list->GetItemCount(); ++row)
            EXPECT_GE(list->GetColumnWidth(column),
                      list->GetTextExtent(list->GetItemText(row, column)).x + 8)
                << list->GetItemText(row, column);
    }
    // Every column in the list without scrolling it sideways, every row in view.
    EXPECT_GE(list->GetClientSize().x, columns);
    wxRect last;
    // The row's rectangle is measured within the list, so a bottom edge beyond the client height
    // would mean scrolling to reach $0A.
    ASSERT_TRUE(list->GetItemRect(list->GetItemCount() - 1, last));
    EXPECT_LE(last.GetBottom(), list->GetClientSize().y);
    // The list lies inside what the page shows or scrolls to.
    wxWindow *panel = list->GetParent();
    const wxRect rect = list->GetRect();
    EXPECT_LE(rect.GetRight(), panel->GetClientSize().x) << "beside the locations, off the page";
    // Downwards the limit is the virtual size, sideways the client size: the page may scroll down
    // to the list but not across to it.
    EXPECT_LE(rect.GetBottom(), panel->GetVirtualSize().y);
    // The graph keeps a size in which its labels can be read.
    EXPECT_GE(page->GetGraphPanel()->GetSize().x, 400);
    // The least size accepted for the graph, 400 by 200 pixels, is the same at which the drawing
    // test below reads its pixels.
    EXPECT_GE(page->GetGraphPanel()->GetSize().y, 200);
    // Readings do not move the status labels' neighbours.
    const wxRect status = page->GetLocationText(0, 1)->GetRect();
    // The label was laid out before its text changed from "Unknown", so it must already have had
    // room for the new status.
    EXPECT_GE(status.width, page->GetLocationText(0, 1)->GetBestSize().x);
}

TEST_F(OxygenSensorsFrameTest, AtTheDefaultSizeTheGraphSitsBesideTheLocationsAndEveryRowShows)
{
    frame->SetSize(1024, 720);
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    Feed();
    ProcessEventsAndIdle();
    wxWindow *panel = page->GetTestList()->GetParent();
    const wxSize shown = panel->GetClientSize();
    // Nothing lies below or beside what the page shows without scrolling.
    const wxRect graph = page->GetGraphPanel()->GetRect();
    EXPECT_LE(graph.GetRight(), shown.x);
    // Stricter than the test above at the same window size: here the client height counts, so
    // scrolling down is not allowed either.
    EXPECT_LE(graph.GetBottom(), shown.y);
    EXPECT_GE(graph.width, 400);
    EXPECT_GE(graph.height, 200);
    // The graph's top edge lies above the bottom of the last location row, which is so only when
    // the two stand side by side.
    EXPECT_LT(graph.y, page->GetLocationText(3, 0)->GetRect().GetBottom())
        << "the graph fills the room beside the locations";
    wxListCtrl *list = page->GetTestList();
    const wxRect rect = list->GetRect();
    EXPECT_LE(rect.GetRight(), shown.x);
    EXPECT_LE(rect.GetBottom(), shown.y);
    ASSERT_EQ(list->GetItemCount(), 10);
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(9, last));
    EXPECT_LE(last.GetBottom(), list->GetClientSize().y) << "$0A in view";
    EXPECT_GE(graph.x, rect.x);
    // An empty list means that no text on the page is cut off; a failure prints the texts that
    // are.
    EXPECT_EQ(sizing::CutTexts(page), std::vector<std::string>{});

    // A wide page goes back to the results beside the locations and the graph below.
    frame->SetSize(1600, 1000);
    ProcessEventsAndIdle();
    // Now the graph stands under the list, with up to 5 pixels of overlap between their edges
    // allowed.
    EXPECT_GT(page->GetGraphPanel()->GetRect().y, list->GetRect().GetBottom() - 5);
    EXPECT_GT(list->GetRect().x, page->GetLocationText(3, 3)->GetRect().GetRight());
}

TEST(OxygenSensorGraph, DrawsTheFigureAtKnownPixelsAndNothingWhenEmpty)
{
    testsupport::TempDir folder;
    const wxSize size(400, 200);
    // The figure is 100 units each way and is stretched to the rectangle, so 400 by 200 pixels
    // turn pixel (200, 186) into x 50, y 93.
    wxImage image = RenderToPng(size, folder.File("o2graph.png"), [&](wxDC &dc) {
        OxygenSensorGraphPanel::Draw(dc, wxRect(wxPoint(0, 0), size));
    });
    ASSERT_TRUE(image.IsOk());
    // 4 px a unit across, 2 px down. Background (0.9 grey) in a corner away from the texts.
    EXPECT_EQ((Rgb{230, 230, 230}), PixelAt(image, 396, 196));
    // The switch-time band between the dashed lines, away from the curve (x 95 is past it).
    EXPECT_EQ((Rgb{208, 208, 208}), PixelAt(image, 368, 110));
    // The spans show only between the curve and y 95: the first half-wave dips to y 80 at x
    // 15.7, the second rises to 20 at x 27.1, the third dips again at x 38.6.
    // Blue span x 19.1-24.1 (the curve's first rise): at x 21, y 85 is below the curve.
    EXPECT_EQ((Rgb{96, 96, 224}), PixelAt(image, 84, 176));
    // Blue span above the curve stays background/band: x 21, y 20 is above it.
    EXPECT_EQ((Rgb{230, 230, 230}), PixelAt(image, 84, 40));
    // Green span x 30.2-35.2 (the fall after the rich peak), low part.
    EXPECT_EQ((Rgb{0, 128, 0}), PixelAt(image, 130, 184));
    // Dark red span x 42-65 at y 93.
    EXPECT_EQ((Rgb{128, 0, 0}), PixelAt(image, 200, 186));
    // Purple span x 67.3-78.4 at y 93.
    EXPECT_EQ((Rgb{128, 0, 128}), PixelAt(image, 290, 186));

    // Tall enough to tell a level mark's line from its shadow: 8 px a unit down.
    const wxSize tall(400, 800);
    wxImage marks = RenderToPng(tall, folder.File("o2marks.png"), [&](wxDC &dc) {
        OxygenSensorGraphPanel::Draw(dc, wxRect(wxPoint(0, 0), tall));
    });
    ASSERT_TRUE(marks.IsOk());
    // The "$02" mark (64 to 69 at y 51, width 0.5), left of where the curve crosses it: its
    // line, then its shadow a quarter unit lower on the band.
    EXPECT_EQ((Rgb{255, 192, 0}), PixelAt(marks, 262, 407));
    // The line is centred on y 51 x 8 = 408 and reaches about 2 pixels either way. Pixel 410 is
    // just past it, where only the shadow, moved down by 2 pixels, is left.
    const Rgb shadow = PixelAt(marks, 262, 410);
    EXPECT_LT(shadow.r, 160);
    // Equal red and blue mean a grey, so no orange of the mark is mixed in.
    EXPECT_EQ(shadow.r, shadow.b);
    // "$0A" and "$09" stand on the dark red and purple spans: drawn light enough to read.
    const auto lightPixels = [&](double x, double y) {
        int count = 0;
        // Scans 17 by 21 pixels around the given centre, which is in figure units: x 53.5 is pixel
        // 214 and y 86 is pixel 688.
        for (int px = static_cast<int>(x * 4) - 8; px <= static_cast<int>(x * 4) + 8; ++px)
            for (int py = static_cast<int>(y * 8) - 10; py <= static_cast<int>(y * 8) + 10; ++py) {
                // The spans have no green or blue; black glyphs would add none either.
                const Rgb pixel = PixelAt(marks, px, py);
                // The comparison counts as 1 or 0. Both green and blue must be high, which the
                // plain span colours cannot give.
                count += pixel.g > 150 && pixel.b > 150;
            }
        return count;
    };
    EXPECT_GT(lightPixels(53.5, 86), 6);
    EXPECT_GT(lightPixels(72.85, 86), 6);

    OxygenSensorGraphPanel panel; // no window: drawing only
    wxImage none = RenderToPng(wxSize(10, 10), folder.File("none.png"), [&](wxDC &dc) {
        // A rectangle without width or without height must draw nothing at all, so the middle
        // pixel stays white instead of taking the background grey.
        OxygenSensorGraphPanel::Draw(dc, wxRect(0, 0, 0, 10));
        OxygenSensorGraphPanel::Draw(dc, wxRect(0, 0, 10, 0));
    });
    EXPECT_EQ((Rgb{255, 255, 255}), PixelAt(none, 5, 5));
}

} // namespace
