// Printing of a layout view: one picture of the whole layout scaled to the printable area, or
// one picture per box on its own page, rendered off screen through the boxes' print drawing and
// handed to the toolkit's HTML printing through its in-memory file system.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/aui/tabmdi.h>
#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/fs_mem.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "brevik/app/privatelabel.h"
#include "brevik/dashboards/boxlayoutview.h"
#include "brevik/dashboards/layoutprintout.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/dashboards/printfit.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/pagehost.h"

namespace {

// Makes every printout's image names differ from those of earlier printouts.
std::atomic<unsigned> g_printoutNumber{0};
// The largest side of a picture the printout renders.
constexpr int kLargestPicture = 4096;
const wxSize kFallbackPrintableArea(2000, 2500);

wxSize PrintableArea()
{
    PageHost *frame = GetPageHost();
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

void PutLittleEndian(unsigned char *at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A file's bytes.
struct FileBytes
{
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
};

// The picture's pixels as a 24-bit BMP file, the bytes the toolkit's own BMP writer gives for
// them, written straight from the 24-bit image surface the memory device context draws on (the
// toolkit's writer would convert the pixels twice and grow its stream row by row); empty when
// the pixels are held in any other way.
FileBytes BmpFileBytes(wxBitmap &bitmap)
{
    wxMemoryDC dc(bitmap);
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return {};
    cairo_surface_t *surface = cairo_get_target(cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return {};
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width != bitmap.GetWidth() || height != bitmap.GetHeight() || width <= 0 || height <= 0)
        return {};
    cairo_surface_flush(surface);
    const unsigned char *pixels = cairo_image_surface_get_data(surface);
    const ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    // Rows bottom up, blue, green, red, each padded with zeros to four bytes; the header states
    // 72 dots per inch as the toolkit's writer does for a picture without a resolution.
    constexpr size_t kHeader = 14 + 40;
    constexpr uint32_t kPixelsPerMetre = 2800;
    const size_t used = static_cast<size_t>(width) * 3;
    const size_t row = (used + 3) / 4 * 4;
    FileBytes file;
    file.size = kHeader + row * static_cast<size_t>(height);
    file.data.reset(new unsigned char[file.size]);
    unsigned char *h = file.data.get();
    std::fill(h, h + kHeader, 0);
    h[0] = 'B';
    h[1] = 'M';
    PutLittleEndian(h + 2, static_cast<uint32_t>(file.size), 4);
    PutLittleEndian(h + 10, kHeader, 4);
    PutLittleEndian(h + 14, 40, 4);
    PutLittleEndian(h + 18, static_cast<uint32_t>(width), 4);
    PutLittleEndian(h + 22, static_cast<uint32_t>(height), 4);
    PutLittleEndian(h + 26, 1, 2);
    PutLittleEndian(h + 28, 24, 2);
    PutLittleEndian(h + 34, static_cast<uint32_t>(row * static_cast<size_t>(height)), 4);
    PutLittleEndian(h + 38, kPixelsPerMetre, 4);
    PutLittleEndian(h + 42, kPixelsPerMetre, 4);
    for (int y = 0; y < height; ++y) {
        // A 24-bit pixel is the word 0x00RRGGBB.
        const auto *source = reinterpret_cast<const uint32_t *>(pixels + (height - 1 - y) * stride);
        unsigned char *out = h + kHeader + row * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const uint32_t p = source[x];
            out[0] = static_cast<unsigned char>(p);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p >> 16);
        }
        std::fill(out, out + (row - used), 0);
    }
    return file;
}

void StoreImage(const wxString &name, wxBitmap &bitmap)
{
    if (!bitmap.IsOk()) {
        wxMemoryFSHandler::AddFile(name, wxBitmap(1, 1), wxBITMAP_TYPE_BMP);
        return;
    }
    const FileBytes bytes = BmpFileBytes(bitmap);
    wxImageHandler *bmp = wxImage::FindHandler(wxBITMAP_TYPE_BMP);
    if (bytes.size == 0 || !bmp)
        wxMemoryFSHandler::AddFile(name, bitmap, wxBITMAP_TYPE_BMP);
    else
        wxMemoryFSHandler::AddFileWithMimeType(name, bytes.data.get(), bytes.size,
                                               bmp->GetMimeType());
}

} // namespace

