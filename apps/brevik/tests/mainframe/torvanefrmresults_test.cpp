// The main window's handlers of the worker's results in a real window under Xvfb: a real fleet
// database file in the test's own folder, result events processed by the window, real pages that
// keep a journal of what reached them, and modal dialogs answered through a dialog hook.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "brevik/vehicles/wrongvindialog.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/logfile/logfile.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

// Brings the program's own string type to a UTF-8 std::string, so the tests compare it with plain
// literals and a failed check prints readable text.
std::string Utf8(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// Both units get the same number, with no conversion between them. A test can therefore use the
// number as a mark, as the frame tests do when they store a frame's own number as its value.
ObdiiPidValue Value(const char16_t *uniqueId, double metric)
{
    ObdiiPidValue value;
    value.m_uniqueId = uniqueId;
    value.m_metricValue = metric;
    value.m_englishValue = metric;
    return value;
}

// A page that writes every notice of the main window into the shared journal.
class JournalPage : public TorvaneChildFrame
{
public:
    // Only the pointer to the journal is kept, so the journal has to outlive the page. Pages built
    // with the same journal write into one list, which is what lets the tests check the order of
    // notices across pages and not only within one.
    JournalPage(TorvaneFrame *parent, const std::string &name, std::vector<std::string> *journal)
        : m_name(name), m_journal(journal)
    {
        Create(parent, wxID_ANY, wxString::FromUTF8(name), wxDefaultPosition, wxSize(300, 200));
    }

    void OnObdiiConnected() override { Note("connected"); }
    void OnObdiiDisconnected() override { Note("disconnected"); }
    void OnLoggingStatus(int status) override { Note("status" + std::to_string(status)); }
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override
    {
        // The note is written before the hook runs, so this value's entry comes ahead of whatever
        // the hook causes to be journalled.
        Note("value " + Utf8(value.m_uniqueId));
        if (onValue)
            onValue(value);
    }
    void OnLogFrameCaptured(uint32_t frame) override { Note("frame" + std::to_string(frame)); }
    void OnParameterListChanged() override { Note("parameters"); }
    void OnVehicleInfoDetected() override { Note("modules"); }
    void OnObdiiMessageReceived(ObdiiMessageReceivedEvent &event) override
    {
        Note("message" + std::to_string(event.GetLength()));
    }
    void OnO2SensorTestResults(ObdiiO2SensorTestResultsEvent &) override { Note("o2"); }
    void OnWorkerResult(wxEvent &event) override
    {
        // The terminal's results arrive as wxThreadEvent and are told apart by their id, so the id
        // goes into the entry. The other results are noted as 0: a scan result reaching page T
        // gives "T:result0".
        Note("result" + std::to_string(event.GetEventType() == wxEVT_THREAD ? event.GetId() : 0));
    }
    void UpdateValues() override { Note("update"); }
    void RefreshDisplay(int flag) override { Note("refresh" + std::to_string(flag)); }
    void OnVehicleChanged() override { Note("vehicle"); }
    // The journal hears every refresh, in front or not, unless the test says otherwise.
    bool RefreshesWhileHidden() const override { return refreshesWhileHidden; }
    bool refreshesWhileHidden = true;

    // Runs inside the value's hand-on (a hook that runs event processing of its own).
    std::function<void(const ObdiiPidValue &)> onValue;
    using TorvaneChildFrame::SetWantsEveryFrame;

private:
    void Note(const std::string &what) { m_journal->push_back(m_name + ":" + what); }

    std::string m_name;
    std::vector<std::string> *m_journal;
};

// Every modal dialog the handlers open: its class, title and, for message boxes, text and style.
struct ShownDialog {
    std::string kind;
    std::string title;
    std::string message;
    long style = 0;
    // Lets the tests check that a dialog is opened under its expected window id.
    wxWindowID id = wxID_ANY;
    // Copied from the wrong-VIN dialog alone; it stays false for the other dialogs, so it means
    // something only when kind is "WrongVinDialog".
    bool otherVehicle = false;
};

// Answers each modal dialog through the test's script (OK when it has none) and records it.
class ScriptedDialogHook : public wxModalDialogHook
{
public:
    using Script = std::function<int(wxDialog *dialog)>;
    // The hook is active exactly as long as the object lives. A test that declares it inside a
    // loop body gets an empty record for each round, and a dialog opened after the object is gone
    // would be shown for real and wait for a user.
    ScriptedDialogHook() { Register(); }
    ~ScriptedDialogHook() override { Unregister(); }

    // In the order of opening, including dialogs that were opened while an earlier one was being
    // answered.
    std::vector<ShownDialog> shown;
    Script script;

    // The classes alone, in order, so that one comparison checks which dialogs came, how many and
    // in what sequence.
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const ShownDialog &dialog : shown)
            kinds.push_back(dialog.kind);
        return kinds;
    }

protected:
    // wxWidgets calls this before it shows a modal dialog. A result other than wxID_NONE becomes
    // the result of ShowModal and the dialog never appears, so a script must not return wxID_NONE
    // unless it wants a real modal loop. For a dialog answered this way Exit is not called, so it
    // has nothing to do.
    int Enter(wxDialog *dialog) override
    {
        ShownDialog entry;
        entry.kind = wxString(dialog->GetClassInfo()->GetClassName()).utf8_string();
        entry.title = dialog->GetTitle().utf8_string();
        entry.id = dialog->GetId();
        // Message boxes get the fixed kind "box" in place of their class name, so the expectations
        // do not depend on which class implements the box.
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog)) {
            entry.kind = "box";
            entry.message = box->GetMessage().utf8_string();
            entry.style = box->GetMessageDialogStyle();
        }
        if (auto *wrongVin = dynamic_cast<WrongVinDialog *>(dialog))
            entry.otherVehicle = wrongVin->GetOtherVehicleMatches();
        // The entry is stored before the script runs. The script may change the dialog or run its
        // event handling, and the record should show the dialog as the handler opened it.
        shown.push_back(entry);
        return script ? script(dialog) : wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

// Ends the wrong-VIN dialog through its own OK handling with the given action checked.
int ChooseWrongVinAction(wxDialog *dialog, int choice)
{
    auto *wrongVin = dynamic_cast<WrongVinDialog *>(dialog);
    // A dialog of another class is simply accepted, so a script may pass on whatever it is given.
    if (!wrongVin)
        return wxID_OK;
    // The choices, as the tests use them: 0 opens the vehicle manager, 1 selects the fleet's other
    // vehicle with this VIN, 2 stores the new VIN in the selected vehicle, 3 ignores the
    // difference.
    wrongVin->GetChoiceButton(choice)->SetValue(true);
    // The dialog is not on screen, so the press of OK is made by hand and sent through the
    // dialog's own handler. Returning wxID_OK alone would end the dialog without its reading which
    // button is checked.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(wrongVin);
    wrongVin->GetEventHandler()->ProcessEvent(ok);
    return wxID_OK;
}

