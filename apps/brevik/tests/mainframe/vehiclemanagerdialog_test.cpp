// The vehicle manager dialog and the manager's add-or-edit and show operations in the real
// toolkit over a real fleet database file in the test's own folder: rows and their order, the
// removal questions, the Cancel rule, and the settings dialog answered through a modal hook.
#include <gtest/gtest.h>

#include <memory>

#include <wx/listctrl.h>

#include "brevik/documents/vehiclemanager.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "commandstestsupport.h"
#include "support/tempdir.h"
#include "sizingexpectations.h"
#include "vehicledialogsupport.h"

namespace {

// Holds the text of one list line, with the members in column order. Rows() fills it by position,
// so a change in the order of columns must be made in both places.
struct Row {
    std::string year, make, model, type, vin, owner, last;
    bool operator==(const Row &other) const
    {
        return year == other.year && make == other.make && model == other.model &&
               type == other.type && vin == other.vin && owner == other.owner &&
               last == other.last;
    }
};

// GoogleTest prints rows through this operator when a comparison fails. It is found by
// argument-dependent lookup, so it has to stay in the namespace of Row.
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.year << "|" << row.make << "|" << row.model << "|" << row.type << "|"
               << row.vin << "|" << row.owner << "|" << row.last;
}

// Adds a manager and fleet database of its own to the main frame that CommandsTest provides. This
// manager is not the one the frame holds, which the last test uses through GetVehicleManager().
class VehicleManagerDialogTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the frame and Settings() used below come from it.
        CommandsTest::SetUp();
        manager.SetParentWindow(frame);
        manager.SetSettings(&Settings());
        ASSERT_EQ(Fleet().Open(PString(wxString::FromUTF8(folder.File("fleet.vdb"))),
                               kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
    }
    void TearDown() override
    {
        // The dialog is a child of the frame and points to the manager, so it goes first. If the
        // frame were destroyed before it, the toolkit would delete the child and the unique_ptr
        // would delete it a second time.
        dialog.reset();
        Fleet().Close();
        CommandsTest::TearDown();
    }
    FleetDatabase &Fleet() { return manager.GetFleetDatabase(); }

    // Tests name only what matters to them: owner defaults to "Ann", the VIN to empty, and the
    // type is "Gasoline" throughout.
    uint32_t Add(const char16_t *year, const char16_t *make, const char16_t *model,
                 const char16_t *owner = u"Ann", const char16_t *vin = u"")
    {
        uint32_t key = kNoVehicleKey;
        EXPECT_EQ(Fleet().AddVehicle(key, u"", 1, year, make, model, u"Gasoline"),
                  kFleetDbSuccess);
        Fleet().SetOwnerName(key, owner);
        Fleet().SetVin(key, vin);
        return key;
    }
    // Makes the vehicle current and throws away whatever requests are queued by then, so that a
    // later TakeRequests() shows just what the tested step asked for.
    void Select(uint32_t key)
    {
        manager.SelectVehicle(key);
        TakeRequests();
    }
    // The dialog as ShowVehicleManager makes it, shown without its modal loop.
    VehicleManagerDialog &Open()
    {
        // The new dialog is built before the assignment destroys the one held until now.
        // References from an earlier Open() are invalid afterwards.
        dialog = std::make_unique<VehicleManagerDialog>(
            frame, 10345, wxS("Vehicle Manager"), wxDefaultPosition, wxSize(400, 300),
            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, &manager);
        dialog->Show();
        return *dialog;
    }
    // Reads the cells back from the list control itself, so the tests compare what is displayed
    // and not what the database holds.
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        wxListCtrl *list = dialog->GetList();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            std::string cells[7];
            for (int column = 0; column < 7; ++column)
                cells[column] = list->GetItemText(row, column).utf8_string();
            rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
        }
        return rows;
    }
    // The key of each vehicle is kept as its row's item data. The result runs parallel to Rows(),
    // so the same index means the same vehicle.
    std::vector<uint32_t> RowKeys()
    {
        std::vector<uint32_t> keys;
        for (long row = 0; row < dialog->GetList()->GetItemCount(); ++row)
            keys.push_back(static_cast<uint32_t>(dialog->GetList()->GetItemData(row)));
        return keys;
    }
    void SelectRow(long row)
    {
        // The last argument is the mask: the selected bit alone changes and the focus stays where
        // it is.
        dialog->GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Sends the update event that the toolkit would send in idle time and reads the answer.
    // GetSetEnabled() is true only if a handler called Enable(), so a command nobody handles
    // counts as off.
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(dialog.get());
        dialog->GetEventHandler()->ProcessEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }

    // The order matters for destruction, which runs backwards: first the dialog, then the manager
    // it points to, then the folder with the database file.
    testsupport::TempDir folder;
    VehicleManager manager;
    std::unique_ptr<VehicleManagerDialog> dialog;
};

