// The shipped help books as the program finds them: each book's contents and index reach every
// page, every link and picture inside a page resolves inside the book, no page reaches outside it,
// and the help controller opens each book from the build tree and from an installed prefix.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/files/pshareddata.h"
#include "brevik/app/privatelabel.h"
#include "brevik/mainframe/helpbookloader.h"
#include "brevik/mainframe/torvanefrm.h"
#include "support/tempdir.h"

#ifndef BREVIK_BUILD_DIR
#error BREVIK_BUILD_DIR must name the build tree
#endif
#ifndef BREVIK_CMAKE_COMMAND
#error BREVIK_CMAKE_COMMAND must name the cmake program
#endif

namespace {

// A book's files by their path inside the archive.
using BookFiles = std::map<std::string, std::string>;

// Unpacks the whole archive into memory, so that resolving a link later is a plain map lookup.
// Folder entries are left out, and an archive that cannot be opened gives an empty map.
BookFiles ReadBook(const wxString &zipPath)
{
    BookFiles files;
    wxFFileInputStream in(zipPath);
    if (!in.IsOk())
        return files;
    wxZipInputStream zip(in);
    // GetNextEntry hands the entry over to the caller and returns null after the last one. It also
    // moves the stream on, so an entry's bytes have to be read before the next round.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->IsDir())
            continue;
        std::string bytes;
        char buffer[4096];
        // LastRead tells how much the latest Read delivered, since the final chunk is usually
        // shorter than the buffer: 5000 bytes come as 4096 and then 904, and a read of 0 ends the
        // entry.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        // The Unix form gives the keys forward slashes on every platform, as in the links they are
        // compared with.
        files[entry->GetName(wxPATH_UNIX).utf8_string()] = bytes;
    }
    return files;
}

// Returns what the first capture group held in each match, in text order, so a pattern needs a
// group around the wanted part. Case is ignored.
std::vector<std::string> Matches(const std::string &text, const std::string &pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern, std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The project file's value of a key of its [OPTIONS] section, and the pages of its [FILES].
std::string ProjectOption(const std::string &project, const std::string &key)
{
    // The key enters the expression unescaped and so must hold no regex characters. It has to
    // begin a line, and the value stops before a carriage return: "Index file=a.hhk\r\n" gives
    // "a.hhk". The first match in the whole text wins; a missing key gives an empty string.
    const std::vector<std::string> values = Matches(project, "(?:^|\n)" + key + "=([^\r\n]*)");
    return values.empty() ? std::string() : values.front();
}

std::vector<std::string> ProjectFiles(const std::string &project)
{
    std::vector<std::string> files;
    const size_t section = project.find("[FILES]");
    if (section == std::string::npos)
        return files;
    // Skipping the 7 characters of "[FILES]" leaves the text at the line break that the first file
    // name needs before it. A line starting with "[" is not taken, but the scan runs to the end of
    // the text, so file names are expected to be the last entries of the project.
    for (const std::string &line : Matches(project.substr(section + 7), "\n([^\r\n\\[]+)"))
        files.push_back(line);
    return files;
}

// The pages a contents or index file leads to.
std::set<std::string> SitemapPages(const std::string &sitemap)
{
    // The name attribute must stand directly before value. The set then merges repeats, as when
    // several index keywords lead to one page.
    const std::vector<std::string> locals =
        Matches(sitemap, "<param\\s+name=\"Local\"\\s+value=\"([^\"]*)\"");
    return std::set<std::string>(locals.begin(), locals.end());
}

// The folder part of a path inside the book, with its trailing slash.
std::string FolderOf(const std::string &path)
{
    // "guide/a.html" gives "guide/" and "a.html" gives an empty string, so a file name can be
    // appended in both cases.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct BookCase
{
    // Also the stem of the project file: "virurara" leads to virurara.hhp.
    const char *name;
    // Without ".zip", and relative to the data folder, so the same value serves the build tree and
    // an installed prefix.
    wxString relative;
    const char *firstPageTitle;
};

std::vector<BookCase> Books()
{
    return {{"virurara", GetHelpPath(wxS("EN")), "Welcome"},
            {"scriptapi", GetScriptApiHelpPath(wxS("EN")), "Script API Reference"}};
}

// The loader takes a book's path without its extension, while ReadBook needs the archive itself.
wxString ZipOf(const wxString &bookWithoutExtension)
{
    return bookWithoutExtension + wxS(".zip");
}

// The test body does not return to an event loop between its steps, so queued events and idle work
// are run by hand. Several rounds let one handler's follow-up events run too, and the fixed count
// keeps this from going on endlessly.
void ProcessEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Opens the book in a controller of its own, checks that its first page shows and closes it.
void ExpectControllerOpens(const wxString &bookWithoutExtension, const std::string &firstPageTitle)
{
    // The program's own loading, given the full path of the book.
    std::unique_ptr<wxHtmlHelpController> loaded = LoadHelpBook(bookWithoutExtension);
    wxHtmlHelpController &controller = *loaded;
    // A failed ASSERT leaves only this helper; the calling loop goes on with the next book.
    ASSERT_TRUE(controller.GetHelpData()) << bookWithoutExtension.utf8_string();
    // With exactly one book loaded, the contents and index checked next can only be its own.
    ASSERT_EQ(controller.GetHelpData()->GetBookRecArray().size(), 1u);
    EXPECT_FALSE(controller.GetHelpData()->GetContentsArray().empty());
    EXPECT_FALSE(controller.GetHelpData()->GetIndexArray().empty());
    ASSERT_TRUE(controller.DisplayContents());
    ProcessEvents();
    wxHtmlHelpFrame *frame = controller.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle().utf8_string(),
              firstPageTitle);
    // Top-level windows are deleted in idle time, so the events are run once more while the
    // controller still exists.
    controller.Quit();
    ProcessEvents();
}

} // namespace

