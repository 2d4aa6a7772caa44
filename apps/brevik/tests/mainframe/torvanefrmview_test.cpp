// The view, tool, help and language commands of a real main window: the pane
// and status-bar toggles with their check marks, the calculator windows, the
// tool dialogs, the help books and a missing one, online support and the language commands
// with their notice.
#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/log.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>
#include <wx/html/helpwnd.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/webbrowser.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/tools/pcalc.h"
#include "commandstestsupport.h"
#include "sizingexpectations.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Records each dialog's title and id and answers Cancel.
class DialogRecorder : public wxModalDialogHook
{
public:
    // Registered for the object's lifetime, so a recorder in an inner block sees just the dialogs
    // opened in that block.
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }
    // Message and style are filled for message boxes alone. For other dialogs they stay empty and
    // 0.
    struct Shown
    {
        std::string title;
        int id;
        std::string message;
        long style;
    };
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog *dialog) override
    {
        // The values are copied out because the tests look at them after the command has returned,
        // when the dialog may be gone.
        Shown entry{dialog->GetTitle().utf8_string(), dialog->GetId(), "", 0};
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            entry.message = box->GetMessage().utf8_string();
            entry.style = box->GetMessageDialogStyle();
        }
        shown.push_back(entry);
        // Calling an empty std::function would throw, and most tests set none. The entry is
        // already stored when the callback runs.
        if (onDialog)
            onDialog(dialog);
        // Any value but wxID_NONE keeps the dialog from being shown, and the command goes on as if
        // the user had cancelled.
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}

public:
    // Runs while the dialog would be shown, before it is answered.
    std::function<void(wxDialog *)> onDialog;
};

class ViewCommandsTest : public CommandsTest
{
protected:
    // Asks the pane manager, whose record decides whether a pane is laid out, and not the window
    // itself.
    bool PaneShown(wxWindow *window) { return frame->GetAuiManager().GetPane(window).IsShown(); }
};

} // namespace