TEST_F(VehicleManagerDialogTest, RowsFollowTheDatabaseOrderAndTheCurrentVehicleIsSelected)
{
    Add(u"2010", u"Kia", u"Rio", u"Bo", u"KNADE123");
    // Beta is added before Alpha with the same year, so the order of insertion would put them the
    // wrong way round for the checks below.
    const uint32_t beta = Add(u"2001", u"acme", u"Beta");
    const uint32_t alpha = Add(u"2001", u"Acme", u"Alpha", u"Cy");
    Add(u"1999", u"Zed", u"Z");
    const uint32_t last = Add(u"2020", u"Audi", u"A4");
    Select(beta);
    VehicleManagerDialog &d = Open();

    wxListCtrl *list = d.GetList();
    EXPECT_EQ(list->GetId(), 10347);
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT) && list->HasFlag(wxLC_SINGLE_SEL));
    // Without a sort style the control keeps rows where they were inserted, so the database alone
    // decides the order.
    EXPECT_FALSE(list->HasFlag(wxLC_SORT_ASCENDING) || list->HasFlag(wxLC_SORT_DESCENDING));
    const std::pair<const char *, int> columns[] = {
        {"Year", 40}, {"Make", 85},        {"Model", 100},
        {"Type", 150}, {"VIN", 120},       {"Owner Name", 150},
        {"Last Diagnostic Time", 150}};
    ASSERT_EQ(list->GetColumnCount(), 7);
    for (int column = 0; column < 7; ++column) {
        wxListItem heading;
        // GetColumn() fills in only the parts named by the mask; without this the heading text
        // would stay empty.
        heading.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, heading);
        EXPECT_EQ(heading.GetText(), columns[column].first);
        // The given widths are minimums: a column grows to its heading and texts.
        EXPECT_GE(list->GetColumnWidth(column), columns[column].second);
    }
    // The makes compare equal without regard to case, so the models decide.
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (Row{"1999", "Zed", "Z", "Gasoline", "", "Ann", "Never"}));
    EXPECT_EQ(rows[1], (Row{"2001", "Acme", "Alpha", "Gasoline", "", "Cy", "Never"}));
    EXPECT_EQ(rows[2], (Row{"2001", "acme", "Beta", "Gasoline", "", "Ann", "Never"}));
    EXPECT_EQ(rows[3].vin, "KNADE123");
    EXPECT_EQ(RowKeys()[1], alpha);
    EXPECT_EQ(RowKeys()[4], last);
    EXPECT_EQ(d.GetSelectedRowKey(), beta);
    // Sorted, the years run 1999, 2001, 2001, 2010, 2020, and Beta follows Alpha, so the current
    // vehicle stands in row 2. It must have the focus as well as the selection, so that the
    // keyboard starts from it.
    EXPECT_EQ(list->GetItemState(2, wxLIST_STATE_FOCUSED), wxLIST_STATE_FOCUSED);
    // The selected row and the dialog's result are separate: the result stays kNoVehicleKey until
    // a choice ends the dialog, even while a row is selected.
    EXPECT_EQ(d.GetSelectedVehicleKey(), kNoVehicleKey);
    for (int id : {VehicleManagerDialog::kRemoveVehicleId, VehicleManagerDialog::kVehicleSettingsId,
                   int(wxID_OK)})
        EXPECT_TRUE(Enabled(id)) << id;

    // A click on a heading changes nothing.
    wxListEvent heading(wxEVT_LIST_COL_CLICK, 10347);
    heading.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(heading);
    EXPECT_EQ(Rows(), rows);
}

