// The search control and its popup list in real toolkit windows: the three match classes and
// their order, each row's HTML with item texts escaped after the cut, the no-match row, choosing
// by click and by Enter, the control's keys, focus and size handling, the popup's placement on
// the display, and the road of a parameter picker over the shipped reference database.
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "base/sql/psqldatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "support/drawncontrast.h"
#include "support/screenpixels.h"
#include "testtext.h"
#include "wxtestapp.h"

namespace
{

using Strings = std::vector<std::string>;

wxArrayString Array(const Strings &texts)
{
    wxArrayString out;
    for (const std::string &text : texts)
        out.Add(wxString::FromUTF8(text));
    return out;
}

Strings List(const wxArrayString &texts)
{
    Strings out;
    for (const wxString &text : texts)
        out.push_back(text.utf8_string());
    return out;
}

// The display's keyboard focus is shared with the tests running beside this one: their windows
// take it from ours at any moment. The control is kept from the display's own focus changes, so
// that only the focus events a test sends reach it.
class FocusShield
{
public:
    explicit FocusShield(wxWindow *control)
    {
        const auto onlySent = [this](wxFocusEvent &event) {
            if (m_sending)
                event.Skip();
        };
        control->Bind(wxEVT_KILL_FOCUS, onlySent);
        control->Bind(wxEVT_SET_FOCUS, onlySent);
    }
    void Send(wxWindow *control, wxEventType type, wxWindow *other)
    {
        wxFocusEvent focus(type, control->GetId());
        focus.SetWindow(other);
        focus.SetEventObject(control);
        m_sending = true;
        control->GetEventHandler()->ProcessEvent(focus);
        m_sending = false;
    }

private:
    bool m_sending = false;
};

const std::string kRowStart = "<table border=0 cellspacing=0 cellpadding=0><td nowrap><b>";
const std::string kRowEnd = "</b></td></table>";
const std::string kLit = "<font color=#ffffff>";
const std::string kPlain = "<font size=+1 color=#b0c55f>";

TEST(SearchMatching, ItemsFallIntoTheirMatchClasses)
{
    struct Case {
        const char *item, *search;
        bool caseSensitive;
        PWSearchMatchClass expected;
    };
    const Case cases[] = {
        {"RPM", "rpm", false, kPWSearchExact},
        {"Engine RPM", "rpm", false, kPWSearchSubstring},
        {"Engine Speed", "rpm", false, kPWSearchNoMatch},
        {"Engine Speed", "eng spe", false, kPWSearchWords},
        // Words must come in order, each after the one before.
        {"Engine Speed", "spe eng", false, kPWSearchNoMatch},
        {"Engine Engine", "engine  \t engine", false, kPWSearchWords},
        {"Engine", "engine engine", false, kPWSearchNoMatch},
        {"RPM", "rpm", true, kPWSearchNoMatch},
        {"RPM", "RPM", true, kPWSearchExact},
        {"Engine RPM", "e r", true, kPWSearchNoMatch},
        // Blanks only: verbatim inside is a substring, otherwise every (no) word is found.
        {"Engine Speed", " ", false, kPWSearchSubstring},
        {"RPM", " \t\r\n", false, kPWSearchWords},
        {"Fuel & <b>air</b>", "& <B>", false, kPWSearchSubstring},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " / " + c.search);
        EXPECT_EQ(PWSearchControlPopup::MatchItem(wxString::FromUTF8(c.item),
                                                  wxString::FromUTF8(c.search), c.caseSensitive),
                  c.expected);
    }
    EXPECT_EQ(List(PWSearchControlPopup::SplitWords(" \teng\r\n spe  ")), (Strings{"eng", "spe"}));
    EXPECT_TRUE(PWSearchControlPopup::SplitWords(" \t\r\n").empty());
}

class SearchControlTest : public ::testing::Test
{
protected:
    static constexpr int kControlId = 10501;

    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Search", wxPoint(100, 400), wxSize(420, 160));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        m_control = new PWSearchControl(m_panel, kControlId, "", wxPoint(20, 20), wxSize(300, -1));
        m_other = new wxButton(m_panel, wxID_ANY, "Other", wxPoint(20, 80));
        m_shield = std::make_unique<FocusShield>(m_control);
        m_panel->Bind(PWidgetsSearchEventType, &SearchControlTest::OnPicked, this, kControlId);
        m_panel->Bind(PWidgetsSearchEventType, &SearchControlTest::OnStray, this, kControlId + 1);
        m_frame->Show();
        DispatchPendingGuiEvents();
        m_popup = m_control->GetPopup();
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        DispatchPendingGuiEvents();
    }

    void OnPicked(PWidgetsSearchEvent &event)
    {
        EXPECT_EQ(event.GetEventObject(), m_control);
        EXPECT_EQ(event.GetId(), kControlId);
        m_picked.push_back({event.GetItemKey().utf8_string(), event.GetItemText().utf8_string()});
    }
    void OnStray(PWidgetsSearchEvent &) { ++m_stray; }

    void SetItems(const Strings &texts, const Strings &keys)
    {
        m_control->SetSearchItems(Array(texts), Array(keys));
    }

    void Type(const std::string &text)
    {
        m_control->SetValue(wxString::FromUTF8(text));
        DispatchPendingGuiEvents();
    }

    bool SendChar(int code)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(m_control);
        return m_control->GetEventHandler()->ProcessEvent(key);
    }

    void SendEnter()
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, kControlId);
        enter.SetEventObject(m_control);
        m_control->GetEventHandler()->ProcessEvent(enter);
    }

    void SendFocus(wxEventType type, wxWindow *other) { m_shield->Send(m_control, type, other); }

    // A click on a row: the list selects it and reports the selection.
    void ClickRow(int row)
    {
        PWSearchControlListBox *list = m_popup->GetListBox();
        list->SetSelection(row);
        wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
        selected.SetEventObject(list);
        selected.SetInt(row);
        list->GetEventHandler()->ProcessEvent(selected);
    }

    Strings Rows() const
    {
        Strings rows;
        PWSearchControlListBox *list = m_popup->GetListBox();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetString(i).utf8_string());
        return rows;
    }

    wxFrame *m_frame = nullptr;
    wxPanel *m_panel = nullptr;
    PWSearchControl *m_control = nullptr;
    wxButton *m_other = nullptr;
    PWSearchControlPopup *m_popup = nullptr;
    std::unique_ptr<FocusShield> m_shield;
    std::vector<std::pair<std::string, std::string>> m_picked;
    int m_stray = 0;
};