class ResultHandlersTest : public MainFrameTest
{
protected:
    // The database is opened in the test's own folder before the pages exist. Page A then takes
    // the fixed console slot and page B is an ordinary added page, which gives the A-before-B
    // order that the expectations rely on.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // The request queue is reached through a free function and not through the window, so
        // requests left by an earlier test or by the window's start would otherwise be counted in
        // this one.
        DrainRequests();
        ASSERT_EQ(Manager().OpenDatabase(PString(wxString::FromUTF8(m_dir.File("fleet.vdb")))),
                  kFleetDbSuccess);
        first = new JournalPage(frame, "A", &journal);
        frame->SetFixedPage(TorvaneFrame::kConsolePage, first);
        second = new JournalPage(frame, "B", &journal);
        frame->AddPage(second);
        // Adding pages can leave events waiting. They are handled first and the journal is emptied
        // after that, so a late notice of the setup cannot appear among a test's entries.
        ProcessEventsAndIdle();
        journal.clear();
    }
    // Undoes the state that is set through free functions and static members and would otherwise
    // stay for the next test: protocol code, capture mode, diagnostic system, ECU address,
    // parameter state and the log. The requests are drained after the resets, so anything those
    // queue goes too.
    void TearDown() override
    {
        SetConnectedProtocolCode(0);
        SetCaptureMode(kObdiiCaptureIdle);
        SetConnectedDiagnosticSystem(PString(), PString());
        SetPrimaryEcuAddress(0);
        SetPidStateData(PString());
        LogFileClear();
        CurrentLogFile::SetModified(false);
        DrainRequests();
        MainFrameTest::TearDown();
    }

    VehicleManager &Manager() { return frame->GetVehicleManager(); }
    FleetDatabase &Fleet() { return Manager().GetFleetDatabase(); }

    // Adds a vehicle without selecting it. The VIN is written by a second call, and for a null or
    // empty one that call is left out, so the vehicle then has no VIN. The key is the handle the
    // tests use for later reads.
    uint32_t AddVehicle(const char16_t *vin)
    {
        uint32_t key = 0;
        EXPECT_EQ(Fleet().AddVehicle(key, u"", 1, u"2004", u"Make", u"Model", u"Type"),
                  kFleetDbSuccess);
        if (vin && *vin) {
            EXPECT_EQ(Fleet().SetVin(key, vin), kFleetDbSuccess);
        }
        return key;
    }
    // Throws away the requests and notices that the selection itself causes. What a test finds
    // afterwards comes from the event it processed, so anything the test wants to keep in the
    // journal must happen after this call.
    uint32_t SelectNewVehicle(const char16_t *vin)
    {
        const uint32_t key = AddVehicle(vin);
        Manager().SelectVehicle(key);
        DrainRequests();
        journal.clear();
        return key;
    }
    // Reads from the fleet database and not from a copy in the window, so a check on it proves
    // that the VIN was really written or left alone.
    std::string StoredVin(uint32_t key)
    {
        PString vin;
        Fleet().GetVin(key, vin);
        return Utf8(vin);
    }

    // Handled at once: when this returns, the handler has run and its direct notices are in the
    // journal. Work that the handler puts off, such as the refresh after a frame, still needs the
    // event loop. The rvalue reference lets a test pass a temporary event.
    void Process(wxEvent &&event) { frame->ProcessWindowEvent(event); }
    // The VIN as the worker hands it over, and every fleet search its check asks for answered
    // and handled: the database's reader thread answers in order, so once a search asked after
    // them is answered, their answers wait in the window's queue. Each question asked may ask
    // for a search again.
    void ProcessVin(const char16_t *vin, const ScriptedDialogHook &hook)
    {
        Process(ObdiiVinEvent(vin));
        for (;;) {
            // Taken before the round's events run, to see whether the round opened a dialog. When
            // the user picks another vehicle, the first round starts at 1 shown dialog and ends at
            // 3, so a second round follows; that one opens none and the loop ends.
            const size_t asked = hook.shown.size();
            // Shared with the reader's thread, which may outlive a failed wait.
            auto answered = std::make_shared<std::atomic<bool>>(false);
            // A marker search: which vehicle it finds does not matter, only that its answer comes
            // after those of the searches asked before it. If the search cannot be queued, as with
            // a closed database, there is no answer to wait for and the helper returns.
            if (Fleet().QueueFindVehicleByVin(u"", [answered](FleetDbResult, uint32_t) { *answered = true; }) !=
                kFleetDbSuccess)
                return;
            ASSERT_TRUE(WaitForWindowEvents([answered] { return answered->load(); }));
            // The marker's answer may come while the last real answers still wait in the window's
            // queue, so they are handled here before the dialogs are counted again.
            ProcessEventsAndIdle();
            if (hook.shown.size() == asked)
                return;
        }
    }
    // As the worker does: the window handles the event later, from its queue.
    void Queue(wxEvent *event) { static_cast<wxEvtHandler *>(frame)->QueueEvent(event); }

    // Empties the queue from the front, so the vector keeps the order in which the requests were
    // made. The caller then owns them, and a test that ignores the result simply discards them.
    static std::vector<std::unique_ptr<wxEvent>> DrainRequests()
    {
        std::vector<std::unique_ptr<wxEvent>> out;
        while (auto request = PopObdiiWorkerRequest())
            out.push_back(std::move(request));
        return out;
    }
    // Drains as well: the types are returned once, and a second call shows only what was asked
    // since. The tests use this to check one event after another.
    static std::vector<wxEventType> RequestTypes()
    {
        std::vector<wxEventType> types;
        for (const auto &request : DrainRequests())
            types.push_back(request->GetEventType());
        return types;
    }

    // Holds the fleet database file, so each test starts with an empty fleet of its own.
    testsupport::TempDir m_dir;
    // Plain pointers, because the pages are child windows of the frame and wxWidgets destroys
    // children with their parent. They must not be deleted here.
    JournalPage *first = nullptr;
    JournalPage *second = nullptr;
};

// --- Connection results ---

const char kScanToolMessage[] =
    "The software could not establish a connection to the scan tool.\n\nPlease make sure "
    "that:\n\n1. Cables are securely plugged in.\n2. Ignition key is in the \"ON\" position.\n3. "
    "Scan tool's power indicator is lit.\n\nIf you are using a USB or wireless connection, make "
    "sure the proper drivers are installed.\n\nYou can check the console output for a more "
    "detailed description of the error.\n";
// Compared with the box's text character for character, the trailing newline included, so a change
// to the handler's wording has to be made here as well.
const char kVehicleMessage[] =
    "The software could not establish a connection to the vehicle.\n\nPlease make sure "
    "that:\n\n1. OBD-II cable is securely plugged in.\n2. Ignition key is in the \"ON\" "
    "position.\n3. Settings in the \"OBD-II Settings\" tab are correct.\n4. Check the emissions "
    "label or vehicle service information to confirm that the vehicle is OBD equipped.\n\nYou "
    "can check the console output for a more detailed description of the error.\n";

// The first four codes concern the scan tool and the last two the vehicle. The pages are not told
// of a failure, so the journal has to stay empty.
TEST_F(ResultHandlersTest, AFailedConnectionShowsTheChecklistOfItsGroupOverTheConsole)
{
    struct Case {
        uint32_t result;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {kStatusCommPortConfigFailed, "Scan tool connection error!", kScanToolMessage},
        {kStatusDataPortOpenFailed, "Scan tool connection error!", kScanToolMessage},
        {kStatusInterfaceCommFailure, "Scan tool connection error!", kScanToolMessage},
        {kStatusInterfaceNotFound, "Scan tool connection error!", kScanToolMessage},
        {kStatusNoResponse, "Vehicle connection error!", kVehicleMessage},
        {kStatusProtocolDetectFailed, "Vehicle connection error!", kVehicleMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        // Each round starts with page B in front. Otherwise the console would still be in front
        // from the round before and the check on it would prove nothing.
        frame->ShowPage(second);
        ScriptedDialogHook hook;
        TorvaneChildFrame *activeDuringBox = nullptr;
        // Looks at the active page while the box counts as open. This shows that the console is
        // brought forward before the box and not after it is closed, so the user sees the details
        // behind the checklist.
        hook.script = [&](wxDialog *) -> int {
            activeDuringBox = frame->GetActivePage();
            return wxID_OK;
        };
        // Emptied after the page switch, so that notices of the switch do not count as notices of
        // the failed connection.
        journal.clear();
        Process(ObdiiConnectedEvent(c.result));
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].title, c.title);
        EXPECT_EQ(hook.shown[0].message, c.message);
        EXPECT_TRUE(hook.shown[0].style & wxICON_ERROR);
        EXPECT_EQ(activeDuringBox, first);
        EXPECT_EQ(frame->GetActivePage(), first);
        EXPECT_EQ(journal, std::vector<std::string>{});
    }
}

