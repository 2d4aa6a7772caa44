// Picture exports (vector dashboards, time slips, dyno sheets) are written as the other exports
// are: a new file is its owner's alone, a replaced one keeps its mode, and a picture that cannot
// be written leaves the old file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/image.h>

#include "brevik/pages/imagefilesave.h"
#include "support/tempdir.h"

namespace {

mode_t ModeOf(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

wxImage Picture(int width)
{
    wxImage image(width, 10);
    image.SetRGB(wxRect(0, 0, width, 10), 200, 40, 40);
    return image;
}

TEST(ImageFileSave, ANewPictureIsItsOwnersAndAReplacedOneKeepsItsMode)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    testsupport::TempDir dir;
    const std::string path = dir.File("sheet.png");
    ASSERT_TRUE(SaveImageFileSafely(Picture(20), wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(ModeOf(path), 0600u);
    wxImage back(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetWidth(), 20);

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveImageFileSafely(Picture(30), wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(ModeOf(path), 0640u) << "a replaced file keeps its mode";
    EXPECT_EQ(wxImage(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG).GetWidth(), 30);

    // A type nothing can write, and a folder that does not exist: the old file stays.
    EXPECT_FALSE(SaveImageFileSafely(Picture(40), wxString::FromUTF8(path), wxBITMAP_TYPE_ANY));
    EXPECT_FALSE(SaveImageFileSafely(Picture(40), wxString::FromUTF8(dir.File("none/sheet.png")), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(wxImage(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG).GetWidth(), 30);
}

} // namespace
