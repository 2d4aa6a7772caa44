// The shipped skin set's dashboard: each caption (a fixed text, not a value) reads on what the
// dashboard draws behind it, measured in the pixels the caption adds to the rendered picture.
#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/image.h>

#include <memory>
#include <vector>

#include "base/text/pstring.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/shapes/quenttext.h"
#include "support/drawncontrast.h"

namespace {

// Gathers text objects from the dashboard tree, skipping empty texts and those with a '%', then
// renders the board once in full and once more for each caption with that caption hidden. The two
// pictures differ where the caption draws, and that difference is what gets compared with
// kPGTextContrast. The collected pointers are borrowed from the board, so they are good only while
// it lives.
void CollectCaptions(QuentObject *object, std::vector<QuentText *> &captions)
{
    if (auto *text = dynamic_cast<QuentText *>(object)) {
        if (!text->GetText().IsEmpty() && text->GetText().Find(u'%') < 0)
            captions.push_back(text);
    }
    for (uint32_t i = 0; i < object->GetChildCount(); ++i)
        CollectCaptions(object->GetChildAt(i), captions);
}

wxImage Rendered(Quentboard &board, int width, int height)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t *cr = cairo_create(surface);
    board.Render(cr, width, height);
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are read straight from memory.
    cairo_surface_flush(surface);
    wxImage image(width, height);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may exceed width * 4. Each pixel is a native-endian
        // 32-bit word, so 0x00336699 splits into 0x33, 0x66 and 0x99.
        const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff);
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

TEST(ShippedSkinSetTest, EveryCaptionReadsOnWhatIsDrawnBehindIt)
{
    std::unique_ptr<Quentboard, void (*)(Quentboard *)> board(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(MORVEX_SHIPPED_DASHBOARD))), QuentDestroyDashboard);
    ASSERT_NE(board, nullptr);
    std::vector<QuentText *> captions;
    CollectCaptions(board.get(), captions);
    // With no captions the loop below would pass without checking anything.
    ASSERT_FALSE(captions.empty());
    // Large enough for the captions' stems to cover whole pixels.
    const int width = 1200;
    const int height = 900;
    const wxImage with = Rendered(*board, width, height);
    for (QuentText *caption : captions) {
        SCOPED_TRACE(caption->GetText().ToWxString().utf8_string());
        caption->SetVisible(false);
        const wxImage without = Rendered(*board, width, height);
        // Shown again before the next round, so each picture lacks exactly one caption.
        caption->SetVisible(true);
        EXPECT_GE(testsupport::AddedTextContrast(with, without), kPGTextContrast);
    }
}