TEST_F(ResultHandlersTest, ASuccessfulConnectionTellsEveryPageAndShowsNothing)
{
    ScriptedDialogHook hook;
    Process(ObdiiConnectedEvent(kStatusSuccess));
    EXPECT_TRUE(hook.shown.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:connected", "B:connected"}));
}

// The state is set through the free function only and then read from the vehicle's record in the
// database. It can have got there only through the disconnection's handler.
TEST_F(ResultHandlersTest, ADisconnectionStoresTheParameterStateAndTellsThePages)
{
    const uint32_t key = SelectNewVehicle(u"");
    SetPidStateData(u"<state>7</state>");
    Process(ObdiiDisconnectedEvent());
    PString stored;
    ASSERT_EQ(Fleet().GetPidStateData(key, stored), kFleetDbSuccess);
    EXPECT_EQ(Utf8(stored), "<state>7</state>");
    EXPECT_EQ(journal, (std::vector<std::string>{"A:disconnected", "B:disconnected"}));
}

// --- The VIN of a new connection ---

TEST_F(ResultHandlersTest, AnEmptyVinChangesNothingButTheAfterConnectionStepsRun)
{
    // A VIN of blanks and a tab has to count as no VIN: it is neither stored over "1OLDVIN" nor
    // compared with it, so no wrong-VIN question appears.
    for (const char16_t *vin : {u"", u"  \t "}) {
        // A new vehicle in each round, so the diagnostic time read below cannot be left over from
        // the round before.
        const uint32_t key = SelectNewVehicle(u"1OLDVIN");
        // Page A now also fills the vehicle-information slot, which is why it alone notes
        // "vehicle" below.
        frame->SetFixedPage(TorvaneFrame::kVehicleInfoPage, first);
        // The new vehicle has no detected modules and no validated parameters for this system, so
        // both detections have to be asked for. The next test has both on record and expects
        // neither.
        SetConnectedDiagnosticSystem(u"OBDII_GENERIC", u"Generic OBD-II");
        ScriptedDialogHook hook;
        ProcessVin(vin, hook);
        EXPECT_EQ(StoredVin(key), "1OLDVIN");
        EXPECT_EQ(hook.Kinds(), std::vector<std::string>{"ConnectionMessageDialog"});
        EXPECT_EQ(hook.shown[0].title, "Connected");
        EXPECT_EQ(hook.shown[0].id, 10056);
        // Starts at 0, so a value other than 0 shows that the connection wrote the time of this
        // diagnosis.
        uint64_t touched = 0;
        EXPECT_EQ(Fleet().GetLastDiagnosticTime(key, touched), kFleetDbSuccess);
        EXPECT_NE(touched, 0u);
        auto requests = DrainRequests();
        // Stops the test when the count is wrong, because the lines below index the vector. The
        // order matters too: the parameter list is asked for last, after the two detections.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0]->GetEventType(), ObdiiWorkerDetectVehicleInfoEventType);
        // An assertion and not an expectation, because the static_cast below is valid only for an
        // event of exactly this type.
        ASSERT_EQ(requests[1]->GetEventType(), ObdiiWorkerDetectSupportedPidsEventType);
        EXPECT_EQ(static_cast<ObdiiWorkerDetectSupportedPidsEvent &>(*requests[1])
                      .GetValidationMode(),
                  1);
        EXPECT_EQ(requests[2]->GetEventType(), ObdiiWorkerGetParameterListEventType);
        // The vehicle-information page reloads, then every page refreshes after a frame change.
        EXPECT_EQ(journal, (std::vector<std::string>{"A:vehicle", "A:update", "A:refresh0",
                                                     "B:update", "B:refresh0"}));
    }
}

TEST_F(ResultHandlersTest, DetectionsAreAskedOnlyForSystemsNotYetDetectedOrValidated)
{
    const uint32_t key = SelectNewVehicle(u"1VIN");
    SetConnectedDiagnosticSystem(u"OBDII_GENERIC", u"Generic OBD-II");
    VehicleModuleInfo modules;
    // Written in lower case while the connected system is in upper case: the lookup has to ignore
    // case, or the modules would be detected again on each connection.
    modules.AddDetectedSystem(u"obdii_generic");
    VehiclePidInfo pids;
    pids.AddValidatedSystem(u"OBDII_GENERIC");
    Fleet().SetModuleInfo(key, modules.SaveToText());
    Fleet().SetPidInfo(key, pids.SaveToText());
    // The module and parameter documents were written straight into the database after the vehicle
    // had been selected. Selecting it again makes the manager load them; the requests this causes
    // are drained before the VIN arrives.
    Manager().SelectVehicle(key);
    DrainRequests();
    ScriptedDialogHook hook;
    // Differs from the stored "1VIN" in case only, so the VIN check passes without a question.
    ProcessVin(u"1vin", hook);
    EXPECT_EQ(RequestTypes(), std::vector<wxEventType>{ObdiiWorkerGetParameterListEventType});
    EXPECT_EQ(hook.Kinds(), std::vector<std::string>{"ConnectionMessageDialog"});
}

// Three things decide the outcome: whether the selected vehicle has a VIN, whether it equals the
// connected one, and whether another vehicle of the fleet has it. A VIN is stored without asking
// only when the selected vehicle has none and no other vehicle has this one.
TEST_F(ResultHandlersTest, TheVinCheckStoresComparesAndAsksAsTheFleetSays)
{
    struct Case {
        const char *name;
        const char16_t *selectedVin;
        const char16_t *otherVin; // another vehicle of the fleet, or null
        const char16_t *connectedVin;
        // Used only when the dialog appears; in the first two cases the 3 is never read.
        int answer;               // wrong-VIN action, or -1 to cancel the dialog
        bool expectDialog;
        // What the dialog is told about the fleet, which is not the same as the outcome: in the
        // cancelled case the flag is true and yet the selection stays.
        bool expectOtherFlag;
        const char *expectSelectedVin;
        bool expectOtherSelected;
    };
    // Worked through: " 1abc " is trimmed and put in upper case, and the selected vehicle has no
    // VIN, so "1ABC" is stored. In the fourth case the selected vehicle also has no VIN, but
    // "4NEW" belongs to another one. So the user is asked, and choice 1 moves the selection there
    // and leaves the first vehicle's VIN empty.
    const Case cases[] = {
        // Each case's VINs are its own: the fleet keeps the vehicles of the cases before it.
        {"stored silently", u"", nullptr, u" 1abc ", 3, false, false, "1ABC", false},
        {"same ignoring case", u"2ABC", nullptr, u"2abc", 3, false, false, "2ABC", false},
        {"other vehicle, choice 1", u"3OLD", u"3NEW", u"3new", 1, true, true, "3OLD", true},
        {"empty, other vehicle, choice 1", u"", u"4NEW", u"4NEW", 1, true, true, "", true},
        {"other vehicle, cancel", u"5OLD", u"5NEW", u"5NEW", -1, true, true, "5OLD", false},
        {"differs, store it", u"6OLD", nullptr, u"6X", 2, true, false, "6X", false},
        {"differs, ignore", u"7OLD", nullptr, u"7X", 3, true, false, "7OLD", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The other vehicle is added first and never selected here, so a selection that ends on it
        // was made by the check. Without one, the key is the "no vehicle" value.
        const uint32_t other = c.otherVin ? AddVehicle(c.otherVin) : kNoVehicleKey;
        const uint32_t selected = SelectNewVehicle(c.selectedVin);
        ScriptedDialogHook hook;
        hook.script = [&](wxDialog *dialog) -> int {
            if (!dynamic_cast<WrongVinDialog *>(dialog))
                return wxID_OK;
            // A cancelled dialog changes neither the VIN nor the selection, the same result as
            // choosing to ignore the difference.
            return c.answer < 0 ? wxID_CANCEL : ChooseWrongVinAction(dialog, c.answer);
        };
        ProcessVin(c.connectedVin, hook);
        // The connection goes on while the fleet is searched; the question comes with the answer.
        std::vector<std::string> expected{"ConnectionMessageDialog"};
        if (c.expectDialog)
            expected.push_back("WrongVinDialog");
        EXPECT_EQ(hook.Kinds(), expected);
        // The size is tested again because the expectation above does not stop the test, and
        // reading shown[1] without a second entry would be out of bounds.
        if (c.expectDialog && hook.shown.size() == 2) {
            EXPECT_EQ(hook.shown[1].title, "Wrong VIN");
            EXPECT_EQ(hook.shown[1].id, 10295);
            EXPECT_EQ(hook.shown[1].otherVehicle, c.expectOtherFlag);
        }
        EXPECT_EQ(StoredVin(selected), c.expectSelectedVin);
        EXPECT_EQ(Manager().GetSelectedVehicleKey(), c.expectOtherSelected ? other : selected);
        DrainRequests();
    }
}

TEST_F(ResultHandlersTest, ChoosingAnotherVehicleOpensTheManagerAndChecksAgain)
{
    const uint32_t selected = SelectNewVehicle(u"1OLD");
    // Added but not selected, and without a VIN, so the second check can store "9NEW" here without
    // another question.
    const uint32_t chosen = AddVehicle(u"");
    ScriptedDialogHook hook;
    int wrongVinShown = 0;
    hook.script = [&](wxDialog *dialog) -> int {
        if (auto *manager = dynamic_cast<VehicleManagerDialog *>(dialog)) {
            // The current vehicle's row is selected; nothing is chosen yet.
            EXPECT_EQ(manager->GetSelectedRowKey(), selected);
            EXPECT_EQ(manager->GetSelectedVehicleKey(), kNoVehicleKey);
            // Stands for the user picking a row. The window reads this key after wxID_OK and makes
            // it the selected vehicle.
            manager->SetSelectedVehicleKey(chosen);
            return wxID_OK;
        }
        // The first wrong-VIN question is answered with 0, which leads to the manager. Any further
        // one is answered with 3, so a wrongly repeated question ends there and shows up in the
        // list of dialogs instead of looping.
        if (dynamic_cast<WrongVinDialog *>(dialog))
            return ChooseWrongVinAction(dialog, ++wrongVinShown == 1 ? 0 : 3);
        return wxID_OK;
    };
    ProcessVin(u"9NEW", hook);
    // The newly chosen vehicle has no VIN and nobody else has this one: it is stored there.
    EXPECT_EQ(hook.Kinds(), (std::vector<std::string>{"ConnectionMessageDialog", "WrongVinDialog",
                                                      "VehicleManagerDialog"}));
    EXPECT_EQ(Manager().GetSelectedVehicleKey(), chosen);
    EXPECT_EQ(StoredVin(chosen), "9NEW");
    EXPECT_EQ(StoredVin(selected), "1OLD");
    // The vehicle chosen instead is the one diagnosed now, though the connection's steps ran
    // before the user chose it.
    uint64_t touched = 0;
    EXPECT_EQ(Fleet().GetLastDiagnosticTime(chosen, touched), kFleetDbSuccess);
    EXPECT_NE(touched, 0u);
}

TEST_F(ResultHandlersTest, WithoutASelectedVehicleTheUserIsAskedUntilOneExists)
{
    // Overrides whatever selection the setup left. The requests it causes are dropped.
    Manager().SelectVehicle(kNoVehicleKey);
    DrainRequests();
    ScriptedDialogHook hook;
    int managerShown = 0;
    uint32_t created = kNoVehicleKey;
    // Round one is box, manager, cancel. Because there is still no vehicle the box comes again,
    // and in round two the manager returns a new one. The connection message follows only then, so
    // the steps after a connection have a vehicle to work on.
    hook.script = [&](wxDialog *dialog) -> int {
        auto *manager = dynamic_cast<VehicleManagerDialog *>(dialog);
        if (!manager)
            return wxID_OK;
        // The first time the user closes it without choosing; the second time creates one.
        if (++managerShown == 1)
            return wxID_CANCEL;
        // Created while the dialog counts as open, as when the user adds a vehicle in the manager
        // and picks it.
        created = AddVehicle(u"");
        manager->SetSelectedVehicleKey(created);
        return wxID_OK;
    };
    ProcessVin(u"5VIN", hook);
    EXPECT_EQ(hook.Kinds(),
              (std::vector<std::string>{"box", "VehicleManagerDialog", "box",
                                        "VehicleManagerDialog", "ConnectionMessageDialog"}));
    EXPECT_EQ(hook.shown[0].title, "Please select a vehicle.");
    EXPECT_EQ(hook.shown[0].message, "You have not yet selected a vehicle in the Vehicle "
                                     "Manager.\nPlease select one now (or create a new one).");
    EXPECT_TRUE(hook.shown[0].style & wxICON_WARNING);
    EXPECT_EQ(Manager().GetSelectedVehicleKey(), created);
    EXPECT_EQ(StoredVin(created), "5VIN");
}

TEST_F(ResultHandlersTest, WithoutAFleetDatabaseTheVinCheckEndsAtOnce)
{
    SelectNewVehicle(u"1OLD");
    // With the database closed no vehicle can be searched for or stored. The VIN differs from the
    // selected vehicle's, so a check that still went on would have asked about it.
    Fleet().Close();
    ScriptedDialogHook hook;
    ProcessVin(u"2NEW", hook);
    // No question that could never be answered; the steps after the check still run.
    EXPECT_EQ(hook.Kinds(), std::vector<std::string>{"ConnectionMessageDialog"});
    const auto types = RequestTypes();
    ASSERT_FALSE(types.empty());
    // Only the last request is fixed here; what else is asked before it is left open. ASSERT_FALSE
    // above keeps back() from being called on an empty vector.
    EXPECT_EQ(types.back(), ObdiiWorkerGetParameterListEventType);
}

TEST_F(ResultHandlersTest, TheVehicleManagerSelectsItsChoiceOnlyOnOk)
{
    const uint32_t selected = SelectNewVehicle(u"");
    const uint32_t other = AddVehicle(u"");
    // Cancel comes first on purpose. After an OK the other vehicle would already be selected, and
    // a cancel that wrongly took the choice could not be noticed.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        ScriptedDialogHook hook;
        // The key is set in the dialog in both rounds, so only the dialog's result decides whether
        // it is used.
        hook.script = [&](wxDialog *dialog) -> int {
            if (auto *manager = dynamic_cast<VehicleManagerDialog *>(dialog))
                manager->SetSelectedVehicleKey(other);
            return answer;
        };
        Manager().ShowVehicleManager(true);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].id, 10345);
        EXPECT_EQ(hook.shown[0].title, "Vehicle Manager");
        EXPECT_EQ(Manager().GetSelectedVehicleKey(), answer == wxID_OK ? other : selected);
    }
    // Not connected: no VIN is asked for after the selection.
    for (const auto &request : DrainRequests())
        EXPECT_NE(request->GetEventType(), ObdiiWorkerReadVinEventType);

    // With the database closed the manager dialog is not opened at all: one message box takes its
    // place, and the selection of the round before stays.
    Fleet().Close();
    ScriptedDialogHook hook;
    Manager().ShowVehicleManager(true);
    EXPECT_EQ(hook.Kinds(), std::vector<std::string>{"box"});
    EXPECT_EQ(hook.shown[0].message, "The vehicle manager database has not been opened!\nPlease "
                                     "restart the software and try again.");
    EXPECT_EQ(Manager().GetSelectedVehicleKey(), other);
}

