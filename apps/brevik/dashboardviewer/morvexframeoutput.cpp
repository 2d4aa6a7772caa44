// The page's pictures: the image export through the export options and the HTML printout, both
// drawn by the render panel into a bitmap.
#include <atomic>

#include <wx/msgdlg.h>
#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "brevik/pages/imagefilesave.h"
#include "brevik/app/privatelabel.h"
#include "brevik/dashboards/layoutprintout.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/printtitlehtml.h"
#include "brevik/tools/imageexportoptionsdialog.h"

namespace {

// Keeps the image names of live printouts apart.
std::atomic<unsigned> g_printoutNumber{0};
// Used when there is no main window to ask for the printable area.
const wxSize kFallbackPrintableArea(2000, 2500);
// Upper limit for each side of the printed picture, which bounds the memory its bitmap takes.
constexpr int kLargestPicture = 4096;

// Draws the page's present content through the same DrawContents that paints the screen, at a size
// independent of the panel's own. Both sides must be at least 1, or the bitmap is not valid.
wxBitmap RenderPicture(MorvexRenderPanel *panel, int width, int height)
{
    wxBitmap picture(width, height);
    wxMemoryDC dc(picture);
    panel->DrawContents(dc, wxRect(0, 0, width, height));
    // The bitmap is released from the DC before it is returned, as it should not be used elsewhere
    // while still selected.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

} // namespace

// Cancelling either dialog ends the export before anything is drawn. The options come first
// because they supply the file dialog's wildcard as well as the size, the colour choice and the
// file type.
void MorvexFrame::OnExport(wxCommandEvent &)
{
    ImageExportOptionsDialog options(this, kExportOptionsId, _("Image Export Options"),
                                     wxDefaultPosition, wxSize(400, 300),
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (options.ShowModal() != wxID_OK)
        return;
    wxFileDialog dialog(this, _("Export Morvex Image"), wxEmptyString, wxEmptyString,
                        options.GetFileWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    wxBusyCursor busy;
    wxImage image =
        RenderPicture(m_renderPanel, options.GetImageWidth(), options.GetImageHeight()).ConvertToImage();
    if (options.IsGreyscale())
        image = image.ConvertToGreyscale();
    // A picture that was not written is not left unreported.
    if (!SaveImageFileSafely(image, path, options.GetFileType()))
        wxMessageBox(wxString::Format(_("The image could not be saved to \"%s\"."), path), _("Error"),
                     wxOK | wxICON_ERROR, this);
}

// The name must be the one under which GetPrintHtml put the picture into the memory file system,
// since the image tag finds it only by that name.
wxString MorvexFrame::BuildPrintHtml(const wxString &imageName) const
{
    // The title is text of the user's: escaped first, so that only the blanks become markup.
    wxString title = EscapeHtml(GetTitle());
    // Non-breaking blanks keep the title on one line and preserve runs of several blanks, which
    // HTML would otherwise fold into one.
    title.Replace(wxS(" "), wxS("&nbsp;"));
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << wxS("  <h3><u>") << title << wxS("</u></h3><br>") << wxS("  <br>")
         << wxS("  <font face=Verdana>")
         << wxString::Format(wxS("  <img src=\"memory:%s\"><br>"), imageName) << wxS("  </font>")
         << wxS(" </body>") << wxS("</html>");
    return html;
}

// Builds a new printout and keeps no pointer to it, so it passes to the caller.
wxPrintout *MorvexFrame::GetPrintHtml()
{
    wxBusyCursor busy;
    PageHost *frame = GetPageHost();
    const wxString header = frame ? frame->BuildPrintHeaderHtml() : wxString();
    const wxString footer = PageHost::BuildPrintFooterHtml();

    const wxSize area = frame ? frame->GetPrintableArea() : kFallbackPrintableArea;
    // Each side is limited on its own: an area of 5000 by 3000 gives a picture of 4096 by 3000,
    // and a side of 0 becomes 1 so that the bitmap stays valid.
    const int width = std::clamp(area.x, 1, kLargestPicture);
    const int height = std::clamp(area.y, 1, kLargestPicture);
    // The time counts whole seconds, so the running number separates printouts made within the
    // same second. The memory file system refuses a name that it already holds.
    const wxString name = wxString::Format(wxS("%d-0x%x-0x%x.bmp"),
                                           static_cast<int>(wxDateTime::Now().GetTicks()),
                                           ++g_printoutNumber,
                                           static_cast<unsigned>(wxPtrToUInt(this)));
    wxMemoryFSHandler::AddFile(name, RenderPicture(m_renderPanel, width, height), wxBITMAP_TYPE_BMP);

    // The picture leaves the in-memory file system with the printout.
    auto *printout = new LayoutPrintout(wxString::Format(_("%s - %s"), GetEditionTitle(), GetTitle()),
                                        wxArrayString(1, &name));
    printout->SetHeader(header, wxPAGE_ALL);
    printout->SetFooter(footer, wxPAGE_ALL);
    printout->SetHtmlText(WithPlainPrintTitles(BuildPrintHtml(name)), wxString());
    if (frame && frame->GetPageSetupData()) {
        const wxPageSetupDialogData *data = frame->GetPageSetupData();
        // SetMargins takes top, bottom, left and right in that order, hence the y values before
        // the x values.
        printout->SetMargins(data->GetMarginTopLeft().y, data->GetMarginBottomRight().y,
                             data->GetMarginTopLeft().x, data->GetMarginBottomRight().x, 5);
    }
    return printout;
}
