// The "Vehicle Info" page in a real main window on a fleet file of its own: what it shows of the
// selected vehicle, the two weight fields converting each other as the user types, Save and
// Clear Changes, the status-bar description, the report and its printout.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

#include "brevik/app/privatelabel.h"
#include "brevik/vehicles/recordpagesupport.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "vehiclepagetestsupport.h"

namespace {

using Page = VehicleInfoFrame;

// Opens the page inside the main window that the base fixture provides. Field, Pounds, Kilograms
// and State read the controls, while Stored and StoredPounds read the fleet file, so a test can
// tell what is shown from what is saved.
class VehicleInfoPageTest : public VehiclePageTest
{
protected:
    void SetUp() override
    {
        VehiclePageTest::SetUp();
        page = FixedPage<Page>(TorvaneFrame::kVehicleInfoPage);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the page
        // without checking it again.
        ASSERT_NE(page, nullptr);
        frame->ShowPage(page);
        // Lets the events raised by showing the page run out before the test starts to type or
        // read.
        ProcessEventsAndIdle();
    }

    std::string Field(wxWindowID id) const { return page->GetField(id)->GetValue().utf8_string(); }
    int Pounds() const { return page->GetPoundsControl()->GetValue(); }
    int Kilograms() const { return page->GetKilogramsControl()->GetValue(); }
    ChangeState State() const
    {
        return StateOf(page, Page::kSaveChangesId, Page::kClearChangesId, Page::kWarningId);
    }
    // Takes the getter as a member pointer, so one helper serves all the text fields of the
    // record. The value is read from the database, past the page and any unsaved edits in it.
    std::string Stored(FleetDbResult (FleetDatabase::*getter)(uint32_t, PString &), uint32_t key)
    {
        PString value;
        (Fleet().*getter)(key, value);
        return value.ToWxString().utf8_string();
    }
    uint32_t StoredPounds(uint32_t key)
    {
        uint32_t pounds = 0;
        Fleet().GetWeightPounds(key, pounds);
        return pounds;
    }
    // A vehicle with every field stored, selected.
    uint32_t SelectFullVehicle()
    {
        // The defaults of AddVehicle give the 2004 Buick Century Gasoline that later expectations
        // name.
        const uint32_t key = AddVehicle();
        // Written in lower case, while the page and the report are expected to show it in
        // capitals.
        Fleet().SetVin(key, u"1g4ws52m5ab123456");
        Fleet().SetRegistration(key, u"AB-123");
        Fleet().SetEngine(key, u"3.1 V6");
        Fleet().SetTransmission(key, u"4-speed automatic");
        Fleet().SetWeightPounds(key, 3000);
        Fleet().SetVehicleNotes(key, u"a\nb");
        Fleet().SetOwnerName(key, u"Ann");
        // Selected after the writes, so that the page loads the complete record.
        Select(key);
        return key;
    }

    // Found by SetUp in the main window; the fixture does not delete it.
    Page *page = nullptr;
};

TEST_F(VehicleInfoPageTest, ShowsTheStoredVehicleCleanWithItsDescriptionInTheStatusBar)
{
    SelectFullVehicle();
    EXPECT_EQ(Field(Page::kVinId), "1G4WS52M5AB123456");
    EXPECT_EQ(Field(Page::kYearId), "2004");
    EXPECT_EQ(Field(Page::kMakeId), "Buick");
    EXPECT_EQ(Field(Page::kModelId), "Century");
    EXPECT_EQ(Field(Page::kTypeId), "Gasoline");
    EXPECT_EQ(Field(Page::kRegistrationId), "AB-123");
    EXPECT_EQ(Field(Page::kEngineId), "3.1 V6");
    EXPECT_EQ(Field(Page::kTransmissionId), "4-speed automatic");
    EXPECT_EQ(Field(Page::kNotesId), "a\nb");
    // The notes field is named as the vehicle record names it, by one label.
    std::vector<std::string> labels;
    // The label is a sibling of the field, so it is searched among the children of their common
    // parent. The other two names must be absent there.
    for (wxWindow *child : page->GetField(Page::kNotesId)->GetParent()->GetChildren()) {
        if (auto *label = dynamic_cast<wxStaticText *>(child))
            labels.push_back(label->GetLabel().utf8_string());
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Vehicle Notes:"), labels.end());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Modifications:"), labels.end());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Customizations:"), labels.end());
    EXPECT_EQ(Pounds(), 3000);
    // 3000 lb divided by about 2.20462 is 1360.78 kg, and the fraction is cut off, not rounded.
    EXPECT_EQ(Kilograms(), 1360);
    EXPECT_FALSE(page->IsChanged());
    const ChangeState clean = State();
    EXPECT_FALSE(clean.saveEnabled);
    EXPECT_FALSE(clean.clearEnabled);
    EXPECT_FALSE(clean.warningShown);
    EXPECT_EQ(StatusText(Page::kDescriptionField), "Ann - 2004 Buick Century Gasoline");
    EXPECT_EQ(page->GetId(), 15000);
    EXPECT_TRUE(page->CanPrint());
}

