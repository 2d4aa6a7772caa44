// The parameter configuration page in a real main window over the open configuration's real
// parameter selection, filled with hand-made records: filters, sorting, cells and pictures, the
// check commands, keys and picture presses, the unit and priority round-trip requests, the
// context menu, the search and the going to a parameter, and the validation guard.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/diagnostics/connectionrequireddialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/pidinfotext.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "dialogexpectations.h"
#include "pidinfotestsupport.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "recordingpage.h"
#include "sizingexpectations.h"

namespace {

// Drives the parameter page through the events and calls its real users would cause, then reads
// back three things: the rows and cells it lists, the check state in the configuration's
// selection, and the requests waiting in the worker queue. Data goes into the selection first, and
// the page rebuilds its rows when told that the list changed. No worker answers here, so a posted
// request stays in the queue until a test takes it. These shared rows mix supported and
// unsupported parameters, both unit systems, three priorities, a type code without a name, an
// empty manufacturer and an internal category in mixed case.
const std::vector<PidRow> kRows = {
    {u"SAE.RPM", u"Engine RPM", u"Engine", u"SAE", 110, 1, u"rpm", u"RPM", 0, 1},
    {u"SAE.VSS", u"Vehicle Speed", u"Engine", u"SAE", 110, 1, u"mph", u"km/h", 1, 3},
    {u"SAE.ECT", u"Coolant", u"Engine", u"SAE", 110, 0, u"F", u"C", 0, 2},
    {u"FORD.A", u"Ford thing", u"Body", u"Ford", 111, 1, u"V", u"", 0, 1},
    {u"AUX.1", u"Aux one", u"Aux", u"", 10000, 1, u"", u"", 0, 1},
    {u"ODD.5", u"Odd type", u"Odd", u"Acme", 5, 1, u"psi", u"kPa", 0, 2},
    {u"SECRET.X", u"Hidden", u"iNtErNaL", u"SAE", 110, 1},
};

// The connection state, capture mode and request queue are reached through free functions, not
// through the page, so they can outlive a test. Both SetUp and TearDown therefore put them back to
// disconnected, idle and empty.
class PidConfigFrameTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // The least widths of the seven columns add up to 975, which is below this frame width.
        // Tests that press on cells need those cells laid out on real, visible ground.
        frame->SetSize(wxSize(1100, 800));
        // The page is a child of the frame and wxWidgets deletes children with their parent, so
        // the fixture holds a plain pointer and never deletes it.
        page = new PidConfigFrame(frame, 13000, wxS("PID Config"));
        SetObdiiConnected(0);
        SetCaptureMode(kObdiiCaptureIdle);
        ProcessEventsAndIdle();
        // Throws away what opening the window and page may have posted, so that a test counts
        // requests from its own actions. The idle processing must come first, or late posts would
        // land in the test.
        Requests();
    }
    void TearDown() override
    {
        // Reset before the base class takes the window down, so the closing main window already
        // sees a disconnected, idle state.
        SetObdiiConnected(0);
        SetCaptureMode(kObdiiCaptureIdle);
        Requests();
        MainFrameTest::TearDown();
    }

    VehiclePidSelection &Selection() { return *GetPidConfiguration(); }
    // Replaces the stored records and then calls the page's own handler, as after a worker's
    // answer. Checks set on the selection before this call are part of what the page counts and
    // draws afterwards. Without the handler call the page would keep its old rows.
    void Load(const std::vector<PidRow> &rows)
    {
        SetPidRows(Selection(), rows);
        page->OnParameterListChanged();
        ProcessEventsAndIdle();
    }
    // Gives the ids in display order, so one comparison covers both filtering and sorting. They
    // are converted to UTF-8 strings, which also print readably when an expectation fails.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const PString &id : page->GetRows())
            rows.push_back(id.ToWxString().utf8_string());
        return rows;
    }
    // The fields come in the order visible, total, supported, selected. Tests that care about one
    // of them use its index, such as Counts()[3] for the selected count.
    std::vector<std::string> Counts() const
    {
        std::vector<std::string> fields;
        for (int field = 0; field < 4; ++field)
            fields.push_back(page->GetCountsStatusBar()->GetStatusText(field).utf8_string());
        return fields;
    }
    // Asks the page for the text it supplies to the virtual list, so nothing has to be painted
    // first.
    std::string Cell(long row, long column) const
    {
        return page->GetCellText(row, column).utf8_string();
    }
    // The requests posted since the last call, oldest first.
    static std::vector<std::unique_ptr<wxEvent>> Requests()
    {
        std::vector<std::unique_ptr<wxEvent>> requests;
        // An empty queue gives a null pointer, which ends the loop. Taking a request removes it,
        // so a bare call to Requests() empties the queue, and a second call in a row finds
        // nothing.
        while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest())
            requests.push_back(std::move(request));
        return requests;
    }
    // Reduces the requests to their types, so a comparison catches a missing, an extra and a
    // misplaced request alike.
    static std::vector<wxEventType> Types(const std::vector<std::unique_ptr<wxEvent>> &requests)
    {
        std::vector<wxEventType> types;
        for (const auto &request : requests)
            types.push_back(request->GetEventType());
        return types;
    }
    // Rows move with filters and sorting, so tests look them up by id. An id that is not listed
    // gives -1, which also serves as the check that a row is hidden.
    long RowOf(const char16_t *id) const
    {
        const auto &rows = page->GetRows();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row] == id)
                return static_cast<long>(row);
        }
        return -1;
    }
    void SelectOnly(std::initializer_list<const char16_t *> ids)
    {
        // Each row is cleared first, because setting the state of one row leaves the others as
        // they were. The ids must be listed at this moment, since RowOf finds no row for a hidden
        // one.
        PidConfigCheckedListCtrl *list = page->GetList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (const char16_t *id : ids)
            list->SetItemState(RowOf(id), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    void ChooseFilter(wxComboBox *combo, const wxString &text)
    {
        // Fails when the filter has not learnt the text yet. A fatal assertion needs a void
        // function and leaves just this helper, not the calling test.
        ASSERT_TRUE(combo->SetStringSelection(text)) << text;
        // Choosing an entry from code sends no event in wxWidgets, so the event a user's choice
        // would cause is built by hand. Without it the page would keep its old rows.
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetString(text);
        event.SetInt(combo->GetSelection());
        combo->GetEventHandler()->ProcessEvent(event);
    }
    void Command(wxWindowID id, wxEventType type = wxEVT_BUTTON)
    {
        wxCommandEvent event(type, id);
        // A button id finds its window, while a menu id usually has none and falls back to the
        // page as the event's source. The event goes straight to the page's handler, so the
        // command runs whether or not its button is enabled.
        wxWindow *source = page->FindWindow(id);
        event.SetEventObject(source ? static_cast<wxObject *>(source) : page);
        page->GetEventHandler()->ProcessEvent(event);
    }
    void SetSupportedOnly(bool on)
    {
        // SetValue changes the box silently; the command after it is what makes the page filter
        // again.
        page->GetSupportedOnlyCheckBox()->SetValue(on);
        Command(PidConfigFrame::kSupportedOnlyId, wxEVT_CHECKBOX);
    }
    // A key typed into the list, as the display hands it to the list's row area.
    void Key(int code)
    {
        // The row area is a separate window inside the list and is the one that receives keys.
        // Both events of a keystroke are sent, key down and then character, so a handler for
        // either one sees it.
        wxWindow *rows = page->GetList()->GetRowArea();
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(down);
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(key);
    }
    // A left press at a point of the list (its client coordinates), given to its row area.
    void Press(const wxPoint &point)
    {
        wxWindow *rows = page->GetList()->GetRowArea();
        // The row area has its own origin inside the list, so the point is converted by way of
        // screen coordinates. Using the list's coordinates unchanged could hit another row.
        const wxPoint at = rows->ScreenToClient(page->GetList()->ClientToScreen(point));
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(at);
        press.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(press);
        // The release completes the click, so the list is not left waiting in the middle of a
        // press or drag.
        wxMouseEvent release(wxEVT_LEFT_UP);
        release.SetPosition(at);
        release.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(release);
        ProcessEventsAndIdle();
    }
    wxRect IconRect(long row) const
    {
        wxRect rect;
        // A fatal assertion cannot be used in a function that returns a value. On failure the
        // rectangle stays empty, which the caller has to check before pressing in it.
        EXPECT_TRUE(page->GetList()->GetSubItemRect(row, 0, rect, wxLIST_RECT_ICON));
        return rect;
    }
    // Reads the configuration's selection and not the page's picture, so it proves that the stored
    // state changed.
    bool Checked(const char16_t *id) { return Selection().IsPidSelected(PString(id)); }

    PidConfigFrame *page = nullptr;
};

} // namespace

