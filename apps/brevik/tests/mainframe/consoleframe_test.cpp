// The console page in a real main window: its control and styles read back from the control, the
// style of each kind of line, the user's selection kept while lines arrive, read-only, clearing,
// the printout's escaped text, and a large batch of lines holding markup.
#include <wx/html/htmprint.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>

#include <memory>

#include "brevik/app/consolelog.h"
#include "brevik/app/privatelabel.h"
#include "brevik/mainframe/consoleframe.h"
#include "pgraphics/pgcontrast.h"
#include "recordingpage.h"

namespace {

// Each test works on a new ConsoleFrame set as the main window's fixed page and reads the result
// back from its styled text control. Lines go in through AppendLine, and the control's text,
// styles, selection and length show what became of them. The print tests pass the control's text
// on to BuildPrintBody. The last test sends its lines through the log queue instead, so the
// console has to be set as the log's view before the flush and taken out again afterwards.
class ConsoleFrameTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the console is created as a child of frame.
        MainFrameTest::SetUp();
        console = new ConsoleFrame(frame, 12000, wxS("Console"));
        frame->SetFixedPage(TorvaneFrame::kConsolePage, console);
        text = console->GetTextControl();
        ProcessEventsAndIdle();
    }

    ConsoleFrame *console = nullptr;
    wxStyledTextCtrl *text = nullptr;
};

} // namespace

TEST_F(ConsoleFrameTest, ControlAndStylesAsBuilt)
{
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetId(), 12021);
    EXPECT_EQ(text->GetName(), wxS("stcwindow"));
    EXPECT_EQ(text->GetParent(), console);
    EXPECT_TRUE(text->GetReadOnly());
    EXPECT_EQ(text->GetMarginWidth(1), 0);
    EXPECT_TRUE(console->CanPrint());

    // Every kind of line reads on the white page; debug lines stay blue, errors red, and trace
    // lines a grey visibly lighter than ordinary lines.
    enum Hue { kAsText, kBlue, kRed, kGrey };
    // Style numbers here match those AppendLine is expected to use below: 1 for ordinary lines, 2
    // for debug and 4 for trace.
    const struct {
        int style;
        Hue hue;
    } styles[] = {
        {32, kAsText}, {33, kAsText}, {1, kAsText}, {2, kBlue}, {3, kRed}, {4, kGrey},
    };
    const wxColour white(255, 255, 255);
    for (const auto &entry : styles) {
        SCOPED_TRACE(entry.style);
        const wxColour ink = text->StyleGetForeground(entry.style);
        EXPECT_EQ(text->StyleGetBackground(entry.style).GetRGB(), white.GetRGB());
        EXPECT_GE(PGContrastRatio(ink, white), kPGTextContrast) << ink.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
        // Only the hue is fixed, not the strength: any blue without red or green passes, so the
        // shade may be darkened to meet the contrast limit.
        if (entry.hue == kBlue) {
            EXPECT_TRUE(ink.Blue() > 0 && ink.Red() == 0 && ink.Green() == 0);
        }
        if (entry.hue == kRed) {
            EXPECT_TRUE(ink.Red() > 0 && ink.Green() == 0 && ink.Blue() == 0);
        }
        // Black has equal channels too and would pass here; the luminance comparison after the
        // loop is what tells trace lines from black ones.
        if (entry.hue == kGrey) {
            EXPECT_TRUE(ink.Red() == ink.Green() && ink.Green() == ink.Blue());
        }
    }
    const double ordinary = PGRelativeLuminance(text->StyleGetForeground(1));
    const double trace = PGRelativeLuminance(text->StyleGetForeground(4));
    // Visibly lighter: at least a tenth of the way from the ordinary lines' ink toward white.
    EXPECT_GE(trace - ordinary, 0.1) << "trace lines " << trace << ", ordinary " << ordinary;
}

// Short lines offer no sideways scrolling over empty room; a line wider than the view does.
TEST_F(ConsoleFrameTest, SidewaysScrollingFollowsTheLongestLine)
{
    frame->ShowPage(console);
    console->AppendLine(wxS("Loading PID scripts..."), false, false, false, false);
    ProcessEventsAndIdle();
    // Scintilla measures line widths while it draws, so the paint is forced before the scroll
    // width is read.
    text->Update();
    EXPECT_TRUE(text->GetScrollWidthTracking());
    // Width tracking widens the scroll range but does not shrink it, so the starting width must
    // already be smaller than the view.
    EXPECT_LT(text->GetScrollWidth(), text->GetClientSize().x) << "a bar over empty room";
}

TEST_F(ConsoleFrameTest, EachKindOfLineGetsItsStyle)
{
    // Debug wins when a line is both debug and trace, and a line with no flag falls back to style
    // 1, which info and error lines get as well.
    const struct {
        const char *line;
        bool info, trace, error, debug;
        int style;
    } cases[] = {
        {"info line", true, false, false, false, 1},
        {"error line", false, false, true, false, 1},
        {"trace line", false, true, false, false, 4},
        {"debug line", false, false, false, true, 2},
        {"debug and trace", false, true, false, true, 2},
        {"no kind at all", false, false, false, false, 1},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.line);
        // The length before the append is the position of the new line's first character, as lines
        // are added at the end.
        const int start = text->GetLength();
        console->AppendLine(wxString::FromUTF8(entry.line), entry.info, entry.trace, entry.error,
                            entry.debug);
        EXPECT_TRUE(text->GetReadOnly());
        EXPECT_EQ(text->GetTextRange(start, text->GetLength()), wxString::FromUTF8(entry.line) + "\n");
        // Every character of the line and its line end.
        for (int pos = start; pos < text->GetLength(); ++pos)
            ASSERT_EQ(text->GetStyleAt(pos), entry.style) << pos;
    }
    // Six lines that each end in a newline leave an empty seventh, hence the added one. This also
    // shows that the console started out empty.
    EXPECT_EQ(text->GetLineCount(), static_cast<int>(std::size(cases)) + 1);
}

