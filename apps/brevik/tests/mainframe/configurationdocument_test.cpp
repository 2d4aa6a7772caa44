// Configuration files in the real toolkit: real ".cfg" files in a temporary folder, enciphered
// as the program saves them and plain as people write them; a test kind of dynamic page; the
// save question, the password prompt and the messages answered through wxTEST_DIALOG.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tinyxml.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "base/files/pshareddata.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/dataviews/datamapframe.h"
#include "brevik/shippedpages.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/pages/configurationboxes.h"
#include "brevik/pages/enterpassworddialog.h"
#include "dialogexpectations.h"
#include "obdii/logfile/logfilebase.h"
#include "support/tempdir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Goes through wxString to UTF-8 bytes, the reverse of Wide, so texts from the document can be
// compared with plain std::string paths and XML contents.
std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

PString Wide(const std::string &text)
{
    // FromUTF8 yields an empty wxString for bytes that are not valid UTF-8, so the argument has to
    // be valid UTF-8 or the text is lost.
    return PString(wxString::FromUTF8(text));
}

// A dynamic page of the test kind: its state is one text, kept in "dynamic_tab_item_data".
class TestPage : public wxPanel
{
public:
    // The parent window owns the page. The tests keep plain pointers to it, which stay valid until
    // the host closes its pages or the parent goes.
    explicit TestPage(wxWindow *parent) : wxPanel(parent) {}
    std::string state;
    // Filled by the loadLayoutFile callback; it stays empty on a page that was read from a
    // configuration file's tab list.
    std::string layoutPath;
    // Filled by the readLegacyLayout callback with the text of the old dashboard element, or with
    // an empty string when there is none.
    std::string legacyLayout;
};

// Stands in for the main window: holds the dynamic pages and records what the document asks.
class TestHost : public ConfigurationDocument::Host
{
public:
    // The frame is created hidden and never shown here; it serves as the parent for pages and
    // dialogs.
    TestHost() : frame(new wxFrame(nullptr, wxID_ANY, "main")) {}
    ~TestHost() override
    {
        // Pages go before the frame: a frame deletes its child windows with itself, which would
        // leave the pointers in the list dangling.
        CloseDynamicPages();
        frame->Destroy();
    }
    wxWindow *GetWindow() override { return frame; }
    // The command is recorded but not carried out, so choosing Save in a test writes no file and
    // leaves it to the test to compare the ids.
    void ExecuteCommand(int commandId) override { commands.push_back(commandId); }
    void NotifyPagesConfigurationChanged() override { ++configurationNotices; }
    std::vector<wxWindow *> GetDynamicPages() override { return pages; }
    void AddPage(wxWindow *page) override { pages.push_back(page); }
    void CloseDynamicPages() override
    {
        for (wxWindow *page : pages)
            page->Destroy();
        // Emptying the list makes a second call harmless. The save test closes the pages itself,
        // and the destructor then calls this again.
        pages.clear();
    }
    void RefreshPages(bool) override { ++refreshes; }
    void UpdateTitle() override { ++titleUpdates; }
    void NotifyPidInfoChanged() override { ++pidInfoNotices; }
    void ClearAlerts() override { alerts.clear(); }
    void ReadAlertsXml(TiXmlElement *element) override
    {
        // A null element stands for a file without alerts and empties the text, so alerts of the
        // previous configuration cannot linger.
        alerts = element ? Narrow(XmlGetChildText(element, u"alert")) : "";
    }
    std::unique_ptr<TiXmlElement> WriteAlertsXml() override
    {
        // The caller takes ownership of the element. Its one child, "alert", is what ReadAlertsXml
        // looks for, so the text survives a save and a reopen.
        std::unique_ptr<TiXmlElement> element(XmlNewElement(u"alerts_data"));
        XmlAppendChildText(element.get(), u"alert", Wide(alerts).GetData());
        return element;
    }

    // The cast is unchecked, so it holds just for pages that are TestPage objects. An index past
    // the end throws from at() instead of reading beyond the list.
    TestPage *Page(size_t index) { return static_cast<TestPage *>(pages.at(index)); }
    // A page's title is its window label: the save test sets it with SetLabel, and opened tabs are
    // expected to carry their tab_title there.
    std::string Title(size_t index) { return pages.at(index)->GetLabel().utf8_string(); }

    wxFrame *frame;
    std::vector<wxWindow *> pages;
    std::vector<int> commands;
    std::string alerts;
    // The counters run for the host's whole life and are not reset, so a test comparing one with 1
    // covers everything the fixture's document did before that point.
    int configurationNotices = 0;
    int refreshes = 0;
    int titleUpdates = 0;
    int pidInfoNotices = 0;
};

