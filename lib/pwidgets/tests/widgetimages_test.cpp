// The widget library's own image archive: every picture the data map control names is there,
// 16 by 16, found only by its exact stored name, and the archive is apart from the program's.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "pwidgets/images/pwidgetsimages.h"
#include "wxtestapp.h"

// The array is declared without a bound, so sizeof cannot be used on it and the size comes as a
// separate variable.
extern const unsigned char g_widgetImageArchive[];
extern const uint64_t g_widgetImageArchiveSize;

namespace
{

// The order matters: the first test compares the archive with this list entry by entry.
const char *const kEntries[] = {
    "images/folder_16x16.png",          "images/floppy_disk_blue_16x16.png",
    "images/copy_16x16.png",            "images/table_column_delete_16x16.png",
    "images/table_preferences_16x16.png", "images/cell_count_16x16.png",
    "images/last_value_16x16.png",      "images/average_value_16x16.png",
    "images/min_value_16x16.png",       "images/max_value_16x16.png",
    "images/range_16x16.png",           "images/standard_deviation_16x16.png",
    "images/data_grid_a.png",           "images/data_grid_b.png",
    "images/data_grid_c.png",           "images/data_grid_d.png",
    "images/data_grid_e.png",           "images/data_grid_f.png",
    "images/data_grid_g.png",           "images/data_grid_h.png",
    "images/data_grid_i.png",           "images/data_grid_j.png",
};

class WidgetImagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        // wxImage decodes PNG data only once a handler for it is registered. It takes ownership of
        // the handler, so nothing is deleted here.
        wxImage::AddHandler(new wxPNGHandler);
    }
};

// Reads only the zip directory and no images, so it needs neither the fixture nor a display.
TEST(WidgetImageArchiveTest, HoldsTheTwentyTwoPicturesStoredInOrder)
{
    wxMemoryInputStream bytes(g_widgetImageArchive, static_cast<size_t>(g_widgetImageArchiveSize));
    wxZipInputStream zip(bytes);
    size_t index = 0;
    // GetNextEntry hands over ownership of each entry and gives null after the last, which ends
    // the loop.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        // Checked before kEntries is indexed, so a surplus entry fails the test instead of reading
        // past the list.
        ASSERT_LT(index, std::size(kEntries));
        // The internal name keeps the slashes as stored, whatever the platform's own separator is.
        EXPECT_EQ(entry->GetInternalName(), wxString(kEntries[index]));
        EXPECT_EQ(entry->GetMethod(), wxZIP_METHOD_STORE) << kEntries[index];
        ++index;
    }
    // Catches an archive that ends too early, which the loop alone would pass.
    EXPECT_EQ(index, std::size(kEntries));
}

TEST_F(WidgetImagesTest, EveryEntryIsASixteenPixelSquareWithAlphaButTheTwoTables)
{
    const std::set<std::string> opaque = {"images/table_column_delete_16x16.png",
                                          "images/table_preferences_16x16.png"};
    for (const char *name : kEntries) {
        const wxBitmap bitmap = PWidgetsLoadBitmap(name);
        ASSERT_TRUE(bitmap.IsOk()) << name;
        EXPECT_EQ(bitmap.GetWidth(), 16) << name;
        EXPECT_EQ(bitmap.GetHeight(), 16) << name;

        // New streams for each name, because the zip stream is read forward and the previous
        // search and load have moved it.
        wxMemoryInputStream bytes(g_widgetImageArchive, static_cast<size_t>(g_widgetImageArchiveSize));
        wxZipInputStream zip(bytes);
        // The search leaves the stream at the found entry's data, so LoadFile below reads just
        // that picture.
        std::unique_ptr<wxZipEntry> entry = PWidgetsFindArchiveEntry(name, zip);
        ASSERT_TRUE(entry) << name;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(zip, wxBITMAP_TYPE_PNG)) << name;
        EXPECT_EQ(image.HasAlpha(), opaque.count(name) == 0) << name;
    }
}

TEST_F(WidgetImagesTest, OnlyTheExactStoredNameIsFound)
{
    const char *const missing[] = {
        "Images/folder_16x16.png",  // a capital first letter
        "images\\folder_16x16.png", // a backslash for the slash
        "images/folder_16x16.PNG",
        "images/folder_16x16.png ",
        "folder_16x16.png",
        "",
        "images/folder_green.png", // only in the program's own archive
        "images/data_grid_k.png",
    };
    // A name that is not found gives an invalid bitmap.
    for (const char *name : missing)
        EXPECT_FALSE(PWidgetsLoadBitmap(name).IsOk()) << '"' << name << '"';
    // The same call with the right name works, so the misses above are due to the names.
    EXPECT_TRUE(PWidgetsLoadBitmap("images/folder_16x16.png").IsOk());
}

} // namespace
