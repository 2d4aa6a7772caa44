// The dashboard reader's fuzz seeds (containers without scales or with numbers that are none,
// bindings without a value type, lists with foreign child names, stops without an opacity,
// nested clipping containers) load through the engine's reader and draw without leaving the
// cairo context in error.
#include <cairo.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/string.h>

#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/core/quentprompts.h"

namespace {

TEST(Seeds, EverySeedLoadsAndDrawsSoundly)
{
    QuentSetPrompts(QuentSilentPrompts());
    std::vector<std::string> names;
    if (DIR *dir = opendir(MORVEX_FUZZ_SEED_DIR)) {
        while (dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mvx") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    ASSERT_GE(names.size(), 5u);
    for (const std::string &name : names) {
        const std::string path = std::string(MORVEX_FUZZ_SEED_DIR) + "/" + name;
        Quentboard *board = QuentLoadDashboardFile(PString(wxString::FromUTF8(path)));
        // Seeds named "refused_" hold what the reader must refuse (a layer inside a container).
        if (name.compare(0, 8, "refused_") == 0) {
            EXPECT_EQ(board, nullptr) << name;
            QuentDestroyDashboard(board);
            continue;
        }
        ASSERT_NE(board, nullptr) << name;
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t *cr = cairo_create(surface);
        QuentUpdateLiveValues(board);
        board->Render(cr, 64, 64);
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << name;
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        QuentDestroyDashboard(board);
    }
}

} // namespace
