// The script editor and its styling in the real toolkit: the ten rows by property name, the
// priority's three labels, Save handing back the edited record, Test posting a copy of the
// controls and showing each answer in a box of its own, answers dropped once the editor is gone,
// and the colours the C-family entry gives by style.
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stc/stc.h>

#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/tools/editorlanguage.h"
#include "brevik/tools/scripteditordialog.h"
#include "tooltestsupport.h"
#include "pgraphics/pgcontrast.h"

namespace {

std::string Narrow(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// The negative precision, the tab and the line ends are there to test the round trip: a control
// that clamps numbers or rewrites white space would change them. Only the priority varies between
// tests.
PidScriptListItem Record(int32_t priority)
{
    PidScriptListItem item;
    item.UniqueId = PString(u"SCRIPT.004");
    item.Name = PString(u"Boost");
    item.Category = PString(u"SCRIPT");
    item.Manufacturer = PString(u"Maker");
    item.EnglishUnits = PString(u"psi");
    item.MetricUnits = PString(u"kPa");
    item.Priority = priority;
    item.EnglishPrecision = 2;
    item.MetricPrecision = -1;
    item.ExecutionOrder = 7;
    item.PidScript = PString(u"var x = 1;\n\tx += 2;\n");
    return item;
}

class ScriptEditorDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The returned requests are thrown away, so a test that counts requests sees just those it
        // caused itself.
        TakeWorkerRequests();
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    }
    void TearDown() override
    {
        m_parent->Destroy();
        TakeWorkerRequests();
    }
    // Parent of the dialogs and of the bare editors the tests create with new. Child windows
    // belong to their parent in wxWidgets, so destroying this frame frees those editors too.
    wxFrame *m_parent = nullptr;
};

TEST_F(ScriptEditorDialogTest, TenRowsByPropertyNameAndPriorityShownAsOneToThree)
{
    struct Case
    {
        int32_t priority;
        const char *shown;
        int32_t saved;
    };
    // Values outside 1 to 3 fall back to the first label and are saved that way: 7 and -3 both
    // show "1" and come back as 1, while 3 shows "3" and stays 3.
    const Case cases[] = {{0, "1", 1}, {7, "1", 1}, {-3, "1", 1}, {1, "1", 1}, {2, "2", 2},
                          {3, "3", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priority);
        ScriptEditorDialog dialog(Record(c.priority), m_parent, 10346, wxS("Script Editor"));
        wxPropertyGrid *grid = dialog.GetPropertyGrid();
        std::vector<std::string> names;
        // The default iterator walks the properties and passes over category rows, so the names
        // collected are those of the editable rows, in grid order.
        for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it)
            names.push_back((*it)->GetName().utf8_string());
        EXPECT_EQ(names, (std::vector<std::string>{"UniqueId", "Name", "Category", "Manufacturer",
                                                   "EnglishUnits", "MetricUnits", "Priority",
                                                   "EnglishPrecision", "MetricPrecision",
                                                   "ExecutionOrder"}));
        EXPECT_EQ(grid->GetPropertyValueAsString("Priority").utf8_string(), c.shown);
        EXPECT_EQ(grid->GetProperty("Priority")->GetChoices().GetCount(), 3u);
        // Name and label differ here. The tests address rows by name, so a label can be reworded
        // without breaking them, but a renamed property cannot.
        EXPECT_EQ(grid->GetProperty("UniqueId")->GetLabel(), "Parameter ID");
        EXPECT_EQ(dialog.GetEditor()->GetText(), "var x = 1;\n\tx += 2;\n");

        // The record is read back after OK because the controls reach it then. Before that,
        // GetScript still gives the record the dialog was opened with, as the Test button's case
        // below shows.
        ClickButton(&dialog, wxID_OK);
        const PidScriptListItem saved = dialog.GetScript();
        EXPECT_EQ(saved.Priority, c.saved);
        const PidScriptListItem original = Record(c.priority);
        EXPECT_EQ(Narrow(saved.UniqueId), Narrow(original.UniqueId));
        EXPECT_EQ(Narrow(saved.Manufacturer), "Maker");
        EXPECT_EQ(Narrow(saved.MetricUnits), "kPa");
        EXPECT_EQ(saved.EnglishPrecision, 2);
        EXPECT_EQ(saved.MetricPrecision, -1);
        EXPECT_EQ(saved.ExecutionOrder, 7);
        EXPECT_EQ(Narrow(saved.PidScript), "var x = 1;\n\tx += 2;\n");
    }
}

