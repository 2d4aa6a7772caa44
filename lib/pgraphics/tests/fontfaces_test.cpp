// Font faces: the built-in fonts, the look-up of installed font files and the per-thread cache.
#include "pgraphics/pgbuiltinfonts.h"
#include "pgraphics/pgfontfaces.h"
#include "pgraphics/pgfontfiles.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/text/pstringconv.h"
#include "drawing.h"
#include "support/tempdir.h"

namespace {

// Drops the directory, which differs between machines, so that tests can compare the bare file
// name.
std::string FileName(const PString &path)
{
    return std::filesystem::path(WideToUtf8String(path.c_str()).c_str()).filename();
}

// Looks the entry up without adding to its count, so the counting tests are not disturbed. A
// missing entry, face or name gives an empty string, which then fails the comparison instead of
// crashing.
std::string FamilyOf(const PString &key)
{
    PGFontCacheEntry *entry = PGFindCachedFontFace(key);
    return entry && entry->m_ftFace && entry->m_ftFace->family_name ? entry->m_ftFace->family_name : "";
}

std::string StyleOf(const PString &key)
{
    PGFontCacheEntry *entry = PGFindCachedFontFace(key);
    return entry && entry->m_ftFace && entry->m_ftFace->style_name ? entry->m_ftFace->style_name : "";
}

// Each test sets its own font configuration before it asks for a face; the configuration's cache
// goes into the test's temporary directory.
class PGFontFacesTest : public testing::Test {
protected:
    // No font directory is passed, so requests can be met only from the built-in data or the
    // fallback.
    void UseNoInstalledFonts() { pgtest::UseFontConfig(m_dir.File("cache")); }
    // With alias set, the configuration also lets Vera stand in for Arial; without it Arial finds
    // no file.
    void UseVeraAsInstalled(bool alias = false)
    {
        pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, alias);
    }

    testsupport::TempDir m_dir;
};

TEST_F(PGFontFacesTest, ListsTheFourBuiltInNamesInOrder)
{
    PArrayString names;
    // The list must be emptied before it is filled: with this entry kept the count would be 5.
    names.Add(u"stale");
    EXPECT_TRUE(ListBuiltInFonts(names));
    ASSERT_EQ(names.GetCount(), 4u);
    EXPECT_EQ(*names.GetAt(0), u"LCD");
    EXPECT_EQ(*names.GetAt(1), u"LCD (Alternate)");
    EXPECT_EQ(*names.GetAt(2), u"Bitstream Vera Sans");
    EXPECT_EQ(*names.GetAt(3), u"Default Internal");
}

