// The Language menu of a real main window offers English, which is built in, and each language
// whose catalog ships; a stored choice of a language without one starts in English, so that the
// toolkit's own translated buttons never appear under English texts.
#include <fstream>

#include <wx/filename.h>
#include <wx/menu.h>

#include "brevik/app/torvaneapp.h"
#include "brevik/mainframe/torvanefrm.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

std::vector<int> LanguageIds(TorvaneFrame *frame)
{
    wxMenuBar *bar = frame->GetMenuBar();
    const int index = bar->FindMenu(wxS("Language"));
    std::vector<int> ids;
    if (index == wxNOT_FOUND)
        return ids;
    for (const wxMenuItem *item : bar->GetMenu(static_cast<size_t>(index))->GetMenuItems())
        ids.push_back(item->GetId());
    return ids;
}

// A catalog file where the look-up finds it: "<folder>/<name>/[LC_MESSAGES/]virurara.mo".
void ShipCatalog(const std::string &folder, const std::string &relative)
{
    const wxString path = wxString::FromUTF8(folder + "/" + relative + "/virurara.mo");
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    std::ofstream(path.utf8_string()) << "catalog";
}

class LanguageMenuTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        ProcessEventsAndIdle();
        TorvaneApp::SetLanguageCatalogFolder(wxString());
        GetApp()->SetupLocale(u"EN");
    }
    void Build()
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        ProcessEventsAndIdle();
    }

    testsupport::TempDir folder;
    TorvaneFrame *frame = nullptr;
};

} // namespace

TEST_F(LanguageMenuTest, WithNoCatalogShippedOnlyEnglishIsOffered)
{
    // The build ships no catalog.
    Build();
    EXPECT_EQ(LanguageIds(frame), std::vector<int>{10081});
    for (const char16_t *code : {u"DE", u"PT", u"NL", u"PL", u"IT", u"ES", u"EL", u"SV"})
        EXPECT_FALSE(TorvaneApp::IsLanguageOffered(code));
    EXPECT_TRUE(TorvaneApp::IsLanguageOffered(u"EN"));
}

TEST_F(LanguageMenuTest, EachShippedCatalogAddsItsLanguageInTheMenusOrder)
{
    ShipCatalog(folder.Path(), "sv/LC_MESSAGES");
    ShipCatalog(folder.Path(), "de");
    ShipCatalog(folder.Path(), "fr");  // no menu item of its own
    TorvaneApp::SetLanguageCatalogFolder(wxString::FromUTF8(folder.Path()));
    Build();
    EXPECT_EQ(LanguageIds(frame), (std::vector<int>{10081, 10082, 10008}));
    EXPECT_TRUE(TorvaneApp::IsLanguageOffered(u"de"));
    EXPECT_FALSE(TorvaneApp::IsLanguageOffered(u"PT"));
}

TEST_F(LanguageMenuTest, AStoredLanguageWithoutACatalogStartsInEnglish)
{
    Build();
    TorvaneApp *app = GetApp();
    app->SetupLocale(u"DE");
    ASSERT_NE(app->GetLocale(), nullptr);
    EXPECT_NE(app->GetLocale()->GetLanguage(), wxLANGUAGE_GERMAN);
    app->CheckLanguageMenuItem(u"DE");
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(10081));
}
