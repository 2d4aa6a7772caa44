// The drag-strip page's run files, printing and image export of the time slip.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "brevik/pages/imagefilesave.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprunfile.h"
#include "brevik/tools/imageexportoptionsdialog.h"

namespace {

// wxTRANSLATE marks the text for the message catalogue but does not translate it, since a constant
// cannot follow the locale. The load and save dialogs look up the translation when they are built.
const char kRunWildcard[] = wxTRANSLATE("Drag Strip Files (*.drg)|*.drg|All Files (*.*)|*.*||");

void ShowError(wxWindow *parent, const wxString &text)
{
    wxMessageDialog box(parent, text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}

// The catalogue is searched by wxString while the status dialogs are given a PString, so the text
// is converted both ways. A text with no translation comes back unchanged.
PString Translated(const char16_t *text)
{
    return PString(wxGetTranslation(PString(text).ToWxString()));
}

} // namespace

void DragStripFrame::OnLoadRun(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Open Drag Strip Run"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kRunWildcard), wxFD_OPEN, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    StatusDialogContext status(Translated(u"Loading Drag Strip Run"), false);
    // The loader works on a copy, so a failed or invalid file leaves the page's slip as it was. A
    // field the loader does not write keeps its present value.
    DragStripTimeSlip loaded = m_TimeSlip;
    switch (LoadDragStripRunFile(PString(path), PString(GetDragStripRunFileTag()), loaded)) {
    case DragStripRunFileStatus::kLoadFailed:
        ShowError(this, _("Failed to load drag strip run information!"));
        return;
    case DragStripRunFileStatus::kInvalid:
        ShowError(this, _("Invalid drag strip run information file!"));
        return;
    case DragStripRunFileStatus::kOk:
        // SetTimeSlip comes first because RefreshTimeSlip takes no argument and works from the
        // stored slip. While a drag-strip capture runs, the slip is stored but the status line
        // stays with the live run.
        SetTimeSlip(loaded);
        RefreshTimeSlip();
        return;
    }
}

void DragStripFrame::OnSaveRun(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Drag Strip Run"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kRunWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    StatusDialogContext status(Translated(u"Saving Drag Strip Run"), false);
    if (!SaveDragStripRunFile(PString(path), PString(GetDragStripRunFileTag()), m_TimeSlip))
        ShowError(this, _("Failed to save drag strip run information!"));
}

wxHtmlPrintout *DragStripFrame::GetPrintHtml()
{
    wxBusyCursor busy;
    auto *printout = new wxHtmlPrintout(wxString::Format(_("%s Time Slip"), GetEditionTitle()));
    printout->SetHtmlText(BuildTimeSlipHtml(m_TimeSlip, true), wxString(), true);
    if (PageHost *frame = GetPageHost()) {
        if (wxPageSetupDialogData *setup = frame->GetPageSetupData()) {
            // The margins are in millimetres and SetMargins takes them as top, bottom, left,
            // right. A top left of (15, 20) and a bottom right of (10, 25) give 20, 25, 15, 10.
            // The last 5 mm separate the text from a header or footer. Without a page host or
            // setup data the printout keeps its default margins.
            const wxPoint topLeft = setup->GetMarginTopLeft();
            const wxPoint bottomRight = setup->GetMarginBottomRight();
            printout->SetMargins(static_cast<float>(topLeft.y), static_cast<float>(bottomRight.y),
                                 static_cast<float>(topLeft.x), static_cast<float>(bottomRight.x),
                                 5.0f);
        }
    }
    return printout;
}

// Goes through the main frame's print command, as if it had been picked from the menu, instead of
// printing here. Nothing happens when there is no main frame or it is not a wxFrame.
void DragStripFrame::OnPrintTimeSlip(wxCommandEvent &)
{
    if (auto *frame = dynamic_cast<wxFrame *>(GetMainFrame()))
        frame->ProcessCommand(kPrintCommandId);
}

void DragStripFrame::OnExport(wxCommandEvent &)
{
    // The options are asked for first because the chosen file type supplies the wildcard of the
    // save dialog. Cancelling either dialog ends the export before anything is rendered.
    ImageExportOptionsDialog options(this, kImageExportDialogId, _("Image Export Options"),
                                     wxDefaultPosition, wxSize(400, 300),
                                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    if (options.ShowModal() != wxID_OK)
        return;
    wxFileDialog dialog(this, _("Export Time Slip"), wxEmptyString, wxEmptyString,
                        options.GetFileWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // Declared outside the block so that the result outlives the busy cursor, which is gone by the
    // time the error box opens.
    bool saved = false;
    {
        wxBusyCursor busy;
        wxImage image = RenderTimeSlipImage(options.GetImageWidth(), options.GetImageHeight());
        if (options.IsGreyscale())
            image = image.ConvertToGreyscale();
        saved = SaveImageFileSafely(image, path, options.GetFileType());
    }
    // A picture that was not written is not left unreported.
    if (!saved)
        ShowError(this, wxString::Format(_("Failed to save the time slip image \"%s\"!"), path));
}

// Taking the smaller ratio keeps both sides inside the picture: a 400 x 600 cell in an 800 x 900
// picture gives min(2.0, 1.5) = 1.5. An empty or missing cell gives 1.0, which also avoids
// dividing by zero.
double DragStripFrame::TimeSlipExportScale(int width, int height) const
{
    wxHtmlContainerCell *cell = m_HtmlWindow->GetInternalRepresentation();
    if (!cell || cell->GetWidth() <= 0 || cell->GetHeight() <= 0)
        return 1.0;
    return std::min(static_cast<double>(width) / cell->GetWidth(),
                    static_cast<double>(height) / cell->GetHeight());
}

DragStripFrame::TimeSlipFit DragStripFrame::FitTimeSlip(wxDC &dc, int width, int height) const
{
    // The page's slip gives the first guess; the slip laid out at the picture's own width may
    // wrap and run longer than on screen, so the scale shrinks until the laid-out slip fits.
    // Below 40% of its size the text could no longer be read: the picture grows instead.
    constexpr int kMostPasses = 8;
    constexpr double kLeastScale = 0.4;
    const wxString html = BuildTimeSlipHtml(m_TimeSlip, true);
    // The DC and the size must be set before the text, because SetHtmlText lays it out with them.
    // The reported width exceeds layoutWidth only when some content cannot wrap into it.
    const auto layOut = [&dc, &html](double scale, int layoutWidth, int layoutHeight) {
        wxHtmlDCRenderer renderer;
        renderer.SetDC(&dc, scale, scale);
        renderer.SetSize(layoutWidth, layoutHeight);
        renderer.SetHtmlText(html, wxString(), true);
        TimeSlipFit fit;
        fit.scale = scale;
        fit.width = std::max(layoutWidth, renderer.GetTotalWidth());
        fit.height = renderer.GetTotalHeight();
        return fit;
    };
    TimeSlipFit fit = layOut(std::max(kLeastScale, TimeSlipExportScale(width, height)), width, height);
    for (int pass = 0; pass < kMostPasses && fit.scale > kLeastScale; ++pass) {
        if (fit.width <= width && fit.height <= height)
            return fit;
        // Each pass shrinks by at least 3%, so a near miss still makes progress: 905 pixels in 900
        // would give 0.994, but 0.97 is used. An overflow of 1000 in 900 gives 0.9.
        const double shrink = std::min(fit.width > width ? static_cast<double>(width) / fit.width : 1.0,
                                       fit.height > height ? static_cast<double>(height) / fit.height : 1.0);
        fit = layOut(std::max(kLeastScale, fit.scale * std::min(shrink, 0.97)), width, height);
    }
    // The loop ends without testing its last layout, and is skipped when the first guess is
    // already at the least scale, so the fit is checked once more.
    if (fit.width <= width && fit.height <= height)
        return fit;
    // At the least scale: as wide as the page's slip at that scale, as high as it then runs.
    int slipWidth = width;
    // For a cell 501 pixels wide, 501 * 0.4 = 200.4 rounds up to 201, so a picture asked for at
    // 120 is laid out at 201.
    if (wxHtmlContainerCell *cell = m_HtmlWindow->GetInternalRepresentation())
        slipWidth = std::max(width, static_cast<int>(std::ceil(cell->GetWidth() * kLeastScale)));
    return layOut(kLeastScale, slipWidth, height);
}

wxImage DragStripFrame::RenderTimeSlipImage(int width, int height)
{
    // Measured on a picture of the asked size; where even the smallest text cannot fit (a few
    // pixels high), the picture grows to the slip rather than cutting rows off.
    {
        wxBitmap probe(width, height);
        wxMemoryDC dc(probe);
        m_lastExportFit = FitTimeSlip(dc, width, height);
    }
    width = std::max(width, m_lastExportFit.width);
    height = std::max(height, m_lastExportFit.height);
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    // A new bitmap's pixels are undefined, so the whole picture is painted white before the text
    // is drawn.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, width, height);
    wxHtmlDCRenderer renderer;
    renderer.SetDC(&dc, m_lastExportFit.scale, m_lastExportFit.scale);
    renderer.SetSize(width, height);
    renderer.SetHtmlText(BuildTimeSlipHtml(m_TimeSlip, true), wxString(), true);
    // The INT_MAX limit keeps the renderer from stopping at a page break, so the slip is drawn in
    // one piece.
    renderer.Render(0, 0, 0, INT_MAX);
    // The bitmap is released from the DC before it is read, since some platforms cannot access a
    // bitmap that is still selected.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}
