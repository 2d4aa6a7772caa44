// The vehicle settings dialog in the real toolkit: its requests to the worker (read from the
// worker's queue while no worker runs), the lists and key answers it is given, the "Other..."
// prompts, OK's refusals, and the real worker with the shipped reference databases answering.
#include <gtest/gtest.h>

#include <memory>

#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "base/core/parraystring.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "commandworkertestsupport.h"
#include "vehicledialogsupport.h"
#include "../app/resultcollector.h"

namespace {

using Field = VehicleSettingsDialog::Field;

// One worker request boiled down to plain strings, so a test can compare kind and vehicle texts
// without touching the event again. The strings are copies and outlive the event they came from.
// The pointer is only compared for identity, to show which window the answer would go to.
struct Asked {
    std::string kind; // "list" or "key"
    std::string year, make, model, type;
    wxEvtHandler *replyTo;
};

// Sorts the requests by their dynamic type and keeps the queue's order, so an index into the
// result tells which request came first. A request of any other type is left out without a trace,
// so a size check on the result counts list and key requests only.
std::vector<Asked> AskedOf(const std::vector<std::unique_ptr<wxEvent>> &requests)
{
    std::vector<Asked> asked;
    for (const auto &request : requests) {
        if (auto *list = dynamic_cast<ObdiiWorkerGetYearMakeModelListEvent *>(request.get()))
            asked.push_back({"list", list->GetYear().utf8_string(), list->GetMake().utf8_string(),
                             list->GetModel().utf8_string(), list->GetType().utf8_string(),
                             list->GetReplyTo()});
        else if (auto *key = dynamic_cast<ObdiiWorkerGetVehicleObdiiKeyEvent *>(request.get()))
            asked.push_back({"key", key->GetYear().utf8_string(), key->GetMake().utf8_string(),
                             key->GetModel().utf8_string(), key->GetType().utf8_string(),
                             key->GetReplyTo()});
    }
    return asked;
}

// The drop-down's entries in display order, including "Other...", so a comparison with a whole
// vector also checks where that entry stands.
std::vector<std::string> Entries(const wxComboBox *box)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        entries.push_back(box->GetString(i).utf8_string());
    return entries;
}

// Builds one of the four lists of an answer. An empty initializer gives an empty list, which
// stands for a box the worker has no entries for.
PArrayString List(std::initializer_list<const char16_t *> texts)
{
    PArrayString list;
    for (const char16_t *text : texts)
        list.Add(PString(text));
    return list;
}

// Every static text of a dialog, one after another (the prompt's message).
std::string Texts(wxWindow *window)
{
    std::string texts;
    for (wxWindow *child : window->GetChildren()) {
        if (auto *label = dynamic_cast<wxStaticText *>(child))
            texts += label->GetLabel().utf8_string();
        // Goes down into nested windows, so a label inside a panel is found too. The pieces are
        // joined without a separator, which is why the callers search the result for a prompt and
        // do not compare it whole.
        texts += Texts(child);
    }
    return texts;
}

// No worker answers in these tests. What the dialog asks stays in the queue until Asks() or
// TakeRequests() takes it, and Deliver() plays the worker by handing an answer straight to the
// dialog. A test thus decides when an answer arrives and can check the state between question and
// answer.
class VehicleSettingsDialogTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Set before any dialog is opened, because the owner field is filled from this setting
        // when the dialog is made or shown.
        Settings().SetLastUsedOwnerName(u"Ann");
    }
    void TearDown() override
    {
        // The frame is the dialog's parent, and a wxWidgets parent deletes its children. The
        // dialog therefore goes first, while this pointer is still its only owner.
        dialog.reset();
        CommandsTest::TearDown();
    }

    // The dialog as AddOrUpdateVehicle makes it, shown without its modal loop.
    VehicleSettingsDialog &Open(std::initializer_list<const char *> texts = {})
    {
        // The new dialog is built before the assignment deletes the previous one, so both exist
        // for a moment. References and box pointers from an earlier Open() are dead once this line
        // is done.
        dialog = std::make_unique<VehicleSettingsDialog>(
            frame, 10294, wxS("Vehicle Settings"), wxDefaultPosition, wxDefaultSize,
            wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN);
        // The texts go to the fields in enum order: year, make, model, type. {"2004", "Zed"} fills
        // year and make and leaves the other two untouched. More than four texts would run past
        // the last field.
        int field = 0;
        for (const char *text : texts)
            dialog->SetText(static_cast<Field>(field++), wxString::FromUTF8(text));
        dialog->Show(); // showing a dialog starts it as its modal loop does
        return *dialog;
    }
    wxComboBox *Box(Field field) { return dialog->GetBox(field); }
    // A change the user makes: the box raises its text-changed event.
    void Type(Field field, const char *text) { Box(field)->SetValue(wxString::FromUTF8(text)); }
    // Taking an rvalue lets a test build the answer in the call itself. ProcessEvent runs the
    // handlers before it returns, so the checks can follow at once without an event loop.
    void Deliver(wxEvent &&event) { dialog->GetEventHandler()->ProcessEvent(event); }
    // Takes the requests out of the queue, so each call reports only what was asked since the last
    // take.
    std::vector<Asked> Asks() { return AskedOf(TakeRequests()); }

    std::unique_ptr<VehicleSettingsDialog> dialog;
};