// The category rows read on their caption grey.
// A short script offers no sideways scrolling over empty room beside its lines.
TEST_F(ScriptEditorDialogTest, SidewaysScrollingFollowsTheLongestLine)
{
    ScriptEditorDialog dialog(Record(1), m_parent, 10346, wxS("Script Editor"));
    wxStyledTextCtrl *editor = dialog.GetEditor();
    ASSERT_NE(editor, nullptr);
    // Scintilla's tracking widens the scroll range when a longer line is drawn but does not shrink
    // it again. The starting width therefore has to be small as well, which is why the width
    // itself is checked next.
    EXPECT_TRUE(editor->GetScrollWidthTracking());
    EXPECT_LT(editor->GetScrollWidth(), editor->GetClientSize().x) << "a bar over empty room";
}

TEST_F(ScriptEditorDialogTest, TheCategoryRowsRead)
{
    ScriptEditorDialog dialog(Record(1), m_parent, 10346, wxS("Script Editor"));
    wxPropertyGrid *grid = dialog.GetPropertyGrid();
    // Both colours are read back from the grid, so the ratio is that of the pair really in use and
    // not of constants repeated here.
    EXPECT_GE(PGContrastRatio(grid->GetCaptionForegroundColour(), grid->GetCaptionBackgroundColour()), 4.5);
}

TEST_F(ScriptEditorDialogTest, TestPostsTheControlsAndEachAnswerShowsItsOwnBox)
{
    ScriptEditorDialog dialog(Record(2), m_parent, 10346, wxS("Script Editor"));
    // These edits are never confirmed with OK. They must show up in the posted item and yet stay
    // out of the dialog's own record.
    dialog.GetPropertyGrid()->SetPropertyValue("Name", wxS("Unsaved"));
    // The grid's value counts the labels from zero while the record counts priorities from one, so
    // 2 here must be posted as 3.
    dialog.GetPropertyGrid()->SetPropertyValue("Priority", 2); // the third label
    dialog.GetEditor()->SetText(wxS(""));
    // Two clicks with no answer in between must post two requests: a test still waiting for its
    // answer does not block the next one.
    ClickButton(&dialog, 10373);
    ClickButton(&dialog, 10373);
    const auto requests = TakeWorkerRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The pointer is borrowed from the vector, so requests has to outlive its use.
    auto *test = dynamic_cast<ObdiiWorkerTestPidScriptEvent *>(requests[0].get());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetReplyTo(), &dialog);
    EXPECT_EQ(Narrow(test->GetItem().Name), "Unsaved");
    EXPECT_EQ(test->GetItem().Priority, 3);
    EXPECT_TRUE(test->GetItem().PidScript.IsEmpty());
    // The dialog's own record is untouched by a test.
    EXPECT_EQ(Narrow(dialog.GetScript().Name), "Boost");

    // The answers are lined up before any event is delivered. Without them the message boxes would
    // open for real and wait for a user.
    ToolDialogs dialogs({ToolDialogs::Reply(wxID_OK), ToolDialogs::Reply(wxID_OK)});
    // QueueTo reports that the receiver is registered and the event was queued; nothing is shown
    // yet. Status 1 leads to the success caption and status 0 to the failure caption.
    EXPECT_TRUE(ReplyToRegistry::QueueTo(&dialog, ObdiiTestPidScriptStatusEvent(1, wxS("Value: 5"))));
    EXPECT_TRUE(ReplyToRegistry::QueueTo(&dialog, ObdiiTestPidScriptStatusEvent(0, wxS("SyntaxError"))));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(dialogs.captions, (std::vector<std::string>{"Script Test Successful!",
                                                          "Script Test Failed!"}));
    // Not monitoring: the success names the missing live values.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // rfind with position 0 compares the start of the message only, so the text after this prefix
    // may change freely. The failure message below is compared whole and so must carry no such
    // note.
    EXPECT_EQ(dialogs.messages[0].rfind("Value: 5\n\nNot monitoring: the script ran without live values", 0), 0u)
        << dialogs.messages[0];
    EXPECT_EQ(dialogs.messages[1], "SyntaxError");
}

TEST_F(ScriptEditorDialogTest, AnswersAfterTheEditorIsGoneAreDropped)
{
    // Once the inner scope ends this address points to no live object. It serves purely as a key
    // for asking the registry and must not be dereferenced.
    wxEvtHandler *gone = nullptr;
    {
        ScriptEditorDialog dialog(Record(1), m_parent, 10346, wxS("Script Editor"));
        gone = &dialog;
        EXPECT_TRUE(ReplyToRegistry::IsRegistered(gone));
    }
    // Destroying the dialog ends its registration, so a late answer is refused with false instead
    // of being queued to a dead handler.
    EXPECT_FALSE(ReplyToRegistry::IsRegistered(gone));
    EXPECT_FALSE(ReplyToRegistry::QueueTo(gone, ObdiiTestPidScriptStatusEvent(1, wxS("late"))));
}

