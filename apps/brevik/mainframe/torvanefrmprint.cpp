// Printing from the main window: the page-setup data every page prints with, the printable area,
// the header and footer each printed page carries, and the Page Setup, Print Preview and Print
// commands, which print the page of the selected tab.
#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <cmath>

#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "brevik/app/dialogplacement.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/printrunner.h"
#include "brevik/pages/torvanechildframe.h"
#include "fleetdb/fleetdatabase.h"

namespace {

// Millimetres of the page-setup data to the units of the dashboard layouts.
constexpr double kPrintableWidthFactor = 3.54;
constexpr double kPrintableHeightFactor = 3.0;

// Fleet values are the user's text: they go into the printed HTML as text, never as markup.
wxString EscapeHtml(const wxString &text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&':
            escaped += wxS("&amp;");
            break;
        case '<':
            escaped += wxS("&lt;");
            break;
        case '>':
            escaped += wxS("&gt;");
            break;
        case '"':
            escaped += wxS("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

using FleetGetter = FleetDbResult (FleetDatabase::*)(uint32_t, PString &);

// A value that cannot be read stays empty.
wxString ReadFleetValue(FleetDatabase *fleet, uint32_t vehicleKey, FleetGetter getter)
{
    if (!fleet)
        return wxString();
    PString value;
    if ((fleet->*getter)(vehicleKey, value) != kFleetDbSuccess)
        return wxString();
    return WideToWxString(value.c_str());
}

} // namespace

bool TorvaneFrame::CanPrintPage(wxWindow *window)
{
    auto *page = dynamic_cast<TorvaneChildFrame *>(window);
    return page && page->CanPrint();
}

wxPrintout *TorvaneFrame::GetPagePrintHtml(wxWindow *window)
{
    auto *page = dynamic_cast<TorvaneChildFrame *>(window);
    return page ? page->GetPrintHtml() : nullptr;
}

wxSize TorvaneFrame::GetPrintableArea() const
{
    const wxSize paper = m_pageSetupData->GetPaperSize();
    const wxPoint topLeft = m_pageSetupData->GetMarginTopLeft();
    const wxPoint bottomRight = m_pageSetupData->GetMarginBottomRight();
    const double width = (paper.x - topLeft.x - bottomRight.x) * kPrintableWidthFactor;
    // The height takes the vertical margins twice and a smaller factor: the layouts expect it.
    const double height =
        (paper.y - 2.0 * (topLeft.y + bottomRight.y)) * kPrintableHeightFactor;
    return wxSize(static_cast<int>(std::trunc(width)), static_cast<int>(std::trunc(height)));
}

wxString TorvaneFrame::BuildPrintHeaderHtml()
{
    VehicleManager &manager = GetVehicleManager();
    if (!manager.SelectedVehicleExists())
        return BuildPrintHeaderHtml(nullptr, 0);
    return BuildPrintHeaderHtml(&manager.GetFleetDatabase(), manager.GetSelectedVehicleKey());
}

wxString TorvaneFrame::BuildPrintHeaderHtml(FleetDatabase *fleet, uint32_t vehicleKey)
{
    const wxString year = ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetYear);
    const wxString make = ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetMake);
    const wxString model = ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetModel);
    const wxString type = ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetType);
    const wxString registration =
        ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetRegistration);
    const wxString owner = ReadFleetValue(fleet, vehicleKey, &FleetDatabase::GetOwnerName);

    // Every part after the first gets its blank, even an empty one.
    wxString vehicle;
    for (const wxString *part : {&year, &make, &model, &type}) {
        if (!vehicle.empty())
            vehicle += wxS(" ");
        vehicle += *part;
    }
    if (!registration.empty()) {
        if (!vehicle.empty())
            vehicle += wxS(" ");
        vehicle += _("(") + registration + _(")");
    }

    wxString html;
    html << wxS("<table border=1 width=\"100%\"></table>") << wxS("<font face=Verdana size=2>")
         << wxS("<table border=0 cellspacing=0 cellpadding=4 width=\"100%\">") << wxS(" <tr>")
         << wxS("  <td width=\"80%\" valign=middle align=left>")
         << wxS("   <table border=0 cellspacing=0 cellpadding=0 width=\"100%\">") << wxS("    <tr>")
         << wxS("     <td width=\"15%\" valign=middle align=left>") << wxS("      <b>Name:</b>")
         << wxS("     </td>") << wxS("     <td width=\"85%\" valign=middle align=left>")
         << EscapeHtml(owner) << wxS("     </td>") << wxS("    </tr>") << wxS("    <tr>")
         << wxS("     <td width=\"15%\" valign=middle align=left>") << wxS("      <b>Vehicle:</b>")
         << wxS("     </td>") << wxS("     <td width=\"85%\" valign=middle align=left>")
         << EscapeHtml(vehicle) << wxS("     </td>") << wxS("    </tr>") << wxS("   </table>")
         << wxS("  </td>") << wxS("  <td width=\"20%\" valign=middle align=right>")
         << wxS("   <img src=\"memory:rudevari_rira.png\">") << wxS("  </td>") << wxS(" </tr>")
         << wxS("</table>") << wxS("</font>") << wxS("<table border=1 width=\"100%\"></table>");
    return html;
}

