/*
 * Renders six states of a skin-set player into one 960 by 404 picture and shows it in a
 * short-lived frame, so that the caller's save can read it back from the screen. DrawSheet writes
 * the fixture archive to a temporary folder and opens it in a new player for each cell. The cell's
 * prepare step then sets the state, DrawCell draws it, and the pixels are copied into a toolkit
 * image. Time comes from a variable rather than the system clock, so transition frames do not
 * depend on how fast the tool runs.
 */
#include "skinsetshots.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/archive/parchivezip.h"
#include "brevik/mainframe/torvanefrm.h"
#include "morvex/skinset/skinset.h"
#include "skinsetfixture.h"

namespace {

constexpr int kCellWidth = 320;
constexpr int kCellHeight = 180;
constexpr int kLabelHeight = 22;
// Columns times rows is also the loop bound over the cells table in DrawSheet, so the table must
// hold exactly that many entries, now six.
constexpr int kColumns = 3;
constexpr int kRows = 2;

struct Cell {
    const char *label;
    // Brings the player into the state of the cell; the frame is drawn afterwards.
    std::function<void(SkinSet &, int64_t &)> prepare;
};

// Places one labelled cell on the sheet. Column 1, row 1 starts at x 320, y 202: the label strip
// takes 22 pixels and the picture begins at y 224.
void DrawCell(cairo_t *cr, SkinSet &set, int column, int row, const char *label)
{
    const double x = column * kCellWidth;
    const double y = row * (kCellHeight + kLabelHeight);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_rectangle(cr, x, y, kCellWidth, kLabelHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "Bitstream Vera Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, x + 6, y + 15);
    cairo_show_text(cr, label);
    // Each cell is drawn as the panel would be, on a context of its own, then placed.
    cairo_surface_t *cell = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellWidth, kCellHeight);
    // With a surface of its own, the player's drawing is cut off at the cell's edge, and no clip
    // or transform it sets reaches the sheet.
    cairo_t *cellContext = cairo_create(cell);
    set.RefreshLiveValues();
    set.Render(cellContext, kCellWidth, kCellHeight);
    cairo_destroy(cellContext);
    cairo_set_source_surface(cr, cell, x, y + kLabelHeight);
    cairo_paint(cr);
    cairo_surface_destroy(cell);
    cairo_restore(cr);
}

// The sheet as a toolkit image, or an invalid one when the skin set does not open.
wxImage DrawSheet()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/brevik-skinset-XXXXXX";
    if (!mkdtemp(folder))
        return wxImage();
    const std::string path = std::string(folder) + "/review.mvxs";
    const bool written = skinfixture::WriteArchive(path, skinfixture::SkinSetEntries());
    const int width = kColumns * kCellWidth;
    const int height = kRows * (kCellHeight + kLabelHeight);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t *cr = cairo_create(surface);
    // A failed write skips the loop through this flag instead of returning, so the surfaces and
    // the temporary folder are still released below.
    bool ok = written;
    // A third of the half second: the eased progress sin(30 degrees) is one half.
    const int64_t halfWay = 167;
    const Cell cells[] = {
        {"Main screen over background, foreground", [](SkinSet &, int64_t &) {}},
        {"INTERNAL.BRIGHTNESS 40", [](SkinSet &set, int64_t &) { set.SetInternalVariable(u"INTERNAL.BRIGHTNESS", 40); }},
        {"Next screen (Gauges)",
         [](SkinSet &set, int64_t &) {
             // "None" finishes on the frame after the switch.
             set.SwitchToScreenById(u"Gauges", u"None");
             cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellWidth, kCellHeight);
             cairo_t *first = cairo_create(scratch);
             set.Render(first, kCellWidth, kCellHeight);
             cairo_destroy(first);
             cairo_surface_destroy(scratch);
         }},
        {"SlideLeft, eased progress 0.5",
         [&](SkinSet &set, int64_t &now) {
             set.SwitchToScreenById(u"Gauges", u"SlideLeft");
             cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellWidth, kCellHeight);
             cairo_t *first = cairo_create(scratch);
             // One frame is drawn with the clock still at 1000, before the time moves; the frame
             // on the sheet is then drawn at 1167, part of the way through the slide.
             set.Render(first, kCellWidth, kCellHeight);
             cairo_destroy(first);
             cairo_surface_destroy(scratch);
             now += halfWay;
         }},
        {"RoundShutter, eased progress 0.25",
         [&](SkinSet &set, int64_t &now) {
             set.SwitchToScreenById(u"Gauges", u"RoundShutter");
             cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellWidth, kCellHeight);
             cairo_t *first = cairo_create(scratch);
             set.Render(first, kCellWidth, kCellHeight);
             cairo_destroy(first);
             cairo_surface_destroy(scratch);
             // 80 of the 500 ms is 0.16 of the way; the sine of 0.16 times 90 degrees, 14.4
             // degrees, is about 0.25.
             now += 80;
         }},
        {"Error screen", [](SkinSet &set, int64_t &) { set.AddMessage(u"Main screen not set."); }},
    };
    for (int i = 0; ok && i < kColumns * kRows; ++i) {
        // Declared before the player because the player's clock reads it by reference, so it has
        // to live longer.
        int64_t now = 1000;
        // A new player for each cell keeps the dimming or screen switch of one cell out of the
        // next.
        SkinSet set;
        set.SetClock([&now] { return now; });
        PArchiveZip archive;
        ok = archive.OpenPath(skinfixture::Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) == PFILE_SUCCESS &&
             set.Open(archive, u"kestrane.ini", u"Kestrane", true);
        if (!ok)
            break;
        cells[i].prepare(set, now);
        // Tested for every cell, so a message raised while opening or preparing any of them also
        // brings up the error screen there.
        if (set.HasMessages()) {
            // The error screen takes over at the end of a frame.
            cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellWidth, kCellHeight);
            cairo_t *first = cairo_create(scratch);
            set.Render(first, kCellWidth, kCellHeight);
            cairo_destroy(first);
            cairo_surface_destroy(scratch);
        }
        DrawCell(cr, set, i % kColumns, i / kColumns, cells[i].label);
    }
    cairo_destroy(cr);
    // Drawing must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    wxImage image;
    if (ok) {
        image.Create(width, height);
        const unsigned char *pixels = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may be larger than four times the width, so each row is found
        // by byte offset before the cast.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            // An RGB24 pixel is a native-endian 32-bit value with red in bits 16 to 23, so reading
            // whole words keeps the shifts right on either byte order.
            const uint32_t *row = reinterpret_cast<const uint32_t *>(pixels + y * stride);
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, (row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff);
        }
    }
    cairo_surface_destroy(surface);
    // Runs on success and failure alike; the file goes first because rmdir only removes an empty
    // folder.
    std::remove(path.c_str());
    rmdir(folder);
    return image;
}