TEST_F(ScriptEditorDialogTest, CFamilyStylingColoursScriptsByStyle)
{
    auto *editor = new wxStyledTextCtrl(m_parent, wxID_ANY);
    ASSERT_TRUE(ApplyEditorLanguage(editor, wxString::FromUTF8(kEditorLanguageCFamily)));
    const wxString text = wxS("if (x) var y = Obdii.GetPidValueEnglish(\"SAE.RPM\") + 42; "
                              "// note\nfunction f() {}\n");
    editor->SetText(text);
    // The end position -1 means the end of the document. Styling is otherwise done when text is
    // drawn, so reading styles without this call could find them not yet set.
    editor->Colourise(0, -1);
    // Each kind of word keeps its colour's hue, darkened only as far as it needs to read.
    struct Case
    {
        const char *word;
        const char *colourName;
    };
    const Case cases[] = {
        {"if", "BLUE"},          {"var", "BLUE"},        {"GetPidValueEnglish", "RED"},
        {"Obdii", "RED"},        {"\"SAE.RPM\"", "BROWN"}, {"42", "SIENNA"},
        {"// note", "FOREST GREEN"}, {"function", "GREY"}, {"y", "GREY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        // Find gives a character index while GetStyleAt takes a byte position; they agree because
        // the text is plain ASCII. The first match is the one tested, for example "var" at 7 and
        // "y" at 11, so new text must not place an earlier match before the intended word.
        const int at = text.Find(wxString::FromUTF8(c.word));
        ASSERT_NE(at, wxNOT_FOUND);
        const int style = editor->GetStyleAt(at);
        const wxColour named = wxTheColourDatabase->Find(wxString::FromUTF8(c.colourName));
        // The expected colour is worked out from the named colour and the style's own background,
        // so the check still holds when that background changes.
        EXPECT_EQ(editor->StyleGetForeground(style).GetAsString(wxC2S_CSS_SYNTAX).utf8_string(),
                  PGReadableOn(named, editor->StyleGetBackground(style)).GetAsString(wxC2S_CSS_SYNTAX).utf8_string())
            << style;
        EXPECT_EQ(editor->StyleGetSize(style), 9);
    }
    // Every style's text reads on the editor's background.
    for (int style = 0; style <= wxSTC_STYLE_LINENUMBER; ++style) {
        SCOPED_TRACE(style);
        const wxColour ink = editor->StyleGetForeground(style);
        const wxColour paper = editor->StyleGetBackground(style);
        EXPECT_GE(PGContrastRatio(ink, paper), kPGTextContrast)
            << ink.GetAsString(wxC2S_CSS_SYNTAX).utf8_string() << " on "
            << paper.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
    }
    EXPECT_EQ(editor->GetLexer(), 3);
    EXPECT_EQ(editor->GetMarginType(1), wxSTC_MARGIN_NUMBER);
    EXPECT_EQ(editor->GetMarginWidth(1), 25);
    EXPECT_EQ(editor->GetTabWidth(), 4);
    EXPECT_TRUE(editor->GetUseTabs());
    EXPECT_TRUE(editor->StyleGetItalic(15));
    EXPECT_EQ(editor->StyleGetForeground(wxSTC_STYLE_LINENUMBER), wxColour(0, 0, 0));
    EXPECT_EQ(editor->StyleGetBackground(wxSTC_STYLE_LINENUMBER), wxColour(192, 192, 192));

    // An unknown name (the entry's name in other letters) resets the styles and changes nothing
    // else.
    auto *other = new wxStyledTextCtrl(m_parent, wxID_ANY);
    const int lexer = other->GetLexer();
    const int margin = other->GetMarginWidth(1);
    // A distinctive colour is set first; without it a reset would leave nothing to observe. Lexer
    // and margin width are noted beforehand because they must survive the call.
    other->StyleSetForeground(5, wxColour(1, 2, 3));
    EXPECT_FALSE(ApplyEditorLanguage(other, wxString::FromUTF8(kEditorLanguageCFamily).Lower()));
    EXPECT_EQ(other->StyleGetForeground(5), other->StyleGetForeground(wxSTC_STYLE_DEFAULT));
    EXPECT_EQ(other->GetLexer(), lexer);
    EXPECT_EQ(other->GetMarginWidth(1), margin);
}

} // namespace
