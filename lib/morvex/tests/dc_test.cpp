// Drawing onto the toolkit's device contexts under Xvfb: a memory DC through its own cairo
// context, and a DC without one (an SVG file) through an image drawn onto it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/image.h>
#include <wx/init.h>

#include "morvex/model/quentboard.h"
#include "support/tempdir.h"
#include "morvextest.h"

namespace {

// The toolkit started for one test process (ctest runs each test in a process of its own).
class ToolkitTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(morvextest::StartToolkit());
        m_started = true;
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }

    bool m_started = false;
};

TEST_F(ToolkitTest, MemoryDcIsDrawnThroughItsCairoContext)
{
    Quentboard board;
    board.SetBackgroundColor(PGColor(20, 140, 60, 255));
    wxBitmap bitmap(64, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        board.RenderToDC(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(63, 39), wxPoint(30, 20)}) {
        EXPECT_EQ(image.GetRed(p.x, p.y), 20);
        EXPECT_EQ(image.GetGreen(p.x, p.y), 140);
        EXPECT_EQ(image.GetBlue(p.x, p.y), 60);
    }
}

TEST_F(ToolkitTest, DcWithoutCairoGetsAnImage)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("board.svg");
    Quentboard board;
    {
        wxSVGFileDC dc(wxString::FromUTF8(path), 50, 30);
        board.RenderToDC(dc);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<image"), std::string::npos);
}

} // namespace
