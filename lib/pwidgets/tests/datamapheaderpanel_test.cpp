// The data map header panel in a real window: its text drawn centred, horizontally or turned to
// read upwards, matched against reference pictures within a small tolerance.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "drawing.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"
#include "wxtestapp.h"

namespace
{

// Both edges are inclusive. The box starts inside out, so the first dark pixel sets all four sides
// through min and max, and a right edge still at -1 means no pixel was found. Check Empty() before
// using a centre: the starting values give a centre of about half of 1 << 30.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

class DataMapHeaderPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so both pointers stay null. The test body is then not
        // run, but TearDown still is.
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        m_frame = new wxFrame(nullptr, wxID_ANY, wxS("header"));
        // The frame is the panel's parent and deletes it, so the fixture must not delete the panel
        // itself.
        m_panel = new PWDataMapHeaderPanel(m_frame, 32322);
        m_panel->SetBackgroundColour(*wxWHITE);
        m_frame->Show();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // Destroy() only queues a top-level window for deletion, so events are dispatched after
        // it.
        DispatchPendingGuiEvents();
    }

    // The panel's drawing over a white w x h picture.
    wxImage Render(int w, int h)
    {
        wxBitmap bitmap(w, h, 24);
        {
            // The inner block ends the memory DC before the conversion: the bitmap must no longer
            // be selected into a DC when its pixels are read.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetTextForeground(*wxBLACK);
            m_panel->Draw(dc, wxRect(0, 0, w, h));
        }
        return bitmap.ConvertToImage();
    }

    static InkBox Ink(const wxImage &image)
    {
        InkBox box;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // The text is drawn black on white, so the red channel alone tells ink from paper.
                // The threshold leaves out the pale fringe of smoothed glyphs.
                if (image.GetRed(x, y) > 128)
                    continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }

    static testing::AssertionResult MatchesReference(const wxImage &image, const std::string &name)
    {
        std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t *)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.GetWidth(), image.GetHeight()),
            cairo_surface_destroy);
        // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards; otherwise it may work from stale contents.
        cairo_surface_flush(surface.get());
        unsigned char *data = cairo_image_surface_get_data(surface.get());
        // A row may be longer than 4 bytes times the width, so rows are stepped by the stride.
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // RGB24 holds each pixel as one 32-bit word in the machine's byte order, with red
                // in bits 16 to 23. Pure red becomes 0xffff0000.
                const uint32_t pixel = 0xff000000u | (uint32_t(image.GetRed(x, y)) << 16) |
                                       (uint32_t(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
                std::memcpy(data + y * stride + x * 4, &pixel, 4);
            }
        }
        cairo_surface_mark_dirty(surface.get());
        // The namespace is needed: the unqualified name would find this member function.
        return pgtest::MatchesReference(surface.get(), name);
    }

    wxFrame *m_frame = nullptr;
    PWDataMapHeaderPanel *m_panel = nullptr;
};

TEST_F(DataMapHeaderPanelTest, ANewPanelShowsUnknownHorizontallyInItsBoldFont)
{
    EXPECT_EQ(m_panel->GetText(), wxS("Unknown"));
    EXPECT_FALSE(m_panel->IsVertical());
    EXPECT_EQ(m_panel->GetFont().GetPointSize(), 12);
    EXPECT_EQ(m_panel->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(m_panel->GetName(), wxS("panel"));
    const InkBox box = Ink(Render(200, 40));
    ASSERT_FALSE(box.Empty());
    EXPECT_GT(box.right - box.left, box.bottom - box.top);
}

// The text's ink sits in the middle of the area, for either direction and whatever the size;
// a text wider than the area is cut by both edges alike.
TEST_F(DataMapHeaderPanelTest, TheTextIsCentredHorizontallyAndTurned)
{
    struct Case {
        const char *text;
        bool vertical;
        int w, h;
    } const cases[] = {
        {"Engine Speed (RPM)", false, 300, 40},
        {"Engine Speed (RPM)", false, 420, 60},
        {"Engine Load (%)", true, 40, 300},
        {"Engine Load (%)", true, 60, 420},
    };
    for (const Case &c : cases) {
        m_panel->SetText(c.text, c.vertical);
        const InkBox box = Ink(Render(c.w, c.h));
        // Stops the test here, since an empty box has no centre worth comparing.
        ASSERT_FALSE(box.Empty()) << c.text;
        // The vertical anchor is shifted 2 pixels to the left, and glyph ink is not its box.
        EXPECT_NEAR(box.CentreX(), c.w / 2 - (c.vertical ? 2 : 0), 4) << c.text << ' ' << c.w;
        // For the turned text in 40 x 300 the expected centre is (18, 150), so x may lie from 14
        // to 22 and y from 146 to 154.
        EXPECT_NEAR(box.CentreY(), c.h / 2, 4) << c.text << ' ' << c.h;
        if (c.vertical)
            EXPECT_GT(box.bottom - box.top, box.right - box.left) << "the text runs upwards";
        else
            EXPECT_GT(box.right - box.left, box.bottom - box.top);
    }

    m_panel->SetText(wxS("MMMMMMMMMMMMMMMMMMMMMMMM"), false);
    const InkBox cut = Ink(Render(80, 40));
    // The columns run from 0 to 79, so the ink must come within 2 pixels of both edges.
    EXPECT_LE(cut.left, 2);
    EXPECT_GE(cut.right, 77);
}

TEST_F(DataMapHeaderPanelTest, BothDirectionsMatchTheirReferencePictures)
{
    m_panel->SetText(wxS("Engine Speed (RPM)"), false);
    // The two pictures swap width and height. EXPECT lets the second comparison run even if the
    // first one fails.
    EXPECT_TRUE(MatchesReference(Render(240, 30), "datamap_header_horizontal"));
    m_panel->SetText(wxS("Engine Speed (RPM)"), true);
    EXPECT_TRUE(MatchesReference(Render(30, 240), "datamap_header_vertical"));
}

} // namespace