// Both test types create the same TestPage class, so the callbacks can cast without a check as
// long as they are handed pages this kind made.
void RegisterTestKind(uint32_t type)
{
    ConfigurationTabKind kind;
    kind.tabType = type;
    kind.create = [](wxWindow *parent) -> wxWindow * { return new TestPage(parent); };
    // Types 1 and 2 share one page class, so a check of the class alone would match both. Tying
    // the answer to type 1 makes a TestPage belong to exactly one of them.
    kind.isKind = [type](wxWindow *page) {
        return type == 1 && dynamic_cast<TestPage *>(page) != nullptr;
    };
    kind.readTabData = [](wxWindow *page, TiXmlElement *data) {
        static_cast<TestPage *>(page)->state = Narrow(XmlGetChildText(data, u"state"));
    };
    // Mirrors readTabData: both use the child "state" under the tab's data element, and the Tab
    // helper writes the same name into hand-made files.
    kind.writeTabData = [](wxWindow *page, TiXmlElement *data) {
        XmlAppendChildText(data, u"state", Wide(static_cast<TestPage *>(page)->state).GetData());
    };
    kind.loadLayoutFile = [](wxWindow *page, const PString &path) {
        static_cast<TestPage *>(page)->layoutPath = Narrow(path);
    };
    // The layout may be null, as a version 1 file can lack one of its dashboards; the page then
    // gets an empty text.
    kind.readLegacyLayout = [](wxWindow *page, TiXmlElement *layout) {
        static_cast<TestPage *>(page)->legacyLayout = layout ? Narrow(XmlGetElementText(layout)) : "";
    };
    RegisterConfigurationTabKind(kind);
}

// Counts the title notices the document posts to the main window.
class TitleCounter : public wxEvtHandler
{
public:
    int count = 0;
    void QueueEvent(wxEvent *event) override
    {
        // The event is queued before the counter rises, so Drain never counts an event that is not
        // in the queue yet. The other order could make it ask for one too many, on which the
        // toolkit asserts.
        wxEvtHandler::QueueEvent(event);
        ++m_queued;
    }
    // The toolkit serves one pending event per call and asserts on a call without one.
    void Drain()
    {
        // exchange(0) takes the count and resets it in one step, so an increment from another
        // thread is left for the next Drain instead of being lost.
        for (int n = m_queued.exchange(0); n > 0; --n)
            ProcessPendingEvents();
    }

private:
    std::atomic<int> m_queued{0};

protected:
    bool TryBefore(wxEvent &event) override
    {
        // Counting happens on delivery, not on queueing, so a test must call Drain before it reads
        // count. The comparison adds 1 for a title notice and 0 for other events, and returning
        // true ends the handling of both.
        count += event.GetEventType() == ObdiiUpdateFrameTitleEventType;
        return true;
    }
};

class ConfigurationDocumentTest : public testing::Test
{
protected:
    // The document is linked to the fake host, and the title counter takes the place of the main
    // window that receives posted notices.
    void SetUp() override
    {
        RegisterTestKind(1);
        RegisterTestKind(2);
        // The data-map page registers kind 3 in every process; these tests keep it unregistered.
        UnregisterConfigurationTabKind(3);
        document.SetHost(&host);
        SetMainFrame(&titles);
    }
    void TearDown() override
    {
        // The counter is detached first, so no new notice is sent to it, and then drained, so no
        // notice is still pending when it is destroyed.
        SetMainFrame(nullptr);
        titles.Drain();
        UnregisterConfigurationTabKind(1);
        UnregisterConfigurationTabKind(2);
        // The shipped kinds are back for the tests after these.
        RegisterShippedPages();
        // Empties the worker's request queue, which is shared by the whole process, so requests
        // posted in one test do not show up in the next.
        while (PopObdiiWorkerRequest()) {
        }
    }

    // Builds the name without creating the file, so a test can also use it for files that must not
    // exist, such as "missing.cfg".
    std::string Path(const std::string &name) { return dir.File(name); }

    // A plain configuration file with the given children of "torvane_configuration_data".
    std::string WritePlain(const std::string &name, const std::string &children,
                           const std::string &root = "brevikpro_configuration_file",
                           const std::string &password = "")
    {
        // The children and the password are pasted in unescaped, so they must already be valid
        // XML. An existing file of the same name is replaced, which the password test relies on to
        // reuse "locked.cfg".
        const std::string path = Path(name);
        WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<" +
                                 root + " password=\"" + password +
                                 "\"><torvane_configuration_data>" + children +
                                 "</torvane_configuration_data></" + root + ">");
        return path;
    }

    static std::string Tab(const std::string &title, const std::string &type,
                           const std::string &state)
    {
        // An empty type leaves the tab_type element out altogether, which is different from
        // writing an empty one.
        return "<dynamic_tab_item><tab_title>" + title + "</tab_title>" +
               (type.empty() ? "" : "<tab_type>" + type + "</tab_type>") +
               "<dynamic_tab_item_data><state>" + state +
               "</state></dynamic_tab_item_data></dynamic_tab_item>";
    }

    // Members are destroyed in reverse order: the document goes first, while the host and the
    // title counter it was linked to still exist, and the folder with the files goes last.
    testsupport::TempDir dir;
    TestHost host;
    TitleCounter titles;
    ConfigurationDocument document;
};