// Most ids are written as numbers instead of the page's constants, so renumbering a control fails
// here even when the page's own code stays consistent.
TEST_F(PidConfigFrameTest, StartsWithItsControlsColumnsAndEmptyCounts)
{
    EXPECT_EQ(page->GetId(), 13000);
    EXPECT_STREQ(page->GetClassInfo()->GetClassName(), L"PidConfigFrame");
    PidConfigCheckedListCtrl *list = page->GetList();
    EXPECT_EQ(list->GetId(), 13012);
    EXPECT_EQ(list->GetName(), wxS("listCtrl"));
    // A virtual list stores no texts and asks its owner for each cell, which is why later tests
    // can read cells from the page directly.
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL) && list->HasFlag(wxLC_REPORT) &&
                list->HasFlag(wxLC_HRULES) && list->HasFlag(wxLC_VRULES));
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), page->GetImageList());
    // One picture for each combination of checked or not and supported or not; the picture indexes
    // 0 to 3 used later point into this list.
    ASSERT_EQ(page->GetImageList()->GetImageCount(), 4);
    int width = 0, height = 0;
    page->GetImageList()->GetSize(0, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 15);
    const char *headings[] = {"PID", "Name", "Units", "Category", "Type", "Manufacturer", "Priority"};
    const int widths[] = {185, 300, 120, 120, 80, 120, 50};
    // Fatal, because the loop below indexes two arrays of seven entries.
    ASSERT_EQ(list->GetColumnCount(), 7);
    for (int column = 0; column < 7; ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        EXPECT_EQ(item.GetText(), wxString::FromUTF8(headings[column]));
        // At least the given widths; wider where the heading needs it in the desktop's font.
        EXPECT_GE(list->GetColumnWidth(column), widths[column]);
        // The text's own width plus 8 pixels, so a heading in a large desktop font still has a
        // margin.
        EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(item.GetText()).x + 8);
    }
    for (wxComboBox *combo : {page->GetCategoryCombo(), page->GetTypeCombo(),
                              page->GetManufacturerCombo()}) {
        EXPECT_EQ(combo->GetCount(), 1u);
        EXPECT_EQ(combo->GetValue(), wxS("All"));
        // Read-only; the page keeps the order itself ("All" first, then alphabetical).
        EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
    }
    EXPECT_TRUE(page->GetSupportedOnlyCheckBox()->GetValue());
    EXPECT_TRUE(dynamic_cast<wxRadioButton *>(page->FindWindow(13004))->GetValue());
    EXPECT_FALSE(dynamic_cast<wxRadioButton *>(page->FindWindow(13014))->GetValue());
    EXPECT_EQ(page->GetSearchControl()->GetId(), 10395);
    EXPECT_EQ(page->GetCountsStatusBar()->GetId(), 13013);
    // Before the first list arrives the last two labels lack the word "Total"; once a list is
    // loaded, even an empty one, they read "Total Supported PIDs" and "Total Selected PIDs".
    EXPECT_EQ(Counts(), (std::vector<std::string>{"Visible PIDs: 0", "Total PIDs: 0",
                                                  "Supported PIDs: 0", "Selected PIDs: 0"}));
    EXPECT_EQ(page->GetSortColumn(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(PidConfigFrameTest, ListsWhatPassesTheFiltersAndCountsEveryParameterButInternalOnes)
{
    // Starts from nothing checked, then checks an unsupported parameter. That separates the
    // selected count from the visible rows: it is 1 although the checked row is hidden.
    Selection().ResetSelection(false);
    Selection().SelectPid(u"SAE.ECT");
    Load(kRows);
    // Sorted by id; the unsupported one hidden but counted in total and selected.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AUX.1", "FORD.A", "ODD.5", "SAE.RPM", "SAE.VSS"}));
    // Seven records come in. The internal one is dropped whatever the case of its category,
    // leaving a total of 6; SAE.ECT is unsupported, which leaves 5 supported and, with no other
    // filter set, 5 visible.
    EXPECT_EQ(Counts(), (std::vector<std::string>{"Visible PIDs: 5", "Total PIDs: 6",
                                                  "Total Supported PIDs: 5",
                                                  "Total Selected PIDs: 1"}));
    // Untranslated names, never "Internal", no name for code 5 and no empty manufacturer.
    auto items = [](wxComboBox *combo) {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            texts.push_back(combo->GetString(i).utf8_string());
        return texts;
    };
    EXPECT_EQ(items(page->GetCategoryCombo()),
              (std::vector<std::string>{"All", "Aux", "Body", "Engine", "Odd"}));
    // Codes 110, 111 and 10000 supply these three names. Code 5 has no name, so ODD.5 adds nothing
    // here although its row is listed.
    EXPECT_EQ(items(page->GetTypeCombo()),
              (std::vector<std::string>{"All", "Aux Input", "Engine", "Transmission"}));
    EXPECT_EQ(items(page->GetManufacturerCombo()),
              (std::vector<std::string>{"All", "Acme", "Ford", "SAE"}))
        << "\"All\" first, whatever sorts before it";

    struct Case {
        const char *category, *type, *manufacturer;
        bool supportedOnly;
        std::vector<std::string> rows;
    };
    // The filters combine, so a row must pass all four. With Category at "Engine", for instance,
    // the box decides whether the unsupported SAE.ECT joins the two supported rows.
    const Case cases[] = {
        {"Engine", "All", "All", true, {"SAE.RPM", "SAE.VSS"}},
        {"Engine", "All", "All", false, {"SAE.ECT", "SAE.RPM", "SAE.VSS"}},
        {"All", "Transmission", "All", false, {"FORD.A"}},
        // A code outside the table passes only while Type reads "All".
        {"Odd", "All", "All", false, {"ODD.5"}},
        {"Odd", "Engine", "All", false, {}},
        {"All", "Aux Input", "All", false, {"AUX.1"}},
        {"All", "All", "SAE", true, {"SAE.RPM", "SAE.VSS"}},
        {"All", "All", "All", true, {"AUX.1", "FORD.A", "ODD.5", "SAE.RPM", "SAE.VSS"}},
    };
    for (const Case &c : cases) {
        // Each case sets all four controls, so nothing carries over from the case before. Rows are
        // compared after the last choice, once the steps in between have filtered with a mix of
        // old and new values.
        SetSupportedOnly(c.supportedOnly);
        ChooseFilter(page->GetCategoryCombo(), wxString::FromUTF8(c.category));
        ChooseFilter(page->GetTypeCombo(), wxString::FromUTF8(c.type));
        ChooseFilter(page->GetManufacturerCombo(), wxString::FromUTF8(c.manufacturer));
        EXPECT_EQ(Rows(), c.rows) << c.category << "/" << c.type << "/" << c.manufacturer;
        EXPECT_EQ(page->GetList()->GetItemCount(), static_cast<long>(c.rows.size()));
        EXPECT_EQ(Counts()[0], "Visible PIDs: " + std::to_string(c.rows.size()));
    }
}

TEST_F(PidConfigFrameTest, FilterListsLearnOnlyFromRowsAddedAndNeverShrink)
{
    // The filters all read "All" at this point, so the row is added and its category, type and
    // manufacturer become choices.
    Load({{u"A.1", u"A", u"Engine", u"SAE", 110}});
    ChooseFilter(page->GetCategoryCombo(), wxS("Engine"));
    // Rows of another category arrive while the filter hides them: their values stay unknown.
    Load({{u"A.1", u"A", u"Engine", u"SAE", 110}, {u"B.1", u"B", u"Body", u"Ford", 111}});
    EXPECT_EQ(page->GetCategoryCombo()->FindString(wxS("Body")), wxNOT_FOUND);
    EXPECT_EQ(page->GetManufacturerCombo()->FindString(wxS("Ford")), wxNOT_FOUND);
    // Opening the category filter adds B.1 as a row for the first time, and with it both "Body"
    // and "Ford" appear.
    ChooseFilter(page->GetCategoryCombo(), wxS("All"));
    EXPECT_NE(page->GetCategoryCombo()->FindString(wxS("Body")), wxNOT_FOUND);
    EXPECT_NE(page->GetManufacturerCombo()->FindString(wxS("Ford")), wxNOT_FOUND);
    // A list without them keeps the learnt values.
    Load({});
    EXPECT_TRUE(Rows().empty());
    // "All", Engine and Body; the type list likewise holds "All", Engine and Transmission. Keeping
    // learnt values means that a filter already chosen stays valid when a shorter list arrives.
    EXPECT_EQ(page->GetCategoryCombo()->GetCount(), 3u);
    EXPECT_EQ(page->GetTypeCombo()->GetCount(), 3u);
    // Only "Internal" parameters: nothing listed or counted.
    Load({{u"I.1", u"I", u"Internal"}, {u"I.2", u"I2", u"INTERNAL"}});
    // Internal parameters are left out of the total too, not just out of the rows, and the
    // comparison ignores case.
    EXPECT_EQ(Counts(), (std::vector<std::string>{"Visible PIDs: 0", "Total PIDs: 0",
                                                  "Total Supported PIDs: 0",
                                                  "Total Selected PIDs: 0"}));
}

TEST_F(PidConfigFrameTest, CellsShowUnitsTypesAndPrioritiesAndReadEmptyOutsideTheRows)
{
    // The record's unit system picks the shown unit, 1 for English and 0 for metric. When the two
    // units differ, both follow in brackets, so B reads "mph  (mph,km/h)" and C, with the same
    // units, reads "km/h  (mph,km/h)".
    Load({{u"A", u"Same units", u"C", u"M", 110, 1, u"psi", u"PSI", 0, 2},
          {u"B", u"English shown", u"C", u"M", 10000, 1, u"mph", u"km/h", 1, 3},
          {u"C", u"Metric shown", u"C", u"M", 5, 1, u"mph", u"km/h", 0, 1},
          {u"D", u"No metric", u"", u"", 4, 1, u"V", u"", 1, 1},
          {u"E", u"No units", u"", u"", 100, 1}});
    ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // psi and PSI differ only in case and count as one unit, so there are no brackets. The
    // spelling is the metric one, as this record's unit system is 0.
    EXPECT_EQ(Cell(0, 2), "PSI");
    EXPECT_EQ(Cell(1, 2), "mph  (mph,km/h)");
    EXPECT_EQ(Cell(2, 2), "km/h  (mph,km/h)");
    // An empty metric unit still differs from V, so the brackets stay with nothing after the
    // comma. Two empty units are equal and give an empty cell, as in the next row.
    EXPECT_EQ(Cell(3, 2), "V  (V,)");
    EXPECT_EQ(Cell(4, 2), "");
    EXPECT_EQ(Cell(1, 4), "Aux Input");
    // Code 5 has no name and reads empty instead of showing the number.
    EXPECT_EQ(Cell(2, 4), "");
    EXPECT_EQ(Cell(3, 4), "CALC");
    EXPECT_EQ(Cell(0, 6), "2");
    EXPECT_EQ(Cell(1, 0), "B");
    EXPECT_EQ(Cell(1, 1), "English shown");
    EXPECT_EQ(Cell(1, 3), "C");
    EXPECT_EQ(Cell(1, 5), "M");
    // Five rows are loaded, so 5 is the first index past the end. Reads outside the rows must give
    // an empty text and no picture, not touch the row array.
    for (long row : {-1L, 5L, 1000L}) {
        EXPECT_EQ(Cell(row, 0), "") << row;
        EXPECT_EQ(page->GetCellImage(row, 0), -1) << row;
    }
    // Pictures belong to the first column; -1 means none.
    EXPECT_EQ(page->GetCellImage(0, 1), -1);

    // A parameter gone from the list reads empty until the next update removes its row.
    SetPidRows(Selection(), {{u"B", u"English shown", u"C", u"M", 10000, 1, u"mph", u"km/h", 1, 3}});
    // The page has not been told of the change, so it still holds five ids. Each read looks its id
    // up in the selection again: A is gone and reads empty, while B is found and stays at row 1.
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(page->GetCellImage(0, 0), -1);
    EXPECT_EQ(Cell(1, 0), "B");
}

TEST_F(PidConfigFrameTest, PicturesFollowTheCheckAndTheSupport)
{
    Selection().ResetSelection(false);
    Selection().SelectPid(u"A");
    Selection().SelectPid(u"C");
    // C and D are unsupported, so with the box checked they would have no rows and no pictures to
    // compare.
    SetSupportedOnly(false);
    Load({{u"A", u"a", u"", u"", 100, 1}, {u"B", u"b", u"", u"", 100, 1},
          {u"C", u"c", u"", u"", 100, 0}, {u"D", u"d", u"", u"", 100, 0}});
    // Unchecked adds 1 and unsupported adds 2. A is checked and supported, giving 0; D is neither,
    // giving 1 + 2 = 3.
    EXPECT_EQ(page->GetCellImage(0, 0), 0);
    EXPECT_EQ(page->GetCellImage(1, 0), 1);
    EXPECT_EQ(page->GetCellImage(2, 0), 2);
    EXPECT_EQ(page->GetCellImage(3, 0), 3);
}

TEST_F(PidConfigFrameTest, SortsAscendingByEachColumnAndUnitsByTheShownUnit)
{
    SetSupportedOnly(false);
    // Upper and lower case are mixed on purpose of comparison: by character code "C" would come
    // before "a", and "alpha" after "Zeta". The expected orders hold only when case is ignored.
    Load({{u"b", u"Zeta", u"body", u"Acme", 111, 1, u"mph", u"km/h", 0, 3},
          {u"C", u"alpha", u"Aux", u"zed", 10000, 1, u"psi", u"bar", 1, 1},
          {u"a", u"Mid", u"Engine", u"Mopar", 110, 0, u"F", u"C", 0, 2}});
    struct Case {
        int column;
        std::vector<std::string> rows;
    };
    // Each order follows from the column's shown text. For names it is alpha, Mid, Zeta, hence C,
    // a, b; for categories Aux, body, Engine, hence C, b, a.
    const Case cases[] = {
        {0, {"a", "b", "C"}},
        {1, {"C", "a", "b"}},
        // Shown units: km/h, psi (English), C.
        {2, {"a", "b", "C"}},
        {3, {"C", "b", "a"}},
        // Aux Input, Engine, Transmission.
        {4, {"C", "a", "b"}},
        {5, {"b", "a", "C"}},
        {6, {"C", "a", "b"}},
    };
    for (const Case &c : cases) {
        // Sent through the list's handler, as a heading click would be. The first case clicks
        // column 0, the column a new page already sorts by, and the order stays ascending: a
        // repeated click does not reverse it.
        wxListEvent click(wxEVT_LIST_COL_CLICK, page->GetList()->GetId());
        click.SetEventObject(page->GetList());
        click.m_col = c.column;
        page->GetList()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(page->GetSortColumn(), c.column);
        EXPECT_EQ(Rows(), c.rows) << c.column;
        // The cell text must move together with the ids, since both are looked up by row.
        EXPECT_EQ(Cell(0, 0), c.rows[0]) << c.column;
    }
    // A column outside 0 to 6 keeps the order.
    page->SortByColumn(9);
    // The last column clicked was 6, so its order is the one that must survive.
    EXPECT_EQ(Rows(), cases[6].rows);
}

TEST_F(PidConfigFrameTest, APressOnAPictureTogglesWithoutSelectingAndElsewhereSelects)
{
    Selection().ResetSelection(false);
    Load({{u"A", u"a"}, {u"B", u"b"}, {u"C", u"c"}});
    // Drops anything that loading posted, so the press below accounts for each request found.
    Requests();
    PidConfigCheckedListCtrl *list = page->GetList();
    const wxRect icon = IconRect(1);
    ASSERT_FALSE(icon.IsEmpty());
    // Only the picture: the id's text beside it in the same column is not part of it.
    EXPECT_LE(icon.width, 40);
    // Takes a point in the list's client coordinates and gives the row whose picture lies there; 2
    // pixels in from the corner is already inside.
    EXPECT_EQ(list->HitTestPicture(icon.GetPosition() + wxPoint(2, 2)), 1);

    Press(icon.GetPosition() + wxPoint(icon.width / 2, icon.height / 2));
    EXPECT_TRUE(Checked(u"B"));
    // The press is used up by the toggle, so a selection made for a later command is not disturbed
    // by checking a row.
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    EXPECT_EQ(page->GetCellImage(1, 0), 0);
    EXPECT_EQ(Types(Requests()), std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType});
    EXPECT_EQ(Counts()[3], "Total Selected PIDs: 1");

    // The id's text and the name select the row and toggle nothing.
    wxRect label;
    // The label rectangle is the id's text without the picture, in the same first column. It shows
    // that the toggle depends on the picture's area and not on the column.
    ASSERT_TRUE(list->GetSubItemRect(2, 0, label, wxLIST_RECT_LABEL));
    Press(label.GetPosition() + wxPoint(label.width / 2, label.height / 2));
    EXPECT_FALSE(Checked(u"C"));
    wxRect name;
    ASSERT_TRUE(list->GetSubItemRect(2, 1, name));
    Press(name.GetPosition() + wxPoint(5, name.height / 2));
    EXPECT_FALSE(Checked(u"C"));
    EXPECT_EQ(list->GetItemState(2, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    // Selecting a row is no change of the configuration, so the capture has nothing to refresh.
    EXPECT_TRUE(Requests().empty());

    // Below the last row: nothing toggles.
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(2, last));
    // The same x as a picture but 20 pixels under the last row. The hit test has to check the row
    // as well as the horizontal position, and -1 stands for no row.
    EXPECT_EQ(list->HitTestPicture(wxPoint(icon.x + 2, last.GetBottom() + 20)), -1);
    Press(wxPoint(icon.x + 2, last.GetBottom() + 20));
    EXPECT_FALSE(Checked(u"A"));
    EXPECT_TRUE(Checked(u"B"));
}

TEST_F(PidConfigFrameTest, SpaceTogglesEachSelectedRowAndTheArrowsCheckAndUncheck)
{
    Selection().ResetSelection(false);
    Selection().SelectPid(u"A");
    Load({{u"A", u"a"}, {u"B", u"b"}, {u"C", u"c"}});
    // Cleared after loading, so a modified document later on can be traced to the keys.
    GetConfigurationDocument()->SetModified(false);
    Requests();
    SelectOnly({u"A", u"B"});

    // A mixed selection stays mixed, inverted; one capture refresh per row.
    Key(WXK_SPACE);
    // Space inverts each row by itself: A goes from checked to unchecked and B the other way. It
    // does not bring the selected rows to one common state.
    EXPECT_FALSE(Checked(u"A"));
    EXPECT_TRUE(Checked(u"B"));
    EXPECT_EQ(Types(Requests()), (std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType,
                                                           ObdiiWorkerRefreshLogCapturePidsEventType}));

    Key(WXK_RIGHT);
    EXPECT_TRUE(Checked(u"A") && Checked(u"B"));
    EXPECT_FALSE(Checked(u"C"));
    // Unlike Space, the arrow sets one state for the whole selection and asks the capture to
    // refresh once, whatever the number of rows.
    EXPECT_EQ(Types(Requests()), std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType});
    EXPECT_TRUE(GetConfigurationDocument()->IsModified());
    EXPECT_EQ(Counts()[3], "Total Selected PIDs: 2");

    Key(WXK_LEFT);
    EXPECT_FALSE(Checked(u"A") || Checked(u"B"));
    EXPECT_EQ(Types(Requests()), std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType});

    // Other keys keep the list's own handling: Down moves the selection.
    SelectOnly({u"A"});
    // The list moves from the focused row, so focus is placed on row 0 along with the selection;
    // Down then has a known starting point.
    page->GetList()->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    Key(WXK_DOWN);
    EXPECT_EQ(page->GetList()->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(PidConfigFrameTest, CheckAndUncheckChangeTheSelectedRowsWithOneRefreshRequest)
{
    Selection().ResetSelection(false);
    Load({{u"A", u"a"}, {u"B", u"b"}, {u"C", u"c"}});
    GetConfigurationDocument()->SetModified(false);
    Requests();
    // Without a selection the buttons are off.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // These four act on selected rows and are off without any. The two buttons checked after them
    // do not depend on a selection.
    for (wxWindowID id : {13001, 13002, 13006, 13007})
        EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(page->FindWindow(13003)->IsEnabled());
    EXPECT_TRUE(page->FindWindow(13005)->IsEnabled());

    Command(PidConfigFrame::kSelectAllId);
    EXPECT_EQ(page->GetList()->GetSelectedItemCount(), 3);
    // Enabled states are worked out in update events, which normally run when the program is idle.
    // The test triggers them itself so that the button reflects the new selection.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(page->FindWindow(13006)->IsEnabled());

    Command(PidConfigFrame::kCheckId);
    EXPECT_TRUE(Checked(u"A") && Checked(u"B") && Checked(u"C"));
    // Three rows changed and still a single refresh was posted, so the cost of the command does
    // not grow with the selection.
    EXPECT_EQ(Types(Requests()), std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType});
    EXPECT_TRUE(GetConfigurationDocument()->IsModified());
    SelectOnly({u"B"});
    // The menu entry has its own id and event type but must do the same as the button. Just B is
    // unchecked, leaving A and C and a count of 2.
    Command(PidConfigFrame::kMenuUncheckId, wxEVT_MENU);
    EXPECT_TRUE(Checked(u"A") && !Checked(u"B") && Checked(u"C"));
    EXPECT_EQ(Types(Requests()), std::vector<wxEventType>{ObdiiWorkerRefreshLogCapturePidsEventType});
    EXPECT_EQ(Counts()[3], "Total Selected PIDs: 2");
}