TEST_F(VehicleSettingsDialogTest, OpensWithTheLastOwnerAndAsksOncePerChangeOfText)
{
    VehicleSettingsDialog &d = Open();
    EXPECT_EQ(d.GetOwnerField()->GetValue(), "Ann");
    EXPECT_TRUE(d.GetVinField()->GetValue().empty());
    for (int field = 0; field < VehicleSettingsDialog::kFieldCount; ++field) {
        EXPECT_TRUE(Box(static_cast<Field>(field))->GetValue().empty());
        EXPECT_EQ(Box(static_cast<Field>(field))->GetCount(), 0u);
        EXPECT_EQ(Box(static_cast<Field>(field))->GetId(), 10000 + field);
    }
    // No vehicle chosen yet: nothing is said about its diagnostics.
    EXPECT_TRUE(d.GetStatusLabel()->GetLabel().empty());
    // Opening alone asks one pair, the list first and then the key, even though all four texts are
    // still empty.
    std::vector<Asked> asked = Asks();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, "list");
    EXPECT_EQ(asked[1].kind, "key");
    EXPECT_EQ(asked[0].replyTo, &d);
    EXPECT_EQ(asked[1].replyTo, &d);

    // Two changes give two pairs: indices 0 and 1 belong to "2", indices 2 and 3 to "20". Nothing
    // is merged or held back while the user is still typing.
    Type(VehicleSettingsDialog::kYear, "2");
    Type(VehicleSettingsDialog::kYear, "20");
    asked = Asks();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].kind, "list");
    EXPECT_EQ(asked[3].year, "20");
    EXPECT_EQ(d.GetText(VehicleSettingsDialog::kYear), "20");

    // A text event that leaves the text as last asked about asks nothing.
    wxCommandEvent same(wxEVT_TEXT, 10000);
    // 10000 is the year box's id, as the loop above checks, so this looks like an event from that
    // box although its text is still "20".
    same.SetEventObject(Box(VehicleSettingsDialog::kYear));
    Box(VehicleSettingsDialog::kYear)->GetEventHandler()->ProcessEvent(same);
    EXPECT_TRUE(Asks().empty());

    Type(VehicleSettingsDialog::kType, "Diesel");
    asked = Asks();
    ASSERT_EQ(asked.size(), 2u);
    // A request carries the texts of all the boxes and not just the changed one: the year typed
    // earlier goes along with the new type.
    EXPECT_EQ(asked[1].year, "20");
    EXPECT_EQ(asked[1].type, "Diesel");
}

