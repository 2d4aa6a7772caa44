// The vector dashboard page in the real main window: its controls, loading dashboards and skin
// sets with every failure reported, saving, the recent-dashboards box, the page's data in a
// configuration file, the panel's mouse capture, the image export and the printout.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <functional>
#include <memory>

#include <tinyxml.h>
#include <wx/menu.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/toolbar.h>

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/dashboards/layoutprintout.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/tests/skinsetfixture.h"
#include "recordingpage.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

// BREVIK_MORVEX_TEST_DATA must expand to a string literal naming a directory, since it goes
// straight into a std::string. The tests only read this file; those that need another name or
// another path copy its bytes into their own temporary directory.
const std::string kFixture = std::string(BREVIK_MORVEX_TEST_DATA) + "/tachometer.mvx";

// Answers every modal dialog through the test's function and keeps the message boxes' texts.
class DialogAnswers : public wxModalDialogHook
{
public:
    // Without a function, every dialog that is not a message box is answered with wxID_CANCEL.
    // Message boxes never reach the function, so a test cannot choose their answer here.
    explicit DialogAnswers(std::function<int(wxDialog *)> answer = nullptr)
        : m_answer(std::move(answer))
    {
        // The hook works from here until the destructor. A test therefore creates the object just
        // before the step it watches, so that earlier dialogs are not counted among the messages.
        Register();
    }
    ~DialogAnswers() override { Unregister(); }
    std::vector<wxString> messages;

protected:
    // wxWidgets calls this before a modal dialog is shown. Any result other than wxID_NONE becomes
    // the result of ShowModal and the dialog does not appear, so no test waits for a user.
    int Enter(wxDialog *dialog) override
    {
        // wxMessageDialog has to be tested first: its text is kept for the test and the answer is
        // OK at once, even when a function was given.
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage());
            return wxID_OK;
        }
        return m_answer ? m_answer(dialog) : static_cast<int>(wxID_CANCEL);
    }
    void Exit(wxDialog *) override {}

private:
    std::function<int(wxDialog *)> m_answer;
};

// Answers every file dialog with a path, keeping the dialogs' titles.
class FileAnswers
{
public:
    // The paths are used up in order, one for each dialog. With none left the answer is Cancel, so
    // one dialog too many cannot reuse an earlier path, though its title is still kept.
    explicit FileAnswers(std::vector<wxString> paths) : m_paths(std::move(paths))
    {
        // The lambda holds a pointer to this object, so the object must neither move nor go away
        // while the runner is set. The destructor clears the runner for that reason.
        SetFileDialogRunner([this](wxFileDialog &dialog, wxString &path) {
            // The title is recorded before the answer is chosen, so the size of titles counts the
            // dialogs asked for, cancelled ones included.
            titles.push_back(dialog.GetMessage());
            if (m_paths.empty())
                return static_cast<int>(wxID_CANCEL);
            path = m_paths.front();
            m_paths.erase(m_paths.begin());
            return static_cast<int>(wxID_OK);
        });
    }
    ~FileAnswers() { SetFileDialogRunner(nullptr); }
    std::vector<wxString> titles;

private:
    std::vector<wxString> m_paths;
};

std::string Narrow(const wxString &text)
{
    return text.utf8_string();
}

// A zip archive of the named entries, written to a file.
void WriteZip(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    // Declared outside the block below because the archive writes through a pointer to it, and
    // because the finished bytes are read from it after the archive has gone.
    PFileMemoryBuffer memory;
    // The ASSERT macros return from this helper only, not from the test that called it. The
    // calling test runs on after such a failure, but is already marked as failed.
    ASSERT_EQ(memory.Open(PString(), 3, 1), 0);
    {
        PArchiveZip archive;
        ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_WRITE, false), 0);
        for (const auto &[name, data] : entries) {
            std::unique_ptr<PFile> entry;
            ASSERT_EQ(archive.OpenEntry(PString(wxString::FromUTF8(name)), PARCHIVE_OPEN_WRITE,
                                        PFILE_MODE_CREATE_ALWAYS, entry),
                      0);
            uint32_t done = 0;
            entry->Write(data.data(), static_cast<uint32_t>(data.size()), done);
            // Each entry is closed before the next one is opened, so the archive has one entry
            // being written at a time.
            entry->Close();
        }
        // A zip file ends with its directory of entries, so the bytes are complete only once the
        // archive is closed; the size is asked for after that.
        ASSERT_EQ(archive.Close(), 0);
    }
    int64_t size = 0;
    memory.GetDataSize(size);
    // The string is built with an explicit size because zip data holds zero bytes, at which a
    // plain C string would end.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, std::string(reinterpret_cast<const char *>(memory.GetData()), static_cast<size_t>(size))));
}

// Every test starts with a shown, empty page in a new main window, and reaches the page through
// events or its public methods. The base fixture supplies the window and must be set up first.
class MorvexPageTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // What the application's start-up does: the settings file read, every picture type known.
        ASSERT_TRUE(GetGlobalSettings()->Load(kGlobalSettingsRootName));
        // The list of image handlers belongs to the whole process and outlasts a single test, so
        // the check keeps later tests from adding the handler again.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        RegisterMorvexPageKind();
        // The main window is the parent and becomes the owner, so the page is created with new and
        // the fixture never deletes it.
        page = new MorvexFrame(frame, MorvexFrame::kPageId, wxS("My Gauges"), wxDefaultPosition,
                               wxSize(400, 300));
        frame->AddPage(page);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        // Putting the page into the window may mark the configuration as changed. With the flag
        // cleared here, a test that later finds it set knows that its own step did so.
        frame->GetConfigurationDocument().SetModified(false);
    }

    // The click is handled before ProcessEvent returns, so a test can check most results on its
    // next line. What a handler posts for later still needs ProcessEventsAndIdle.
    void Tool(int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(click);
    }

    // Asks the page for a command's state in the way wxWidgets does in idle time. Some tests call
    // it with the combo box's id only to have the update handled, and ignore the result.
    bool UpdateUi(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(update);
        return update.GetEnabled();
    }

    // Paints the panel's contents into a bitmap of the wanted size, independent of the panel's
    // size on the screen, so pixel checks do not rest on the window's layout.
    wxImage Draw(int width, int height)
    {
        wxBitmap bitmap(width, height);
        {
            // The inner block ends the device context before the bitmap is converted: a bitmap
            // should not be read while it is still selected into a wxMemoryDC.
            wxMemoryDC dc(bitmap);
            page->GetRenderPanel()->DrawContents(dc, wxRect(0, 0, width, height));
        }
        return bitmap.ConvertToImage();
    }

    // True when the picture holds a pure red pixel (the "No dashboard loaded." text).
    static bool HasRed(const wxImage &image)
    {
        // Only exact (255, 0, 0) counts. Smoothed edges of letters do not match, but a single full
        // pixel inside a stroke is enough.
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                    return true;
        return false;
    }

    wxString Path(const std::string &name) const { return wxString::FromUTF8(dir.File(name)); }

    // Not owned; the pointer is good only while the main window keeps this page. Opening a
    // configuration can put another page in its place, so those tests look the page up again.
    MorvexFrame *page = nullptr;
    // googletest builds a new fixture object for each test, so every test gets its own directory
    // and file names may repeat between tests.
    testsupport::TempDir dir;
};

} // namespace

