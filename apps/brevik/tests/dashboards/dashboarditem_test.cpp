// The item base: rectangles and rotation, the two-layer drawing with its cached background, the
// text-area drawing and the shared elements.
#include <gtest/gtest.h>

#include <memory>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/textextentcache.h"
#include "dashboardtestsupport.h"
#include "pidinfotestsupport.h"

namespace {

struct NodeDeleter {
    void operator()(TiXmlElement *e) const { XmlDeleteNode(e); }
};
using ElementPtr = std::unique_ptr<TiXmlElement, NodeDeleter>;

// Counts its layers; its live layer can ask for a new layout every time.
class CountingItem : public DashboardItem
{
public:
    wxString GetDescription() override { return wxS("counting"); }
    wxArrayString GetRequiredPids() override { return wxArrayString(); }
    void DrawBackground(wxDC &dc) override
    {
        ++backgrounds;
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(GetArea());
    }
    void DrawForeground(wxDC &) override
    {
        ++foregrounds;
        if (restless)
            SetNeedsLayout(true);
    }
    int backgrounds = 0;
    int foregrounds = 0;
    bool restless = false;
};

void DrawInto(DashboardItem &item, const wxRect &area)
{
    wxBitmap bitmap(300, 300);
    wxMemoryDC dc(bitmap);
    item.SetArea(area);
    item.Draw(dc, false, false, false);
}

} // namespace

TEST(DashboardItemGeometry, ScaleAndRotate)
{
    EXPECT_EQ(DashboardItem::ScaleRect(wxRect(50, 50, 400, 400), wxRect(20, 0, 60, 100)),
              wxRect(130, 50, 240, 400));
    EXPECT_EQ(DashboardItem::ScaleRect(wxRect(0, 0, 333, 333), DashboardRectDouble{10, 10, 50.5, 1e300}),
              wxRect(33, 33, 168, 2147483647));
    // The program's own degree factor: a quarter turn of (10, 0) lands just short of (0, 10).
    const wxPoint p = DashboardItem::RotatePoint(90, 110, 100, 100, 100);
    EXPECT_EQ(p, wxPoint(100, 109));
}

TEST(DashboardItemDrawing, BackgroundIsCachedUntilTheSizeChanges)
{
    CountingItem item;
    DrawInto(item, wxRect(10, 10, 100, 100));
    DrawInto(item, wxRect(40, 40, 100, 100));
    EXPECT_EQ(item.backgrounds, 1) << "a move alone keeps the picture";
    DrawInto(item, wxRect(40, 40, 101, 100));
    EXPECT_EQ(item.backgrounds, 2);
    // A live layer that never settles is drawn a bounded number of times.
    item.restless = true;
    item.foregrounds = 0;
    DrawInto(item, wxRect(40, 40, 101, 100));
    EXPECT_EQ(item.foregrounds, DashboardItem::kMaxDrawPasses);
}

