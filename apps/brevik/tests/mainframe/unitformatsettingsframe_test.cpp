// The unit-format settings page in a real main window over the program's settings object: one
// clear request to the worker for every accepted change, none for a refused one or a rebuild.
#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"
#include "recordingpage.h"

namespace {

// A test here runs a page built over the shared settings object, makes a change through its grid
// or straight in the settings, and then looks at two outcomes: the value the settings now hold and
// the requests waiting for the worker. Reading the queue also empties it, so a reading covers only
// what was asked since the one before it.
class UnitFormatSettingsFrameTest : public MainFrameTest
{
protected:
    // The queue is emptied before the page is made, not after. Leftovers from the base set-up are
    // dropped, while a request raised by building the page would stay and fail the first test's
    // check for an empty queue.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        DrainRequests();
        page = new UnitFormatSettingsFrame(frame, 15500, wxS("Unit and Format Settings"),
                                           wxDefaultPosition, wxSize(400, 500));
        ProcessEventsAndIdle();
    }
    // Requests a test left unread are taken out here, so they do not reach the next test through
    // the queue.
    void TearDown() override
    {
        DrainRequests();
        MainFrameTest::TearDown();
    }

    // Pops until the queue gives a null pointer and returns the levels in the order popped. A
    // request of another type fails the test without stopping the loop, so the queue still ends up
    // empty.
    static std::vector<int32_t> DrainRequests()
    {
        std::vector<int32_t> levels;
        while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest()) {
            EXPECT_EQ(request->GetEventType(), ObdiiWorkerClearPidPrivateDataEventType);
            if (auto *clear = dynamic_cast<ObdiiWorkerClearPidPrivateDataEvent *>(request.get()))
                levels.push_back(clear->GetLevel());
        }
        return levels;
    }
    wxPropertyGrid *Grid() const { return page->GetPanel()->GetPropertyGrid(); }
    // A choice as the user makes it, through the grid's change event.
    bool Choose(const char *name, const char *text)
    {
        wxPGProperty *property = Grid()->GetPropertyByName(wxString::FromUTF8(name));
        if (!property)
            return false;
        // This type must be tested first, because it has choices too. Its value is the text
        // itself, which need not be in the list; the other choice properties take the index of the
        // text as a long.
        if (dynamic_cast<wxEditEnumProperty *>(property))
            return Grid()->ChangePropertyValue(property, wxVariant(wxString::FromUTF8(text)));
        const int index = property->GetChoices().Index(wxString::FromUTF8(text));
        // A text missing from the list has index -1, so the result is false and the grid stays
        // untouched.
        return index >= 0 && Grid()->ChangePropertyValue(property, wxVariant(long{index}));
    }
    std::string Current(const char *name)
    {
        PString value;
        formats.Get().GetCurrentValue(PString(wxString::FromUTF8(name)), value);
        return value.ToWxString().utf8_string();
    }

    // The program's one settings object while the test runs.
    AppUnitFormatSettings formats;
    // Owned by the frame as its child window, so the fixture never deletes it.
    UnitFormatSettingsFrame *page = nullptr;
};

TEST_F(UnitFormatSettingsFrameTest, ThePageHostsThePanelOverTheProgramsSettings)
{
    EXPECT_EQ(page->GetId(), 15500);
    EXPECT_STREQ(page->GetClassInfo()->GetClassName(), L"UnitFormatSettingsFrame");
    PWUnitFormatSettingsPanel *panel = page->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetId(), 15501);
    EXPECT_EQ(panel->GetParent(), page);
    // Wrapped at 500 pixels: the line breaks stand where spaces were.
    wxString description = panel->GetDescription()->GetLabel();
    description.Replace("\n", " ");
    EXPECT_EQ(description,
              "These settings control how the built-in calculated parameters (CALC.xxx) report "
              "data. Adjusting these settings does not affect how any other parameters are "
              "displayed.");
    EXPECT_NE(Grid()->GetPropertyByName(wxS("Distance")), nullptr);
    EXPECT_TRUE(DrainRequests().empty());
}

TEST_F(UnitFormatSettingsFrameTest, EachAcceptedChangeAsksForOneClearAtLevelZero)
{
    ASSERT_TRUE(Choose("Distance", "km"));
    EXPECT_EQ(Current("Distance"), "km");
    EXPECT_EQ(DrainRequests(), (std::vector<int32_t>{0}));
    ASSERT_TRUE(Choose("Distance", "miles"));
    ASSERT_TRUE(Choose("Currency symbol", "CHF"));
    // Two changes in a row give two entries: the requests are not merged, even though both carry
    // level 0.
    EXPECT_EQ(DrainRequests(), (std::vector<int32_t>{0, 0}));
}

TEST_F(UnitFormatSettingsFrameTest, ARefusedValueOrARebuildAsksForNothing)
{
    // The value is changed behind the grid's back, so only the rebuild can bring "km" into it.
    formats.Get().SetCurrentValue(u"Distance", u"km");
    page->RefreshSettings();
    ProcessEventsAndIdle();
    EXPECT_EQ(Grid()->GetPropertyByName(wxS("Distance"))->GetValueAsString(), "km");
    EXPECT_TRUE(DrainRequests().empty());

    // The hook has to be in place before the change, since the failure box opens while Choose is
    // still running.
    AnsweringDialogHook boxes(wxID_OK);
    formats.Get().RemoveAll(); // the grid still offers what the settings no longer hold
    // True here means only that the grid took the value; the refusal by the settings shows in the
    // box and in the empty queue.
    ASSERT_TRUE(Choose("Distance", "miles"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Failed to set property!");
    EXPECT_TRUE(DrainRequests().empty());
}

} // namespace