TEST_F(SearchControlTest, TheControlAndItsPopupAreMadeAsTheOwnersExpect)
{
    EXPECT_EQ(m_control->GetName(), "text");
    EXPECT_TRUE(m_control->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_TRUE(m_control->HasFlag(wxTE_NOHIDESEL));
    EXPECT_TRUE(m_control->IsKindOf(wxCLASSINFO(PWSearchControl)));
    ASSERT_NE(m_popup, nullptr);
    EXPECT_EQ(m_popup->GetParent(), m_panel);
    EXPECT_EQ(m_popup->GetName(), "frame");
    EXPECT_TRUE(m_popup->IsKindOf(wxCLASSINFO(PWSearchControlPopup)));
    EXPECT_TRUE(m_popup->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_TRUE(m_popup->HasFlag(wxFRAME_TOOL_WINDOW));
    EXPECT_TRUE(m_popup->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_FALSE(m_popup->IsShown());
    EXPECT_EQ(m_popup->GetListBox()->GetName(), "simpleHtmlListBox");
    EXPECT_EQ(m_popup->GetListBox()->GetBackgroundColour(), wxColour(0, 0, 0));
    EXPECT_EQ(m_popup->GetNoMatchText(), "(none)");
    PWidgetsSearchEvent event(PWidgetsSearchEventType, kControlId);
    event.SetItemText("Engine RPM");
    event.SetItemKey("SAE.RPM");
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto *search = dynamic_cast<PWidgetsSearchEvent *>(copy.get());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetEventType(), PWidgetsSearchEventType);
    EXPECT_EQ(search->GetItemText(), "Engine RPM");
    EXPECT_EQ(search->GetItemKey(), "SAE.RPM");
}

TEST_F(SearchControlTest, RowsComeByClassInItemOrderWithTheMatchesHighlighted)
{
    SetItems({"Engine RPM", "RPM", "Engine Speed", "rpm limiter", "Spark advance"},
             {"SAE.ENG_RPM", "SAE.RPM", "SAE.ENG_SPD", "X.LIM", "SAE.SPARKADV"});
    Type("rpm");
    EXPECT_EQ(List(m_popup->GetResultTexts()), (Strings{"RPM", "Engine RPM", "rpm limiter"}));
    EXPECT_EQ(List(m_popup->GetResultData()), (Strings{"SAE.RPM", "SAE.ENG_RPM", "X.LIM"}));
    const Strings rpmRows = {
        kRowStart + "<font size=+1 color=#ffffff>RPM</font>" + kRowEnd,
        kRowStart + kPlain + "Engine " + kLit + "RPM</font></font>" + kRowEnd,
        kRowStart + kPlain + kLit + "rpm</font> limiter</font>" + kRowEnd,
    };
    EXPECT_EQ(Rows(), rpmRows);
    EXPECT_EQ(List(m_popup->GetRowMarkup()), rpmRows);

    Type("eng spe");
    EXPECT_EQ(Rows(), (Strings{kRowStart + kPlain + kLit + "Eng</font>ine " + kLit +
                               "Spe</font>ed</font>" + kRowEnd}));
    Type("spe eng");
    EXPECT_EQ(m_popup->GetResultTexts().size(), 0u);

    // Blanks only: verbatim matches first, then every other item with nothing lit.
    Type(" ");
    EXPECT_EQ(List(m_popup->GetResultTexts()),
              (Strings{"Engine RPM", "Engine Speed", "rpm limiter", "Spark advance", "RPM"}));
    EXPECT_EQ(Rows().back(), kRowStart + kPlain + "RPM</font>" + kRowEnd);

    m_control->SetCaseSensitive(true);
    Type("rpm");
    EXPECT_EQ(List(m_popup->GetResultTexts()), (Strings{"rpm limiter"}));
}

TEST_F(SearchControlTest, ItemTextIsEscapedAfterItIsCutAtTheMatch)
{
    SetItems({"<b>", "Fuel & Air <b>", "x</td>y", "a \"q\" <i>b</i>"}, {"1", "2", "3", "4"});
    Type("<b>");
    EXPECT_EQ(Rows(), (Strings{
                          kRowStart + "<font size=+1 color=#ffffff>&lt;b&gt;</font>" + kRowEnd,
                          kRowStart + kPlain + "Fuel &amp; Air " + kLit + "&lt;b&gt;</font></font>" +
                              kRowEnd,
                      }));
    Type("& air");
    EXPECT_EQ(Rows(), (Strings{kRowStart + kPlain + "Fuel " + kLit + "&amp; Air</font> &lt;b&gt;</font>" +
                               kRowEnd}));
    Type("/td");
    EXPECT_EQ(Rows(), (Strings{kRowStart + kPlain + "x&lt;" + kLit + "/td</font>&gt;y</font>" + kRowEnd}));
    Type("q b");
    EXPECT_EQ(Rows(), (Strings{kRowStart + kPlain + "a &quot;" + kLit + "q</font>&quot; &lt;i&gt;" + kLit +
                               "b</font>&lt;/i&gt;</font>" + kRowEnd}));
    // The text the owner gets back is the item's own.
    SendEnter();
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<std::string, std::string>{"4", "a \"q\" <i>b</i>"}));
}