// The description is the owner, " - ", then year, make, model and type with one space between
// them. Empty parts keep their spaces, so an owner alone gives "Ann -" and four spaces. With all
// five parts empty the result is an empty text, without the dash.
TEST_F(VehicleInfoPageTest, TheDescriptionNeedsAnOwnerOrOneVehicleField)
{
    const struct {
        const char16_t *owner, *year, *make, *model, *type;
        const char *expected;
    } cases[] = {
        {u"Ann", u"", u"", u"", u"", "Ann -    "},
        {u"", u"1999", u"", u"", u"", " - 1999   "},
        {u"", u"", u"", u"", u"", ""},
        {u"", u"", u"", u"", u"Diesel", " -    Diesel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Page::BuildDescription(PString(c.owner).ToWxString(), PString(c.year).ToWxString(),
                                         PString(c.make).ToWxString(), PString(c.model).ToWxString(),
                                         PString(c.type).ToWxString())
                      .utf8_string(),
                  c.expected);
    }
    // Through the page: an owner and nothing else stored.
    const uint32_t key = AddVehicle(u"", u"", u"", u"");
    Fleet().SetOwnerName(key, u"Ann");
    Select(key);
    EXPECT_EQ(StatusText(Page::kDescriptionField), "Ann -    ");
}

TEST_F(VehicleInfoPageTest, EachWeightFieldConvertsTheOtherAndNeverItsOwnEntry)
{
    SelectFullVehicle();
    // Results are truncated and held to the largest int. 1360 kg is 2998.28 lb, so 2998; 1 lb is
    // 0.45 kg, so 0; 1 kg is 2.2 lb, so 2. 2000000000 kg would be about 4.4 billion lb and stops
    // at 2147483647. An empty entry counts as 0.
    const struct {
        bool kilograms; // typed into kilograms, else pounds
        const char *typed;
        int other;
    } cases[] = {
        {true, "1360", 2998}, {false, "0", 0},    {true, "1", 2},
        {false, "1", 0},      {false, "", 0},     {false, "3000", 1360},
        {true, "2000000000", 2147483647},         {true, "2147483647", 2147483647},
        {false, "2147483647", 974082197},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Loads the stored record again, which drops the edits of the row before. Without it the
        // changed state checked at the end of the loop could come from an earlier row.
        page->RefreshVehicleInfo();
        ASSERT_FALSE(page->IsChanged());
        wxSpinCtrl *typedInto = c.kilograms ? page->GetKilogramsControl() : page->GetPoundsControl();
        wxSpinCtrl *other = c.kilograms ? page->GetPoundsControl() : page->GetKilogramsControl();
        Type(typedInto, wxString::FromUTF8(c.typed));
        EXPECT_EQ(other->GetValue(), c.other);
        // Compares the raw text and not the number, since the row with the empty entry would look
        // the same as a 0 by its number.
        EXPECT_EQ(typedInto->GetTextValue().utf8_string(), c.typed) << "the entry stays as typed";
        EXPECT_TRUE(page->IsChanged());
    }
    // Letters and signs: whatever the control keeps of them, the other field shows its
    // conversion and nothing fails.
    for (const char *typed : {"abc", "12abc", "-40", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        Type(page->GetPoundsControl(), wxString::FromUTF8(typed));
        // The expectation is worked out from the text the control really kept, so the check holds
        // whichever of the odd characters the control lets through.
        EXPECT_EQ(Kilograms(), static_cast<int>(KilogramsOfPounds(
                                   ReadWeightText(page->GetPoundsControl()->GetTextValue()))));
    }
    // The arrows convert too.
    page->RefreshVehicleInfo();
    // 3001 lb is 1361.2 kg, one whole kilogram more than the stored 3000 lb gives.
    Spin(page->GetPoundsControl(), 3001);
    EXPECT_EQ(Kilograms(), 1361);
    Spin(page->GetKilogramsControl(), 1000);
    EXPECT_EQ(Pounds(), 2204);
    // The pounds just set by the conversion must not convert back: 2204 lb is 999.7 kg and would
    // turn the entered 1000 into 999.
    EXPECT_EQ(Kilograms(), 1000);
    const ChangeState changed = State();
    EXPECT_TRUE(changed.saveEnabled);
    EXPECT_TRUE(changed.clearEnabled);
    EXPECT_TRUE(changed.warningShown);
}

// ReadWeightText accepts surrounding spaces and a leading plus. Text with letters, an inner space
// or a minus counts as 0 as a whole, so "12abc" is not 12. A number that is too large is clamped
// and not refused: 2147483648 gives 2147483647.
TEST(WeightTextTest, OnlyWholeDecimalNumbersCountAndTheyAreClampedToTheFieldsRange)
{
    const struct {
        const char *text;
        uint32_t weight;
    } cases[] = {
        {"0", 0},          {"1360", 1360},    {" 7 ", 7},         {"+5", 5},
        {"", 0},           {"   ", 0},        {"abc", 0},         {"12abc", 0},
        {"1 2", 0},        {"-", 0},          {"-40", 0},         {"1e3", 0},
        {"2147483647", 2147483647u},          {"2147483648", 2147483647u},
        {"99999999999999999999999", 2147483647u},                 {"\xd9\xa3", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadWeightText(wxString::FromUTF8(c.text)), c.weight);
    }
    // Conversions truncate and stay inside the range.
    EXPECT_EQ(KilogramsOfPounds(3000u), 1360u);
    // The way back loses weight: 3000 lb became 1360 kg above, and 1360 kg is 2998 lb. For this
    // reason a stored weight must not make the round trip.
    EXPECT_EQ(PoundsOfKilograms(1360u), 2998u);
    EXPECT_EQ(PoundsOfKilograms(1u), 2u);
    EXPECT_EQ(KilogramsOfPounds(1u), 0u);
    EXPECT_EQ(PoundsOfKilograms(974082199u), 2147483647u);
    EXPECT_EQ(PoundsOfKilograms(4294967295u), 2147483647u);
    // The pounds are not clamped before dividing: even the largest 32-bit value gives kilograms
    // that fit the field's range.
    EXPECT_EQ(KilogramsOfPounds(4294967295u), 1948164396u);
}

// The stored pounds are the master value and the kilograms are derived from them for display.
// Filling in the kilograms while loading must not set off the conversion that typing does, or the
// page would show 2204 and count as changed.
TEST_F(VehicleInfoPageTest, LoadingNeverConvertsTheStoredPoundsBackAndForth)
{
    const uint32_t key = AddVehicle();
    // 2205 lb is 1000.17 kg, which converts back to 2204 lb.
    Fleet().SetWeightPounds(key, 2205);
    Select(key);
    EXPECT_EQ(Pounds(), 2205);
    EXPECT_EQ(Kilograms(), 1000);
    EXPECT_FALSE(page->IsChanged());
    // Pressing Save on an untouched page must leave 2205 in the file; a value taken back from the
    // shown 1000 kg would be 2204.
    Click(page, Page::kSaveChangesId);
    EXPECT_EQ(StoredPounds(key), 2205u);
}

TEST_F(VehicleInfoPageTest, SaveChangesStoresEveryFieldReloadsThePagesAndTheWorkersSettings)
{
    const uint32_t key = SelectFullVehicle();
    // Typed in lower case; the file and the reloaded page must both hold "1ABC".
    Type(page->GetField(Page::kVinId), wxS("1abc"));
    Type(page->GetField(Page::kYearId), wxS("2005"));
    // The quote, ampersand and angle brackets must pass through the database and the status bar
    // unaltered. Escaping belongs to the report alone.
    Type(page->GetField(Page::kMakeId), wxS("O'Neil & <Sons>"));
    Type(page->GetField(Page::kModelId), wxS("M"));
    Type(page->GetField(Page::kTypeId), wxS("Diesel"));
    Type(page->GetField(Page::kRegistrationId), wxS("R"));
    Type(page->GetField(Page::kEngineId), wxS("E"));
    Type(page->GetField(Page::kTransmissionId), wxS("T"));
    // Typed into the kilograms, but it is the pounds converted from them that get stored: 1360 kg
    // becomes 2998 lb.
    Type(page->GetKilogramsControl(), wxS("1360"));
    Type(page->GetField(Page::kNotesId), wxS("first\nsecond"));
    EXPECT_TRUE(State().warningShown);

    Click(page, Page::kSaveChangesId);
    EXPECT_EQ(Stored(&FleetDatabase::GetVin, key), "1ABC");
    EXPECT_EQ(Stored(&FleetDatabase::GetYear, key), "2005");
    EXPECT_EQ(Stored(&FleetDatabase::GetMake, key), "O'Neil & <Sons>");
    EXPECT_EQ(Stored(&FleetDatabase::GetModel, key), "M");
    EXPECT_EQ(Stored(&FleetDatabase::GetType, key), "Diesel");
    EXPECT_EQ(Stored(&FleetDatabase::GetRegistration, key), "R");
    EXPECT_EQ(Stored(&FleetDatabase::GetEngine, key), "E");
    EXPECT_EQ(Stored(&FleetDatabase::GetTransmission, key), "T");
    EXPECT_EQ(StoredPounds(key), 2998u);
    EXPECT_EQ(Stored(&FleetDatabase::GetVehicleNotes, key), "first\nsecond");
    // The page shows what is stored, clean.
    EXPECT_EQ(Field(Page::kVinId), "1ABC");
    EXPECT_EQ(Pounds(), 2998);
    // One less than was typed. After the save the page is loaded from the stored 2998 lb, which is
    // 1359.87 kg, and that is cut to 1359.
    EXPECT_EQ(Kilograms(), 1359);
    EXPECT_FALSE(page->IsChanged());
    EXPECT_FALSE(State().warningShown);
    EXPECT_EQ(StatusText(Page::kDescriptionField), "Ann - 2005 O'Neil & <Sons> M Diesel");
    // The rest of the program works with the new values.
    PString weight;
    // Asks through the program's general lookup by setting name and unit, which must already give
    // the new weight and not the 3000 lb from before the save.
    EXPECT_TRUE(GetVehicleSettingValue(u"Curb weight", u"lb", weight));
    EXPECT_EQ(weight.ToWxString(), wxS("2998"));
    EXPECT_TRUE(Reloaded());
}

// Two ways to lose edits: the Clear Changes button, which brings back the stored values, and
// selecting another vehicle, which loads that one's record in place of the edited fields.
TEST_F(VehicleInfoPageTest, ClearChangesAndAnotherVehicleDiscardTheEditsSilently)
{
    SelectFullVehicle();
    Type(page->GetField(Page::kMakeId), wxS("Changed"));
    Type(page->GetPoundsControl(), wxS("10"));
    // Clearing restores the weight from the stored pounds, so both weight fields return to the
    // pair shown at loading, 3000 and 1360.
    Click(page, Page::kClearChangesId);
    EXPECT_EQ(Field(Page::kMakeId), "Buick");
    EXPECT_EQ(Pounds(), 3000);
    EXPECT_EQ(Kilograms(), 1360);
    EXPECT_FALSE(State().clearEnabled);

    Type(page->GetField(Page::kMakeId), wxS("Changed"));
    // In place before the selection changes, so that a question raised by the change would be
    // recorded in it.
    AnsweringDialogHook none(wxID_OK);
    const uint32_t other = AddVehicle(u"1999", u"BMW", u"M3", u"Coupe");
    Select(other);
    EXPECT_TRUE(none.shown.empty()) << "nothing is asked";
    EXPECT_EQ(Field(Page::kMakeId), "BMW");
    EXPECT_EQ(Field(Page::kVinId), "");
    // The new vehicle has no weight stored, and the field must show 0 and not keep the weight of
    // the vehicle before it.
    EXPECT_EQ(Pounds(), 0);
    EXPECT_FALSE(page->IsChanged());
    EXPECT_EQ(StatusText(Page::kDescriptionField), " - 1999 BMW M3 Coupe");
}

// Saving writes field by field with no rollback. With the engine refused, the registration written
// before it stays stored and the transmission after it is not reached, so the file holds a mix of
// new and old values while the page keeps the edits for another try.
TEST_F(VehicleInfoPageTest, SaveStopsAtTheFirstRefusedWriteNamesItsCodeAndKeepsTheEdits)
{
    const uint32_t key = SelectFullVehicle();
    // The SQLite trigger aborts the insert of the engine row and lets other settings pass. It has
    // to be added after SelectFullVehicle, whose own engine write it would refuse as well.
    RunOnFleetFile("CREATE TRIGGER refuse_engine BEFORE INSERT ON VEHICLE_SETTINGS WHEN "
                   "NEW.SETTING_NAME = 'Engine description' BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Type(page->GetField(Page::kRegistrationId), wxS("NEW-REG"));
    Type(page->GetField(Page::kEngineId), wxS("NEW-ENGINE"));
    Type(page->GetField(Page::kTransmissionId), wxS("NEW-TRANSMISSION"));
    AnsweringDialogHook boxes(wxID_OK);
    Click(page, Page::kSaveChangesId);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Failed to save the vehicle information! Error: 106");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    // The writes before it are stored, those after it were not tried.
    EXPECT_EQ(Stored(&FleetDatabase::GetRegistration, key), "NEW-REG");
    EXPECT_EQ(Stored(&FleetDatabase::GetEngine, key), "3.1 V6");
    EXPECT_EQ(Stored(&FleetDatabase::GetTransmission, key), "4-speed automatic");
    // A failed save must not load the page again, since that would replace the entries not yet
    // stored with the old values.
    EXPECT_EQ(Field(Page::kEngineId), "NEW-ENGINE");
    EXPECT_EQ(Field(Page::kTransmissionId), "NEW-TRANSMISSION");
    EXPECT_TRUE(page->IsChanged());
    EXPECT_TRUE(State().saveEnabled);
    // The settings reload that follows a complete save must not happen after a partial one.
    EXPECT_FALSE(Reloaded());
}

TEST_F(VehicleInfoPageTest, WithoutAVehicleOrAnOpenFileNothingIsStoredAndTheEditsStay)
{
    // The order of the cases matters: the closed file comes last, because the deleted case still
    // adds a vehicle and the file is opened again only after the loop. No vehicle and a deleted
    // one give the same code, 105, while a closed file gives 107.
    enum Situation { kNone, kDeleted, kClosedFile };
    const struct {
        Situation situation;
        const char *message;
    } cases[] = {
        {kNone, "Failed to save the vehicle information! Error: 105"},
        {kDeleted, "Failed to save the vehicle information! Error: 105"},
        {kClosedFile, "Failed to save the vehicle information! Error: 107"},
    };
    const uint32_t key = AddVehicle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.situation);
        if (c.situation == kNone) {
            Select(kNoVehicleKey);
        } else if (c.situation == kDeleted) {
            const uint32_t gone = AddVehicle(u"1980");
            Select(gone);
            ASSERT_EQ(Fleet().DeleteVehicle(gone, false), kFleetDbSuccess);
            // The vehicle was deleted directly in the database while it was selected, so the page
            // is told to read again; it then finds no record and shows empty fields.
            page->RefreshVehicleInfo();
        } else {
            // Selected while the file is still open, so the page has a valid key and it is the
            // closed file alone that makes the save fail.
            Select(key);
            Fleet().Close();
            page->RefreshVehicleInfo();
        }
        EXPECT_EQ(Field(Page::kYearId), "");
        EXPECT_EQ(Pounds(), 0);
        Type(page->GetField(Page::kYearId), wxS("1990"));
        Type(page->GetKilogramsControl(), wxS("5"));
        // Made anew in each round, so the count of one box applies to this save alone.
        AnsweringDialogHook boxes(wxID_OK);
        Click(page, Page::kSaveChangesId);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_EQ(Field(Page::kYearId), "1990");
        EXPECT_TRUE(page->IsChanged());
        // The report prints from nothing without failing.
        EXPECT_NE(page->BuildPrintBody().find(wxS("Pounds: 0 Kilograms: 0")), wxString::npos);
    }
    ASSERT_EQ(Fleet().Open(PString(wxString::FromUTF8(fleetPath)), kFleetDbOpenUpgrade),
              kFleetDbSuccess);
    PArrayString names;
    // A save without a vehicle could otherwise leave settings rows under the key that stands for
    // none.
    Fleet().GetVehicleSettingNames(kNoVehicleKey, names);
    EXPECT_EQ(names.GetCount(), 0u) << "no settings for the key without a vehicle";
    PString year;
    // This vehicle was the selected one when 1990 was typed over the closed file, so its year must
    // still be 2004.
    EXPECT_EQ(Fleet().GetYear(key, year), kFleetDbSuccess);
    EXPECT_EQ(year.ToWxString(), wxS("2004"));
}

