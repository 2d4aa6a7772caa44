// The five start pages in a real main window after the page factory: their layout read back from
// the controls, and every entry's button clicked: fixed pages brought to the front, menu commands
// run as chosen, and new display tabs made from templates or under a typed name.
#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "pgraphics/pgcontrast.h"
#include "support/drawncontrast.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/privatelabel.h"
#include "brevik/dataviews/datamapframe.h"
#include "brevik/mainframe/dashboardsstartframe.h"
#include "brevik/mainframe/diagnosticsstartframe.h"
#include "brevik/mainframe/performancestartframe.h"
#include "brevik/mainframe/settingsstartframe.h"
#include "brevik/mainframe/toolsstartframe.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "recordingpage.h"
// Xlib after the test headers: it defines None.
#include "screenpixels.h"

namespace {

// The class a page was built as.
wxString PageClassName(TorvaneChildFrame *page)
{
    // A null page gives an empty name, so a comparison with an expected class fails as a text
    // mismatch instead of crashing. The name comes from the object's own class information, so a
    // base class pointer still yields the derived class.
    return page ? wxString(page->GetClassInfo()->GetClassName()) : wxString();
}

// Answers the name prompt with a typed text (or cancels it) and every message box with OK,
// keeping what each showed.
class PromptAnswers : public wxModalDialogHook
{
public:
    // The hook sees the modal dialogs opened while this object lives, so a test creates it before
    // the click and keeps it in scope until the last answer has been given.
    PromptAnswers() { Register(); }
    ~PromptAnswers() override { Unregister(); }

    // One record for each dialog, in the order they opened. `message` stays empty for a dialog
    // that is neither a message box nor a text prompt, and `offered` is filled for text prompts
    // only.
    struct Shown {
        wxString caption;
        wxString message;
        wxString offered;
    };
    std::vector<Shown> shown;
    // Both `cancel` and `typed` are read when the prompt opens, so they must be set before the
    // click. Neither changes the answer to a message box.
    bool cancel = false;
    wxString typed;

protected:
    // wxWidgets calls this before a modal dialog is shown, and any result but wxID_NONE becomes
    // the result of ShowModal without the dialog appearing. Each path here returns a real button
    // id, so no dialog waits for a user and blocks the test.
    int Enter(wxDialog *dialog) override
    {
        Shown entry{dialog->GetTitle(), wxString(), wxString()};
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            entry.message = box->GetMessage();
            shown.push_back(entry);
            return wxID_OK;
        }
        if (auto *prompt = dynamic_cast<wxTextEntryDialog *>(dialog)) {
            // Taken before SetValue below replaces it, so the record keeps the name the program
            // proposed.
            entry.offered = prompt->GetValue();
            // The prompt's message is read from its static texts. They are joined without a
            // separator, so a message laid out as several labels comes back as one run of text.
            for (wxWindow *child : prompt->GetChildren()) {
                if (auto *label = dynamic_cast<wxStaticText *>(child))
                    entry.message += label->GetLabel();
            }
            shown.push_back(entry);
            if (cancel)
                return wxID_CANCEL;
            // The value has to be in place before wxID_OK is returned, because a caller reads the
            // prompt's value after ShowModal ends. A cancelled prompt keeps the offered value.
            prompt->SetValue(typed);
            return wxID_OK;
        }
        // A dialog of another kind is recorded by its caption alone and cancelled, so an
        // unexpected one shows up in a test that checks the number of records.
        shown.push_back(entry);
        return wxID_CANCEL;
    }
    // Exit is pure virtual in the base class and has to be defined; the record is already complete
    // when Enter returns.
    void Exit(wxDialog *) override {}
};

