// The chart library in a real wxGTK window: a panel painting the dyno graph through its paint DC
// keeps the off-screen surface while its size stays and renews it for a new height; memory DCs,
// plain and scaled, receive the finished picture.
#include <gtest/gtest.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <chrono>

#include "pgraphics/chart/pchart.h"
#include "support/dynochart.h"
#include "wxtestapp.h"

namespace {

// Paints a chart through a live window and through memory bitmaps, then inspects what the chart
// kept or drew. The panel's paint handler draws and raises a counter; the fixture's Repaint asks
// for a paint and runs the event loop until that counter moves, so a draw has happened before the
// cache is read. The bitmap test needs no panel and reads pixels back.
class ChartPanel : public wxPanel {
public:
    ChartPanel(wxWindow *parent, chartfixture::DynoSource &source) : wxPanel(parent, wxID_ANY)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        chartfixture::BuildDynoChart(chart, &source, true);
        Bind(wxEVT_PAINT, &ChartPanel::OnPaint, this);
    }

    PChart chart;
    int paints = 0;

private:
    void OnPaint(wxPaintEvent &)
    {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        chart.Draw(dc, size.x, size.y);
        ++paints;
    }
};

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves the frame null, and TearDown still runs, hence its null check.
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Dyno graph");
        m_panel = new ChartPanel(m_frame, m_source);
        m_frame->SetClientSize(500, 600);
        m_frame->Show();
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        DispatchPendingGuiEvents();
    }

    // Repaints and waits (generously) until the panel has painted again.
    bool Repaint()
    {
        const int before = m_panel->paints;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // One Update may paint nothing while the window is not yet on screen, so the request is
        // repeated every 10 ms until the count passes its starting value.
        while (std::chrono::steady_clock::now() < deadline) {
            m_panel->Refresh();
            m_panel->Update();
            DispatchPendingGuiEvents();
            if (m_panel->paints > before)
                return true;
            wxMilliSleep(10);
        }
        return false;
    }

    // The panel takes this by reference, so it has to live until TearDown has destroyed the frame.
    chartfixture::DynoSource m_source{chartfixture::MakePull(120)};
    wxFrame *m_frame = nullptr;
    ChartPanel *m_panel = nullptr;
};

TEST_F(ChartWindowTest, PaintingAtTheSameSizeKeepsTheSurfaceAndANewHeightRenewsIt)
{
    ASSERT_TRUE(Repaint());
    const wxSize size = m_panel->GetClientSize();
    const PChartCache &cache = m_panel->chart.GetCache();
    cairo_surface_t *first = cache.GetSurface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetWidth(), unsigned(size.x));
    EXPECT_EQ(cache.GetHeight(), unsigned(size.y));
    // Held here, the old surface cannot share its address with a new one.
    cairo_surface_reference(first);
    ASSERT_TRUE(Repaint());
    EXPECT_EQ(cache.GetSurface(), first);

    m_frame->SetClientSize(size.x, size.y - 100);
    DispatchPendingGuiEvents();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The resize may arrive later through the window manager; the wait keeps a slow one from
    // looking like a surface wrongly kept.
    while (m_panel->GetClientSize().y == size.y && std::chrono::steady_clock::now() < deadline) {
        DispatchPendingGuiEvents();
        wxMilliSleep(10);
    }
    ASSERT_NE(m_panel->GetClientSize().y, size.y);
    ASSERT_TRUE(Repaint());
    EXPECT_NE(cache.GetSurface(), first);
    EXPECT_EQ(cache.GetHeight(), unsigned(m_panel->GetClientSize().y));
    EXPECT_EQ(cache.GetWidth(), unsigned(size.x));
    // One reference left, the test's own, shows that the cache released the old surface instead of
    // holding on to it.
    EXPECT_EQ(cairo_surface_get_reference_count(first), 1u);
    cairo_surface_destroy(first);
}

wxColour PixelAt(const wxBitmap &bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(ChartWindowTest, MemoryDeviceContextsGetThePictureAtTheirOwnScale)
{
    PChart chart;
    chart.SetBackgroundColor(PGColor(226, 230, 238, 255));
    for (double scale : {1.0, 0.5}) {
        wxBitmap bitmap(200, 100, 24);
        {
            // This scope ends the DC before the bitmap is read, as a bitmap should not be
            // converted while selected into one.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            dc.SetUserScale(scale, scale);
            chart.Draw(dc, 200, 100);
        }
        // At 0.5 the 200 by 100 picture spans 100 by 50 pixels: (40, 20) is inside at either
        // scale, (160, 80) only at 1.0; elsewhere the black fill remains.
        EXPECT_EQ(PixelAt(bitmap, 40, 20), wxColour(226, 230, 238)) << scale;
        // At half scale the picture covers the top-left quarter only.
        EXPECT_EQ(PixelAt(bitmap, 160, 80), scale == 1.0 ? wxColour(226, 230, 238) : *wxBLACK) << scale;
    }
}

} // namespace
