// The OBD-II terminal page in a real main window: what it sends, what it logs and prints.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/html/htmprint.h>
#include <wx/textctrl.h>
#include <wx/textctrl.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "diagnosticstestsupport.h"

namespace {

// Works the controls of a terminal page built in a real main window, processes the matching wx
// events by hand, and checks the requests, log, colours and printed HTML that come out. A click on
// a send button posts a request but logs nothing yet; the request carries its own "Sent" line,
// which the tests pass to AddSentLine, directly or through SentBytes. The log checks therefore
// depend on the order in which sends were drained. Draining also empties the queue, so each check
// sees only what was posted since the last one.
class TerminalTest : public DiagnosticsPageTest
{
protected:
    void SetUp() override
    {
        DiagnosticsPageTest::SetUp();
        page = new ObdiiTerminalFrame(frame, 19014, wxS("OBD-II Terminal"));
    }

    // Gives null both when the page has no window with the id and when that window is not a T, so
    // T must match the control's class.
    template <typename T> T *Find(wxWindowID id) { return dynamic_cast<T *>(page->FindWindow(id)); }

    // SetValue alone sends no event, so the page's handler would not run; the click is built and
    // processed here, as a user's tick would do it.
    void Tick(wxWindowID id, bool on)
    {
        auto *box = Find<wxCheckBox>(id);
        ASSERT_NE(nullptr, box);
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        // The handler reads the new state from the event through IsChecked, which looks at this
        // integer.
        click.SetInt(on);
        box->GetEventHandler()->ProcessEvent(click);
    }

    // The text must be one of the entries on offer, as Choices lists them. Setting the selection
    // sends no event either, hence the one processed below.
    void Select(const wxString &byte)
    {
        auto *choice = Find<wxChoice>(19025);
        choice->SetStringSelection(byte);
        wxCommandEvent select(wxEVT_CHOICE, 19025);
        select.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(select);
    }

    // The bytes of the one send request posted; its "Sent" line goes into the log as the
    // worker's notice puts it there once the message went out.
    std::vector<uint8_t> SentBytes()
    {
        auto requests = DrainRequests();
        EXPECT_EQ(1u, requests.size());
        // ASSERT macros need a void function, so a failure is recorded by EXPECT and an empty
        // vector is returned to keep the caller running.
        if (requests.size() != 1)
            return {};
        auto *send = dynamic_cast<ObdiiWorkerSendObdiiMessageEvent *>(requests[0].get());
        EXPECT_NE(nullptr, send);
        if (!send)
            return {};
        page->AddSentLine(send->GetSentLine());
        return std::vector<uint8_t>(send->GetBytes(), send->GetBytes() + send->GetLength());
    }

    std::vector<std::string> Choices()
    {
        std::vector<std::string> out;
        auto *choice = Find<wxChoice>(19025);
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            out.push_back(choice->GetString(i).utf8_string());
        return out;
    }