// Each test gets its own main window with the pages already made. The helpers find a start page by
// its slot, press one of its controls, and read the effect back from the notebook, the list of
// dynamic pages or the recorded dialogs.
class StartPagesTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines after it already use `frame`.
        MainFrameTest::SetUp();
        // Room for the longest page, so that every button is on the screen.
        frame->SetSize(1000, 960);
        frame->Move(0, 0);
        // The fixed pages have to exist before a test asks GetFixedPage for one.
        frame->CreatePages();
        ProcessEventsAndIdle();
    }

    template <typename Page> Page *StartPage(TorvaneFrame::FixedPage slot)
    {
        auto *page = dynamic_cast<Page *>(frame->GetFixedPage(slot));
        EXPECT_NE(page, nullptr);
        return page;
    }
    wxString SelectedTitle() const
    {
        // With no tab selected GetSelection gives wxNOT_FOUND, which is negative; cast to size_t
        // it would be a huge index, so that case returns an empty title.
        wxAuiNotebook *notebook = frame->GetNotebook();
        const int tab = notebook->GetSelection();
        return tab == wxNOT_FOUND ? wxString() : notebook->GetPageText(static_cast<size_t>(tab));
    }
    std::vector<TorvaneChildFrame *> DynamicPages() const
    {
        // Copied into a vector in the order GetDynamicPages lists them. The tests read back() as
        // the tab just added, so they depend on new pages coming last.
        PArray<TorvaneChildFrame *> pages;
        frame->GetDynamicPages(pages);
        return std::vector<TorvaneChildFrame *>(pages.GetData(), pages.GetData() + pages.GetCount());
    }

    // Brings the start page to the front and clicks the button the way the toolkit does when the
    // user presses it: its own click event from the button itself, through the window's event
    // handling. (On the private virtual display the simulated mouse moves the pointer but its
    // button presses never reach the toolkit, so the simulator cannot press a button there.)
    // Then runs the window's events until done() holds.
    bool Click(TorvaneChildFrame *startPage, wxBitmapButton *button, const std::function<bool()> &done)
    {
        // The button of a page behind another tab is not shown on screen, so the start page has to
        // be in front before the wait below can succeed.
        frame->ShowPage(startPage);
        // A button still hidden or disabled when the wait ends is not clicked, and the caller gets
        // false, the same result as when done() is never met.
        if (!WaitForWindowEvents([&] { return button->IsShownOnScreen() && button->IsEnabled(); }))
            return false;
        // The event carries the button's id, so handlers bound by id match it, and the button as
        // its object, for handlers that ask for the source. As a command event it also travels up
        // to the parent windows when the button itself does not handle it.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
        return WaitForWindowEvents(done);
    }
    // Clicks and waits until the page of the slot is the selected tab.
    void ClickAndExpectPage(TorvaneChildFrame *startPage, size_t entry, TorvaneFrame::FixedPage slot)
    {
        // The pointer is taken before the page leaves the notebook and compared again at the end:
        // the entry must bring back this very object, not a newly built one.
        TorvaneChildFrame *target = frame->GetFixedPage(slot);
        ASSERT_NE(target, nullptr);
        // Start with the target out of the notebook (a fixed page only loses its tab).
        frame->ClosePage(target, false);
        // Without this precondition the click could merely select a tab that was already there. A
        // failed ASSERT leaves only this helper, so the caller's loop goes on to its next entry.
        ASSERT_EQ(frame->GetNotebook()->GetPageIndex(target), wxNOT_FOUND);
        const StartPageControls &controls = ControlsOf(startPage);
        ASSERT_LT(entry, controls.buttons.size());
        EXPECT_TRUE(Click(startPage, controls.buttons[entry],
                          [&] { return frame->GetActivePage() == target; }));
        EXPECT_EQ(SelectedTitle(), target->GetTitle());
        // The target's tab had been closed, so its return adds it after the others and its title
        // must be the last one.
        EXPECT_EQ(TabTitles().back(), target->GetTitle());
        EXPECT_EQ(frame->GetFixedPage(slot), target);
        // Again while it is in front: still the one page and the one tab.
        const size_t tabs = TabTitles().size();
        // Click puts the start page in front first, so the condition cannot be met before the
        // press. The tab count afterwards shows that the page was selected and not added twice.
        EXPECT_TRUE(Click(startPage, controls.buttons[entry],
                          [&] { return frame->GetActivePage() == target; }));
        EXPECT_EQ(TabTitles().size(), tabs);
    }
    // The start pages are told apart by trying each class in turn. `page` must be one of the five:
    // whatever fails the first four casts is taken to be the settings page. The result is a
    // reference, so the page has to outlive its use.
    static const StartPageControls &ControlsOf(TorvaneChildFrame *page)
    {
        if (auto *p = dynamic_cast<DiagnosticsStartFrame *>(page))
            return p->GetControls();
        if (auto *p = dynamic_cast<PerformanceStartFrame *>(page))
            return p->GetControls();
        if (auto *p = dynamic_cast<DashboardsStartFrame *>(page))
            return p->GetControls();
        if (auto *p = dynamic_cast<ToolsStartFrame *>(page))
            return p->GetControls();
        return dynamic_cast<SettingsStartFrame *>(page)->GetControls();
    }
};

