// Bitmaps, icons and images from the built-in archive. Decoding runs everywhere; the bitmap and
// icon tests need the toolkit's display and are skipped without one.
#include "images/imagearchive.h"

#include "base/archive/parchivezip.h"
#include "base/archive/pimagearchive.h"
#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Set in SetUp before the first test runs. The bitmap tests read it to decide whether to skip, and
// TearDown reads it to pick the matching cleanup.
bool g_guiStarted = false;

// Starts the GUI toolkit when a display is there, else only the base layer (enough for wxImage).
class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Either variable, for X11 or for Wayland, counts as a display. With neither set the GUI
        // start is not attempted.
        if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
            // The application object has to be in place before wxEntryStart, which would otherwise
            // supply one itself. The toolkit's cleanup deletes it, so nothing here does.
            wxApp::SetInstance(new wxApp);
            // Static and writable because the toolkit takes a non-const argv and may keep the
            // pointers after SetUp has returned.
            static char name[] = "images_tests";
            static char *argv[] = {name, nullptr};
            int argc = 1;
            g_guiStarted = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        }
        // Reached without a display and also when the GUI start failed, so the image tests can
        // still decode.
        if (!g_guiStarted)
            m_baseOnly = wxInitialize();
    }
    void TearDown() override
    {
        // Each way of starting has its own shutdown call, and if neither start succeeded nothing
        // is shut down.
        if (g_guiStarted)
            wxEntryCleanup();
        else if (m_baseOnly)
            wxUninitialize();
    }

private:
    bool m_baseOnly = false;
};

// Initialising this constant registers the environment before main runs. Google Test owns the
// object and deletes it, so it must not be deleted here.
const ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Width and height from the PNG header's IHDR chunk (big-endian at offsets 16 and 20).
void HeaderSize(const PMemoryBuffer &png, int &width, int &height)
{
    const uint8_t *p = png.GetData();
    // Offsets 16 to 23 are read below, hence at least 24 bytes. ASSERT macros need a function
    // returning void, which is why the sizes go out through references. Bytes 0, 0, 1, 4 give 1 *
    // 256 + 4 = 260.
    ASSERT_GE(png.GetSize(), 24u);
    width = (p[16] << 24) | (p[17] << 16) | (p[18] << 8) | p[19];
    height = (p[20] << 24) | (p[21] << 16) | (p[22] << 8) | p[23];
}

std::vector<PString> AllEntryNames()
{
    std::vector<PString> names;
    PArchiveZip archive;
    // An archive that does not open yields an empty list, which the caller's count check turns
    // into a failure.
    if (OpenImageArchive(archive) != PFILE_SUCCESS)
        return names;
    PString name;
    for (bool more = archive.FindFirst(name, u"*"); more; more = archive.FindNext(name))
        names.push_back(name);
    return names;
}

} // namespace

TEST(ImageArchiveImageTest, EveryEntryDecodesAtItsHeaderSize)
{
    const std::vector<PString> names = AllEntryNames();
    // The exact count keeps the loop from passing on an empty or partial listing. It must be
    // changed along with the archive whenever a picture is added or removed.
    ASSERT_EQ(names.size(), 79u);
    for (const PString &name : names) {
        SCOPED_TRACE(name.ToWxString().utf8_string());
        PMemoryBuffer png;
        ASSERT_TRUE(ReadImageArchiveEntry(name, png));
        int width = 0, height = 0;
        HeaderSize(png, width, height);
        const wxImage image = LoadImageFromImageArchive(name, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), width);
        EXPECT_EQ(image.GetHeight(), height);
        // No picture is blank: some pixel is neither transparent nor the same as the first.
        const unsigned char *rgb = image.GetData();
        // wxImage keeps alpha apart from colour: one byte per pixel here against three in the RGB
        // data, hence index i here and 3 * i there. An image without alpha counts as fully
        // visible.
        const unsigned char *alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
        bool drawn = false;
        for (int i = 0; i < width * height && !drawn; ++i) {
            const bool visible = alpha == nullptr || alpha[i] != 0;
            drawn = visible && std::memcmp(rgb + 3 * i, rgb, 3) != 0;
        }
        EXPECT_TRUE(drawn);
    }
}

TEST(ImageArchiveImageTest, WrongTypeOrMissingNameGivesNoImage)
{
    // This entry does exist, as the bitmap test below relies on, so the failure has to come from
    // decoding PNG data as BMP.
    EXPECT_FALSE(LoadImageFromImageArchive(u"images/folder.png", wxBITMAP_TYPE_BMP).IsOk());
    EXPECT_FALSE(LoadImageFromImageArchive(u"images/no_such_picture.png", wxBITMAP_TYPE_PNG).IsOk());
}

TEST(ImageArchiveBitmapTest, FolderIsA24PixelBitmapAndIcon)
{
    if (!g_guiStarted)
        GTEST_SKIP() << "no display";
    const wxBitmap bitmap = LoadPngFromImageArchive(u"images/folder.png");
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
    const wxIcon icon = LoadIconFromImageArchive(u"torvane32x32.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
}

TEST(ImageArchiveBitmapTest, NamesNotInTheArchiveGiveNullBitmapAndIcon)
{
    if (!g_guiStarted)
        GTEST_SKIP() << "no display";
    // These are near misses of a real entry, with a different case, a backslash or no folder, so
    // they pin that names must match exactly.
    for (const char16_t *name : {u"images/no_such_picture.png", u"images/Folder.png",
                                 u"images\\folder.png", u"folder.png", u""}) {
        SCOPED_TRACE(PString(name).ToWxString().utf8_string());
        EXPECT_FALSE(LoadPngFromImageArchive(name).IsOk());
        EXPECT_FALSE(LoadBitmapFromImageArchive(name, wxBITMAP_TYPE_PNG).IsOk());
        EXPECT_FALSE(LoadIconFromImageArchive(name, wxBITMAP_TYPE_PNG).IsOk());
    }
}
