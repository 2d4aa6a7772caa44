// The main window's start-up and close with the real worker, the real fleet database file and
// the real settings: what the user is told, in which order, and what the close leaves behind.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <sqlite3.h>

#include "base/sql/psqldatabase.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/diagnostics/connectpromptdialog.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"
#include "pwidgets/unitformat/unitformatsettings.h"
#include <wx/propgrid/propgrid.h>
#include "brevik/documents/vehiclemanager.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "recordingpage.h"
#include "vehicledialogsupport.h"
#include "support/tempdir.h"

namespace {

const char kNotCompatible[] = "The vehicle manager database is not compatible with this version "
                              "of the software. Please update to the latest software version.";
const char kSelectVehicle[] = "You have not yet selected a vehicle. Please select one now.\n\n"
                              "If this is your first time running the software, please create a "
                              "new vehicle then select it.\n";

class MainFrameLifecycleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        Settings().SetShowConnectPromptDialog(false);
        Settings().SetLastSelectedVehicleKey(-1);
        Settings().SetDefaultConfigFile(u"");
        UseDatabase(folder.File("fleet.db"));
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            ProcessEventsAndIdle();
        }
        EXPECT_FALSE(IsObdiiWorkerRunning());
        SetBlockingPromptsReleased(false);
        Settings().SetDatabasePath(u"");
        Settings().SetShowConnectPromptDialog(true);
    }

    GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    void UseDatabase(const std::string &path)
    {
        Settings().SetDatabasePath(PString(wxString::FromUTF8(path)).c_str());
    }

    void Open()
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
    }

    std::vector<std::string> StartUpMessages(int answer)
    {
        AnsweringDialogHook hook(answer);
        Open();
        frame->StartUp();
        std::vector<std::string> messages;
        for (const auto &shown : hook.shown)
            messages.push_back(shown.message.empty() ? "[" + shown.caption + "]" : shown.message);
        return messages;
    }

    // A fleet file with a vehicle, closed again so that start-up opens it itself.
    uint32_t MakeFleetWithVehicle(const std::string &path)
    {
        FleetDatabase fleet;
        EXPECT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        uint32_t key = kNoVehicleKey;
        EXPECT_EQ(fleet.AddVehicle(key, PString(u"OBDII_GENERIC"), 0, PString(u"2004"), PString(u"Ford"),
                                   PString(u"Focus"), PString(u"Car")),
                  kFleetDbSuccess);
        fleet.Close();
        return key;
    }

    testsupport::TempDir folder;
    TorvaneFrame *frame = nullptr;
};