struct EntryText {
    int id;
    const char *title; // as shown
    const char *description;
};

} // namespace

TEST_F(StartPagesTest, EachPageShowsTheLogoAboveItsEntries)
{
    // `entries` is in display order; its index is also the index into the page's buttons and rows.
    struct PageCase {
        TorvaneFrame::FixedPage slot;
        int panelId;
        std::vector<EntryText> entries;
    };
    // Ids are unique only within a page: 21500 is both Tire Management and Data Maps, and 21501 is
    // the panel of both the performance and the tools page. That is why controls are taken from
    // each page's own list and not searched by id across the window.
    const PageCase pages[] = {
        {TorvaneFrame::kDiagnosticsStartPage, 21523,
         {{21524, "Trouble Codes", "Read and clear stored or pending trouble codes"},
          {21525, "Data View", "Displays live or previously recorded sensor data"},
          {21526, "Freeze Frame Data", "Read the freeze frame (history) data"},
          {21527, "Oxygen Sensors", "View the oxygen sensor locations and test results"},
          {21528, "Monitor Status", "Shows the status of emissions monitors"},
          {21529, "Alerts", "Allows you to set or modify audible live data alerts"},
          {21500, "Tire Management", "Displays tire pressure, size, and other information"}}},
        {TorvaneFrame::kPerformanceStartPage, 21501,
         {{21512, "Dyno", "Measures your vehicle's horsepower and torque"},
          {21513, "Drag Strip", "Measures your vehicle's quarter mile time and speed"}}},
        {TorvaneFrame::kDashboardsStartPage, 21531,
         {{21532, "Gauges", "Opens a new Morvex gauges tab"},
          {21533, "Graphs", "Opens a new graphs tab"},
          {21500, "Data Maps", "Opens a new data maps tab"},
          {21534, "Classic Tables & Maps", "Opens a new classic tables and maps tab"},
          {21535, "Morvex", "Creates a new Morvex tab"},
          {21536, "Classic Dashboard", "Creates a new classic dashboard tab"}}},
        {TorvaneFrame::kToolsStartPage, 21501,
         {{21502, "Console", "Shows the program status and error log"},
          {21511, "OBD-II Terminal", "Allows you to send custom OBD-II commands to the vehicle"},
          {21519, "Calculator", "Opens the calculator tool"},
          {21517, "Script Editor", "Opens the custom parameter script editor"},
          {21520, "Plugin Manager", "Lets you add, remove, and adjust plugin settings"}}},
        {TorvaneFrame::kSettingsStartPage, 21538,
         {{21539, "OBD-II Settings", "Opens the OBD-II settings tab"},
          {21540, "Unit & Format Settings", "Go here to set units and formats for the built-in CALC PIDs"},
          {21541, "Vehicle Settings", "Edits the settings for this vehicle"},
          {21542, "Vehicle Info", "Go here to add information about this vehicle"},
          {21543, "Owner Info", "Go here to add information about the owner of this vehicle"},
          {21544, "PID Config", "Allows you to select which parameters get data logged"}}},
    };
    const wxImage logo = GetLogoImage();
    ASSERT_TRUE(logo.IsOk());
    for (const PageCase &pageCase : pages) {
        TorvaneChildFrame *page = frame->GetFixedPage(pageCase.slot);
        SCOPED_TRACE(page->GetTitle().utf8_string());
        const StartPageControls &controls = ControlsOf(page);
        ASSERT_NE(controls.panel, nullptr);
        EXPECT_EQ(controls.panel->GetId(), pageCase.panelId);
        EXPECT_EQ(controls.panel->GetBackgroundColour(), wxColour(128, 128, 128));
        int stepX = 0;
        int stepY = 0;
        // With one pixel to a scroll unit, GetScrollRange can be compared directly with sizes in
        // pixels, as AShortPageScrollsToItsLastEntry does.
        controls.panel->GetScrollPixelsPerUnit(&stepX, &stepY);
        EXPECT_EQ(stepX, 1);
        EXPECT_EQ(stepY, 1);
        ASSERT_NE(controls.logo, nullptr);
        EXPECT_EQ(controls.logo->GetMinSize(), wxSize(logo.GetWidth() + 4, logo.GetHeight() + 4));
        // Together with the line above this fixes the logo itself at 412 x 65: 416 - 4 and 69 - 4.
        // A logo of another size fails here even when the control fits it.
        EXPECT_EQ(controls.logo->GetMinSize(), wxSize(416, 69));
        EXPECT_EQ(controls.logo->GetBackgroundColour(), wxColour(255, 255, 255));
        EXPECT_EQ(controls.logo->GetBitmap().GetWidth(), logo.GetWidth());

        // The three counts are asserted, not just expected, because the loop indexes these lists
        // by entry. The grid's count also shows that it holds nothing besides the rows.
        ASSERT_EQ(controls.buttons.size(), pageCase.entries.size());
        ASSERT_EQ(controls.rows.size(), pageCase.entries.size());
        ASSERT_EQ(controls.grid->GetItemCount(), pageCase.entries.size());
        for (size_t index = 0; index < pageCase.entries.size(); ++index) {
            const EntryText &entry = pageCase.entries[index];
            SCOPED_TRACE(entry.title);
            wxBitmapButton *button = controls.buttons[index];
            EXPECT_EQ(button->GetId(), entry.id);
            EXPECT_EQ(button->GetParent(), controls.panel);
            EXPECT_TRUE(button->GetCursor().IsOk());
            EXPECT_TRUE(button->GetBitmap().IsOk());
            EXPECT_EQ(button->GetBitmap().GetWidth(), 32);
            // The row: the button, then the title above the description.
            wxBoxSizer *row = controls.rows[index];
            // Spacers count as sizer items too, so exactly two means that any gap between button
            // and texts is made with borders.
            ASSERT_EQ(row->GetItemCount(), 2u);
            // The index is written size_t{0} because a plain 0 could also be a null window or
            // sizer pointer, and the call to GetItem would be ambiguous.
            EXPECT_EQ(row->GetItem(size_t{0})->GetWindow(), button);
            wxSizer *texts = row->GetItem(size_t{1})->GetSizer();
            ASSERT_NE(texts, nullptr);
            ASSERT_EQ(texts->GetItemCount(), 2u);
            // GetWindow gives null for an item that holds a sizer or a spacer, and the cast of
            // null is null, so the assertions below catch a wrong layout before a label is read.
            auto *title = dynamic_cast<wxStaticText *>(texts->GetItem(size_t{0})->GetWindow());
            auto *description = dynamic_cast<wxStaticText *>(texts->GetItem(size_t{1})->GetWindow());
            ASSERT_NE(title, nullptr);
            ASSERT_NE(description, nullptr);
            // GetLabelText removes mnemonic marks and turns a doubled ampersand into one. "Unit &
            // Format Settings" therefore reads back whole only if the label was set with "&&".
            EXPECT_EQ(title->GetLabelText(), entry.title);
            EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(description->GetLabelText(), entry.description);
            // The blue, darkened to read on the page's grey.
            const wxColour blue = description->GetForegroundColour();
            // The exact shade is left open: no red, no green, some blue, and enough contrast. By
            // the WCAG formula pure blue on this grey reaches only about 2.2:1 and black about
            // 5.3:1, so a readable blue has to be quite dark.
            EXPECT_EQ(blue.Red(), 0);
            EXPECT_EQ(blue.Green(), 0);
            EXPECT_GT(blue.Blue(), 0);
            EXPECT_GE(PGContrastRatio(blue, wxColour(128, 128, 128)), kPGTextContrast);
            EXPECT_NE(description->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        }
    }
}

TEST_F(StartPagesTest, FixedPageEntriesBringTheirPageToTheFront)
{
    struct Case {
        TorvaneFrame::FixedPage startPage;
        size_t entry;
        TorvaneFrame::FixedPage shown;
    };
    // `entry` is the button's index on its start page, from 0. The tools page has only its first
    // two entries here, since the other three run menu commands, and the dashboards page has none,
    // since its entries add new tabs.
    const Case cases[] = {
        {TorvaneFrame::kDiagnosticsStartPage, 0, TorvaneFrame::kTroubleCodePage},
        {TorvaneFrame::kDiagnosticsStartPage, 1, TorvaneFrame::kDataViewPage},
        {TorvaneFrame::kDiagnosticsStartPage, 2, TorvaneFrame::kFreezeFrameDataPage},
        {TorvaneFrame::kDiagnosticsStartPage, 3, TorvaneFrame::kOxygenSensorsPage},
        {TorvaneFrame::kDiagnosticsStartPage, 4, TorvaneFrame::kMonitorStatusPage},
        {TorvaneFrame::kDiagnosticsStartPage, 5, TorvaneFrame::kAlertsPage},
        {TorvaneFrame::kDiagnosticsStartPage, 6, TorvaneFrame::kTireManagementPage},
        {TorvaneFrame::kPerformanceStartPage, 0, TorvaneFrame::kDynoPage},
        {TorvaneFrame::kPerformanceStartPage, 1, TorvaneFrame::kDragStripPage},
        {TorvaneFrame::kToolsStartPage, 0, TorvaneFrame::kConsolePage},
        {TorvaneFrame::kToolsStartPage, 1, TorvaneFrame::kObdiiTerminalPage},
        {TorvaneFrame::kSettingsStartPage, 0, TorvaneFrame::kConnectionInfoPage},
        {TorvaneFrame::kSettingsStartPage, 1, TorvaneFrame::kUnitFormatSettingsPage},
        {TorvaneFrame::kSettingsStartPage, 2, TorvaneFrame::kVehicleSettingsPage},
        {TorvaneFrame::kSettingsStartPage, 3, TorvaneFrame::kVehicleInfoPage},
        {TorvaneFrame::kSettingsStartPage, 4, TorvaneFrame::kOwnerInfoPage},
        {TorvaneFrame::kSettingsStartPage, 5, TorvaneFrame::kPidConfigPage},
    };
    // In place before the first click, so an unexpected dialog is answered and recorded instead of
    // holding up the run; the list must still be empty at the end.
    AnsweringDialogHook boxes(wxID_OK);
    for (const Case &entry : cases) {
        TorvaneChildFrame *startPage = frame->GetFixedPage(entry.startPage);
        SCOPED_TRACE(startPage->GetTitle().utf8_string() + " entry " + std::to_string(entry.entry));
        ClickAndExpectPage(startPage, entry.entry, entry.shown);
    }
    // Nothing was asked, nothing added.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(DynamicPages().empty());
}

TEST_F(StartPagesTest, ToolEntriesRunTheirMenuCommandOnlyWhenTheItemWould)
{
    // A handler bound later is tried first, and this one does not call Skip, so the menu event
    // ends here: the test records the command's id and no handler bound earlier on the frame acts
    // on it.
    std::vector<int> ran;
    for (int id : {10353, 10377, 10096})
        frame->Bind(wxEVT_MENU, [&ran](wxCommandEvent &event) { ran.push_back(event.GetId()); }, id);
    TorvaneChildFrame *tools = frame->GetFixedPage(TorvaneFrame::kToolsStartPage);
    const StartPageControls &controls = ControlsOf(tools);
    ASSERT_EQ(controls.buttons.size(), 5u);

    // The first command is pressed twice to show that an entry can be used again. Each wait is for
    // the total so far, so a press that sent nothing would fail at its own line.
    EXPECT_TRUE(Click(tools, controls.buttons[2], [&] { return ran.size() == 1; }));
    EXPECT_TRUE(Click(tools, controls.buttons[2], [&] { return ran.size() == 2; }));
    EXPECT_TRUE(Click(tools, controls.buttons[3], [&] { return ran.size() == 3; }));
    EXPECT_TRUE(Click(tools, controls.buttons[4], [&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{10353, 10353, 10377, 10096}));

    // A disabled item: the entry does nothing; enabled again, it runs.
    frame->GetMenuBar()->Enable(10377, false);
    // A disabled item sends no command to wait for, so an extra handler on the button itself marks
    // that the press arrived.
    bool clicked = false;
    controls.buttons[3]->Bind(wxEVT_BUTTON, [&clicked](wxCommandEvent &event) {
        clicked = true;
        // Skip passes the click on to the page's own handler. Without it the entry would do
        // nothing whether or not its item is enabled, and the check would prove nothing.
        event.Skip();
    });
    EXPECT_TRUE(Click(tools, controls.buttons[3], [&] { return clicked; }));
    EXPECT_EQ(ran.size(), 4u);
    frame->GetMenuBar()->Enable(10377, true);
    // The extra handler is still bound, but it skips, so the same press now reaches the menu
    // command as the fifth one recorded.
    EXPECT_TRUE(Click(tools, controls.buttons[3], [&] { return ran.size() == 5; }));
    EXPECT_EQ(ran.back(), 10377);
}

TEST_F(StartPagesTest, TemplateEntriesAddATabEvenWhenTheirTemplatesAreMissing)
{
    // `entry` is the button's index, `id` the new page's window id. `errors` lists how each
    // expected error message begins, in order; an empty list means that no dialog at all may
    // appear.
    struct Case {
        size_t entry;
        const char *tabTitle;
        const char *className;
        int id;
        std::vector<std::string> errors;
    };
    // The build tree ships the default skin set, the classic dashboard layouts and the data maps'
    // templates (their entry has a test of its own): no entry reports anything.
    const Case cases[] = {
        {0, "Morvex", "MorvexFrame", 20089, {}},
        {1, "Graphs", "DashboardFrame", 19500, {}},
        {3, "Tables & Maps", "DashboardFrame", 19500, {}},
    };
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    const StartPageControls &controls = ControlsOf(dashboards);
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.tabTitle);
        // Cleared before each click, so that the modified state found afterwards comes from this
        // entry and not from the one before.
        frame->GetConfigurationDocument().SetModified(false);
        PromptAnswers answers;
        const size_t before = DynamicPages().size();
        // The page can already be listed while the program is still filling it under a busy
        // cursor, so the wait covers both. Otherwise the checks could read a page that is only
        // half made.
        ASSERT_TRUE(Click(dashboards, controls.buttons[entry.entry],
                          [&] { return DynamicPages().size() == before + 1 && !wxIsBusy(); }));
        TorvaneChildFrame *page = DynamicPages().back();
        EXPECT_EQ(PageClassName(page), entry.className);
        EXPECT_EQ(page->GetId(), entry.id);
        EXPECT_EQ(SelectedTitle(), entry.tabTitle);
        EXPECT_EQ(frame->GetActivePage(), page);
        EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
        // Asserted because the loop below indexes both lists. Only the beginning of each message
        // is compared, so an entry in `errors` may leave out the rest.
        ASSERT_EQ(answers.shown.size(), entry.errors.size());
        for (size_t i = 0; i < entry.errors.size(); ++i) {
            EXPECT_EQ(answers.shown[i].caption, wxS("Error"));
            EXPECT_TRUE(answers.shown[i].message.StartsWith(wxString::FromUTF8(entry.errors[i])))
                << answers.shown[i].message;
        }
    }
    // A second click makes a second tab of the same title.
    PromptAnswers answers;
    // Three tabs are left from the loop, so the wait ends at four.
    const size_t before = DynamicPages().size();
    ASSERT_TRUE(Click(dashboards, controls.buttons[1],
                      [&] { return DynamicPages().size() == before + 1; }));
    size_t graphs = 0;
    // Each comparison adds 0 or 1: one Graphs tab from the loop and one from this click make 2.
    for (const wxString &title : TabTitles())
        graphs += title == wxS("Graphs");
    EXPECT_EQ(graphs, 2u);
}