TEST_F(ConfigurationDocumentTest, SavedFilesAreEncipheredCarryAnEmptyPasswordAndOpenAgain)
{
    // New(false) makes no default pages, so the file saved below holds just the one page this test
    // adds. New(true) would add three more.
    ASSERT_EQ(document.New(false), 1);
    document.GetVehicleInfo().SetVin(u"1FTEST00000000001");
    document.GetVehicleInfo().SetOwnerName(u"Ann");
    document.GetPidSelection().SelectPid(u"CALC.BOOST");
    document.GetPidSelection().SetPidConfig(VehiclePidSelection::PidConfig{u"SAE.VSS", 1, 2});
    document.GetConnectionSettings().SetPrimaryEcu(0x7E8);
    auto *page = new TestPage(host.frame);
    page->SetLabel("My Dash");
    page->state = "gauges";
    host.AddPage(page);
    host.alerts = "rpm high";
    // Nothing here sets the flag by hand; the setters of the document's records raise it.
    EXPECT_TRUE(document.IsModified());

    const std::string path = Path("workspace.cfg");
    ASSERT_EQ(document.Save(Wide(path)), 1);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.IsUntitled());
    EXPECT_EQ(Narrow(document.GetFileName()), path);
    const std::string bytes = ReadFileBytes(path);
    // The element name would stand readable in a plain XML file, so its absence shows that the
    // bytes were transformed.
    EXPECT_EQ(bytes.find("torvane_configuration_data"), std::string::npos) << "not enciphered";

    // The shared loader deciphers the file on its own, so the saved structure is checked
    // independently of the document class. The custom deleter frees the tree even when an
    // assertion leaves the test early.
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> loaded(
        XmlLoadDocumentFromPath(Wide(path).GetData()), &XmlDeleteNode);
    ASSERT_TRUE(loaded);
    TiXmlElement *root = loaded->FirstChildElement();
    EXPECT_EQ(std::string(root->Value()), "brevikpro_configuration_file");
    ASSERT_NE(root->Attribute("password"), nullptr);
    EXPECT_EQ(std::string(root->Attribute("password")), "");
    std::string order;
    // The root's first child is the data element, and the loop joins the names of its children.
    // One comparison then covers both their presence and their order.
    for (TiXmlElement *child = root->FirstChildElement()->FirstChildElement(); child;
         child = child->NextSiblingElement())
        order += std::string(child->Value()) + ",";
    EXPECT_EQ(order, "version,connection_info_data,vehicle_info_data,dynamic_tab_list,"
                     "pid_config_data,alerts_data,");

    // Both documents use the same host, so its pages and alerts are cleared first; what is found
    // there after reopening can then only have come from the file.
    host.CloseDynamicPages();
    host.alerts.clear();
    ConfigurationDocument reopened;
    reopened.SetHost(&host);
    ASSERT_EQ(reopened.Open(Wide(path)), 1); // no prompt: any dialog would fail the test
    EXPECT_EQ(Narrow(reopened.GetVehicleInfo().GetVin()), "1FTEST00000000001");
    EXPECT_TRUE(reopened.GetPidSelection().IsPidSelected(u"CALC.BOOST"));
    EXPECT_EQ(reopened.GetPidSelection().GetPidConfigCount(), 1u);
    EXPECT_EQ(reopened.GetConnectionSettings().GetPrimaryEcu(), 0x7E8u);
    ASSERT_EQ(host.pages.size(), 1u);
    EXPECT_EQ(host.Title(0), "My Dash");
    EXPECT_EQ(host.Page(0)->state, "gauges");
    EXPECT_EQ(host.alerts, "rpm high");
    EXPECT_EQ(reopened.GetMajorVersion(), 2);
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_FALSE(reopened.IsUntitled());
}

TEST_F(ConfigurationDocumentTest, PlainFilesOpenWhateverTheCaseOfTheirRoot)
{
    const std::string path = WritePlain(
        "plain.cfg",
        "<version major=\"2\" minor=\"0\"/><vehicle_info_data><vin>PLAIN</vin></vehicle_info_data>"
        "<dynamic_tab_list>" + Tab("One", "1", "a") + Tab("Two", "1", "b") + "</dynamic_tab_list>"
        "<pid_config_data><selected_pid_list><pid>SAE.RPM</pid></selected_pid_list>"
        "</pid_config_data>",
        "BrevikPro_Configuration_File");
    // The root is written in mixed case while the saved form is all lower case, so the open
    // succeeds only if the name is compared without regard to case.
    ASSERT_EQ(document.Open(Wide(path)), 1);
    EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), "PLAIN");
    ASSERT_EQ(host.pages.size(), 2u);
    EXPECT_EQ(host.Title(1), "Two");
    EXPECT_EQ(host.Page(1)->state, "b");
    EXPECT_EQ(document.GetPidSelection().GetSelectedPids().GetCount(), 1u);
    // Exactly one notice of each sort for the whole open, however many pages and records the file
    // has.
    EXPECT_EQ(host.pidInfoNotices, 1);
    EXPECT_EQ(host.configurationNotices, 1);
}