TEST_F(MorvexPageTest, ToolbarComboAndPanelCarryTheirIdsAndTexts)
{
    wxToolBar *toolbar = page->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetId(), MorvexFrame::kToolbarId);
    EXPECT_EQ(toolbar->GetName(), wxS("toolbar"));
    // The ids are written as numbers and not through the MorvexFrame constants, so renumbering a
    // constant fails here instead of passing unseen.
    const struct {
        int id;
        const char *label;
        const char *help;
    } tools[] = {
        {20091, "Open Dashboard", "Opens an existing Morvex file"},
        {20092, "Save Dashboard", "Saves this dashboard to a file"},
        {20095, "Edit Dashboard", "Opens this dashboard in the Morvex dashboard editor"},
        {20000, "Print Dashboard", "Prints this dashboard"},
        {20001, "Export Dashboard Image", "Saves this dashboard image to a file"},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.label);
        // An assertion, because the checks below use the tool that was found; a missing one would
        // otherwise be a null pointer.
        ASSERT_NE(toolbar->FindById(tool.id), nullptr);
        // A disabled Edit says why after its name.
        if (tool.id == 20095)
            EXPECT_EQ(toolbar->GetToolShortHelp(tool.id), wxS("Edit Dashboard: open a dashboard (.mvx) to edit it"));
        else
            EXPECT_EQ(toolbar->GetToolShortHelp(tool.id), wxString(tool.label));
        EXPECT_EQ(toolbar->GetToolLongHelp(tool.id), wxString(tool.help));
        EXPECT_TRUE(toolbar->FindById(tool.id)->GetNormalBitmap().IsOk());
    }
    wxComboBox *box = page->GetRecentDashboardsBox();
    EXPECT_EQ(box->GetId(), 20093);
    EXPECT_EQ(box->GetName(), wxS("comboBox"));
    EXPECT_EQ(page->GetRenderPanel()->GetId(), 20094);
    EXPECT_EQ(page->GetRenderPanel()->GetName(), wxS("panel"));
    EXPECT_STREQ(page->GetClassInfo()->GetClassName(), L"MorvexFrame");
    EXPECT_STREQ(page->GetRenderPanel()->GetClassInfo()->GetClassName(), L"MorvexRenderPanel");
    EXPECT_TRUE(page->CanPrint());

    // No recent dashboards: the box is disabled and shows its label; nothing to save.
    UpdateUi(MorvexFrame::kRecentBoxId);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(box->GetValue(), wxS("Recent Dashboards..."));
    EXPECT_FALSE(UpdateUi(MorvexFrame::kSaveId));
    EXPECT_FALSE(UpdateUi(MorvexFrame::kEditId)) << "no dashboard to edit";

    // The empty page: white with the red notice in the middle.
    const wxImage empty = Draw(200, 120);
    EXPECT_EQ(empty.GetRed(2, 2), 255);
    EXPECT_EQ(empty.GetBlue(2, 2), 255);
    // The first area covers x 40 to 159 and y 40 to 79 of the 200 by 120 picture, around its
    // centre at (100, 60). The second is the top 30 rows, where the notice must not reach.
    EXPECT_TRUE(HasRed(empty.GetSubImage(wxRect(40, 40, 120, 40))));
    EXPECT_FALSE(HasRed(empty.GetSubImage(wxRect(0, 0, 200, 30))));
}

