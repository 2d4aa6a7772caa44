/*
 * Requests trouble codes and the related misc values from the worker, shows the codes in three
 * lists and drives the check-engine lamp from both. Requests are only posted; the answers come in
 * through OnWorkerResult, which hands each event type to its own method. The lamp depends on two
 * answers that arrive separately, the stored code count and the misc record, so each one
 * recomputes it. Clearing asks the user first and is followed by a fresh read. Printing takes its
 * rows from the lists as they stand, not from the last result.
 */
#include "brevik/diagnostics/troublecodeframe.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/checkenginelightpanel.h"
#include "brevik/diagnostics/troublecodeextrainfodialog.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/steadyscrolledwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(TroubleCodeFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kPanelId = 17501,
    kPendingListId = 17502,
    kPermanentListId = 17503,
    kLampId = 17510,
    kReadId = 17512,
    kClearId = 17513,
    kExtraInfoId = 17514,
    kStoredListId = 17515,
    kExtraInfoDialogId = 10351,
};

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// One printed list: heading, font, table, header row and every row as the list shows it.
wxString PrintSection(const wxListCtrl *list, const char *heading)
{
    wxString html;
    // Heading and column titles are translated with their markup inside, so a changed tag also
    // changes the text that the translation is looked up by.
    html << T(heading) << wxS("  <font face=Verdana size=-1>")
         << wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") << wxS("   <tr>")
         << T("    <th><b>DTC</b></th>") << T("    <th><b>Description</b></th>")
         << T("    <th><b>ECU</b></th>") << wxS("   </tr>");
    // A null list gives a table with its header row only. Cell text is escaped, since an angle
    // bracket or ampersand in a description would otherwise be taken as markup.
    for (long row = 0; list && row < list->GetItemCount(); ++row) {
        html << wxS("   <tr>");
        for (int column = 0; column < 3; ++column)
            html << wxS("    <td valign=middle align=left>&nbsp;")
                 << EscapeHtml(list->GetItemText(row, column)) << wxS("    </td>");
        html << wxS("   </tr>");
    }
    html << wxS("  </table>") << wxS("  </font>") << wxS("  <br>");
    return html;
}

} // namespace

wxBEGIN_EVENT_TABLE(TroubleCodeFrame, TorvaneChildFrame)
    EVT_BUTTON(kReadId, TroubleCodeFrame::OnReadTroubleCodes)
    EVT_UPDATE_UI(kReadId, TroubleCodeFrame::OnUpdateReadTroubleCodes)
    EVT_BUTTON(kClearId, TroubleCodeFrame::OnClearTroubleCodes)
    EVT_UPDATE_UI(kClearId, TroubleCodeFrame::OnUpdateClearTroubleCodes)
    EVT_BUTTON(kExtraInfoId, TroubleCodeFrame::OnExtraInfo)
wxEND_EVENT_TABLE()

TroubleCodeFrame::TroubleCodeFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                   const wxString &title, const wxPoint &position,
                                   const wxSize &size, long style)
    : m_miscDtcInfo(std::make_unique<ObdiiGetMiscDtcInfoEvent>())
{
    // The empty record is made in the initializer list, so m_miscDtcInfo already points at
    // something before the first answer and can be used without a null test.
    Create(parent, id, title, position, size, style);
}

TroubleCodeFrame::~TroubleCodeFrame() = default;

bool TroubleCodeFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                              const wxPoint &position, const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    for (wxListCtrl *list : {m_storedList, m_permanentList, m_pendingList}) {
        list->InsertColumn(0, T("DTC"), wxLIST_FORMAT_LEFT, 70);
        list->InsertColumn(1, T("Description"), wxLIST_FORMAT_LEFT, 450);
        list->InsertColumn(2, T("ECU"), wxLIST_FORMAT_LEFT, 100);
    }
    // Laid out at the size the page has now: its first drawing would otherwise map the controls
    // at their bare default sizes, below their minimum, and the toolkit complains.
    Layout();
    return true;
}