// --- Trouble codes ---

class TroubleCodeResultsTest : public ResultHandlersTest
{
protected:
    // Puts the real trouble code page into its slot and then brings page A to the front, so a scan
    // starts with the trouble codes out of sight.
    void SetUp() override
    {
        ResultHandlersTest::SetUp();
        codes = new TroubleCodeFrame(frame, 17500, wxS("Trouble Codes"));
        frame->SetFixedPage(TorvaneFrame::kTroubleCodePage, codes);
        frame->ShowPage(first);
    }
    // Builds a scan with the given number of stored codes: 2 gives P0300 and P0301, and 0 gives a
    // scan that found nothing. One digit is appended, so up to ten codes keep the usual form.
    static ObdiiScanTroubleCodesEvent Scan(int stored)
    {
        ObdiiScanTroubleCodesEvent scan;
        for (int i = 0; i < stored; ++i) {
            DtcListEntry entry;
            entry.m_code = PString::Format(u"P030%d", i);
            scan.AddStoredCode(entry);
        }
        return scan;
    }
    TroubleCodeFrame *codes = nullptr;
};

// The question is asked only when there are codes and their page is not already in front. The page
// is filled whatever the answer is.
TEST_F(TroubleCodeResultsTest, FoundCodesOfferThePageAndAlwaysFillIt)
{
    struct Case {
        const char *name;
        int stored;
        bool pageInFront;
        int answer;
        bool expectQuestion;
        bool expectPageInFront;
    };
    const Case cases[] = {
        {"codes, yes", 2, false, wxID_YES, true, true},
        {"codes, no", 2, false, wxID_NO, true, false},
        {"no codes", 0, false, wxID_YES, false, false},
        {"page already in front", 1, true, wxID_YES, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the conditional a common type, since the two page
        // classes have no implicit conversion to each other.
        frame->ShowPage(c.pageInFront ? static_cast<wxWindow *>(codes) : first);
        ScriptedDialogHook hook;
        hook.script = [&](wxDialog *) -> int { return c.answer; };
        Process(Scan(c.stored));
        ASSERT_EQ(hook.shown.size(), c.expectQuestion ? 1u : 0u);
        if (c.expectQuestion) {
            EXPECT_EQ(hook.shown[0].title, "Trouble Codes Detected");
            EXPECT_EQ(hook.shown[0].message,
                      "Diagnostic Trouble Codes were detected!\n\nWould you like to view them now?");
            EXPECT_TRUE(hook.shown[0].style & wxICON_WARNING);
        }
        EXPECT_EQ(frame->GetActivePage() == codes, c.expectPageInFront);
        // The counts run 2, 2, 0, 1 over the cases on the same page, so each scan has to replace
        // the codes of the one before and not add to them. The "no" case shows that a declined
        // page is filled too.
        EXPECT_EQ(codes->GetStoredCodeCount(), static_cast<uint32_t>(c.stored));
    }
}

TEST_F(TroubleCodeResultsTest, MiscInformationAndAFailedClearReachThePageAndTheUser)
{
    ObdiiGetMiscDtcInfoEvent misc;
    // A count of zero is a real reading. The page has to keep it apart from a value the vehicle
    // never gave, which is what IsRead checks below.
    misc.SetWarmUpsSinceCleared(0);
    misc.SetFreezeFrameDtc(u"P0420");
    Process(std::move(misc));
    EXPECT_TRUE(codes->GetMiscDtcInfo().IsRead(ObdiiGetMiscDtcInfoEvent::kWarmUpCount));
    EXPECT_EQ(Utf8(codes->GetMiscDtcInfo().GetFreezeFrameDtc()), "P0420");

    ScriptedDialogHook hook;
    // A successful clear shows no box; only the failed one below puts an error in front of the
    // user.
    Process(ObdiiClearTroubleCodesEvent(true));
    EXPECT_TRUE(hook.shown.empty());
    Process(ObdiiClearTroubleCodesEvent(false));
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_TRUE(hook.shown[0].style & wxICON_ERROR);
}

namespace {

// Sending failures and sent messages share one event class and differ in their id only. The text
// is mere payload: the checks here look at the id.
wxThreadEvent TerminalNote(int id)
{
    wxThreadEvent note(wxEVT_THREAD, id);
    note.SetString(wxS("01 00"));
    return note;
}

} // namespace

// Only the console slot and one added page are filled here. The scan carries a code, so the
// question to view the codes would appear if it did not depend on the page being there.
TEST_F(ResultHandlersTest, PageResultsWithoutTheirPagesChangeNothing)
{
    ScriptedDialogHook hook;
    ObdiiScanTroubleCodesEvent scan;
    DtcListEntry entry;
    entry.m_code = u"P0100";
    scan.AddStoredCode(entry);
    Process(std::move(scan));
    Process(ObdiiGetMiscDtcInfoEvent());
    Process(ObdiiGetFreezeFrameDataEvent());
    Process(ObdiiMonitorStatusEvent(ObdiiMonitorStatus()));
    Process(TerminalNote(kObdiiSendFailureEventId));
    Process(TerminalNote(kObdiiMessageSentEventId));
    EXPECT_TRUE(hook.shown.empty());
    EXPECT_TRUE(journal.empty());
}

// Whatever class the page in a slot has, the results of its kind reach it through the page base,
// and no other page hears them.
TEST_F(ResultHandlersTest, PageResultsReachOnlyTheFixedPageOfTheirKind)
{
    frame->SetFixedPage(TorvaneFrame::kTroubleCodePage, new JournalPage(frame, "T", &journal));
    frame->SetFixedPage(TorvaneFrame::kFreezeFrameDataPage, new JournalPage(frame, "F", &journal));
    frame->SetFixedPage(TorvaneFrame::kMonitorStatusPage, new JournalPage(frame, "M", &journal));
    frame->SetFixedPage(TorvaneFrame::kObdiiTerminalPage, new JournalPage(frame, "X", &journal));
    // Building the pages and putting them into slots may write to the journal; only the results
    // below are to be counted.
    journal.clear();
    ScriptedDialogHook hook;
    Process(ObdiiScanTroubleCodesEvent());
    Process(ObdiiGetMiscDtcInfoEvent());
    // A failed clear opens no box here although it does with the real trouble code page. The error
    // box therefore belongs to that page and not to the window.
    Process(ObdiiClearTroubleCodesEvent(false));
    Process(ObdiiGetFreezeFrameDataEvent());
    Process(ObdiiMonitorStatusEvent(ObdiiMonitorStatus()));
    Process(TerminalNote(kObdiiSendFailureEventId));
    Process(TerminalNote(kObdiiMessageSentEventId));
    EXPECT_TRUE(hook.shown.empty());
    // The terminal's two results carry their ids in the entry, which shows that the event reaches
    // the page whole and not just as a notice.
    const std::string failure = "X:result" + std::to_string(kObdiiSendFailureEventId);
    const std::string sent = "X:result" + std::to_string(kObdiiMessageSentEventId);
    EXPECT_EQ(journal, (std::vector<std::string>{"T:result0", "T:result0", "T:result0",
                                                 "F:result0", "M:result0", failure, sent}));
}

// --- Parameter lists, validation and the title ---

TEST_F(ResultHandlersTest, ANewParameterListIsKeptAsItsOwnCopyAndThePagesRefresh)
{
    // The braces set the records to zero, so the fields that are not filled in below are defined.
    // Eight units are copied for seven characters, which takes the terminating zero along.
    std::shared_ptr<ObdiiPidInfoRecord[]> records(new ObdiiPidInfoRecord[2]{});
    std::char_traits<char16_t>::copy(records[0].UniqueId, u"SAE.RPM", 8);
    std::char_traits<char16_t>::copy(records[1].UniqueId, u"SAE.VSS", 8);
    {
        // The block ends the event's life before the array is changed, so a pointer kept from the
        // event would show up in the lookup below.
        ObdiiGetParameterListEvent list(records, 2);
        Process(std::move(list));
    }
    // The worker's array may change or go once the event is gone.
    records[1].UniqueId[4] = u'X';
    // The second record now reads SAE.XSS and the test's own reference is gone. SAE.VSS can be
    // found below only if the window copied the records while it handled the event.
    records.reset();
    ObdiiPidInfoRecord found{};
    EXPECT_TRUE(frame->GetConfigurationDocument().GetPidSelection().GetPidInfoByUniqueId(u"SAE.VSS",
                                                                                       found));
    // Every page is told of the new list before the first one refreshes. The refresh carries flag
    // 1 here, where captured frames give 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:parameters", "B:parameters", "A:update",
                                                 "A:refresh1", "B:update", "B:refresh1"}));
    journal.clear();
    // Brings no list of its own, but the pages have to react in the same way, since what they show
    // of the parameters may have changed.
    Process(ObdiiPidInfoChangedEvent());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:parameters", "B:parameters", "A:update",
                                                 "A:refresh1", "B:update", "B:refresh1"}));
}