TEST_F(ConfigurationDocumentTest, WithoutVersionTheFileCountsAsMajorZeroAndLoadsItsPages)
{
    const std::string path = WritePlain("noversion.cfg", "<dynamic_tab_list>" +
                                                             Tab("Only", "1", "x") +
                                                             "</dynamic_tab_list>");
    ASSERT_EQ(document.Open(Wide(path)), 1);
    // A missing version is not taken for version 1: the file yields 0 and its tab list is read,
    // where version 1 takes the path to the four classic dashboards.
    EXPECT_EQ(document.GetMajorVersion(), 0);
    EXPECT_EQ(host.pages.size(), 1u);
}

TEST_F(ConfigurationDocumentTest, MajorVersionOneOpensAsFourClassicDashboards)
{
    const std::string path =
        WritePlain("legacy.cfg", "<version major=\"1\" minor=\"0\"/><dashboard_a>A</dashboard_a>"
                                 "<dashboard_b>B</dashboard_b><dashboard_d>D</dashboard_d>");
    ASSERT_EQ(document.Open(Wide(path)), 1);
    ASSERT_EQ(host.pages.size(), 4u);
    const char *titles[] = {"Dashboard A", "Dashboard B", "Dashboard C", "Dashboard D"};
    // The file has no dashboard_c. The page is still made, so D keeps its place as the fourth, and
    // its layout text is just empty.
    const char *layouts[] = {"A", "B", "", "D"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.Title(i), titles[i]);
        EXPECT_EQ(host.Page(i)->legacyLayout, layouts[i]);
    }
}

TEST_F(ConfigurationDocumentTest, BadFilesGiveTheirMessageAndOutcome)
{
    // The open document's vehicle block shows whether it stayed.
    document.GetVehicleInfo().SetVin(u"KEPT");
    // Setting the VIN marked the document as modified. Without this reset, Open would first ask
    // the save question, a dialog the cases do not expect.
    document.SetModified(false);
    const std::string good = "<version major=\"2\" minor=\"0\"/>";
    WritePlain("full.cfg", good + "<vehicle_info_data><vin>X</vin></vehicle_info_data>");
    const std::string full = ReadFileBytes(Path("full.cfg"));
    // Half of the bytes ends inside the XML, so the elements are never closed and the parse fails.
    WriteFileBytes(Path("truncated.cfg"), full.substr(0, full.size() / 2));
    WriteFileBytes(Path("notxml.cfg"), "this is not a configuration");
    WriteFileBytes(Path("empty.cfg"), "");
    WritePlain("otherroot.cfg", good, "some_other_file");
    WriteFileBytes(Path("nochildren.cfg"),
                   "<?xml version=\"1.0\"?><brevikpro_configuration_file password=\"\"/>");

    struct Case {
        // Two kinds of failure are told apart. A file that cannot be read leaves a new, untitled
        // configuration, while readable XML with a foreign root leaves the open document alone. A
        // root without children counts as success but changes nothing.
        const char *file;
        int result;
        const char *message; // null: no box
        bool newDocument;    // a new configuration follows
    } cases[] = {
        {"truncated.cfg", 0, "Failed to open configuration file!", true},
        {"notxml.cfg", 0, "Failed to open configuration file!", true},
        {"empty.cfg", 0, "Failed to open configuration file!", true},
        {"missing.cfg", 0, "Failed to open configuration file!", true},
        {"otherroot.cfg", 0, "Invalid configuration file!", false},
        {"nochildren.cfg", 1, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Repeated for each case because a failed read replaces the document and empties its VIN,
        // which would hide whether the next case kept it.
        document.GetVehicleInfo().SetVin(u"KEPT");
        document.SetModified(false);
        std::vector<ShownBox> shown;
        int result = -1;
        if (c.message) {
            wxTEST_DIALOG(result = document.Open(Wide(Path(c.file))),
                          ExpectMessageBox(wxID_OK, &shown));
            ASSERT_EQ(shown.size(), 1u);
            // What failed, then (for a refused file) its cause.
            EXPECT_EQ(shown[0].message.rfind(c.message, 0), 0u) << shown[0].message;
            EXPECT_EQ(shown[0].caption, Path(c.file));
            EXPECT_TRUE(shown[0].style & wxICON_ERROR);
        } else {
            result = document.Open(Wide(Path(c.file)));
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), c.newDocument ? "" : "KEPT");
        if (c.newDocument) {
            EXPECT_TRUE(document.IsUntitled());
            // The default selection of a new configuration has 16 parameters, the same number
            // New(true) gives.
            EXPECT_EQ(document.GetPidSelection().GetSelectedPids().GetCount(), 16u);
        }
    }
}