TEST(HelpBooks, EveryPageIsReachedAndEveryLinkResolvesInsideTheBook)
{
    for (const BookCase &book : Books()) {
        SCOPED_TRACE(book.name);
        const wxString zip = ZipOf(TorvaneFrame::ResolveHelpBook(book.relative));
        const BookFiles files = ReadBook(zip);
        ASSERT_FALSE(files.empty()) << zip.utf8_string();

        const std::string projectName = std::string(book.name) + ".hhp";
        // These ASSERTs come before the calls of at(), which would throw for a missing file.
        ASSERT_EQ(files.count(projectName), 1u) << "the project file sits at the book's root";
        const std::string &project = files.at(projectName);
        const std::string contentsName = ProjectOption(project, "Contents file");
        const std::string indexName = ProjectOption(project, "Index file");
        const std::string defaultTopic = ProjectOption(project, "Default topic");
        ASSERT_EQ(files.count(contentsName), 1u) << contentsName;
        ASSERT_EQ(files.count(indexName), 1u) << indexName;
        EXPECT_EQ(files.count(defaultTopic), 1u) << defaultTopic;

        const std::set<std::string> contents = SitemapPages(files.at(contentsName));
        const std::set<std::string> index = SitemapPages(files.at(indexName));
        for (const std::string &page : contents)
            EXPECT_EQ(files.count(page), 1u) << "contents entry without its page: " << page;
        for (const std::string &page : index)
            EXPECT_EQ(files.count(page), 1u) << "index entry without its page: " << page;

        std::set<std::string> listed;
        for (const std::string &page : ProjectFiles(project)) {
            EXPECT_EQ(files.count(page), 1u) << "project lists a missing page: " << page;
            listed.insert(page);
        }
        size_t pages = 0;
        for (const auto &[path, text] : files) {
            // The length test comes first because size() - 5 would wrap around for a shorter path
            // and compare would throw.
            if (path.size() < 5 || path.compare(path.size() - 5, 5, ".html") != 0)
                continue;
            ++pages;
            SCOPED_TRACE(path);
            EXPECT_EQ(contents.count(path), 1u) << "the contents do not reach this page";
            EXPECT_EQ(index.count(path), 1u) << "the index does not name this page";
            EXPECT_EQ(listed.count(path), 1u) << "the project does not list this page";
            EXPECT_EQ(Matches(text, "<title>([^<]+)</title>").size(), 1u) << "a page needs one title";
            std::vector<std::string> targets = Matches(text, "\\bhref\\s*=\\s*\"([^\"]*)\"");
            for (const std::string &source : Matches(text, "\\bsrc\\s*=\\s*\"([^\"]*)\""))
                targets.push_back(source);
            for (const std::string &target : targets) {
                SCOPED_TRACE(target);
                // Nothing is loaded from outside the book, the network least of all.
                EXPECT_EQ(target.find(':'), std::string::npos);
                // rfind with position 0 can match only at the start, which makes this a "begins
                // with" test.
                EXPECT_NE(target.rfind('/', 0), 0u) << "an absolute path leaves the book";
                // "a.html#top" becomes "a.html", while "#top" becomes empty: a link within the
                // same page has no file to look up.
                const std::string file = target.substr(0, target.find('#'));
                if (file.empty())
                    continue;
                // Targets count from the page's own folder: "b.html" in "guide/a.html" means
                // "guide/b.html". The two parts are joined without resolving "..", so such a
                // target is looked up literally.
                EXPECT_EQ(files.count(FolderOf(path) + file), 1u) << "link to a missing file";
            }
        }
        // Keeps the loop's checks from passing merely because few or no pages were found.
        EXPECT_GE(pages, 10u);
    }
}