TEST_F(ViewCommandsTest, PaneTogglesFollowTheirCheckMarks)
{
    // The status bar is asked directly through its own window, unlike the other two, which are
    // asked as panes. A function for each case lets one loop serve both kinds.
    struct Case
    {
        const char *name;
        int id;
        std::function<bool()> shown;
    } cases[] = {
        {"tool bar", MainCommand::kViewToolBarId,
         [this] { return PaneShown(frame->GetMainToolBar()); }},
        {"data control panel", MainCommand::kViewDataControlPanelId,
         [this] { return PaneShown(frame->GetDataControlPanel()); }},
        {"status bar", MainCommand::kViewStatusBarId,
         [this] { return frame->GetTorvaneStatusBar()->IsShown(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The commands only toggle, so every expectation below depends on starting from "shown".
        // Two toggles bring the case back to where it began.
        ASSERT_TRUE(c.shown());
        EXPECT_TRUE(Update(c.id).checked);
        Command(c.id);
        EXPECT_FALSE(c.shown());
        EXPECT_FALSE(Update(c.id).checked);
        Command(c.id);
        EXPECT_TRUE(c.shown());
        EXPECT_TRUE(Update(c.id).checked);
    }
}

TEST_F(ViewCommandsTest, FullScreenTwiceBringsBothPanesBackEvenWhenOneWasHidden)
{
    // Leaving full screen shows both panes, the hidden one too. That is the behaviour under test,
    // and it also gives the second round the same start as the first.
    for (int hidden : {MainCommand::kViewToolBarId, MainCommand::kViewDataControlPanelId}) {
        SCOPED_TRACE(hidden);
        Command(hidden);
        ASSERT_FALSE(Update(hidden).checked);
        Command(MainCommand::kFullScreenId);
        EXPECT_TRUE(frame->IsFullScreen());
        EXPECT_FALSE(PaneShown(frame->GetMainToolBar()));
        EXPECT_FALSE(PaneShown(frame->GetDataControlPanel()));
        // The full-screen tool bar runs opposite to the other panes: there while they are gone,
        // and gone when they return.
        EXPECT_TRUE(PaneShown(frame->GetFullScreenToolBar()));
        Command(MainCommand::kFullScreenId);
        EXPECT_FALSE(frame->IsFullScreen());
        EXPECT_TRUE(PaneShown(frame->GetMainToolBar()));
        EXPECT_TRUE(PaneShown(frame->GetDataControlPanel()));
        EXPECT_FALSE(PaneShown(frame->GetFullScreenToolBar()));
    }
}

TEST_F(ViewCommandsTest, EachCalculatorCommandOpensAnotherCalculator)
{
    Command(MainCommand::kCalculatorId);
    Command(MainCommand::kCalculatorId);
    std::vector<PCalc *> calculators;
    for (wxWindow *child : frame->GetChildren()) {
        if (auto *calculator = dynamic_cast<PCalc *>(child))
            calculators.push_back(calculator);
    }
    // Two commands must give two windows, so the second does not just bring the first to the
    // front.
    ASSERT_EQ(calculators.size(), 2u);
    for (PCalc *calculator : calculators) {
        // Both calculators carry the same id, so they are told apart by their pointers and cannot
        // be found singly by id.
        EXPECT_EQ(calculator->GetId(), 28000);
        EXPECT_EQ(calculator->GetTitle(), GetEditionTitle() + " Calculator");
        EXPECT_TRUE(calculator->IsShown());
        calculator->Destroy();
    }
}

TEST_F(ViewCommandsTest, ToolDialogsOpenUnderTheirIdsAndTitles)
{
    // The command's id and the dialog's id are different numbers, such as 10096 for the command
    // and 10097 for the dialog it opens.
    struct Case
    {
        int command;
        const char *title;
        int id;
    } cases[] = {
        {MainCommand::kScriptEditorId, "Script List", 10346},
        {10096, "Plugin Manager", 10097},
        {10009, "Log File Manager", 10345},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh recorder for each case keeps the count at one and index 0 on the dialog just
        // opened.
        DialogRecorder recorder;
        Command(c.command);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].title, c.title);
        EXPECT_EQ(recorder.shown[0].id, c.id);
    }
    {
        // The vehicle manager is the fleet database's own window: without an open database it
        // only says so.
        DialogRecorder recorder;
        Command(10371);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].title, "Error");
        // Only part of the text is compared, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(recorder.shown[0].message.find("vehicle manager database has not been opened"),
                  std::string::npos);
    }
    // The script editor waits for every capture to end, and says what to stop first; the other
    // tools do not wait.
    for (ObdiiCaptureMode mode : {kObdiiCaptureMonitoring, kObdiiCaptureRecording}) {
        SetObdiiConnected(1);
        SetCaptureMode(mode);
        UiState state = Update(MainCommand::kScriptEditorId);
        // The command stays enabled during a capture: the refusal comes as a message when it is
        // chosen, not as a greyed item.
        EXPECT_TRUE(state.enabled);
        DialogRecorder recorder;
        Command(MainCommand::kScriptEditorId);
        ASSERT_EQ(recorder.shown.size(), 1u);
        // The title tells the two outcomes apart: "Script Editor" is the message that refuses,
        // "Script List" the dialog itself.
        EXPECT_EQ(recorder.shown[0].title, "Script Editor");
        EXPECT_NE(recorder.shown[0].message.find("Stop logging (Logging > Stop)"), std::string::npos)
            << recorder.shown[0].message;
    }
    SetCaptureMode(kObdiiCaptureIdle);
    EXPECT_TRUE(Update(MainCommand::kScriptEditorId).enabled);
}

TEST_F(ViewCommandsTest, ToolDialogsCloseThroughTheDesktopsButtonRow)
{
    for (int command : {MainCommand::kScriptEditorId, 10096}) {
        SCOPED_TRACE(command);
        DialogRecorder recorder;
        bool checked = false;
        recorder.onDialog = [&](wxDialog *dialog) {
            // The callback runs before the modal run would start, when the dialog has not been
            // shown yet. It is shown without being modal and events are processed, so that the
            // layout is done before positions are measured. It is hidden again before the hook
            // answers.
            dialog->Show();
            ProcessEventsAndIdle();
            // Close is the affirmative button: every way out of these dialogs runs it.
            EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "&Close");
            EXPECT_TRUE(sizing::InButtonRowAtTheRight(dialog, wxID_OK));
            dialog->Hide();
            checked = true;
        };
        Command(command);
        // Guards the checks inside the callback, which would be passed over without a word if no
        // dialog opened.
        EXPECT_TRUE(checked);
    }
}