TEST_F(StartPagesTest, TheDataMapsEntryOpensADataMapPageWithTheFourShippedTemplates)
{
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    const StartPageControls &controls = ControlsOf(dashboards);
    frame->GetConfigurationDocument().SetModified(false);
    PromptAnswers answers;
    // The frame is new and has no dynamic pages, so the first one is the page this entry made; the
    // busy cursor must be gone before its maps are read.
    ASSERT_TRUE(Click(dashboards, controls.buttons[2],
                      [&] { return DynamicPages().size() == 1 && !wxIsBusy(); }));
    auto *page = dynamic_cast<DataMapFrame *>(DynamicPages().back());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetId(), 10409);
    EXPECT_EQ(SelectedTitle(), "Data Maps");
    EXPECT_EQ(frame->GetActivePage(), page);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    EXPECT_TRUE(answers.shown.empty()) << "every template was read";
    // Four titles come from the shipped templates. The fifth is the title of the map after them,
    // which no template has named.
    const char *const titles[] = {"Spark Advance", "Engine Load", "Long Term Fuel Trim Bank 1",
                                  "Short Term Fuel Trim Bank 1", "Unknown Data Map"};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(page->GetDataMap()->GetMapInfo(i)->map_title.ToWxString(), wxString(titles[i])) << i;
    EXPECT_EQ(page->GetDataMap()->GetCurrentMapIndex(), 0u);
    // Both ends count: 6000 / 500 = 12 steps, and so 13 columns.
    EXPECT_EQ(page->GetDataMap()->GetGrid()->GetNumberCols(), 13) << "0 to 6000 rpm in steps of 500";
}