    // A child of the frame, which destroys it as wx parents do; the fixture must not delete it.
    ObdiiTerminalFrame *page = nullptr;
};

// Pieces are parted by runs of spaces or tabs, and each may carry "$", "0x" or "0X". A lone digit
// is a whole byte, so "7" gives 0x07, while "686AF1" is one piece of six digits and is refused.
TEST(TerminalCustomMessage, PiecesAreOneOrTwoHexDigitsAndAnythingElseIsRefused)
{
    struct Case {
        const char *text;
        bool ok;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"68 6A F1 01 00", true, {0x68, 0x6A, 0xF1, 0x01, 0x00}},
        {"$68 $6A $F1 $01 $00", true, {0x68, 0x6A, 0xF1, 0x01, 0x00}},
        {"0x1F ff 0X0a 7", true, {0x1F, 0xFF, 0x0A, 0x07}},
        {"  01   02\t03  ", true, {0x01, 0x02, 0x03}},
        {"G6", false, {}},
        {"6G", false, {}},
        {"123", false, {}},
        {"686AF1", false, {}},
        {"-1", false, {}},
        {"$", false, {}},
        {"0x", false, {}},
        {"", false, {}},
        {"  ", false, {}},
    };
    for (const Case &c : cases) {
        // Starts with a stray byte so that a parse which appended to the old content, instead of
        // replacing it, would fail the comparison.
        std::vector<uint8_t> bytes{0x99};
        wxString error;
        EXPECT_EQ(c.ok, ObdiiTerminalFrame::ParseCustomMessage(wxString::FromUTF8(c.text), bytes,
                                                               error))
            << c.text;
        if (c.ok)
            EXPECT_EQ(c.bytes, bytes) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
    // The length limit from both sides: 256 pieces of three characters are refused, then Mid(3)
    // cuts the first "01 " and the remaining 255 are accepted.
    wxString many;
    for (int i = 0; i < 256; ++i)
        many << wxS("01 ");
    std::vector<uint8_t> bytes;
    wxString error;
    EXPECT_FALSE(ObdiiTerminalFrame::ParseCustomMessage(many, bytes, error));
    many = many.Mid(3);
    EXPECT_TRUE(ObdiiTerminalFrame::ParseCustomMessage(many, bytes, error));
    EXPECT_EQ(255u, bytes.size());
}

TEST_F(TerminalTest, StartsWithModeOnePidZeroAndLogsWhatItSendsAndReceives)
{
    // One entry for each byte value, written as two upper-case hex digits, so index 255 reads
    // "FF".
    EXPECT_EQ(256u, Find<wxChoice>(19018)->GetCount());
    EXPECT_EQ("01", Find<wxChoice>(19018)->GetStringSelection().utf8_string());
    EXPECT_EQ("00", Find<wxChoice>(19019)->GetStringSelection().utf8_string());
    EXPECT_EQ("FF", Find<wxChoice>(19019)->GetString(255).utf8_string());
    EXPECT_EQ((std::vector<std::string>{"(none)"}), Choices());
    EXPECT_EQ("$00", Find<wxTextCtrl>(19042)->GetValue().utf8_string());

    Click(page, 19020);
    auto requests = DrainRequests();
    ASSERT_EQ(1u, requests.size());
    // Mode and PID travel in their own request type; the custom and bitmask messages below go out
    // as plain bytes.
    auto *j1979 = dynamic_cast<ObdiiWorkerSendObdiiMessageJ1979Event *>(requests[0].get());
    ASSERT_NE(nullptr, j1979);
    EXPECT_EQ(1, j1979->GetMode());
    EXPECT_EQ(0, j1979->GetPid());
    // Nothing says "Sent" before the worker has sent it.
    EXPECT_TRUE(page->GetLog()->GetValue().empty());
    page->AddSentLine(j1979->GetSentLine());

    Find<wxTextCtrl>(19022)->SetValue(wxS("$68 6A f1 01 00"));
    Click(page, 19023);
    EXPECT_EQ((std::vector<uint8_t>{0x68, 0x6A, 0xF1, 0x01, 0x00}), SentBytes());

    const uint8_t received[] = {0x48, 0x6B, 0x10, 0x41, 0x00};
    ObdiiMessageReceivedEvent message(5, received);
    page->OnObdiiMessageReceived(message);
    page->AddSendFailure(wxS("Failed to send OBD-II message! Error 107: not connected"));

    wxTextCtrl *log = page->GetLog();
    EXPECT_EQ("Sent OBD-II SAE-J1979 message: Mode: $01 Pid: $00", log->GetLineText(0).utf8_string());
    EXPECT_EQ("Sent OBD-II custom message: $68 $6A $F1 $01 $00", log->GetLineText(1).utf8_string());
    EXPECT_EQ("Received OBD-II message: $48 $6B $10 $41 $00", log->GetLineText(2).utf8_string());
    auto colourAt = [&](int line) {
        wxTextAttr style;
        // Column 2 lies inside the line's text, so the style read is that of the line itself and
        // not of its edge.
        log->GetStyle(log->XYToPosition(2, line), style);
        return style.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    };
    EXPECT_EQ("#000000", colourAt(0));
    EXPECT_EQ("#0000FF", colourAt(2));
    EXPECT_EQ("#FF0000", colourAt(3));

    // A refused custom text tells the user and sends nothing.
    AnsweringDialogHook hook(wxID_OK);
    // "G6" is no hex byte, so the whole text is refused although "01" would be valid. The hook
    // answers the message box, which would otherwise wait for a user.
    Find<wxTextCtrl>(19022)->SetValue(wxS("G6 01"));
    Click(page, 19023);
    EXPECT_EQ(1u, hook.shown.size());
    EXPECT_TRUE(DrainRequests().empty());
    EXPECT_EQ(5, log->GetNumberOfLines()); // four lines and the empty one after the last

    const wxString body = page->BuildPrintBody();
    EXPECT_EQ(wxS("<html> <head> <title></title> </head> <body>  <h3><u>OBD-II Terminal</u></h3>"
                  "<br>  <br>  <font face=Verdana size=-1>Sent OBD-II SAE-J1979 message: Mode: $01 "
                  "Pid: $00<br>Sent OBD-II custom message: $68 $6A $F1 $01 $00<br>Received OBD-II "
                  "message: $48 $6B $10 $41 $00<br>Failed to send OBD-II message! Error 107: not "
                  "connected<br>  </font> </body></html>"),
              body);
    // The caller owns the printout, hence the unique_ptr.
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    EXPECT_NE(wxNOT_FOUND, printout->GetTitle().Find(wxS(" - OBD-II Terminal")));
}

TEST_F(TerminalTest, BitmaskBytesFormAChainAndBitsEditTheSelectedByte)
{
    // Ids 19034 to 19036 switch bytes 1 to 3 on, and 19026 to 19033 are bits 7 down to 0 of
    // whichever byte is selected.
    Tick(19034, true);
    EXPECT_EQ((std::vector<std::string>{"(none)", "Byte 1"}), Choices());
    EXPECT_FALSE(Find<wxCheckBox>(19026)->IsEnabled());
    Select(wxS("Byte 1"));
    EXPECT_TRUE(Find<wxCheckBox>(19026)->IsEnabled());
    Tick(19026, true); // Bit7
    Tick(19033, true); // Bit0
    // Bit 7 is 0x80 and bit 0 is 0x01, together 0x81.
    EXPECT_EQ("$81", Find<wxTextCtrl>(19042)->GetValue().utf8_string());
    Click(page, 19050);
    EXPECT_EQ((std::vector<uint8_t>{0x81}), SentBytes());

    Tick(19035, true);
    Tick(19036, true);
    Select(wxS("Byte 3"));
    Tick(19032, true); // Bit1
    EXPECT_EQ("$02", Find<wxTextCtrl>(19044)->GetValue().utf8_string());
    Click(page, 19050);
    // Byte 2 was switched on but never edited, so it goes out as 0x00 between its neighbours.
    EXPECT_EQ((std::vector<uint8_t>{0x81, 0x00, 0x02}), SentBytes());

    // Unticking byte 2 drops bytes 2 and 3; the selected byte 3 goes, the bits with it.
    Tick(19035, false);
    EXPECT_EQ((std::vector<std::string>{"(none)", "Byte 1"}), Choices());
    // The selection is cleared altogether; it does not fall back to "(none)".
    EXPECT_EQ(wxNOT_FOUND, Find<wxChoice>(19025)->GetSelection());
    EXPECT_FALSE(Find<wxCheckBox>(19032)->IsEnabled());
    EXPECT_FALSE(Find<wxCheckBox>(19032)->GetValue());
    Click(page, 19050);
    EXPECT_EQ((std::vector<uint8_t>{0x81}), SentBytes());
    // Byte 3 keeps its value for when it comes back.
    EXPECT_EQ("$02", Find<wxTextCtrl>(19044)->GetValue().utf8_string());

    Select(wxS("(none)"));
    EXPECT_FALSE(Find<wxCheckBox>(19026)->IsEnabled());
    EXPECT_FALSE(Find<wxCheckBox>(19026)->GetValue());
    Tick(19034, false);
    Click(page, 19050);
    // An empty message is still posted: SentBytes itself fails when no request arrives, so the
    // empty vector here means a length of zero.
    EXPECT_TRUE(SentBytes().empty());
    EXPECT_EQ("Sent OBD-II bitmask message:", page->GetLog()->GetLineText(3).utf8_string());
}

TEST_F(TerminalTest, WithoutAConnectionTheTerminalCannotStart)
{
    Tick(19015, true);
    EXPECT_TRUE(DrainRequests().empty());
    ProcessEventsAndIdle();
    // Runs the update-UI handlers of the page and its children now, so the enabled states below
    // are current.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(Find<wxCheckBox>(19015)->IsEnabled());
    // The refused start also takes the tick back out of the box.
    EXPECT_FALSE(Find<wxCheckBox>(19015)->GetValue());
    EXPECT_FALSE(page->FindWindow(19017)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(19023)->IsEnabled());
    EXPECT_TRUE(page->FindWindow(19022)->IsEnabled());
}

} // namespace
