/*
 * Shows the current log's frames, vehicle, owner, file name and notes, and writes back only the
 * notes, on OK. Create builds the controls, has FillDialog load them from CurrentLogFile, and then
 * fits the window to the result. After that the spin control drives the frame page: its events
 * lead to FillFrameViewer, which rebuilds the list and lets FitViewerToTexts adapt the columns and
 * the dialog. The vehicle and owner pages are HTML tables that BuildInfoPage assembles from
 * escaped values.
 */
#include "brevik/logs/logfilepropertiesdialog.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/pagehost.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// The static labels all share this id, so none can be looked up by it. A label that changes later
// needs its own pointer, as m_startLabel has.
constexpr int kStaticId = 5105;
constexpr int kFramesPanelId = 10061;
constexpr int kVehiclePanelId = 10099;
constexpr int kOwnerPanelId = 10100;
constexpr int kBorder = 5;
constexpr int kViewerMinWidth = 420;
constexpr int kViewerMinHeight = 220;

// One label cell's markup per field, each one translatable text.
const char *const kVinCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>VIN</b></td>");
// wxTRANSLATE only marks the literal for extraction, and BuildInfoPage does the lookup. The whole
// literal, markup included, is the lookup key, so changing even one space in a cell loses its
// translation until the catalogue follows.
const char *const kRegistrationCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Registration</b></td>");
const char *const kYearCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Year</b></td>");
const char *const kMakeCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Make</b></td>");
const char *const kModelCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Model</b></td>");
const char *const kEngineCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Engine</b></td>");
const char *const kTransmissionCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Transmission</b></td>");
const char *const kWeightCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Weight</b></td>");
const char *const kNameCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Name</b></td>");
const char *const kAddressCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Address</b></td>");
const char *const kPhoneCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Phone</b></td>");
const char *const kFaxCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Fax</b></td>");
const char *const kEmailCell = wxTRANSLATE(
    "   <td width=\"30%\" valign=middle align=right><b>Email</b></td>");

// One line of an info table. The label is a complete, still untranslated table cell, while the
// value is only the content of a cell that BuildInfoPage writes around it.
struct HtmlRow {
    const char *labelCell;
    // Already escaped.
    wxString value;
};

// The page as one string without line breaks. Values are escaped by the caller: they come from
// the log file, which anybody may have written.
wxString BuildInfoPage(const char *heading, const std::vector<HtmlRow> &rows)
{
    wxString html = wxS("<html> <head> <title></title> </head> <body>");
    // The heading is markup too and goes in unescaped, so it has to be a literal from the code and
    // not text from a log.
    html += wxGetTranslation(heading);
    html += wxS("  <br>  <font face=Verdana>");
    html += wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">");
    for (const HtmlRow &row : rows) {
        html += wxS("  <tr>");
        html += wxGetTranslation(row.labelCell);
        html += wxS("   <td width=\"70%\" valign=middle align=left>&nbsp;");
        html += row.value;
        html += wxS("</td>  </tr>");
    }
    html += wxS("  </table>  </font>  <br> </body></html>");
    return html;
}

// Fetches and escapes in one step, so the result can be used directly as an HtmlRow value.
wxString HeaderHtml(const char16_t *key)
{
    return EscapeHtml(CurrentLogFile::GetHeaderText(key));
}

// "%s (%s)" when both unit texts are equal ignoring case, else both values with their units.
wxString ValueText(const ObdiiPidValue &value)
{
    ObdiiPidInfoRecord info{};
    FindLogPidInfo(value.m_uniqueId, info);
    const wxString english = LogPidInfoField(info.EnglishUnits).ToWxString();
    const wxString metric = LogPidInfoField(info.MetricUnits).ToWxString();
    const wxString englishValue = FormatPidValue(value, true).ToWxString();
    // The units decide, not the values. With "rpm" and "RPM" a single value is shown, in the form
    // "800 (rpm)", while "mph" and "km/h" give the form "62 (mph) 100 (km/h)". Two empty unit
    // texts also count as equal and leave empty parentheses after the value.
    if (english.IsSameAs(metric, false))
        return wxString::Format(wxS("%s (%s)"), englishValue, english);
    return wxString::Format(wxS("%s (%s) %s (%s)"), englishValue, english,
                            FormatPidValue(value, false).ToWxString(), metric);
}