// The report is built from the fleet file and not from the controls. The make and notes are
// written after the page has loaded and must be printed, while the model typed but not saved must
// not: Century is expected, not "Unsaved".
TEST_F(VehicleInfoPageTest, TheReportPrintsWhatIsStoredEscapedWithNotesLineByLine)
{
    const uint32_t key = SelectFullVehicle();
    Fleet().SetMake(key, u"A&B <img src=\"x.png\">");
    Fleet().SetVehicleNotes(key, u"a\nb");
    // Unsaved edits are not printed.
    Type(page->GetField(Page::kModelId), wxS("Unsaved"));
    // The whole text is compared, spaces included. In stored values the ampersand, angle brackets
    // and double quotes become entities, so the image tag in the make prints as text and loads
    // nothing. A line break in the notes becomes a <br> followed by &nbsp;, which gives
    // "a<br>&nbsp;b".
    const std::string expected =
        "<html> <head> <title></title> </head> <body>  <h3><u>Vehicle&nbsp;Info</u></h3><br>  <br>"
        "  <font face=Verdana>  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>VIN</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;1G4WS52M5AB123456    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Year</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;2004    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Make</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;A&amp;B &lt;img src=&quot;x.png&quot;&gt;    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Model</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;Century    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Type</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;Gasoline    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Registration</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;AB-123    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Engine</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;3.1 V6    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Transmission</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;4-speed automatic    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Weight</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;Pounds: 3000 Kilograms: 1360    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Notes</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;a<br>&nbsp;b    </td>   </tr>"
        "  </table>  </font>  <br> </body></html>";
    EXPECT_EQ(page->BuildPrintBody().utf8_string(), expected);

    // The caller owns the printout, so the smart pointer deletes it after rendering.
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    ASSERT_TRUE(printout);
    EXPECT_EQ(printout->GetTitle(), wxString::Format(wxS("%s - Vehicle Info"), GetProductName()));
    const RenderedPrintout rendered = RenderPrintout(*printout);
    EXPECT_EQ(rendered.pages, 1);
    EXPECT_TRUE(rendered.inked);
}