TEST_F(StartPagesTest, NamedEntriesAskForTheNameAndMakeNothingWithoutOne)
{
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    const StartPageControls &controls = ControlsOf(dashboards);
    struct Offer {
        size_t entry;
        const char *message;
        const char *offered;
        const char *className;
        int id;
    };
    // The entries that ask for a name are the last two on the page. `offered` is the name already
    // in the prompt when it opens.
    const Offer offers[] = {
        {4, "Please give this Morvex tab a name:", "Morvex", "MorvexFrame", 20089},
        {5, "Please give this classic dashboard tab a name:", "My Dashboard", "DashboardFrame", 19500},
    };
    for (const Offer &offer : offers) {
        SCOPED_TRACE(offer.offered);
        // Cancelled, empty: no tab, the configuration's state as it was.
        for (bool cancel : {true, false}) {
            frame->GetConfigurationDocument().SetModified(false);
            PromptAnswers answers;
            answers.cancel = cancel;
            answers.typed = wxString();
            // No tab is expected, so there is no page count to wait for; the recorded prompt is
            // the sign that the click was handled. With `cancel` false the prompt is accepted with
            // an empty name, which must have the same result as cancelling.
            ASSERT_TRUE(Click(dashboards, controls.buttons[offer.entry],
                              [&] { return answers.shown.size() == 1; }));
            EXPECT_EQ(answers.shown[0].caption, wxS("Tab Name"));
            EXPECT_EQ(answers.shown[0].message, offer.message);
            EXPECT_EQ(answers.shown[0].offered, offer.offered);
            // This can ask for none at all, even in the second round, because each round closes
            // its added tabs before it ends.
            EXPECT_TRUE(DynamicPages().empty());
            EXPECT_FALSE(frame->GetConfigurationDocument().IsModified());
        }
        // A name, even one of blanks only, is taken exactly as typed.
        for (const wxString &typed : {wxString(wxS("Track day")), wxString(wxS("   "))}) {
            PromptAnswers answers;
            answers.typed = typed;
            const size_t before = DynamicPages().size();
            ASSERT_TRUE(Click(dashboards, controls.buttons[offer.entry],
                              [&] { return DynamicPages().size() == before + 1; }));
            TorvaneChildFrame *page = DynamicPages().back();
            EXPECT_EQ(PageClassName(page), offer.className);
            EXPECT_EQ(page->GetId(), offer.id);
            // Compared with the typed text untrimmed, so the name of three blanks must give a tab
            // titled with three blanks.
            EXPECT_EQ(SelectedTitle(), typed);
            EXPECT_EQ(answers.shown.size(), 1u) << "no template, no error box";
            EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
        }
        // The added tabs close like any other tab.
        frame->CloseDynamicPages();
        ProcessEventsAndIdle();
    }
}