int BoxLayoutView::PrintBorderThickness(int width, int height)
{
    constexpr int kPixelsPerBorderPixel = 500;
    const int thickness = std::max(width, height) / kPixelsPerBorderPixel;
    return std::clamp(thickness, 1, std::max(1, std::min(width, height) / 4));
}

wxBitmap BoxLayoutView::RenderBoxBitmap(int index, int width, int height)
{
    Box *box = GetBoxAt(index);
    if (!box || width <= 0 || height <= 0)
        return wxBitmap();
    // The asked border goes along the picture's edges with a gap as wide inside it, so that it
    // shows on a dark item too.
    const int thickness = m_printOptions.border ? PrintBorderThickness(width, height) : 0;
    const int inset = std::min({2 * thickness, (width - 1) / 2, (height - 1) / 2});
    const wxSize content(width - 2 * inset, height - 2 * inset);
    wxSize render = content;
    const wxSize preferred = box->GetPreferredItemSize();
    if (preferred.x > 0 && preferred.y > 0) {
        // Drawn at the size its measured texts take, never larger than a picture may be.
        const double shrink =
            std::min({1.0, static_cast<double>(kLargestPicture) / preferred.x,
                      static_cast<double>(kLargestPicture) / preferred.y});
        render = wxSize(SaturatingTrunc(preferred.x * shrink), SaturatingTrunc(preferred.y * shrink));
    }
    render.x = std::clamp(render.x, 1, kLargestPicture);
    render.y = std::clamp(render.y, 1, kLargestPicture);
    wxBitmap picture = RenderFittedItem(*box, render);
    wxBitmap result(width, height);
    {
        wxMemoryDC dc(result);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (render == content) {
            // A picture drawn at the printed size is printed as drawn.
            dc.DrawBitmap(picture, inset, inset, false);
        } else {
            // One of another size is scaled by one factor across and down, so that its glyphs
            // keep their shape, and centred on white.
            const double s = Scale(render, content);
            const int w = std::clamp(SaturatingTrunc(render.x * s), 1, content.x);
            const int h = std::clamp(SaturatingTrunc(render.y * s), 1, content.y);
            wxImage image = picture.ConvertToImage();
            image.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
            dc.DrawBitmap(wxBitmap(image), inset + (content.x - w) / 2, inset + (content.y - h) / 2,
                          false);
        }
        picture = wxBitmap();
        // As thick as the picture is large: a printed page has thousands of pixels across,
        // where one would all but vanish.
        if (thickness > 0) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(0, 0, width, thickness);
            dc.DrawRectangle(0, height - thickness, width, thickness);
            dc.DrawRectangle(0, 0, thickness, height);
            dc.DrawRectangle(width - thickness, 0, thickness, height);
        }
        dc.SelectObject(wxNullBitmap);
    }
    return result;
}

wxBitmap BoxLayoutView::RenderFittedItem(Box &box, const wxSize &size)
{
    const bool whiteBackground = m_printOptions.backgroundOption == 0;
    const bool blackText = m_printOptions.textOption == 0;
    const wxRect room(wxPoint(0, 0), size);
    const int margin = PrintTextMargin(size);
    wxBitmap picture(size.x, size.y);
    auto draw = [&](const wxRect &area, const wxRect &fill) {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (!whiteBackground && fill != area) {
            // Texts outside the area stand on the item's printed background, not on the page.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(fill.Intersect(room));
        }
        box.DrawItem(dc, area.x, area.y, area.width, area.height, true, whiteBackground,
                     blackText);
        dc.SelectObject(wxNullBitmap);
        return PrintedItemExtent(area, box.GetPrintedTextBounds(), margin);
    };
    // Texts that stand outside the item's area or touch its edge make the item smaller inside
    // the picture; texts of a fixed size do not shrink with it, so the fit is measured again.
    constexpr int kFitPasses = 4;
    wxRect area = room;
    wxRect extent = draw(area, area);
    for (int pass = 1; pass < kFitPasses && !room.Contains(extent); ++pass) {
        area = FitPrintedItem(room, area, extent);
        extent = draw(area, area);
    }
    if (!whiteBackground && extent != area)
        draw(area, extent);
    return picture;
}