TEST_F(ConfigurationDocumentTest, UnsupportedTabTypesAreReportedOnceEachAndTheRestOpen)
{
    const std::string path = WritePlain(
        "tabs.cfg", "<version major=\"two\" minor=\"0\"/><dynamic_tab_list>" +
                        Tab("Good", "1", "g") + Tab("Four", "4", "f") +
                        Tab("Text", "dash", "t") + "<dynamic_tab_item><tab_title>No data"
                        "</tab_title><tab_type>1</tab_type></dynamic_tab_item>" +
                        Tab("Also good", "1", "h") + Tab("Unregistered", "3", "m") +
                        "</dynamic_tab_list>");
    std::vector<ShownBox> shown;
    int result = 0;
    // Three boxes are expected in this order; one more or one fewer fails the test. The tab
    // without data is skipped silently and adds no box.
    wxTEST_DIALOG(result = document.Open(Wide(path)), ExpectMessageBox(wxID_OK, &shown),
                  ExpectMessageBox(wxID_OK, &shown), ExpectMessageBox(wxID_OK, &shown));
    EXPECT_EQ(result, 1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].message, "Error: unsupported tab type 4!");
    EXPECT_EQ(shown[0].caption, "Config File Load Error");
    EXPECT_TRUE(shown[0].style & wxICON_WARNING);
    // The type "dash" is not a number and reads as 0, which is why the message names 0.
    EXPECT_EQ(shown[1].message, "Error: unsupported tab type 0!");
    EXPECT_EQ(shown[2].message, "Error: unsupported tab type 3!");
    ASSERT_EQ(host.pages.size(), 2u);
    EXPECT_EQ(host.Title(0), "Good");
    EXPECT_EQ(host.Title(1), "Also good");
    // The same holds for the version: major "two" reads as 0, and the tab list is still loaded.
    EXPECT_EQ(document.GetMajorVersion(), 0);
}

TEST_F(ConfigurationDocumentTest, TheSaveQuestionRunsSaveOrSaveAsOrCancels)
{
    const std::string path = WritePlain("q.cfg", "<vehicle_info_data><vin>NEW</vin>"
                                                 "</vehicle_info_data>");
    struct Case {
        bool untitled;
        int answer;
        int result;
        std::vector<int> commands;
    } cases[] = {{true, wxID_CANCEL, 0, {}},
                 {true, wxID_YES, 1, {kSaveConfigurationAsCommandId}},
                 {false, wxID_YES, 1, {kSaveConfigurationCommandId}},
                 {false, wxID_NO, 1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // The flag is cleared before New, which would otherwise ask the save question outside the
        // expected dialog.
        document.SetModified(false);
        document.New(false);
        document.SetUntitled(c.untitled);
        // Changing the VIN marks the document as modified, and that is what makes Open ask. It
        // must therefore come after New and the clearing of the flag.
        document.GetVehicleInfo().SetVin(u"OLD");
        host.commands.clear();
        std::vector<ShownBox> shown;
        int result = -1;
        wxTEST_DIALOG(result = document.Open(Wide(path)), ExpectMessageBox(c.answer, &shown));
        EXPECT_EQ(result, c.result);
        // Yes picks the command by the untitled flag: Save As for a document without a file, plain
        // Save for a named one. No and Cancel run none.
        EXPECT_EQ(host.commands, c.commands);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, "Do you want to save the current configuration file?");
        EXPECT_EQ(shown[0].caption, "Confirm");
        // The VIN shows whether the file was really loaded: Cancel gives 0 and keeps OLD, the
        // other answers give 1 and NEW.
        EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), c.result ? "NEW" : "OLD");
    }
    // Cancel in New leaves everything as it was too.
    document.GetVehicleInfo().SetVin(u"CHANGED");
    int result = -1;
    wxTEST_DIALOG(result = document.New(true), ExpectMessageBox(wxID_CANCEL, nullptr));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), "CHANGED");
}

// Enters a password in the real prompt.
class ExpectPassword : public wxExpectModalBase<EnterPasswordDialog, ExpectPassword>
{
public:
    // The pointer is stored, not the text, so the string must live until the dialog has been
    // answered. The digest case meets this because digest lasts for the whole test.
    ExpectPassword(const char *password, int answer) : m_password(password), m_answer(answer) {}

protected:
    // Runs in place of showing the prompt, and its return value becomes the dialog's result. The
    // password is filled in even when the answer is Cancel, so that case shows that a correct text
    // alone does not open the file.
    int OnInvoked(EnterPasswordDialog *dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), kEnterPasswordDialogId);
        EXPECT_EQ(dialog->GetTitle(), "Enter Password");
        dialog->SetPassword(wxString::FromUTF8(m_password));
        return m_answer;
    }

private:
    const char *m_password;
    int m_answer;
};

