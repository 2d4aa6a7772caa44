// The built-in image archive: every picture the program asks for is there under its exact name
// as a well-formed PNG of the size its window needs, and names that are not there fail.
#include "base/archive/pimagearchive.h"

#include "base/archive/parchivezip.h"
#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Sizes are in pixels and are compared with the width and height stored in the picture's own
// header. The name points at a string literal, so the struct owns nothing.
struct ExpectedImage {
    const char16_t *name;
    uint32_t width;
    uint32_t height;
};

// Two tests read this table: one checks each picture's size, the other demands that the archive
// hold these names and no others. A picture added to or dropped from the archive therefore needs
// its row changed here, along with the entry count asserted in HoldsExactlyTheExpectedEntries.
const ExpectedImage kExpected[] = {
    {u"torvane16x16.png", 16, 16},
    {u"torvane32x32.png", 32, 32},
    {u"torvane32x32_whitebg.png", 32, 32},
    {u"images/lyx_logo.png", 412, 65},
    {u"images/document_plain.png", 24, 24},
    {u"images/folder.png", 24, 24},
    {u"images/disk_blue.png", 24, 24},
    {u"images/car_compact_orange_24x24.png", 24, 24},
    {u"images/connect_24.png", 24, 24},
    {u"images/disconnect_24.png", 24, 24},
    {u"images/fit_to_size.png", 24, 24},
    {u"images/about.png", 24, 24},
    {u"images/media_beginning.png", 16, 16},
    {u"images/media_rewind.png", 16, 16},
    {u"images/media_step_back.png", 16, 16},
    {u"images/bullet_ball_green.png", 16, 16},
    {u"images/bullet_ball_red.png", 16, 16},
    {u"images/media_pause.png", 16, 16},
    {u"images/media_play_green.png", 16, 16},
    {u"images/media_stop_red.png", 16, 16},
    {u"images/media_step_forward.png", 16, 16},
    {u"images/media_fast_forward.png", 16, 16},
    {u"images/media_end.png", 16, 16},
    {u"images/document_plain_green.png", 16, 16},
    {u"images/folder_green.png", 16, 16},
    {u"images/disk_green.png", 16, 16},
    {u"images/bookmark_add.png", 16, 16},
    {u"images/bookmarks.png", 16, 16},
    {u"images/export1.png", 16, 16},
    {u"images/import2_16x16.png", 16, 16},
    {u"images/table_view.png", 16, 16},
    {u"images/document_plain_16x16.png", 16, 16},
    {u"images/folder_small_16x16.png", 16, 16},
    {u"images/disk_blue_16x16.png", 16, 16},
    {u"images/car_compact_orange_16x16.png", 16, 16},
    {u"images/connect_16.png", 16, 16},
    {u"images/disconnect_16.png", 16, 16},
    {u"images/fit_to_size_16x16.png", 16, 16},
    {u"images/folder_small.png", 16, 16},
    {u"images/disk_blue_small.png", 16, 16},
    {u"images/printer3_16x16.png", 16, 16},
    {u"images/export2_16x16.png", 16, 16},
    {u"images/gauge.png", 16, 15},
    {u"images/graph.png", 16, 15},
    {u"images/table.png", 16, 15},
    {u"images/map.png", 16, 15},
    {u"images/text.png", 32, 32},
    {u"images/plug_info.png", 32, 32},
    {u"images/car_sedan_orange.png", 32, 32},
    {u"images/user1_information.png", 32, 32},
    {u"images/table_sql_view.png", 32, 32},
    {u"images/checks.png", 32, 32},
    {u"images/sportscar_warning.png", 32, 32},
    {u"images/car_sedan_grey_warning.png", 32, 32},
    {u"images/environment.png", 32, 32},
    {u"images/alarm.png", 32, 32},
    {u"images/table_preferences.png", 32, 32},
    {u"images/obdii_terminal.png", 32, 32},
    {u"images/wheel.png", 32, 32},
    {u"images/trafficlight_green.png", 32, 32},
    {u"images/gauge_32x32.png", 32, 32},
    {u"images/classic_dashboard.png", 32, 32},
    {u"images/calculator.png", 32, 32},
    {u"images/control_panel.png", 32, 32},
    {u"images/edit_script_32.png", 32, 32},
    {u"images/plug.png", 32, 32},
    {u"images/wheel_new_32x32.png", 32, 32},
    {u"images/line-chart_32x32.png", 32, 32},
    {u"images/data_map_32x32.png", 32, 32},
    {u"images/tables_maps_32x32.png", 32, 32},
    {u"images/gauge_star_32x32.png", 32, 32},
    {u"images/purchase_order_configuration_32x32.png", 32, 32},
    {u"images/car_configuration_32x32.png", 32, 32},
    {u"images/car_rental_32x32.png", 32, 32},
    {u"images/drivers_license_configuration_32x32.png", 32, 32},
    {u"images/connect_32.png", 32, 32},
    {u"images/information2_48x48.png", 48, 48},
    {u"images/warning_48x48.png", 48, 48},
    {u"images/import2_128x128.png", 128, 128},
};