TEST_F(MorvexPageTest, OpenLoadsTheDashboardAndTheRecentBoxFollows)
{
    {
        // The braces limit the file answers to this one click; after them the runner is cleared
        // again.
        FileAnswers files({wxString::FromUTF8(kFixture)});
        Tool(MorvexFrame::kOpenId);
        ASSERT_EQ(files.titles.size(), 1u);
        EXPECT_EQ(files.titles[0], wxS("Load Dashboard Layout"));
    }
    ASSERT_NE(page->GetDashboard(), nullptr);
    EXPECT_FALSE(page->IsSkinSetMode());
    EXPECT_DOUBLE_EQ(page->GetDashboard()->GetZoomFactor(), 1.0);
    // The flag was cleared in SetUp, so it is the opening of the dashboard that has set it.
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    EXPECT_TRUE(UpdateUi(MorvexFrame::kSaveId));
    const wxArrayString recent = GetGlobalSettings()->GetRecentDashboards();
    ASSERT_FALSE(recent.empty());
    // The newest path stands first in the settings' list, and the box shows the same order.
    EXPECT_EQ(recent[0], wxString::FromUTF8(kFixture));

    wxComboBox *box = page->GetRecentDashboardsBox();
    // The box is looked at only after an update event for its id, as it would be after idle time
    // in the running program.
    UpdateUi(MorvexFrame::kRecentBoxId);
    EXPECT_TRUE(box->IsEnabled());
    ASSERT_EQ(box->GetCount(), 1u);
    EXPECT_EQ(box->GetString(0), wxString::FromUTF8(kFixture));
    EXPECT_EQ(box->GetValue(), wxS("Recent Dashboards..."));

    // Another path goes on top; choosing the old one loads it, moves it up in the list and
    // leaves the box's items as they are.
    const std::string copy = dir.File("copy.mvx");
    // Same contents under a second path: the recent list tells entries apart by path, so this
    // gives a second entry.
    ASSERT_TRUE(testsupport::WriteFileBytes(copy, testsupport::ReadFileBytes(kFixture)));
    page->LoadDashboardFile(wxString::FromUTF8(copy), true);
    UpdateUi(MorvexFrame::kRecentBoxId);
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(0), wxString::FromUTF8(copy));

    // SetSelection sends no event in wxWidgets, so the choice is completed by the combo box event
    // built below, with the index and text a real choice would carry.
    box->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, MorvexFrame::kRecentBoxId);
    chosen.SetEventObject(box);
    chosen.SetString(box->GetString(1));
    chosen.SetInt(1);
    page->GetEventHandler()->ProcessEvent(chosen);
    // A text event from the box follows the choice. The page has to handle it without losing the
    // label, which the last check of this test reads again.
    wxCommandEvent typed(wxEVT_TEXT, MorvexFrame::kRecentBoxId);
    typed.SetEventObject(box);
    page->GetEventHandler()->ProcessEvent(typed);
    UpdateUi(MorvexFrame::kRecentBoxId);
    ASSERT_NE(page->GetDashboard(), nullptr);
    EXPECT_EQ(GetGlobalSettings()->GetRecentDashboards()[0], wxString::FromUTF8(kFixture));
    // The settings now begin with the fixture while the box still holds its two items, so the
    // order in the two may differ for a while after a choice.
    EXPECT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetValue(), wxS("Recent Dashboards..."));
}

// The page's right-click menu holds its own commands, enabled as the tool bar has them, and the
// full screen view; a command chosen there does what its tool does.
TEST_F(MorvexPageTest, TheRightClickMenuOffersThePagesCommandsAndFullScreen)
{
    // Each call updates the whole page's interface first and only then builds the menu, so the
    // enabled states belong to the page as it is now. The result holds copies, because the menu is
    // destroyed when the lambda returns.
    const auto entries = [&] {
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        std::unique_ptr<wxMenu> menu = page->BuildContextMenu();
        std::vector<std::pair<std::string, bool>> shown;
        for (wxMenuItem *item : menu->GetMenuItems())
            if (!item->IsSeparator())
                shown.emplace_back(item->GetItemLabelText().utf8_string(), item->IsEnabled());
        return shown;
    };
    const std::vector<std::pair<std::string, bool>> empty = {
        {"Open Dashboard", true}, {"Save Dashboard", false}, {"Edit Dashboard", false},
        {"Print Dashboard", true}, {"Export Dashboard Image", true}, {"Full Screen", true}};
    // Compares order, labels and states in one step. A new, renamed or moved menu command needs
    // the table above changed with it.
    EXPECT_EQ(entries(), empty);

    // Open from the menu, as the menu sends it to the panel it popped up over.
    {
        FileAnswers files({wxString::FromUTF8(kFixture)});
        wxCommandEvent open(wxEVT_MENU, MorvexFrame::kOpenId);
        open.SetEventObject(page->GetRenderPanel());
        // The event starts at the panel. Being a command event, it climbs to the parent windows
        // when the panel does not handle it, and so can reach the page's handler.
        page->GetRenderPanel()->GetEventHandler()->ProcessEvent(open);
        EXPECT_EQ(files.titles.size(), 1u);
    }
    ASSERT_NE(page->GetDashboard(), nullptr);
    const auto loaded = entries();
    // An assertion, since the next lines index the list; positions 1 and 2 are Save and Edit in
    // the order of the table above.
    ASSERT_EQ(loaded.size(), 6u);
    EXPECT_TRUE(loaded[1].second) << "Save";
    EXPECT_TRUE(loaded[2].second) << "Edit";

    wxCommandEvent full(wxEVT_MENU, MorvexFrame::kFullScreenMenuId);
    full.SetEventObject(page->GetRenderPanel());
    page->GetRenderPanel()->GetEventHandler()->ProcessEvent(full);
    ProcessEventsAndIdle();
    EXPECT_TRUE(frame->IsFullScreen());
    // The same command sent a second time leaves the full screen view, so the menu entry works as
    // a switch.
    page->GetRenderPanel()->GetEventHandler()->ProcessEvent(full);
    ProcessEventsAndIdle();
    EXPECT_FALSE(frame->IsFullScreen());
}