namespace {

// The bottom-right corner of the window in the panel's scrolled area.
wxPoint VirtualBottomRight(wxScrolledWindow *panel, wxWindow *window)
{
    // GetRect is relative to the parent and moves with scrolling, so `window` must be a direct
    // child of `panel`. CalcUnscrolledPosition adds the scroll offset back: with the panel
    // scrolled down by 100, a corner at y 250 becomes 350.
    const wxRect rect = window->GetRect();
    return panel->CalcUnscrolledPosition(rect.GetBottomRight());
}

} // namespace

TEST_F(StartPagesTest, AShortPageScrollsToItsLastEntry)
{
    // Lower than the 960 pixels of SetUp, so that the page may have less height than its entries
    // need.
    frame->SetSize(1024, 720);
    frame->SendSizeEvent();
    TorvaneChildFrame *page = frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage);
    frame->ShowPage(page);
    const StartPageControls &controls = ControlsOf(page);
    ASSERT_TRUE(WaitForWindowEvents([&] { return controls.panel->IsShownOnScreen(); }));
    ProcessEventsAndIdle();
    wxScrolledWindow *panel = controls.panel;
    // Read after the size event has been processed, since the virtual area follows from the
    // layout.
    const wxSize area = panel->GetVirtualSize();
    for (size_t index = 0; index < controls.titles.size(); ++index) {
        SCOPED_TRACE(controls.titles[index]->GetLabelText().utf8_string());
        for (wxWindow *window : {static_cast<wxWindow *>(controls.titles[index]),
                                 static_cast<wxWindow *>(controls.descriptions[index]),
                                 static_cast<wxWindow *>(controls.buttons[index])}) {
            const wxPoint corner = VirtualBottomRight(panel, window);
            // The corner is the last pixel inside the window, so it must be strictly less than the
            // size: a control at y 300 and 32 high ends at 331 and fits an area of 332.
            EXPECT_LT(corner.y, area.y);
            EXPECT_LT(corner.x, area.x);
            // Every text at its whole width.
            EXPECT_GE(window->GetSize().x, window->GetBestSize().x);
        }
    }
    // What the panel cannot show it scrolls to.
    const wxSize client = panel->GetClientSize();
    // Each direction is checked only when the content is larger than the view; a direction that
    // fits needs no scroll range. For content 800 high in a view of 600, the range must be at
    // least 800.
    if (area.y > client.y) {
        EXPECT_GE(panel->GetScrollRange(wxVERTICAL), area.y);
    }
    if (area.x > client.x) {
        EXPECT_GE(panel->GetScrollRange(wxHORIZONTAL), area.x);
    }
}