TEST_F(SearchControlTest, NothingMatchingShowsTheNoMatchRowWhichReportsNothing)
{
    SetItems({"Engine RPM"}, {"SAE.RPM"});
    Type("zzz");
    const std::string noMatch = "<b><i><center><font color=#aaaaaa>(none)</font></center></i></b>";
    EXPECT_EQ(Rows(), (Strings{noMatch}));
    EXPECT_TRUE(m_popup->GetResultTexts().empty());
    EXPECT_TRUE(m_popup->IsShown());
    SendEnter();
    ClickRow(0);
    EXPECT_TRUE(m_picked.empty());

    m_control->SetNotFoundText("(no PID found) <&>");
    EXPECT_EQ(Rows(), (Strings{noMatch}));
    Type("zzzz");
    EXPECT_EQ(Rows(),
              (Strings{"<b><i><center><font color=#aaaaaa>(no PID found) &lt;&amp;&gt;</font></center></i></b>"}));

    // An empty text lists nothing at all.
    Type("");
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(m_popup->IsShown());
}

TEST_F(SearchControlTest, ItemsWithoutDataAreListedAndReportAnEmptyKey)
{
    SetItems({"Engine RPM", "Engine load", "Engine oil"}, {"SAE.RPM"});
    Type("engine");
    EXPECT_EQ(List(m_popup->GetResultData()), (Strings{"SAE.RPM", "", ""}));
    ClickRow(2);
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<std::string, std::string>{"", "Engine oil"}));
    EXPECT_EQ(m_control->GetValue(), "Engine oil");
}

TEST_F(SearchControlTest, AClickPicksItsRowSetsTheFieldAndKeepsTheListHidden)
{
    SetItems({"Engine RPM", "RPM", "Engine Speed"}, {"SAE.ENG_RPM", "SAE.RPM", "SAE.ENG_SPD"});
    Type("r");
    EXPECT_TRUE(m_popup->IsShown());
    // The focus going into the popup leaves it open.
    SendFocus(wxEVT_KILL_FOCUS, m_popup->GetListBox());
    EXPECT_TRUE(m_popup->IsShown());

    ASSERT_EQ(List(m_popup->GetResultTexts()), (Strings{"Engine RPM", "RPM"}));
    ClickRow(0);
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<std::string, std::string>{"SAE.ENG_RPM", "Engine RPM"}));
    EXPECT_EQ(m_stray, 0);
    EXPECT_EQ(m_control->GetValue(), "Engine RPM");
    EXPECT_EQ(m_control->GetInsertionPoint(), m_control->GetLastPosition());
    EXPECT_TRUE(m_control->IsItemChosen());
    EXPECT_FALSE(m_popup->IsShown());
    EXPECT_EQ(m_popup->GetListBox()->GetSelection(), wxNOT_FOUND);

    // Focus, size and move do not bring the list back; typing does.
    SendFocus(wxEVT_SET_FOCUS, nullptr);
    m_frame->SetSize(wxSize(460, 180));
    m_control->SetSize(wxSize(320, -1));
    wxSizeEvent resized(m_control->GetSize(), kControlId);
    m_control->GetEventHandler()->ProcessEvent(resized);
    DispatchPendingGuiEvents();
    EXPECT_FALSE(m_popup->IsShown());
    m_control->AppendText(" ");
    DispatchPendingGuiEvents();
    EXPECT_TRUE(m_popup->IsShown());
    EXPECT_FALSE(m_control->IsItemChosen());

    // The same row can be picked twice running.
    ClickRow(0);
    Type("Engine RPM");
    ClickRow(0);
    EXPECT_EQ(m_picked.size(), 3u);
}

TEST_F(SearchControlTest, EnterPicksOnlyASingleRowAndEscHides)
{
    SetItems({"Engine RPM", "RPM", "Engine Speed"}, {"SAE.ENG_RPM", "SAE.RPM", "SAE.ENG_SPD"});
    Type("e");
    ASSERT_EQ(m_popup->GetResultTexts().size(), 2u);
    SendEnter();
    EXPECT_TRUE(SendChar(WXK_RETURN));
    EXPECT_TRUE(m_picked.empty());
    EXPECT_TRUE(m_popup->IsShown());

    // Esc hides and is not typed.
    EXPECT_TRUE(SendChar(WXK_ESCAPE));
    EXPECT_FALSE(m_popup->IsShown());
    EXPECT_EQ(m_control->GetValue(), "e");
    // The keyboard coming back to the field (without a window manager it follows the pointer,
    // which may rest where the list was) leaves the list closed; typing opens it again.
    SendFocus(wxEVT_SET_FOCUS, m_other);
    EXPECT_FALSE(m_popup->IsShown());

    Type("spe");
    ASSERT_EQ(m_popup->GetResultTexts().size(), 1u);
    EXPECT_TRUE(SendChar(WXK_RETURN));
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<std::string, std::string>{"SAE.ENG_SPD", "Engine Speed"}));
    EXPECT_EQ(m_control->GetValue(), "Engine Speed");
    EXPECT_FALSE(m_popup->IsShown());

    Type("rpm");
    SendEnter();
    EXPECT_EQ(m_picked.size(), 1u);

    // Other characters go on to the field; the focus leaving for another window hides the list.
    EXPECT_TRUE(m_popup->IsShown());
    EXPECT_FALSE(SendChar('x'));
    SendFocus(wxEVT_KILL_FOCUS, m_other);
    EXPECT_FALSE(m_popup->IsShown());
    EXPECT_EQ(m_stray, 0);
}