wxBitmap BoxLayoutView::RenderLayoutBitmap()
{
    const wxSize page = PrintableArea();
    const int w = std::max(1, PictureSide(page.x));
    const int h = std::max(1, PictureSide(page.y));
    wxBitmap picture(w, h);
    wxMemoryDC dc(picture);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    for (const PagePlace &place : PlaceBoxesOnPage(wxSize(w, h))) {
        const wxBitmap item = RenderBoxBitmap(place.index, place.rect.width, place.rect.height);
        if (item.IsOk())
            dc.DrawBitmap(item, place.rect.x, place.rect.y, false);
    }
    dc.SelectObject(wxNullBitmap);
    return picture;
}

std::vector<BoxLayoutView::PagePlace> BoxLayoutView::PlaceBoxesOnPage(const wxSize &page)
{
    // The boxes in reading order of the screen: by their centre's row, then across.
    std::vector<int> order;
    for (int i = 0; i < GetBoxCount(); ++i) {
        if (GetBoxAt(i))
            order.push_back(i);
    }
    auto centre = [this](int i) {
        const wxRect r = GetBoxAt(i)->GetBoxRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const wxPoint ca = centre(a);
        const wxPoint cb = centre(b);
        const int rowHeight = std::max(1, GetBoxAt(a)->GetBoxRect().height / 2);
        if (std::abs(ca.y - cb.y) >= rowHeight)
            return ca.y < cb.y;
        return ca.x < cb.x;
    });
    const int n = static_cast<int>(order.size());
    if (n == 0 || page.x <= 0 || page.y <= 0)
        return {};
    // The number of columns whose cells hold the boxes, each at its own aspect, the largest.
    auto scaleIn = [&](int i, const wxSize &cell) {
        return Scale(GetBoxAt(i)->GetBoxRect().GetSize(), cell);
    };
    int bestColumns = 1;
    double bestArea = -1;
    for (int columns = 1; columns <= n; ++columns) {
        const int rows = (n + columns - 1) / columns;
        const wxSize cell(page.x / columns, page.y / rows);
        double area = 0;
        for (int i : order) {
            const double s = scaleIn(i, cell);
            const wxSize r = GetBoxAt(i)->GetBoxRect().GetSize();
            area += r.x * s * r.y * s;
        }
        if (area > bestArea) {
            bestArea = area;
            bestColumns = columns;
        }
    }
    const int rows = (n + bestColumns - 1) / bestColumns;
    const wxSize cell(page.x / bestColumns, page.y / rows);
    std::vector<PagePlace> places;
    for (int k = 0; k < n; ++k) {
        const int i = order[static_cast<size_t>(k)];
        const wxSize r = GetBoxAt(i)->GetBoxRect().GetSize();
        const double s = scaleIn(i, cell);
        const int width = std::max(1, PictureSide(r.x * s));
        const int height = std::max(1, PictureSide(r.y * s));
        const int x = (k % bestColumns) * cell.x + (cell.x - width) / 2;
        const int y = (k / bestColumns) * cell.y + (cell.y - height) / 2;
        places.push_back({i, wxRect(x, y, width, height)});
    }
    return places;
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
         << wxS(" <body>") << wxS("  <h3>") << escapedTitle << wxS("</h3><br>")
         << wxS("  <br>") << wxS("  <font face=Verdana>");
    if (m_printOptions.printType == 0) {
        const wxString name = wxString::Format(wxS("%ld-0x%x-0x%lx.bmp"), seconds, printout,
                                               static_cast<unsigned long>(wxPtrToUInt(this)));
        wxBitmap picture = RenderLayoutBitmap();
        StoreImage(name, picture);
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
            wxBitmap picture = RenderBoxBitmap(i, PictureSide(r.width * s), PictureSide(r.height * s));
            StoreImage(name, picture);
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
    PageHost *frame = GetPageHost();
    const wxString header = frame ? frame->BuildPrintHeaderHtml() : wxString();
    const wxString footer = PageHost::BuildPrintFooterHtml();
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
