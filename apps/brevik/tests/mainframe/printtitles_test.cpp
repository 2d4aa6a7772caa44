// Every printing page's printout prints its title plain: printed at a printer's resolution, no
// dark bar runs under the title (an underline drawn at that resolution is one), while the page's
// own HTML text keeps its heading as it is.
#include <gtest/gtest.h>

#include <memory>

#include <wx/print.h>

#include "brevik/pages/printtitlehtml.h"
#include "brevik/pages/torvanechildframe.h"
#include "printedpage.h"
#include "recordingpage.h"
#include "support/loopwatchdog.h"

namespace {

class PrintTitlesTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        frame->CreatePages();
        ProcessEventsAndIdle();
    }
};

} // namespace

TEST_F(PrintTitlesTest, EveryPagesPrintoutPrintsItsTitleWithNoBarUnderIt)
{
    const struct {
        TorvaneFrame::FixedPage slot;
        const char *name;
    } pages[] = {
        {TorvaneFrame::kConsolePage, "console"},
        {TorvaneFrame::kVehicleInfoPage, "vehicle info"},
        {TorvaneFrame::kOwnerInfoPage, "owner info"},
        {TorvaneFrame::kDataViewPage, "data view"},
        {TorvaneFrame::kMonitorStatusPage, "monitor status"},
        {TorvaneFrame::kTroubleCodePage, "trouble codes"},
        {TorvaneFrame::kFreezeFrameDataPage, "freeze frame data"},
        {TorvaneFrame::kObdiiTerminalPage, "terminal"},
        {TorvaneFrame::kOxygenSensorsPage, "oxygen sensors"},
    };
    for (const auto &entry : pages) {
        SCOPED_TRACE(entry.name);
        TorvaneChildFrame *page = frame->GetFixedPage(entry.slot);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(TorvaneFrame::CanPrintPage(page));
        std::unique_ptr<wxPrintout> printout(TorvaneFrame::GetPagePrintHtml(page));
        ASSERT_NE(printout, nullptr);
        for (int dpi : {300, 600}) {
            SCOPED_TRACE(dpi);
            const wxImage sheet = PrintPage(*printout, 1, dpi);
            // Reading a sheet of 600 dpi pixel by pixel is the test's own work, not the
            // program's.
            testsupport::LoopWatchdogPause reading("the test reads a printed sheet's pixels");
            const int thickest = ThickestDarkBar(sheet);
            EXPECT_LE(thickest, dpi / 150) << "a bar " << thickest << " pixels thick";
        }
    }
}

// Only the heading's underline goes; every other part of the text, underlines included, stays.
TEST(PrintTitleHtml, TakesTheUnderlineOffTheHeadingsAlone)
{
    const struct {
        const char *html;
        const char *printed;
    } cases[] = {
        {"<body>  <h3><u>Console&nbsp;Text</u></h3><br></body>", "<body>  <h3>Console&nbsp;Text</h3><br></body>"},
        {"<h3><u>Trouble</u></h3>x<h3><u>Pending</u></h3>", "<h3>Trouble</h3>x<h3>Pending</h3>"},
        {"<h3>Plain</h3><p><u>kept</u></p>", "<h3>Plain</h3><p><u>kept</u></p>"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithPlainPrintTitles(wxString::FromUTF8(c.html)).utf8_string(), c.printed);
}
