#include "brevik/vehicles/pidconfigcheckedlistctrl.h"

#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "brevik/vehicles/pidconfigframe.h"

namespace {

// The pictures' transparent colour; nothing else in them uses it.
constexpr unsigned char kMaskRed = 255;
constexpr unsigned char kMaskGreen = 0;
constexpr unsigned char kMaskBlue = 255;

struct Rgb
{
    unsigned char red, green, blue;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTickGreen{0, 176, 0};
constexpr Rgb kTickOutline{0, 64, 0};
constexpr Rgb kCrossRed{224, 0, 0};

// The check box: 13 by 13 at the left, one pixel down so that it sits in the 15 high picture.
constexpr int kBoxLeft = 0;
constexpr int kBoxTop = 1;
constexpr int kBoxSize = 13;
// The support mark to the right of the box.
constexpr int kMarkLeft = 17;

void Plot(wxImage &image, int x, int y, const Rgb &colour)
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return;
    image.SetRGB(x, y, colour.red, colour.green, colour.blue);
}

// A line drawn with a square pen of the given size, pixel by pixel (no smoothing, so that no
// pixel blends into the mask colour).
void Line(wxImage &image, int x0, int y0, int x1, int y1, int pen, const Rgb &colour)
{
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int step = 0; step <= steps; ++step) {
        const int x = steps == 0 ? x0 : x0 + (x1 - x0) * step / steps;
        const int y = steps == 0 ? y0 : y0 + (y1 - y0) * step / steps;
        for (int dx = 0; dx < pen; ++dx) {
            for (int dy = 0; dy < pen; ++dy)
                Plot(image, x + dx, y + dy, colour);
        }
    }
}

void DrawCheckBox(wxImage &image, bool checked)
{
    for (int x = 0; x < kBoxSize; ++x) {
        for (int y = 0; y < kBoxSize; ++y) {
            const bool frame = x == 0 || y == 0 || x == kBoxSize - 1 || y == kBoxSize - 1;
            Plot(image, kBoxLeft + x, kBoxTop + y, frame ? kBlack : kWhite);
        }
    }
    if (!checked)
        return;
    Line(image, kBoxLeft + 3, kBoxTop + 5, kBoxLeft + 5, kBoxTop + 7, 2, kBlack);
    Line(image, kBoxLeft + 5, kBoxTop + 7, kBoxLeft + 9, kBoxTop + 3, 2, kBlack);
}

void DrawTick(wxImage &image)
{
    // The outline first, one pixel wider on every side, then the green tick over it.
    Line(image, kMarkLeft + 0, 6, kMarkLeft + 4, 10, 4, kTickOutline);
    Line(image, kMarkLeft + 4, 10, kMarkLeft + 11, 2, 4, kTickOutline);
    Line(image, kMarkLeft + 1, 7, kMarkLeft + 4, 10, 2, kTickGreen);
    Line(image, kMarkLeft + 4, 10, kMarkLeft + 10, 3, 2, kTickGreen);
}

void DrawCross(wxImage &image)
{
    Line(image, kMarkLeft + 1, 2, kMarkLeft + 10, 11, 2, kCrossRed);
    Line(image, kMarkLeft + 10, 2, kMarkLeft + 1, 11, 2, kCrossRed);
}

wxBitmap MakePicture(bool checked, bool supported)
{
    wxImage image(PidConfigCheckedListCtrl::kPictureWidth, PidConfigCheckedListCtrl::kPictureHeight);
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), kMaskRed, kMaskGreen, kMaskBlue);
    DrawCheckBox(image, checked);
    if (supported)
        DrawTick(image);
    else
        DrawCross(image);
    image.SetMaskColour(kMaskRed, kMaskGreen, kMaskBlue);
    return wxBitmap(image);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PidConfigCheckedListCtrl, wxListCtrl)
    EVT_LEFT_DOWN(PidConfigCheckedListCtrl::OnLeftDown)
wxEND_EVENT_TABLE()
// clang-format on

PidConfigCheckedListCtrl::PidConfigCheckedListCtrl(wxWindow *parent, wxWindowID id,
                                                   const wxPoint &position, const wxSize &size,
                                                   long style)
    : wxListCtrl(parent, id, position, size, style, wxDefaultValidator, wxS("listCtrl"))
{
}

wxImageList *PidConfigCheckedListCtrl::CreateImageList()
{
    auto *images = new wxImageList(kPictureWidth, kPictureHeight, true, 4);
    images->Add(MakePicture(true, true));
    images->Add(MakePicture(false, true));
    images->Add(MakePicture(true, false));
    images->Add(MakePicture(false, false));
    return images;
}

PidConfigCheckedListCtrl::Picture PidConfigCheckedListCtrl::GetPicture(bool checked, bool supported)
{
    if (supported)
        return checked ? kCheckedSupported : kUncheckedSupported;
    return checked ? kCheckedUnsupported : kUncheckedUnsupported;
}

PidConfigFrame *PidConfigCheckedListCtrl::Page() const
{
    return dynamic_cast<PidConfigFrame *>(GetParent());
}

wxString PidConfigCheckedListCtrl::OnGetItemText(long item, long column) const
{
    PidConfigFrame *page = Page();
    return page ? page->GetCellText(item, column) : wxString();
}

int PidConfigCheckedListCtrl::OnGetItemColumnImage(long item, long column) const
{
    PidConfigFrame *page = Page();
    return page ? page->GetCellImage(item, column) : -1;
}

long PidConfigCheckedListCtrl::HitTestPicture(const wxPoint &point) const
{
    const long count = GetItemCount();
    for (long row = 0; row < count; ++row) {
        // The picture of the first column: in report view the row's own icon rectangle spans
        // the whole row, so that every press would toggle.
        wxRect icon;
        if (GetSubItemRect(row, 0, icon, wxLIST_RECT_ICON) && icon.Contains(point))
            return row;
    }
    return -1;
}

void PidConfigCheckedListCtrl::OnLeftDown(wxMouseEvent &event)
{
    // The toolkit's list hands the presses of its row area on to this control first; their
    // position is in the row area's coordinates.
    wxPoint point = event.GetPosition();
    if (wxWindow *rows = GetRowArea(); rows && rows != this)
        point = ScreenToClient(rows->ClientToScreen(point));
    const long row = HitTestPicture(point);
    PidConfigFrame *page = Page();
    if (row < 0 || !page) {
        event.Skip();
        return;
    }
    page->ToggleRow(row);
}