TEST_F(MorvexPageTest, BadFilesAreReportedAndLeaveTheRightMode)
{
    // An engine dashboard under a capitalised name is a dashboard.
    const std::string upper = dir.File("X.MVX");
    // The bytes are those of the working fixture, so this case can fail only over the capital
    // letters of the extension.
    ASSERT_TRUE(testsupport::WriteFileBytes(upper, testsupport::ReadFileBytes(kFixture)));
    // A zip under a dashboard's name is no dashboard.
    const std::string zipAsDashboard = dir.File("zip.MVX");
    WriteZip(zipAsDashboard, {{"kestrane.ini", "[Kestrane]\r\n"}});
    const std::string notZip = dir.File("text.mvxs");
    ASSERT_TRUE(testsupport::WriteFileBytes(notZip, "not a zip archive"));
    const std::string empty = dir.File("empty.mvx");
    ASSERT_TRUE(testsupport::WriteFileBytes(empty, ""));
    const std::string folderSet = dir.File("folder.mvxs");
    // A directory whose name ends like a skin set's: the path exists, but there is no file to
    // read.
    std::filesystem::create_directory(folderSet);
    const std::string noIni = dir.File("noini.mvxs");
    // A proper zip that lacks kestrane.ini. The table below expects it to load without a message
    // and to leave the page in skin-set mode with no dashboard.
    WriteZip(noIni, {{"other.ini", "[Other]\r\n"}});

    const struct {
        const char *name;
        std::string path;
        // Null when no message box may appear. The wording depends on how far the load gets: a
        // missing .mvxs is reported with the dashboard text, while one that exists but cannot be
        // read gets the skin set text.
        const char *message;
        bool dashboard;
        bool skinSetMode;
        const char *cause = ""; // after the file's name
    } cases[] = {
        {"capital .MVX", upper, nullptr, true, false},
        {"zip named .MVX", zipAsDashboard, "Error loading dashboard file: %s", false, false,
         "The file is damaged or is no vector dashboard."},
        {"missing .mvx", dir.File("missing.mvx"), "Error loading dashboard file: %s", false, false,
         "The file does not exist."},
        {"empty .mvx", empty, "Error loading dashboard file: %s", false, false,
         "The file is empty."},
        {"missing skin set", dir.File("missing.mvxs"), "Error loading dashboard file: %s", false,
         false, "The file does not exist."},
        {"not a zip", notZip, "Error loading Morvex skin set from file: %s", false, false,
         "The file is damaged or is no skin set."},
        {"a folder", folderSet, "Error loading Morvex skin set from file: %s", false, false,
         "It is a folder, not a file."},
        {"zip without kestrane.ini", noIni, nullptr, false, true},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Every case starts from a loaded dashboard, so a failed load must also be seen to remove
        // the old one; from an empty page that check would prove nothing.
        page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
        ASSERT_NE(page->GetDashboard(), nullptr);
        // Created after the fixture has loaded and anew for each case, so the count of messages
        // belongs to the tested load alone.
        DialogAnswers answers;
        page->LoadDashboardFile(wxString::FromUTF8(entry.path), true);
        if (entry.message) {
            ASSERT_EQ(answers.messages.size(), 1u);
            // The full text is compared: the message with the path, an empty line, then the cause.
            // For the missing dashboard that is the error line, two line breaks and "The file does
            // not exist."
            EXPECT_EQ(answers.messages[0],
                      wxString::Format(wxString(entry.message), wxString::FromUTF8(entry.path)) +
                          "\n\n" + entry.cause);
        } else {
            EXPECT_TRUE(answers.messages.empty());
        }
        EXPECT_EQ(page->GetDashboard() != nullptr, entry.dashboard);
        EXPECT_EQ(page->IsSkinSetMode(), entry.skinSetMode);
        if (!entry.dashboard) {
            // Nothing to save; the panel says nothing is loaded.
            EXPECT_FALSE(UpdateUi(MorvexFrame::kSaveId));
            EXPECT_TRUE(HasRed(Draw(200, 120)));
        }
    }
}

TEST_F(MorvexPageTest, SaveWritesTheDashboardWhateverTheNameAndReportsFailures)
{
    page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
    ASSERT_NE(page->GetDashboard(), nullptr);
    {
        // The name has a skin set's extension although the page holds a dashboard: what is written
        // follows the page's mode and not the name.
        FileAnswers files({Path("saved.mvxs")});
        DialogAnswers answers;
        Tool(MorvexFrame::kSaveId);
        ASSERT_EQ(files.titles.size(), 1u);
        EXPECT_EQ(files.titles[0], wxS("Save Dashboard Layout"));
        EXPECT_TRUE(answers.messages.empty());
    }
    // Read back with the engine's loader and not through the page, so the file itself is shown to
    // be a dashboard. The loader's result belongs to the caller.
    std::unique_ptr<Quentboard> back(QuentLoadDashboardFile(PString(Path("saved.mvxs")).GetData()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChildCount(), page->GetDashboard()->GetChildCount());

    // A folder cannot take the file: reported, and the page keeps its dashboard.
    DialogAnswers answers;
    // An existing directory as the target makes the write fail in a predictable way, without
    // depending on access rights.
    page->SaveDashboardFile(wxString::FromUTF8(dir.Path()));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0],
              wxString::Format(wxS("Error saving dashboard file: %s"), wxString::FromUTF8(dir.Path())) +
                  wxS("\n\nIt is a folder, not a file."))
        << answers.messages[0];
    EXPECT_NE(page->GetDashboard(), nullptr);
}

TEST_F(MorvexPageTest, TabDataHoldsTheDashboardAndTheFixedZoom)
{
    PXmlTinyXml cursor(PXml::TextModeWide);
    // An empty page writes nothing at all.
    TiXmlElement empty("dynamic_tab_item_data");
    page->WriteTabData(cursor, static_cast<TiXmlNode *>(&empty));
    EXPECT_EQ(empty.FirstChild(), nullptr);
    EXPECT_EQ(empty.FirstAttribute(), nullptr);

    page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
    TiXmlElement data("dynamic_tab_item_data");
    page->WriteTabData(cursor, static_cast<TiXmlNode *>(&data));
    ASSERT_NE(data.Attribute("is_skin"), nullptr);
    EXPECT_STREQ(data.Attribute("is_skin"), "no");
    // The order matters here: the dashboard's element comes first and the settings follow as its
    // next sibling.
    TiXmlElement *first = data.FirstChildElement();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Value(), "lyx_quentboard");
    TiXmlElement *settings = first->NextSiblingElement();
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->Value(), "morvex_settings");
    EXPECT_DOUBLE_EQ(XmlGetChildDouble(settings, u"zoom_factor"), 1.0);

    // Read back into another page, also without "is_skin", and with a stored zoom that is not
    // applied.
    XmlReplaceChildDouble(settings, u"zoom_factor", 3.5);
    // Without the attribute the data must still be read as a dashboard, the same as with "no".
    data.RemoveAttribute("is_skin");
    auto *other = new MorvexFrame(frame, MorvexFrame::kPageId, wxS("Other"), wxDefaultPosition,
                                  wxSize(300, 200));
    frame->AddPage(other);
    other->ReadTabData(cursor, static_cast<TiXmlNode *>(&data));
    ASSERT_NE(other->GetDashboard(), nullptr);
    EXPECT_FALSE(other->IsSkinSetMode());
    EXPECT_EQ(other->GetDashboard()->GetChildCount(), page->GetDashboard()->GetChildCount());
    // The stored 3.5 must not come through. Reading tab data ignores the zoom, although writing
    // always puts 1.0 in the settings for a loaded dashboard.
    EXPECT_NE(other->GetDashboard()->GetZoomFactor(), 3.5);

    // Broken tab data leaves an empty page: a truncated or missing blob, bytes that are no zip,
    // an element that is no dashboard.
    const std::string notZip = "not a zip at all";
    TiXmlElement truncated("dynamic_tab_item_data");
    truncated.SetAttribute("is_skin", "yes");
    XmlSetChildBlob(&truncated, u"morvex_skin_set", notZip.data(), static_cast<uint32_t>(notZip.size()));
    TiXmlElement *blob = truncated.FirstChildElement("morvex_skin_set");
    ASSERT_NE(blob, nullptr);
    // A deep copy taken while the blob is still whole, so noZip keeps the complete encoding of the
    // 16 bytes "not a zip at all". The lines after it cut only the text in truncated; copying
    // later would make both cases the same.
    TiXmlElement noZip(truncated);
    // The text is copied before Clear deletes the node that holds it. GetText gives null for an
    // element without text, from which a std::string must not be built.
    const std::string text = blob->GetText() ? blob->GetText() : "";
    blob->Clear();
    // Half of the encoded text is kept, so the blob is present but incomplete. LinkEndChild takes
    // ownership of the new node.
    blob->LinkEndChild(new TiXmlText(text.substr(0, text.size() / 2).c_str()));
    TiXmlElement noBlob("dynamic_tab_item_data");
    noBlob.SetAttribute("is_skin", "yes");
    TiXmlElement unknown("dynamic_tab_item_data");
    unknown.LinkEndChild(new TiXmlElement("something_else"));
    for (TiXmlElement *broken : {&truncated, &noZip, &noBlob, &unknown}) {
        // On the first round the page still holds the dashboard read above, so broken data must
        // also clear what was there; the later rounds start from an empty page.
        other->ReadTabData(cursor, static_cast<TiXmlNode *>(broken));
        EXPECT_EQ(other->GetDashboard(), nullptr);
        EXPECT_FALSE(other->IsSkinSetMode());
        EXPECT_FALSE(other->HasContent());
    }
}