TEST_F(SearchControlTest, LettersTypedOneByOneAllStayAndDownThenEnterTakesTheHighlightedMatch)
{
    SetItems({"SAE.ECT: Coolant", "SAE.EGT: Exhaust", "SAE.RPM: Engine RPM"},
             {"SAE.ECT", "SAE.EGT", "SAE.RPM"});
    m_control->SetFocus();
    DispatchPendingGuiEvents();
    // Each letter goes in where the caret is, as the keyboard types it: showing the list must
    // neither select the text (the next letter would replace it) nor move the caret.
    for (const char *letter : {"S", "A", "E", ".", "E", "C", "T"}) {
        m_control->WriteText(letter);
        DispatchPendingGuiEvents();
        long from = 0;
        long to = 0;
        m_control->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << letter;
    }
    EXPECT_EQ(m_control->GetValue(), "SAE.ECT");
    EXPECT_EQ(m_control->GetInsertionPoint(), m_control->GetLastPosition());
    EXPECT_TRUE(m_popup->IsShown());

    // Down highlights without choosing; Enter takes the highlighted row.
    m_control->ChangeValue(wxString());
    Type("SAE.E");
    ASSERT_EQ(m_popup->GetResultTexts().size(), 2u);
    EXPECT_TRUE(SendChar(WXK_DOWN));
    EXPECT_TRUE(SendChar(WXK_DOWN));
    EXPECT_EQ(m_popup->GetHighlightedRow(), 1);
    EXPECT_TRUE(m_picked.empty()) << "moving the highlight picks nothing";
    EXPECT_TRUE(SendChar(WXK_UP));
    EXPECT_TRUE(SendChar(WXK_UP));
    EXPECT_EQ(m_popup->GetHighlightedRow(), 0) << "stays on the first row";
    EXPECT_TRUE(SendChar(WXK_DOWN));
    EXPECT_TRUE(SendChar(WXK_RETURN));
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<std::string, std::string>{"SAE.EGT", "SAE.EGT: Exhaust"}));
    EXPECT_FALSE(m_popup->IsShown());
    // Typing again starts without a highlight: Enter with two matches takes none.
    Type("SAE.E");
    SendEnter();
    EXPECT_EQ(m_picked.size(), 1u);
}

TEST_F(SearchControlTest, TheListIsOutsideTheGrabOfAModalDialogSoAClickReachesIt)
{
    // A modal dialog's grab covers the windows of its window group: a click on a list in that
    // group would go to the dialog. The pointer is shared by the tests that run side by side, so
    // the group is checked rather than clicked into.
    using GetGroup = void *(*)(void *);
    const auto getGroup = reinterpret_cast<GetGroup>(dlsym(RTLD_DEFAULT, "gtk_window_get_group"));
    ASSERT_NE(getGroup, nullptr);
    wxDialog dialog(m_frame, wxID_ANY, "modal");
    auto *search = new PWSearchControl(&dialog, wxID_ANY);
    void *dialogGroup = getGroup(dialog.GetHandle());
    void *listGroup = getGroup(search->GetPopup()->GetHandle());
    EXPECT_NE(listGroup, dialogGroup);
    EXPECT_NE(listGroup, getGroup(m_frame->GetHandle()));
}

TEST_F(SearchControlTest, AFocusLossToAnUnnamedWindowIsDecidedWhereTheFocusArrives)
{
    SetItems({"Engine RPM"}, {"SAE.RPM"});
    Type("e");
    ASSERT_TRUE(m_popup->IsShown());
    // The toolkit names no window when the focus goes to another top-level window: the list
    // stays while the focus is back in the field or in the list, and goes otherwise.
    SendFocus(wxEVT_KILL_FOCUS, nullptr);
    EXPECT_TRUE(m_popup->IsShown());
    DispatchPendingGuiEvents();
    wxWindow *focus = wxWindow::FindFocus();
    const bool kept = focus == m_control || focus == m_popup || focus == m_popup->GetListBox();
    EXPECT_EQ(m_popup->IsShown(), kept);
}

TEST_F(SearchControlTest, CharactersTypedIntoTheListGoBackToTheControl)
{
    SetItems({"Engine RPM", "Engine Load"}, {"SAE.RPM", "SAE.LOAD_PCT"});
    Type("e");
    m_control->SetInsertionPointEnd();
    // Without a window manager the keyboard follows the pointer: keys that reach the list are
    // typed into the field, and the list's keys act as they do there.
    const auto sendToList = [this](int code, wxChar unicode) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.m_uniChar = unicode;
        key.SetEventObject(m_popup->GetListBox());
        EXPECT_TRUE(m_popup->GetListBox()->GetEventHandler()->ProcessEvent(key));
        DispatchPendingGuiEvents();
    };
    for (char c : std::string("ngine"))
        sendToList(c, c);
    EXPECT_EQ(m_control->GetValue(), "engine");
    sendToList('x', 'x');
    sendToList(WXK_BACK, WXK_NONE);
    EXPECT_EQ(m_control->GetValue(), "engine");
    ASSERT_TRUE(m_popup->IsShown());
    sendToList(WXK_DOWN, WXK_NONE);
    sendToList(WXK_DOWN, WXK_NONE);
    sendToList(WXK_RETURN, WXK_NONE);
    EXPECT_EQ(m_picked, (std::vector<std::pair<std::string, std::string>>{
                            {"SAE.LOAD_PCT", "Engine Load"}}));
    Type("engine r");
    sendToList(WXK_ESCAPE, WXK_NONE);
    EXPECT_FALSE(m_popup->IsShown());
}