TEST_F(VehicleManagerDialogTest, EveryCellShowsWholeAndTheListFitsItsColumns)
{
    Add(u"2010", u"Mercedes-Benz", u"Sprinter 2500 High Roof", u"Annemarie Brandenburg-Oldenstein",
        u"WDB9066331S123456");
    Add(u"2001", u"Kia", u"Rio", u"Bo", u"KNADE123");
    VehicleManagerDialog &d = Open();
    // Pending layout and idle work is done first, because the widths below are read from the
    // finished window.
    ProcessEventsAndIdle();
    wxListCtrl *list = d.GetList();
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        columns += list->GetColumnWidth(column);
        for (long row = 0; row < list->GetItemCount(); ++row)
            EXPECT_GE(list->GetColumnWidth(column),
                      list->GetTextExtent(list->GetItemText(row, column)).x + 8)
                << list->GetItemText(row, column);
    }
    // A VIN of full length fits before any is stored.
    EXPECT_GE(list->GetColumnWidth(4), list->GetTextExtent(wxS("1FTFW1ET5DFC10312")).x + 8);
    // The columns together must fit the client area, so the list opens with no need to scroll
    // sideways.
    EXPECT_GE(list->GetClientSize().x, columns);
    EXPECT_TRUE(sizing::CancelStandsBeforeAffirmative(&d, wxID_OK));
    EXPECT_EQ(sizing::CutTexts(&d), std::vector<std::string>());
}

TEST_F(VehicleManagerDialogTest, WithoutASelectedVehicleNoRowIsSelectedAndItsCommandsAreOff)
{
    Add(u"2001", u"Acme", u"Alpha");
    // The vehicle exists in the database but is not the manager's current one, so its row is
    // listed and left unselected.
    Select(kNoVehicleKey);
    VehicleManagerDialog &d = Open();
    EXPECT_EQ(d.GetSelectedRowKey(), kNoVehicleKey);
    for (int id : {VehicleManagerDialog::kRemoveVehicleId, VehicleManagerDialog::kVehicleSettingsId,
                   int(wxID_OK)})
        EXPECT_FALSE(Enabled(id)) << id;
    // Adding a vehicle needs no row, so this button stays usable where the other commands are off.
    EXPECT_EQ(d.FindWindow(VehicleManagerDialog::kNewVehicleId)->IsEnabled(), true);
    // Cancel is refused while the manager's vehicle does not exist.
    ScriptedVehicleDialogHook hook;
    // The dialog is not modal here, so whether it ended is read from IsShown() and not from a
    // return code.
    PressButton(&d, wxID_CANCEL);
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].message, "You must select a vehicle!");
    EXPECT_EQ(hook.boxes[0].caption, "Error");
    EXPECT_EQ(hook.boxes[0].style, wxOK | wxICON_ERROR | wxCENTRE);
    EXPECT_TRUE(d.IsShown());
}

