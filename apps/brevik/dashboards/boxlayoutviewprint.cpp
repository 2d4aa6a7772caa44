// Printing of a layout view: one picture of the whole layout scaled to the printable area, or
// one picture per box on its own page, rendered off screen through the boxes' print drawing and
// handed to the toolkit's HTML printing through its in-memory file system.
#include <atomic>
#include <cmath>

#include <wx/aui/tabmdi.h>
#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "brevik/app/privatelabel.h"
#include "brevik/dashboards/boxlayoutview.h"
#include "brevik/dashboards/layoutprintout.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/diagnostics/diagnosticspageservices.h"
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/mainframe/torvanefrm.h"

namespace {

// Makes every printout's image names differ from those of earlier printouts.
std::atomic<unsigned> g_printoutNumber{0};
// The largest side of a picture the printout renders.
constexpr int kLargestPicture = 4096;
const wxSize kFallbackPrintableArea(2000, 2500);

wxSize PrintableArea()
{
    TorvaneFrame *frame = GetTorvaneMainFrame();
    return frame ? frame->GetPrintableArea() : kFallbackPrintableArea;
}

// The page's title: the tab's title for a page of the main window.
wxString ParentTitle(wxWindow *parent)
{
    if (auto *page = dynamic_cast<wxAuiMDIChildFrame *>(parent))
        return page->GetTitle();
    return parent ? parent->GetLabel() : wxString();
}

int PictureSide(double value)
{
    return std::clamp(SaturatingTrunc(value), 0, kLargestPicture);
}

double Scale(const wxSize &from, const wxSize &to)
{
    if (from.x <= 0 || from.y <= 0)
        return 0;
    const double horizontal = static_cast<double>(to.x) / from.x;
    const double vertical = static_cast<float>(to.y) / static_cast<float>(from.y);
    return std::min(horizontal, vertical);
}

void StoreImage(const wxString &name, const wxBitmap &bitmap)
{
    if (bitmap.IsOk())
        wxMemoryFSHandler::AddFile(name, bitmap, wxBITMAP_TYPE_BMP);
    else
        wxMemoryFSHandler::AddFile(name, wxBitmap(1, 1), wxBITMAP_TYPE_BMP);
}

} // namespace

wxBitmap BoxLayoutView::RenderBoxBitmap(int index, int width, int height)
{
    Box *box = GetBoxAt(index);
    if (!box || width <= 0 || height <= 0)
        return wxBitmap();
    wxSize render(width, height);
    const wxSize preferred = box->GetPreferredItemSize();
    if (preferred.x != -1 && preferred.y != -1)
        render = preferred;
    render.x = std::clamp(render.x, 1, kLargestPicture);
    render.y = std::clamp(render.y, 1, kLargestPicture);
    wxBitmap picture(render.x, render.y);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        box->DrawItem(dc, 0, 0, render.x, render.y, true, m_printOptions.backgroundOption == 0,
                      m_printOptions.textOption == 0);
        dc.SelectObject(wxNullBitmap);
    }
    wxImage image = picture.ConvertToImage();
    if (image.GetWidth() != width || image.GetHeight() != height)
        image.Rescale(width, height, wxIMAGE_QUALITY_NORMAL);
    wxBitmap result(image);
    // Drawn at the size the picture is printed at, so that no scaling thins it away.
    if (m_printOptions.border) {
        wxMemoryDC dc(result);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, width, height);
        dc.SelectObject(wxNullBitmap);
    }
    return result;
}

wxBitmap BoxLayoutView::RenderLayoutBitmap()
{
    const wxSize client = GetClientSize();
    const double s = Scale(client, PrintableArea());
    const int w = std::max(1, PictureSide(client.x * s));
    const int h = std::max(1, PictureSide(client.y * s));
    wxBitmap picture(w, h);
    wxMemoryDC dc(picture);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    for (int i = 0; i < GetBoxCount(); ++i) {
        Box *box = GetBoxAt(i);
        if (!box)
            continue;
        const BoxRelativeRect &r = box->GetRelativeRect();
        const wxBitmap item = RenderBoxBitmap(i, PictureSide(w * (r.width * 0.01)),
                                              PictureSide(h * (r.height * 0.01)));
        if (item.IsOk())
            dc.DrawBitmap(item, SaturatingTrunc(w * (r.x * 0.01)), SaturatingTrunc(h * (r.y * 0.01)),
                          false);
    }
    dc.SelectObject(wxNullBitmap);
    return picture;
}

wxString BoxLayoutView::BuildPrintHtml(wxArrayString &imageNames)
{
    const unsigned printout = ++g_printoutNumber;
    const long seconds = static_cast<long>(wxDateTime::Now().GetTicks());
    const wxString title = ParentTitle(GetParent());
    wxString escapedTitle = EscapeHtml(title);
    escapedTitle.Replace(wxS(" "), wxS("&nbsp;"));

    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << wxS("  <h3><u>") << escapedTitle << wxS("</u></h3><br>")
         << wxS("  <br>") << wxS("  <font face=Verdana>");
    if (m_printOptions.printType == 0) {
        const wxString name = wxString::Format(wxS("%ld-0x%x-0x%lx.bmp"), seconds, printout,
                                               static_cast<unsigned long>(wxPtrToUInt(this)));
        StoreImage(name, RenderLayoutBitmap());
        imageNames.Add(name);
        html << wxString::Format(wxS("  <img src=\"memory:%s\"><br>"), name);
    } else {
        const wxSize printable = PrintableArea();
        for (int i = 0; i < GetBoxCount(); ++i) {
            Box *box = GetBoxAt(i);
            if (!box)
                continue;
            if (i > 0)
                html << wxS("  <div style=\"page-break-before:always\"></div>");
            html << EscapeHtml(box->GetTitleText()) << wxS("  <br>");
            const wxString name =
                wxString::Format(wxS("%ld-0x%x-0x%lx-%s.bmp"), seconds, printout,
                                 static_cast<unsigned long>(wxPtrToUInt(box)), box->GetKindName());
            const wxRect r = box->GetBoxRect();
            const double s = Scale(r.GetSize(), printable);
            StoreImage(name, RenderBoxBitmap(i, PictureSide(r.width * s), PictureSide(r.height * s)));
            imageNames.Add(name);
            html << wxString::Format(wxS("  <img src=\"memory:%s\"><br>"), name);
        }
    }
    html << wxS("  </font>") << wxS(" </body>") << wxS("</html>");
    return html;
}

wxHtmlPrintout *BoxLayoutView::CreateHtmlPrintout()
{
    wxBusyCursor busy;
    TorvaneFrame *frame = GetTorvaneMainFrame();
    const wxString header = frame ? frame->BuildPrintHeaderHtml() : wxString();
    const wxString footer = TorvaneFrame::BuildPrintFooterHtml();
    const wxString pageTitle = ParentTitle(GetParent());
    const wxString title = wxString::Format(_("%s - %s"), GetEditionTitle(), pageTitle);
    wxArrayString names;
    const wxString html = BuildPrintHtml(names);
    auto *printout = new LayoutPrintout(title, names);
    printout->SetHeader(header, wxPAGE_ALL);
    printout->SetFooter(footer, wxPAGE_ALL);
    printout->SetHtmlText(html, wxString());
    if (frame && frame->GetPageSetupData()) {
        const wxPageSetupDialogData *data = frame->GetPageSetupData();
        printout->SetMargins(data->GetMarginTopLeft().y, data->GetMarginBottomRight().y,
                             data->GetMarginTopLeft().x, data->GetMarginBottomRight().x, 5);
    }
    return printout;
}