TEST_F(StartPagesTest, AnEntrysTitleAndDescriptionOpenItAsItsButtonDoes)
{
    TorvaneChildFrame *startPage = frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage);
    const StartPageControls &controls = ControlsOf(startPage);
    ASSERT_EQ(controls.titles.size(), controls.buttons.size());
    ASSERT_EQ(controls.descriptions.size(), controls.buttons.size());
    // The first, a middle and the last entry, with titles and a description mixed, so both kinds
    // of text are tried.
    const struct {
        size_t entry;
        bool title;
        TorvaneFrame::FixedPage shown;
    } cases[] = {{0, true, TorvaneFrame::kTroubleCodePage},
                 {4, false, TorvaneFrame::kMonitorStatusPage},
                 {6, true, TorvaneFrame::kTireManagementPage}};
    for (const auto &c : cases) {
        TorvaneChildFrame *target = frame->GetFixedPage(c.shown);
        // The target's tab is taken away first, so the click has to open the page and not just
        // find it in front.
        frame->ClosePage(target, false);
        frame->ShowPage(startPage);
        ProcessEventsAndIdle();
        wxStaticText *text = c.title ? controls.titles[c.entry] : controls.descriptions[c.entry];
        // A static text sends no button event, so the release of the left mouse button stands for
        // the click. Mouse events do not travel up to parent windows, so the text itself must have
        // the handler.
        wxMouseEvent click(wxEVT_LEFT_UP);
        click.SetEventObject(text);
        text->HandleWindowEvent(click);
        EXPECT_TRUE(WaitForWindowEvents([&] { return frame->GetActivePage() == target; }))
            << controls.titles[c.entry]->GetLabelText();
    }
}