// Null when there is no page host. FillDialog then leaves the file name field blank.
LogFileController *Controller()
{
    PageHost *frame = GetPageHost();
    return frame ? &frame->GetLogFileController() : nullptr;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(LogFilePropertiesDialog, wxDialog);

wxBEGIN_EVENT_TABLE(LogFilePropertiesDialog, wxDialog)
    EVT_SPINCTRL(LogFilePropertiesDialog::kFrameSpinId, LogFilePropertiesDialog::OnViewFrameChanged)
    EVT_TEXT(LogFilePropertiesDialog::kFrameSpinId, LogFilePropertiesDialog::OnViewFrameTextChanged)
    EVT_BUTTON(wxID_OK, LogFilePropertiesDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, LogFilePropertiesDialog::OnCancel)
wxEND_EVENT_TABLE()

LogFilePropertiesDialog::LogFilePropertiesDialog(wxWindow *parent, wxWindowID id,
                                                 const wxString &caption, const wxPoint &position,
                                                 const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

bool LogFilePropertiesDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                     const wxPoint &position, const wxSize &size, long style)
{
    // Keeps command events from the dialog's controls from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    // Filled first, so the dialog is sized to the texts it shows.
    FillDialog();
    if (GetSizer()) {
        // Fit replaces the size the caller passed, and SetSizeHints makes the fitted size the
        // smallest one the user can drag to.
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    // Centring comes after fitting because it depends on the final size. It also overrides the
    // position the caller passed.
    Centre(wxBOTH);
    return true;
}

// The controls are created in the order they appear from top to bottom, since wxWidgets takes the
// tab order from the order of creation. FillDialog relies on the pointers set here.
void LogFilePropertiesDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto *notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    // With proportion 0 here and 1 for the notes column, spare height goes to the notes. The
    // notebook gets taller only when its own minimum size rises, as FitViewerToTexts can cause.
    top->Add(notebook, 0, wxEXPAND | wxALL, kBorder);

    auto *frames = new wxPanel(notebook, kFramesPanelId);
    auto *framesSizer = new wxBoxSizer(wxVERTICAL);
    frames->SetSizer(framesSizer);
    auto *frameRow = new wxBoxSizer(wxHORIZONTAL);
    framesSizer->Add(frameRow, 0, wxEXPAND);
    frameRow->Add(new wxStaticText(frames, kStaticId, _("View Frame:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // The range of 0 to 100 is a placeholder until FillDialog sets the real one from the frame
    // count.
    m_frameSpin = new wxSpinCtrl(frames, kFrameSpinId, wxS("0"), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 100, 0);
    frameRow->Add(m_frameSpin, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    frameRow->Add(new wxStaticText(frames, kStaticId, _("Last Frame:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_lastFrame = new wxTextCtrl(frames, kLastFrameId, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_READONLY);
    frameRow->Add(m_lastFrame, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_startLabel = new wxStaticText(frames, kStaticId, _("Logging started on 01/01/01 00:00:00.000"));
    framesSizer->Add(m_startLabel, 0, wxALL, kBorder);
    // The two columns' headings are empty: the list shows none, not an empty band above its rows.
    m_frameViewer = new wxListCtrl(frames, kFrameViewerId, wxDefaultPosition, wxSize(100, 100),
                                   wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_NO_HEADER);
    // Room for both columns and the five property rows with a few values in GTK's font.
    m_frameViewer->SetMinSize(wxSize(kViewerMinWidth, kViewerMinHeight));
    framesSizer->Add(m_frameViewer, 1, wxEXPAND | wxALL, kBorder);
    notebook->AddPage(frames, _("Frames"));

    // Returns the HTML window and not the panel added to the notebook, because the fill methods
    // set their page text on that window.
    auto addHtmlPage = [notebook](int panelId, int pageId, const wxString &title) {
        auto *panel = new wxPanel(notebook, panelId);
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
        auto *page = new wxHtmlWindow(panel, pageId, wxDefaultPosition, wxSize(200, 150),
                                      wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
        sizer->Add(page, 1, wxEXPAND | wxALL, kBorder);
        notebook->AddPage(panel, title);
        return page;
    };
    m_vehiclePage = addHtmlPage(kVehiclePanelId, kVehiclePageId, _("Vehicle Info"));
    m_ownerPage = addHtmlPage(kOwnerPanelId, kOwnerPageId, _("Owner Info"));

    auto *fileRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fileRow, 0, wxEXPAND | wxALL, kBorder);
    fileRow->Add(new wxStaticText(this, kStaticId, _("Log File:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_fileName = new wxTextCtrl(this, kFileNameId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY);
    fileRow->Add(m_fileName, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *notesColumn = new wxBoxSizer(wxVERTICAL);
    top->Add(notesColumn, 1, wxEXPAND | wxALL, kBorder);
    notesColumn->Add(new wxStaticText(this, kStaticId, _("Log file notes/comments:")), 0,
                     wxALL, kBorder);
    // The width of -1 leaves the width to the sizer, while 60 pixels stays the least height when
    // the dialog is small.
    m_notes = new wxTextCtrl(this, kNotesId, wxEmptyString, wxDefaultPosition, wxSize(-1, 60),
                             wxTE_MULTILINE);
    notesColumn->Add(m_notes, 1, wxEXPAND | wxALL, kBorder);

    auto *buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, _("OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    // Puts the buttons in the platform's usual order, so it has to follow the last AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
}

// Expects the controls of CreateControls to exist. It inserts the viewer's two columns, so a
// second call on the same dialog would add two more.
void LogFilePropertiesDialog::FillDialog()
{
    if (LogFileController *controller = Controller())
        m_fileName->ChangeValue(controller->GetFileName().ToWxString());
    m_notes->ChangeValue(CurrentLogFile::GetNotes());
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    // The range is set before the value: a value outside the old range would be clamped.
    if (frames > 0) {
        m_lastFrame->ChangeValue(wxString::Format(wxS("%u"), frames - 1));
        // Frames count from 0, so a log of 250 frames allows 0 to 249. The spin control works with
        // int, hence the cap at INT32_MAX for the unsigned count.
        m_frameSpin->SetRange(0, static_cast<int>(std::min<uint32_t>(frames - 1, INT32_MAX)));
    } else {
        m_lastFrame->ChangeValue(wxS("0"));
        m_frameSpin->SetRange(0, 0);
    }
    // The toolkit widens the entry to the range's digits at once, but the control keeps its old
    // size until the next layout: for a dialog not yet shown that comes after the toolkit has
    // placed the control below its new minimum (a long log's seven digits).
    m_frameSpin->SetSize(AtLeast(m_frameSpin->GetSize(), m_frameSpin->GetBestSize()));
    // The frame the user is looking at, as the slider shows it.
    m_frameSpin->SetValue(static_cast<int>(std::min<uint32_t>(
        frames > 0 ? std::min(CurrentLogFile::GetCurrentFrameIndex(), frames - 1) : 0, INT32_MAX)));
    // Both columns must exist before FillFrameViewer is called below, as it returns at once while
    // there are fewer than two.
    m_frameViewer->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 150);
    m_frameViewer->InsertColumn(1, wxEmptyString, wxLIST_FORMAT_LEFT, 250);
    m_startLabel->SetLabel(_("Logging started on ") + CurrentLogFile::GetStartTimeText());
    FillFrameViewer();
    FillVehicleInfo();
    FillOwnerInfo();
}

// Rebuilds the whole list from the spin control's number: five fixed property rows first, then one
// row for each parameter value that can be read from that frame.
void LogFilePropertiesDialog::FillFrameViewer()
{
    // The spin control reports its first values before the viewer has its columns.
    if (!m_frameViewer || !m_frameSpin || m_frameViewer->GetColumnCount() < 2)
        return;
    // Holds back drawing until Thaw, so the user does not see the list emptied and refilled. A
    // return added between the two calls would leave the list frozen.
    m_frameViewer->Freeze();
    // Clamping at 0 comes before the cast, which would turn -1 into frame 4294967295.
    const auto frame = static_cast<uint32_t>(std::max(0, m_frameSpin->GetValue()));
    // Removes the rows but keeps the columns and their widths, so the widths reached for earlier
    // frames carry over.
    m_frameViewer->DeleteAllItems();
    const uint32_t count = CurrentLogFile::GetFramePidValueCount(frame);
    const wxString rows[][2] = {
        {_("Frame Time"), CurrentLogFile::FormatFrameTime(frame)},
        {_("Frame Time (Absolute)"), CurrentLogFile::FormatFrameTimestamp(frame)},
        {_("Frame Time (Delta)"), CurrentLogFile::FormatFrameDeltaTime(frame)},
        {_("Pause Frame"), CurrentLogFile::IsPauseFrame(frame) ? _("Yes") : _("No")},
        {_("Parameter Count"), wxString::Format(wxS("%u"), count)},
    };
    long row = 0;
    for (const auto &property : rows) {
        m_frameViewer->InsertItem(row, property[0]);
        m_frameViewer->SetItem(row, 1, property[1]);
        ++row;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ObdiiPidValue value;
        // An unreadable value is left out without advancing the row, so the list has no gap. With
        // three values of which the second fails, the other two land in rows 5 and 6, after
        // property rows 0 to 4, while Parameter Count still says 3.
        if (!CurrentLogFile::GetFramePidValueByIndex(frame, i, value))
            continue;
        m_frameViewer->InsertItem(row, value.m_uniqueId.ToWxString());
        m_frameViewer->SetItem(row, 1, ValueText(value));
        ++row;
    }
    FitViewerToTexts();
    m_frameViewer->Thaw();
    m_frameViewer->Refresh();
}

void LogFilePropertiesDialog::FitViewerToTexts()
{
    // The columns widen to the names and values (never narrow, so stepping through the frames
    // does not make them jump), and the dialog grows when the list no longer fits in it.
    GrowListColumnsToContent(m_frameViewer);
    // Remembered to tell whether FitListToColumns changed the minimum size. If it did not, the
    // layout work below is skipped.
    const wxSize before = m_frameViewer->GetMinSize();
    FitListToColumns(m_frameViewer, wxSize(kViewerMinWidth, kViewerMinHeight));
    // During the first fill the dialog is not shown yet, and Create fits it afterwards, so
    // resizing here is left to later frame changes.
    if (m_frameViewer->GetMinSize() == before || !GetSizer() || !IsShown())
        return;
    // The notebook and its page keep the best sizes they measured before.
    for (wxWindow *window = m_frameViewer; window && window != this; window = window->GetParent())
        window->InvalidateBestSize();
    // This has to follow the invalidation above, since the sizer would otherwise compute the new
    // minimum from the old cached sizes.
    GetSizer()->SetSizeHints(this);
    SetSize(AtLeast(GetSize(), GetBestSize()));
    // Called explicitly because SetSize may leave the size as it was, and then no size event would
    // make the sizer place the controls again.
    Layout();
}

void LogFilePropertiesDialog::FillVehicleInfo()
{
    if (!m_vehiclePage)
        return;
    // The casts make both arguments match %u whatever integer type the getters return, as
    // wxString::Format checks argument types in debug builds.
    const wxString weight = wxString::Format(_("Pounds: %u Kilograms: %u"),
                                             static_cast<unsigned>(CurrentLogFile::GetWeightPounds()),
                                             static_cast<unsigned>(CurrentLogFile::GetWeightKilograms()));
    m_vehicleHtml = BuildInfoPage(wxTRANSLATE("  <h3><u>Vehicle&nbsp;Info</u></h3><br>"),
                                  {
                                      {kVinCell, EscapeHtml(CurrentLogFile::GetVin())},
                                      {kRegistrationCell, HeaderHtml(kLogHeaderRegistration)},
                                      {kYearCell, HeaderHtml(kLogHeaderVehicleYear)},
                                      {kMakeCell, HeaderHtml(kLogHeaderVehicleMake)},
                                      {kModelCell, HeaderHtml(kLogHeaderVehicleModel)},
                                      {kEngineCell, HeaderHtml(kLogHeaderEngine)},
                                      {kTransmissionCell, HeaderHtml(kLogHeaderTransmission)},
                                      {kWeightCell, EscapeHtml(weight)},
                                  });
    m_vehiclePage->SetPage(m_vehicleHtml);
}

void LogFilePropertiesDialog::FillOwnerInfo()
{
    if (!m_ownerPage)
        return;
    // Each line of the address starts a new indented line; the line feeds are replaced after
    // escaping, so the markup added is the only markup.
    wxString address = HeaderHtml(kLogHeaderOwnerAddress);
    // Folding CR LF into LF first lets both kinds of line end give exactly one break: "A", CR LF,
    // "B" becomes two lines with no stray CR between them.
    address.Replace(wxS("\r\n"), wxS("\n"));
    // The hard space repeats the one BuildInfoPage puts before each value, so the further lines
    // start level with the first.
    address.Replace(wxS("\n"), wxS("<br>&nbsp;"));
    // The address goes in as it is, because escaping it again would show the added breaks as
    // literal text. The other values are escaped by HeaderHtml.
    m_ownerHtml = BuildInfoPage(wxTRANSLATE("  <h3><u>Owner&nbsp;Info</u></h3><br>"),
                                {
                                    {kNameCell, HeaderHtml(kLogHeaderOwnerName)},
                                    {kAddressCell, address},
                                    {kPhoneCell, HeaderHtml(kLogHeaderOwnerPhone)},
                                    {kFaxCell, HeaderHtml(kLogHeaderOwnerFax)},
                                    {kEmailCell, HeaderHtml(kLogHeaderOwnerEmail)},
                                });
    m_ownerPage->SetPage(m_ownerHtml);
}

// Handles steps made with the arrows. If one change raises both this and the text event, the list
// is simply rebuilt twice with the same content.
void LogFilePropertiesDialog::OnViewFrameChanged(wxSpinEvent &)
{
    FillFrameViewer();
}

// Lets the viewer follow a number while it is being typed, without waiting for Enter or for the
// field to lose the focus.
void LogFilePropertiesDialog::OnViewFrameTextChanged(wxCommandEvent &)
{
    FillFrameViewer();
}

void LogFilePropertiesDialog::OnOk(wxCommandEvent &event)
{
    // The log marks itself modified only when the notes differ from those it holds.
    if (m_notes)
        CurrentLogFile::SetNotes(m_notes->GetValue());
    // Passes the click on to wxDialog's own OK handling, which closes the dialog. Without it the
    // button would store the notes and leave the dialog open.
    event.Skip();
}

// There is nothing to undo, because the dialog writes to the log only in OnOk. Edited notes are
// dropped when the base class closes the dialog.
void LogFilePropertiesDialog::OnCancel(wxCommandEvent &event)
{
    event.Skip();
}