TEST_F(PidConfigFrameTest, UnitAndPriorityCommandsPostChangedCopiesAndAskForTheList)
{
    Load(kRows);
    // The two rows differ in both properties: SAE.RPM is metric with priority 1, SAE.VSS English
    // with priority 3. So each command changes at least one of them and leaves a value to compare
    // for the other property.
    SelectOnly({u"SAE.RPM", u"SAE.VSS"});
    GetConfigurationDocument()->SetModified(false);
    Requests();
    struct Case {
        wxWindowID id;
        wxEventType type;
        int32_t unitSystem;  // -1: unchanged
        int32_t priority;    // -1: unchanged
        bool refreshCapture;
    };
    // The button 13001 sets English and the menu's 15501 metric; 15504 and 15506 set priorities 1
    // and 3. Priority changes also refresh the capture, unit changes do not.
    const Case cases[] = {
        {13001, wxEVT_BUTTON, 1, -1, false},
        {15501, wxEVT_MENU, 0, -1, false},
        {15504, wxEVT_MENU, -1, 1, true},
        {15506, wxEVT_MENU, -1, 3, true},
    };
    for (const Case &c : cases) {
        GetConfigurationDocument()->SetModified(false);
        Command(c.id, c.type);
        const auto requests = Requests();
        // One change request for each selected row, then a single request for the list. The order
        // matters: asked for any earlier, the list could come back without the later changes.
        std::vector<wxEventType> expected = {ObdiiWorkerSetParameterInfoEventType,
                                             ObdiiWorkerSetParameterInfoEventType,
                                             ObdiiWorkerGetParameterListEventType};
        if (c.refreshCapture)
            expected.push_back(ObdiiWorkerRefreshLogCapturePidsEventType);
        ASSERT_EQ(Types(requests), expected) << c.id;
        // The type comparison above was fatal, so the first two requests are known to be the right
        // kind and the casts cannot throw.
        for (int i = 0; i < 2; ++i) {
            const ObdiiPidInfoRecord &sent =
                dynamic_cast<ObdiiWorkerSetParameterInfoEvent &>(*requests[i]).GetInfo();
            ObdiiPidInfoRecord stored;
            ASSERT_TRUE(Selection().GetPidInfoByUniqueId(PString(sent.UniqueId), stored));
            // -1 in the case means the field must match the stored record. This catches a command
            // that sends a fresh record in place of a copy and so would reset the other settings.
            EXPECT_EQ(sent.UnitSystem, c.unitSystem >= 0 ? c.unitSystem : stored.UnitSystem) << c.id;
            EXPECT_EQ(sent.Priority, c.priority >= 0 ? c.priority : stored.Priority) << c.id;
            EXPECT_EQ(PidName(sent), PidName(stored));
        }
        EXPECT_TRUE(GetConfigurationDocument()->IsModified()) << c.id;
    }
    // The page's own records change only with the worker's answer.
    EXPECT_EQ(Cell(RowOf(u"SAE.RPM"), 6), "1");
}