TEST(DashboardItemDrawing, TextAreaFontSearchRules)
{
    CountingItem item;
    wxBitmap bitmap(400, 400);
    wxMemoryDC dc(bitmap);
    DashboardTextArea area;
    area.active = true;
    area.area = DashboardRectDouble{0, 0, 100, 100};
    area.autoSizeFont = true;
    area.font.fontSize = 24;
    // Growth stops at 100 points even where larger text fits.
    item.DrawTextArea(dc, wxS("7"), area, wxRect(0, 0, 400, 400), false, true);
    EXPECT_EQ(area.font.fontSize, 100);
    // A fixed size of 70 is drawn and stored as 68.
    area.autoSizeFont = false;
    area.font.fontSize = 70;
    item.DrawTextArea(dc, wxS("7"), area, wxRect(0, 0, 400, 400), false, true);
    EXPECT_EQ(area.font.fontSize, 68);
    // A fixed size above 100 is drawn at that size and stays stored as it is.
    DashboardTextArea hundred = area;
    hundred.font.fontSize = 100;
    DashboardTextArea large = area;
    large.font.fontSize = 150;
    hundred.transparentBackground = large.transparentBackground = true;
    hundred.font.fontColor = large.font.fontColor = *wxBLACK;
    // Rows of the picture that hold ink.
    const auto inkedRows = [&](DashboardTextArea &drawn) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        item.DrawTextArea(dc, wxS("7"), drawn, wxRect(0, 0, 400, 400), false, true);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        int rows = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (image.GetRed(x, y) < 128) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    const int rows100 = inkedRows(hundred);
    const int rows150 = inkedRows(large);
    EXPECT_EQ(large.font.fontSize, 150);
    EXPECT_EQ(hundred.font.fontSize, 100);
    EXPECT_GT(rows150, rows100 * 5 / 4) << "150 points drawn no taller than 100";
    // A size from a file far beyond any screen stays stored as read.
    large.font.fontSize = 2000000000;
    item.DrawTextArea(dc, wxS("7"), large, wxRect(0, 0, 400, 400), false, true);
    EXPECT_EQ(large.font.fontSize, 2000000000);
    // Nothing fits in no room: the size stays as it was and nothing is cached.
    area.autoSizeFont = true;
    area.font.fontSize = 10;
    item.DrawTextArea(dc, wxS("7"), area, wxRect(0, 0, 0, 0), false, true);
    EXPECT_EQ(area.font.fontSize, 10);
    EXPECT_FALSE(area.cacheValid);
    // Padding to min digits sizes "7" like "70000".
    DashboardTextArea padded = area;
    padded.font.fontSize = 60;
    padded.minDigits = 5;
    DashboardTextArea plain = padded;
    plain.minDigits = 0;
    item.DrawTextArea(dc, wxS("7"), padded, wxRect(0, 0, 200, 60), false, true);
    item.DrawTextArea(dc, wxS("70000"), plain, wxRect(0, 0, 200, 60), false, true);
    EXPECT_EQ(padded.font.fontSize, plain.font.fontSize);
}

// Measurements kept for the font searches are the context's own: a scaled context keeps its
// own, a moved one shares them, and a full cache starts again.
TEST(DashboardItemDrawing, KeptTextExtentsAreTheContextsOwnMeasurements)
{
    TextExtentCache::Clear();
    wxBitmap bitmap(200, 100);
    wxMemoryDC plain(bitmap);
    wxBitmap other(300, 50);
    wxMemoryDC moved(other);
    moved.SetDeviceOrigin(-17, 9);
    wxBitmap third(100, 100);
    wxMemoryDC scaled(third);
    scaled.SetUserScale(2, 2);
    const DashboardFont fonts[] = {DashboardFont{wxString(), 8, *wxBLACK, 90, 90, false},
                                   DashboardFont{wxS("Arial"), 24, *wxBLACK, 93, 92, false},
                                   DashboardFont{wxS("Arial"), 60, *wxBLACK, 90, 91, true}};
    const wxString texts[] = {wxS("0"), wxS("1234.5"), wxS("Wide text, two words")};
    auto own = [](wxDC &dc, int size, const DashboardFont &font, const wxString &text) {
        dc.SetFont(DashboardItem::TextFont(size, font));
        return dc.GetTextExtent(text);
    };
    for (const DashboardFont &font : fonts) {
        for (const wxString &text : texts) {
            const int size = font.fontSize;
            const wxSize expected = own(plain, size, font, text);
            EXPECT_EQ(TextExtentCache::Measure(plain, size, font, text), expected);
            EXPECT_EQ(TextExtentCache::Measure(plain, size, font, text), expected);
            const size_t kept = TextExtentCache::GetSize();
            EXPECT_EQ(TextExtentCache::Measure(moved, size, font, text), expected);
            EXPECT_EQ(TextExtentCache::GetSize(), kept) << "a moved context shares";
            const wxSize twice = own(scaled, size, font, text);
            EXPECT_EQ(TextExtentCache::Measure(scaled, size, font, text), twice);
            EXPECT_EQ(TextExtentCache::Measure(scaled, size, font, text), twice);
        }
    }
    for (size_t i = 0; i <= TextExtentCache::kMaxEntries; ++i)
        TextExtentCache::Measure(plain, 8, fonts[0], wxString::Format(wxS("%zu"), i));
    EXPECT_LE(TextExtentCache::GetSize(), TextExtentCache::kMaxEntries);
    EXPECT_EQ(TextExtentCache::Measure(plain, 24, fonts[1], texts[1]),
              own(plain, 24, fonts[1], texts[1]));
    TextExtentCache::Clear();
}