TEST_F(VehicleManagerDialogTest, RemovalAsksTwiceAndKeepsOrDeletesTheLogFiles)
{
    // The hook hands out the answers in order, one for each question. For {wxID_YES, wxID_NO} two
    // boxes appear, the vehicle is gone afterwards and its log file is still stored.
    struct Case {
        const char *name;
        std::vector<int> answers;
        size_t questions;
        bool removed;
        bool logsKept;
    };
    const std::vector<Case> cases = {
        {"no to the first question", {wxID_NO}, 1, false, true},
        {"yes, then keep the logs", {wxID_YES, wxID_NO}, 2, true, true},
        {"yes, then delete the logs", {wxID_YES, wxID_YES}, 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round adds a fresh vehicle and log file, so no case depends on what an earlier one
        // removed.
        const uint32_t key = Add(u"2001", u"Acme", u"Alpha");
        uint32_t logKey = 0;
        ASSERT_EQ(Fleet().AddLogFile(logKey, key, u"drive", 1, u"", 3, "abc"), kFleetDbSuccess);
        Select(key);
        VehicleManagerDialog &d = Open();
        ScriptedVehicleDialogHook hook;
        hook.boxAnswers = c.answers;
        PressButton(&d, VehicleManagerDialog::kRemoveVehicleId);
        ASSERT_EQ(hook.boxes.size(), c.questions);
        EXPECT_EQ(hook.boxes[0].caption, "Confirm");
        EXPECT_EQ(hook.boxes[0].message, "Are you sure you want to permanently remove this "
                                         "vehicle from the database?\n\nDoing this will delete "
                                         "all vehicle specific information.\n");
        EXPECT_EQ(hook.boxes[0].style, wxYES_NO | wxICON_WARNING | wxCENTRE);
        if (c.questions > 1) {
            EXPECT_EQ(hook.boxes[1].message, "Would you also like to delete all data associated "
                                             "with this vehicle such as stored log files, vehicle "
                                             "reports, etc.?\n");
        }
        // Compares two truth values: the vehicle must be found exactly when the case does not
        // remove it.
        EXPECT_EQ(Fleet().VehicleExists(key) == kFleetDbSuccess, !c.removed);
        PArrayUint32 logs;
        Fleet().GetLogFileKeys(logs);
        bool logThere = false;
        // The log is looked up by its key and not by counting, because the case that keeps its
        // logs leaves one behind for the next round.
        for (uint32_t i = 0; i < logs.GetCount(); ++i)
            logThere |= logs[i] == logKey;
        EXPECT_EQ(logThere, c.logsKept);
        // Rebuilt without a selection after a removal; the manager's selection is untouched.
        EXPECT_EQ(d.GetSelectedRowKey(), c.removed ? kNoVehicleKey : key);
        EXPECT_EQ(manager.GetSelectedVehicleKey(), key);
        // A vehicle that survived its case is deleted here, so that the next round again lists
        // just its own.
        if (!c.removed)
            Fleet().DeleteVehicle(key, true);
    }
}

TEST_F(VehicleManagerDialogTest, AfterRemovingTheCurrentVehicleOnlyAnotherChoiceEndsTheDialog)
{
    const uint32_t current = Add(u"2001", u"Acme", u"Alpha");
    const uint32_t other = Add(u"2002", u"Acme", u"Beta");
    Select(current);
    VehicleManagerDialog &d = Open();
    ScriptedVehicleDialogHook hook;
    // These answers serve the two removal questions. The refusal of Cancel is then the third box,
    // which is why index 2 is read below.
    hook.boxAnswers = {wxID_YES, wxID_NO};
    PressButton(&d, VehicleManagerDialog::kRemoveVehicleId);
    // The manager's current key still names the removed vehicle. Cancel would leave the program
    // with a vehicle that does not exist, so it is refused.
    PressButton(&d, wxID_CANCEL);
    ASSERT_EQ(hook.boxes.size(), 3u);
    EXPECT_EQ(hook.boxes[2].message, "You must select a vehicle!");
    EXPECT_TRUE(d.IsShown());
    // Without a row, Select Vehicle ends nothing either.
    PressButton(&d, wxID_OK);
    EXPECT_TRUE(d.IsShown());

    // Only the 2002 vehicle is left, so it is now in row 0.
    SelectRow(0);
    PressButton(&d, wxID_OK);
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.GetSelectedVehicleKey(), other);
}

TEST_F(VehicleManagerDialogTest, ActivatingARowEndsWithThatRowsKey)
{
    Add(u"2001", u"Acme", u"Alpha");
    const uint32_t second = Add(u"2002", u"Acme", u"Beta");
    Select(kNoVehicleKey);
    VehicleManagerDialog &d = Open();
    // The event made next is given no row number, so the selection set here is what names the
    // second vehicle.
    SelectRow(1);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, 10347);
    activated.SetEventObject(d.GetList());
    d.GetList()->GetEventHandler()->ProcessEvent(activated);
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.GetSelectedVehicleKey(), second);
}