TEST_F(MorvexPageTest, ConfigurationKeepsTheDashboardTab)
{
    page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
    // Taken before the configuration is opened again, because the page it comes from may then be
    // replaced.
    const size_t children = page->GetDashboard()->GetChildCount();
    const std::string path = dir.File("viewer.tcf");
    // Save and Open both report success with 1.
    ASSERT_EQ(frame->GetConfigurationDocument().Save(PString(wxString::FromUTF8(path))), 1);
    ASSERT_EQ(frame->GetConfigurationDocument().Open(PString(wxString::FromUTF8(path))), 1);
    ProcessEventsAndIdle();
    MorvexFrame *reopened = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    // Searches by type, since the reopened page is a new object with no known tab number. If there
    // were several, the last one would be kept.
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        if (auto *candidate = dynamic_cast<MorvexFrame *>(notebook->GetPage(tab)))
            reopened = candidate;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetTitle(), wxS("My Gauges"));
    ASSERT_NE(reopened->GetDashboard(), nullptr);
    EXPECT_EQ(reopened->GetDashboard()->GetChildCount(), children);
}

TEST_F(MorvexPageTest, MouseCapturesAreCountedOnlyInSkinSetMode)
{
    MorvexRenderPanel *panel = page->GetRenderPanel();
    // Sends the mouse event straight to the panel at the fixed point (10, 10); the real pointer
    // plays no part.
    auto press = [&](wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(panel);
        event.m_x = 10;
        event.m_y = 10;
        panel->GetEventHandler()->ProcessEvent(event);
    };
    // Outside skin-set mode the mouse does nothing.
    press(wxEVT_LEFT_DOWN);
    EXPECT_EQ(panel->GetCaptureCount(), 0);

    const std::string noIni = dir.File("noini.mvxs");
    // An archive without kestrane.ini is enough for skin-set mode, which is all that the capture
    // counting needs.
    WriteZip(noIni, {{"other.ini", "[Other]\r\n"}});
    page->LoadDashboardFile(wxString::FromUTF8(noIni), false);
    ASSERT_TRUE(page->IsSkinSetMode());
    press(wxEVT_RIGHT_DOWN);
    EXPECT_EQ(panel->GetCaptureCount(), 1);
    // The left button's release ends the capture that the right button's press began: the count
    // does not tell the buttons apart, and goes from 1 to 0.
    press(wxEVT_LEFT_UP);
    EXPECT_EQ(panel->GetCaptureCount(), 0);
    EXPECT_FALSE(panel->HasCapture());
    // A release with no press before it must leave the count at 0 and not take it to -1, which
    // would upset the next press.
    press(wxEVT_LEFT_UP);
    EXPECT_EQ(panel->GetCaptureCount(), 0);

    press(wxEVT_LEFT_DOWN);
    press(wxEVT_RIGHT_DOWN);
    EXPECT_EQ(panel->GetCaptureCount(), 2);
    // Losing the capture ends all of it at once: the count drops from 2 to 0, with no release to
    // come for either press.
    wxMouseCaptureLostEvent lost(panel->GetId());
    lost.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(panel->GetCaptureCount(), 0);
    // The event was made by the test, so wxWidgets may still hold the real capture. It is given
    // back here, since a window must not be destroyed while it has the mouse.
    if (panel->HasCapture())
        panel->ReleaseMouse();
    EXPECT_TRUE(panel->GetTimer().IsRunning());
    // wxTimer counts in milliseconds, so 50 means about twenty ticks a second.
    EXPECT_EQ(panel->GetTimer().GetInterval(), 50);
}