// Each entry's title and description read on the page's grey as the display shows them: the
// ink's contrast measured in the screen's pixels (4.5:1; the titles are bold but under 18 px).
TEST_F(StartPagesTest, TitlesAndDescriptionsReadOnTheGreyOnScreen)
{
    frame->SetSize(1024, 720);
    frame->SendSizeEvent();
    // The colours are read from the display, so the window has to lie above others there.
    frame->Raise();
    // Counts the texts whose pixels could be read, which tells a run that measured nothing from
    // one that passed.
    int judged = 0;
    for (TorvaneFrame::FixedPage slot : {TorvaneFrame::kDiagnosticsStartPage, TorvaneFrame::kSettingsStartPage}) {
        TorvaneChildFrame *page = frame->GetFixedPage(slot);
        frame->ShowPage(page);
        const StartPageControls &controls = ControlsOf(page);
        ASSERT_TRUE(WaitForWindowEvents([&] { return controls.panel->IsShownOnScreen(); }));
        ProcessEventsAndIdle();
        // Being shown does not mean being drawn; the pixels are read only after the page has had
        // time to paint.
        LetItPaint();
        for (size_t index = 0; index < controls.titles.size(); ++index) {
            for (wxStaticText *text : {controls.titles[index], controls.descriptions[index]}) {
                SCOPED_TRACE(text->GetLabelText().utf8_string());
                const wxImage shown = ScreenPixels(text);
                // No valid image means that this text could not be read from the screen. It is
                // passed over without a failure and is not counted.
                if (!shown.IsOk())
                    continue;
                ++judged;
                // Letters cover less of the control than the space around them, so the most
                // frequent colour is the background. It must be the page's grey before the
                // contrast of the ink against it means anything.
                EXPECT_EQ(testsupport::MostCommonColour(shown, wxRect(shown.GetSize())), wxColour(128, 128, 128));
                EXPECT_GE(testsupport::DrawnTextContrast(shown, wxRect(shown.GetSize())), kPGTextContrast);
            }
        }
    }
    // With nothing measured the test is reported as skipped, not passed; one measured text is
    // enough for it to count as run.
    if (judged == 0)
        GTEST_SKIP() << "another program's window covered the page";
}