TEST_F(ConfigurationDocumentTest, OldClearTextAndSaltedPasswordsAreCheckedExactly)
{
    // The stored form is made by the log file's own function, so the test does not depend on its
    // format; it just makes sure that it differs from the clear text.
    const std::string digest = Narrow(MakeLogFilePasswordField(u"s3cret"));
    ASSERT_NE(digest, "s3cret");
    // A stored value may be clear text or a digest. Other letter case and a shortened word are
    // refused, and typing the stored digest itself is refused too, since it is an entry like any
    // other and not the password.
    struct Case {
        std::string stored;
        const char *entered;
        int answer;
        int result;
    } cases[] = {{"s3cret", "s3cret", wxID_OK, 1},   {"s3cret", "S3cret", wxID_OK, 0},
                 {"s3cret", "s3cre", wxID_OK, 0},    {"s3cret", "s3cret", wxID_CANCEL, 0},
                 {digest, "s3cret", wxID_OK, 1},     {digest, "S3CRET", wxID_OK, 0},
                 {digest, digest.c_str(), wxID_OK, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        document.SetModified(false);
        const std::string path = WritePlain("locked.cfg", "<vehicle_info_data><vin>LOCKED</vin>"
                                                          "</vehicle_info_data>",
                                            "brevikpro_configuration_file", c.stored);
        // Empties the VIN left by an earlier accepted case, so a refusal is seen as an empty VIN
        // and not as a stale LOCKED.
        document.New(false);
        int result = -1;
        if (c.result) {
            wxTEST_DIALOG(result = document.Open(Wide(path)),
                          ExpectPassword(c.entered, c.answer));
        } else {
            // A refusal shows two dialogs, the prompt and then a message box, and this includes
            // the case where the prompt was cancelled.
            wxTEST_DIALOG(result = document.Open(Wide(path)), ExpectPassword(c.entered, c.answer),
                          ExpectMessageBox(wxID_OK, nullptr));
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), c.result ? "LOCKED" : "");
    }
}

TEST_F(ConfigurationDocumentTest, AFailedSaveKeepsTheNameAndTheFlags)
{
    const std::string path = Path("kept.cfg");
    // This save gives the document its name and clears both flags, the state the failed save below
    // must not disturb.
    ASSERT_EQ(document.Save(Wide(path)), 1);
    const std::string before = ReadFileBytes(path);
    document.GetVehicleInfo().SetVin(u"UNSAVED");
    std::vector<ShownBox> shown;
    int result = -1;
    // The parent folders do not exist, so the file cannot be created there.
    const std::string nowhere = Path("no/such/folder/x.cfg");
    wxTEST_DIALOG(result = document.Save(Wide(nowhere)), ExpectMessageBox(wxID_OK, &shown));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Failed to save configuration file!");
    EXPECT_EQ(shown[0].caption, nowhere);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.IsUntitled());
    EXPECT_EQ(Narrow(document.GetFileName()), path);
    // The earlier file is compared byte for byte: the failed save must not have written the
    // unsaved VIN to it.
    EXPECT_EQ(ReadFileBytes(path), before);
}