TEST(HelpBooks, ControllerOpensEachBookFromTheBuildTree)
{
    for (const BookCase &book : Books()) {
        SCOPED_TRACE(book.name);
        const wxString path = TorvaneFrame::ResolveHelpBook(book.relative);
        // Shows that the resolver picked the build tree's copy.
        EXPECT_TRUE(path.StartsWith(wxString::FromUTF8(BREVIK_BUILD_DIR)));
        ExpectControllerOpens(path, book.firstPageTitle);
    }
}

TEST(HelpBooks, ControllerOpensEachBookFromAnInstalledPrefix)
{
    testsupport::TempDir prefix;
    // The quotes keep paths with spaces whole in the shell. Only the help books' component is
    // installed, and error output stays visible.
    const std::string install = std::string("\"") + BREVIK_CMAKE_COMMAND + "\" --install \"" +
                                BREVIK_BUILD_DIR + "\" --prefix \"" + prefix.Path() +
                                "\" --component helpbooks > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    // The shipped-data folder an installed program looks in.
    const PString installedProgram = PString(wxString::FromUTF8(prefix.File("bin/brevik")));
    const wxString folder =
        SharedDataFolderFor(installedProgram, PString(wxString::FromUTF8(BREVIK_BUILD_DIR)))
            .ToWxString();
    ASSERT_EQ(folder.utf8_string(), prefix.File("share/brevik"));
    for (const BookCase &book : Books()) {
        SCOPED_TRACE(book.name);
        const wxString installed = folder + wxS("/") + book.relative;
        // The installed book is the one built.
        EXPECT_EQ(ReadBook(ZipOf(installed)), ReadBook(ZipOf(TorvaneFrame::ResolveHelpBook(book.relative))));
        ExpectControllerOpens(installed, book.firstPageTitle);
    }
}

// The help's "Trying the program without a car" tells what the README's "Trying it without a car"
// tells: every elmsim option the README names is on the page.
TEST(HelpBooks, TheSimulatorPageNamesEveryOptionTheReadmeNames)
{
    // The compiler may have been given a relative path, which is then taken from the build tree.
    std::filesystem::path source(__FILE__);
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_BUILD_DIR) / source;
    // Four steps up from apps/brevik/tests/help reach the folder that holds apps.
    const std::filesystem::path readmePath =
        (source.parent_path() / "../../../../README.md").lexically_normal();
    std::ifstream readmeFile(readmePath);
    ASSERT_TRUE(readmeFile) << readmePath;
    const std::string readme((std::istreambuf_iterator<char>(readmeFile)), {});
    const size_t from = readme.find("## Trying it without a car");
    ASSERT_NE(from, std::string::npos);
    // The section ends at the next second-level heading; "###" headings stay inside. If none
    // follows, the count becomes huge and substr stops at the end of the text.
    const std::string section = readme.substr(from, readme.find("\n## ", from + 3) - from);
    std::set<std::string> options;
    // This pattern finds the first option of a backquoted span, even directly after the quote; the
    // next finds options after white space, such as a span's second one. The set merges what both
    // find.
    for (const std::string &option : Matches(section, "`[^`]*?(--[a-z-]+)"))
        options.insert(option);
    for (const std::string &option : Matches(section, "\\s(--[a-z-]+)"))
        options.insert(option);
    // The build commands beside them are cmake's.
    options.erase("--build");
    options.erase("--target");
    // An empty set would let the comparison below pass without checking anything.
    ASSERT_GE(options.size(), 8u);

    bool seen = false;
    for (const BookCase &book : Books()) {
        const BookFiles files = ReadBook(ZipOf(TorvaneFrame::ResolveHelpBook(book.relative)));
        const auto page = files.find("simulator.html");
        // A book may lack this page; the flag set below demands that at least one has it.
        if (page == files.end())
            continue;
        seen = true;
        EXPECT_NE(page->second.find("Trying the program without a car"), std::string::npos);
        for (const std::string &option : options)
            EXPECT_NE(page->second.find(option), std::string::npos) << book.name << ": " << option;
        // The set holds option names alone, so this option's value is checked separately.
        EXPECT_NE(page->second.find("--identity core"), std::string::npos);
    }
    EXPECT_TRUE(seen) << "no book has the simulator page";
}
