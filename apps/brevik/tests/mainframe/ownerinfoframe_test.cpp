// The "Owner Info" page in a real main window on a fleet file of its own: the stored owner of the
// selected vehicle, Save and Clear Changes with the status-bar description that the vehicle
// information page renews, the report and its printout.
#include <gtest/gtest.h>

#include <utility>

#include "brevik/app/privatelabel.h"
#include "brevik/vehicles/ownerinfoframe.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "vehiclepagetestsupport.h"

namespace {

using Page = OwnerInfoFrame;

// Runs the owner page against a fleet database and compares three views of the same data: the
// fields on screen, the stored settings and the printed report. SetUp brings the page to the
// front, SelectOwnedVehicle stores an owner and selects the vehicle, and the tests then type,
// click and read back. Field sees what is on screen, Stored asks the database without going
// through the page, and State reads the buttons and the warning that follow unsaved edits. Owner
// data meant to appear in the fields is written before the vehicle is selected, because the
// selection fills them.
class OwnerInfoPageTest : public VehiclePageTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the page is looked up in what it sets up. A
        // failed assertion in SetUp keeps the test body from running with a null page.
        VehiclePageTest::SetUp();
        page = FixedPage<Page>(TorvaneFrame::kOwnerInfoPage);
        ASSERT_NE(page, nullptr);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
    }

    std::string Field(wxWindowID id) const { return page->GetField(id)->GetValue().utf8_string(); }
    ChangeState State() const
    {
        return StateOf(page, Page::kSaveChangesId, Page::kClearChangesId, Page::kWarningId);
    }
    // Takes the getter as a member pointer so that one helper serves all six owner settings. The
    // result code is dropped; callers compare just the text.
    std::string Stored(FleetDbResult (FleetDatabase::*getter)(uint32_t, PString &), uint32_t key)
    {
        PString value;
        (Fleet().*getter)(key, value);
        return value.ToWxString().utf8_string();
    }
    uint32_t SelectOwnedVehicle()
    {
        const uint32_t key = AddVehicle();
        Fleet().SetOwnerName(key, u"Ann Driver");
        // Three lines, so the report test can see how line breaks are printed.
        Fleet().SetOwnerAddress(key, u"1 Road\nSmall Town\nCounty");
        Fleet().SetOwnerPhone(key, u"555-0100");
        Fleet().SetOwnerFax(key, u"555-0101");
        Fleet().SetOwnerEmail(key, u"ann@example.org");
        // The markup must appear unchanged in the edit field, which shows plain text.
        Fleet().SetOwnerNotes(key, u"likes <b>bold</b>");
        Select(key);
        return key;
    }

    Page *page = nullptr;
};

TEST_F(OwnerInfoPageTest, ShowsTheStoredOwnerAndClearChangesRestoresIt)
{
    SelectOwnedVehicle();
    EXPECT_EQ(Field(Page::kNameId), "Ann Driver");
    EXPECT_EQ(Field(Page::kAddressId), "1 Road\nSmall Town\nCounty");
    EXPECT_EQ(Field(Page::kPhoneId), "555-0100");
    EXPECT_EQ(Field(Page::kFaxId), "555-0101");
    EXPECT_EQ(Field(Page::kEmailId), "ann@example.org");
    EXPECT_EQ(Field(Page::kNotesId), "likes <b>bold</b>");
    EXPECT_FALSE(State().warningShown);
    EXPECT_EQ(page->GetId(), 16000);

    for (wxWindowID id : {Page::kNameId, Page::kAddressId, Page::kPhoneId, Page::kFaxId,
                          Page::kEmailId, Page::kNotesId}) {
        SCOPED_TRACE(id);
        // Reloading drops the previous field's edit, so each field has to raise the buttons and
        // the warning by itself.
        page->RefreshOwnerInfo();
        Type(page->GetField(id), wxS("edit"));
        const ChangeState changed = State();
        EXPECT_TRUE(changed.saveEnabled);
        EXPECT_TRUE(changed.clearEnabled);
        EXPECT_TRUE(changed.warningShown);
    }
    Click(page, Page::kClearChangesId);
    // Notes come last in the loop, so theirs is the edit still pending when Clear Changes is
    // clicked.
    EXPECT_EQ(Field(Page::kNotesId), "likes <b>bold</b>");
    const ChangeState clean = State();
    EXPECT_FALSE(clean.saveEnabled);
    EXPECT_FALSE(clean.clearEnabled);
    EXPECT_FALSE(clean.warningShown);
}