// The console page's lines, as the console log gives them.
class LineConsole : public ConsoleLogView
{
public:
    // The view is registered for the object's lifetime and removed in the destructor, so the log
    // never calls a destroyed console.
    LineConsole() { SetConsoleLogView(this); }
    ~LineConsole() override { UnsetConsoleLogView(this); }
    void FreezeConsole() override {}
    void ThawConsole() override {}
    void AppendConsoleLine(const wxString &line, bool, bool, bool, bool) override
    {
        lines.push_back(line.utf8_string());
    }
    bool Has(const std::string &text)
    {
        // Lines may still be waiting in the log's queue; without the flush a message just logged
        // could be missed.
        FlushLogLines();
        for (const std::string &line : lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// A process without windows: the document's boxes are not installed while one lives.
class NoWindowBoxes
{
public:
    NoWindowBoxes()
    {
        // With no handler installed the document cannot ask or show anything, and must take its
        // windowless path.
        ConfigurationDocument::SetWindowMessagePrompt(nullptr);
        ConfigurationDocument::SetWindowSaveQuestion(nullptr);
    }
    ~NoWindowBoxes()
    {
        // Puts back the real boxes by name instead of saving what was set before, so two of these
        // objects must not be nested: the inner one would bring the boxes back too early.
        ConfigurationDocument::SetWindowMessagePrompt(&ConfigurationBoxes::ShowMessage);
        ConfigurationDocument::SetWindowSaveQuestion(&ConfigurationBoxes::AskSaveQuestion);
    }
    // A copy would run the destructor twice and reinstall the boxes while the original still
    // lives.
    NoWindowBoxes(const NoWindowBoxes &) = delete;
    NoWindowBoxes &operator=(const NoWindowBoxes &) = delete;
};

// Counts every modal dialog and answers it with Cancel.
class DialogCounter : public wxModalDialogHook
{
public:
    DialogCounter() { Register(); }
    ~DialogCounter() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog *) override
    {
        ++count;
        // A result other than wxID_NONE keeps the dialog from being shown, so a stray dialog is
        // counted and cannot block the run.
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}
};

TEST_F(ConfigurationDocumentTest, WithoutWindowsErrorsAreLoggedAndAModifiedDocumentIsKept)
{
    const std::string good = WritePlain("good.cfg", "<vehicle_info_data><vin>NEW</vin>"
                                                    "</vehicle_info_data>");
    const std::string otherRoot = WritePlain("otherroot.cfg", "", "some_other_file");
    const std::string tabs = WritePlain("tabs.cfg", "<version major=\"2\" minor=\"0\"/>"
                                                    "<vehicle_info_data><vin>TABS</vin>"
                                                    "</vehicle_info_data><dynamic_tab_list>" +
                                                        Tab("Four", "4", "f") +
                                                        "</dynamic_tab_list>");
    LineConsole console;
    NoWindowBoxes noBoxes;
    DialogCounter dialogs;
    // The missing file ends with an empty VIN because a new configuration follows a failed read,
    // while the foreign root leaves OLD in place. The unsupported tab is only logged, and the rest
    // of that file is loaded.
    struct Case {
        std::string path;
        bool modified;
        int result;
        std::string vin;    // afterwards
        const char *logged; // a console line holding this, or null
    } cases[] = {
        // Nobody can say whether the changes may go: the document stays as it is.
        {good, true, 0, "OLD", nullptr},
        {good, false, 1, "NEW", nullptr},
        {otherRoot, false, 0, "OLD", "Invalid configuration file!"},
        {Path("missing.cfg"), false, 0, "", "Failed to open configuration file"},
        {tabs, false, 1, "TABS", "Error: unsupported tab type 4!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + (c.modified ? " modified" : ""));
        // Without windows New refuses a modified document, so the flag has to be cleared first or
        // the assertion on the next line would stop the test.
        document.SetModified(false);
        ASSERT_EQ(document.New(false), 1);
        document.GetVehicleInfo().SetVin(u"OLD");
        // Set after the VIN, since changing the VIN raises the flag by itself and the unmodified
        // cases need it down again.
        document.SetModified(c.modified);
        console.lines.clear();
        const int result = document.Open(Wide(c.path));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Narrow(document.GetVehicleInfo().GetVin()), c.vin);
        // The flag is the same before and after: the first case refuses and keeps its changes, and
        // the others end with nothing unsaved.
        EXPECT_EQ(document.IsModified(), c.modified);
        if (c.logged) {
            EXPECT_TRUE(console.Has(c.logged)) << c.logged;
        }
    }
    // The question alone answers the same: No only when nothing would be lost.
    document.SetModified(false);
    EXPECT_EQ(document.AskSaveQuestion(), wxID_NO);
    document.SetModified(true);
    EXPECT_EQ(document.AskSaveQuestion(), wxID_CANCEL);
    EXPECT_EQ(document.New(false), 0);
    EXPECT_TRUE(document.IsModified());
    // Covers the loop and the direct calls together: none of them opened a dialog.
    EXPECT_EQ(dialogs.count, 0);
}

TEST_F(ConfigurationDocumentTest, NewMakesTheDefaultPagesFromShippedLayouts)
{
    auto *old = new TestPage(host.frame);
    // The old page must be gone afterwards; the three pages counted below would otherwise be four.
    host.AddPage(old);
    host.alerts = "old alert";
    document.GetPidSelection().ResetSelection(false);
    document.SetModified(false);
    ASSERT_EQ(document.New(true), 1);
    ASSERT_EQ(host.pages.size(), 3u);
    EXPECT_EQ(host.Title(0), "Graphs");
    EXPECT_EQ(host.Title(1), "Tables & Maps");
    EXPECT_EQ(host.Title(2), "Morvex");
    // The path arrives through the kind's loadLayoutFile callback, so this shows which shipped
    // file each page was given without reading the file itself.
    EXPECT_EQ(host.Page(0)->layoutPath, Narrow(GetSharedDataPath(u"vdash/metric_graphs.vdl")));
    EXPECT_EQ(host.Page(1)->layoutPath, Narrow(GetSharedDataPath(u"vdash/dashboard_c.vdl")));
    EXPECT_EQ(host.Page(2)->layoutPath, Narrow(GetSharedDataPath(u"morvex/default.mvxs")));
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.IsUntitled());
    EXPECT_TRUE(document.GetFileName().IsEmpty());
    EXPECT_EQ(document.GetPidSelection().GetSelectedPids().GetCount(), 16u);
    EXPECT_EQ(host.pidInfoNotices, 1);
}

TEST_F(ConfigurationDocumentTest, RecordsMarkTheDocumentAndEachChangeOfTheFlagNotifiesTheTitle)
{
    document.SetModified(false);
    // Notices from the fixture and from the line above are delivered and then forgotten, so the
    // count starts at 0.
    titles.Drain();
    titles.count = 0;
    document.GetVehicleInfo().SetMake(u"Ford");
    document.GetVehicleInfo().SetModel(u"F-150");
    EXPECT_TRUE(document.IsModified());
    document.SetModified(false);
    document.GetVehicleInfo().SetMake(u"Ford");
    // Ford is already stored, so setting it again changes nothing and leaves the flag down.
    EXPECT_FALSE(document.IsModified());
    // The worker thread stores a parameter's settings: that marks the document too.
    std::thread worker([&] {
        document.GetPidSelection().SetPidConfig(VehiclePidSelection::PidConfig{u"SAE.RPM", 1, 0});
    });
    // The join makes the worker's change complete and visible before the flag is read here.
    worker.join();
    EXPECT_TRUE(document.IsModified());
    titles.Drain();
    // The flag changes three times: up with the make, down by SetModified(false), up by the
    // worker. Setting the model while it is already up and storing the same make again add no
    // notice.
    EXPECT_EQ(titles.count, 3);
}

} // namespace

