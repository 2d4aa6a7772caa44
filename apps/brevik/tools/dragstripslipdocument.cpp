/*
 * Builds the time slip as one HTML string from nested tables, appended from top to bottom. Row
 * tables pair each label and format with a pointer to the slip's member, so one loop prints either
 * unit system. Small helpers translate the texts and decide between a number, a red number and the
 * "--" mark. A slip whose values are all 0 counts as having no run, which blanks the date and time
 * as well as the reaction.
 */
#include "brevik/tools/dragstripslipdocument.h"

#include <ctime>
#include <iterator>

#include <wx/datetime.h>
#include <wx/intl.h>

#include "brevik/app/privatelabel.h"

namespace {

// One printed line of the slip. The texts are stored untranslated, since wxTRANSLATE only marks
// them for the message catalogue; Tr looks them up when the page is built, so the language in use
// at that moment applies.
struct SlipRow
{
    const char *label;   // dotted to 33 characters
    const char *format;  // of the value
    double DragStripTimeSlip::*member;
};

// Must have as many rows as kEnglishRows, whose size bounds the loop that prints either table.
const SlipRow kMetricRows[] = {
    {wxTRANSLATE("20m Time ........................"), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::twenty_meter_time},
    {wxTRANSLATE("100m Time ......................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::one_hundred_meter_time},
    {wxTRANSLATE("0 to 100 km/h ..................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::zero_to_one_hundred_time},
    {wxTRANSLATE("200m ET ........................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::two_hundred_meter_time},
    {wxTRANSLATE("200m Speed ......................"), wxTRANSLATE("%.3f km/h"), &DragStripTimeSlip::two_hundred_meter_speed},
    {wxTRANSLATE("300m Time ......................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::three_hundred_meter_time},
    {wxTRANSLATE("400m ET ........................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::four_hundred_meter_time},
    {wxTRANSLATE("400m Speed ......................"), wxTRANSLATE("%.3f km/h"), &DragStripTimeSlip::four_hundred_meter_speed},
};

const SlipRow kEnglishRows[] = {
    {wxTRANSLATE("60' Time ........................"), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::sixty_foot_time},
    {wxTRANSLATE("330' Time ......................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::three_thirty_foot_time},
    {wxTRANSLATE("0 to 60 MPH ....................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::zero_to_sixty_time},
    {wxTRANSLATE("1/8 Mile ET ....................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::eighth_mile_time},
    {wxTRANSLATE("1/8 Mile Speed .................."), wxTRANSLATE("%.3f mph"), &DragStripTimeSlip::eighth_mile_speed},
    {wxTRANSLATE("1000' Time ......................"), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::thousand_foot_time},
    {wxTRANSLATE("1/4 Mile ET ....................."), wxTRANSLATE("%.3f sec"), &DragStripTimeSlip::quarter_mile_time},
    {wxTRANSLATE("1/4 Mile Speed .................."), wxTRANSLATE("%.3f mph"), &DragStripTimeSlip::quarter_mile_speed},
};

// A reaction time below this is a start before the green light, shown in red: a red that reads
// on the slip's white at 5.9:1.
constexpr double kRedReactionBelow = 0.5;
const char kRedLightColour[] = "#C00000";
// What a value the run has not given shows: the mark was not passed, or there was no run.
const char kNoValue[] = "--";

// A slip no run has filled: no reaction and no mark passed.
bool IsEmptySlip(const DragStripTimeSlip &slip)
{
    // The run's time is not among these fields, so a slip that has only its time set still counts
    // as empty.
    for (const DragStripValueField &field : kDragStripValueFields)
        if (slip.*field.member != 0.0)
            return false;
    return true;
}

wxString Tr(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

wxString ValueRow(const wxString &label, const wxString &value)
{
    return wxS("<tr><td align=left>") + label + wxS("</td><td width=0 align=right>") + value +
           wxS("</td></tr>");
}

// A reaction of 0 is a real result once any other value is set, so it prints as a red "0.000 sec"
// where MarkValue would print "--". The limit is tested on the unrounded value: 0.4996 reads
// "0.500 sec" and is still red, while exactly 0.5 is plain.
wxString ReactionValue(const DragStripTimeSlip &slip)
{
    if (IsEmptySlip(slip))
        return kNoValue;
    const wxString value = wxString::Format(Tr("%.3f sec"), slip.reaction_time);
    if (slip.reaction_time < kRedReactionBelow)
        return wxS("<font color=") + wxString(kRedLightColour) + wxS(">") + value + wxS("</font>");
    return value;
}

// The exact comparison with 0 works because a mark that was not passed keeps its initial 0 and is
// not computed. The format is translated too, so a catalogue entry has to keep its one
// floating-point placeholder.
wxString MarkValue(const char *format, double value)
{
    return value == 0.0 ? wxString(kNoValue) : wxString::Format(Tr(format), value);
}

} // namespace

wxString BuildDragStripTimeSlipHtml(const DragStripTimeSlip &slip, bool whitePage, bool metric)
{
    // The time of the run: a slip without a run has none (the page's reset time is no run's).
    const bool empty = IsEmptySlip(slip);
    const wxDateTime when(static_cast<time_t>(slip.time_slip_time));
    // The non-breaking space keeps the row at its text height, so an empty slip has the same
    // layout as a filled one. Format gives the date and the clock in the local time zone.
    const wxString day = empty ? wxString(wxS("&nbsp;")) : when.Format(wxS("%A, %B %d, %Y"));
    const wxString clock = empty ? wxString(wxS("&nbsp;")) : when.Format(wxS("%I:%M:%S %p"));
    wxString html;
    html << wxS("<html>") << (whitePage ? wxS("<body bgcolor=#FFFFFF>") : wxS("<body bgcolor=#808080>"))
         << wxS("<pre>");
    html << wxS("<table width=100% height=100%><tr valign=center align=center>"
                "<td valign=center align=center><table bgcolor=#000000 cellpadding=0 width=350>"
                "<tr><td><table bgcolor=#FFFFFF width=100%><tr><td>"
                "<table bgcolor=#FFFFFF width=100%><tr><td></td><td><tr><td>");
    // On screen the slip keeps its rows above the fold: the printed page has room for the blank
    // lines around the logo and the title.
    const wxString lines3 = whitePage ? wxS("<br><br><br>") : wxString();
    const wxString lines2 = whitePage ? wxS("<br><br>") : wxString();
    html << wxS("<center>") << lines3 << wxS("<img src=\"memory:drag_strip_logo.png\">") << lines2
         << wxS("</center></td></tr>");
    html << wxS("<table bgcolor=#FFFFFF width=100% cellspacing=0 cellpadding=0>");
    html << wxS("<tr><td colspan=2><center><font size=+2 color=#0000FF><b>") << lines3
         << wxString::Format(Tr("%s Drag Strip"), GetEditionTitle()) << lines2
         << wxS("</b></font></center></td></tr>");
    html << wxS("<tr><td colspan=2><center><font size=+1 color=#000000><b>") << Tr("Time Slip")
         << wxS("</b></font></center></td></tr>");
    html << wxS("<tr><td colspan=2><center>") << day << wxS("</center></td></tr>");
    // The clock row also carries the gap above the values: two line breaks on the white page, one
    // on screen.
    html << wxS("<tr><td colspan=2><center>") << clock << (whitePage ? lines2 : wxS("<br>"))
         << wxS("</center></td></tr>");
    html << ValueRow(Tr("Reaction Time ..................."), ReactionValue(slip));
    // Both tables decay to a plain pointer here, so the loop cannot ask for the chosen one's
    // length. A longer metric table would lose its last rows and a shorter one would be read past
    // its end.
    const SlipRow *rows = metric ? kMetricRows : kEnglishRows;
    for (size_t i = 0; i < std::size(kEnglishRows); ++i)
        html << ValueRow(Tr(rows[i].label), MarkValue(rows[i].format, slip.*rows[i].member));
    // Closes the tables opened at the top, so a change to the nesting there has to be matched
    // here.
    html << wxS("<tr><td colspan=2><center>") << (whitePage ? wxS("<br><br><br>") : wxString())
         << wxS("</center></td></tr></table></td><td></td>"
                "</tr></table></td></tr></table></td></tr></table></td></tr></table></pre></body>"
                "</html>");
    return html;
}
