#pragma once
// What the drag-strip tests share: pixels of rendered pictures and a reference PNG beside the
// tests (BREVIK_UPDATE_REFERENCES=1 writes it anew).
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace dragstriptest {

struct Rgb
{
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline Rgb PixelAt(const wxImage &image, int x, int y)
{
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}
inline bool Near(const Rgb &a, const Rgb &b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string ReferencePath(const std::string &name)
{
    std::string folder = __FILE__;
    folder = folder.substr(0, folder.find_last_of('/'));
    // The compiler names the file relative to the build tree's root.
    if (!folder.empty() && folder[0] != '/')
        folder = std::string(BREVIK_SHARE_DIR) + "/../../" + folder;
    return folder + "/reference/" + name + ".png";
}

// At most 0.5 % of the pixels differ, none by more than 2 in a channel.
inline testing::AssertionResult MatchesReference(const wxImage &image, const std::string &name)
{
    const std::string path = ReferencePath(name);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const char *update = std::getenv("BREVIK_UPDATE_REFERENCES");
    if (update && std::strcmp(update, "1") == 0) {
        if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
            return testing::AssertionFailure() << "cannot write " << path;
        return testing::AssertionSuccess();
    }
    wxImage reference;
    wxLogNull quiet;  // a missing file is reported here, not in a log window
    if (!wxFileExists(wxString::FromUTF8(path)) || !reference.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return testing::AssertionFailure() << "no reference " << path
                                           << " (BREVIK_UPDATE_REFERENCES=1 writes it)";
    if (reference.GetSize() != image.GetSize())
        return testing::AssertionFailure() << name << ": size differs from the reference";
    int differing = 0, worst = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const Rgb a = PixelAt(image, x, y), b = PixelAt(reference, x, y);
            const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            differing += most > 0 ? 1 : 0;
            worst = std::max(worst, most);
        }
    }
    if (worst > 2 || differing > image.GetWidth() * image.GetHeight() / 200)
        return testing::AssertionFailure() << name << ": " << differing << " pixels differ (worst by "
                                           << worst << ")";
    return testing::AssertionSuccess();
}

} // namespace dragstriptest
