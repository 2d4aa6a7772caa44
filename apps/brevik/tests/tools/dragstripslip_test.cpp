// The time slip's HTML against a text built here from the slip's piece list, in both unit
// systems, the red reaction time, and the slip the page shows for a run read from a file.
#include <wx/datetime.h>
#include <wx/html/htmlwin.h>
#include <wx/radiobox.h>
#include <wx/settings.h>

#include "brevik/app/privatelabel.h"
#include "brevik/tools/dragstripslipdocument.h"
#include "brevik/tools/dragstripslipfit.h"
#include "dragstrippagetestsupport.h"

namespace {

std::string Join(const std::vector<std::string> &pieces)
{
    std::string text;
    for (const std::string &piece : pieces)
        text += piece;
    return text;
}

std::string Row(const std::string &label, const std::string &value)
{
    return Join({"<tr>", "<td align=left>", label, "</td>", "<td width=0 align=right>", value,
                 "</td>", "</tr>"});
}

std::string Fixed(const char *format, double value)
{
    return wxString::Format(wxString::FromUTF8(format), value).utf8_string();
}

DragStripTimeSlip Sample()
{
    DragStripTimeSlip slip;
    slip.time_slip_time = 1700000000;
    double value = 1.0;
    for (const DragStripValueField &field : kDragStripValueFields) {
        slip.*field.member = value;
        value += 1.125;
    }
    return slip;
}

// A slip no run filled: no reaction, no mark passed.
bool Empty(const DragStripTimeSlip &slip)
{
    for (const DragStripValueField &field : kDragStripValueFields)
        if (slip.*field.member != 0.0)
            return false;
    return true;
}

// A mark's value, or "--" for a mark the run did not pass.
std::string Mark(const char *format, double value)
{
    return value == 0.0 ? "--" : Fixed(format, value);
}

// The slip as its piece list describes it.
std::string Expected(const DragStripTimeSlip &slip, bool white, bool metric)
{
    const wxDateTime when(static_cast<time_t>(slip.time_slip_time));
    const bool empty = Empty(slip);
    const std::string reaction = empty                     ? "--"
                                 : slip.reaction_time < 0.5 ? Fixed("<font color=#C00000>%.3f sec</font>", slip.reaction_time)
                                                            : Fixed("%.3f sec", slip.reaction_time);
    std::vector<std::string> rows = {Row("Reaction Time ...................", reaction)};
    if (metric) {
        rows.push_back(Row("20m Time ........................", Mark("%.3f sec", slip.twenty_meter_time)));
        rows.push_back(Row("100m Time .......................", Mark("%.3f sec", slip.one_hundred_meter_time)));
        rows.push_back(Row("0 to 100 km/h ...................", Mark("%.3f sec", slip.zero_to_one_hundred_time)));
        rows.push_back(Row("200m ET .........................", Mark("%.3f sec", slip.two_hundred_meter_time)));
        rows.push_back(Row("200m Speed ......................", Mark("%.3f km/h", slip.two_hundred_meter_speed)));
        rows.push_back(Row("300m Time .......................", Mark("%.3f sec", slip.three_hundred_meter_time)));
        rows.push_back(Row("400m ET .........................", Mark("%.3f sec", slip.four_hundred_meter_time)));
        rows.push_back(Row("400m Speed ......................", Mark("%.3f km/h", slip.four_hundred_meter_speed)));
    } else {
        rows.push_back(Row("60' Time ........................", Mark("%.3f sec", slip.sixty_foot_time)));
        rows.push_back(Row("330' Time .......................", Mark("%.3f sec", slip.three_thirty_foot_time)));
        rows.push_back(Row("0 to 60 MPH .....................", Mark("%.3f sec", slip.zero_to_sixty_time)));
        rows.push_back(Row("1/8 Mile ET .....................", Mark("%.3f sec", slip.eighth_mile_time)));
        rows.push_back(Row("1/8 Mile Speed ..................", Mark("%.3f mph", slip.eighth_mile_speed)));
        rows.push_back(Row("1000' Time ......................", Mark("%.3f sec", slip.thousand_foot_time)));
        rows.push_back(Row("1/4 Mile ET .....................", Mark("%.3f sec", slip.quarter_mile_time)));
        rows.push_back(Row("1/4 Mile Speed ..................", Mark("%.3f mph", slip.quarter_mile_speed)));
    }
    // The printed slip keeps its blank lines; on screen one line each keeps the rows above the fold.
    const std::string br = "<br>";
    const std::string br3 = white ? "<br><br><br>" : "";
    const std::string br2 = white ? "<br><br>" : "";
    return Join({
        "<html>", white ? "<body bgcolor=#FFFFFF>" : "<body bgcolor=#808080>", "<pre>",
        "<table width=100% height=100%>", "<tr valign=center align=center>",
        "<td valign=center align=center>", "<table bgcolor=#000000 cellpadding=0 width=350>", "<tr>",
        "<td>", "<table bgcolor=#FFFFFF width=100%>", "<tr>", "<td>",
        "<table bgcolor=#FFFFFF width=100%>", "<tr>", "<td>", "</td>", "<td>", "<tr>", "<td>",
        "<center>", br3, "<img src=\"memory:drag_strip_logo.png\">", br2, "</center>",
        "</td>", "</tr>",
        "<table bgcolor=#FFFFFF width=100% cellspacing=0 cellpadding=0>",
        "<tr>", "<td colspan=2>", "<center><font size=+2 color=#0000FF><b>", br3,
        GetEditionTitle().utf8_string() + " Drag Strip", br2, "</b></font></center>", "</td>", "</tr>",
        "<tr>", "<td colspan=2>", "<center><font size=+1 color=#000000><b>", "Time Slip",
        "</b></font></center>", "</td>", "</tr>",
        "<tr>", "<td colspan=2>", "<center>", empty ? "&nbsp;" : when.Format(wxS("%A, %B %d, %Y")).utf8_string(),
        "</center>", "</td>", "</tr>",
        "<tr>", "<td colspan=2>", "<center>", empty ? "&nbsp;" : when.Format(wxS("%I:%M:%S %p")).utf8_string(), white ? br2 : br,
        "</center>", "</td>", "</tr>",
        Join(rows),
        "<tr>", "<td colspan=2>", "<center>", br3, "</center>", "</td>", "</tr>", "</table>",
        "</td>", "<td>", "</td>", "</tr>", "</table>", "</td>", "</tr>", "</table>", "</td>", "</tr>",
        "</table>", "</td>", "</tr>", "</table>", "</pre>", "</body>", "</html>",
    });
}

std::string Built(const DragStripTimeSlip &slip, bool white, bool metric)
{
    return BuildDragStripTimeSlipHtml(slip, white, metric).utf8_string();
}

} // namespace

