// A bar gauge of SAE.RPM on a classic dashboard page in the real main window: its fill follows the
// log file's current frame from paint to paint, and the configuration file keeps its settings.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/pidfreshness.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/gauges/gauge.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

const double kRpm[] = {0.0, 2000.0, 6000.0};

void RecordRpmFrames()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    for (uint32_t frame = 0; frame < 3; ++frame) {
        LogFileStartFrame(1000000 + frame * 100ull);
        ObdiiPidValue value;
        value.m_uniqueId = u"SAE.RPM";
        value.m_type = kObdiiPidValueNumber;
        value.m_metricValue = kRpm[frame];
        value.m_englishValue = kRpm[frame];
        LogFileAddPidValueToFrame(value);
        LogFileEndFrame();
    }
}

// The topmost row of the bar's fill colour in a column near the bar's left edge, clear of the
// needle's diamond.
int FillTop(DashboardBox *box)
{
    wxBitmap bitmap(300, 225, 24);
    {
        wxMemoryDC dc(bitmap);
        box->DrawItem(dc, 0, 0, 300, 225, false, false, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < 225; ++y) {
        if (image.GetRed(108, y) == 128 && image.GetGreen(108, y) == 128 &&
            image.GetBlue(108, y) == 0)
            return y;
    }
    return -1;
}

class GaugePageTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        RegisterDashboardPageKind();
        page = new DashboardFrame(frame, DashboardFrame::kPageId, wxS("Gauges"), wxDefaultPosition,
                                  wxSize(400, 300));
        frame->AddPage(page);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        box = page->GetDashBoard()->AddItem(DashboardItem::kGauge);
        gauge = dynamic_cast<Gauge *>(box->GetItem());
        ASSERT_NE(gauge, nullptr);
        gauge->GetInfo().parameterInfo.uniqueId = "SAE.RPM";
        gauge->GetInfo().gaugeType = GaugeTypeBar;
        gauge->GetInfo().rangeMaximum = 8000.0;
        gauge->GetInfo().gaugeMultiplier = 1000;
        gauge->SetNeedsLayout(true);
    }

    DashboardFrame *page = nullptr;
    DashboardBox *box = nullptr;
    Gauge *gauge = nullptr;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(GaugePageTest, BarFillFollowsTheCurrentFrame)
{
    RecordRpmFrames();
    int tops[3];
    for (uint32_t frameIndex = 0; frameIndex < 3; ++frameIndex) {
        CurrentLogFile::SetCurrentFrame(frameIndex);
        tops[frameIndex] = FillTop(box);
    }
    // Default bar: the scale runs from row 192 (0 rpm) up to row 31 (8000 rpm); the needle's
    // outline lies over the fill's top two rows there.
    EXPECT_NEAR(tops[1], 192 + static_cast<int>(2000.0 / 8000.0 * (31 - 192)), 3);
    EXPECT_NEAR(tops[2], 192 + static_cast<int>(6000.0 / 8000.0 * (31 - 192)), 3);
    EXPECT_TRUE(tops[0] == -1 || tops[0] >= 190) << tops[0];
}

TEST_F(GaugePageTest, ConfigurationKeepsTheGauge)
{
    gauge->GetInfo().margin = -1;
    gauge->GetInfo().analogMeterOffsetX = -10;
    TiXmlElement expected("box");
    gauge->WriteXml(&expected);

    const std::string path = dir.File("gauges.tcf");
    ASSERT_EQ(frame->GetConfigurationDocument().Save(PString(wxString::FromUTF8(path))), 1);
    frame->GetConfigurationDocument().SetModified(false);
    ASSERT_EQ(frame->GetConfigurationDocument().Open(PString(wxString::FromUTF8(path))), 1);
    ProcessEventsAndIdle();

    DashboardFrame *reopened = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        if (auto *candidate = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab)))
            reopened = candidate;
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetDashBoard()->GetBoxCount(), 1);
    auto *read = dynamic_cast<Gauge *>(reopened->GetDashBoard()->GetBox(0)->GetItem());
    ASSERT_NE(read, nullptr);
    // The area follows the box; every other setting comes back as it was.
    TiXmlElement got("box");
    Gauge copy = *read;
    copy.GetInfo().area = wxRect();
    copy.WriteXml(&got);
    TiXmlElement want("box");
    Gauge original;
    original.ReadXml(&expected);
    original.GetInfo().area = wxRect();
    original.WriteXml(&want);
    TiXmlPrinter a, b;
    got.Accept(&a);
    want.Accept(&b);
    EXPECT_EQ(std::string(a.CStr()), std::string(b.CStr()));
    EXPECT_EQ(read->GetInfo().margin, -1);
    EXPECT_EQ(read->GetInfo().gaugeType, GaugeTypeBar);
}

namespace {

int64_t g_freshnessNowMs = 0;
int64_t FreshnessNow() { return g_freshnessNowMs; }

wxImage PaintBox(DashboardBox *box)
{
    wxBitmap bitmap(300, 225, 24);
    {
        wxMemoryDC dc(bitmap);
        box->DrawItem(dc, 0, 0, 300, 225, false, false, false);
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage &a, const wxImage &b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

} // namespace

// While recording, a gauge whose parameter stopped getting values (the others still get theirs)
// draws its value dimmed, and its box's tooltip says how old the value is; its next value draws
// it as before. The freshness record runs on a clock of the test's own.
TEST_F(GaugePageTest, AStaleValueIsDimmedAndItsTooltipSaysHowOld)
{
    RecordRpmFrames();
    CurrentLogFile::SetCurrentFrame(2);
    gauge->GetInfo().gaugeType = GaugeTypeDigital;
    gauge->GetInfo().ApplyKindDefaults();
    gauge->SetNeedsLayout(true);
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    freshness.SetClock(&FreshnessNow);
    for (int64_t t = 100; t <= 20000; t += 100) {
        freshness.OnValue(u"SAE.VSS", t);
        if (t <= 7000)
            freshness.OnValue(u"SAE.RPM", t);
    }
    g_freshnessNowMs = 7000;
    SetCaptureMode(kObdiiCaptureRecording);
    const wxImage fresh = PaintBox(box);
    EXPECT_EQ(box->GetItemToolTip(), wxString());

    g_freshnessNowMs = 20000;
    const wxImage stale = PaintBox(box);
    EXPECT_FALSE(SamePixels(fresh, stale));
    EXPECT_EQ(box->GetItemToolTip(), wxS("SAE.RPM: 13 s old"));
    // The pointer over the gauge shows it.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2));
    motion.SetEventObject(box);
    box->ProcessWindowEvent(motion);
    EXPECT_EQ(box->GetToolTipText(), wxS("SAE.RPM: 13 s old"));

    freshness.OnValue(u"SAE.RPM", 20000);
    EXPECT_TRUE(SamePixels(fresh, PaintBox(box)));
    EXPECT_EQ(box->GetItemToolTip(), wxString());
    freshness.SetClock(nullptr);
    freshness.Reset();
    SetCaptureMode(kObdiiCaptureIdle);
}