TEST_F(MorvexPageTest, ExportSavesThePictureInTheChosenTypeAndSize)
{
    page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
    // Drawn before the exports and checked after them, to show that the exported page had a
    // dashboard and not only the notice.
    const wxImage shown = Draw(400, 300);
    struct Case {
        const char *type;
        bool greyscale;
        int width, height;
        const char *file;
        wxBitmapType expected;
        // The file written: the name typed, with the type's extension when it had none.
        const char *saved;
    };
    const Case cases[] = {
        {"PNG", false, 800, 600, "gauges.png", wxBITMAP_TYPE_PNG, "gauges.png"},
        {"BMP", true, 320, 200, "gauges.bmp", wxBITMAP_TYPE_BMP, "gauges.bmp"},
        // The name's extension does not choose the type.
        {"JPEG", false, 160, 120, "gauges.png", wxBITMAP_TYPE_JPEG, "gauges.png"},
        {"JPEG", false, 160, 120, "typed", wxBITMAP_TYPE_JPEG, "typed.jpg"},
        {"PNG", false, 160, 120, "typed", wxBITMAP_TYPE_PNG, "typed.png"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.type);
        // The function plays the user in the options dialog. It refers to the current entry, so
        // the hook is made anew on each round and ends with it; any other dialog is cancelled.
        DialogAnswers answers([&](wxDialog *dialog) {
            auto *options = dynamic_cast<ImageExportOptionsDialog *>(dialog);
            if (!options)
                return static_cast<int>(wxID_CANCEL);
            EXPECT_EQ(options->GetId(), 10033);
            EXPECT_EQ(options->GetTitle(), wxS("Image Export Options"));
            auto *type = dynamic_cast<wxChoice *>(options->FindWindow(ImageExportOptionsDialog::ID_FILE_TYPE));
            auto *grey = dynamic_cast<wxCheckBox *>(options->FindWindow(ImageExportOptionsDialog::ID_GREYSCALE));
            auto *width = dynamic_cast<wxSpinCtrl *>(options->FindWindow(ImageExportOptionsDialog::ID_WIDTH));
            auto *height = dynamic_cast<wxSpinCtrl *>(options->FindWindow(ImageExportOptionsDialog::ID_HEIGHT));
            type->SetStringSelection(wxString(entry.type));
            grey->SetValue(entry.greyscale);
            width->SetValue(entry.width);
            height->SetValue(entry.height);
            // The hook's return value alone would skip the dialog's own work. Sending the OK
            // button's event runs its handler, with the values just put into the controls.
            wxCommandEvent ok(wxEVT_BUTTON, ImageExportOptionsDialog::ID_OK_BUTTON);
            ok.SetEventObject(options);
            options->GetEventHandler()->ProcessEvent(ok);
            return static_cast<int>(wxID_OK);
        });
        // The type in front keeps the rounds apart: the entries named gauges.png become
        // PNG-gauges.png and JPEG-gauges.png. For the JPEG entry "typed", the path typed is
        // JPEG-typed and the file expected is JPEG-typed.jpg.
        const std::string typed = dir.File(std::string(entry.type) + "-" + entry.file);
        const std::string path = dir.File(std::string(entry.type) + "-" + entry.saved);
        FileAnswers files({wxString::FromUTF8(typed)});
        Tool(MorvexFrame::kExportId);
        ASSERT_EQ(files.titles.size(), 1u);
        EXPECT_EQ(files.titles[0], wxS("Export Morvex Image"));
        wxImage saved;
        wxLogNull quiet;
        // The expected type is given to LoadFile, so the contents decide and not the extension.
        // JPEG-gauges.png loads only if it really holds a JPEG picture.
        ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path), entry.expected)) << path;
        EXPECT_EQ(saved.GetWidth(), entry.width);
        EXPECT_EQ(saved.GetHeight(), entry.height);
        // One sample in the middle of the upper half, for example (160, 50) in the 320 by 200
        // picture. A grey pixel has equal red, green and blue.
        const int x = entry.width / 2, y = entry.height / 4;
        if (entry.greyscale) {
            EXPECT_EQ(saved.GetRed(x, y), saved.GetGreen(x, y));
            EXPECT_EQ(saved.GetGreen(x, y), saved.GetBlue(x, y));
        }
    }
    // The dashboard is drawn, not the empty page's notice.
    EXPECT_FALSE(HasRed(shown));

    // Cancelled options: no file dialog.
    DialogAnswers cancel;
    FileAnswers files({Path("never.png")});
    Tool(MorvexFrame::kExportId);
    EXPECT_TRUE(files.titles.empty());
}

TEST_F(MorvexPageTest, PrintoutHoldsThePictureUnderTheEscapedTitle)
{
    page->LoadDashboardFile(wxString::FromUTF8(kFixture), false);
    // Holds an ampersand, angle brackets and spaces, each of which must change in the HTML but
    // stay as typed in the printout's own title.
    page->SetTitle(wxS("Fast & <loud> gauges"));
    // The printout belongs to the caller. The test holds it in a smart pointer so that it can end
    // it early and see what goes with it.
    std::unique_ptr<wxPrintout> printout(page->GetPrintHtml());
    auto *layout = dynamic_cast<LayoutPrintout *>(printout.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->GetTitle().EndsWith(wxS(" - Fast & <loud> gauges"))) << Narrow(layout->GetTitle());
    ASSERT_EQ(layout->GetImageNames().GetCount(), 1u);
    const wxString name = layout->GetImageNames()[0];
    // The name is not fixed, so only its form is checked. The actual name is then used for the
    // HTML and for the look into the memory file system.
    EXPECT_TRUE(name.Matches(wxS("*-0x*-0x*.bmp"))) << Narrow(name);
    EXPECT_EQ(page->BuildPrintHtml(name),
              wxS("<html> <head> <title></title> </head> <body>  <h3><u>Fast&nbsp;&amp;&nbsp;&lt;loud&gt;&nbsp;gauges</u></h3><br>  <br>  <font face=Verdana>  <img src=\"memory:") +
                  name + wxS("\"><br>  </font> </body></html>"));
    // File system handlers are shared by the whole process; one is added only when nothing can
    // open "memory:" paths yet.
    if (!wxFileSystem::HasHandlerForPath(wxS("memory:") + name))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxFileSystem fs;
    {
        // The block closes the opened picture before the printout is destroyed, so nothing here
        // still reads it when it is removed.
        std::unique_ptr<wxFSFile> file(fs.OpenFile(wxS("memory:") + name));
        ASSERT_NE(file, nullptr);
        wxImage picture(*file->GetStream(), wxBITMAP_TYPE_BMP);
        // The picture is made for the paper: it has the size of the main window's printable area,
        // not that of the page on the screen.
        EXPECT_EQ(picture.GetSize(), frame->GetPrintableArea());
    }
    // The picture leaves the memory file system with its printout.
    printout.reset();
    wxLogNull quiet;
    // The same name that opened above must now give null, which shows that the printout removed
    // its picture. The log is silenced because a failed open may write to it.
    std::unique_ptr<wxFSFile> gone(fs.OpenFile(wxS("memory:") + name));
    EXPECT_EQ(gone, nullptr);
}