TEST_F(ResultHandlersTest, AParameterSetLoadAsksForTheListOnlyWhenItSucceeded)
{
    Process(ObdiiLoadVinBasedConfigEvent(true, PArrayString()));
    // Reading the types also empties the queue, so the check after the failed load cannot see this
    // request again.
    EXPECT_EQ(RequestTypes(), std::vector<wxEventType>{ObdiiWorkerGetParameterListEventType});
    Process(ObdiiLoadVinBasedConfigEvent(false, PArrayString()));
    EXPECT_TRUE(RequestTypes().empty());
}

TEST_F(ResultHandlersTest, AValidatedParameterDocumentIsStoredLoadedAndTheListAskedFor)
{
    const uint32_t key = SelectNewVehicle(u"");
    VehiclePidInfo validated;
    validated.AddValidatedSystem(u"OBDII_GENERIC");
    const PString document = validated.SaveToText();
    Process(ObdiiPidValidationCompletedEvent(document));
    PString stored;
    ASSERT_EQ(Fleet().GetPidInfo(key, stored), kFleetDbSuccess);
    EXPECT_EQ(Utf8(stored), Utf8(document));
    // The record in memory and not the database: both have to follow the validation, or the
    // validated parameters would count only after the vehicle is selected again.
    VehiclePidInfo *record = GetVehiclePidInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsSystemValidated(u"OBDII_GENERIC"));
    EXPECT_EQ(RequestTypes(), std::vector<wxEventType>{ObdiiWorkerGetParameterListEventType});
}

TEST_F(ResultHandlersTest, TheTitleFollowsTheConfigurationAndTheLog)
{
    // The fixture's added page marked the configuration modified.
    frame->GetConfigurationDocument().SetModified(false);
    // Keeps what stands before the first hyphen, its trailing space included, so the test does not
    // fix the program's own name. The expected titles are this prefix followed by "- ...".
    const wxString prefix = frame->GetTitle().BeforeFirst(wxS('-'));
    Process(ObdiiUpdateFrameTitleEvent());
    EXPECT_EQ(frame->GetTitle(), prefix + wxS("- New Configuration - [New Log File]"));
    // The configuration stays unmodified, so only the log's name may get the asterisk.
    CurrentLogFile::SetModified(true);
    Process(ObdiiUpdateFrameTitleEvent());
    EXPECT_EQ(frame->GetTitle(), prefix + wxS("- New Configuration - [New Log File*]"));
}

// --- Module detection and the primary ECU ---