TEST_F(ViewCommandsTest, AMissingHelpBookIsToldWithItsPath)
{
    // The shipped books are always there in the build tree: a controller without a book stands
    // for one that is missing.
    const wxString missing = wxS("help/en/nosuchbook");
    wxHtmlHelpController empty(wxHF_DEFAULT_STYLE, nullptr);
    {
        // Silences the toolkit's own log message about the missing book. The inner block ends that
        // before ShowHelpBook runs, so what is recorded later is not affected by it.
        wxLogNull quiet;
        EXPECT_FALSE(empty.Initialize(TorvaneFrame::ResolveHelpBook(missing)));
    }
    const wxString path = TorvaneFrame::ResolveHelpBook(missing);
    // The book is looked for in the shipped-data folder, never the current one.
    EXPECT_TRUE(wxIsAbsolutePath(path));
    EXPECT_TRUE(path.EndsWith(missing));
    DialogRecorder recorder;
    frame->ShowHelpBook(&empty, missing);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].title, "Error");
    // The whole message is compared, so the path told to the user must be the very one
    // ResolveHelpBook gives.
    EXPECT_EQ(recorder.shown[0].message,
              "The help book could not be found:\n" + path.utf8_string());
    EXPECT_TRUE(recorder.shown[0].style & wxICON_ERROR);
}

TEST_F(ViewCommandsTest, AHelpBookThatIsThereButDoesNotOpenIsNamedWithItsCauseNeverAsNotFound)
{
    // The books are looked for under the shipped-data folder: a name that climbs out of it
    // reaches a folder of the test's own.
    testsupport::TempDir dir;
    // The folder is learned by resolving a made-up name and taking its parent, so the test need
    // not know where the data is kept.
    const std::filesystem::path share =
        std::filesystem::path(TorvaneFrame::ResolveHelpBook(wxS("x")).utf8_string()).parent_path();
    // With the data in /opt/app/share and the test's folder at /tmp/abc this gives
    // ../../../tmp/abc, which leads from the one to the other when it is appended.
    const std::string relative = std::filesystem::relative(dir.Path(), share).string();
    const struct {
        const char *name;
        // The damaged bytes begin as a zip archive does and then break off. The blank after \x04
        // also ends the escape: a hex digit straight behind it, such as the c of "cut", would be
        // read as part of the number.
        std::string bytes;
        const char *cause;
    } books[] = {
        {"damaged", "PK\x03\x04 cut short", "The file is damaged or is no help book."},
        {"empty", "", "The file is empty."},
    };
    for (const auto &book : books) {
        SCOPED_TRACE(book.name);
        const std::string file = dir.File(std::string(book.name) + ".zip");
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the controller reads them.
        std::ofstream(file, std::ios::binary) << book.bytes;
        const wxString name = wxString::FromUTF8(relative + "/" + book.name);
        wxHtmlHelpController controller(wxHF_DEFAULT_STYLE, nullptr);
        {
            wxLogNull quiet;
            // The result is not checked here, as the test is about what ShowHelpBook says
            // afterwards.
            controller.Initialize(TorvaneFrame::ResolveHelpBook(name));
        }
        DialogRecorder recorder;
        frame->ShowHelpBook(&controller, name);
        ASSERT_EQ(recorder.shown.size(), 1u);
        const std::string &message = recorder.shown[0].message;
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the text.
        EXPECT_EQ(message.rfind("The help book could not be opened:\n\n", 0), 0u) << message;
        // The name handed in has no extension, but the message must name the real file, then a
        // blank line and the cause, as in "empty.zip", blank line, "The file is empty."
        EXPECT_NE(message.find(std::string(book.name) + ".zip\n\n" + book.cause), std::string::npos)
            << message;
        EXPECT_EQ(message.find("could not be found"), std::string::npos) << message;
        std::ifstream in(file, std::ios::binary);
        // Reads the file back byte for byte, blanks included, to see that the failed opening left
        // it unchanged.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), book.bytes);
    }
}

