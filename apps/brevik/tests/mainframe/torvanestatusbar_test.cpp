// The status bar's lamps, read back from the bitmap the bar shows over its second field.
#include <wx/dcmemory.h>
#include <wx/statbmp.h>

#include "brevik/pages/torvanestatusbar.h"
#include "recordingpage.h"

namespace {

enum class Lamp { Red, Green };

// The lamps along the bitmap's middle row, left to right: each run of pure red or green pixels.
std::vector<Lamp> ReadLamps(const wxStaticBitmap *control)
{
    std::vector<Lamp> lamps;
    const wxBitmap bitmap = control->GetBitmap();
    if (!bitmap.IsOk())
        return lamps;
    const wxImage image = bitmap.ConvertToImage();
    const int y = image.GetHeight() / 2;
    bool inLamp = false;
    for (int x = 0; x < image.GetWidth(); ++x) {
        const unsigned char r = image.GetRed(x, y);
        const unsigned char g = image.GetGreen(x, y);
        const unsigned char b = image.GetBlue(x, y);
        const bool red = r == 255 && g == 0 && b == 0;
        const bool green = r == 0 && g == 255 && b == 0;
        if ((red || green) && !inLamp)
            lamps.push_back(red ? Lamp::Red : Lamp::Green);
        inLamp = red || green;
    }
    return lamps;
}

using TorvaneStatusBarTest = MainFrameTest;

bool Inside(const wxRect &inner, const wxRect &outer)
{
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

} // namespace

TEST_F(TorvaneStatusBarTest, HasItsFieldsAndBothLampsStartRed)
{
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->GetStatusBar(), bar);
    EXPECT_EQ(bar->GetId(), 10263);
    EXPECT_EQ(bar->GetName(), wxS("statusBar"));
    ASSERT_EQ(bar->GetFieldsCount(), 5);
    // The text fields share the width in proportion; the lamps' field is as wide as they are.
    const int widths[] = {-9, bar->GetLampFieldWidth(), bar->GetConnectionFieldWidth(), -14, -3};
    for (int field = 0; field < 5; ++field)
        EXPECT_EQ(bar->GetStatusWidth(field), widths[field]);
    EXPECT_GT(bar->GetLampFieldWidth(), 0);
    EXPECT_EQ(bar->GetIndicatorBitmap()->GetName(), wxS("staticBitmap"));
    ProcessEventsAndIdle();
    bar->RedrawIndicators();
    EXPECT_EQ(ReadLamps(bar->GetIndicatorBitmap()), (std::vector<Lamp>{Lamp::Red, Lamp::Red}));
}

TEST_F(TorvaneStatusBarTest, EachLampFollowsItsState)
{
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    bar->SetViruRaraConnected(true);
    EXPECT_EQ(ReadLamps(bar->GetIndicatorBitmap()), (std::vector<Lamp>{Lamp::Green, Lamp::Red}));
    bar->SetVehicleConnected(true);
    EXPECT_EQ(ReadLamps(bar->GetIndicatorBitmap()),
              (std::vector<Lamp>{Lamp::Green, Lamp::Green}));
    bar->SetViruRaraConnected(false);
    EXPECT_EQ(ReadLamps(bar->GetIndicatorBitmap()), (std::vector<Lamp>{Lamp::Red, Lamp::Green}));
    // Hiding and showing the bar keeps the states.
    bar->Hide();
    bar->Show();
    EXPECT_FALSE(bar->IsViruRaraConnected());
    EXPECT_TRUE(bar->IsVehicleConnected());
}

TEST_F(TorvaneStatusBarTest, ResizeKeepsTheLampsInsideField1)
{
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    for (const wxSize size : {wxSize(900, 500), wxSize(420, 300), wxSize(1100, 700)}) {
        frame->SetSize(size);
        ProcessEventsAndIdle();
        bar->SendSizeEvent();
        ProcessEventsAndIdle();
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(1, field));
        const wxRect shown = bar->GetIndicatorBitmap()->GetRect();
        EXPECT_TRUE(Inside(shown, field)) << size.x;
        EXPECT_EQ(shown.GetWidth(), field.GetWidth() - 2) << size.x;
        EXPECT_EQ(bar->GetIndicatorBitmap()->GetBitmap().GetWidth(), field.GetWidth() - 2);
    }
}

TEST_F(TorvaneStatusBarTest, BothLabelsShowWholeInTheSmallestWindowBesideTheConnectionText)
{
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    frame->SetSize(600, 450);
    ProcessEventsAndIdle();
    bar->SendSizeEvent();
    ProcessEventsAndIdle();
    wxRect lamps;
    ASSERT_TRUE(bar->GetFieldRect(TorvaneStatusBar::kLampField, lamps));
    wxMemoryDC dc;
    wxFont bold = bar->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(bold);
    const int h = lamps.GetHeight() - 2;
    // Both lamps and both labels with the gaps the drawing leaves.
    const int needed = 2 * h + dc.GetTextExtent(wxS("Scan Tool")).x +
                       dc.GetTextExtent(wxS("Vehicle")).x + 17;
    EXPECT_GE(lamps.GetWidth(), needed);
    // The connection text has a field of its own, wide enough for it.
    wxRect text;
    ASSERT_TRUE(bar->GetFieldRect(TorvaneStatusBar::kConnectionTextField, text));
    EXPECT_GE(text.GetLeft(), lamps.GetRight());
    dc.SetFont(bar->GetFont());
    EXPECT_GE(text.GetWidth(), dc.GetTextExtent(wxS("Connected: Generic OBD-II")).x + 8);
    EXPECT_TRUE(bar->GetStatusText(TorvaneStatusBar::kLampField).empty());
    // A longer text (the owner and the vehicle) ends in an ellipsis with the whole as tooltip.
    EXPECT_TRUE(bar->HasFlag(wxSTB_ELLIPSIZE_END));
    EXPECT_TRUE(bar->HasFlag(wxSTB_SHOW_TIPS));
}

TEST_F(TorvaneStatusBarTest, OneFieldDrawsNothing)
{
    auto *bar = new TorvaneStatusBar(frame, wxID_ANY, 0);
    bar->SetFieldsCount(1);
    wxStaticBitmap *control = bar->GetIndicatorBitmap();
    const wxRect before = control->GetRect();
    bar->SetViruRaraConnected(true);
    bar->RedrawIndicators();
    EXPECT_FALSE(control->GetBitmap().IsOk());
    EXPECT_EQ(control->GetRect(), before);
    bar->Destroy();
}
