// The tire picture drawn through a memory device context, saved as PNG and checked at pixels.
#include "brevik/diagnostics/tirepressuredisplaypanel.h"
#include "diagnosticstestsupport.h"
#include "support/tempdir.h"

namespace {

TEST(TirePressureDisplay, WheelsTakeTheirColoursOnADarkFrame)
{
    testsupport::TempDir folder;
    TirePressureDisplayPanel panel; // no window: the colours and the drawing only
    EXPECT_EQ(192, panel.m_leftFrontColour.m_red);
    // 200 x 280: the image is 180 x 252 at (10, 14), the chassis fills it (1 : 1.4).
    const wxSize size(200, 280);
    wxImage grey = RenderToPng(size, folder.File("tires_grey.png"),
                               [&](wxDC &dc) { panel.Render(dc, size); });
    ASSERT_TRUE(grey.IsOk());
    // Tyre centres at x 79 / 19.6 and y 27.85 / 72.15 of the 0-100 drawing space.
    auto at = [](double x, double y) { return wxPoint(10 + int(x * 1.8), 14 + int(y * 2.52)); };
    const wxPoint rf = at(79, 27.85), rr = at(79, 72.15), lr = at(19.6, 72.15), lf = at(19.6, 27.85);
    EXPECT_EQ((Rgb{192, 192, 192}), PixelAt(grey, rf.x, rf.y));
    EXPECT_EQ((Rgb{32, 32, 32}), PixelAt(grey, 3, 3));
    EXPECT_EQ((Rgb{32, 32, 32}), PixelAt(grey, 199, 279));

    panel.m_rightFrontColour = PGColor(255, 0, 0, 255);
    panel.m_rightRearColour = PGColor(0, 255, 0, 255);
    panel.m_leftRearColour = PGColor(0, 0, 255, 255);
    panel.m_leftFrontColour = PGColor(255, 255, 0, 255);
    wxImage colours = RenderToPng(size, folder.File("tires.png"),
                                  [&](wxDC &dc) { panel.Render(dc, size); });
    EXPECT_EQ((Rgb{255, 0, 0}), PixelAt(colours, rf.x, rf.y));
    EXPECT_EQ((Rgb{0, 255, 0}), PixelAt(colours, rr.x, rr.y));
    EXPECT_EQ((Rgb{0, 0, 255}), PixelAt(colours, lr.x, lr.y));
    EXPECT_EQ((Rgb{255, 255, 0}), PixelAt(colours, lf.x, lf.y));

    // Nothing is drawn on an area without pixels.
    wxImage none = RenderToPng(wxSize(10, 10), folder.File("none.png"),
                               [&](wxDC &dc) { panel.Render(dc, wxSize(10, 0)); });
    EXPECT_EQ((Rgb{255, 255, 255}), PixelAt(none, 5, 5));
}

} // namespace