TEST_F(ViewCommandsTest, HelpCommandsOpenTheirBooksAtTheContents)
{
    struct Case
    {
        int id;
        wxString book;
        const char *firstPage;
    } cases[] = {{MainCommand::kHelpId, GetHelpPath(wxS("EN")), "Welcome"},
                 {MainCommand::kScriptApiReferenceId, GetScriptApiHelpPath(wxS("EN")),
                  "Script API Reference"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.book.utf8_string());
        const wxString path = TorvaneFrame::ResolveHelpBook(c.book);
        EXPECT_TRUE(wxIsAbsolutePath(path));
        EXPECT_TRUE(path.EndsWith(c.book));
        DialogRecorder recorder;
        Command(c.id);
        ProcessEventsAndIdle();
        // The text after << is evaluated only when the check fails, and then the list has an
        // entry, so index 0 is within range.
        EXPECT_TRUE(recorder.shown.empty()) << recorder.shown[0].message;
        // The help window is not returned by the command, so it is looked for among the top-level
        // windows. Hidden ones are passed over.
        wxHtmlHelpFrame *help = nullptr;
        for (wxWindow *window : wxTopLevelWindows)
            if (auto *found = dynamic_cast<wxHtmlHelpFrame *>(window); found && found->IsShown())
                help = found;
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle().utf8_string(),
                  c.firstPage);
        // Readable and centred in the work area, not the toolkit's 700x480 in the corner.
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxRect rect = help->GetRect();
        // On a work area smaller than the wanted size the area itself is the bound: at 800 pixels
        // wide, 800 are asked for instead of 900.
        EXPECT_GE(rect.width, std::min(900, area.width));
        EXPECT_GE(rect.height, std::min(640, area.height));
        EXPECT_TRUE(area.Contains(rect));
        // Compares the gap on the left with the one on the right. In an area 1280 wide from 0, a
        // window 900 wide at 190 has its right edge at 1089 and the area at 1279, so both gaps are
        // 190. Two pixels are allowed for rounding.
        EXPECT_LE(std::abs((rect.x - area.x) - (area.GetRight() - rect.GetRight())), 2);
        EXPECT_LE(std::abs((rect.y - area.y) - (area.GetBottom() - rect.GetBottom())), 2);
        help->Close(true);
        // Lets the closed window be destroyed, so the next round does not find it in place of its
        // own.
        ProcessEventsAndIdle();
    }
}