TEST_F(VehicleInfoPageTest, LongMarkedUpNotesPrintOnSeveralPagesAsText)
{
    const uint32_t key = SelectFullVehicle();
    wxString notes;
    // Adds numbered lines until the notes reach 100000 characters, far more than one page holds.
    // The tags and the ampersand in each line test the escaping over the whole length.
    for (int line = 0; notes.length() < 100000; ++line)
        notes << wxString::Format(wxS("<b>line %d</b> & <script>x</script>\n"), line);
    Fleet().SetVehicleNotes(key, PString(notes));
    page->RefreshVehicleInfo();
    // The field must hold the notes in full, neither cut short nor altered.
    EXPECT_EQ(page->GetField(Page::kNotesId)->GetValue(), notes);
    const wxString body = page->BuildPrintBody();
    // An escaped tag begins with &lt; so finding a bare one would mean that stored notes had
    // reached the report as markup.
    EXPECT_EQ(body.find(wxS("<b>line")), wxString::npos);
    EXPECT_EQ(body.find(wxS("<script>")), wxString::npos);
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    const RenderedPrintout rendered = RenderPrintout(*printout);
    EXPECT_GT(rendered.pages, 1);
}

} // namespace

// The tall notes field has its label level with its first line, not beside its middle.
TEST_F(VehicleInfoPageTest, TheNotesLabelStandsAtTheFieldsFirstLine)
{
    // The positions are measured on screen, so the layout has to be done and its events handled
    // first.
    page->Layout();
    ProcessEventsAndIdle();
    const int drop = LabelDropBelowField(page->GetField(Page::kNotesId), _("Vehicle Notes:"));
    // A negative drop would put the label above the field's first line; a label centred beside the
    // tall field would lie far more than 8 below.
    EXPECT_GE(drop, 0);
    EXPECT_LE(drop, 8);
}