TEST_F(MainFrameLifecycleTest, FleetDatabaseFailuresAreToldOnceEach)
{
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        std::vector<std::string> expected;
        bool offersNew = false; // first asks whether to start a new database (kept: no)
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const std::string &path) { std::ofstream(path) << "plain text, not a fleet file\n"; },
         {"Failed to open vehicle manager database! Error: 101"},
         true},
        {"written for a later program",
         [](const std::string &path) {
             {
                 FleetDatabase fleet;
                 ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate),
                           kFleetDbSuccess);
             }
             PSqlDatabase raw;
             raw.Open(PString(wxString::FromUTF8(path)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
                      ObdiiGetDefaultFleetDatabasePassPhrase());
             raw.ExecuteUpdateUtf8("UPDATE _FLEET_MASTER_LIST_ SET COMPATIBILITY_LEVEL = 999;");
             raw.Close();
         },
         {kNotCompatible, "Failed to open vehicle manager database! Error: 108"}},
        // A first run: the file is made, and the user is asked for a vehicle (the manager opens).
        {"new file", [](const std::string &) {}, {kSelectVehicle, "[Vehicle Manager]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".db");
        c.make(path);
        UseDatabase(path);
        std::vector<std::string> messages = StartUpMessages(wxID_OK);
        if (c.offersNew) {
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages[0].find("cannot be opened"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
            messages.erase(messages.begin());
        }
        EXPECT_EQ(messages, c.expected);
        EXPECT_TRUE(IsObdiiWorkerRunning());
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
        EXPECT_FALSE(IsObdiiWorkerRunning());
    }
}

TEST_F(MainFrameLifecycleTest, FirstRunCanAddAVehicle)
{
    UseDatabase(folder.File("first-run.db"));
    // The manager's New Vehicle, the settings dialog filled in, then Select Vehicle.
    struct AddsVehicle : AnsweringDialogHook {
        AddsVehicle() : AnsweringDialogHook(wxID_OK) {}
        int Enter(wxDialog *dialog) override
        {
            if (auto *settings = dynamic_cast<VehicleSettingsDialog *>(dialog)) {
                FillVehicleSettingsAndPressOk(settings, "2004", "Buick", "Century", "Gasoline",
                                              "Ann");
                return wxID_OK;
            }
            if (auto *managerDialog = dynamic_cast<VehicleManagerDialog *>(dialog)) {
                PressButton(managerDialog, 10350);
                added = managerDialog->GetSelectedRowKey() != kNoVehicleKey;
                PressButton(managerDialog, wxID_OK);
            }
            return AnsweringDialogHook::Enter(dialog);
        }
        bool added = false;
    } hook;
    Open();
    frame->StartUp();
    EXPECT_TRUE(hook.added);
    VehicleManager &manager = frame->GetVehicleManager();
    EXPECT_TRUE(manager.SelectedVehicleExists());
    EXPECT_EQ(Settings().GetLastSelectedVehicleKey(),
              static_cast<int32_t>(manager.GetSelectedVehicleKey()));
}

TEST_F(MainFrameLifecycleTest, RemembersTheVehicleAndOffersToConnectOnlyWhenAsked)
{
    const std::string path = folder.File("fleet-with-vehicle.db");
    const uint32_t key = MakeFleetWithVehicle(path);
    UseDatabase(path);
    Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(key));
    EXPECT_TRUE(StartUpMessages(wxID_OK).empty());
    EXPECT_EQ(frame->GetVehicleManager().GetSelectedVehicleKey(), key);
    EXPECT_EQ(frame->GetTitle(), GetApplicationTitle() + wxS(" - New Configuration - [New Log File]"));
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;

    // Switched on, the offer comes last; Cancel connects nothing.
    Settings().SetShowConnectPromptDialog(true);
    AnsweringDialogHook hook(5101);
    Open();
    frame->StartUp();
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].caption, "Vehicle Connection");
    ProcessEventsAndIdle();
    EXPECT_FALSE(IsObdiiConnected());
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;

    // OK runs the Connect command, whose dialog then asks (and is cancelled here).
    struct CancelsConnect : AnsweringDialogHook {
        CancelsConnect() : AnsweringDialogHook(5100) {}
        int Enter(wxDialog *dialog) override
        {
            AnsweringDialogHook::Enter(dialog);
            return dialog->GetTitle() == wxS("Vehicle Connection") ? 5100 : 5101;
        }
    } connect;
    Open();
    frame->StartUp();
    ASSERT_EQ(connect.shown.size(), 2u);
    EXPECT_EQ(connect.shown[1].caption, "Connect...");
    EXPECT_FALSE(IsObdiiConnected());
}

TEST_F(MainFrameLifecycleTest, TheUnitFormatPageShowsTheRestoredSettings)
{
    const std::string path = folder.File("fleet-units.db");
    const uint32_t key = MakeFleetWithVehicle(path);
    UseDatabase(path);
    Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(key));
    {
        UnitFormatSettings stored;
        ASSERT_TRUE(stored.SetCurrentValue(u"Distance", u"km"));
        Settings().SetUnitFormatSettingsString(stored.WriteXml().GetData());
    }
    EXPECT_TRUE(StartUpMessages(wxID_OK).empty());
    auto *page = dynamic_cast<UnitFormatSettingsFrame *>(frame->GetUnitFormatSettingsFrame());
    ASSERT_NE(page, nullptr);
    wxPropertyGrid *grid = page->GetPanel()->GetPropertyGrid();
    size_t rows = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        ++rows;
    EXPECT_GT(rows, 3u);
    wxPGProperty *distance = grid->GetPropertyByName(wxS("Distance"));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->GetValueAsString(), "km");
    Settings().SetUnitFormatSettingsString(u"");
}