TEST_F(PidConfigFrameTest, TheContextMenuMarksWhatTheSelectedRowsHold)
{
    Load(kRows);
    std::vector<std::pair<int, bool>> shown;
    wxPoint shownAt;
    // Takes the place of the popup, which would wait for a user. The marks are copied out inside
    // the callback, because the menu is just passed by reference for the length of the call.
    page->SetMenuPresenter([&](wxMenu &menu, const wxPoint &point) {
        shownAt = point;
        for (int id = 15500; id <= 15506; ++id) {
            wxMenuItem *item = menu.FindItem(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_TRUE(item->IsCheckable());
            shown.emplace_back(item->IsChecked() ? 1 : 0, item->IsEnabled());
        }
    });
    auto rightClick = [&](long row) {
        wxListEvent click(wxEVT_LIST_ITEM_RIGHT_CLICK, page->GetList()->GetId());
        click.SetEventObject(page->GetList());
        click.m_itemIndex = row;
        click.m_pointDrag = wxPoint(30, 20);
        // Emptied for each click, so the seven pairs compared belong to this menu alone.
        shown.clear();
        page->GetList()->GetEventHandler()->ProcessEvent(click);
    };
    // SAE.RPM metric priority 1, SAE.VSS English priority 3.
    SelectOnly({u"SAE.RPM", u"SAE.VSS"});
    rightClick(RowOf(u"SAE.RPM"));
    // The pairs run from 15500 to 15506: English, metric, two entries that are never marked here,
    // then priorities 1, 2 and 3. The two rows hold both unit systems and priorities 1 and 3, so
    // four entries are marked at once.
    EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{1, true}, {1, true}, {0, true}, {0, true},
                                                        {1, true}, {0, true}, {1, true}}));
    // The event carries a point in the list's coordinates, while the menu is placed in the page's,
    // so it has to be converted.
    EXPECT_EQ(shownAt, page->ScreenToClient(page->GetList()->ClientToScreen(wxPoint(30, 20))));
    SelectOnly({u"ODD.5"});
    rightClick(RowOf(u"ODD.5"));
    EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, true}, {0, true},
                                                        {0, true}, {1, true}, {0, true}}));
    SelectOnly({});
    // Row 0 is clicked but not selected. The menu goes by the selection and not by the clicked
    // row, so all seven entries are unmarked and disabled.
    rightClick(0);
    EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>(7, {0, false})));
}