TEST_F(VehicleManagerDialogTest, NewAndEditGoThroughTheSettingsDialogAndRebuildTheList)
{
    const uint32_t existing = Add(u"2010", u"Kia", u"Rio");
    Select(existing);
    VehicleManagerDialog &d = Open();
    ScriptedVehicleDialogHook hook;
    // The hook calls this with the settings dialog in place of its modal loop: it fills in the
    // fields and presses OK, so the dialog's own handlers run before the return value is passed
    // on. Other dialogs are cancelled.
    hook.script = [](wxDialog *shown) {
        auto *settings = dynamic_cast<VehicleSettingsDialog *>(shown);
        if (!settings)
            return int(wxID_CANCEL);
        EXPECT_EQ(settings->GetId(), 10294);
        EXPECT_EQ(settings->GetTitle(), "Vehicle Settings");
        FillVehicleSettingsAndPressOk(settings, "1998", "Buick", "Century", "Gasoline", "Di");
        return int(wxID_OK);
    };
    PressButton(&d, VehicleManagerDialog::kNewVehicleId);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0], (Row{"1998", "Buick", "Century", "Gasoline", "", "Di", "Never"}));
    // After an addition the rebuilt list selects the new vehicle. 1998 sorts before 2010, so it is
    // in row 0 and the existing one has moved to row 1.
    const uint32_t added = d.GetSelectedRowKey();
    EXPECT_EQ(RowKeys()[0], added);
    EXPECT_NE(added, existing);

    // A cancelled edit leaves the list and its selection as they were.
    hook.script = [](wxDialog *) { return int(wxID_CANCEL); };
    // Selects the existing vehicle again, since the addition moved the selection to the new one.
    SelectRow(1);
    const std::vector<Row> before = Rows();
    PressButton(&d, VehicleManagerDialog::kVehicleSettingsId);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(d.GetSelectedRowKey(), existing);
    // Shows that the settings dialog did open; without this check a button that did nothing would
    // pass the comparisons above.
    EXPECT_EQ(hook.kinds.back(), "VehicleSettingsDialog");
}

TEST_F(VehicleManagerDialogTest, AFailingFleetDatabaseShowsNoRowsAndCancelStillEnds)
{
    const uint32_t key = Add(u"2001", u"Acme", u"Alpha");
    Select(key);
    // The vehicle is selected before the database closes, so the manager holds a key that can no
    // longer be looked up.
    Fleet().Close();
    VehicleManagerDialog &d = Open();
    EXPECT_TRUE(Rows().empty());
    ScriptedVehicleDialogHook hook;
    hook.script = [](wxDialog *shown) {
        if (auto *settings = dynamic_cast<VehicleSettingsDialog *>(shown))
            FillVehicleSettingsAndPressOk(settings, "1998", "Buick", "Century", "Gasoline", "Di");
        return int(wxID_OK);
    };
    // New Vehicle still runs; the failed store is told and the list stays.
    PressButton(&d, VehicleManagerDialog::kNewVehicleId);
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].message, "Failed to add or update vehicle! Error: 107");
    EXPECT_EQ(hook.boxes[0].caption, "Error");
    EXPECT_TRUE(Rows().empty());
    // The database cannot tell whether the vehicle exists: Cancel is not a trap.
    PressButton(&d, wxID_CANCEL);
    // The count is still the one box from the failed store, so Cancel ended the dialog without a
    // message.
    EXPECT_EQ(hook.boxes.size(), 1u);
    EXPECT_FALSE(d.IsShown());
}

