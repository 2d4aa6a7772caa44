/*
 * Shows a two-column list of descriptions and values, written once while the dialog is built; it
 * does not follow later reads. The constructor stores the record first and then calls Create,
 * which makes the controls, fills a row for each label through FormatValue and sizes list and
 * dialog to the result. The record belongs to the caller and is read only during that build.
 */
#include "brevik/diagnostics/troublecodeextrainfodialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/pages/contentfit.h"

wxIMPLEMENT_DYNAMIC_CLASS(TroubleCodeExtraInfoDialog, wxDialog);

wxBEGIN_EVENT_TABLE(TroubleCodeExtraInfoDialog, wxDialog)
    EVT_BUTTON(wxID_CANCEL, TroubleCodeExtraInfoDialog::OnCloseClick)
wxEND_EVENT_TABLE()

namespace {

// The index is the row number that FormatValue switches on, so a moved or added label needs the
// same change there and in kRowCount.
const char *const kLabels[TroubleCodeExtraInfoDialog::kRowCount] = {
    "Malfunction Indicator Lamp (MIL) Status:",
    "DTC that caused freeze frame data storage:",
    "Distance travelled while MIL is activated:",
    "Number of warm-ups since DTCs cleared:",
    "Distance travelled since DTCs cleared:",
    "Minutes run by the engine while MIL is activated:",
    "Time since DTCs cleared:",
};

wxString NotAvailable()
{
    return wxGetTranslation(wxS("N/A"));
}

// A counter: unread is "not available"; a value read as 0 is a real 0.
wxString Counter(const ObdiiGetMiscDtcInfoEvent &info, ObdiiGetMiscDtcInfoEvent::Value value,
                 int32_t number)
{
    if (!info.IsRead(value))
        return NotAvailable();
    return wxString::Format(wxS("%u"), static_cast<unsigned>(number));
}

} // namespace

TroubleCodeExtraInfoDialog::TroubleCodeExtraInfoDialog(const ObdiiGetMiscDtcInfoEvent *info,
                                                       wxWindow *parent, wxWindowID id,
                                                       const wxString &caption,
                                                       const wxPoint &position,
                                                       const wxSize &size, long style)
    : m_miscDtcInfo(info)
{
    Create(parent, id, caption, position, size, style);
}

bool TroubleCodeExtraInfoDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                        const wxPoint &position, const wxSize &size, long style)
{
    // Keeps command events from the controls inside the dialog, so they do not travel on to the
    // parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    m_listCtrl->InsertColumn(0, wxGetTranslation(wxS("Description")), wxLIST_FORMAT_LEFT, 275);
    m_listCtrl->InsertColumn(1, wxGetTranslation(wxS("Value")), wxLIST_FORMAT_RIGHT, 100);
    for (int row = 0; row < kRowCount; ++row) {
        // The connection is asked for here and handed in: while disconnected, every row reads
        // "N/A" even if the record holds values from an earlier read.
        const wxString value = FormatValue(m_miscDtcInfo, row, IsObdiiConnected() != 0);
        const long item = m_listCtrl->InsertItem(row, wxGetTranslation(wxString(kLabels[row])));
        m_listCtrl->SetItem(item, 1, value);
    }
    // Every description and value whole, and every row in view.
    GrowListColumnsToContent(m_listCtrl);
    FitListToColumns(m_listCtrl, wxSize(400, 200), kRowCount);
    // Has to follow the list's growth, because it takes the sizer's minimum as the dialog's size
    // and lower limit. Centring comes last, as it depends on that size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

wxString TroubleCodeExtraInfoDialog::FormatValue(const ObdiiGetMiscDtcInfoEvent *info, int row,
                                                 bool connected)
{
    // Stands in for a missing record, so the rows below need no null test.
    static const ObdiiGetMiscDtcInfoEvent kEmpty;
    const ObdiiGetMiscDtcInfoEvent &record = info ? *info : kEmpty;
    if (!connected)
        return NotAvailable();
    switch (row) {
    case 0:
        return wxGetTranslation(record.IsMilOn() ? wxS("On") : wxS("Off"));
    case 1:
        return record.GetFreezeFrameDtc().IsEmpty() ? NotAvailable()
                                                    : record.GetFreezeFrameDtc().ToWxString();
    case 2:
        // The distance text is preferred when there is one. A read distance without text falls
        // back to the bare number, so 120 is shown as "120", and an unread one becomes "N/A" in
        // Counter.
        if (record.IsRead(ObdiiGetMiscDtcInfoEvent::kMilDistance) &&
            !record.GetMilDistanceText().IsEmpty())
            return record.GetMilDistanceText().ToWxString();
        return Counter(record, ObdiiGetMiscDtcInfoEvent::kMilDistance, record.GetMilDistance());
    case 3:
        return Counter(record, ObdiiGetMiscDtcInfoEvent::kWarmUpCount,
                       record.GetWarmUpsSinceCleared());
    case 4:
        if (record.IsRead(ObdiiGetMiscDtcInfoEvent::kDistanceSinceClear) &&
            !record.GetDistanceSinceClearedText().IsEmpty())
            return record.GetDistanceSinceClearedText().ToWxString();
        return Counter(record, ObdiiGetMiscDtcInfoEvent::kDistanceSinceClear,
                       record.GetDistanceSinceCleared());
    case 5:
        return Counter(record, ObdiiGetMiscDtcInfoEvent::kMilMinutes, record.GetMilTime());
    case 6:
        return Counter(record, ObdiiGetMiscDtcInfoEvent::kTimeSinceClear,
                       record.GetTimeSinceCleared());
    default:
        return NotAvailable();
    }
}

void TroubleCodeExtraInfoDialog::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_listCtrl = new wxListCtrl(this, 10352, wxDefaultPosition, wxSize(400, 200), wxLC_REPORT,
                                wxDefaultValidator, wxS("listCtrl"));
    sizer->Add(m_listCtrl, 1, wxEXPAND | wxALL, 5);
    auto *line = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxSize(300, -1),
                                  wxLI_HORIZONTAL, wxS("staticLine"));
    sizer->Add(line, 0, wxEXPAND | wxALL, 5);
    auto *buttons = new wxStdDialogButtonSizer;
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    auto *close = new wxButton(this, wxID_CANCEL, wxGetTranslation(wxS("Close")),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("button"));
    buttons->AddButton(close);
    // Puts the buttons in the platform's order and spacing, so it comes after the last AddButton.
    buttons->Realize();
}

void TroubleCodeExtraInfoDialog::OnCloseClick(wxCommandEvent &event)
{
    // Passes the click on to wxDialog, whose own handling of wxID_CANCEL ends the dialog; without
    // it the button would do nothing.
    event.Skip();
}