TEST_F(PidConfigFrameTest, SearchItemsDescribeAllOrTheShownParameters)
{
    Load({{u"A", u"Same", u"Eng", u"", 110, 1, u"psi", u"PSI"},
          {u"B", u"Two", u"Body", u"", 110, 1, u"mph", u"km/h"},
          {u"C", u"One", u"Body", u"", 110, 1, u"V", u""},
          {u"D", u"None", u"Body", u"", 110, 0}});
    PWSearchControlPopup *popup = page->GetSearchControl()->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetNoMatchText(), wxS("(no PID found)"));
    auto search = [&](const wxString &text) {
        // The results are sorted below, so the comparison does not depend on the order in which
        // the popup ranks them.
        popup->SetSearchText(text, false);
        std::vector<std::string> found;
        for (const wxString &item : popup->GetResultTexts())
            found.push_back(item.utf8_string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // Each item's text has a colon after the id, so this search matches them all, the unsupported
    // D included. A's units differ only in case and appear once, here in the English spelling; D
    // has none and gets no brackets.
    EXPECT_EQ(search(wxS(":")), (std::vector<std::string>{"A: Same (psi)", "B: Two (mph,km/h)",
                                                          "C: One (V,)", "D: None"}));
    ChooseFilter(page->GetCategoryCombo(), wxS("Body"));
    auto *shown = dynamic_cast<wxRadioButton *>(page->FindWindow(13014));
    shown->SetValue(true);
    // Setting the radio button from code sends no event, so the page is told of the change here.
    // The items now come from the listed rows: the category filter removes A, and the
    // supported-only box removes D.
    Command(13014, wxEVT_RADIOBUTTON);
    EXPECT_EQ(search(wxS(":")), (std::vector<std::string>{"B: Two (mph,km/h)", "C: One (V,)"}));
}

TEST_F(PidConfigFrameTest, GoingToAParameterShowsItOrSaysWhyNot)
{
    Load(kRows);
    ChooseFilter(page->GetCategoryCombo(), wxS("Body"));
    // A single row is listed, so SAE.ECT is hidden for two reasons at once: its category and its
    // missing support.
    ASSERT_EQ(Rows(), std::vector<std::string>{"FORD.A"});
    const std::vector<std::string> countsBefore = Counts();

    // Unsupported and filtered out: the box is unchecked, the filters go back to "All".
    page->GetSearchControl()->OnSearchItemSelected(wxS("SAE.ECT"), wxS("SAE.ECT: Coolant (F,C)"));
    EXPECT_FALSE(page->GetSupportedOnlyCheckBox()->GetValue());
    EXPECT_EQ(page->GetCategoryCombo()->GetValue(), wxS("All"));
    const long row = RowOf(u"SAE.ECT");
    ASSERT_GE(row, 0);
    PidConfigCheckedListCtrl *list = page->GetList();
    EXPECT_EQ(list->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED),
              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // A selection left over from before would make the next command act on more than the parameter
    // searched for.
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    // The counts are left as they were.
    EXPECT_EQ(Counts(), countsBefore);

    std::vector<ShownBox> boxes;
    // The macro replaces the modal box by an expected answer and records what would have been
    // shown, so the test neither blocks nor misses a box that fails to appear.
    wxTEST_DIALOG(page->GoToPid(wxS("NOPE")), ExpectMessageBox(wxID_OK, &boxes));
    wxTEST_DIALOG(page->GoToPid(wxS("SECRET.X")), ExpectMessageBox(wxID_OK, &boxes));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Invaid PID!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_TRUE(boxes[0].style & wxICON_ERROR);
    // SECRET.X is known to the selection, unlike NOPE, but its category is internal. Opening all
    // filters still gives it no row, hence the second message.
    EXPECT_EQ(boxes[1].message, "Could not find PID!");
    EXPECT_EQ(boxes[1].caption, "Error");
}

TEST_F(PidConfigFrameTest, ValidatesOnlyPastTheConnectionGuardAndAfterValidate)
{
    Load(kRows);
    // Not connected: the guard asks to connect; declined, nothing is posted.
    {
        // The hook answers dialogs while it is in scope. The braces end it before the next step,
        // so that each step counts its own dialogs.
        AnsweringDialogHook hook(ConnectionRequiredDialog::kCancelId);
        Command(PidConfigFrame::kValidateId);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].caption, "Connection Required");
    }
    EXPECT_TRUE(Requests().empty());
    // Capturing: refused with the guard's message.
    SetObdiiConnected(1);
    // The connection must be up for this step, or the guard would stop at its first question and
    // never reach the capture check.
    SetCaptureMode(kObdiiCaptureMonitoring);
    {
        AnsweringDialogHook hook(wxID_OK);
        Command(PidConfigFrame::kValidateId);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].message,
                  "You cannot perform this operation while data logging is active!");
    }
    EXPECT_TRUE(Requests().empty());
    SetCaptureMode(kObdiiCaptureIdle);

    // Connected and idle: the dialog, then the request with its scan type; none after Cancel.
    for (int answer : {5101, 5100}) {
        // 5101 cancels and 5100 confirms. Two dialogs are shown but a single request is found
        // after the loop, so the cancelled one posted nothing.
        AnsweringDialogHook hook(answer);
        Command(PidConfigFrame::kValidateId);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].caption, "Validate Parameters");
    }
    const auto requests = Requests();
    ASSERT_EQ(Types(requests), std::vector<wxEventType>{ObdiiWorkerDetectSupportedPidsEventType});
    // The hook skipped the dialog's own buttons, so no scan type was chosen.
    EXPECT_EQ(dynamic_cast<ObdiiWorkerDetectSupportedPidsEvent &>(*requests[0]).GetValidationMode(), 0);
}