TEST(DragStripTimeSlip, EveryPieceInOrderInBothUnitSystemsAndBothBackgrounds)
{
    const DragStripTimeSlip slip = Sample();
    for (bool white : {false, true})
        for (bool metric : {false, true})
            EXPECT_EQ(Built(slip, white, metric), Expected(slip, white, metric))
                << "white " << white << " metric " << metric;
}

// Red is for a start before the green light alone, in a red that reads on the slip's white; a
// slip without a run shows no time and no values, not a red 0.000.
TEST(DragStripTimeSlip, AReactionBelowHalfASecondIsRed)
{
    struct Case
    {
        double reaction;
        bool red;
    };
    const Case cases[] = {{0.5, false}, {0.4999, true}, {0.499, true}, {0.0, true}, {-0.01, true}, {1.2, false}};
    for (const Case &c : cases) {
        DragStripTimeSlip slip;
        slip.time_slip_time = 1700000000;
        slip.reaction_time = c.reaction;
        slip.sixty_foot_time = 2.25;
        const std::string html = Built(slip, false, false);
        const std::string red = Fixed("<font color=#C00000>%.3f sec</font>", c.reaction);
        EXPECT_EQ(html.find(red) != std::string::npos, c.red) << c.reaction;
        EXPECT_EQ(html, Expected(slip, false, false)) << c.reaction;
    }
    // Marks not passed show as not passed.
    DragStripTimeSlip partial;
    partial.time_slip_time = 1700000000;
    partial.reaction_time = 0.6;
    partial.twenty_meter_time = 1.5;
    const std::string shown = Built(partial, false, true);
    EXPECT_NE(shown.find("400m Speed ......................</td><td width=0 align=right>--"), std::string::npos);
    EXPECT_NE(shown.find("20m Time ........................</td><td width=0 align=right>1.500 sec"),
              std::string::npos);

    // No run yet: no day, no time of day, no red reaction, no zeros.
    DragStripTimeSlip none;
    none.time_slip_time = 1700000000;
    const std::string empty = Built(none, false, false);
    EXPECT_EQ(empty.find("C00000"), std::string::npos);
    EXPECT_EQ(empty.find("0.000"), std::string::npos);
    const wxDateTime when(static_cast<time_t>(none.time_slip_time));
    EXPECT_EQ(empty.find(when.Format(wxS("%B %d, %Y")).utf8_string()), std::string::npos);
    EXPECT_NE(empty.find("Reaction Time ...................</td><td width=0 align=right>--"), std::string::npos);
    EXPECT_EQ(empty, Expected(none, false, false));
}

