// The product identity: names, version, files, pictures and interface families.
#include <gtest/gtest.h>

#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"

namespace {

// Compares what the program's global identity getters return with literal values, so a changed
// name, tag, picture size or family list fails here until the expected value is changed with it.
// The tests need no fixture and no main window. Only the analytics test writes state: it changes
// the application's own settings object and puts the empty value back at its end.
TEST(Identity, TextsAndVersion)
{
    EXPECT_EQ(GetVersionString(), wxS("v3.5.1 (Build 2770)"));
    EXPECT_EQ(GetBuildNumber(), 2770u);
    EXPECT_EQ(GetBuildType().ToWxString(), wxS("Release"));
    // The three escaped bytes are the trademark sign in UTF-8, hence FromUTF8; the product name
    // below is expected without the sign.
    EXPECT_EQ(GetEditionTitle(), wxString::FromUTF8("Brevik\xe2\x84\xa2 Professional"));
    EXPECT_EQ(GetApplicationTitle(), GetEditionTitle());
    EXPECT_EQ(GetProductName(), wxS("Brevik Professional"));
    EXPECT_EQ(GetCompanyName(), wxS("Corvalen"));
    EXPECT_TRUE(GetCopyrightText().Contains(wxS("Corvalen")));
    EXPECT_TRUE(GetCompanyWebAddress().EndsWith(wxS(".example")));
    EXPECT_EQ(GetGlobalSettingsFileName(), wxS("brevikpro.cfg"));
    EXPECT_EQ(GetGlobalSettingsRootName(), wxS("brevikpro_global_config_settings"));
    // The language code does not change the path: "DE" and the unknown "xx" give the English help
    // just as "EN" does.
    for (const char *code : {"EN", "DE", "xx"}) {
        EXPECT_EQ(GetHelpPath(code), wxS("help/en/virurara"));
        EXPECT_EQ(GetScriptApiHelpPath(code), wxS("help/en/scriptapi"));
    }
    EXPECT_EQ(GetConfigurationFileTag(), wxS("brevikpro_configuration_file"));
    EXPECT_EQ(GetDynoPullFileTag(), wxS("brevikpro_dyno_pull"));
    EXPECT_EQ(GetDragStripRunFileTag(), wxS("brevikpro_drag_strip_run"));
    EXPECT_EQ(GetPidScriptFileTag(), wxS("brevikpro_pid_script_file"));
    EXPECT_TRUE(GetFleetDatabaseFileName().EndsWith(wxS("/lyx_fleetdb.vdb")));
    EXPECT_TRUE(OffersSerialPorts());
}

TEST(Identity, AnalyticsUploadUrlComesFromTheSettingsAndIsEmptyByDefault)
{
    GlobalSettings &settings = GetApp()->GetSettings();
    settings.Load(kGlobalSettingsRootName);
    EXPECT_TRUE(GetAnalyticsUploadUrl().IsEmpty());
    settings.SetString(u"Analytics", u"UploadUrl", u"http://127.0.0.1:1/upload.php");
    // The getter sees the new value at once, with no save or reload between.
    EXPECT_EQ(GetAnalyticsUploadUrl().ToWxString(), wxS("http://127.0.0.1:1/upload.php"));
    settings.SetString(u"Analytics", u"UploadUrl", u"");
}

TEST(Identity, PicturesHaveTheirSizes)
{
    struct Case { wxImage image; int width; int height; };
    const Case cases[] = {{GetLogoImage(), 412, 65},
                          {GetDragStripLogoImage(), 301, 50},
                          {GetProductImage(), 32, 32}};
    for (const Case &c : cases) {
        // Stops the test at a picture that did not load, before its size is asked for.
        ASSERT_TRUE(c.image.IsOk());
        EXPECT_EQ(c.image.GetWidth(), c.width);
        EXPECT_EQ(c.image.GetHeight(), c.height);
    }
    const wxIconBundle icons = GetApplicationIcons();
    EXPECT_EQ(icons.GetIconCount(), 2u);
}

TEST(Identity, InterfaceFamilies)
{
    const InterfaceFamilyArray families = GetInterfaceFamilies();
    ASSERT_EQ(families.size(), 3u);
    EXPECT_EQ(GetInterfaceFamilyDisplayNames().size(), 3u);
    EXPECT_EQ(GetDefaultInterfaceFamily(), wxS("ELM"));
    // Lookups ignore case and answer in the family's own spelling: "j2534" gives "J2534". An
    // unknown name gives an empty string, not the name back.
    EXPECT_EQ(GetInterfaceFamilyDisplayName(wxS("j2534")), wxS("J2534"));
    EXPECT_EQ(GetInterfaceFamilyDisplayName(wxS("DUMMY")), wxString());
    EXPECT_EQ(GetInterfaceFamilyNameForDisplayName(wxS("innovate")), wxS("Innovate"));
    EXPECT_EQ(GetInterfaceFamilyCoreName(wxS("elm")), wxS("ELM"));
    EXPECT_TRUE(HasInterfaceFamilyCoreName(wxS("innovate")));
    EXPECT_FALSE(HasInterfaceFamilyCoreName(wxS("DUMMY")));
}

} // namespace