TEST_F(VehicleManagerDialogTest, EscapeInTheModalDialogFollowsTheCancelRule)
{
    const uint32_t key = Add(u"2001", u"Acme", u"Alpha");
    Select(kNoVehicleKey);
    // Built here and not through Open(), because ShowModal() has to show the dialog itself.
    dialog = std::make_unique<VehicleManagerDialog>(
        frame, 10345, wxS("Vehicle Manager"), wxDefaultPosition, wxSize(400, 300),
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, &manager);
    ScriptedVehicleDialogHook hook;
    hook.script = [](wxDialog *) { return int(wxID_NONE); }; // shown for real
    bool stayedAfterEscape = false;
    VehicleManagerDialog *d = dialog.get();
    // The call is queued now and runs once the loop inside ShowModal() handles events, so both key
    // presses reach a dialog that is really modal. The locals captured by reference stay alive
    // because ShowModal() blocks until the dialog ends.
    d->CallAfter([&, d] {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(escape);
        // Read between the two key presses: the first is refused because no vehicle is current.
        stayedAfterEscape = d->IsModal();
        // With an existing vehicle current the second Escape is accepted. This is what lets
        // ShowModal() return; if it were refused too, the test would hang.
        manager.SelectVehicle(key);
        d->GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(d->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stayedAfterEscape);
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].message, "You must select a vehicle!");
    // Drops what the selection inside the callback queued, since that one did not go through
    // Select().
    TakeRequests();
}

TEST_F(VehicleManagerDialogTest, AddOrUpdateStoresTheValuesAndTheGenericSystemOnlyWhenNew)
{
    ScriptedVehicleDialogHook hook;
    hook.script = [](wxDialog *shown) {
        auto *settings = dynamic_cast<VehicleSettingsDialog *>(shown);
        if (!settings)
            return int(wxID_CANCEL);
        // Must be set before the next call, which presses OK and so has the dialog take over its
        // values.
        settings->SetObdiiKey(wxS("REF.1"));
        FillVehicleSettingsAndPressOk(settings, "2004", "Buick", "Century", "Gasoline", "Ann",
                                      "1G4WS52");
        return int(wxID_OK);
    };
    // The key goes in as "none" and comes back as that of the stored vehicle; the lookups below
    // all use it.
    uint32_t key = kNoVehicleKey;
    ASSERT_TRUE(manager.AddOrUpdateVehicle(frame, key, true));
    PString text;
    uint32_t type = 0;
    EXPECT_EQ(Fleet().GetModel(key, text), kFleetDbSuccess);
    EXPECT_EQ(text, PString(u"Century"));
    Fleet().GetObdiiKey(key, text);
    EXPECT_EQ(text, PString(u"REF.1"));
    Fleet().GetOwnerName(key, text);
    EXPECT_EQ(text, PString(u"Ann"));
    Fleet().GetVin(key, text);
    EXPECT_EQ(text, PString(u"1G4WS52"));
    Fleet().GetDiagnosticType(key, type);
    EXPECT_EQ(type, 1u);
    Fleet().GetDefaultDiagnosticSystem(key, text);
    EXPECT_EQ(text, PString(u"OBDII_GENERIC"));

    // An edit opens with the stored values and changes the system of nobody.
    Fleet().SetDefaultDiagnosticSystem(key, u"OTHER");
    std::vector<std::string> preset;
    hook.script = [&](wxDialog *shown) {
        auto *settings = dynamic_cast<VehicleSettingsDialog *>(shown);
        if (!settings)
            return int(wxID_CANCEL);
        // The values are read before the dialog is filled, because filling overwrites them. They
        // are gathered as the fields in order, then the OBDII key, owner and VIN, which is the
        // order of the list compared below.
        for (int field = 0; field < VehicleSettingsDialog::kFieldCount; ++field)
            preset.push_back(
                settings->GetText(static_cast<VehicleSettingsDialog::Field>(field)).utf8_string());
        preset.push_back(settings->GetObdiiKey().utf8_string());
        preset.push_back(settings->GetOwnerName().utf8_string());
        preset.push_back(settings->GetVin().utf8_string());
        // No VIN is passed this time, so the edit clears the stored "1G4WS52", as the check for an
        // empty text shows.
        FillVehicleSettingsAndPressOk(settings, "2005", "Buick", "Century", "Gasoline", "Bo");
        return int(wxID_OK);
    };
    uint32_t edited = key;
    ASSERT_TRUE(manager.AddOrUpdateVehicle(frame, edited, false));
    EXPECT_EQ(edited, key);
    EXPECT_EQ(preset, (std::vector<std::string>{"2004", "Buick", "Century", "Gasoline", "REF.1",
                                                "Ann", "1G4WS52"}));
    Fleet().GetYear(key, text);
    EXPECT_EQ(text, PString(u"2005"));
    Fleet().GetVin(key, text);
    EXPECT_TRUE(text.IsEmpty());
    Fleet().GetDefaultDiagnosticSystem(key, text);
    EXPECT_EQ(text, PString(u"OTHER"));

    // Cancel stores nothing.
    hook.script = [](wxDialog *) { return int(wxID_CANCEL); };
    uint32_t none = kNoVehicleKey;
    EXPECT_FALSE(manager.AddOrUpdateVehicle(frame, none, true));
    PArrayUint32 keys;
    Fleet().GetVehicleKeys(keys);
    // One key proves two things: the edit changed the vehicle in place, and the cancelled addition
    // stored nothing.
    EXPECT_EQ(keys.GetCount(), 1u);
}