TEST_F(MainFrameLifecycleTest, SystemReportListsTheMachineInOrder)
{
    AnsweringDialogHook hook(wxID_OK);
    Open();
    OutputLogStringInfo line;
    FlushLogLines();
    while (PopLogLine(line)) {
    }
    frame->LogSystemInformation();
    std::vector<std::string> lines;
    while (PopLogLine(line)) {
        std::string text = line.text.utf8_string();
        // Without the stamp and the kind's prefix.
        text = std::regex_replace(text, std::regex(R"(^\[[0-9:.]+\] (\tDEBUG: )?)"), "");
        lines.push_back(text);
    }
    ASSERT_GE(lines.size(), 23u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})")))
        << lines[0];
    EXPECT_EQ(lines[1], (GetEditionTitle() + wxS(" ") + GetVersionString()).utf8_string());
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(wxWidgets 3\.\d+\.\d+)"))) << lines[2];
    const std::vector<std::string> patterns = {
        R"(Product Type: .*)", R"(OS directory: /)", R"(Free Memory: \d{7,} Bytes)",
        R"(\d+ Disk Total Bytes, \d+ Disk Free Bytes)", R"(CWD: /.*)", R"(Process Id: \d+)",
        R"(argc: \d+)"};
    for (size_t i = 0; i < patterns.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[4 + i], std::regex(patterns[i]))) << lines[4 + i];
    const auto has = [&lines](const std::string &wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    };
    EXPECT_TRUE(has(("Class name: " + wxTheApp->GetClassName()).utf8_string()));
    EXPECT_TRUE(has("Analytics Data:"));
    EXPECT_EQ(lines.back().rfind("<?xml", 0), 0u) << lines.back();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &text) {
        return std::regex_match(text, std::regex(R"(Screen Size: \d+x\d+)"));
    }));
}

TEST_F(MainFrameLifecycleTest, CancelAtTheSaveQuestionKeepsTheProgramOpen)
{
    {
        AnsweringDialogHook hook(wxID_OK);
        Open();
        frame->StartUp();
    }
    frame->GetConfigurationDocument().SetModified(true);
    {
        AnsweringDialogHook cancel(wxID_CANCEL);
        EXPECT_FALSE(frame->Close(false));
        ProcessEventsAndIdle();
        ASSERT_EQ(cancel.shown.size(), 1u);
    }
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(IsObdiiWorkerRunning());

    // A close that cannot be refused asks nothing and stops the worker before the window goes.
    AnsweringDialogHook none(wxID_CANCEL);
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_TRUE(none.shown.empty());
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

// A page opened on the window without being handed to it is a tab like any other: the close
// takes it down with the rest instead of leaving the hidden window, and the program, alive.
TEST_F(MainFrameLifecycleTest, CloseEndsTheWindowWithAPageItDoesNotTrack)
{
    {
        AnsweringDialogHook hook(wxID_OK);
        Open();
        frame->StartUp();
    }
    auto *codes = new TroubleCodeFrame(frame, 17500, wxS("Trouble Codes"));
    ProcessEventsAndIdle();
    ASSERT_NE(frame->GetNotebook()->GetPageIndex(codes), wxNOT_FOUND);

    AnsweringDialogHook none(wxID_CANCEL);
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_TRUE(none.shown.empty());
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

// A stop signal cannot close the program while a modal loop holds the GUI thread: the open
// dialogs are ended, the message box (the desktop's own) as well as the toolkit's, and every
// later one answers Cancel unseen.
TEST(ModalDialogTracker, EndsOpenDialogsAndRefusesNewOnes)
{
    ModalDialogTracker tracker;
    int boxAnswer = 0;
    int dialogAnswer = 0;
    bool boxOpening = false;
    wxTimer cancel;
    // Once both are open: the box is entered in the same handler that raises the flag.
    cancel.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (boxOpening && tracker.HasOpenDialogs())
            tracker.CancelAll();
    });
    cancel.Start(50);
    wxDialog outer(nullptr, wxID_ANY, wxS("Outer"));
    outer.CallAfter([&] {
        boxOpening = true;
        boxAnswer = wxMessageBox(wxS("Inner box"), wxS("Box"), wxYES_NO, &outer);
    });
    dialogAnswer = outer.ShowModal();
    cancel.Stop();
    EXPECT_EQ(dialogAnswer, wxID_CANCEL);
    EXPECT_EQ(boxAnswer, wxCANCEL);
    EXPECT_FALSE(tracker.HasOpenDialogs());
    wxDialog later(nullptr, wxID_ANY, wxS("Later"));
    EXPECT_EQ(later.ShowModal(), wxID_CANCEL);
}