class DragStripSlipPageTest : public dragstriptest::DragStripPageTest
{
};

TEST_F(DragStripSlipPageTest, ThePageShowsTheGreySlipInItsUnitsAndTheUnitSwitchSwapsTheRows)
{
    page->SetTimeSlip(Sample());
    page->RefreshTimeSlip();
    auto shown = [this] { return page->GetHtmlWindow()->ToText().utf8_string(); };
    EXPECT_NE(shown().find("1/4 Mile ET"), std::string::npos);
    EXPECT_EQ(shown().find("400m ET"), std::string::npos);
    EXPECT_EQ(page->BuildTimeSlipHtml(page->GetTimeSlip(), false).utf8_string(),
              Expected(Sample(), false, false));
    page->GetUnitSystemRadio()->SetSelection(1);
    wxCommandEvent change(wxEVT_RADIOBOX, DragStripFrame::kUnitSystemId);
    page->GetEventHandler()->ProcessEvent(change);
    EXPECT_NE(shown().find("400m ET"), std::string::npos);
    EXPECT_EQ(shown().find("1/4 Mile ET"), std::string::npos);
    EXPECT_EQ(page->BuildTimeSlipHtml(page->GetTimeSlip(), true).utf8_string(),
              Expected(Sample(), true, true));
    // The record itself is the same.
    EXPECT_EQ(page->GetTimeSlip().quarter_mile_time, Sample().quarter_mile_time);
}

// The slip on the page shows every row without scrolling in the room the page gives it in a main
// window of the program's default size (about 500 by 360 pixels), in either unit system, with
// whatever fonts the desktop has: a slip taller than the room is shown in a smaller size, and
// one that fits keeps the normal size.
TEST_F(DragStripSlipPageTest, TheSlipOnScreenFitsItsWindowWithoutScrolling)
{
    auto *window = new wxFrame(frame, wxID_ANY, wxS("Slip"));
    auto *html = new wxHtmlWindow(window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    const int normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    for (bool metric : {false, true}) {
        window->SetClientSize(500, 360);
        html->SetSize(window->GetClientSize());
        const int shown = ShowDragStripSlipFitted(html, BuildDragStripTimeSlipHtml(Sample(), false, metric));
        ASSERT_NE(html->GetInternalRepresentation(), nullptr);
        EXPECT_LE(html->GetInternalRepresentation()->GetHeight(), html->GetClientSize().y) << metric;
        EXPECT_GE(shown, kDragStripSlipSmallestPointSize) << metric;
        EXPECT_NE(html->ToText().Find(metric ? wxS("400m Speed") : wxS("1/4 Mile Speed")), wxNOT_FOUND);
        // Room to spare: the normal size.
        window->SetClientSize(500, 1000);
        html->SetSize(window->GetClientSize());
        EXPECT_EQ(ShowDragStripSlipFitted(html, BuildDragStripTimeSlipHtml(Sample(), false, metric)), normal);
        window->SetClientSize(500, 360);
        html->SetSize(window->GetClientSize());
        html->SetStandardFonts();
        // The printed slip keeps its blank lines.
        html->SetPage(BuildDragStripTimeSlipHtml(Sample(), true, metric));
        EXPECT_GT(html->GetInternalRepresentation()->GetHeight(), html->GetClientSize().y) << metric;
    }
    window->Destroy();
}

// The page reads as one column: the boxes above keep the margin the slip and the lights keep from
// the page's edges, so their left and right edges line up.
TEST_F(DragStripSlipPageTest, TheBoxesLineUpWithTheViewsBelowThem)
{
    frame->ShowPage(page);
    page->SetSize(wxSize(1000, 600));
    page->Layout();
    wxWindow *operations = page->FindWindow(DragStripFrame::kStartRunId)->GetParent();
    wxWindow *units = page->GetUnitSystemRadio();
    wxWindow *slip = page->GetHtmlWindow();
    wxWindow *lights = page->GetRenderPanel();
    // The boxes and the views lie in one window (the page's scrolled area), so their places compare.
    ASSERT_EQ(operations->GetParent(), slip->GetParent());
    ASSERT_EQ(units->GetParent(), slip->GetParent());
    ASSERT_EQ(lights->GetParent(), slip->GetParent());
    EXPECT_GT(slip->GetPosition().x, 0) << "the views keep a margin";
    EXPECT_EQ(operations->GetPosition().x, slip->GetPosition().x);
    EXPECT_EQ(units->GetPosition().x, slip->GetPosition().x);
    EXPECT_EQ(operations->GetRect().GetRight(), lights->GetRect().GetRight());
    EXPECT_GT(operations->GetPosition().y, 0) << "nor do the boxes touch the page's top";
}