TEST_F(VehicleSettingsDialogTest, ListAnswersRefillEveryBoxWithOtherLastAndAskNothing)
{
    Open({"2004", "Zed"});
    // Drops the requests made by opening, so the later checks see only what the answers themselves
    // cause.
    TakeRequests();
    // Position 1 lies between "Z" and "ed", neither at the start nor at the end, so a refill that
    // moved the caret to either side would show.
    Box(VehicleSettingsDialog::kMake)->SetInsertionPoint(1);
    Deliver(ObdiiYearMakeModelListEvent(List({u"2003", u"2004"}), List({u"Buick", u"Kia"}),
                                        List({}), List({u"Gasoline"})));
    EXPECT_EQ(Entries(Box(VehicleSettingsDialog::kYear)),
              (std::vector<std::string>{"2003", "2004", "Other..."}));
    EXPECT_EQ(Entries(Box(VehicleSettingsDialog::kMake)),
              (std::vector<std::string>{"Buick", "Kia", "Other..."}));
    // An empty list still ends in "Other...", so the user can always get to the prompt.
    EXPECT_EQ(Entries(Box(VehicleSettingsDialog::kModel)), std::vector<std::string>{"Other..."});
    EXPECT_EQ(Entries(Box(VehicleSettingsDialog::kType)),
              (std::vector<std::string>{"Gasoline", "Other..."}));
    // Texts stay, even one the new list does not hold, with the insertion point.
    EXPECT_EQ(Box(VehicleSettingsDialog::kYear)->GetValue(), "2004");
    EXPECT_EQ(Box(VehicleSettingsDialog::kMake)->GetValue(), "Zed");
    EXPECT_EQ(Box(VehicleSettingsDialog::kMake)->GetInsertionPoint(), 1);
    // Refilling must not count as a change by the user. If it did, each answer would raise new
    // requests, whose answers would refill the boxes again without end.
    EXPECT_TRUE(Asks().empty());

    // A new year keeps the other texts; their lists come again with "Other..." last.
    Type(VehicleSettingsDialog::kYear, "2003");
    EXPECT_EQ(Asks().size(), 2u);
    Deliver(ObdiiYearMakeModelListEvent(List({u"2003", u"2004"}), List({u"Acme"}), List({}),
                                        List({})));
    EXPECT_EQ(Box(VehicleSettingsDialog::kMake)->GetValue(), "Zed");
    EXPECT_EQ(Entries(Box(VehicleSettingsDialog::kMake)),
              (std::vector<std::string>{"Acme", "Other..."}));
    EXPECT_TRUE(Asks().empty());
}

// Lists of long entries arriving leave the labels and the boxes where they stood.
TEST_F(VehicleSettingsDialogTest, TheLabelsStayPutWhenTheListsFill)
{
    Open({"", ""});
    TakeRequests();
    // Positions are collected in child order, and the second pass uses the same filter, so the two
    // vectors match up control by control. A control that was added or removed would fail the
    // comparison too.
    std::vector<wxPoint> before;
    for (wxWindow *child : dialog->GetChildren()) {
        if (dynamic_cast<wxStaticText *>(child) || dynamic_cast<wxComboBox *>(child))
            before.push_back(child->GetPosition());
    }
    Deliver(ObdiiYearMakeModelListEvent(
        List({u"2003", u"2004"}), List({u"Buick", u"A Make With A Very Long Name Indeed"}),
        List({u"A Model Whose Name Is Longer Than Any Box"}), List({u"Gasoline Hybrid Plug-In"})));
    Type(VehicleSettingsDialog::kYear, "2004");
    Type(VehicleSettingsDialog::kMake, "A Make With A Very Long Name Indeed");
    // Forces a fresh layout, so a box whose wanted size had grown with its long entries would push
    // its neighbours away now and not at some later resize.
    dialog->Layout();
    std::vector<wxPoint> after;
    for (wxWindow *child : dialog->GetChildren()) {
        if (dynamic_cast<wxStaticText *>(child) || dynamic_cast<wxComboBox *>(child))
            after.push_back(child->GetPosition());
    }
    EXPECT_EQ(after, before);
}