TEST_F(OwnerInfoPageTest, SaveStoresTheOwnerAndTheStatusBarStartsWithTheNewName)
{
    const uint32_t key = SelectOwnedVehicle();
    EXPECT_EQ(StatusText(VehicleInfoFrame::kDescriptionField),
              "Ann Driver - 2004 Buick Century Gasoline");
    Type(page->GetField(Page::kNameId), wxS("Bo Rider"));
    Type(page->GetField(Page::kAddressId), wxS("2 Lane\nCity"));
    Type(page->GetField(Page::kPhoneId), wxS("1"));
    Type(page->GetField(Page::kFaxId), wxS("2"));
    Type(page->GetField(Page::kEmailId), wxS("bo@example.org"));
    // Emptying a field that had text checks that a blank value replaces the stored one instead of
    // being skipped.
    Type(page->GetField(Page::kNotesId), wxS(""));
    Click(page, Page::kSaveChangesId);
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerName, key), "Bo Rider");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerAddress, key), "2 Lane\nCity");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerPhone, key), "1");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerFax, key), "2");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerEmail, key), "bo@example.org");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerNotes, key), "");
    EXPECT_FALSE(page->IsChanged());
    // The vehicle is not selected again, so the save itself must have renewed the description.
    EXPECT_EQ(StatusText(VehicleInfoFrame::kDescriptionField),
              "Bo Rider - 2004 Buick Century Gasoline");
    PString owner;
    // No vehicle key is passed; the name typed for the selected vehicle is expected back.
    EXPECT_TRUE(GetVehicleSettingValueByName(u"Owner name", owner));
    EXPECT_EQ(owner.ToWxString(), wxS("Bo Rider"));
}

TEST_F(OwnerInfoPageTest, AnotherVehicleShowsItsOwnerAndTheEditsAreGone)
{
    SelectOwnedVehicle();
    Type(page->GetField(Page::kNameId), wxS("typed"));
    // This vehicle gets a name but no address, so an address left over from the first one would
    // show up below.
    const uint32_t other = AddVehicle(u"1999", u"BMW", u"M3", u"Coupe");
    Fleet().SetOwnerName(other, u"Cy");
    Select(other);
    EXPECT_EQ(Field(Page::kNameId), "Cy");
    EXPECT_EQ(Field(Page::kAddressId), "");
    EXPECT_FALSE(page->IsChanged());
}

TEST_F(OwnerInfoPageTest, RefusedWritesStopTheSaveWithTheirCodeAndKeepTheEdits)
{
    const uint32_t key = SelectOwnedVehicle();
    // Installed after the owner is stored, because the trigger would also refuse the phone number
    // that SelectOwnedVehicle inserts.
    RunOnFleetFile("CREATE TRIGGER refuse_phone BEFORE INSERT ON VEHICLE_SETTINGS WHEN "
                   "NEW.SETTING_NAME = 'Owner phone' BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Type(page->GetField(Page::kAddressId), wxS("new address"));
    Type(page->GetField(Page::kPhoneId), wxS("999"));
    Type(page->GetField(Page::kFaxId), wxS("998"));
    // Must exist before the click, since the failure box opens while the save is handled. It stays
    // in place for the second failure, which is why the count reaches 2 further down.
    AnsweringDialogHook boxes(wxID_OK);
    Click(page, Page::kSaveChangesId);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Failed to save the owner information! Error: 106");
    // Shows the order and the reach of a failed save: the address is written before the phone and
    // stays written, the phone is refused, and the fax after it is not attempted.
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerAddress, key), "new address");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerPhone, key), "555-0100");
    EXPECT_EQ(Stored(&FleetDatabase::GetOwnerFax, key), "555-0101");
    // The typed fax is still in its field and the page still counts as changed, so the user can
    // try again.
    EXPECT_EQ(Field(Page::kFaxId), "998");
    EXPECT_TRUE(page->IsChanged());

    // Without a vehicle nothing is stored either.
    Select(kNoVehicleKey);
    // Deselecting the vehicle empties the fields, including the edits the failed save had kept.
    EXPECT_EQ(Field(Page::kNameId), "");
    Type(page->GetField(Page::kNameId), wxS("nobody"));
    Click(page, Page::kSaveChangesId);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].message, "Failed to save the owner information! Error: 105");
    PArrayString names;
    // Asks under the no-vehicle key itself, to show that the refused save left no settings there.
    Fleet().GetVehicleSettingNames(kNoVehicleKey, names);
    EXPECT_EQ(names.GetCount(), 0u);
}