TEST_F(ResultHandlersTest, DetectedModulesAreStoredAndThePrimaryEcuChosenFromThem)
{
    using namespace ObdiiProtocol;
    struct Case {
        const char *name;
        uint32_t protocol;
        std::vector<uint32_t> ecus;
        // The address in the configuration, not the vehicle's own. If it is set, a detection
        // chooses nothing, and the vehicle's record stays at 0.
        uint32_t alreadySet;
        uint32_t expected; // 0: nothing chosen
    };
    // Where an address is chosen, it is the lowest that qualifies and not the first listed: {0x18,
    // 0x7E9, 0x7E8} on 11-bit CAN gives 0x7E8. There 0x18 and 0x7F1 do not qualify, since OBD
    // replies use 0x7E8 to 0x7EF. On the older protocol 0x18 is lower than 0x7E8 and wins, and an
    // address of 0 is passed over.
    const Case cases[] = {
        {"CAN 11-bit", OBDII_ISO15765_11BIT_500, {0x7E8, 0x7E9, 0x18}, 0, 0x7E8},
        {"other protocol", OBDII_ISO9141_SLOW_INIT, {0x7E8, 0x7E9, 0x18}, 0, 0x18},
        {"CAN 11-bit, first does not qualify", OBDII_ISO15765_11BIT_250, {0x18, 0x7E9, 0x7E8}, 0,
         0x7E8},
        {"CAN 11-bit, none qualifies", OBDII_ISO15765_11BIT_500, {0x18, 0x7F1}, 0, 0},
        {"no address is no choice", OBDII_ISO9141_SLOW_INIT, {0x28, 0, 0x18}, 0, 0x18},
        {"CAN 29-bit", OBDII_ISO15765_29BIT_500, {0x18DAF110, 0x18DAF111}, 0, 0x18DAF110},
        {"empty record", OBDII_ISO15765_11BIT_500, {}, 0, 0},
        {"already set", OBDII_ISO15765_11BIT_500, {0x7E8}, 0x7E9, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t key = SelectNewVehicle(u"");
        frame->GetConfigurationDocument().GetConnectionSettings().SetPrimaryEcu(c.alreadySet);
        SetConnectedProtocolCode(c.protocol);
        // Clears the worker's copy too. Otherwise a round that expects 0 could find the address
        // chosen in the round before.
        SetPrimaryEcuAddress(0);
        VehicleModuleInfo modules;
        for (uint32_t address : c.ecus)
            modules.AddEcu(address, u"ECU", c.protocol);
        modules.AddDetectedSystem(u"OBDII_GENERIC");
        const PString document = modules.SaveToText();
        Process(ObdiiVehicleInfoDetectedEvent(document));

        PString stored;
        ASSERT_EQ(Fleet().GetModuleInfo(key, stored), kFleetDbSuccess);
        EXPECT_EQ(Utf8(stored), Utf8(document));
        ASSERT_NE(GetVehicleModuleInfo(), nullptr);
        EXPECT_TRUE(GetVehicleModuleInfo()->HasDetectedSystem(u"OBDII_GENERIC"));
        // Starts at a value that no row expects, so a read that succeeds without filling it is
        // noticed even where 0 is expected.
        uint32_t primary = 0xFFFF;
        ASSERT_EQ(Fleet().GetPrimaryEcuAddress(key, primary), kFleetDbSuccess);
        EXPECT_EQ(primary, c.expected);
        // The vehicle's connection settings reach the worker with the choice.
        EXPECT_EQ(GetPrimaryEcuAddress(), c.expected);
        EXPECT_EQ(journal, (std::vector<std::string>{"A:modules", "B:modules"}));
        frame->GetConfigurationDocument().GetConnectionSettings().SetPrimaryEcu(0);
    }
}

// The vehicle's own address (picked on the OBD-II Settings page or kept from an earlier
// detection) stays through every later detection while the configuration holds none.
TEST_F(ResultHandlersTest, ADetectionKeepsTheVehiclesOwnPrimaryEcu)
{
    using namespace ObdiiProtocol;
    const uint32_t key = SelectNewVehicle(u"");
    // Written straight to the database, so the worker does not know of it yet; applying the
    // connection settings hands it over. The configuration's address is set to 0 after that, so it
    // holds none whatever the applying wrote there.
    ASSERT_EQ(Fleet().SetPrimaryEcuAddress(key, 0x7E9), kFleetDbSuccess);
    Manager().ApplyConnectionSettings();
    frame->GetConfigurationDocument().GetConnectionSettings().SetPrimaryEcu(0);
    SetConnectedProtocolCode(OBDII_ISO15765_11BIT_500);
    VehicleModuleInfo modules;
    // 0x7E8 is the address a detection would choose for a vehicle without one, being the lowest
    // that qualifies. If the vehicle's own address were ignored, the checks below would see 0x7E8
    // in place of 0x7E9.
    modules.AddEcu(0x7E8, u"ECM", OBDII_ISO15765_11BIT_500);
    modules.AddEcu(0x7E9, u"TCM", OBDII_ISO15765_11BIT_500);
    modules.AddDetectedSystem(u"OBDII_GENERIC");
    // Twice, because the first detection stores modules and applies settings itself, and the
    // second has to find the vehicle's address still in place.
    for (int detection = 0; detection < 2; ++detection) {
        SCOPED_TRACE(detection);
        Process(ObdiiVehicleInfoDetectedEvent(modules.SaveToText()));
        uint32_t primary = 0;
        ASSERT_EQ(Fleet().GetPrimaryEcuAddress(key, primary), kFleetDbSuccess);
        EXPECT_EQ(primary, 0x7E9u);
        EXPECT_EQ(GetPrimaryEcuAddress(), 0x7E9u);
    }
}

// --- Captured frames and values ---

TEST_F(ResultHandlersTest, AnImportProgressFrameOnlyMovesThePanel)
{
    // A frame event is normally noted by both pages and followed by a refresh. Marked as progress
    // only, it must reach neither.
    LogFrameCapturedEvent progress(12);
    progress.SetProgressOnly(true);
    Process(std::move(progress));
    EXPECT_TRUE(journal.empty());
}

TEST_F(ResultHandlersTest, AFrameReachesThePagesThenOneRefreshRunsAfterTheHandler)
{
    Process(LogFrameCapturedEvent(4));
    // Checked before any event loop runs: the pages hear of the frame inside the handler, while
    // the refresh is put off.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:frame4", "B:frame4"}));
    // Six entries are the two frame notices plus an update and a refresh for each of the two
    // pages.
    ASSERT_TRUE(WaitForWindowEvents([&] { return journal.size() >= 6; }));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:frame4", "B:frame4", "A:update", "A:refresh0",
                                                 "B:update", "B:refresh0"}));
    journal.clear();
    Process(LogFramePidCapturedEvent(Value(u"SAE.RPM", 800)));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:value SAE.RPM", "B:value SAE.RPM"}));
}

// Frames and values already waiting are handled by the window's own loop, in order, and the
// frames share one refresh that comes after the newest of them.
TEST_F(ResultHandlersTest, WaitingFramesAndValuesFollowInOrderAndShareOneRefresh)
{
    // These three wait in the window's queue while frame 5 is processed directly, so frame 5 comes
    // first although it is created last.
    Queue(new LogFramePidCapturedEvent(Value(u"SAE.RPM", 1)));
    Queue(new LogFrameCapturedEvent(6));
    Queue(new LogFramePidCapturedEvent(Value(u"SAE.VSS", 2)));
    Process(LogFrameCapturedEvent(5));
    // Nothing waiting is handled inside the frame's handler.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:frame5", "B:frame5"}));
    // Twelve entries: two pages times four notices (frame 5, a value, frame 6, a value) make
    // eight, and one shared refresh adds four. A separate refresh for frame 5 would show up
    // between them.
    ASSERT_TRUE(WaitForWindowEvents([&] { return journal.size() >= 12; }));
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "A:frame5", "B:frame5", "A:value SAE.RPM", "B:value SAE.RPM",
                           "A:frame6", "B:frame6", "A:value SAE.VSS", "B:value SAE.VSS",
                           "A:update", "A:refresh0", "B:update", "B:refresh0"}));
}

// A captured frame's event hands its values, then its end, to the pages; the frames the worker
// finished while it waited were put in its place, so the pages get the newest of them.
TEST_F(ResultHandlersTest, AFramesEventHandsOnItsValuesThenItsEndAndBringsTheNewestFrame)
{
    CapturedFrame posted;
    posted.frameNumber = 7;
    posted.values = {Value(u"SAE.RPM", 800), Value(u"SAE.VSS", 20)};
    // The values come in the order of the frame, each going to both pages before the next one, and
    // the frame's end follows last. A page can therefore take the end as the sign that the frame
    // is complete.
    Process(LogFrameCapturedEvent(posted));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:value SAE.RPM", "B:value SAE.RPM",
                                                 "A:value SAE.VSS", "B:value SAE.VSS", "A:frame7",
                                                 "B:frame7"}));
    journal.clear();

    // The window was busy: the worker posted frame 8, then finished 9 and 10 while it waited.
    CapturedFrame frame8;
    frame8.frameNumber = 8;
    frame8.values = {Value(u"SAE.RPM", 1)};
    CapturedFrameMailbox &mailbox = GetCapturedFrameMailbox();
    // The mailbox is reached through a free function and not through the window, so a frame left
    // from elsewhere could still be pending, and the next Put would then ask for no event.
    mailbox.Reset();
    // True tells the worker to post an event. While that event is unhandled, a further Put
    // replaces the waiting frame and returns false, so a slow window has one event waiting and not
    // a growing line of them.
    ASSERT_TRUE(mailbox.Put(frame8));
    for (int32_t number = 9; number <= 10; ++number) {
        CapturedFrame later;
        later.frameNumber = number;
        // Each frame has a parameter of its own, so the journal shows which frame was handed on:
        // SAE.ECT is from frame 10, while SAE.RPM or SAE.MAF would mean that a replaced frame got
        // through.
        later.values = {Value(number == 9 ? u"SAE.MAF" : u"SAE.ECT", number)};
        EXPECT_FALSE(mailbox.Put(later)) << "no second event while one waits";
    }
    // The event still carries frame 8, but the handler takes the newest frame from the mailbox, so
    // the pages see 10.
    Process(LogFrameCapturedEvent(frame8));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:value SAE.ECT", "B:value SAE.ECT", "A:frame10",
                                                 "B:frame10"}));
    // Taking the frame frees the mailbox. If it stayed pending, the worker would post no more
    // events and the pages would stop.
    EXPECT_FALSE(mailbox.IsPending());
    ASSERT_TRUE(WaitForWindowEvents([&] { return journal.back() == "B:refresh0"; }));
}