TEST_F(VehicleSettingsDialogTest, OtherPromptsForEachBoxAndTakesTheAnswer)
{
    // One run of the prompt. The entries are the full drop-down expected afterwards, and asks is
    // the number of requests the whole exchange may leave: 2 for a new text, 0 when the old one
    // comes back.
    struct Case {
        const char *name;
        Field field;
        const char *remembered; // the box's text before "Other..."
        const char *answer;     // nullptr: the prompt is cancelled
        const char *shown;
        std::vector<std::string> entries;
        size_t asks;
    };
    // Indexed by the Field value, like the captions below, so the order must follow the enum.
    const std::string prompts[] = {"Please type in the year:", "Please type in the make:",
                                   "Please type in the model:", "Please type in the type:"};
    const std::string captions[] = {"Input Year", "Input Make", "Input Model", "Input Type"};
    // Each box is given the single entry "Acme". Typing "acme" finds it regardless of case, shows
    // the list's spelling and adds nothing. "Zonda" is unknown and is appended after "Other...".
    // Cancelling puts "1999" back, and as the list lacks it, it is appended as well, but nothing
    // is asked because the dialog already asked about that text.
    const std::vector<Case> cases = {
        {"known entry in other case", VehicleSettingsDialog::kMake, "", "acme", "Acme",
         {"Acme", "Other..."}, 2},
        {"new entry goes last", VehicleSettingsDialog::kModel, "", "Zonda", "Zonda",
         {"Acme", "Other...", "Zonda"}, 2},
        {"cancel restores the remembered text", VehicleSettingsDialog::kYear, "1999", nullptr,
         "1999", {"Acme", "Other...", "1999"}, 0},
        {"cancel with nothing remembered", VehicleSettingsDialog::kType, "", nullptr, "",
         {"Acme", "Other..."}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // The remembered text is typed before the lists arrive, so it has to survive the refill
        // and is then what a cancelled prompt falls back to.
        Type(c.field, c.remembered);
        Deliver(ObdiiYearMakeModelListEvent(List({u"Acme"}), List({u"Acme"}), List({u"Acme"}),
                                            List({u"Acme"})));
        TakeRequests();
        // Declared before the hook, whose script writes to both by reference, so they outlive it.
        std::string prompt;
        std::string caption;
        ScriptedVehicleDialogHook hook;
        hook.script = [&](wxDialog *shown) {
            prompt = Texts(shown);
            caption = shown->GetTitle().utf8_string();
            auto *entry = dynamic_cast<wxTextEntryDialog *>(shown);
            // Any dialog other than a text prompt is cancelled as well. It would still show up in
            // the kinds checked below.
            if (!entry || !c.answer)
                return int(wxID_CANCEL);
            entry->SetValue(wxString::FromUTF8(c.answer));
            return int(wxID_OK);
        };
        // Putting "Other..." into the box stands for picking that entry. The prompt opens and is
        // answered inside this call, so its outcome can be checked right after.
        Type(c.field, "Other...");
        EXPECT_EQ(hook.kinds, std::vector<std::string>{"wxTextEntryDialog"});
        EXPECT_NE(prompt.find(prompts[c.field]), std::string::npos) << prompt;
        EXPECT_EQ(caption, captions[c.field]);
        EXPECT_EQ(Box(c.field)->GetValue(), c.shown);
        EXPECT_EQ(Entries(Box(c.field)), c.entries);
        const std::vector<Asked> asked = Asks();
        ASSERT_EQ(asked.size(), c.asks);
        // Index 1 is the key request. It must carry "Acme", the spelling taken from the list, and
        // not the typed "acme".
        if (c.asks > 0 && c.field == VehicleSettingsDialog::kMake) {
            EXPECT_EQ(asked[1].make, c.shown);
        }
        // The text the dialog itself reports must agree with what the box shows, so "Other..." is
        // never left behind as a vehicle detail.
        EXPECT_EQ(dialog->GetText(c.field), c.shown);
    }
}

TEST_F(VehicleSettingsDialogTest, KeyAnswersSetTheStatusOnlyWhenItsTextChanges)
{
    // All four texts are needed here, since the status label stays empty for an incomplete vehicle
    // whatever the answer says.
    VehicleSettingsDialog &d = Open({"2004", "Buick", "Century", "Gasoline"});
    wxStaticText *status = d.GetStatusLabel();
    Deliver(ObdiiVehicleObdiiKeyEvent(wxS("KEY.1"), true, true));
    EXPECT_EQ(d.GetObdiiKey(), "KEY.1");
    EXPECT_EQ(status->GetLabel(), "Available");
    EXPECT_EQ(status->GetForegroundColour(), wxColour(0, 0, 255));

    // A key without diagnostic systems is stored, and enhanced diagnostics are not available.
    Deliver(ObdiiVehicleObdiiKeyEvent(wxS("KEY.2"), true, false));
    EXPECT_EQ(d.GetObdiiKey(), "KEY.2");
    EXPECT_EQ(status->GetLabel(), "Not Available");
    EXPECT_EQ(status->GetForegroundColour(), wxColour(255, 0, 0));

    // An answer equal to the shown text touches neither text nor colour.
    status->SetForegroundColour(wxColour(1, 2, 3));
    // Key and status are handled separately: the empty key replaces "KEY.2", while the label
    // already reads "Not Available" and keeps the marker colour.
    Deliver(ObdiiVehicleObdiiKeyEvent(wxString(), true, false));
    EXPECT_TRUE(d.GetObdiiKey().empty());
    EXPECT_EQ(status->GetForegroundColour(), wxColour(1, 2, 3));
}

TEST_F(VehicleSettingsDialogTest, EnhancedDiagnosticsAreToldOnlyOnceAVehicleIsChosen)
{
    struct Case {
        // An initializer_list only points at its elements. They live as long as the cases array
        // because the array is initialised directly. Copying these cases into a vector would leave
        // the lists pointing at storage that is gone.
        std::initializer_list<const char *> texts;
        bool told;
    };
    // Only a vehicle with all four texts filled is told about. The fourth case passes four texts
    // with an empty model, so it is the content that decides and not the number of texts.
    const Case cases[] = {
        {{}, false},
        {{"2004"}, false},
        {{"2004", "Buick", "Century"}, false},
        {{"2004", "Buick", "", "Gasoline"}, false},
        {{"2004", "Buick", "Century", "Gasoline"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.texts.size()) + " texts");
        VehicleSettingsDialog &d = Open(c.texts);
        // Both answers are tried on the same dialog. For an incomplete vehicle neither may show;
        // for a complete one the label has to change from the first to the second.
        for (bool available : {true, false}) {
            Deliver(ObdiiVehicleObdiiKeyEvent(wxS("KEY"), true, available));
            const wxString shown = d.GetStatusLabel()->GetLabel();
            if (!c.told)
                EXPECT_TRUE(shown.empty()) << shown;
            else
                EXPECT_EQ(shown, available ? "Available" : "Not Available");
        }
        // Empties the queue, so requests do not pile up from one case to the next.
        TakeRequests();
    }
    // A box emptied again takes the statement back with the answer for the new texts.
    VehicleSettingsDialog &d = Open({"2004", "Buick", "Century", "Gasoline"});
    Deliver(ObdiiVehicleObdiiKeyEvent(wxS("KEY"), true, true));
    ASSERT_EQ(d.GetStatusLabel()->GetLabel(), "Available");
    Type(VehicleSettingsDialog::kModel, "");
    Deliver(ObdiiVehicleObdiiKeyEvent(wxS("KEY"), true, true));
    EXPECT_TRUE(d.GetStatusLabel()->GetLabel().empty());
}

TEST_F(VehicleSettingsDialogTest, OkRefusesMissingDetailsThenAMissingOwner)
{
    struct Case {
        const char *name;
        // Read by index 0 to 3 without a size check, so every case must list all four, with "" for
        // an empty one.
        std::vector<const char *> texts; // year, make, model, type
        const char *owner;
        const char *caption; // nullptr: the dialog ends
        const char *message;
    };
    // The first case lacks both type and owner but expects a single box about the vehicle, which
    // fixes the order of the checks. The last one shows that an empty VIN is no reason to refuse.
    const std::vector<Case> cases = {
        {"type empty, owner not checked", {"2004", "Buick", "Century", ""}, "", "You have not "
         "selected a vehicle!", "Please fill in all the vehicle details. If your vehicle year, "
         "make, model, or type is not listed, please enter it manually."},
        {"year empty", {"", "Buick", "Century", "Gasoline"}, "Bo", "You have not selected a "
         "vehicle!", nullptr},
        {"owner empty", {"2004", "Buick", "Century", "Gasoline"}, "", "Error",
         "Please fill in the owner name."},
        {"all there, VIN empty", {"2004", "Buick", "Century", "Gasoline"}, "Bo", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, because an accepted dialog stores its own owner name here and
        // the refusals are checked against "Ann".
        Settings().SetLastUsedOwnerName(u"Ann");
        VehicleSettingsDialog &d = Open();
        ScriptedVehicleDialogHook hook;
        FillVehicleSettingsAndPressOk(&d, c.texts[0], c.texts[1], c.texts[2], c.texts[3],
                                      c.owner);
        EXPECT_EQ(d.GetDiagnosticType(), 1u);
        // No caption means OK was accepted: no box, the dialog hidden, and the owner "Bo"
        // remembered for the next time. A refusal must leave the remembered name alone.
        if (!c.caption) {
            EXPECT_TRUE(hook.boxes.empty());
            EXPECT_FALSE(d.IsShown());
            EXPECT_EQ(Settings().GetLastUsedOwnerName(), PString(u"Bo"));
            EXPECT_EQ(d.GetText(VehicleSettingsDialog::kModel), "Century");
            EXPECT_EQ(d.GetOwnerName(), "Bo");
            EXPECT_TRUE(d.GetVin().empty());
            continue;
        }
        ASSERT_EQ(hook.boxes.size(), 1u);
        EXPECT_EQ(hook.boxes[0].caption, c.caption);
        // A case without a message checks the caption only.
        if (c.message) {
            EXPECT_EQ(hook.boxes[0].message, c.message);
        }
        EXPECT_EQ(hook.boxes[0].style, wxOK | wxICON_ERROR | wxCENTRE);
        EXPECT_TRUE(d.IsShown());
        EXPECT_EQ(Settings().GetLastUsedOwnerName(), PString(u"Ann"));
        // The controls stay as the user left them.
        EXPECT_EQ(Box(VehicleSettingsDialog::kMake)->GetValue(), c.texts[1]);
    }
}

TEST_F(VehicleSettingsDialogTest, TheHelpLinkShowsItsMessageAndOpensNothing)
{
    VehicleSettingsDialog &d = Open();
    auto *link = dynamic_cast<wxHyperlinkCtrl *>(d.FindWindow(10381));
    ASSERT_NE(link, nullptr);
    // In place before the click, so the message box is recorded and does not wait for a user.
    ScriptedVehicleDialogHook hook;
    wxHyperlinkEvent click(link, 10381, link->GetURL());
    // Handled here, so the link's own handling (opening an address) never runs.
    EXPECT_TRUE(link->GetEventHandler()->ProcessEvent(click));
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].caption, "Can't find your vehicle?");
    EXPECT_EQ(hook.boxes[0].message,
              "If you don't see your vehicle listed, then please contact us!\n\nPlease note that "
              "we don't support all vehicle manufacturers at this time.\nOnly contact us if we "
              "support your vehicle manufacturer, but you can't find the vehicle.\n\nIf we don't "
              "support your vehicle manufacturer at this time, you can still\nuse the generic "
              "diagnostics on the vehicle. Just manually fill in the vehicle details.\n");
    EXPECT_EQ(hook.boxes[0].style, wxOK | wxICON_INFORMATION | wxCENTRE);
}