TEST_F(OwnerInfoPageTest, TheReportPrintsTheStoredOwnerEscapedWithAddressAndNotesLineByLine)
{
    const uint32_t key = SelectOwnedVehicle();
    // Stored after the selection, so the page's field still holds the old notes; the new text in
    // the report must come from the database. The unsaved phone number checks the same from the
    // other side, as 555-0100 is printed.
    Fleet().SetOwnerNotes(key, u"<img src=\"file:///etc/x.png\">\n\"quoted\"");
    Type(page->GetField(Page::kPhoneId), wxS("unsaved"));
    // Quotes and angle brackets become entities, while each line break in a value becomes a real
    // <br> followed by &nbsp;. The text therefore has to be escaped before the breaks go in, or
    // the <br> would be printed as text.
    const std::string expected =
        "<html> <head> <title></title> </head> <body>  <h3><u>Owner&nbsp;Info</u></h3><br>  <br>"
        "  <font face=Verdana>  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Name</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;Ann Driver    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Address</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;1 Road<br>&nbsp;Small Town<br>&nbsp;County    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Phone</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;555-0100    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Fax</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;555-0101    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Email</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;ann@example.org    </td>   </tr>"
        "   <tr>    <td width=\"30%\" valign=middle align=right><b>Notes</b></td>    <td width=\"70%\" valign=middle align=left>&nbsp;&lt;img src=&quot;file:///etc/x.png&quot;&gt;<br>&nbsp;&quot;quoted&quot;    </td>   </tr>"
        "  </table>  </font>  <br> </body></html>";
    EXPECT_EQ(page->BuildPrintBody().utf8_string(), expected);

    // The caller owns the returned printout, so it is held in a unique_ptr.
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    ASSERT_TRUE(printout);
    EXPECT_EQ(printout->GetTitle(), wxString::Format(wxS("%s - Owner Info"), GetProductName()));
    const RenderedPrintout rendered = RenderPrintout(*printout);
    EXPECT_EQ(rendered.pages, 1);
    // A page count of one would also fit a blank page, so the rendering must have left marks too.
    EXPECT_TRUE(rendered.inked);
}

} // namespace

// The labels of the two tall fields stand level with their first lines, not beside their middles.
TEST_F(OwnerInfoPageTest, TallFieldsHaveTheirLabelsAtTheirFirstLine)
{
    // Positions are measured below, so the layout has to be settled first.
    page->Layout();
    ProcessEventsAndIdle();
    for (const auto &[id, label] : {std::pair{Page::kAddressId, "Address:"}, std::pair{Page::kNotesId, "Notes:"}}) {
        SCOPED_TRACE(label);
        const int drop = LabelDropBelowField(page->GetField(id), wxString::FromUTF8(label));
        // A label centred on a field several lines tall would drop further than 8, and one
        // starting above its field would give a negative value.
        EXPECT_GE(drop, 0);
        EXPECT_LE(drop, 8);
    }
}
