/*
 * Makes small calls into the third-party libraries the program builds on, so that one that is
 * missing, too old or unable to start shows up here by name. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <ares.h>
#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bzlib.h>
#include <cairo.h>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hidapi/hidapi.h>
#include <jpeglib.h>
#include <js/Initialization.h>
#include <jsapi.h>
#include <libusb-1.0/libusb.h>
#include <png.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <tinyxml.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <zip.h>
#include <zlib.h>

TEST(Dependencies, CompressionAndStorage)
{
    // SQLite packs its version as major * 1000000 + minor * 1000 + patch, so 3040000 means 3.40.0.
    EXPECT_GE(sqlite3_libversion_number(), 3040000);
    EXPECT_STRNE(zlibVersion(), "");
    EXPECT_STRNE(BZ2_bzlibVersion(), "");
    EXPECT_STRNE(zip_libzip_version(), "");
}

TEST(Dependencies, XmlBackEnds)
{
    TiXmlDocument tiny;
    tiny.Parse("<a b=\"1\"/>");
    // Has to stop the test on failure, since RootElement could then be null in the next line.
    ASSERT_FALSE(tiny.Error());
    EXPECT_STREQ(tiny.RootElement()->Attribute("b"), "1");

    pugi::xml_document pugi;
    ASSERT_TRUE(pugi.load_string("<a b=\"2\"/>"));
    EXPECT_STREQ(pugi.child("a").attribute("b").value(), "2");
}

TEST(Dependencies, Graphics)
{
    EXPECT_GE(cairo_version(), CAIRO_VERSION_ENCODE(1, 16, 0));
    FT_Library ft = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    FT_Done_FreeType(ft);
    EXPECT_NE(png_access_version_number(), 0u);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager must be in place first, because jpeg_create_compress reports its own
    // failures through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

TEST(Dependencies, ScriptEngine)
{
    // The engine must be started before a context is made, and the context destroyed before
    // JS_ShutDown.
    ASSERT_TRUE(JS_Init());
    JSContext *cx = JS_NewContext(8L * 1024 * 1024);
    ASSERT_NE(cx, nullptr);
    JS_DestroyContext(cx);
    JS_ShutDown();
}

TEST(Dependencies, NetworkAndDevices)
{
    EXPECT_NE(ares_version(nullptr), nullptr);
    EXPECT_EQ(ares_library_init(ARES_LIB_INIT_ALL), ARES_SUCCESS);
    ares_library_cleanup();
    bdaddr_t any{};
    // Six two-digit groups and five colons make 17 characters, plus the terminating null.
    char text[18];
    ba2str(&any, text);
    EXPECT_STREQ(text, "00:00:00:00:00:00");
    EXPECT_EQ(hid_init(), 0);
    hid_exit();
    EXPECT_NE(libusb_get_version(), nullptr);
}

TEST(Dependencies, Toolkit)
{
    EXPECT_GE(wxGetLibraryVersionInfo().GetMajor(), 3);
}