TEST_F(VehicleSettingsDialogTest, WithASilentWorkerTheBoxesStayEmptyAndOkStillWorks)
{
    VehicleSettingsDialog &d = Open();
    // Set by hand so that any overwriting would show. Neither typing nor OK may touch the key;
    // only an answer does.
    d.SetObdiiKey(wxS("PRESET"));
    Type(VehicleSettingsDialog::kYear, "1931");
    ScriptedVehicleDialogHook hook;
    FillVehicleSettingsAndPressOk(&d, "1931", "Nobody", "Nothing", "Steam", "Ann", "1ABC");
    EXPECT_TRUE(hook.boxes.empty());
    EXPECT_FALSE(d.IsShown());
    // Zero and not one: even "Other..." comes only with a list answer.
    EXPECT_EQ(Box(VehicleSettingsDialog::kYear)->GetCount(), 0u);
    EXPECT_TRUE(d.GetStatusLabel()->GetLabel().empty()) << "no answer came";
    EXPECT_EQ(d.GetObdiiKey(), "PRESET");
    EXPECT_EQ(d.GetVin(), "1ABC");
}

// Here the real worker answers, at a time the test does not control. Every check that depends on
// an answer therefore waits for a condition first. Each test owns its dialog as a local, so it is
// destroyed before the fixture is torn down.
class VehicleSettingsWorkerTest : public CommandWorkerTest
{
protected:
    std::unique_ptr<VehicleSettingsDialog> OpenDialog()
    {
        auto dialog = std::make_unique<VehicleSettingsDialog>(
            frame, 10294, wxS("Vehicle Settings"), wxDefaultPosition, wxDefaultSize,
            wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN);
        dialog->Show(); // showing a dialog starts it as its modal loop does
        return dialog;
    }
    static bool Holds(const wxComboBox *box, const char *entry)
    {
        // The second argument makes the search case-sensitive, so an entry in another spelling
        // does not count.
        return box->FindString(wxString::FromUTF8(entry), true) != wxNOT_FOUND;
    }
};