// Keeps only the low byte of each UTF-16 unit, which is exact for the ASCII names used here. Other
// text would be mangled and could collide: U+0141 would come out as 'A' (0x41).
std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(*text[i]);
    return out;
}

// PNG stores its integers with the most significant byte first. The bytes 00 00 01 9C give 0x19C,
// which is 412. Each byte is widened to unsigned before the shift, because a plain uint8_t would
// promote to signed int and a value of 0x80 or more shifted by 24 would not fit. The caller must
// have checked that four bytes are readable.
uint32_t BigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Bit-by-bit form of the CRC that PNG chunks carry, lowest bit first. It needs no lookup table,
// which is fast enough for small pictures.
uint32_t Crc32(const uint8_t *data, size_t count)
{
    // The register starts as all ones and is inverted on return, as the PNG checksum requires.
    // With a count of zero the two cancel out and the result is 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        // The bracketed subtraction gives a mask of all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in only for a set bit, without a branch. Both
        // halves of the expression use the value from before the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Filled by CheckPng from the IHDR chunk. The zero defaults remain if the check fails before that
// chunk has been accepted, so the fields mean something only after a success.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
};

// Walks every chunk: the signature, IHDR first, each chunk's length inside the file and its CRC
// right, IDAT present, IEND last with nothing after it.
::testing::AssertionResult CheckPng(const PMemoryBuffer &png, PngHeader &header)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t *p = png.GetData();
    const size_t size = png.GetSize();
    // The size is tested first, so the comparison never reads from an empty or shorter buffer.
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return ::testing::AssertionFailure() << "no PNG signature";
    // Offset of the current chunk, starting just behind the signature. A chunk is a 4-byte length,
    // a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes more than its data.
    size_t at = 8;
    bool first = true, sawData = false;
    // Guarantees that the length and type can be read and that the subtraction in the next check
    // cannot wrap below zero. A leftover tail shorter than 12 bytes ends the loop and is reported
    // as a missing IEND.
    while (at + 12 <= size) {
        const uint32_t length = BigEndian32(p + at);
        // Compares with the room that is left instead of adding the untrusted length to the
        // offset. With a size of 100 and a chunk at 60, at most 28 data bytes fit.
        if (length > size - at - 12)
            return ::testing::AssertionFailure() << "chunk runs past the end at " << at;
        const std::string type(reinterpret_cast<const char *>(p + at + 4), 4);
        // The checksum covers the type and the data but not the length field, hence the start at
        // offset 4 and the 4 extra bytes. The stored value follows directly after the data.
        if (Crc32(p + at + 4, length + 4) != BigEndian32(p + at + 8 + length))
            return ::testing::AssertionFailure() << "bad CRC in " << type;
        if (first) {
            if (type != "IHDR" || length != 13)
                return ::testing::AssertionFailure() << "first chunk is " << type;
            // The data begins 8 bytes into the chunk: width, height, then one byte each for depth
            // and colour type. The length of 13 checked above keeps these reads inside the chunk.
            header.width = BigEndian32(p + at + 8);
            header.height = BigEndian32(p + at + 12);
            header.bitDepth = p[at + 16];
            header.colourType = p[at + 17];
            first = false;
        }
        sawData = sawData || type == "IDAT";
        // Moves to the next chunk. IHDR takes 12 + 13 = 25 bytes, so the second chunk starts at
        // offset 33.
        at += 12 + length;
        if (type == "IEND") {
            // The offset has already moved past IEND, so it equals the size only when nothing
            // follows.
            if (at != size)
                return ::testing::AssertionFailure() << "bytes after IEND";
            if (!sawData)
                return ::testing::AssertionFailure() << "no IDAT chunk";
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no IEND chunk";
}

} // namespace

