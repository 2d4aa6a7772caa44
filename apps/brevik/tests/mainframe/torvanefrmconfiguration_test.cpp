// The configuration, title, console, trace-level and technical-log commands of
// a real main window: configurations saved and reopened on disk, the default
// configuration file and folder after each command (a cancelled New and a
// failed Open keep them), the title texts and the technical-report files.
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/utils.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/mainframe/configurationfilename.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/startupnotice.h"
#include "commandstestsupport.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Brings the program's strings to UTF-8, the form of the paths and expected texts here, so they
// compare directly and a failed check prints readable text.
std::string Narrow(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// What a file dialog was asked to show.
struct ShownFileDialog
{
    std::string title;
    std::string wildcard;
    // A set of wxFD_ bits; the tests pick out single ones with & and leave the others open.
    long style = 0;
    std::string name; // the file name proposed
};

// File choosers are not shown here: a runner notes what each was asked to display and answers from
// a queue. Message boxes and other dialogs do not pass through it, so tests that meet those also
// need a SequenceDialogHook.
class ConfigurationCommandsTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base creates the window first; the document reached further down belongs to it.
        CommandsTest::SetUp();
        // Stands in for showing the chooser. The result says which button was pressed, and for OK
        // the chosen path goes out through the second parameter. The lambda holds this fixture's
        // address, so it must be removed before the fixture ends.
        SetFileDialogRunner([this](wxFileDialog &dialog, wxString &path) {
            shownDialogs.push_back({dialog.GetMessage().utf8_string(),
                                    dialog.GetWildcard().utf8_string(), dialog.GetWindowStyle(),
                                    dialog.wxFileDialogBase::GetFilename().utf8_string()});
            shownFolders.push_back(dialog.GetDirectory().utf8_string());
            // An empty queue means Cancel, with the path left alone. Tests use this both to cancel
            // on purpose and to look at a chooser's proposals without saving anything.
            if (answers.empty())
                return static_cast<int>(wxID_CANCEL);
            // Each answer serves one chooser, in the order in which they appear.
            path = wxString::FromUTF8(answers.front());
            answers.pop_front();
            return static_cast<int>(wxID_OK);
        });
        // Starts each test without a default configuration and with an unmodified document, so a
        // default found later was set by the commands under test.
        Settings().SetDefaultConfigFile(u"");
        Settings().SetDefaultConfigDirectory(u"");
        Document().SetModified(false);
    }
    void TearDown() override
    {
        // Goes first, so that a chooser opened while the base takes the window down cannot reach
        // this fixture through the lambda.
        SetFileDialogRunner(nullptr);
        CommandsTest::TearDown();
    }

    ConfigurationDocument &Document() { return frame->GetConfigurationDocument(); }
    std::string DefaultFile() { return Narrow(Settings().GetDefaultConfigFile()); }
    std::string DefaultFolder() { return Narrow(Settings().GetDefaultConfigDirectory()); }
    void SetDefaults(const std::string &file, const std::string &folder)
    {
        // The temporary PString lives until the end of the full statement, so the pointer from
        // GetData stays valid during the call.
        Settings().SetDefaultConfigFile(PString(wxString::FromUTF8(file)).GetData());
        Settings().SetDefaultConfigDirectory(PString(wxString::FromUTF8(folder)).GetData());
    }
    // Cuts the application's name off the front, so expected titles read like " - first - [New Log
    // File]" under any product name. The window title has to begin with that name: the cut goes by
    // length alone, and substr throws if the title is shorter.
    std::string Title() const
    {
        return frame->GetTitle().utf8_string().substr(GetApplicationTitle().utf8_string().size());
    }
    // Flushes first, so lines still waiting are part of the text. The search covers the whole log,
    // so a line written earlier by the same test matches too.
    bool TechLogHas(const std::string &text)
    {
        FlushLogLines();
        return std::string(GetApp()->GetTechLogText().GetData()).find(text) != std::string::npos;
    }

    testsupport::TempDir folder;
    // Paths in UTF-8, used from the front.
    std::deque<std::string> answers;
    // Filled in step with shownDialogs, one entry for each chooser. The two are cleared
    // separately, so after clearing one of them the indexes no longer match.
    std::vector<std::string> shownFolders;
    std::vector<ShownFileDialog> shownDialogs;
};

} // namespace

