// The fuzzing seeds of the dashboard reader, which hold each object kind at its edges (NaN and
// huge numbers, dash patterns that never end, a tick count of 2^31 - 1, short and unknown path
// items, a wrong-sized picture): each loads, updates and draws in bounded time with cairo sound.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>

#include "base/text/pstringconv.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"

namespace {

TEST(QuentHostileInput, EverySeedLoadsAndDraws)
{
    const std::filesystem::path seeds = std::filesystem::path(MORVEX_TEST_DATA_DIR) / "../../../../fuzz/seeds/mvxfile_fuzz";
    int loaded = 0;
    for (const auto &entry : std::filesystem::directory_iterator(seeds)) {
        std::unique_ptr<Quentboard, void (*)(Quentboard *)> board(
            QuentLoadDashboardFile(PString(Utf8ToWideString(entry.path().string().c_str()))), QuentDestroyDashboard);
        // A seed named as refused is one the reader must turn away, not draw.
        if (entry.path().filename().string().rfind("refused_", 0) == 0) {
            EXPECT_FALSE(board) << entry.path();
            continue;
        }
        ASSERT_TRUE(board) << entry.path();
        ++loaded;
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t *cr = cairo_create(surface);
        QuentUpdateLiveValues(board.get());
        board->Render(cr, 64, 64);
        QuentHitTestObjects(board.get(), 64, 64, 32, 32, u"button");
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << entry.path();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    EXPECT_GE(loaded, 7);
}

} // namespace