// Reads each picture through the one-call lookup. A missing or malformed entry ends the test at
// once, since its header would hold nothing worth comparing; a wrong size is recorded and the loop
// goes on.
TEST(ImageArchiveTest, EveryExpectedEntryIsAPngOfItsSize)
{
    for (const ExpectedImage &expected : kExpected) {
        SCOPED_TRACE(Narrow(expected.name));
        PMemoryBuffer png;
        ASSERT_TRUE(ReadImageArchiveEntry(expected.name, png));
        PngHeader header;
        ASSERT_TRUE(CheckPng(png, header));
        EXPECT_EQ(header.width, expected.width);
        EXPECT_EQ(header.height, expected.height);
        EXPECT_EQ(header.bitDepth, 8);
        // RGB with alpha; a picture without transparent pixels is written as plain RGB.
        EXPECT_TRUE(header.colourType == 6 || header.colourType == 2) << int(header.colourType);
    }
}

// Compares whole sets of names, so an entry missing from the archive and an unlisted extra one
// both fail.
TEST(ImageArchiveTest, HoldsExactlyTheExpectedEntries)
{
    std::set<std::string> expected;
    for (const ExpectedImage &image : kExpected)
        expected.insert(Narrow(image.name));
    // A name written twice in the table would collapse in the set and make it smaller than the
    // number of rows.
    ASSERT_EQ(expected.size(), 79u);

    PArchiveZip archive;
    ASSERT_EQ(OpenImageArchive(archive), PFILE_SUCCESS);
    std::set<std::string> found;
    PString name;
    // The insert result shows a name that the archive lists twice; comparing the sets afterwards
    // would hide it.
    for (bool more = archive.FindFirst(name, u"*"); more; more = archive.FindNext(name))
        EXPECT_TRUE(found.insert(Narrow(name)).second) << "twice: " << Narrow(name);
    EXPECT_EQ(found, expected);

    uint64_t bytes = 0;
    const unsigned char *data = GetImageArchiveData(bytes);
    ASSERT_NE(data, nullptr);
    // Checked before the comparison below, so that the four bytes it reads exist.
    ASSERT_GT(bytes, 22u);
    EXPECT_EQ(std::memcmp(data, "PK\x03\x04", 4), 0);
}

// Each name differs from a stored one in some small way, such as case, separator, a trailing space
// or the folder part, so a lookup that normalises names would be caught.
TEST(ImageArchiveTest, NamesNotMatchingExactlyAreNotFound)
{
    const char16_t *const missing[] = {
        u"images/no_such_picture.png",
        u"images/Folder.png",   // letter case counts
        u"IMAGES/folder.png",
        u"images\\folder.png",  // only '/' separates
        u"/images/folder.png",
        u"images/folder.png ",
        u"images/folder",
        u"folder.png",          // the folder is part of the name
        u"images/torvane32x32.png",
        u"images/",
        u"",
    };
    for (const char16_t *name : missing) {
        SCOPED_TRACE(Narrow(name));
        PMemoryBuffer bytes;
        // The buffer starts with four bytes so that a size of zero afterwards proves the failed
        // lookup emptied it.
        bytes.Allocate(4);
        EXPECT_FALSE(ReadImageArchiveEntry(name, bytes));
        EXPECT_EQ(bytes.GetSize(), 0u);
    }
}

// A failed lookup must leave the archive usable for the next ones, and the entry pointer is reused
// from one lookup to the next.
TEST(ImageArchiveTest, OneOpenArchiveServesSeveralLookups)
{
    PArchiveZip archive;
    ASSERT_EQ(OpenImageArchive(archive), PFILE_SUCCESS);
    std::unique_ptr<PFile> entry;
    EXPECT_FALSE(FindImageArchiveEntry(u"images/missing.png", archive, entry));
    EXPECT_EQ(entry, nullptr);
    // The folder picture is asked for twice, with another entry between. Its second read must
    // start at the beginning again, which the signature bytes show.
    for (const char16_t *name : {u"images/folder.png", u"torvane16x16.png", u"images/folder.png"}) {
        ASSERT_TRUE(FindImageArchiveEntry(name, archive, entry)) << Narrow(name);
        uint8_t signature[8] = {};
        uint32_t done = 0;
        ASSERT_EQ(entry->Read(signature, 8, done), PFILE_SUCCESS);
        EXPECT_EQ(done, 8u);
        EXPECT_EQ(signature[1], 'P');
    }
}
