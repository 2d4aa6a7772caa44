// The tire management page in a real main window, fed with built scan results.
#include <cmath>

#include <wx/grid.h>
#include <wx/stattext.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/tiremanagementframe.h"
#include "brevik/diagnostics/tirepressuredisplaypanel.h"
#include "diagnosticstestsupport.h"

namespace {

// One scan of a built result. A null text makes it a number taken from psi; otherwise the text is
// used and psi is ignored, so the transmitter ids pass 0 there.
struct Scan {
    const char *id;
    bool ok;
    double psi;
    const char16_t *text;
};

// Builds the reply as the page receives it: three parallel arrays in which index i of the values,
// ids and success flags belongs to the same scan. A failed scan still carries its value, so a test
// can show that the page goes by the flag and not by the value.
ObdiiPidValueByDataIdEvent Result(std::initializer_list<Scan> scans)
{
    ObdiiPidValueArray values;
    wxArrayString ids;
    PArrayBool succeeded;
    for (const Scan &scan : scans) {
        ObdiiPidValue value;
        value.m_dataId = wxString::FromUTF8(scan.id);
        // Text has no unit, so the English and the metric side get the same string.
        if (scan.text) {
            value.m_type = kObdiiPidValueText;
            value.m_englishText = scan.text;
            value.m_metricText = scan.text;
        } else {
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = scan.psi;
            // kPa from psi: 32 psi becomes 220.64.
            value.m_metricValue = scan.psi * 6.895;
        }
        values.Add(value);
        ids.Add(wxString::FromUTF8(scan.id));
        succeeded.Add(scan.ok);
    }
    return ObdiiPidValueByDataIdEvent(values, ids, succeeded);
}

// Colours are compared as text, so a failed expectation prints its four channels as readable
// numbers.
std::string Rgba(const PGColor &c)
{
    return std::to_string(c.m_red) + "," + std::to_string(c.m_green) + "," +
           std::to_string(c.m_blue) + "," + std::to_string(c.m_alpha);
}

class TireManagementTest : public DiagnosticsPageTest
{
protected:
    // The base set-up has to come first, because the page is created as a child of the frame; as
    // its parent, the frame also deletes the page.
    void SetUp() override
    {
        DiagnosticsPageTest::SetUp();
        page = new TireManagementFrame(frame, 18500, wxS("Tire Management"));
    }
    // Takes the event by value because ProcessEvent needs a modifiable one. The handler runs
    // before ProcessEvent returns, so a test can check the page right after this call.
    void Deliver(ObdiiPidValueByDataIdEvent event)
    {
        page->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> out;
        for (int row = 0; row < page->GetTable()->GetNumberRows(); ++row)
            out.push_back(page->GetTable()->GetCellValue(row, column).utf8_string());
        return out;
    }
    // Clockwise from the right front, the order ComputeWheelColours uses too. The table rows run
    // differently: right front, left front, left rear, right rear, spare.
    std::vector<std::string> Wheels()
    {
        TirePressureDisplayPanel *p = page->GetPicture();
        return {Rgba(p->m_rightFrontColour), Rgba(p->m_rightRearColour),
                Rgba(p->m_leftRearColour), Rgba(p->m_leftFrontColour)};
    }
    TireManagementFrame *page = nullptr;
};

const std::string kGrey = "192,192,192,255";

TEST_F(TireManagementTest, StartsNotAvailableAndRefreshScansTheTenIdsInOrder)
{
    // Columns 1 and 4 hold the pressure and the transmitter id; they start with a placeholder,
    // while column 2 starts blank.
    EXPECT_EQ(std::vector<std::string>(5, "N/A"), Column(1));
    EXPECT_EQ(std::vector<std::string>(5, "N/A"), Column(4));
    EXPECT_EQ(std::vector<std::string>(5, ""), Column(2));
    EXPECT_EQ((std::vector<std::string>{"Right Front", "Left Front", "Left Rear", "Right Rear",
                                        "Spare"}),
              Column(0));
    for (int wheel = 0; wheel < TireManagementFrame::kWheelCount; ++wheel) {
        EXPECT_EQ("N/A", page->GetPressureText(wheel)->GetLabel().utf8_string());
        EXPECT_EQ("ID: <unknown>", page->GetIdText(wheel)->GetLabel().utf8_string());
    }
    EXPECT_EQ(std::vector<std::string>(4, kGrey), Wheels());

    Click(page, TireManagementFrame::kRefreshId);
    EXPECT_EQ((std::vector<bool>{true}), checks);
    // Draining empties the queue, so the check at the end sees only what the second click added.
    auto requests = DrainRequests();
    ASSERT_EQ(1u, requests.size());
    // The pointer stays owned by requests, which must outlive each use of scan.
    auto *scan = dynamic_cast<ObdiiWorkerScanPidByDataIdEvent *>(requests[0].get());
    ASSERT_NE(nullptr, scan);
    EXPECT_EQ(page, scan->GetReplyTo());
    EXPECT_EQ("Reading Tire Information...", scan->GetStatusText().utf8_string());
    std::vector<std::string> ids;
    for (const wxString &id : scan->GetIds())
        ids.push_back(id.utf8_string());
    // Pressures come first, then transmitter ids, both with the left side before the right. This
    // is not the row order of the table, so a result has to be matched by its id and not by its
    // position.
    EXPECT_EQ((std::vector<std::string>{"TIRE_PRES_LF", "TIRE_PRES_RF", "TIRE_PRES_LR",
                                        "TIRE_PRES_RR", "TIRE_PRES_SPR", "TIRE_TRANSID_LF",
                                        "TIRE_TRANSID_RF", "TIRE_TRANSID_LR", "TIRE_TRANSID_RR",
                                        "TIRE_TRANSID_SPR"}),
              ids);
    // With the connection check refused, the click must queue nothing.
    connectionAnswer = false;
    Click(page, TireManagementFrame::kRefreshId);
    EXPECT_TRUE(DrainRequests().empty());
}

TEST_F(TireManagementTest, ResultsMergeAndAFailedScanDropsTheHeldValue)
{
    // The ids of both rear wheels and the spare are left out and so must keep their placeholder.
    // The right front id fails while carrying "x", which must not show up anywhere.
    Deliver(Result({{"TIRE_PRES_LF", true, 32, nullptr},
                    {"TIRE_PRES_RF", true, 32, nullptr},
                    {"TIRE_PRES_LR", true, 32, nullptr},
                    {"TIRE_PRES_RR", true, 24, nullptr},
                    {"TIRE_PRES_SPR", true, 60, nullptr},
                    {"TIRE_TRANSID_LF", true, 0, u"A1B2"},
                    {"TIRE_TRANSID_RF", false, 0, u"x"}}));
    EXPECT_EQ((std::vector<std::string>{"32 psi", "32 psi", "32 psi", "24 psi", "60 psi"}),
              Column(1));
    // A failed scan without a status reads as not found, the only failure the scan told before.
    EXPECT_EQ((std::vector<std::string>{"Not Supported", "A1B2", "N/A", "N/A", "N/A"}), Column(4));
    // The spare's 60 psi is the highest pressure here. Were it part of the reference, 32 of 60
    // would not come out as full green for the other wheels.
    EXPECT_EQ("32 psi", page->GetPressureText(TireManagementFrame::kLeftFront)->GetLabel().utf8_string());
    EXPECT_EQ("24 psi", page->GetPressureText(TireManagementFrame::kRightRear)->GetLabel().utf8_string());
    EXPECT_EQ("ID: A1B2", page->GetIdText(TireManagementFrame::kLeftFront)->GetLabel().utf8_string());
    // The label under the picture falls back to its starting text on a failure, where the table
    // names the reason.
    EXPECT_EQ("ID: <unknown>", page->GetIdText(TireManagementFrame::kRightFront)->GetLabel().utf8_string());
    // The spare never colours; the wheel at 24 of 32 is halfway from yellow to green.
    EXPECT_EQ((std::vector<std::string>{"0,255,0,255", "127,255,0,255", "0,255,0,255",
                                        "0,255,0,255"}),
              Wheels());

    // A second refresh in which the right rear fails: its value goes, the wheels turn grey.
    Deliver(Result({{"TIRE_PRES_RR", false, 30, nullptr}, {"TIRE_PRES_LF", true, 31, nullptr}}));
    // Only the two delivered ids change: the left front goes from 32 to 31, and the other rows
    // keep what the first delivery gave them.
    EXPECT_EQ((std::vector<std::string>{"32 psi", "31 psi", "32 psi", "Not Supported", "60 psi"}),
              Column(1));
    // One missing wheel pressure is enough to grey all four, since they are coloured relative to
    // each other.
    EXPECT_EQ(std::vector<std::string>(4, kGrey), Wheels());
    ObdiiPidValue held;
    // The id is found whatever its case, and held is filled with the merged value.
    EXPECT_TRUE(page->GetTireValue(wxS("tire_pres_lf"), held));
    EXPECT_EQ(31, held.m_englishValue);
    EXPECT_FALSE(page->GetTireValue(wxS("TIRE_PRES_RR"), held));
}

TEST(TireWheelColours, BlendAndGreyCases)
{
    // Arguments and results share the order right front, right rear, left rear, left front, so
    // index 3 is the left front. The pointers refer to local values, which only need to last for
    // the call.
    auto colours = [](double rf, double rr, double lr, double lf) {
        ObdiiPidValue values[4];
        const double numbers[4] = {rf, rr, lr, lf};
        const ObdiiPidValue *pointers[4];
        for (int i = 0; i < 4; ++i) {
            values[i].m_englishValue = numbers[i];
            pointers[i] = &values[i];
        }
        PGColor out[4];
        TireManagementFrame::ComputeWheelColours(pointers, out);
        std::vector<std::string> text;
        for (const PGColor &c : out)
            text.push_back(Rgba(c));
        return text;
    };
    // Each wheel is rated against the highest of the four: 8 of 32 is a quarter, halfway from red
    // to yellow, so green is 127. Half gives yellow and zero gives red.
    EXPECT_EQ("255,127,0,255", colours(32, 32, 32, 8)[3]);
    EXPECT_EQ("255,255,0,255", colours(32, 32, 32, 16)[3]);
    EXPECT_EQ("255,0,0,255", colours(32, 32, 32, 0)[3]);
    // Equal pressures are all green whatever their level, because each one is the highest.
    EXPECT_EQ(std::vector<std::string>(4, "0,255,0,255"), colours(30, 30, 30, 30));
    // No pressure above zero, or one that is not finite: grey rather than a division by zero.
    EXPECT_EQ(std::vector<std::string>(4, kGrey), colours(0, 0, 0, 0));
    EXPECT_EQ(std::vector<std::string>(4, kGrey), colours(-3, -1, -2, -5));
    // NaN compares false with everything, so a plain search for the maximum can miss it. One such
    // value greys all four wheels, not just its own.
    EXPECT_EQ(std::vector<std::string>(4, kGrey), colours(32, NAN, 32, 32));
    EXPECT_EQ(std::vector<std::string>(4, kGrey), colours(32, INFINITY, 32, 32));
    const ObdiiPidValue one;
    // A null pointer stands for a wheel without a held value, here the left rear at index 2; the
    // right front must turn grey with it.
    const ObdiiPidValue *missing[4] = {&one, &one, nullptr, &one};
    PGColor out[4];
    TireManagementFrame::ComputeWheelColours(missing, out);
    EXPECT_EQ(kGrey, Rgba(out[0]));
}

} // namespace