TEST_F(PidConfigFrameTest, ValidateRunsTheRealDialogAndSendsItsScanType)
{
    SetObdiiConnected(1);
    // Lets the real dialog run and presses its button from inside, which the answering hook used
    // elsewhere would skip. The hook registers itself for its lifetime and must unregister before
    // it is destroyed, or wxWidgets would keep a dangling pointer.
    class PressAggressive : public wxModalDialogHook
    {
    public:
        PressAggressive() { Register(); }
        ~PressAggressive() override { Unregister(); }
        wxWindow *parent = nullptr;
        wxSize size;

    protected:
        int Enter(wxDialog *dialog) override
        {
            auto *validate = dynamic_cast<ValidatePidsDialog *>(dialog);
            // Any other dialog is cancelled at once, so an unexpected one cannot leave the test
            // waiting.
            if (!validate)
                return wxID_CANCEL;
            parent = dialog->GetParent();
            size = dialog->GetSize();
            // Enter runs before the dialog's modal loop starts, so pressing the button here would
            // be too early. The queued call runs once the loop handles events and then ends it
            // through the dialog's own handler.
            validate->CallAfter([validate] {
                validate->GetScanTypeBox()->SetSelection(1);
                wxCommandEvent click(wxEVT_BUTTON, 5100);
                click.SetEventObject(validate->FindWindow(5100));
                validate->FindWindow(5100)->GetEventHandler()->ProcessEvent(click);
            });
            // Tells wxWidgets to go on and show the dialog; another value would be taken as its
            // answer.
            return wxID_NONE;
        }
        void Exit(wxDialog *) override {}
    } hook;
    Command(PidConfigFrame::kValidateId);
    // The dialog belongs to the main window and not to the page.
    EXPECT_EQ(hook.parent, frame);
    EXPECT_GE(hook.size.x, 400);
    const auto requests = Requests();
    ASSERT_EQ(Types(requests), std::vector<wxEventType>{ObdiiWorkerDetectSupportedPidsEventType});
    // The second choice, index 1, is sent as mode 2, so the mode is not the index of the choice.
    EXPECT_EQ(dynamic_cast<ObdiiWorkerDetectSupportedPidsEvent &>(*requests[0]).GetValidationMode(), 2);
}