TEST_F(MorvexPageTest, SkinSetPlaysSavesAndReturnsThroughTheTabData)
{
    const std::string path = dir.File("fixture.mvxs");
    ASSERT_TRUE(skinfixture::WriteArchive(path, skinfixture::SkinSetEntries()));
    {
        DialogAnswers answers;
        page->LoadDashboardFile(wxString::FromUTF8(path), true);
        EXPECT_TRUE(answers.messages.empty());
    }
    ASSERT_TRUE(page->IsSkinSetMode());
    // Mode and open are two separate facts: the page can be in skin-set mode without the archive
    // having given it a working set, so both are checked.
    ASSERT_TRUE(page->IsSkinSetOpen());
    EXPECT_TRUE(UpdateUi(MorvexFrame::kSaveId));
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    EXPECT_EQ(GetGlobalSettings()->GetRecentDashboards()[0], wxString::FromUTF8(path));
    ASSERT_NE(page->GetSkinSet().GetCurrentScreen(), nullptr);
    EXPECT_EQ(page->GetSkinSet().GetCurrentScreen()->GetScreenId(), PString(u"Main"));
    // The set draws itself, not the empty page's notice.
    EXPECT_FALSE(HasRed(Draw(320, 180)));

    // The "+" button sets the user value "Speed" to 88; a press and release over it.
    MorvexRenderPanel *panel = page->GetRenderPanel();
    // The panel gets the size of the drawing below, so that the mouse point lies in the same 320
    // by 180 picture; (160, 126) is half its width and seven tenths of its height.
    panel->SetClientSize(320, 180);
    wxBitmap drawn(320, 180);
    {
        wxMemoryDC dc(drawn);
        panel->DrawContents(dc, wxRect(0, 0, 320, 180));
    }
    // Both events are needed for a click, and they also balance the capture count, which is back
    // at 0 afterwards.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(panel);
        event.m_x = 160;
        event.m_y = 126;
        panel->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(panel->GetCaptureCount(), 0);
    EXPECT_DOUBLE_EQ(page->GetSkinSet().GetUserValues().GetNumber(PString(u"Speed")), 88.0);

    // A released key is the screen's hot key: "H" hides the speed text, and shows it again.
    QuentObject *speed = QuentFindObject(page->GetSkinSet().GetCurrentScreen()->GetDashboard(), u"speed");
    ASSERT_NE(speed, nullptr);
    ASSERT_TRUE(speed->IsVisible(true));
    // Each value is the visibility expected after one more release of the key: hidden after the
    // first, shown again after the second.
    for (bool visible : {false, true}) {
        wxKeyEvent key(wxEVT_KEY_UP);
        key.SetEventObject(panel);
        key.m_keyCode = 'H';
        panel->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(speed->IsVisible(true), visible);
    }

    // Saved as a skin set whatever the name; the tab data holds the set as a blob.
    const std::string saved = dir.File("saved.mvx.copy");
    page->SaveDashboardFile(wxString::FromUTF8(saved));
    auto *other = new MorvexFrame(frame, MorvexFrame::kPageId, wxS("Other"), wxDefaultPosition,
                                  wxSize(300, 200));
    frame->AddPage(other);
    {
        DialogAnswers answers;
        other->LoadDashboardFile(wxString::FromUTF8(saved), false);
        EXPECT_TRUE(answers.messages.empty());
    }
    EXPECT_TRUE(other->IsSkinSetOpen());

    PXmlTinyXml cursor(PXml::TextModeWide);
    TiXmlElement data("dynamic_tab_item_data");
    page->WriteTabData(cursor, static_cast<TiXmlNode *>(&data));
    EXPECT_STREQ(data.Attribute("is_skin"), "yes");
    ASSERT_NE(data.FirstChildElement("morvex_skin_set"), nullptr);
    EXPECT_GT(XmlGetChildBlobSize(&data, u"morvex_skin_set"), 0u);
    ASSERT_NE(data.FirstChildElement("morvex_settings"), nullptr);
    // The other page already plays the set loaded from the file, so the tab data has to replace an
    // open set and start again at its first screen, "Main".
    other->ReadTabData(cursor, static_cast<TiXmlNode *>(&data));
    EXPECT_TRUE(other->IsSkinSetMode());
    ASSERT_TRUE(other->IsSkinSetOpen());
    EXPECT_EQ(other->GetSkinSet().GetCurrentScreen()->GetScreenId(), PString(u"Main"));
    EXPECT_EQ(other->GetDashboard(), nullptr);
}