TEST_F(ConsoleFrameTest, SelectionAndCaretStayWhereTheUserLeftThem)
{
    for (int i = 0; i < 5; ++i)
        console->AppendLine(wxString::Format(wxS("line %d"), i), true, false, false, false);
    // Selected backwards: the caret at the start of the selection.
    text->SetAnchor(9);
    text->SetCurrentPos(3);
    console->FreezeText();
    for (int i = 0; i < 50; ++i)
        console->AppendLine(wxS("more"), true, false, false, false);
    console->ThawText();
    EXPECT_EQ(text->GetSelectionStart(), 3);
    EXPECT_EQ(text->GetSelectionEnd(), 9);
    // Start and end would read the same for a forward selection; caret and anchor show that its
    // direction survived too.
    EXPECT_EQ(text->GetCurrentPos(), 3);
    EXPECT_EQ(text->GetAnchor(), 9);
    // 5 lines before the freeze, 50 during it and the empty last one make 56.
    EXPECT_EQ(text->GetLineCount(), 56);

    // The user cannot type into it.
    text->SetCurrentPos(0);
    text->SetAnchor(0);
    // AddText inserts at the caret, now at 0, so a writable control would show the word at the
    // front of the first line.
    text->AddText(wxS("typed"));
    EXPECT_EQ(text->GetLine(0), wxS("line 0\n"));
}

TEST_F(ConsoleFrameTest, ClearLeavesItEmptyAndReadOnly)
{
    // Cleared once while empty and once with a line in it. Scintilla ignores changes to a
    // read-only document, so clearing has to lift that state and put it back.
    console->Clear();
    EXPECT_EQ(text->GetLength(), 0);
    EXPECT_TRUE(text->GetReadOnly());
    console->AppendLine(wxS("one"), true, false, false, false);
    console->Clear();
    EXPECT_EQ(text->GetLength(), 0);
    EXPECT_TRUE(text->GetReadOnly());
}

TEST_F(ConsoleFrameTest, PrintoutShowsTheTextAsTextNeverAsMarkup)
{
    // The body for empty text pins the fixed template and serves below as the baseline for
    // counting tags.
    const wxString empty = ConsoleFrame::BuildPrintBody(wxString());
    EXPECT_EQ(empty, wxS("<html> <head> <title></title> </head> <body>  <h3><u>Console&nbsp;Text</u></h3><br>"
                         "  <br>  <font face=Verdana>  <pre>  </pre>  </font>  <br> </body></html>"));

    console->AppendLine(wxS("<config><pid id=\"0C\"/></config>"), true, false, false, false);
    console->AppendLine(wxS("41 0C & 'x' </pre><script>"), true, false, false, false);
    const wxString body = ConsoleFrame::BuildPrintBody(text->GetText());
    // The newline stays a plain character, since the text sits inside the pre element, where line
    // ends are kept.
    EXPECT_NE(body.find(wxS("&lt;config&gt;&lt;pid id=&quot;0C&quot;/&gt;&lt;/config&gt;\n")),
              wxString::npos)
        << body;
    EXPECT_NE(body.find(wxS("41 0C &amp; &#39;x&#39; &lt;/pre&gt;&lt;script&gt;")), wxString::npos);
    EXPECT_EQ(body.find(wxS("<script>")), wxString::npos);
    // Exactly one preformatted block.
    EXPECT_EQ(body.Freq('<') , empty.Freq('<'));

    // The caller owns the returned printout, so it is held in a unique_ptr.
    std::unique_ptr<wxHtmlPrintout> printout(console->GetPrintHtml());
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->GetTitle(), GetProductName() + wxS(" - Console Text"));
}

TEST_F(ConsoleFrameTest, TakesOneHundredThousandLinesWithMarkupThroughTheLog)
{
    SetConsoleLogView(console);
    FlushLogLines();
    console->Clear();
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i) {
        // Each line mixes tags, text that is already an entity and two control characters, all of
        // which must arrive unchanged.
        QueueLogLine(wxString::Format(wxS("<frame n=\"%d\">&lt;41 0C 1A F8&gt; \x01\x7f</frame>"), i),
                     true, false, false, false);
    }
    // The queue is emptied while the console is still the view; the checks below need every line
    // delivered.
    FlushLogLines();
    SetConsoleLogView(nullptr);
    EXPECT_EQ(text->GetLineCount(), kLines + 1);
    EXPECT_EQ(text->GetLine(0), wxS("<frame n=\"0\">&lt;41 0C 1A F8&gt; \x01\x7f</frame>\n"));
    EXPECT_EQ(text->GetLine(kLines - 1),
              wxString::Format(wxS("<frame n=\"%d\">&lt;41 0C 1A F8&gt; \x01\x7f</frame>\n"), kLines - 1));
    // The last position holds the final line's newline, which carries the line's style as well.
    EXPECT_EQ(text->GetStyleAt(text->GetLength() - 1), 1);
    EXPECT_TRUE(text->GetReadOnly());
    const wxString body = ConsoleFrame::BuildPrintBody(text->GetText());
    EXPECT_EQ(body.find(wxS("<frame")), wxString::npos);
    // The ampersand of an existing entity is escaped again, so "&lt;" becomes "&amp;lt;" and
    // prints as the user saw it, not as a bare '<'. The last line is number 99999 because counting
    // starts at 0.
    EXPECT_NE(body.find(wxS("&lt;frame n=&quot;99999&quot;&gt;&amp;lt;41")), wxString::npos);
}