// Pumps events for at least 100 ms, giving the display server time to map and paint the new frame.
void Paint(wxWindow *window)
{
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

} // namespace

bool ShootSkinSet(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    const wxImage sheet = DrawSheet();
    if (!sheet.IsOk()) {
        std::printf("FAILED skinset: the review skin set does not open\n");
        return false;
    }
    // The panel may paint once more after this returns, so it shares the bitmap.
    auto bitmap = std::make_shared<wxBitmap>(sheet);
    auto *host = new wxFrame(frame, wxID_ANY, _("Skin set"), wxPoint(40, 40), wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
    auto *panel = new wxPanel(host);
    // The toolkit leaves the background to the paint handler, whose bitmap covers the whole panel
    // because both have the sheet's size.
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->Bind(wxEVT_PAINT, [panel, bitmap](wxPaintEvent &) {
        wxPaintDC dc(panel);
        dc.DrawBitmap(*bitmap, 0, 0);
    });
    host->SetClientSize(sheet.GetWidth(), sheet.GetHeight());
    panel->SetSize(sheet.GetWidth(), sheet.GetHeight());
    host->Show();
    Paint(host);
    // Saves the panel, not the frame, so title bar and borders stay out of the picture.
    const bool saved = save(panel, "skinset");
    host->Destroy();
    return saved;
}