TEST(DashboardItemXml, SharedElementsRoundTrip)
{
    DashboardTextArea area;
    area.active = true;
    area.area = DashboardRectDouble{12.5, 3, 40, 20};
    area.horzJustification = -1;
    area.format = wxS("%5.1f km/h");
    area.transparentBackground = false;
    area.backgroundColor = wxColour(1, 2, 3);
    area.rotationAngle = 90;
    area.highlight = true;
    area.font = DashboardFont{wxS("Vera"), 30, wxColour(9, 8, 7), 93, 92, true};
    ElementPtr holder(XmlNewElement(u"holder"));
    DashboardItem::WriteTextArea(holder.get(), area);
    DashboardTextArea back;
    back.highlight = true;
    DashboardItem::ReadTextArea(holder.get(), back);
    area.area.x = 12;
    EXPECT_TRUE(back.SameSettings(area));
    EXPECT_EQ(back.horzJustification, -1);
    EXPECT_FALSE(back.highlight);

    // Missing elements: black colour, empty rectangle, untouched targets.
    ElementPtr empty(XmlNewElement(u"empty"));
    EXPECT_EQ(DashboardItem::ReadColorRgb(empty.get()), wxColour(0, 0, 0, 255));
    EXPECT_EQ(DashboardItem::ReadRect(empty.get()), wxRect(0, 0, 0, 0));
    DashboardParameter parameter{wxS("SAE.RPM"), 1};
    DashboardItem::ReadParameter(empty.get(), parameter);
    EXPECT_EQ(parameter, (DashboardParameter{wxS("SAE.RPM"), 1}));
    DashboardRectDouble rect{1, 2, 3, 4};
    DashboardItem::ReadRectDouble(nullptr, rect);
    EXPECT_EQ(rect, (DashboardRectDouble{1, 2, 3, 4}));
    DashboardItem::ReadRectDouble(empty.get(), rect);
    EXPECT_EQ(rect, DashboardRectDouble());
}

TEST(DashboardParameters, TitlesAndValuesOfTheCurrentLog)
{
    const struct {
        const wchar_t *id;
        const wchar_t *title;
    } titles[] = {{L"SAE.RPM", L"RPM"}, {L"RPM", L"TITLE"}, {L"SAE.", L"TITLE"}};
    for (const auto &t : titles)
        EXPECT_EQ(GetDashboardParameterTitle(DashboardParameter{t.id, 0}), wxString(t.title));

    RecordFrames(u"SAE.RPM", {800, 900}, 1);
    EXPECT_DOUBLE_EQ(GetDashboardParameterValue(DashboardParameter{wxS("SAE.RPM"), 0}), 900);
    EXPECT_DOUBLE_EQ(GetDashboardParameterValue(DashboardParameter{wxS("SAE.VSS"), 0}), 0);
    EXPECT_TRUE(GetDashboardParameterValueText(DashboardParameter{wxS("SAE.VSS"), 0}).empty());
    CurrentLogFile::Clear();
}

