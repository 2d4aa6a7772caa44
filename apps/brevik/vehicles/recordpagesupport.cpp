/*
 * Supplies the record pages with weight conversion and parsing, reads of the selected vehicle's
 * stored values, shared controls, report HTML and the save sequence. Reads go through the vehicle
 * manager to its fleet database and fall back to an empty text or 0. A report is built from the
 * inside out: PrintedValue escapes a value, PrintRow wraps it and PrintDocument encloses the
 * joined rows. A save runs the page's writes first and reloads the manager's settings only once
 * they have succeeded.
 */
#include "brevik/vehicles/recordpagesupport.h"

#include <cmath>

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/steadyscrolledwindow.h"

namespace {

// Brings a converted weight into 0 to kMaximumWeight before the cast, because converting a double
// that does not fit the integer type is undefined.
uint32_t Truncated(double value)
{
    // Written as a negated comparison so that a NaN also ends up as 0.
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(kMaximumWeight))
        return kMaximumWeight;
    return static_cast<uint32_t>(std::trunc(value));
}

} // namespace

// Truncation makes a round trip lossy: 4000 pounds give 1814 kilograms (1814.37), and those give
// back 3999 pounds (3999.19).
uint32_t KilogramsOfPounds(uint32_t pounds)
{
    return Truncated(static_cast<double>(pounds) * kKilogramsPerPound);
}

uint32_t PoundsOfKilograms(uint32_t kilograms)
{
    return Truncated(static_cast<double>(kilograms) * kPoundsPerKilogram);
}

wxString ReadSelectedVehicleText(FleetTextGetter getter)
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return wxString();
    PString value;
    // The getter is a pointer to a member function, called on the manager's database with the
    // selected key. A failed read and a stored empty text look the same to the caller.
    if ((manager->GetFleetDatabase().*getter)(manager->GetSelectedVehicleKey(), value) !=
        kFleetDbSuccess)
        return wxString();
    return value.ToWxString();
}

uint32_t ReadSelectedVehiclePounds()
{
    VehicleManager *manager = GetVehicleManager();
    uint32_t pounds = 0;
    if (!manager ||
        manager->GetFleetDatabase().GetWeightPounds(manager->GetSelectedVehicleKey(), pounds) !=
            kFleetDbSuccess)
        return 0;
    return pounds;
}

uint32_t ReadWeightText(const wxString &text)
{
    wxString number = text;
    number.Trim(true).Trim(false);
    size_t at = 0;
    bool negative = false;
    if (at < number.length() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    // A blank field or a lone sign holds no digits and counts as 0.
    if (at == number.length())
        return 0;
    uint64_t value = 0;
    for (; at < number.length(); ++at) {
        const wxUniChar c = number[at];
        // One foreign character voids the whole text, so "1,500" and "12.5" both read as 0 and not
        // as their leading digits.
        if (c < '0' || c > '9')
            return 0;
        // Saturates: every further digit keeps it above the maximum.
        if (value <= kMaximumWeight)
            value = value * 10 + static_cast<uint64_t>(c.GetValue() - '0');
    }
    // Tested after the digits, though a negative number and an invalid one both end as 0.
    if (negative)
        return 0;
    return value > kMaximumWeight ? kMaximumWeight : static_cast<uint32_t>(value);
}

// The new sizer is handed back through content and belongs to the panel's own sizer once added, so
// the caller must not delete it.
wxScrolledWindow *AddScrolledPanel(wxWindow *page, wxWindowID id, wxSizer *&content)
{
    SteadyScrolledWindow *panel = SteadyScrolledWindow::FillPage(page, id, 1);
    content = new wxBoxSizer(wxVERTICAL);
    panel->GetSizer()->Add(content, 1, wxEXPAND | wxALL, 5);
    return panel;
}

// Nothing is returned: the page reaches the buttons and the warning through the ids it passes in.
void AddChangeStatusBox(wxWindow *panel, wxSizer *into, wxWindowID saveId, wxWindowID clearId,
                        wxWindowID warningId)
{
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, panel, _("Change Status"));
    into->Add(box, 0, wxEXPAND | wxALL, 5);
    wxWindow *parent = box->GetStaticBox();
    box->Add(new wxButton(parent, saveId, _("Save Changes")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             5);
    box->Add(new wxButton(parent, clearId, _("Clear Changes")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *warning = new wxStaticText(
        parent, warningId, _("You have made changes. You must click the save button to save them."));
    warning->SetForegroundColour(wxColour(255, 0, 0));
    box->Add(warning, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

wxString PrintedValue(const wxString &value, bool multiLine)
{
    // Escaping has to come first; afterwards it would turn the inserted line break tags into
    // visible text.
    wxString printed = EscapeHtml(value);
    if (multiLine)
        printed.Replace(wxS("\n"), wxS("<br>&nbsp;"));
    return printed;
}

// Neither argument is escaped here. The label is markup by design, and the value must already have
// gone through PrintedValue.
wxString PrintRow(const char *labelCell, const wxString &printedValue)
{
    wxString row;
    row << wxS("   <tr>") << wxGetTranslation(wxString::FromUTF8(labelCell))
        << wxS("    <td width=\"70%\" valign=middle align=left>&nbsp;") << printedValue
        << wxS("    </td>") << wxS("   </tr>");
    return row;
}

wxString PrintDocument(const char *heading, const wxString &rows)
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << wxGetTranslation(wxString::FromUTF8(heading)) << wxS("  <br>")
         << wxS("  <font face=Verdana>")
         << wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") << rows
         << wxS("  </table>") << wxS("  </font>") << wxS("  <br>") << wxS(" </body>")
         << wxS("</html>");
    return html;
}

void ReportSaveFailure(wxWindow *page, const char *format, uint32_t code)
{
    // A translated format must keep its single unsigned placeholder, since the code is passed as
    // an unsigned argument.
    wxMessageBox(wxString::Format(wxGetTranslation(wxString::FromUTF8(format)),
                                  static_cast<unsigned>(code)),
                 _("Error"), wxOK | wxICON_ERROR | wxCENTRE, page);
}

// When a write is refused, the ones before it have already run and the ones after it are not
// called. An empty list counts as success.
FleetDbResult WriteInOrder(std::initializer_list<FleetWrite> writes)
{
    for (const FleetWrite &write : writes) {
        if (const FleetDbResult result = write(); result != kFleetDbSuccess)
            return result;
    }
    return kFleetDbSuccess;
}

bool SaveRecordPage(wxWindow *page, const std::function<uint32_t()> &writeFields,
                    const char *failureFormat)
{
    uint32_t result = kFleetDbSuccess;
    {
        // The inner block ends the busy cursor before a failure message can open, so the user does
        // not face the message box with a wait cursor.
        wxBusyCursor busy;
        result = writeFields();
        if (result == kFleetDbSuccess && GetVehicleManager())
            GetVehicleManager()->ReloadVehicleSettings();
    }
    if (result == kFleetDbSuccess)
        return true;
    ReportSaveFailure(page, failureFormat, result);
    return false;
}