TEST_F(VehicleManagerDialogTest, ShowingTheManagerSelectsTheChoiceAndChecksTheVinWhenConnected)
{
    const uint32_t first = Add(u"2001", u"Acme", u"Alpha");
    const uint32_t second = Add(u"2002", u"Acme", u"Beta");
    Select(first);
    struct Case {
        bool connected;
        bool readVinAgain;
        bool vinAsked;
    };
    // The VIN is asked for only when the adapter is connected and the caller wants it read again;
    // the second and third cases each take away one of the two conditions.
    for (const Case &c : {Case{true, true, true}, Case{true, false, false},
                          Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.connected) + std::to_string(c.readVinAgain));
        SetObdiiConnected(c.connected ? 1 : 0);
        ScriptedVehicleDialogHook hook;
        hook.script = [&](wxDialog *shown) {
            auto *managerDialog = dynamic_cast<VehicleManagerDialog *>(shown);
            if (!managerDialog)
                return int(wxID_CANCEL);
            EXPECT_EQ(managerDialog->GetId(), 10345);
            // Sets the dialog's result directly, as a choice in the list would, and returns OK
            // without pressing a button.
            managerDialog->SetSelectedVehicleKey(second);
            return int(wxID_OK);
        };
        manager.ShowVehicleManager(c.readVinAgain);
        EXPECT_EQ(manager.GetSelectedVehicleKey(), second);
        bool vinAsked = false;
        // Selecting a vehicle may queue requests of other kinds, so this looks for the VIN event
        // type and not for an empty queue.
        for (const auto &request : TakeRequests())
            vinAsked |= request->GetEventType() == ObdiiWorkerReadVinEventType;
        EXPECT_EQ(vinAsked, c.vinAsked);
        // Goes back to the first vehicle with an empty queue, so the next round again has a change
        // to make and sees only its own requests.
        Select(first);
    }
    // The connection state is set through a free function and would outlast this test, so it is
    // put back to disconnected.
    SetObdiiConnected(0);
}

TEST_F(VehicleManagerDialogTest, TheMainWindowsVehicleManagerCommandOpensTheManager)
{
    // This is the frame's own manager, which the command uses. It needs a database file of its
    // own, apart from the one that SetUp() opened.
    VehicleManager &frameManager = frame->GetVehicleManager();
    ASSERT_FALSE(frameManager.GetFleetDatabase().IsOpen());
    ASSERT_EQ(frameManager.GetFleetDatabase().Open(
                  PString(wxString::FromUTF8(folder.File("frame.vdb"))),
                  kFleetDbOpenCreate | kFleetDbOpenUpgrade),
              kFleetDbSuccess);
    ScriptedVehicleDialogHook hook;
    std::string title;
    hook.script = [&](wxDialog *shown) {
        title = shown->GetTitle().utf8_string();
        return int(wxID_CANCEL);
    };
    Command(10371);
    EXPECT_EQ(hook.kinds, std::vector<std::string>{"VehicleManagerDialog"});
    EXPECT_EQ(title, "Vehicle Manager");
    // TearDown() closes only the fixture's database, so this one is closed here.
    frameManager.GetFleetDatabase().Close();
}

} // namespace