// A parameter that follows the vehicle is shown in the unit system the open configuration gives
// that parameter (Metric without a record); one the user set keeps its own whatever the vehicle's.
TEST(DashboardParameters, AFollowingParameterTakesTheVehiclesUnitSystemAChosenOneKeepsItsOwn)
{
    InstalledPidSelection installed;
    CurrentLogFile::Clear();
    CurrentLogFile::BeginFrame(1000000);
    ObdiiPidValue speed;
    speed.m_uniqueId = u"SAE.VSS";
    speed.m_type = kObdiiPidValueNumber;
    speed.m_metricValue = 80;
    speed.m_englishValue = 49.7;
    CurrentLogFile::AddFramePidValue(speed);
    CurrentLogFile::EndFrame();
    CurrentLogFile::SetCurrentFrame(0);

    DashboardParameter following{wxS("SAE.VSS"), 1};
    following.followsVehicle = true;
    DashboardParameter chosen{wxS("SAE.VSS"), 1};
    const struct {
        int32_t vehicle;
        int32_t shown;
        double value;
        const wchar_t *units;
    } cases[] = {{0, 0, 80, L"km/h"}, {1, 1, 49.7, L"mph"}, {2, 1, 49.7, L"mph"}};
    for (const auto &c : cases) {
        SetPidRows(installed.selection,
                   {{u"SAE.VSS", u"Vehicle speed", u"", u"", 100, 1, u"mph", u"km/h", c.vehicle}});
        EXPECT_EQ(GetDashboardParameterUnitSystem(following), c.shown) << c.vehicle;
        EXPECT_DOUBLE_EQ(GetDashboardParameterValue(following), c.value) << c.vehicle;
        EXPECT_EQ(GetDashboardParameterUnits(following), wxString(c.units)) << c.vehicle;
        const DashboardParameter resolved = ResolveDashboardParameterUnits(following);
        EXPECT_FALSE(resolved.followsVehicle);
        EXPECT_EQ(resolved.unitSystem, c.shown);
        // The user's English stays English.
        EXPECT_EQ(GetDashboardParameterUnitSystem(chosen), 1) << c.vehicle;
        EXPECT_EQ(GetDashboardParameterUnits(chosen), wxS("mph")) << c.vehicle;
    }
    // Without a record of the parameter: Metric, where every parameter starts.
    SetPidRows(installed.selection, {});
    EXPECT_EQ(GetDashboardParameterUnitSystem(following), 0);
    EXPECT_DOUBLE_EQ(GetDashboardParameterValue(following), 80);

    // A unit system picked by the user ends the following.
    following.ChooseUnitSystem(1);
    EXPECT_FALSE(following.followsVehicle);
    EXPECT_EQ(following.unitSystem, 1);
    CurrentLogFile::Clear();
}

// The mark is written only for a following parameter, so a chosen one is stored as before, and
// an element without it (every file written before) reads as the user's choice.
TEST(DashboardItemXml, FollowingTheVehicleIsKeptAndOldParametersKeepTheirUnitSystem)
{
    DashboardParameter following{wxS("SAE.ECT"), 1};
    following.followsVehicle = true;
    ElementPtr holder(XmlNewElement(u"holder"));
    DashboardItem::WriteParameter(holder.get(), following);
    TiXmlElement *element = dashxml::Find(holder.get(), u"dashboard_parameter");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(dashxml::GetText(element, u"follow_vehicle_units"), wxS("yes"));
    EXPECT_EQ(dashxml::GetInt(element, u"unit_system"), 1) << "still there for older readers";
    DashboardParameter back;
    DashboardItem::ReadParameter(holder.get(), back);
    EXPECT_EQ(back, following);

    const DashboardParameter chosen{wxS("SAE.ECT"), 1};
    ElementPtr plain(XmlNewElement(u"holder"));
    DashboardItem::WriteParameter(plain.get(), chosen);
    EXPECT_EQ(dashxml::Find(dashxml::Find(plain.get(), u"dashboard_parameter"), u"follow_vehicle_units"),
              nullptr);
    back = following;
    DashboardItem::ReadParameter(plain.get(), back);
    EXPECT_EQ(back, chosen);
}