// A dialog that has been ended while a handler inside it still runs (one that turns events, as a
// progress step does) has not returned from its loop: the program must not close under it, which
// would delete the dialog while its caller still holds it. It counts as open until its loop has
// returned. A dialog another hook answers before it shows never opens.
TEST(ModalDialogTracker, ADialogCountsAsOpenUntilItsLoopHasReturned)
{
    {
        ModalDialogTracker tracker;
        wxDialog dialog(nullptr, wxID_ANY, wxS("Ended, still busy"));
        bool openWhileItsHandlerRuns = false;
        dialog.CallAfter([&] {
            dialog.EndModal(wxID_OK);
            for (int turn = 0; turn < 20; ++turn) {
                wxTheApp->ProcessPendingEvents();
                wxMilliSleep(5);
            }
            openWhileItsHandlerRuns = tracker.HasOpenDialogs();
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(openWhileItsHandlerRuns);
        EXPECT_FALSE(tracker.HasOpenDialogs());
    }
    // The hook registered first is asked last: the tracker sees the dialog, then the other hook
    // answers it, and its Exit never comes.
    AnsweringDialogHook answering(wxID_NO);
    ModalDialogTracker tracker;
    wxDialog answered(nullptr, wxID_ANY, wxS("Answered unseen"));
    EXPECT_EQ(answered.ShowModal(), wxID_NO);
    EXPECT_FALSE(tracker.HasOpenDialogs());
}

// Two nested modal loops: one stop ends both, the inner one first. Ending the outer dialog while
// the inner loop still ran would quit the inner loop in its place and leave the outer one, hidden,
// holding the GUI thread.
TEST(ModalDialogTracker, OneCancelEndsNestedDialogsInnermostFirst)
{
    ModalDialogTracker tracker;
    std::vector<std::string> ended;
    int outerAnswer = 0;
    int innerAnswer = 0;
    bool cancelled = false;
    wxTimer cancel;
    wxDialog outer(nullptr, wxID_ANY, wxS("Outer"));
    wxDialog inner(&outer, wxID_ANY, wxS("Inner"));
    cancel.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (cancelled || !inner.IsModal())
            return;
        cancelled = true;
        tracker.CancelAll();
    });
    // A generous deadline, so that a loop that never ends fails the test instead of hanging it:
    // whatever loop still runs then is quit from outside.
    bool deadlinePassed = false;
    wxTimer deadline;
    deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        deadlinePassed = true;
        if (wxEventLoopBase *loop = wxEventLoopBase::GetActive())
            loop->Exit(wxID_ABORT);
    });
    cancel.Start(50);
    deadline.Start(20000);
    outer.CallAfter([&] {
        innerAnswer = inner.ShowModal();
        ended.push_back("inner");
    });
    outerAnswer = outer.ShowModal();
    ended.push_back("outer");
    cancel.Stop();
    deadline.Stop();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(deadlinePassed);
    EXPECT_EQ(innerAnswer, wxID_CANCEL);
    EXPECT_EQ(outerAnswer, wxID_CANCEL);
    EXPECT_EQ(ended, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(tracker.HasOpenDialogs());
}

// A close of the main window while dialogs are open ends them the same way, but only those:
// a dialog shown while they unwind answers Cancel, what follows runs once the outermost has
// returned, and dialogs shown after that open as usual.
TEST(ModalDialogTracker, CancellingTheOpenDialogsEndsThemThenLetsLaterOnesShow)
{
    ModalDialogTracker tracker;
    std::vector<std::string> steps;
    int outerAnswer = 0;
    int innerAnswer = 0;
    int unwindingAnswer = 0;
    bool cancelled = false;
    wxTimer cancel;
    wxDialog outer(nullptr, wxID_ANY, wxS("Outer"));
    wxDialog inner(&outer, wxID_ANY, wxS("Inner"));
    cancel.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (cancelled || !inner.IsModal())
            return;
        cancelled = true;
        tracker.CancelOpenDialogs([&] { steps.push_back("afterwards"); });
    });
    bool deadlinePassed = false;
    wxTimer deadline;
    deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        deadlinePassed = true;
        if (wxEventLoopBase *loop = wxEventLoopBase::GetActive())
            loop->Exit(wxID_ABORT);
    });
    cancel.Start(50);
    deadline.Start(20000);
    outer.CallAfter([&] {
        innerAnswer = inner.ShowModal();
        steps.push_back("inner");
        wxDialog unwinding(&outer, wxID_ANY, wxS("Shown while unwinding"));
        unwindingAnswer = unwinding.ShowModal();
    });
    outerAnswer = outer.ShowModal();
    steps.push_back("outer");
    cancel.Stop();
    deadline.Stop();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(deadlinePassed);
    EXPECT_EQ(innerAnswer, wxID_CANCEL);
    EXPECT_EQ(unwindingAnswer, wxID_CANCEL);
    EXPECT_EQ(outerAnswer, wxID_CANCEL);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner", "afterwards", "outer"}));
    EXPECT_FALSE(tracker.HasOpenDialogs());

    wxDialog later(nullptr, wxID_ANY, wxS("Later"));
    later.CallAfter([&later] { later.EndModal(wxID_OK); });
    EXPECT_EQ(later.ShowModal(), wxID_OK);

    // With nothing open, what follows runs at once.
    bool ranAtOnce = false;
    tracker.CancelOpenDialogs([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

} // namespace