// A page that computes from every sample gets, before the newest frame, the frames it replaced,
// in order, also those replaced while a page's handler ran events of its own; the other page
// gets only the newest.
TEST_F(ResultHandlersTest, APageWantingEveryFrameGetsTheReplacedFramesInOrderBeforeTheNewest)
{
    first->SetWantsEveryFrame(true);
    CapturedFrameMailbox &mailbox = GetCapturedFrameMailbox();
    mailbox.Reset();
    // The frame's number is also its value, so the hook below can tell from a value which frame it
    // belongs to. The local variable hides the window of the same name inside this lambda only.
    auto frameOf = [](int32_t number) {
        CapturedFrame frame;
        frame.frameNumber = number;
        frame.values = {Value(u"SAE.VSS", number)};
        return frame;
    };
    // The worker posted frame 8 and finished 9 and 10 while the window was busy.
    CapturedFrame frame8 = frameOf(8);
    ASSERT_TRUE(mailbox.Put(frame8));
    for (int32_t number = 9; number <= 10; ++number) {
        CapturedFrame later = frameOf(number);
        ASSERT_FALSE(mailbox.Put(later));
    }
    // Inside frame 9's hand-on the next event comes (posted with frame 11, 12 and 13 after it).
    bool nested = false;
    first->onValue = [&](const ObdiiPidValue &value) {
        // Acts on frame 9 alone, in the middle of handing on the frames that were replaced. That
        // is the moment when new frames could overtake frame 10, which still waits for its turn.
        if (nested || value.m_metricValue != 9)
            return;
        nested = true;
        CapturedFrame frame11 = frameOf(11);
        // Returns true because the handler has already taken the earlier frames out of the
        // mailbox, so frame 11 needs an event of its own. An assertion that fails here leaves only
        // the lambda and not the test.
        ASSERT_TRUE(mailbox.Put(frame11, CapturedFrameMailbox::Clock::now() + std::chrono::hours(1)));
        for (int32_t number = 12; number <= 13; ++number) {
            CapturedFrame later = frameOf(number);
            ASSERT_FALSE(mailbox.Put(later));
        }
        LogFrameCapturedEvent event(frame11);
        // Processed while the outer event is still being handed on. Its frames have to wait until
        // the outer ones are through, which gives A the unbroken row 8 to 13.
        frame->ProcessWindowEvent(event);
    };
    Process(LogFrameCapturedEvent(frame8));
    // The lambda refers to local variables of this test, while the page lives on until the window
    // is destroyed. It has to be removed before those variables go.
    first->onValue = nullptr;
    std::vector<std::string> firstGot;
    std::vector<std::string> secondGot;
    for (const std::string &entry : journal) {
        // rfind with position 0 tests only the start of the entry, and substr(2) cuts off the
        // "A:".
        if (entry.rfind("A:frame", 0) == 0)
            firstGot.push_back(entry.substr(2));
        if (entry.rfind("B:frame", 0) == 0)
            secondGot.push_back(entry.substr(2));
    }
    EXPECT_EQ(firstGot, (std::vector<std::string>{"frame8", "frame9", "frame10", "frame11",
                                                  "frame12", "frame13"}));
    // One frame for each event: the first event ends with 10 as its newest, the nested one with
    // 13.
    EXPECT_EQ(secondGot, (std::vector<std::string>{"frame10", "frame13"}));
    // One value for each of the frames 8 to 13, so none was lost and none handed on twice.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:value SAE.VSS"), 6);

    // Once it no longer wants them, it gets the newest frame as the others do.
    first->SetWantsEveryFrame(false);
    journal.clear();
    mailbox.Reset();
    CapturedFrame frame20 = frameOf(20);
    ASSERT_TRUE(mailbox.Put(frame20));
    CapturedFrame frame21 = frameOf(21);
    CapturedFrame frame22 = frameOf(22);
    // Replaced while page A no longer wants every frame, so 20 and 21 are dropped for it too and
    // both pages go straight to 22.
    ASSERT_FALSE(mailbox.Put(frame21));
    ASSERT_FALSE(mailbox.Put(frame22));
    Process(LogFrameCapturedEvent(frame20));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:value SAE.VSS", "B:value SAE.VSS", "A:frame22",
                                                 "B:frame22"}));
}

// A page out of sight costs nothing per frame; brought to the front it catches up once.
TEST_F(ResultHandlersTest, APageOutOfSightIsRefreshedOnlyOnceShown)
{
    first->refreshesWhileHidden = false;
    second->refreshesWhileHidden = false;
    frame->ShowPage(second);
    ProcessEventsAndIdle();
    journal.clear();
    // Three refreshes for the page in front; the hidden one only has to remember that it missed
    // some.
    for (int i = 1; i <= 3; ++i)
        frame->RefreshPages(0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B:refresh0"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:refresh0"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:update"), 0);
    journal.clear();
    frame->ShowPage(first);
    ASSERT_TRUE(WaitForWindowEvents([&] { return !journal.empty(); }));
    ProcessEventsAndIdle();
    // One update and one refresh, although three were missed: the page catches up with the current
    // state and does not repeat each step.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:update", "A:refresh0"}));
    // Nothing more to make up for.
    journal.clear();
    frame->ShowPage(second);
    ProcessEventsAndIdle();
    frame->ShowPage(first);
    ProcessEventsAndIdle();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(ResultHandlersTest, AFloodOfFramesCostsAFewRefreshesAndTheLastFollowsTheNewestFrame)
{
    constexpr int kFrames = 500;
    for (int i = 1; i <= kFrames; ++i)
        Queue(new LogFrameCapturedEvent(i));
    // A frame just after a refresh waits for the pacing interval: it still gets its refresh.
    ASSERT_TRUE(WaitForWindowEvents([&] {
        // Both conditions are needed: the notice of frame 500 must have arrived and the last entry
        // must be a refresh. Together they show that a refresh followed the newest frame, so the
        // pages do not stay on an older one.
        return !journal.empty() && journal.back() == "B:refresh0" &&
               std::count(journal.begin(), journal.end(),
                          "A:frame" + std::to_string(kFrames)) == 1;
    }));
    const auto refreshes = std::count(journal.begin(), journal.end(), "A:refresh0");
    // Every frame reaches the pages; the queued burst shares its refreshes.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string &e) { return e.rfind("A:frame", 0) == 0; }),
              kFrames);
    EXPECT_GE(refreshes, 1);
    // How many refreshes fit in depends on the speed of the machine, so the limit is wide: fewer
    // than 250 for 500 frames still shows that they are shared.
    EXPECT_LT(refreshes, kFrames / 2);
    journal.clear();
    // A single frame after the flood still gets its refresh, so the pacing does not stay stuck
    // once the burst is over.
    Process(LogFrameCapturedEvent(kFrames + 1));
    ASSERT_TRUE(WaitForWindowEvents([&] { return journal.size() >= 6; }));
    EXPECT_EQ(journal.back(), "B:refresh0");
}

// A settings dialog opened by the user runs its own loop: frames arriving meanwhile still
// refresh the pages behind it.
TEST_F(ResultHandlersTest, PagesBehindAModalDialogKeepRefreshing)
{
    // No dialog hook is in place in this test, so ShowModal really opens the dialog and runs a
    // modal loop.
    wxDialog dialog(frame, wxID_ANY, wxS("Settings"));
    int frames = 0;
    // A way out: if the pages never refresh, the timer ends the dialog with Cancel after 30
    // seconds, and the test fails on the result instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    wxTimer feed;
    feed.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        // The timer can fire when the dialog is not modal, and EndModal may be called only on a
        // modal one.
        if (!dialog.IsModal())
            return;
        // Frames are fed one per tick until the page has refreshed three times, so one refresh
        // that was still waiting from before the dialog cannot pass for success.
        const auto refreshes = std::count(journal.begin(), journal.end(), "B:refresh0");
        if (refreshes >= 3)
            dialog.EndModal(wxID_OK);
        else if (std::chrono::steady_clock::now() > deadline)
            dialog.EndModal(wxID_CANCEL);
        else
            Queue(new LogFrameCapturedEvent(++frames));
    });
    feed.Start(10);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    feed.Stop();
}