TEST_F(PidConfigFrameTest, TheParameterInformationNoticeCarriesItsFlags)
{
    // The configuration's host sends no text and asks for the per-parameter settings.
    GetConfigurationDocument()->New(false);
    // Opening a new configuration may post other requests too, so the notice is searched for, and
    // this flag proves that the loop met one.
    bool found = false;
    for (const auto &request : Requests()) {
        if (request->GetEventType() != ObdiiWorkerPidInfoChangedEventType)
            continue;
        const auto &changed = dynamic_cast<ObdiiWorkerPidInfoChangedEvent &>(*request);
        EXPECT_TRUE(changed.GetPidInfo().IsEmpty());
        EXPECT_FALSE(changed.GetApplyXml());
        EXPECT_TRUE(changed.GetApplySelection());
        found = true;
    }
    EXPECT_TRUE(found);
    // Without a selected vehicle the text stays empty even when asked for.
    PidConfigFrame::NotifyPidInfoChanged(true, false);
    const auto requests = Requests();
    // The loop above emptied the queue, so this one request comes from the direct call. Its two
    // arguments arrive as the text flag and the selection flag, in that order.
    ASSERT_EQ(requests.size(), 1u);
    const auto &changed = dynamic_cast<ObdiiWorkerPidInfoChangedEvent &>(*requests[0]);
    EXPECT_TRUE(changed.GetPidInfo().IsEmpty());
    EXPECT_TRUE(changed.GetApplyXml());
    EXPECT_FALSE(changed.GetApplySelection());
}