// Writes two files, changes the second once more through Save, then opens both. Different vehicle
// numbers tell the files apart: the first must still hold its own, which shows that Save As moved
// on to the new file without touching the old one.
TEST_F(ConfigurationCommandsTest, SavedConfigurationsReopenFromDiskAndBecomeTheDefault)
{
    const std::string first = folder.File("first.cfg");
    Document().GetVehicleInfo().SetVin(u"FIRSTVIN");
    Document().SetModified(true);
    EXPECT_TRUE(Update(MainCommand::kSaveConfigurationId).enabled);

    // Save of an untitled configuration is Save As.
    answers = {first};
    Command(MainCommand::kSaveConfigurationId);
    ASSERT_EQ(shownDialogs.size(), 1u);
    EXPECT_EQ(shownDialogs[0].title, "Save Configuration");
    EXPECT_EQ(shownDialogs[0].wildcard, "Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*");
    EXPECT_TRUE(shownDialogs[0].style & wxFD_SAVE);
    EXPECT_TRUE(shownDialogs[0].style & wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(DefaultFile(), first);
    EXPECT_EQ(DefaultFolder(), folder.Path());
    EXPECT_FALSE(Document().IsUntitled());
    EXPECT_FALSE(Update(MainCommand::kSaveConfigurationId).enabled);
    EXPECT_EQ(Title(), " - first - [New Log File]");

    // A second file under Save As; Save then writes to it without a dialog.
    const std::string second = folder.File("sub/second.cfg");
    // The runner returns the path without a real chooser, so the folder has to exist before the
    // file can be written.
    std::filesystem::create_directories(folder.File("sub"));
    Document().GetVehicleInfo().SetVin(u"SECONDVIN");
    answers = {second};
    Command(MainCommand::kSaveConfigurationAsId);
    EXPECT_EQ(DefaultFile(), second);
    EXPECT_EQ(DefaultFolder(), folder.File("sub"));
    // Changed after the second file was written by Save As. Reading SECONDVIN2 back at the end
    // therefore proves that the plain Save below reached the disk.
    Document().GetVehicleInfo().SetVin(u"SECONDVIN2");
    Document().SetModified(true);
    // Emptied so that the checks after Save show what Save itself sets: the file name comes back,
    // the folder does not.
    SetDefaults("", "");
    Command(MainCommand::kSaveConfigurationId);
    // Still the two choosers from before, so Save used the known file name.
    EXPECT_EQ(shownDialogs.size(), 2u);
    EXPECT_EQ(DefaultFile(), second);
    // Save names the file only; the folder stays what it was.
    EXPECT_EQ(DefaultFolder(), "");

    // New empties the default; Open brings each file back as saved.
    Command(MainCommand::kNewConfigurationId);
    EXPECT_TRUE(Document().IsUntitled());
    EXPECT_EQ(DefaultFile(), "");
    EXPECT_TRUE(Noted("refresh0"));
    struct Case
    {
        std::string path;
        const char *vin;
    } cases[] = {{first, "FIRSTVIN"}, {second, "SECONDVIN2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // New has already left a "refresh0" note, which would otherwise satisfy the check at the
        // end of this pass.
        journal.clear();
        answers = {c.path};
        Command(MainCommand::kOpenConfigurationId);
        EXPECT_EQ(shownDialogs.back().title, "Open Configuration");
        EXPECT_TRUE(shownDialogs.back().style & wxFD_OPEN);
        EXPECT_EQ(Narrow(Document().GetVehicleInfo().GetVin()), c.vin);
        EXPECT_EQ(Narrow(Document().GetFileName()), c.path);
        EXPECT_EQ(DefaultFile(), c.path);
        // The folder follows the file opened: the temporary folder for the first and its "sub"
        // folder for the second.
        EXPECT_EQ(DefaultFolder(), wxFileName(wxString::FromUTF8(c.path)).GetPath().utf8_string());
        EXPECT_TRUE(Noted("refresh0"));
    }
}

// The queue stays empty, so the runner cancels each chooser. The document must stay untitled and
// modified, since a lost mark would hide unsaved work, and both defaults must keep their values.
TEST_F(ConfigurationCommandsTest, CancelledDialogsChangeNothing)
{
    // These paths need not exist; they are compared as text and serve as values that no command
    // here would produce.
    SetDefaults("/kept/old.cfg", "/kept");
    Document().SetModified(true);
    struct Case
    {
        int id;
        const char *title;
    } cases[] = {{MainCommand::kSaveConfigurationId, "Save Configuration"},
                 {MainCommand::kSaveConfigurationAsId, "Save Configuration"},
                 {MainCommand::kOpenConfigurationId, "Open Configuration"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each command, so the count of 1 belongs to this one.
        shownDialogs.clear();
        Command(c.id);
        ASSERT_EQ(shownDialogs.size(), 1u);
        EXPECT_EQ(shownDialogs[0].title, c.title);
        EXPECT_TRUE(Document().IsUntitled());
        EXPECT_TRUE(Document().IsModified());
        EXPECT_EQ(DefaultFile(), "/kept/old.cfg");
        EXPECT_EQ(DefaultFolder(), "/kept");
    }
}

// Cancel at the save question must stop New before it empties the document or the default. The
// pages are still refreshed, so a "refresh0" note is expected even here.
TEST_F(ConfigurationCommandsTest, ACancelledNewKeepsTheDefaultConfiguration)
{
    SetDefaults("/kept/old.cfg", "/kept");
    Document().GetVehicleInfo().SetVin(u"UNSAVED");
    Document().SetModified(true);
    SequenceDialogHook hook({wxID_CANCEL});
    Command(MainCommand::kNewConfigurationId);
    ASSERT_EQ(hook.titles.size(), 1u);
    EXPECT_EQ(Narrow(Document().GetVehicleInfo().GetVin()), "UNSAVED");
    EXPECT_EQ(DefaultFile(), "/kept/old.cfg");
    EXPECT_EQ(DefaultFolder(), "/kept");
    EXPECT_TRUE(Noted("refresh0"));
}

// Unreadable, foreign and refused files all leave the document untitled and the defaults in place.
// An open that stored the path before the load succeeded would break this.
TEST_F(ConfigurationCommandsTest, AFailedOpenShowsItsErrorAndKeepsTheDefaults)
{
    const std::string garbage = folder.File("garbage.cfg");
    std::ofstream(garbage, std::ios::binary) << std::string("\x01\x02not a configuration\xff");
    // Well-formed XML with a different root element. It can be parsed, so it gets the message
    // about an invalid file and not the one about a failed open.
    const std::string otherRoot = folder.File("otherroot.cfg");
    std::ofstream(otherRoot) << "<?xml version=\"1.0\"?><some_other_file/>";
    // The root carries a password, which makes the program ask for one before it loads the file.
    const std::string locked = folder.File("locked.cfg");
    std::ofstream(locked) << "<?xml version=\"1.0\"?><brevikpro_configuration_file password=\"pw\">"
                             "<torvane_configuration_data/></brevikpro_configuration_file>";
    struct Case
    {
        std::string path;
        const char *message;
    } cases[] = {
        {folder.File("missing.cfg"), "Failed to open configuration file!"},
        {garbage, "Failed to open configuration file!"},
        {otherRoot, "Invalid configuration file!"},
        // The password prompt is answered with Cancel: the file is refused.
        {locked, "Failed to open configuration file!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        SetDefaults("/kept/old.cfg", "/kept");
        answers = {c.path};
        SequenceDialogHook hook({});
        Command(MainCommand::kOpenConfigurationId);
        // Stops the test if nothing was reported, because back() on an empty vector is undefined.
        // The last message is the one compared, as another dialog such as the password prompt may
        // come before it.
        ASSERT_FALSE(hook.messages.empty());
        EXPECT_EQ(hook.messages.back().rfind(c.message, 0), 0u) << hook.messages.back();
        EXPECT_EQ(hook.titles.back(), c.path);
        EXPECT_EQ(DefaultFile(), "/kept/old.cfg");
        EXPECT_EQ(DefaultFolder(), "/kept");
        EXPECT_TRUE(Document().IsUntitled());
    }
}

// Checks the form of the message, not just its text: one ordinary message box with the main window
// as its parent, and no start-up notice. The kind of problem decides the caption and the icon.
TEST_F(ConfigurationCommandsTest, ABadFileOpenedFromTheMenuIsToldInAModalBoxOverTheMainWindow)
{
    const std::string otherRoot = folder.File("otherroot.cfg");
    std::ofstream(otherRoot) << "<?xml version=\"1.0\"?><some_other_file/>";
    // The text breaks off inside a tag, so it is not well-formed XML and the parser fails on it.
    const std::string cut = folder.File("cut.cfg");
    std::ofstream(cut) << "<?xml version=\"1.0\"?><brevikpro_configuration_file password=\"\">"
                          "<torvane_configuration_data><vers";
    // This file is complete and well formed; only its tab type 9 is not supported. So it draws a
    // warning under a general caption, while the two files above are errors captioned with their
    // path.
    const std::string unknownTab = folder.File("unknowntab.cfg");
    std::ofstream(unknownTab)
        << "<?xml version=\"1.0\"?><brevikpro_configuration_file password=\"\">"
           "<torvane_configuration_data><version major=\"2\" minor=\"0\"/><dynamic_tab_list>"
           "<dynamic_tab_item><tab_title>T</tab_title><tab_type>9</tab_type>"
           "<dynamic_tab_item_data/></dynamic_tab_item></dynamic_tab_list>"
           "</torvane_configuration_data></brevikpro_configuration_file>";
    struct Case
    {
        std::string path;
        std::string caption;
        const char *message;
        long icon;
    } cases[] = {
        {otherRoot, otherRoot, "Invalid configuration file!", wxICON_ERROR},
        {cut, cut, "Failed to open configuration file!", wxICON_ERROR},
        {unknownTab, "Config File Load Error", "Error: unsupported tab type 9!", wxICON_WARNING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Collected while the dialog is showing, since its texts cannot be asked for after the
        // command has returned. The parent pointer is just compared with the frame.
        struct Seen
        {
            bool messageBox = false;
            bool startUpNotice = false;
            wxWindow *parent = nullptr;
            long style = 0;
            std::string caption;
            std::string message;
        };
        std::vector<Seen> seen;
        answers = {c.path};
        SequenceDialogHook hook({});
        hook.onDialog = [&seen](wxDialog *dialog) {
            // Null for a dialog that is not a message box; style and message then stay empty, and
            // the first check below names the cause.
            auto *box = dynamic_cast<wxMessageDialog *>(dialog);
            seen.push_back({box != nullptr, dynamic_cast<StartUpNotice *>(dialog) != nullptr,
                            dialog->GetParent(), box ? box->GetMessageDialogStyle() : 0,
                            dialog->GetTitle().utf8_string(),
                            box ? box->GetMessage().utf8_string() : std::string()});
        };
        Command(MainCommand::kOpenConfigurationId);
        // One bad file gives exactly one box. The check is fatal because the lines below read
        // seen[0].
        ASSERT_EQ(seen.size(), 1u);
        // The toolkit's own modal box, on the main window and centred on it: the main window
        // is up, so nothing waits for it to be drawn.
        EXPECT_TRUE(seen[0].messageBox);
        EXPECT_FALSE(seen[0].startUpNotice);
        EXPECT_EQ(seen[0].parent, frame);
        EXPECT_TRUE(seen[0].style & wxCENTRE);
        EXPECT_TRUE(seen[0].style & c.icon);
        EXPECT_TRUE(seen[0].style & wxOK);
        EXPECT_EQ(seen[0].caption, c.caption);
        EXPECT_EQ(seen[0].message.rfind(c.message, 0), 0u) << seen[0].message;
    }
}

// Runs through combinations of named and modified for the two documents. An asterisk must follow
// the name of the changed one alone: a titled, modified configuration with a new, modified log
// gives " - titled* - [New Log File*]".
TEST_F(ConfigurationCommandsTest, TheTitleMarksEachDocumentOnItsOwn)
{
    const std::string saved = folder.File("titled.cfg");
    const std::string logPath = folder.File("drive.lgf");
    LogFileController &log = frame->GetLogFileController();
    // Gives the log its file name once. The rows later switch just the flag that says whether a
    // name is still needed, so "drive" shows up again wherever logNamed is true.
    ASSERT_TRUE(log.SaveLogFile(PString(wxString::FromUTF8(logPath))));
    struct Case
    {
        bool titled;
        bool configurationModified;
        bool logNamed;
        bool logModified;
        std::string expected;
    } cases[] = {
        {false, false, false, false, " - New Configuration - [New Log File]"},
        {false, true, false, false, " - New Configuration* - [New Log File]"},
        {false, false, false, true, " - New Configuration - [New Log File*]"},
        // Both documents are shown by their names, not by the paths of their files.
        {true, true, false, true, " - titled* - [New Log File*]"},
        {true, false, true, false, " - titled - [drive]"},
        {false, true, true, true, " - New Configuration* - [drive*]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // The states are set directly instead of through commands, so the title is brought up to
        // date by the explicit call below once all the flags are in place.
        Document().SetUntitled(!c.titled);
        Document().SetFileName(c.titled ? PString(wxString::FromUTF8(saved)) : PString());
        Document().SetModified(c.configurationModified);
        log.SetNeedsSaveAs(!c.logNamed);
        log.SetModified(c.logModified);
        frame->UpdateTitle();
        EXPECT_EQ(Title(), c.expected);
    }
    // Puts both documents back to untitled and unmodified before the window goes.
    Document().SetUntitled(true);
    Document().SetFileName(PString());
    Document().SetModified(false);
    log.SetNeedsSaveAs(true);
    log.SetModified(false);
}

// Save As adds ".cfg" to a name typed without it and asks before that replaces a file; the
// program's own settings file is refused as a configuration; a chooser given no folder opens in
// the home folder, then where its kind was last left, never in the working folder.
TEST_F(ConfigurationCommandsTest, SaveDialogsAddTheirExtensionAndRefuseTheSettingsFile)
{
    Document().SetModified(true);
    answers = {folder.File("mine")};
    Command(MainCommand::kSaveConfigurationAsId);
    EXPECT_TRUE(std::filesystem::exists(folder.File("mine.cfg")));
    // The name without the extension must not exist as a second file.
    EXPECT_FALSE(std::filesystem::exists(folder.File("mine")));
    EXPECT_EQ(Narrow(Document().GetFileName()), folder.File("mine.cfg"));

    // The added extension names an existing file: No keeps it as it was.
    std::ofstream(folder.File("other.cfg")) << "kept";
    {
        // The chooser can only ask about the name as typed, "other", which is free. The conflict
        // arises once the extension is added, so the program has to ask by itself, and No must
        // stop the save.
        SequenceDialogHook hook({wxID_NO});
        answers = {folder.File("other")};
        Command(MainCommand::kSaveConfigurationAsId);
        ASSERT_EQ(hook.messages.size(), 1u);
        EXPECT_NE(hook.messages[0].find("already exists"), std::string::npos) << hook.messages[0];
    }
    std::ifstream other(folder.File("other.cfg"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "kept");
    // The refused name must not become the document's either: it stays at the last successful
    // save.
    EXPECT_EQ(Narrow(Document().GetFileName()), folder.File("mine.cfg"));

    // The global settings file is never written or read as a configuration, in its folder or
    // in the home folder where earlier versions kept it.
    for (const std::string &settingsFile :
         {GetGlobalSettingsPath().ToWxString().utf8_string(),
          (wxGetHomeDir() + wxS("/brevikpro.cfg")).utf8_string()}) {
    SCOPED_TRACE(settingsFile);
    // These paths lie outside the temporary folder and may or may not exist on the machine running
    // the test. The time is read only for an existing file, because last_write_time throws for a
    // missing one.
    const bool existed = std::filesystem::exists(settingsFile);
    const auto before = existed ? std::filesystem::last_write_time(settingsFile)
                                : std::filesystem::file_time_type();
    // Both directions are refused with one message and the document keeps its name. The comparison
    // of existence and write time after the loop shows that nothing was written.
    for (int id : {MainCommand::kSaveConfigurationAsId, MainCommand::kOpenConfigurationId}) {
        SCOPED_TRACE(id);
        SequenceDialogHook hook({wxID_OK});
        answers = {settingsFile};
        Command(id);
        ASSERT_EQ(hook.messages.size(), 1u);
        EXPECT_NE(hook.messages[0].find("program's own settings"), std::string::npos)
            << hook.messages[0];
        EXPECT_EQ(Narrow(Document().GetFileName()), folder.File("mine.cfg"));
    }
    EXPECT_EQ(std::filesystem::exists(settingsFile), existed);
    if (existed) {
        EXPECT_EQ(std::filesystem::last_write_time(settingsFile), before);
    }
    }

    // A kind never used opens at home; the next time where it was last left.
    Settings().SetLastFileDialogFolder(PString(u"Folder_tr"), PString());
    // The folder for this kind was just emptied, so the first of the three choosers has nothing to
    // return to. Clearing the list makes the indexes 0 to 2 below belong to these three.
    shownFolders.clear();
    answers = {folder.File("report.tr")};
    Command(MainCommand::kSaveTechLogId);
    std::filesystem::create_directories(folder.File("reports"));
    // A step into a subfolder, which the third chooser must then open. The missing extension also
    // shows that reports get ".tr" added, as checked at the end.
    answers = {folder.File("reports/again")};
    Command(MainCommand::kSaveTechLogId);
    // The third chooser is opened just to see its folder and is cancelled.
    answers = {};
    Command(MainCommand::kSaveTechLogId);
    ASSERT_EQ(shownFolders.size(), 3u);
    EXPECT_EQ(shownFolders[0], wxGetHomeDir().utf8_string());
    EXPECT_NE(shownFolders[0], wxGetCwd().utf8_string());
    EXPECT_EQ(shownFolders[1], folder.Path());
    EXPECT_EQ(shownFolders[2], folder.File("reports"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("reports/again.tr")));
}

// The log file's Save As and Open choosers keep the same rules: ".lgf" added to a name typed
// without it (asking before that replaces a file), and a chooser that opens where logs were last
// left, else at home.
TEST_F(ConfigurationCommandsTest, TheLogFileChoosersAddTheirExtensionAskBeforeReplacingAndReturn)
{
    // Both sources of a starting folder are emptied, the log folder setting and the folder last
    // used for this kind, so the first chooser has to fall back to the home folder.
    Settings().SetDefaultLogFileDirectory(u"");
    Settings().SetLastFileDialogFolder(PString(u"Folder_lgf"), PString());
    {
        // The hook answers the Save Log File dialog, while the chooser behind it goes to the
        // runner and takes its path from the queue. So one answer is enough here, and the next
        // block needs a second for the question about replacing.
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId});
        answers = {folder.File("trip")};
        Command(MainCommand::kSaveLogFileAsId);
        EXPECT_TRUE(hook.messages.empty());
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("trip.lgf")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("trip")));
    ASSERT_EQ(shownDialogs.size(), 1u);
    EXPECT_EQ(shownDialogs[0].title, "Save Log File");
    EXPECT_EQ(shownFolders[0], wxGetHomeDir().utf8_string());
    EXPECT_NE(shownFolders[0], wxGetCwd().utf8_string());

    // The added extension names an existing file: No keeps it as it was.
    std::ofstream(folder.File("older.lgf")) << "kept";
    {
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId, wxID_NO});
        answers = {folder.File("older")};
        Command(MainCommand::kSaveLogFileAsId);
        ASSERT_EQ(hook.messages.size(), 1u);
        EXPECT_NE(hook.messages[0].find("already exists"), std::string::npos) << hook.messages[0];
    }
    std::ifstream older(folder.File("older.lgf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "kept");

    // The log file manager's Load From File opens where the log was saved.
    shownFolders.clear();
    answers = {};
    {
        SequenceDialogHook hook({wxID_CANCEL});
        // Presses Load From File while the manager is showing. That opens a chooser inside it,
        // which the runner cancels for lack of an answer; the hook's own Cancel then closes the
        // manager.
        hook.onDialog = [](wxDialog *dialog) {
            if (!dynamic_cast<LogFileManagerDialog *>(dialog))
                return;
            wxWindow *button = dialog->FindWindow(LogFileManagerDialog::kLoadFromFileId);
            // Being in a lambda, a failure here leaves just the lambda, not the test, but it keeps
            // the null button from being used.
            ASSERT_NE(button, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, LogFileManagerDialog::kLoadFromFileId);
            click.SetEventObject(button);
            // The event starts at the button and, as a command event, travels up to the dialog,
            // where a real click would arrive too.
            button->GetEventHandler()->ProcessEvent(click);
        };
        Command(MainCommand::kOpenLogFileId);
        ASSERT_EQ(hook.titles, std::vector<std::string>{"Log File Manager"});
    }
    ASSERT_EQ(shownFolders.size(), 1u);
    // The folder was remembered by the successful save of "trip", so saving and opening logs share
    // one memory.
    EXPECT_EQ(shownFolders[0], folder.Path());
}

TEST_F(ConfigurationCommandsTest, DebugLevelAndTracingCommandsLogTheirLine)
{
    struct Case
    {
        int id;
        const char *line;
    } cases[] = {
        {10285, "Setting debug level to: Off."}, {10016, "Setting debug level to: 1."},
        {10048, "Setting debug level to: 3."},   {10017, "Setting debug level to: 5."},
        {10018, "Setting debug level to: 7."},   {10019, "Setting debug level to: 9."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Marks the end of the log before the command. Taking the text from there on keeps a line
        // from an earlier command out of the comparison.
        const size_t before = GetApp()->GetTechLogText().GetLength();
        Command(c.id);
        FlushLogLines();
        const std::string added = std::string(GetApp()->GetTechLogText().GetData()).substr(before);
        EXPECT_NE(added.find(c.line), std::string::npos) << added;
    }
    // The tracing item is a check item: the command carries its new state.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Built by hand because the Command helper takes just an id, while this item's handler
        // reads the new check state from the event's integer.
        wxCommandEvent event(wxEVT_MENU, MainCommand::kDebugTracingId);
        event.SetInt(on ? 1 : 0);
        frame->ProcessWindowEvent(event);
        EXPECT_EQ(IsDebugTracingEnabled(), on);
        EXPECT_TRUE(TechLogHas(on ? "Enabling debug tracing." : "Disabling debug tracing."));
    }
    // The table ended at level 9; this returns to the level that logs "1.".
    Command(10016);
}

// A report is one copy of the log, while sequential writing keeps adding to its file. Both use the
// chooser, and both have to report a path that cannot be written.
TEST_F(ConfigurationCommandsTest, TechnicalReportsAreWrittenWhereTheUserChose)
{
    const std::string report = folder.File("saved.tr");
    answers = {report};
    Command(MainCommand::kSaveTechLogId);
    ASSERT_EQ(shownDialogs.size(), 1u);
    EXPECT_EQ(shownDialogs[0].title, "Save Technical Report");
    EXPECT_EQ(shownDialogs[0].wildcard, "Technical Report Files (*.tr)|*.tr|All Files (*.*)|*.*");
    EXPECT_TRUE(shownDialogs[0].style & wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_GT(std::filesystem::file_size(report), 0u);

    // Sequential writing: every later line also goes to the file.
    const std::string mirror = folder.File("mirror.tr");
    answers = {mirror};
    Command(MainCommand::kStartSequentialWritingId);
    ASSERT_TRUE(std::filesystem::exists(mirror));
    // Taken before the new line is logged, so the growth measured below is due to what came after
    // the start.
    const auto sizeAtStart = std::filesystem::file_size(mirror);
    LogInfo(u"%s", u"a line after sequential writing began");
    // Without the flush the line might still be waiting when the size is read.
    FlushLogLines();
    EXPECT_GT(std::filesystem::file_size(mirror), sizeAtStart);

    // A folder that does not exist: the user is told, nothing is written.
    for (int id : {MainCommand::kSaveTechLogId, MainCommand::kStartSequentialWritingId}) {
        SCOPED_TRACE(id);
        // The parent folders are missing, so creating the file must fail. The box has to name the
        // path, so the user knows which file was meant.
        answers = {folder.File("no/such/folder/x.tr")};
        SequenceDialogHook hook({wxID_OK});
        Command(id);
        ASSERT_EQ(hook.titles, std::vector<std::string>{"Error"});
        EXPECT_NE(hook.messages[0].find("no/such/folder/x.tr"), std::string::npos);
    }
    // Cancel writes nothing and says nothing.
    SequenceDialogHook hook({});
    Command(MainCommand::kSaveTechLogId);
    EXPECT_TRUE(hook.titles.empty());
    // Stops the mirror before the folder goes.
    answers = {folder.File("last.tr")};
    Command(MainCommand::kStartSequentialWritingId);
}

namespace {

// A console page that writes what the main window hands it into a journal.
class JournalConsolePage : public TorvaneChildFrame, public ConsoleLogView
{
public:
    // The journal is borrowed and must outlive the page. The base is built empty and its window
    // made by Create, the usual two steps in wx.
    JournalConsolePage(TorvaneFrame *parent, std::vector<std::string> *journal) : m_journal(journal)
    {
        Create(parent, wxID_ANY, wxS("Console"), wxDefaultPosition, wxSize(400, 300));
    }
    void FreezeConsole() override { m_journal->push_back("freeze"); }
    void ThawConsole() override { m_journal->push_back("thaw"); }
    void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                           bool debug) override
    {
        // Writes the four flags as digits in the order info, trace, error, debug. A line with
        // trace and debug set thus ends in ":0101".
        m_journal->push_back(line.utf8_string() + ":" + std::to_string(info) +
                             std::to_string(trace) + std::to_string(error) + std::to_string(debug));
    }
    void ClearConsole() override { m_journal->push_back("clear"); }

private:
    std::vector<std::string> *m_journal;
};

// Based on the plain main window fixture, so the test can begin without a console page and add its
// own later.
class ConsoleAccessTest : public MainFrameTest
{
protected:
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
};

} // namespace

// The calls made before the page exists leave no trace: "lost" is missing from the final journal,
// so lines are not kept back and delivered later. After that the journal must hold each call once
// and in order.
TEST_F(ConsoleAccessTest, ConsoleCallsReachTheConsolePageOnceItExists)
{
    // Before the console page exists every call is harmless.
    frame->FreezeConsole();
    frame->AppendConsoleLine(wxS("lost"), true, false, false, false);
    frame->ThawConsole();
    Command(MainCommand::kClearConsoleId);

    frame->SetFixedPage(TorvaneFrame::kConsolePage, new JournalConsolePage(frame, &journal));
    frame->FreezeConsole();
    // The line contains markup and has to arrive unchanged, since turning it into plain text is
    // not the window's part.
    frame->AppendConsoleLine(wxS("<b>line</b>"), false, true, false, true);
    frame->ThawConsole();
    Command(MainCommand::kClearConsoleId);
    EXPECT_EQ(journal, (std::vector<std::string>{"freeze", "<b>line</b>:0101", "thaw", "clear"}));
}

TEST_F(ConfigurationCommandsTest, SaveAsProposesANameAndNeverTheSettingsFile)
{
    // No vehicle selected and never saved: a plain name.
    frame->GetVehicleManager().SelectVehicle(kNoVehicleKey);
    // With no answer queued the chooser is cancelled, so the document stays unsaved and just the
    // proposed name is looked at.
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_EQ(shownDialogs.size(), 1u);
    EXPECT_EQ(shownDialogs[0].name, "Configuration.cfg");
    // Once saved, its own name.
    answers = {folder.File("mine.cfg")};
    Command(MainCommand::kSaveConfigurationAsId);
    // The first of these two saves takes the queued path and gives the document its name. The
    // second is cancelled, and its proposal is entry 2, after the cancelled one at the start.
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_EQ(shownDialogs.size(), 3u);
    EXPECT_EQ(shownDialogs[2].name, "mine.cfg");
}

// Needs no window, as the name is computed from two strings.
TEST(ProposedConfigurationName, ComesFromTheFileOrTheVehicle)
{
    // An existing file name goes before the vehicle: with "track day.cfg" the Ford is ignored. The
    // folder is dropped and a missing ".cfg" added.
    const struct {
        const char16_t *current;
        const char16_t *vehicle;
        const char *proposed;
    } cases[] = {
        {u"", u"2004 Ford Focus Car", "2004 Ford Focus Car.cfg"},
        {u"", u"2004 A/B C:D", "2004 A_B C_D.cfg"},
        {u"", u"", "Configuration.cfg"},
        {u"", u"  ", "Configuration.cfg"},
        {u"/some/folder/track day.cfg", u"2004 Ford Focus Car", "track day.cfg"},
        {u"/some/folder/old", u"", "old.cfg"},
        {u"", u"brevikpro", "brevikpro 1.cfg"},
        {u"/home/user/BrevikPro.cfg", u"", "BrevikPro 1.cfg"},
    };
    // Traced examples: "2004 A/B C:D" becomes "2004 A_B C_D.cfg", since a slash or colon does not
    // belong in a file name, and two blanks count as no vehicle. "brevikpro" in any mix of case
    // shown gets " 1" added, so the proposal does not match the settings file's name.
    for (const auto &c : cases)
        EXPECT_EQ(ProposeConfigurationFileName(c.current, c.vehicle).utf8_string(), c.proposed)
            << PString(c.vehicle).ToWxString();
}