TEST_F(PGFontFacesTest, BuiltInFontsMatchTheNameInAnyCaseAndSynthesiseMissingStyles)
{
    struct Case {
        const char16_t *name;
        bool bold, italic;
        bool found;
        // The styles the data lacks and the drawing must synthesise: 1 for bold, 2 for italic, 3
        // for both. Vera has bold data, so bold italic leaves only 2, while LCD has none and gives
        // 3.
        int flags;
        // Tells which data was chosen: 65932 bytes is the regular Vera, 58716 the bold one.
        uint32_t size; // 0: not checked
    } cases[] = {
        {u"lcd", false, false, true, 0, 0},
        {u"LCD", true, false, true, 1, 0},
        {u"LCD", true, true, true, 3, 0},
        {u"LCD Bold", false, false, false, 0, 0},
        {u"Bitstream Vera Sans", false, false, true, 0, 65932},
        {u"Bitstream Vera Sans", true, true, true, 2, 58716},
        {u"default internal", false, true, true, 2, 0},
        {u"Arial", false, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        PMemoryBuffer data;
        // A value that no request produces, so the check below can show that a name not found
        // leaves flags untouched.
        int flags = -1;
        EXPECT_EQ(LoadBuiltInFont(c.name, c.bold, c.italic, data, flags), c.found);
        if (!c.found) {
            EXPECT_EQ(flags, -1);
            EXPECT_EQ(data.GetData(), nullptr);
            continue;
        }
        EXPECT_EQ(flags, c.flags);
        ASSERT_GT(data.GetSize(), 1000u);
        if (c.size) {
            EXPECT_EQ(data.GetSize(), c.size);
        }
    }
    // LCD bold is the regular data.
    PMemoryBuffer regular, bold;
    int flags = 0;
    LoadBuiltInFont(u"LCD", false, false, regular, flags);
    LoadBuiltInFont(u"LCD", true, false, bold, flags);
    // Compares addresses, not bytes: both buffers refer to the same built-in data, and neither
    // holds a copy.
    EXPECT_EQ(regular.GetData(), bold.GetData());
}

TEST_F(PGFontFacesTest, InstalledFontsMatchByFullNamePrefixAndLowestNameWins)
{
    UseVeraAsInstalled();
    PString path;
    // The request is also the start of longer names such as the bold and the mono faces. The
    // lowest name is the one with nothing after the prefix, hence Vera.ttf.
    ASSERT_TRUE(PGLookUpInstalledFont(u"bitstream vera sans", path));
    EXPECT_EQ(FileName(path), "Vera.ttf");
    ASSERT_TRUE(PGLookUpInstalledFont(u"Bitstream Vera Sans Mono", path));
    EXPECT_EQ(FileName(path), "VeraMono.ttf");
    // The request must be a prefix of the font's name, not the other way round, so one extra
    // letter finds nothing.
    EXPECT_FALSE(PGLookUpInstalledFont(u"Bitstream Vera Sansx", path));
    // An empty string is a prefix of every name and has to be refused separately, or any font
    // would match.
    EXPECT_FALSE(PGLookUpInstalledFont(u"", path));

    struct Case {
        bool bold, italic;
        const char *file;
        int flags;
    } cases[] = {{false, false, "Vera.ttf", 0},
                 {true, false, "VeraBd.ttf", 0},
                 // Vera's slanted faces are called Oblique: italic stays synthesised.
                 {false, true, "Vera.ttf", 2},
                 {true, true, "VeraBd.ttf", 2}};
    // A style found in a file of its own is taken off the flags: bold italic starts as 1 + 2,
    // VeraBd.ttf supplies the bold, and 2 is left.
    for (const Case &c : cases) {
        int flags = -1;
        ASSERT_TRUE(PGFindFontFile(u"Bitstream Vera Sans", c.bold, c.italic, path, flags));
        EXPECT_EQ(FileName(path), c.file);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(PGFontFacesTest, OnlyAMetricCompatibleAliasSubstitutes)
{
    UseVeraAsInstalled(true);
    PString path;
    int flags = 0;
    ASSERT_TRUE(PGFindFontFile(u"Arial", true, false, path, flags));
    EXPECT_EQ(FileName(path), "VeraBd.ttf");
    EXPECT_EQ(flags, 0);
    // The generic default family is no alias: unknown names and "LCD" find no file.
    EXPECT_FALSE(PGFindFontFile(u"Courier New", false, false, path, flags));
    EXPECT_FALSE(PGFindFontFile(u"LCD", true, true, path, flags));
    // Here a failed look-up still reports the requested styles, 1 + 2, as nothing supplied them.
    // LoadBuiltInFont differs: it leaves flags alone when it fails.
    EXPECT_EQ(flags, 3);

    // The same fonts without the alias. It shows that the match above came from the alias, and
    // that a new configuration takes effect for later look-ups.
    UseVeraAsInstalled(false);
    EXPECT_FALSE(PGFindFontFile(u"Arial", false, false, path, flags));
}

TEST_F(PGFontFacesTest, KeysNameTheRequest)
{
    PString key;
    // The first argument is the kind of face, and it is part of the key: the same font asked for
    // as kind 1 and kind 2 gets two separate entries. Any style words follow the name, bold before
    // italic.
    ASSERT_TRUE(PGMakeFontCacheKey(2, u"Arial", true, true, key));
    EXPECT_EQ(key, u"FreeTypeCairo: Arial Bold Italic");
    ASSERT_TRUE(PGMakeFontCacheKey(1, u"LCD", false, true, key));
    EXPECT_EQ(key, u"FreeType: LCD Italic");
    // Only kinds 1 and 2 have a key here; 3 is refused.
    EXPECT_FALSE(PGMakeFontCacheKey(3, u"LCD", false, false, key));
}

TEST_F(PGFontFacesTest, FacesComeFromFilesBuiltInDataOrTheFallback)
{
    UseNoInstalledFonts();
    // The flags follow from the face that was really opened. LCD has no bold, so bold is left to
    // synthesise (1); the alternate LCD has one, which leaves italic (2); the fallback family
    // brings its own bold, so Arial bold needs nothing (0).
    struct Case {
        const char16_t *name;
        bool bold, italic;
        const char *family;
        const char *style;
        int flags;
    } cases[] = {
        {u"LCD", true, false, "DSEG7 Classic", "Regular", 1},
        {u"LCD (Alternate)", true, true, "DSEG14 Classic", "Bold", 2},
        {u"Bitstream Vera Sans", true, true, "Bitstream Vera Sans", "Bold", 2},
        {u"No Such Face", false, false, "Tuffy", "Regular", 0},
        {u"Arial", true, false, "Tuffy", "Bold", 0},
    };
    for (const Case &c : cases) {
        int flags = -1;
        // The fifth argument allows the fallback. Without it the two unknown names in the table
        // would give null.
        void *face = PGGetCachedFontFace(2, c.name, c.bold, c.italic, true, &flags);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(flags, c.flags);
        PString key;
        // The key is built from the request, so the Tuffy face opened for Arial is filed under
        // Arial Bold and not under its own name.
        PGMakeFontCacheKey(2, c.name, c.bold, c.italic, key);
        EXPECT_EQ(FamilyOf(key), c.family);
        EXPECT_EQ(StyleOf(key), c.style);
        // Gives back the use taken in this round; the entry itself stays in the cache.
        PGReleaseCachedFontFace(static_cast<cairo_font_face_t *>(face));
    }
    // Without the fallback an unknown name gives nothing and stores nothing.
    EXPECT_EQ(PGGetCachedFontFace(2, u"Nowhere", false, false, false, nullptr), nullptr);
    EXPECT_EQ(PGFindCachedFontFace(u"FreeTypeCairo: Nowhere"), nullptr);

    // The FreeType kind gives the address of the face handle.
    void *handle = PGGetCachedFontFace(1, u"LCD", false, false, true, nullptr);
    ASSERT_NE(handle, nullptr);
    // Kind 1 has to be dereferenced once to reach the FT_Face, whereas the pointer from kind 2 is
    // itself the cairo font face.
    EXPECT_EQ(std::string((*static_cast<FT_Face *>(handle))->family_name), "DSEG7 Classic");
}

TEST_F(PGFontFacesTest, AFileThatIsNotAFontFallsBackToTheBuiltInData)
{
    // Works on a private copy of the font, because the test overwrites it later.
    const std::string fonts = m_dir.File("fonts");
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(std::string(PGRAPHICS_TEST_FONT_DIR) + "/Vera.ttf", fonts + "/Vera.ttf");
    pgtest::UseFontConfig(m_dir.File("cache"), fonts);
    PString path;
    int flags = 0;
    // Proves that the look-up does find the file, so the request below really meets the broken one
    // instead of going straight to the built-in data.
    ASSERT_TRUE(PGFindFontFile(u"Bitstream Vera Sans", false, false, path, flags));
    // Listed when the configuration was built, broken before it is opened.
    std::ofstream(fonts + "/Vera.ttf", std::ios::trunc) << "not a TrueType font";
    // The temporary stream above closes at the end of its statement, so the damaged content is
    // written out before this request opens the file.
    ASSERT_NE(PGGetCachedFontFace(2, u"Bitstream Vera Sans", false, false, true, nullptr), nullptr);
    EXPECT_EQ(FamilyOf(u"FreeTypeCairo: Bitstream Vera Sans"), "Bitstream Vera Sans");
    PGFontCacheEntry *entry = PGFindCachedFontFace(u"FreeTypeCairo: Bitstream Vera Sans");
    ASSERT_NE(entry, nullptr);
    // The family name is the same for the file and the built-in font; only the data held by the
    // entry tells which of them was opened.
    EXPECT_NE(entry->m_fontData.GetData(), nullptr) << "opened from the built-in data";
}

TEST_F(PGFontFacesTest, ASecondRequestReusesTheEntryAndCountsIt)
{
    UseNoInstalledFonts();
    void *first = PGGetCachedFontFace(2, u"Default Internal", false, false, true, nullptr);
    void *second = PGGetCachedFontFace(2, u"Default Internal", false, false, true, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    PGFontCacheEntry *entry = PGFindCachedFontFace(u"FreeTypeCairo: Default Internal");
    ASSERT_NE(entry, nullptr);
    // Two requests plus the one reference held for the cairo face itself.
    EXPECT_EQ(entry->m_refCount, 3);
    PGReleaseCachedFontFace(static_cast<cairo_font_face_t *>(first));
    PGReleaseCachedFontFace(static_cast<cairo_font_face_t *>(second));
    // Reading the entry here is valid because its own reference is left: releasing every request
    // brings the count to 1, not 0, and the face stays cached for the next request.
    EXPECT_EQ(entry->m_refCount, 1);
    // A face this thread never got is ignored.
    PGReleaseCachedFontFace(nullptr);
    EXPECT_EQ(PGFindCachedFontFace(u"FreeTypeCairo: Default Internal"), entry);
}

TEST_F(PGFontFacesTest, OverReleasingFreesTheEntryOnce)
{
    UseNoInstalledFonts();
    auto *face = static_cast<cairo_font_face_t *>(PGGetCachedFontFace(2, u"LCD", false, false, true, nullptr));
    ASSERT_NE(face, nullptr);
    cairo_font_face_reference(face); // keep the face itself alive to look at it afterwards
    // Balances the request and takes the count from 2 to 1.
    PGReleaseCachedFontFace(face);
    PGReleaseCachedFontFace(face); // the reference held for the cairo face: the entry goes
    EXPECT_EQ(PGFindCachedFontFace(u"FreeTypeCairo: LCD"), nullptr);
    // Drops the last reference, so the face is destroyed here, after its entry has already gone.
    cairo_font_face_destroy(face); // its destroy notification finds nothing to free again
    PGReleaseCachedFontFace(face);
    // A new request opens a new entry.
    ASSERT_NE(PGGetCachedFontFace(2, u"LCD", false, false, true, nullptr), nullptr);
    // The count starts afresh at one request plus the held reference, with nothing carried over
    // from the over-released entry.
    EXPECT_EQ(PGFindCachedFontFace(u"FreeTypeCairo: LCD")->m_refCount, 2);
}

// FreeType does not allow one library to be used from several threads without locking, so the
// cache, the library and the faces are kept per thread. The same request therefore gives different
// objects on different threads.
TEST_F(PGFontFacesTest, EachThreadHasItsOwnLibraryAndFaces)
{
    UseNoInstalledFonts();
    FT_Face mine = *static_cast<FT_Face *>(PGGetCachedFontFace(1, u"Default Internal", false, false, true, nullptr));
    FT_Face theirs = nullptr;
    void *theirCairo = nullptr;
    std::thread other([&] {
        theirs = *static_cast<FT_Face *>(PGGetCachedFontFace(1, u"Default Internal", false, false, true, nullptr));
        theirCairo = PGGetCachedFontFace(2, u"Default Internal", false, false, true, nullptr);
    });
    // The join also makes the values written by the other thread visible to the reads below.
    other.join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_NE(mine->glyph->library, theirs->glyph->library);
    void *myCairo = PGGetCachedFontFace(2, u"Default Internal", false, false, true, nullptr);
    EXPECT_NE(myCairo, theirCairo);
    // This thread cannot release the other's face.
    PGReleaseCachedFontFace(static_cast<cairo_font_face_t *>(theirCairo));
    // This thread's own request plus the held reference. The foreign pointer matched no entry
    // here, so nothing was taken off.
    EXPECT_EQ(PGFindCachedFontFace(u"FreeTypeCairo: Default Internal")->m_refCount, 2);
}

} // namespace