// The help's contents tree opens as wide as its titles: every title, its branch opened, shows
// whole beside the page, which keeps at least half the window.
TEST_F(ViewCommandsTest, HelpContentsShowEveryTitleWholeBesideThePage)
{
    DialogRecorder recorder;
    Command(MainCommand::kHelpId);
    ProcessEventsAndIdle();
    wxHtmlHelpFrame *help = nullptr;
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *found = dynamic_cast<wxHtmlHelpFrame *>(window); found && found->IsShown())
            help = found;
    ASSERT_NE(help, nullptr);
    wxTreeCtrl *tree = help->GetHelpWindow()->GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    // An item inside a closed branch has no rectangle on screen, so GetBoundingRect would fail for
    // it below.
    tree->ExpandAll();
    // The desktop lays the panes out again after the sash moved: a generous wait for it.
    const wxSplitterWindow *sash = help->GetHelpWindow()->GetSplitterWindow();
    // At most 500 rounds with 10 ms of sleep, about five seconds. Running out is no failure in
    // itself: the measurements that follow decide.
    for (int wait = 0; wait < 500; ++wait) {
        ProcessEventsAndIdle();
        // The tree counts as laid out when it comes within 40 pixels of the sash: with the sash at
        // 300, a client width of 260 is enough.
        if (tree->GetClientSize().x + 40 >= sash->GetSashPosition())
            break;
        wxMilliSleep(10);
    }
    std::vector<std::string> cut;
    size_t titles = 0;
    // Walks the tree with a stack instead of recursion. The root is only the starting point: its
    // children and everything below them are measured, not the root.
    std::vector<wxTreeItemId> pending{tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            pending.push_back(item);
            wxRect rect;
            // The last argument asks for the rectangle of the text alone and not of the whole row,
            // which would reach across the tree.
            ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
            ++titles;
            // GetRight is the last column the text covers. A client area 200 wide has columns 0 to
            // 199, so 199 still fits and 200 is cut.
            if (rect.GetRight() >= tree->GetClientSize().x)
                cut.push_back(tree->GetItemText(item).utf8_string() + " ends at " +
                              std::to_string(rect.GetRight()) + " in " +
                              std::to_string(tree->GetClientSize().x));
        }
    }
    // An empty or nearly empty tree would have nothing cut off and pass the next check, so a
    // minimum number of titles is required.
    EXPECT_GE(titles, 10u);
    // Comparing with an empty list, and not just its size, makes a failure print each cut title
    // with its numbers.
    EXPECT_EQ(cut, std::vector<std::string>{});
    const wxSplitterWindow *splitter = help->GetHelpWindow()->GetSplitterWindow();
    EXPECT_LE(splitter->GetSashPosition(), help->GetClientSize().x / 2 + 1);
    help->Close(true);
    ProcessEventsAndIdle();
}

TEST_F(ViewCommandsTest, OnlineSupportOpensTheMakersAddress)
{
    std::vector<std::string> opened;
    bool answer = true;
    // The launcher holds references to the locals of this test, so it has to be taken out again
    // before they go out of scope.
    SetWebBrowserLauncher([&](const wxString &url) {
        opened.push_back(url.utf8_string());
        return answer;
    });
    DialogRecorder recorder;
    Command(MainCommand::kOnlineSupportId);
    EXPECT_EQ(opened, std::vector<std::string>{GetCompanyWebAddress().utf8_string()});
    EXPECT_TRUE(recorder.shown.empty());
    // A browser that cannot start: one box, with the address to copy.
    answer = false;
    std::string shownAddress;
    // Starts as false, so a box without any text field fails the check as an editable one does.
    bool readOnly = false;
    recorder.onDialog = [&](wxDialog *dialog) {
        if (auto *box = dynamic_cast<wxTextEntryDialog *>(dialog)) {
            shownAddress = box->GetValue().utf8_string();
            for (wxWindow *child : box->GetChildren()) {
                if (auto *field = dynamic_cast<wxTextCtrl *>(child))
                    readOnly = !field->IsEditable();
            }
        }
    };
    Command(MainCommand::kOnlineSupportId);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].title, "Online Support");
    // The address is taken from the box's value, the text a user can select and copy.
    EXPECT_EQ(shownAddress, GetCompanyWebAddress().utf8_string());
    EXPECT_TRUE(readOnly);
    SetWebBrowserLauncher(nullptr);
}