// Skin-set buttons for the program's own commands: Read Codes and Clear Codes run what the
// trouble-code page's buttons run (Clear with its confirmation), a logging mode runs the main
// window's command, and Reset Logged Values, which the program has no command for, says so.
TEST_F(MorvexPageTest, SkinSetCommandButtonsRunTheProgramsCommands)
{
    skinfixture::Entries entries = skinfixture::SkinSetEntries();
    // A reference into the map, so the edits below are part of what WriteArchive stores.
    std::string &ini = entries["main.ini"];
    // The 12 characters replaced are "Object=Hide" and its line break; they are put back with four
    // more objects after them. If the fixture lost that line, find would give npos and replace
    // would throw.
    ini.replace(ini.find("Object=Hide\n"), 12,
                "Object=Hide\nObject=Read\nObject=Clear\nObject=Monitor\nObject=Reset\n");
    // Each new object has no picture and is reached by its hot key alone: R, K, M and L. The
    // presses below depend on these letters.
    ini += "[Read]\nObjectId=read\nObjectType=None\nObjectAction=ReadCodes\nHotKey=R\n"
           "[Clear]\nObjectId=clear\nObjectType=None\nObjectAction=ClearCodes\nHotKey=K\n"
           "[Monitor]\nObjectId=monitor\nObjectType=None\nObjectAction=SetLoggingMode\n"
           "ActionTarget=Monitoring\nHotKey=M\n"
           "[Reset]\nObjectId=reset\nObjectType=None\nObjectAction=ResetLoggedValues\nHotKey=L\n";
    const std::string path = dir.File("commands.mvxs");
    ASSERT_TRUE(skinfixture::WriteArchive(path, entries));
    {
        DialogAnswers answers;
        page->LoadDashboardFile(wxString::FromUTF8(path), false);
        ASSERT_TRUE(answers.messages.empty());
    }
    ASSERT_TRUE(page->IsSkinSetOpen());
    ASSERT_FALSE(page->GetSkinSet().HasMessages());
    // The connection and capture states are global, not part of the page, so they are set before
    // the presses and put back at the end for the tests that follow.
    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureIdle);
    // Empties the queue of requests left by start-up or loading, so that the first list collected
    // below holds only what the key press posted.
    while (PopObdiiWorkerRequest()) {
    }
    // The pending events are run after each key, so that a command which is posted and not called
    // directly has finished before the queue is read.
    const auto press = [this](int key) {
        wxKeyEvent up(wxEVT_KEY_UP);
        up.SetEventObject(page->GetRenderPanel());
        up.m_keyCode = key;
        page->GetRenderPanel()->GetEventHandler()->ProcessEvent(up);
        ProcessEventsAndIdle();
    };
    // Takes the requests out as it lists them, so each check begins with an empty queue. The order
    // is kept and is part of what is compared.
    const auto posted = [] {
        std::vector<wxEventType> types;
        while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest())
            types.push_back(request->GetEventType());
        return types;
    };
    press('R');
    EXPECT_EQ(posted(), (std::vector<wxEventType>{ObdiiWorkerScanTroubleCodesEventType,
                                                  ObdiiWorkerGetMiscDtcInfoEventType}));
    for (const int answer : {int(wxID_NO), int(wxID_YES)}) {
        // DialogAnswers will not do here, as it answers every message box with OK and keeps no
        // titles. Inside Enter, answer is the member and not the loop's variable, which is why it
        // is assigned below.
        struct Confirm : wxModalDialogHook {
            int Enter(wxDialog *dialog) override
            {
                title = dialog->GetTitle();
                return answer;
            }
            void Exit(wxDialog *) override {}
            int answer = wxID_NO;
            wxString title;
        } box;
        box.answer = answer;
        box.Register();
        press('K');
        box.Unregister();
        const wxString confirmation = box.title;
        EXPECT_EQ(confirmation, "Confirm Action");
        // Yes clears the codes and then reads them again with the same two requests as the R key;
        // No must post nothing at all.
        const std::vector<wxEventType> expected =
            answer == wxID_YES ? std::vector<wxEventType>{ObdiiWorkerClearTroubleCodesEventType,
                                                          ObdiiWorkerScanTroubleCodesEventType,
                                                          ObdiiWorkerGetMiscDtcInfoEventType}
                               : std::vector<wxEventType>{};
        EXPECT_EQ(posted(), expected);
    }
    press('M');
    EXPECT_EQ(posted(), std::vector<wxEventType>{ObdiiWorkerStartLogCaptureEventType});
    // Checked before the last key, so the message found afterwards can only come from the command
    // that is not available.
    EXPECT_FALSE(page->GetSkinSet().HasMessages());
    press('L');
    EXPECT_TRUE(posted().empty());
    ASSERT_TRUE(page->GetSkinSet().HasMessages());
    EXPECT_NE(Narrow(page->GetSkinSet().GetLastMessage().ToWxString()).find("not available"), std::string::npos);
    SetCaptureMode(kObdiiCaptureIdle);
    SetObdiiConnected(0);
}

TEST_F(MorvexPageTest, ConfigurationKeepsTheSkinSetTab)
{
    const std::string path = dir.File("fixture.mvxs");
    ASSERT_TRUE(skinfixture::WriteArchive(path, skinfixture::SkinSetEntries()));
    page->LoadDashboardFile(wxString::FromUTF8(path), false);
    ASSERT_TRUE(page->IsSkinSetOpen());
    const std::string configuration = dir.File("skin.tcf");
    ASSERT_EQ(frame->GetConfigurationDocument().Save(PString(wxString::FromUTF8(configuration))), 1);
    // The skin set lives in the configuration itself: the archive it came from may go.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(frame->GetConfigurationDocument().Open(PString(wxString::FromUTF8(configuration))), 1);
    ProcessEventsAndIdle();
    MorvexFrame *reopened = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        if (auto *candidate = dynamic_cast<MorvexFrame *>(notebook->GetPage(tab)))
            reopened = candidate;
    ASSERT_NE(reopened, nullptr);
    // A different object shows that the set came out of the saved configuration and is not the old
    // page still in its tab.
    ASSERT_NE(reopened, page);
    EXPECT_TRUE(reopened->IsSkinSetMode());
    ASSERT_TRUE(reopened->IsSkinSetOpen());
    EXPECT_EQ(reopened->GetSkinSet().GetCurrentScreen()->GetScreenId(), PString(u"Main"));
}

TEST_F(MorvexPageTest, PrintToolRunsTheMainWindowsPrintCommandOnlyWhenItIsEnabled)
{
    wxMenuBar *menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(menus->FindItem(MainCommand::kPrintId), nullptr);
    // Counted through a reference by the handler bound below, and set back to 0 on each round.
    int printed = 0;
    // Caught before the main window's own print, which would open the printing dialog.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent &) { ++printed; }, MainCommand::kPrintId);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        menus->Enable(MainCommand::kPrintId, enabled);
        printed = 0;
        Tool(MorvexFrame::kPrintId);
        // The tool may pass the command on as a posted event, so pending events are run before
        // counting. In the disabled round this also gives a wrongly sent command time to arrive.
        ProcessEventsAndIdle();
        EXPECT_EQ(printed, enabled ? 1 : 0);
    }
}