TEST_F(SearchControlTest, AListHiddenBeforeTheServerMappedItStaysHiddenAndShowsAgainOnTheNextLetter)
{
    SetItems({"Engine RPM", "Engine Load"}, {"SAE.RPM", "SAE.LOAD_PCT"});
    // The list shown by a letter and hidden (Escape, a pick) before the X server has told the
    // toolkit it was mapped, as on a busy machine. The late notice must not mark it shown again,
    // or the next letter finds it "shown" and never maps it.
    m_control->SetValue("e");
    ASSERT_TRUE(m_popup->IsShown());
    m_popup->Show(false);
    ASSERT_FALSE(m_popup->IsShown());
    for (int turn = 0; turn < 10; ++turn) {
        wxMilliSleep(10);
        DispatchPendingGuiEvents();
    }
    EXPECT_FALSE(m_popup->IsShown());
    m_control->AppendText("n");
    DispatchPendingGuiEvents();
    EXPECT_TRUE(m_popup->IsShown());
    // What the toolkit shows, not only the frame's own mark.
    using GetVisible = int (*)(void *);
    const auto getVisible = reinterpret_cast<GetVisible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    ASSERT_NE(getVisible, nullptr);
    EXPECT_TRUE(getVisible(m_popup->GetHandle()));
}

TEST_F(SearchControlTest, AClickOnTheHighlightedRowPicksItToo)
{
    SetItems({"Engine RPM", "Engine Load"}, {"SAE.RPM", "SAE.LOAD_PCT"});
    Type("engine");
    m_popup->UpdatePosition();
    m_popup->MoveHighlight(1);
    ASSERT_EQ(m_popup->GetHighlightedRow(), 0);
    PWSearchControlListBox *list = m_popup->GetListBox();
    // The list's own selection handling reports no click on the row already selected: the
    // popup takes the row under the pointer itself.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(4, list->MeasureRow(0) / 2));
    down.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(m_picked, (std::vector<std::pair<std::string, std::string>>{
                            {"SAE.RPM", "Engine RPM"}}));
    EXPECT_FALSE(m_popup->IsShown());
    EXPECT_FALSE(list->AcceptsFocus());
}