// The desktop's own opener: xdg-open from the PATH gets the address as its one argument; with
// none on the PATH nothing starts and the toolkit shows no box of its own.
TEST_F(ViewCommandsTest, OnlineSupportHandsTheAddressToXdgOpenOrShowsItToCopy)
{
    testsupport::TempDir folder;
    const std::string marker = folder.File("opened.txt");
    const std::string script = folder.File("xdg-open");
    {
        std::ofstream out(script);
        // The script writes the number of arguments and the first one to a .part file and then
        // renames it. The marker therefore appears with its content complete, and the wait for it
        // cannot catch a half-written file.
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << marker << ".part' && mv '" << marker
            << ".part' '" << marker << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    wxString oldPath;
    // PATH belongs to the whole process, so the old value is kept and put back at the end for the
    // tests that follow.
    wxGetEnv(wxS("PATH"), &oldPath);
    // The test's folder stands first, so its xdg-open is found before an installed one. The system
    // folders stay on the path because the script needs mv.
    wxSetEnv(wxS("PATH"), wxString::FromUTF8(folder.Path()) + wxS(":/usr/bin:/bin"));
    {
        DialogRecorder recorder;
        Command(MainCommand::kOnlineSupportId);
        EXPECT_TRUE(recorder.shown.empty());
        // The opener runs as a process of its own, so its marker may come some time after the
        // command has returned.
        ASSERT_TRUE(WaitForWindowEvents([&] { return std::filesystem::exists(marker); }));
        std::ifstream in(marker);
        std::string seen;
        std::getline(in, seen);
        // The 1 is the argument count: the address arrives as one argument, not split or joined by
        // others.
        EXPECT_EQ(seen, "1|" + GetCompanyWebAddress().utf8_string());
    }
    // Nothing was created under this name, so the search for an opener finds none.
    wxSetEnv(wxS("PATH"), wxString::FromUTF8(folder.File("none")));
    {
        wxLogNull quiet;
        DialogRecorder recorder;
        Command(MainCommand::kOnlineSupportId);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].title, "Online Support");
    }
    // An opener that starts but hands the address to no browser ends with a failure, as
    // xdg-open does where no browser is installed (3: a required tool was not found), or
    // where the browser cannot start (4): the box comes once it has ended, and only one.
    for (const int code : {3, 4}) {
        SCOPED_TRACE(code);
        // Each exit code gets a folder and a marker of its own, so a file left by the first round
        // cannot stand in for the second.
        const std::string failing = folder.File("failing" + std::to_string(code));
        std::filesystem::create_directories(failing);
        const std::string ran = folder.File("ran" + std::to_string(code));
        {
            std::ofstream out(failing + "/xdg-open");
            out << "#!/bin/sh\ntouch '" << ran << "'\necho 'xdg-open: no method available for opening' >&2\nexit "
                << code << "\n";
        }
        std::filesystem::permissions(failing + "/xdg-open", std::filesystem::perms::owner_all);
        wxSetEnv(wxS("PATH"), wxString::FromUTF8(failing) + wxS(":/usr/bin:/bin"));
        DialogRecorder recorder;
        Command(MainCommand::kOnlineSupportId);
        // The exit code is known only after the opener has ended, so the box comes later than the
        // command and has to be waited for.
        ASSERT_TRUE(WaitForWindowEvents([&] { return !recorder.shown.empty(); }));
        EXPECT_TRUE(std::filesystem::exists(ran)) << "the opener ran";
        // Another round of events gives a second box the chance to appear before they are counted.
        ProcessEventsAndIdle();
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].title, "Online Support");
    }
    wxSetEnv(wxS("PATH"), oldPath);
}

TEST_F(ViewCommandsTest, LanguageCommandsStoreTheCodeAndShowTheNotice)
{
    // Kept so that the end of the test can undo the change in both places: the stored setting and
    // the locale the running application uses.
    const PString original = Settings().GetLocale();
    struct Case
    {
        int id;
        const char *code;
    } cases[] = {{10082, "DE"},
                 {10168, "PT"},
                 {10169, "NL"},
                 {10000, "PL"},
                 {10006, "IT"},
                 {10393, "ES"},
                 {10394, "EL"},
                 {10008, "SV"},
                 {10081, "EN"},
                 // The language already chosen still goes through every step.
                 {10081, "EN"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        DialogRecorder recorder;
        Command(c.id);
        // Checked after the dialog was answered with Cancel, so the code is stored whatever the
        // answer to the notice is.
        EXPECT_EQ(Settings().GetLocale().ToWxString(), c.code);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].title, "Language Change");
        EXPECT_EQ(recorder.shown[0].message,
                  "You have just changed the language. You will need to restart "
                  "this application "
                  "for this change to fully take effect.");
        EXPECT_TRUE(recorder.shown[0].style & wxICON_INFORMATION);
        // No catalog is installed for these languages: the texts stay English.
        EXPECT_EQ(wxGetTranslation("New Configuration"), "New Configuration");
    }
    Settings().SetLocale(original.GetData());
    GetApp()->SetupLocale(original);
}