TEST_F(ConfigurationDocumentTest, AFileThatFailsItsOwnChecksIsRefusedWithItsCause)
{
    // A saved configuration (compressed blocks between a header and an end record) with enough
    // in it for several blocks.
    std::string state;
    // The products modulo 10007 run 0, 7919, 5831 and so on without a repeat in 4000 steps, so the
    // text is the same on each run but compresses poorly and stays large enough for several
    // blocks.
    for (int i = 0; i < 4000; ++i)
        state += std::to_string(i * 7919 % 10007) + " ";
    const std::string saved = WritePlain("plain.cfg", Tab("Big", "1", state));
    ASSERT_EQ(document.Open(Wide(saved)), 1);
    const std::string good = Path("good.cfg");
    // Saving turns the plain file into the block format, whose bytes the cases below damage.
    ASSERT_EQ(document.Save(Wide(good)), 1);
    const std::string whole = ReadFileBytes(good);
    // The offsets used below reach byte 148 from the start and 64 bytes back from the end; the
    // minimum size keeps them within the file and apart from each other.
    ASSERT_GT(whole.size(), 256u);
    auto flip = [&](size_t at) {
        std::string bytes = whole;
        // Flipping one bit with XOR always changes the byte, whatever it held. The change is made
        // in a copy, so each case starts from the intact file.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    // The end record keeps the plain length in its bytes 48 to 55.
    const size_t lengthField = whole.size() - 64 + 48;
    // A folder with the name of a configuration file, for the last refusal below.
    ASSERT_EQ(mkdir(Path("folder.cfg").c_str(), 0700), 0);
    // The offsets follow the layout: a file header of 64 bytes, then a block header of 64 bytes,
    // then data. So 64 + 16 lies in the first block header, 64 + 64 + 20 = 148 is byte 20 of its
    // data, and whole.size() - 64 is where the end record starts.
    struct Case {
        const char *what;
        std::string bytes;
        const char *cause;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), "truncated"},
        {"cut before the end record", whole.substr(0, whole.size() - 10), "truncated"},
        {"a flipped byte in a block", flip(whole.size() / 2), "damaged"},
        {"a flipped byte in the first block", flip(64 + 64 + 20), "damaged"},
        {"a flipped byte in the end record's length", flip(lengthField), "damaged"},
        // The reader passes over these bytes; the configuration's own check does not.
        {"a flipped byte in the first block header's index", flip(64 + 16),
         "its blocks are not numbered in order"},
        {"a flipped byte in a block header's zero bytes", flip(64 + 40),
         "a block header holds bytes its format never writes"},
        {"a flipped byte in a block header's magic", flip(64 + 1), "damaged"},
        {"a flipped byte in the end record's block count", flip(whole.size() - 64 + 56),
         "its end record does not match its blocks"},
        {"a flipped byte in the end record's zero bytes", flip(whole.size() - 64 + 10),
         "its end record does not match its blocks"},
        {"a flipped byte in the file header's zero bytes", flip(30),
         "its file header holds bytes its format never writes"},
        {"zero length", std::string(), "The file is empty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("damaged.cfg");
        WriteFileBytes(path, c.bytes);
        // Opens an intact file before each damaged one, so the document has a name and content
        // again. Being untitled afterwards is then the effect of the refusal and not left over
        // from the case before.
        ASSERT_EQ(document.Open(Wide(saved)), 1);
        std::vector<ShownBox> shown;
        int result = -1;
        wxTEST_DIALOG(result = document.Open(Wide(path)), ExpectMessageBox(wxID_OK, &shown));
        EXPECT_EQ(result, 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message.rfind("Failed to open configuration file!", 0), 0u);
        // The cause is looked for anywhere in the message, as it follows the general sentence
        // checked above.
        EXPECT_NE(shown[0].message.find(c.cause), std::string::npos) << shown[0].message;
        EXPECT_EQ(shown[0].caption, path);
        // Refused whole: nothing of it reached the workspace, and the file is as it was.
        EXPECT_TRUE(document.IsUntitled());
        EXPECT_NE(Narrow(document.GetFileName()), path);
        // Opening must not write to the file, not even to one it refuses.
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
    {
        std::vector<ShownBox> shown;
        int result = -1;
        // No save question comes first, since the last refusal left a new, unmodified
        // configuration.
        wxTEST_DIALOG(result = document.Open(Wide(Path("folder.cfg"))),
                      ExpectMessageBox(wxID_OK, &shown));
        EXPECT_EQ(result, 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].message.find("It is a folder, not a file."), std::string::npos)
            << shown[0].message;
    }
    // The whole file still opens.
    EXPECT_EQ(document.Open(Wide(good)), 1);
}