TEST_F(ResultHandlersTest, AFloodOfValuesDuringAValueHookKeepsTheFirstOnesInOrder)
{
    // Five more than the window keeps, so the last five have to be dropped.
    const size_t sent = TorvaneFrame::kMaxQueuedPidValues + 5;
    bool nested = false;
    first->onValue = [&](const ObdiiPidValue &value) {
        // Runs its body once, for the value the test sends itself. The values queued below reach
        // this hook as well and must not start another flood.
        if (value.m_uniqueId != PString(u"HOOK") || nested)
            return;
        nested = true;
        // As a box the hook showed would: the window's events run inside the hand-on.
        for (size_t i = 0; i < sent; ++i)
            Queue(new LogFramePidCapturedEvent(
                Value(PString::Format(u"V%u", unsigned(i)).GetData(), 0)));
        // Handles the queued values while the outer one is still being handed on. The window
        // cannot pass them on yet, so it stores them up to its limit and delivers them after the
        // outer value is done.
        wxTheApp->ProcessPendingEvents();
    };
    Process(LogFramePidCapturedEvent(Value(u"HOOK", 0)));
    first->onValue = nullptr;
    std::vector<std::string> delivered;
    for (const std::string &entry : journal) {
        // Keeps page A's entries for the flood and cuts them to the value's name: "A:value V12"
        // becomes "V12". The HOOK value does not match the prefix.
        if (entry.rfind("A:value V", 0) == 0)
            delivered.push_back(entry.substr(8));
    }
    // The number shows that there is a limit, and the loop below shows which values survive it: V0
    // onward without a gap, so the ones that arrive too late are dropped and not the ones already
    // waiting.
    ASSERT_EQ(delivered.size(), TorvaneFrame::kMaxQueuedPidValues);
    for (size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ(delivered[i], "V" + std::to_string(i));
    // The next values are handed on directly again.
    journal.clear();
    Process(LogFramePidCapturedEvent(Value(u"SAE.RPM", 1)));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:value SAE.RPM", "B:value SAE.RPM"}));
}

// --- Logging status ---

TEST_F(ResultHandlersTest, APauseEndsTheRecordedFrameAsAPauseFrame)
{
    // The mode makes the difference: the same pause during monitoring stores nothing, as a later
    // test shows.
    SetCaptureMode(kObdiiCaptureRecording);
    LogFileClear();
    LogFileStartFrame(1000);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 900));
    LogFileEndFrame();
    // A second frame is begun and not ended, which is the state a pause finds in the middle of
    // recording. Only the first one counts as stored so far.
    LogFileStartFrame(1100);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 950));
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 1u);
    Process(ObdiiLoggingStatusEvent(kObdiiLoggingStatusPaused));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:status3", "B:status3"}));
    // The open frame was ended by the pause and is now the second one. It alone is marked as a
    // pause, and the log stands on it.
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 2u);
    EXPECT_FALSE(CurrentLogFile::IsPauseFrame(0));
    EXPECT_TRUE(CurrentLogFile::IsPauseFrame(1));
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 1u);
    EXPECT_TRUE(CurrentLogFile::IsModified());
}

TEST_F(ResultHandlersTest, AStopCopiesTheLastFramesParameterInformationIntoTheLog)
{
    std::shared_ptr<ObdiiPidInfoRecord[]> records(new ObdiiPidInfoRecord[1]{});
    std::char_traits<char16_t>::copy(records[0].UniqueId, u"SAE.RPM", 8);
    std::char_traits<char16_t>::copy(records[0].Name, u"Engine RPM", 11);
    // The configuration knows the parameter while the log does not, so the information found in
    // the log after the stop can have come only from here.
    frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(1, records.get());
    LogFileClear();
    LogFileStartFrame(1000);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 900));
    // Ending the frame stores its values but not the description of the parameters, as the check
    // below confirms.
    LogFileEndFrame();
    ASSERT_FALSE(LogFileHasPidInfo(u"SAE.RPM"));
    // Starting and resuming are only passed on to the pages: they copy no parameter information,
    // change no frames and cause no refresh.
    for (int32_t status : {kObdiiLoggingStatusStarted, kObdiiLoggingStatusResumed})
        Process(ObdiiLoggingStatusEvent(status));
    EXPECT_FALSE(LogFileHasPidInfo(u"SAE.RPM"));
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 1u);
    Process(ObdiiLoggingStatusEvent(kObdiiLoggingStatusStopped));
    EXPECT_TRUE(LogFileHasPidInfo(u"SAE.RPM"));
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 1u);
    // The pages are told, then refreshed from the frame the log stands on.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:status1", "B:status1", "A:status4",
                                                 "B:status4", "A:status2", "B:status2",
                                                 "A:update", "A:refresh0", "B:update",
                                                 "B:refresh0"}));
}

TEST_F(ResultHandlersTest, AStopOfMonitoringShowsTheStoredFrameAgainAndStoresNothing)
{
    // One stored frame with 900 is what the log holds. The 3000 set below exists in the working
    // frame alone, because that frame is never ended.
    LogFileClear();
    LogFileStartFrame(1000);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 900));
    LogFileEndFrame();
    // Monitoring afterwards: live values in the working frame, nothing stored.
    SetCaptureMode(kObdiiCaptureMonitoring);
    LogFileStartFrame(2000);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 3000));
    ObdiiPidValue shown;
    // Makes sure that the live value really covers the stored one before the stop; otherwise the
    // 900 afterwards would prove nothing.
    ASSERT_TRUE(CurrentLogFile::GetCurrentFramePidValue(PString(u"SAE.RPM"), shown));
    ASSERT_EQ(shown.m_metricValue, 3000);
    // The mode is already idle when the status is handled, so the handler cannot learn from the
    // mode that it was monitoring that ended.
    SetCaptureMode(kObdiiCaptureIdle);
    Process(ObdiiLoggingStatusEvent(kObdiiLoggingStatusStopped));
    ASSERT_TRUE(CurrentLogFile::GetCurrentFramePidValue(PString(u"SAE.RPM"), shown));
    EXPECT_EQ(shown.m_metricValue, 900) << "the stored frame the panel shows";
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 1u);
    // Moving the slider afterwards stores no frame of the monitoring either.
    CurrentLogFile::SetCurrentFrame(0);
    // If the working frame had been kept and closed on the move, the count would be 2 here.
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 1u);
    ASSERT_TRUE(CurrentLogFile::GetCurrentFramePidValue(PString(u"SAE.RPM"), shown));
    EXPECT_EQ(shown.m_metricValue, 900);
}

TEST_F(ResultHandlersTest, APausedMonitoringLeavesTheLogAlone)
{
    // Same open frame as in the recording test, but in monitoring mode: the pages still hear of
    // the pause, while the log gets no frame and no mark of change.
    SetCaptureMode(kObdiiCaptureMonitoring);
    LogFileClear();
    LogFileStartFrame(1000);
    LogFileAddPidValueToFrame(Value(u"SAE.RPM", 900));
    Process(ObdiiLoggingStatusEvent(kObdiiLoggingStatusPaused));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:status3", "B:status3"}));
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_FALSE(CurrentLogFile::IsModified());
}

// --- Messages, oxygen sensors and the lamps ---

TEST_F(ResultHandlersTest, MessagesAndOxygenResultsReachEveryPageInOrder)
{
    // Five bytes, which the page notes as "message5", so the length has arrived with the event.
    const uint8_t bytes[] = {0x48, 0x6B, 0x10, 0x41, 0x00};
    Process(ObdiiMessageReceivedEvent(sizeof bytes, bytes));
    ObdiiO2SensorTestResults sensors[ObdiiO2SensorTestResultsEvent::kSensorCount] = {};
    Process(ObdiiO2SensorTestResultsEvent(ObdiiO2SensorLocations(), sensors));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:message5", "B:message5", "A:o2", "B:o2"}));
}

// The first number says which lamps the event speaks about, the second their states: bit 1 is the
// scan tool and bit 2 the vehicle. A state bit whose lamp is not named in the first number is
// ignored.
TEST_F(ResultHandlersTest, ConnectionStatusSetsOnlyTheReportedLamps)
{
    struct Case {
        int32_t changed;
        int32_t states;
        bool scanTool;
        bool vehicle;
    };
    // Applied in order, each on the lamps the one before left.
    const Case cases[] = {
        {1, 1, true, false}, {2, 3, true, true}, {1, 0, false, true},
        {2, 1, false, false}, {3, 3, true, true}, {0, 0, true, true}, {3, 0, false, false},
    };
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    ASSERT_NE(bar, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.changed << "/" << c.states);
        // For example {2, 1} names only the vehicle. Its state bit is clear, so that lamp goes
        // off, while the set scan tool bit is not named and that lamp stays dark. {0, 0} names
        // none, so both lamps stay lit from the case before.
        Process(ObdiiConnectionStatusEvent(c.changed, c.states));
        EXPECT_EQ(bar->IsViruRaraConnected(), c.scanTool);
        EXPECT_EQ(bar->IsVehicleConnected(), c.vehicle);
    }
}

} // namespace