TEST_F(VehicleSettingsWorkerTest, TheReferenceDatabasesFillTheListsAndGiveTheKey)
{
    auto dialog = OpenDialog();
    wxComboBox *year = dialog->GetBox(VehicleSettingsDialog::kYear);
    wxComboBox *make = dialog->GetBox(VehicleSettingsDialog::kMake);
    wxComboBox *model = dialog->GetBox(VehicleSettingsDialog::kModel);
    wxComboBox *type = dialog->GetBox(VehicleSettingsDialog::kType);
    // One entry would be just "Other...", so more than one means that real years have arrived.
    ASSERT_TRUE(WaitFor([&] { return year->GetCount() > 1; }));
    EXPECT_TRUE(Holds(year, "2004"));
    EXPECT_EQ(year->GetString(year->GetCount() - 1), "Other...");
    EXPECT_EQ(make->GetCount(), 1u); // no year yet: only "Other..."

    year->SetValue("2004");
    // Each box is filled only after its entry shows up in the list, as the next list depends on
    // the texts before it: makes on the year, models on the make, types on the model.
    ASSERT_TRUE(WaitFor([&] { return Holds(make, "Buick"); }));
    make->SetValue("Buick");
    ASSERT_TRUE(WaitFor([&] { return Holds(model, "Century"); }));
    model->SetValue("Century");
    ASSERT_TRUE(WaitFor([&] { return Holds(type, "Gasoline"); }));
    type->SetValue("Gasoline");
    // Any non-empty key ends the wait; its value is not compared. The same answer sets the status
    // label, so that can be read without waiting again.
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetObdiiKey().empty(); }));
    // The shipped vehicles list no diagnostic systems of their own.
    EXPECT_EQ(dialog->GetStatusLabel()->GetLabel(), "Not Available");
    EXPECT_EQ(dialog->GetText(VehicleSettingsDialog::kType), "Gasoline");
}