TEST_F(SearchControlTest, RowsAreReadableOnTheListAndOnTheHighlightedRow)
{
    // Contrast ratios of the rows' colours on black and on the highlighted row's grey.
    const auto luminance = [](const wxColour &colour) {
        const auto channel = [](unsigned char value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
               0.0722 * channel(colour.Blue());
    };
    const auto ratio = [&](const wxColour &a, const wxColour &b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    SetItems({"Engine RPM"}, {"SAE.RPM"});
    Type("rpm");
    Type("zzz");
    const std::vector<wxColour> texts = {wxColour(0xb0, 0xc5, 0x5f), *wxWHITE,
                                         wxColour(0xaa, 0xaa, 0xaa)};
    for (const wxColour &text : texts) {
        SCOPED_TRACE(text.GetAsString(wxC2S_HTML_SYNTAX).utf8_string());
        EXPECT_GE(ratio(text, *wxBLACK), 4.5);
        EXPECT_GE(ratio(text, PWSearchControlListBox::kSelectionColour), 4.5);
    }
    EXPECT_NE(Rows().front().find("#aaaaaa"), std::string::npos);
}

// The rows as the display shows them, in each state a row has: plain, highlighted by the keys
// and under the pointer. Each row's text is measured against its row's background in the
// screen's pixels (the text's core, not its best pixel), and the longest parameter text lies
// whole inside the list: its last column of ink stands clear of the list's right edge. Runs on
// a display of its own (the pointer is moved, the screen read back).
TEST_F(SearchControlTest, RowsReadOnScreenInEveryStateAndShowWhole)
{
    // The last is wider than any screen on one line (a plug-in's parameter): it is shown in lines.
    SetItems({"VEHICLE.VOLTAGE: Vehicle Voltage Level (usually the input voltage at the "
              "diagnostic connector) (V)",
              "SAE.VPWR: Control module voltage (V)", "AUX.VOLT: Auxiliary input voltage (V)",
              "PLUGIN.BATTERY_SENSE: Battery sense line voltage measured by the plug-in's own "
              "converter before the filter, the divider and the calibration table are applied, "
              "for a comparison with the control module's reading (V)"},
             {"VEHICLE.VOLTAGE", "SAE.VPWR", "AUX.VOLT", "PLUGIN.BATTERY_SENSE"});
    // Clicked into first, as a user does before typing.
    wxUIActionSimulator user;
    user.MouseMove(m_control->GetScreenRect().GetPosition() + wxPoint(10, m_control->GetSize().y / 2));
    user.MouseClick();
    DispatchPendingGuiEvents();
    Type("volt");
    ASSERT_TRUE(m_popup->IsShown());
    PWSearchControlListBox *list = m_popup->GetListBox();
    ASSERT_EQ(list->GetCount(), 4u);
    const int screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    EXPECT_GE(m_popup->GetScreenRect().x, 0);
    EXPECT_LE(m_popup->GetScreenRect().GetRight(), screenWidth - 1);
    // The long row takes more than one line, the others one.
    EXPECT_GT(list->MeasureRow(3), list->MeasureRow(1) * 3 / 2);
    EXPECT_EQ(list->MeasureRow(0), list->MeasureRow(1));
    const auto rowRect = [&](size_t row) {
        int top = 0;
        for (size_t i = 0; i < row; ++i)
            top += list->MeasureRow(i);
        return wxRect(0, top, list->GetClientSize().x, list->MeasureRow(row));
    };
    const auto judge = [&](const std::string &state, int hovered) {
        const wxImage shown = SettledScreenPixels(list);
        ASSERT_TRUE(shown.IsOk()) << state << ": the list is covered";
        for (size_t row = 0; row < list->GetCount(); ++row) {
            SCOPED_TRACE(testing::Message() << state << ", row " << row
                                            << (list->IsSelected(row) ? " (highlighted)" : "")
                                            << (static_cast<int>(row) == hovered ? " (hovered)" : ""));
            const wxRect rect = rowRect(row);
            EXPECT_GE(testsupport::DrawnTextContrast(shown, rect), kPGTextContrast);
            // Each line of the row shows ink: the lower half of a row in lines holds its end.
            const wxRect lower(rect.x, rect.y + rect.height / 2, rect.width, rect.height / 2);
            EXPECT_GT(testsupport::DrawnTextContrast(shown, lower), 1.0) << "nothing in the lower half";
            // The row's background runs on to the list's right edge past its last ink: nothing
            // of the text is cut there.
            const wxColour background = testsupport::MostCommonColour(shown, rect);
            const int clear = std::max(4, PWSearchControlPopup::kRowSlack / 2);
            for (int x = rect.GetRight() - clear + 1; x <= rect.GetRight(); ++x)
                for (int y = rect.y; y <= rect.GetBottom(); ++y)
                    ASSERT_EQ(testsupport::PixelAt(shown, x, y), background)
                        << "ink at the right edge, x " << x;
        }
    };
    judge("plain", -1);
    m_popup->MoveHighlight(1);
    judge("highlighted by the keys", -1);
    m_popup->MoveHighlight(1);
    const wxRect first = rowRect(0);
    user.MouseMove(list->ClientToScreen(wxPoint(first.width / 2, first.y + first.height / 2)));
    judge("under the pointer", 0);
    EXPECT_TRUE(m_popup->IsShown());
}

TEST_F(SearchControlTest, ThePopupIsAsWideAsItsLongestRowSoNoneIsCut)
{
    const std::string longName =
        "Commanded Evaporative Purge Control And Secondary Air Injection Status Of Bank 2";
    SetItems({longName, "Engine RPM"}, {"SAE.LONG", "SAE.RPM"});
    Type("e");
    m_popup->UpdatePosition();
    const wxRect rect = m_popup->GetRect();
    wxFont bold = m_popup->GetListBox()->GetFont();
    bold.MakeBold();
    const int textWidth = m_popup->GetListBox()->GetTextExtent(wxString(longName)).x;
    EXPECT_GT(rect.width, m_control->GetSize().x);
    EXPECT_GT(rect.width, textWidth);
    EXPECT_LE(rect.GetRight(), wxSystemSettings::GetMetric(wxSYS_SCREEN_X));
}

TEST_F(SearchControlTest, ThePopupLiesAgainstTheControlAsHighAsItsFirstTwentyRows)
{
    const int screenHeight = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
    Strings items;
    Strings keys;
    for (int i = 0; i < 30; ++i) {
        items.push_back("Sensor " + std::to_string(i));
        keys.push_back(std::to_string(i));
    }
    SetItems(items, keys);
    PWSearchControlListBox *list = m_popup->GetListBox();

    auto placed = [&](const wxPoint &framePosition, const std::string &text) {
        m_frame->Move(framePosition);
        DispatchPendingGuiEvents();
        Type(text);
        m_popup->UpdatePosition();
        return m_popup->GetRect();
    };
    auto rowsHeight = [&](size_t rows) {
        int height = 0;
        for (size_t row = 0; row < rows; ++row)
            height += list->MeasureRow(row);
        return height;
    };

    // In the middle of the screen: below the control, so that the label above stays in view,
    // as wide as it.
    wxRect rect = placed(wxPoint(100, screenHeight / 2 - 200), "sensor 29");
    wxRect control = m_control->GetScreenRect();
    ASSERT_EQ(list->GetItemCount(), 1u);
    EXPECT_GT(rowsHeight(1), 0);
    EXPECT_EQ(rect, wxRect(control.x, control.y + control.height, control.width, rowsHeight(1)));

    // Thirty rows: the first twenty set the height, the rest scroll.
    rect = placed(wxPoint(100, 0), "sensor");
    control = m_control->GetScreenRect();
    ASSERT_EQ(list->GetItemCount(), 30u);
    const int twenty = rowsHeight(20);
    EXPECT_LT(twenty, rowsHeight(30));
    EXPECT_EQ(rect.GetTop(), control.y + control.height);
    EXPECT_EQ(rect.GetHeight(), twenty);

    // Near the bottom there is no room below: above the control.
    rect = placed(wxPoint(100, screenHeight - 100), "sensor");
    control = m_control->GetScreenRect();
    ASSERT_LT(screenHeight - control.GetBottom(), twenty);
    EXPECT_EQ(rect.GetTop(), control.y - twenty);
    EXPECT_EQ(rect.GetHeight(), twenty);
}

// A screen of 600 pixels: twenty rows fit neither above nor below a control in its middle.
int SmallScreenHeight()
{
    return 600;
}

TEST_F(SearchControlTest, WhenNeitherSideHoldsTheListItTakesTheLargerSpace)
{
    PWSearchControlPopup::SetScreenHeightFunction(&SmallScreenHeight);
    Strings items;
    for (int i = 0; i < 30; ++i)
        items.push_back("Sensor " + std::to_string(i));
    SetItems(items, items);
    PWSearchControlListBox *list = m_popup->GetListBox();
    // Puts the control's top at y on the screen.
    auto placed = [&](int y) {
        m_frame->Move(100, 0);
        DispatchPendingGuiEvents();
        m_frame->Move(100, y - m_control->GetScreenPosition().y);
        DispatchPendingGuiEvents();
        Type("sensor");
        m_popup->UpdatePosition();
        return m_popup->GetRect();
    };
    placed(300);
    int tall = 0;
    for (size_t row = 0; row < 20; ++row)
        tall += list->MeasureRow(row);
    const int controlHeight = m_control->GetSize().y;
    ASSERT_GT(tall, 300);

    // More room below: below, clamped to the room there.
    wxRect rect = placed(250);
    wxRect control = m_control->GetScreenRect();
    ASSERT_EQ(control.y, 250);
    const int below = 600 - (250 + controlHeight - 1);
    ASSERT_LT(below, tall);
    ASSERT_GT(below, 250);
    EXPECT_EQ(rect.GetTop(), 250 + controlHeight);
    EXPECT_EQ(rect.GetHeight(), below);
    // More room above: from the top of the screen down to the control.
    rect = placed(340);
    control = m_control->GetScreenRect();
    ASSERT_EQ(control.y, 340);
    EXPECT_EQ(rect.GetTop(), 0);
    EXPECT_EQ(rect.GetHeight(), 340);
    PWSearchControlPopup::SetScreenHeightFunction(nullptr);
}

// Runs the toolkit's loop for a while as a program's idle time passes; the longest single turn
// (one dispatch of what was pending) comes back in milliseconds.
long RunLoopFor(long ms)
{
    long longest = 0;
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxStopWatch turn;
        DispatchPendingGuiEvents();
        longest = std::max(longest, turn.Time());
        wxMilliSleep(5);
    }
    return longest;
}

TEST_F(SearchControlTest, OneLetterOverTenThousandItemsMeasuresOnlyTheShownRowsAndAnIdleListDoesNoWork)
{
    constexpr int kItems = 10000;
    Strings items;
    Strings keys;
    for (int i = 0; i < kItems; ++i) {
        // The last item is much the longest: it is not among the rows shown at first.
        items.push_back(i == kItems - 1 ? "Engine " + std::string(120, 'W') + " last"
                                        : "Engine sensor " + std::to_string(i));
        keys.push_back("K" + std::to_string(i));
    }
    SetItems(items, keys);
    const size_t before = m_popup->GetRowMeasurements();

    // One letter that every item holds, as the keyboard types it into the field.
    wxStopWatch letter;
    m_control->WriteText("e");
    const long letterMs = letter.Time();
    const long longestTurnMs = RunLoopFor(300);
    ASSERT_TRUE(m_popup->IsShown());
    ASSERT_EQ(m_popup->GetResultCount(), static_cast<size_t>(kItems));
    // Liveness bounds only (the figures are the benchmark's): nothing near a held window.
    EXPECT_LT(letterMs, 2000);
    EXPECT_LT(longestTurnMs, 2000);
    const size_t afterLetter = m_popup->GetRowMeasurements() - before;
    EXPECT_GT(afterLetter, 0u);
    // The rows shown, and those the list lays out partly shown around them.
    constexpr size_t kShown = PWSearchControlPopup::kMaxMeasuredRows + 4;
    EXPECT_LE(afterLetter, kShown) << "only the rows shown";
    const int narrowWidth = m_popup->GetSize().x;

    // An open list that nothing changes measures nothing, however long it stays open; a
    // placement asked again takes the widths it has.
    const size_t beforeIdle = m_popup->GetRowMeasurements();
    RunLoopFor(1200);
    m_popup->UpdatePosition();
    EXPECT_EQ(m_popup->GetRowMeasurements(), beforeIdle) << "work while idle";
    EXPECT_EQ(m_popup->GetSize().x, narrowWidth);

    // Scrolled to its end, the rows drawn there are measured once each and widen the list to
    // the longest of them.
    m_popup->GetListBox()->ScrollToRow(kItems - 1);
    m_popup->GetListBox()->Update();
    RunLoopFor(300);
    const size_t afterScroll = m_popup->GetRowMeasurements() - beforeIdle;
    EXPECT_GT(afterScroll, 0u);
    EXPECT_LE(afterScroll, kShown);
    const int longWidth = m_popup->GetListBox()->GetTextExtent(wxString(items.back())).x;
    EXPECT_GT(m_popup->GetSize().x, std::min(longWidth, wxSystemSettings::GetMetric(wxSYS_SCREEN_X) - 1));
    const size_t beforeSecondIdle = m_popup->GetRowMeasurements();
    RunLoopFor(600);
    EXPECT_EQ(m_popup->GetRowMeasurements(), beforeSecondIdle) << "work while idle";

    // The next letter is a new list: its shown rows are measured anew.
    m_control->WriteText("n");
    RunLoopFor(200);
    EXPECT_GT(m_popup->GetRowMeasurements(), beforeSecondIdle);
    EXPECT_LE(m_popup->GetRowMeasurements() - beforeSecondIdle, kShown);
}

// Each shown row's HTML is made and laid out once per list: its size and its drawing come from
// that one layout, and a list drawn again, or drawn with a row highlighted, lays out nothing.
TEST_F(SearchControlTest, ALetterLaysOutEachShownRowOnceForItsSizeAndItsDrawing)
{
    // The pointer rests away from where the list lies: a hover would ask for its row.
    wxUIActionSimulator().MouseMove(m_frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    Strings items;
    Strings keys;
    for (int i = 0; i < 500; ++i) {
        items.push_back("Engine sensor " + std::to_string(i));
        keys.push_back("K" + std::to_string(i));
    }
    SetItems(items, keys);
    const size_t measuredBefore = m_popup->GetRowMeasurements();
    const size_t madeBefore = m_popup->GetRowMarkupsMade();

    m_control->WriteText("e");
    RunLoopFor(300);
    ASSERT_TRUE(m_popup->IsShown());
    const size_t measured = m_popup->GetRowMeasurements() - measuredBefore;
    const size_t made = m_popup->GetRowMarkupsMade() - madeBefore;
    EXPECT_GT(measured, 0u);
    EXPECT_EQ(made, measured) << "a row laid out again to draw it";

    PWSearchControlListBox *list = m_popup->GetListBox();
    const size_t madeShown = m_popup->GetRowMarkupsMade();
    struct Redraw {
        const char *what;
        std::function<void()> act;
    };
    const Redraw redraws[] = {
        {"drawn again", [&] { list->Refresh(); }},
        {"a row highlighted", [&] { m_popup->MoveHighlight(1); }},
        {"the highlight moved on", [&] { m_popup->MoveHighlight(1); }},
    };
    for (const Redraw &redraw : redraws) {
        SCOPED_TRACE(redraw.what);
        redraw.act();
        list->Update();
        RunLoopFor(150);
        EXPECT_EQ(m_popup->GetRowMarkupsMade(), madeShown);
    }
    EXPECT_EQ(m_popup->GetRowMeasurements() - measuredBefore, measured);
}

TEST_F(SearchControlTest, DestroyingTheControlLeavesThePopupSafe)
{
    SetItems({"Engine RPM"}, {"SAE.RPM"});
    Type("e");
    PWSearchControlPopup *popup = m_popup;
    delete m_control;
    m_control = nullptr;
    EXPECT_FALSE(popup->IsShown());
    popup->UpdatePosition();
    popup->SelectSingleItem();
    DispatchPendingGuiEvents();
}

// Every parameter of the shipped reference database, as the parameter pickers fill the control.
std::pair<Strings, Strings> ReferenceParameters()
{
    PSqlDatabase db;
    db.Open(Wide(std::string(REFDB_BUILT_DIR) + "/pobdii.001"), SQLITE_OPEN_READONLY,
            PSQL_ENCRYPTION_ANY, ObdiiGetDefaultReferenceDatabasePassPhrase());
    std::pair<Strings, Strings> parameters;
    PSqlResultSet rows = db.ExecuteQueryUtf8("SELECT UNIQUE_ID, NAME FROM SAE_J1979_PIDS;");
    while (rows.NextRow()) {
        parameters.first.push_back(Utf8(rows.GetStringByName(u"NAME")));
        parameters.second.push_back(Utf8(rows.GetStringByName(u"UNIQUE_ID")));
    }
    return parameters;
}

// The road of the parameter pickers: a dialog's search control over the reference parameters.
TEST(SearchControlRoad, TypingListsRankedParametersAndEnterPicksTheOnlyOne)
{
    if (!IsGuiAvailable())
        GTEST_SKIP() << "no display";
    const auto [names, ids] = ReferenceParameters();
    ASSERT_GT(names.size(), 150u);

    auto *dialog = new wxDialog(nullptr, wxID_ANY, "Select Parameter", wxPoint(200, 500),
                                wxSize(480, 160));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *control = new PWSearchControl(dialog, 10502);
    FocusShield shield(control);
    sizer->Add(control, 0, wxEXPAND | wxALL, 5);
    dialog->SetSizer(sizer);
    control->SetSearchItems(Array(names), Array(ids));
    control->SetNotFoundText("(no PID found)");
    std::vector<std::string> picked;
    dialog->Bind(
        PWidgetsSearchEventType,
        [&](PWidgetsSearchEvent &event) { picked.push_back(event.GetItemKey().utf8_string()); },
        10502);
    dialog->Show();
    DispatchPendingGuiEvents();
    PWSearchControlPopup *popup = control->GetPopup();

    control->SetValue("engine torque");
    DispatchPendingGuiEvents();
    EXPECT_TRUE(popup->IsShown());
    const Strings rows = List(popup->GetResultTexts());
    auto at = [&](const std::string &name) {
        return std::find(rows.begin(), rows.end(), name) - rows.begin();
    };
    ASSERT_LT(at("Engine torque at idle"), static_cast<long>(rows.size()));
    ASSERT_LT(at("Engine friction torque"), static_cast<long>(rows.size()));
    // Substring matches before the word matches, each in the database's order.
    EXPECT_LT(at("Actual engine torque"), at("Engine reference torque"));
    EXPECT_LT(at("Engine torque at point 4"), at("Engine reference torque"));
    EXPECT_LT(at("Engine reference torque"), at("Engine friction torque"));
    EXPECT_NE(popup->GetRowMarkup()[at("Engine torque at idle")].find(
                  "<font color=#ffffff>Engine torque</font>"),
              wxString::npos);
    EXPECT_NE(popup->GetRowMarkup()[at("Engine reference torque")].find(
                  "<font color=#ffffff>Engine</font> reference <font color=#ffffff>torque</font>"),
              wxString::npos);
    // An apostrophe is text to HTML as it is.
    EXPECT_NE(popup->GetRowMarkup()[at("Driver's demand engine torque")].find("Driver's demand "),
              wxString::npos);

    // Enter does not choose among many.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, 10502);
    control->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(popup->IsShown());

    // The exact name comes first, lit whole and one size larger.
    control->SetValue("engine coolant temperature");
    DispatchPendingGuiEvents();
    ASSERT_GE(popup->GetResultTexts().size(), 3u);
    EXPECT_EQ(popup->GetResultTexts()[0], "Engine coolant temperature");
    EXPECT_EQ(popup->GetResultTexts()[1], "Engine coolant temperature, sensor 1");
    EXPECT_EQ(popup->GetRowMarkup()[0],
              wxString::FromUTF8(kRowStart + "<font size=+1 color=#ffffff>Engine coolant temperature</font>" +
                                 kRowEnd));

    control->SetValue("exhaust flow");
    DispatchPendingGuiEvents();
    ASSERT_EQ(List(popup->GetResultTexts()), (Strings{"Engine exhaust flow rate"}));
    control->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(picked, (Strings{"SAE.EXH_RATE"}));
    EXPECT_EQ(control->GetValue(), "Engine exhaust flow rate");
    EXPECT_FALSE(popup->IsShown());

    control->SetValue("xyzzy");
    DispatchPendingGuiEvents();
    EXPECT_TRUE(popup->IsShown());
    EXPECT_NE(popup->GetListBox()->GetString(0).find("(no PID found)"), wxString::npos);
    wxKeyEvent esc(wxEVT_CHAR);
    esc.m_keyCode = WXK_ESCAPE;
    control->GetEventHandler()->ProcessEvent(esc);
    EXPECT_FALSE(popup->IsShown());

    dialog->Destroy();
    DispatchPendingGuiEvents();
}

} // namespace