void TorvaneFrame::OnPageSetup(wxCommandEvent &)
{
    wxPageSetupDialog dialog(this, m_pageSetupData.get());
    dialog.ShowModal();
    *m_pageSetupData = dialog.GetPageSetupDialogData();
}

void TorvaneFrame::OnUpdatePageSetup(wxUpdateUIEvent &)
{
}

bool TorvaneFrame::AskPagePrintOptions(TorvaneChildFrame *page)
{
    return !page || page->AskPrintOptions(this);
}

void TorvaneFrame::OnPrintPreview(wxCommandEvent &)
{
    TorvaneChildFrame *page = GetActivePage();
    if (!AskPagePrintOptions(page))
        return;
    ShowPrintPreview(page);
}

void TorvaneFrame::ShowPrintPreview(wxWindow *page)
{
    std::unique_ptr<wxPrintout> shown(GetPagePrintHtml(page));
    std::unique_ptr<wxPrintout> printed(GetPagePrintHtml(page));
    // A page that has nothing to print (the command sent while it is disabled) shows nothing.
    if (!shown || !printed)
        return;
    wxPrintDialogData printData(m_pageSetupData->GetPrintData());
    auto preview = std::make_unique<wxPrintPreview>(shown.release(), printed.release(), &printData);
    if (!preview->IsOk())
        return;
    auto *frame = new wxPreviewFrame(preview.release(), this,
                                     wxString::Format(_("%s Print Preview"), GetEditionTitle()),
                                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                     wxS("frame"));
    frame->Initialize();
    // Without a window manager to maximise it, the preview still fills the work area of the
    // main window's screen instead of opening part-way off it.
    const int display = wxDisplay::GetFromWindow(this);
    frame->SetSize(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display))
                       .GetClientArea());
    PlaceDialogInWorkArea(*frame);
    frame->Maximize(true);
    frame->Show(true);
}

void TorvaneFrame::OnUpdatePrintPreview(wxUpdateUIEvent &event)
{
    event.Enable(CanPrintPage(GetActivePage()));
}

void TorvaneFrame::OnPrint(wxCommandEvent &)
{
    TorvaneChildFrame *page = GetActivePage();
    if (!AskPagePrintOptions(page))
        return;
    std::unique_ptr<wxPrintout> printout(GetPagePrintHtml(page));
    if (!printout)
        return;
    wxPrintDialogData printData(m_pageSetupData->GetPrintData());
    if (RunPrintDialog(this, printout.get(), printData) != PrintOutcome::kPreviewAsked)
        return;
    // The print dialog's Preview shows the pages in the program's own preview, whatever
    // previewer the desktop has.
    ShowPrintPreview(page);
}

void TorvaneFrame::OnUpdatePrint(wxUpdateUIEvent &event)
{
    event.Enable(CanPrintPage(GetActivePage()));
}