TEST_F(VehicleSettingsWorkerTest, AnswersToAClosedDialogAreDropped)
{
    ResultCollector window;
    // Declared after the window, so it is undone before the window is destroyed.
    ReplyToRegistration registration(&window);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Kept as an address to look up in the registry. It is not dereferenced after the dialog
        // is gone.
        wxEvtHandler *gone = nullptr;
        {
            auto dialog = OpenDialog();
            gone = dialog.get();
            // Adds requests to those made by opening, and the block then ends without waiting, so
            // the dialog can be gone while its answers are still to come.
            dialog->GetBox(VehicleSettingsDialog::kYear)->SetValue("2004");
            EXPECT_TRUE(ReplyToRegistry::IsRegistered(gone));
        }
        EXPECT_FALSE(ReplyToRegistry::IsRegistered(gone));
        // Served in order: once this answer is back, the closed dialog's ones were dropped.
        PostObdiiWorkerRequest(ObdiiWorkerGetVehicleObdiiKeyEvent(&window, "", "", "", ""));
        // Each round adds one answer to the window: round 0 waits for the first event, round 4 for
        // the fifth.
        ASSERT_TRUE(WaitFor([&] { return window.events.size() > static_cast<size_t>(round); }));
    }
    // Exactly one event per round: no answer meant for a closed dialog ended up here.
    EXPECT_EQ(window.events.size(), 5u);
}

} // namespace