TEST_F(PidConfigFrameTest, OddListsGiveOneRowPerIdWholeFieldsAndAResponsivePage)
{
    // The same id twice is one row; a field filled to its last unit without an end reads whole.
    std::vector<PidRow> rows = {{u"DUP", u"First"}, {u"DUP", u"Second"},
                                {u"MARK:<b>", u"<i>Markup</i> & more", u"<Cat>"}};
    Load(rows);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DUP", "MARK:<b>"}));
    // The first record with an id wins. Both share one row, and a lookup by id would find the same
    // record for two rows.
    EXPECT_EQ(Cell(0, 1), "First");
    // Texts are shown as they are; markup characters are neither interpreted nor removed.
    EXPECT_EQ(Cell(1, 1), "<i>Markup</i> & more");

    ObdiiPidInfoRecord full = MakePidRecord({u"FULL", u""});
    // Fills each array to its last unit, leaving no terminating zero. Reading such a field has to
    // stop at the array's size, or it would run on into the next field.
    std::fill(std::begin(full.Name), std::end(full.Name), u'n');
    std::fill(std::begin(full.Category), std::end(full.Category), u'c');
    std::fill(std::begin(full.Manufacturer), std::end(full.Manufacturer), u'm');
    std::fill(std::begin(full.EnglishUnits), std::end(full.EnglishUnits), u'e');
    std::fill(std::begin(full.MetricUnits), std::end(full.MetricUnits), u'e');
    Selection().SetPidInfoArray(1, &full);
    page->OnParameterListChanged();
    ASSERT_EQ(Rows(), std::vector<std::string>{"FULL"});
    EXPECT_EQ(Cell(0, 1), std::string(128, 'n'));
    EXPECT_EQ(Cell(0, 3), std::string(64, 'c'));
    EXPECT_EQ(Cell(0, 5), std::string(64, 'm'));
    // Both units hold the same 32 letters and count as one, so the cell is 32 long with no
    // bracketed pair.
    EXPECT_EQ(Cell(0, 2), std::string(32, 'e'));
    EXPECT_NE(page->GetCategoryCombo()->FindString(wxString(64, 'c')), wxNOT_FOUND);

    // Space over 500 selected rows while monitoring: each toggles, each asks the capture.
    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureMonitoring);
    std::vector<std::u16string> ids;
    std::vector<PidRow> many;
    for (int i = 0; i < 500; ++i)
        ids.push_back(u"P." + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                      PString::Format(u"%03d", i).GetData());
    // The rows keep pointers into the strings, so this loop starts after the id list is complete.
    // Adding to it could move the strings and leave earlier pointers dangling. The ids look like
    // P.A000 or P.B027, where the number keeps them distinct.
    for (const std::u16string &id : ids)
        many.push_back({id.c_str(), u"Many"});
    Selection().ResetSelection(false);
    Load(many);
    ASSERT_EQ(page->GetList()->GetItemCount(), 500);
    Command(PidConfigFrame::kSelectAllId);
    // Cleared right before the key, so the 500 requests counted next come from Space alone.
    Requests();
    Key(WXK_SPACE);
    EXPECT_EQ(Requests().size(), 500u);
    EXPECT_EQ(Selection().GetSelectedPids().GetCount(), 500u);
    EXPECT_EQ(Counts()[3], "Total Selected PIDs: 500");
    ProcessEventsAndIdle();
}

// Every column is as wide as its widest text, however long the ids and names of the vehicle's
// parameters are: nothing is cut while the list has room, in the desktop's fonts and the second
// set, and the page's own labels and buttons stay whole.
TEST_F(PidConfigFrameTest, ColumnsGrowToTheirWidestTextsAndNothingIsCut)
{
    std::vector<PidRow> rows = kRows;
    // This id and name are longer than the shared rows', and the units hold characters outside
    // ASCII, so the columns must measure real text and not count characters.
    rows.push_back({u"CALC.ACCELERATION_LONGITUDINAL", u"Longitudinal acceleration from speed",
                    u"Calculated", u"Corvalen", 110, 1, u"ft/s\u00b2", u"m/s\u00b2", 0, 12});
    rows.push_back({u"SAE.FUEL_SYS_STATUS_BANK_2", u"Fuel system status (bank 2) of the engine",
                    u"Engine", u"Manufacturer With A Long Name", 110, 1});
    Load(rows);
    PidConfigCheckedListCtrl *list = page->GetList();
    // Five of the shared rows are supported and not internal, and two more were added, so seven
    // are expected; without enough rows the checks below could pass on an almost empty list.
    ASSERT_GE(list->GetItemCount(), 6);
    ASSERT_GE(RowOf(u"CALC.ACCELERATION_LONGITUDINAL"), 0);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        SCOPED_TRACE(column);
        // In the first column the picture and a gap of 5 take room from the text, so they are
        // counted as used before deciding whether an id is cut.
        const int picture = column == 0 ? PidConfigCheckedListCtrl::kPictureWidth + 5 : 0;
        // Compared with an empty list instead of counted, so a failure names the texts that were
        // cut.
        EXPECT_EQ(sizing::CutListCells(list, column, picture), std::vector<std::string>{});
    }
    // Columns widen only: a filter that leaves short rows keeps the widths.
    const int idWidth = list->GetColumnWidth(0);
    // Leaves FORD.A as the single row, far shorter than the id that set the width.
    ChooseFilter(page->GetCategoryCombo(), wxS("Body"));
    EXPECT_EQ(list->GetColumnWidth(0), idWidth);
    EXPECT_EQ(sizing::CutTexts(page), std::vector<std::string>{});
}