// Adds a caption and a list to the column and returns the list. The list has proportion 1, so the
// three share the spare height equally, while the caption keeps its own height.
wxListCtrl *TroubleCodeFrame::AddList(wxWindow *panel, wxBoxSizer *column,
                                      const wxString &caption, wxWindowID id)
{
    auto *label = new wxStaticText(panel, wxID_STATIC, caption, wxDefaultPosition, wxDefaultSize,
                                   wxSIMPLE_BORDER | wxALIGN_CENTRE_HORIZONTAL,
                                   wxS("staticText"));
    label->SetBackgroundColour(wxColour(255, 255, 255, 255));
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(bold);
    column->Add(label, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 5);
    auto *list = new wxListCtrl(panel, id, wxDefaultPosition, wxSize(300, 100),
                                wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator,
                                wxS("listCtrl"));
    column->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return list;
}

void TroubleCodeFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pageSizer);
    auto *panel = new SteadyScrolledWindow(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL, wxS("panel"));
    panel->SetScrollRate(1, 1);
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    m_panelSizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(m_panelSizer);

    auto *row = new wxBoxSizer(wxHORIZONTAL);
    m_panelSizer->Add(row, 1, wxEXPAND | wxALL, 5);
    auto *left = new wxBoxSizer(wxVERTICAL);
    row->Add(left, 0, 0, 0);
    m_checkEngineLight = new CheckEngineLightPanel(panel, kLampId, wxDefaultPosition,
                                                   wxSize(100, 100),
                                                   wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    left->Add(m_checkEngineLight, 0, wxEXPAND | wxALL, 5);
    left->Add(5, 10, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_readButton = new wxButton(panel, kReadId, T("Read Trouble Codes"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    left->Add(m_readButton, 0, wxEXPAND | wxALL, 5);
    m_clearButton = new wxButton(panel, kClearId, T("Clear Trouble Codes"));
    left->Add(m_clearButton, 0, wxEXPAND | wxALL, 5);
    left->Add(new wxButton(panel, kExtraInfoId, T("Extra Info")), 0, wxEXPAND | wxALL, 5);

    auto *right = new wxBoxSizer(wxVERTICAL);
    row->Add(right, 1, wxEXPAND, 0);
    m_storedList = AddList(panel, right, T("Stored Trouble Codes"), kStoredListId);
    m_permanentList = AddList(panel, right, T("Permanent Trouble Codes"), kPermanentListId);
    m_pendingList = AddList(panel, right, T("Pending Trouble Codes"), kPendingListId);
    m_panelSizer->FitInside(panel);
}

// Replaces the whole content with one row per code. Without codes a single message row is written
// instead, so after a call the list is never blank.
void TroubleCodeFrame::FillList(wxListCtrl *list, const DtcListEntryArray &codes,
                                const wxString &none, uint32_t readStatus)
{
    list->DeleteAllItems();
    for (uint32_t i = 0; i < codes.GetCount(); ++i) {
        const DtcListEntry *entry = codes.Item(i);
        const long row = list->InsertItem(list->GetItemCount(), entry->m_code.ToWxString());
        list->SetItem(row, 1, entry->m_description.IsEmpty()
                                  ? T("Unknown Diagnostic Trouble Code")
                                  : entry->m_description.ToWxString());
        // Hexadecimal with at least two digits: address 16 becomes "$10", 8 becomes "$08" and 2024
        // becomes "$7E8".
        list->SetItem(row, 2, wxString::Format(wxS("$%02X"), entry->m_ecuAddress));
    }
    if (list->GetItemCount() == 0) {
        const long row = list->InsertItem(0, wxString());
        // "None detected" only for a read that succeeded.
        list->SetItem(row, 1, readStatus != 0 ? ReadFailedText(readStatus) : none);
        list->SetItem(row, 2, wxString());
    }
}

// The casts rely on the type tests before them, as the event type decides the class. Events of
// other types are ignored.
void TroubleCodeFrame::OnWorkerResult(wxEvent &event)
{
    const wxEventType type = event.GetEventType();
    if (type == ObdiiScanTroubleCodesEventType) {
        OfferAndShowTroubleCodes(static_cast<const ObdiiScanTroubleCodesEvent &>(event));
    } else if (type == ObdiiGetMiscDtcInfoEventType) {
        SetMiscDtcInfo(static_cast<const ObdiiGetMiscDtcInfoEvent &>(event));
    } else if (type == ObdiiClearTroubleCodesEventType) {
        // The message box gets the main frame as its parent, or the page's own parent if the main
        // frame is not a window.
        wxWindow *owner = dynamic_cast<wxWindow *>(GetMainFrame());
        ReportClearResult(owner ? owner : GetParent(),
                          static_cast<const ObdiiClearTroubleCodesEvent &>(event));
    }
}

// Asks whether to switch to this page, but only when one of the three lists has a code and another
// page is in front. The tests stand before the message box in one condition, so it opens only if
// they hold. After "No" the lists are still filled, ready for when the page is opened.
void TroubleCodeFrame::OfferAndShowTroubleCodes(const ObdiiScanTroubleCodesEvent &result)
{
    const bool anyCode = !result.GetStoredCodes().IsEmpty() ||
                         !result.GetPendingCodes().IsEmpty() ||
                         !result.GetPermanentCodes().IsEmpty();
    auto *host = dynamic_cast<PageHost *>(GetMDIParentFrame());
    if (anyCode && host && host->GetActivePage() != this &&
        wxMessageBox(T("Diagnostic Trouble Codes were detected!\n\nWould you like to view them "
                       "now?"),
                     T("Trouble Codes Detected"), wxYES_NO | wxCENTRE | wxICON_WARNING,
                     host->GetHostFrame()) == wxYES) {
        host->ShowPage(this);
    }
    ShowTroubleCodes(result);
}

// Each list gets its own read status, so one that failed can show its error beside two that
// succeeded.
void TroubleCodeFrame::ShowTroubleCodes(const ObdiiScanTroubleCodesEvent &result)
{
    FillList(m_storedList, result.GetStoredCodes(), T("No Trouble Codes Detected"),
             result.GetReadStatus(Obd2Thread::kStoredCodeList));
    // Counted from the result and not from the list, where the message row would make an empty
    // read count as 1.
    m_storedCodeCount = result.GetStoredCodes().GetCount();
    FillList(m_permanentList, result.GetPermanentCodes(), T("No Permanent Codes Detected"),
             result.GetReadStatus(Obd2Thread::kPermanentCodeList));
    FillList(m_pendingList, result.GetPendingCodes(), T("No Pending Codes Detected"),
             result.GetReadStatus(Obd2Thread::kPendingCodeList));
    AlignColumnsToTexts();
    UpdateCheckEngineLight();
}

// Widths of 70, 95 and 80 in one column all become 95. The growing has to finish for all lists
// before widths are compared.
void TroubleCodeFrame::AlignColumnsToTexts()
{
    // Each list's columns widen to its codes, descriptions and addresses; the three lists then
    // share the widest, so their columns stand under one another.
    const std::vector<wxListCtrl *> lists = {m_storedList, m_permanentList, m_pendingList};
    for (wxListCtrl *list : lists)
        GrowListColumnsToContent(list);
    for (int column = 0; column < m_storedList->GetColumnCount(); ++column) {
        int widest = 0;
        for (wxListCtrl *list : lists)
            widest = std::max(widest, list->GetColumnWidth(column));
        for (wxListCtrl *list : lists) {
            if (list->GetColumnWidth(column) != widest)
                list->SetColumnWidth(column, widest);
        }
    }
}

void TroubleCodeFrame::SetMiscDtcInfo(const ObdiiGetMiscDtcInfoEvent &info)
{
    // The event is only lent to this call, so a copy is kept, and reset frees the one before.
    // Clone returns an object of the same class as a wxEvent pointer, which the cast turns back.
    m_miscDtcInfo.reset(static_cast<ObdiiGetMiscDtcInfoEvent *>(info.Clone()));
    UpdateCheckEngineLight();
}

void TroubleCodeFrame::UpdateCheckEngineLight()
{
    // State 1 if the MIL is reported on or a stored code exists, otherwise 2. Pending or permanent
    // codes alone do not bring state 1.
    m_checkEngineLight->SetState(m_miscDtcInfo->IsMilOn() || m_storedCodeCount > 0 ? 1 : 2);
}

void TroubleCodeFrame::OnReadTroubleCodes(wxCommandEvent &)
{
    RequestReadTroubleCodes();
}

// Posts two requests, one for the code lists and one for the misc values; the lamp needs both
// answers to be up to date.
void TroubleCodeFrame::RequestReadTroubleCodes()
{
    if (!CheckConnectionForOperation(true))
        return;
    PostObdiiWorkerRequest(ObdiiWorkerScanTroubleCodesEvent());
    PostObdiiWorkerRequest(ObdiiWorkerGetMiscDtcInfoEvent());
}

// The button stays enabled without a connection; the check is made on the click, in
// RequestReadTroubleCodes.
void TroubleCodeFrame::OnUpdateReadTroubleCodes(wxUpdateUIEvent &event)
{
    event.Enable(true);
}

// Joins the lines into one text. Each is translated by itself, so a changed line loses only its
// own translation, and the line breaks are part of the looked-up text.
wxString TroubleCodeFrame::BuildClearConfirmation()
{
    static const char *const kPieces[] = {
        "You are about to clear the Diagnostic Trouble Codes.\n",
        "\n",
        "This will clear the following diagnostic information:\n",
        "1. Number of diagnostic trouble codes.\n",
        "2. Diagnostic trouble codes.\n",
        "3. Trouble code for freeze frame data.\n",
        "4. Freeze frame data.\n",
        "5. Status of system monitoring tests.\n",
        "6. On-board monitoring test results.\n",
        "7. Distance travelled while MIL is activated.\n",
        "8. Number of warm-ups since DTC cleared.\n",
        "9. Distance since diagnostic trouble codes cleared.\n",
        "10. Minutes run by the engine while MIL activated.\n",
        "11. Time since diagnostic trouble codes cleared.\n",
        "\n",
        "Are you sure you want to continue?\n",
    };
    wxString text;
    for (const char *piece : kPieces)
        text << T(piece);
    return text;
}

void TroubleCodeFrame::OnClearTroubleCodes(wxCommandEvent &)
{
    wxWindow *owner = dynamic_cast<wxWindow *>(GetMainFrame());
    RequestClearTroubleCodes(owner ? owner : GetParent());
}

// The order matters: connection check, then confirmation, then the clear request. Any answer but
// Yes ends it with nothing posted.
void TroubleCodeFrame::RequestClearTroubleCodes(wxWindow *owner)
{
    if (!CheckConnectionForOperation(false))
        return;
    wxMessageDialog box(owner, BuildClearConfirmation(), T("Confirm Action"),
                        wxYES_NO | wxICON_WARNING | wxCENTRE);
    if (box.ShowModal() != wxID_YES)
        return;
    PostObdiiWorkerRequest(ObdiiWorkerClearTroubleCodesEvent());
    // Posted after the clear without waiting for its outcome, so the codes are read anew whether
    // or not the clear works.
    RequestReadTroubleCodes();
}

// Speaks up only on failure; after a success the read that follows the clear refreshes the lists.
void TroubleCodeFrame::ReportClearResult(wxWindow *parent, const ObdiiClearTroubleCodesEvent &result)
{
    if (result.GetCleared())
        return;
    wxMessageBox(T("The diagnostic trouble codes could not be cleared. The console log holds the "
                   "reason."),
                 T("Clear Trouble Codes"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

void TroubleCodeFrame::OnUpdateClearTroubleCodes(wxUpdateUIEvent &event)
{
    event.Enable(true);
}

void TroubleCodeFrame::OnExtraInfo(wxCommandEvent &)
{
    // The dialog borrows the record and reads it only while it is constructed, so an answer that
    // replaces the record while the dialog is open does not disturb it.
    TroubleCodeExtraInfoDialog dialog(m_miscDtcInfo.get(), this, kExtraInfoDialogId,
                                      T("Trouble Code Extra Info"), wxDefaultPosition,
                                      wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

wxString TroubleCodeFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << wxS("  <br>");
    // The lists are read as shown, so a message row such as "No Trouble Codes Detected" is printed
    // too. Before the first read the tables have only their header rows.
    html << PrintSection(m_storedList, "  <h3><u>Trouble&nbsp;Codes</u></h3><br>")
         << wxS("  <br>");
    html << PrintSection(m_pendingList, "  <h3><u>Pending&nbsp;Codes</u></h3><br>");
    html << wxS(" </body>") << wxS("</html>");
    return html;
}

wxHtmlPrintout *TroubleCodeFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Trouble Codes"), BuildPrintBody());
}
