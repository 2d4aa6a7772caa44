// The trouble-code page, its lamp and its extra-information dialog in a real main window.
#include <wx/html/htmprint.h>
#include <wx/listctrl.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/checkenginelightpanel.h"
#include "brevik/diagnostics/troublecodeextrainfodialog.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "diagnosticstestsupport.h"
#include "sizingexpectations.h"
#include "support/tempdir.h"

namespace {

// The address is passed as a number; the page turns it into text such as "$7E8".
DtcListEntry Entry(const char16_t *code, const char16_t *description, uint32_t ecu)
{
    DtcListEntry entry;
    entry.m_code = code;
    entry.m_description = description;
    entry.m_ecuAddress = ecu;
    return entry;
}

// Reads the list as shown, including any placeholder row, so an expectation covers the text and
// the order of the rows together.
std::vector<std::vector<std::string>> Rows(wxListCtrl *list)
{
    std::vector<std::vector<std::string>> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 3; ++column)
            cells.push_back(list->GetItemText(row, column).utf8_string());
        rows.push_back(cells);
    }
    return rows;
}

using Table = std::vector<std::vector<std::string>>;

class TroubleCodeFrameTest : public DiagnosticsPageTest
{
protected:
    void SetUp() override
    {
        DiagnosticsPageTest::SetUp();
        // The base set-up must have run by now, since the frame becomes the parent and with that
        // the owner of the page.
        page = new TroubleCodeFrame(frame, 17500, wxS("Trouble Codes"));
    }
    TroubleCodeFrame *page = nullptr;
};

TEST_F(TroubleCodeFrameTest, ShowsRowsPlaceholdersAndLightsTheLampForStoredCodesOnly)
{
    EXPECT_EQ(17500, page->GetId());
    // State 0 means nothing has been read yet. After a scan the lamp is either 1, lit, or 2, off;
    // the paint test below ties these states to their colours.
    EXPECT_EQ(0, page->GetCheckEngineLight()->GetState());
    EXPECT_EQ(0, page->GetStoredList()->GetItemCount());
    for (wxListCtrl *list :
         {page->GetStoredList(), page->GetPermanentList(), page->GetPendingList()}) {
        // Asserted rather than expected, because the lines below read column 1.
        ASSERT_EQ(3, list->GetColumnCount());
        wxListItem column;
        // GetColumn fills only the fields named in the mask; without it the heading would come
        // back empty.
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(1, column);
        EXPECT_EQ("Description", column.GetText().utf8_string());
        // The starting width of the description; the last test in this file shows it growing from
        // here.
        EXPECT_EQ(450, list->GetColumnWidth(1));
    }

    // Covers the formatting cases at once: an empty description gets a fallback text, and the
    // address is hexadecimal with at least two digits, so 0 reads "$00" and 0x10 reads "$10".
    ObdiiScanTroubleCodesEvent result;
    result.AddStoredCode(Entry(u"P0300", u"Random misfire", 0x7E8));
    result.AddStoredCode(Entry(u"P1234", u"", 0x10));
    result.AddPendingCode(Entry(u"U0100", u"Lost communication", 0));
    page->ShowTroubleCodes(result);
    EXPECT_EQ((Table{{"P0300", "Random misfire", "$7E8"},
                     {"P1234", "Unknown Diagnostic Trouble Code", "$10"}}),
              Rows(page->GetStoredList()));
    EXPECT_EQ((Table{{"U0100", "Lost communication", "$00"}}), Rows(page->GetPendingList()));
    // A list without codes shows one row with its message in the middle column and nothing beside
    // it.
    EXPECT_EQ((Table{{"", "No Permanent Codes Detected", ""}}), Rows(page->GetPermanentList()));
    EXPECT_EQ(2u, page->GetStoredCodeCount());
    EXPECT_EQ(1, page->GetCheckEngineLight()->GetState());

    // Pending codes alone leave the lamp off; the MIL alone lights it.
    ObdiiScanTroubleCodesEvent pendingOnly;
    pendingOnly.AddPendingCode(Entry(u"P0171", u"Lean", 0x7E8));
    page->ShowTroubleCodes(pendingOnly);
    // A new result replaces all the rows of the one before; the two stored codes are gone.
    EXPECT_EQ((Table{{"", "No Trouble Codes Detected", ""}}), Rows(page->GetStoredList()));
    // The placeholder is a row but not a code, so the row count of the list can't stand in for
    // this count.
    EXPECT_EQ(0u, page->GetStoredCodeCount());
    EXPECT_EQ(2, page->GetCheckEngineLight()->GetState());
    ObdiiGetMiscDtcInfoEvent milOn;
    milOn.SetMilOn(true);
    page->SetMiscDtcInfo(milOn);
    EXPECT_EQ(1, page->GetCheckEngineLight()->GetState());
    // The page keeps the MIL state apart from the codes: an empty scan does not put the lamp out,
    // only the next misc info does.
    page->ShowTroubleCodes(ObdiiScanTroubleCodesEvent());
    EXPECT_EQ((Table{{"", "No Pending Codes Detected", ""}}), Rows(page->GetPendingList()));
    EXPECT_EQ(1, page->GetCheckEngineLight()->GetState());
    // A default misc info has the MIL off, and with no stored code left the lamp goes to 2.
    page->SetMiscDtcInfo(ObdiiGetMiscDtcInfoEvent());
    EXPECT_EQ(2, page->GetCheckEngineLight()->GetState());
}

TEST_F(TroubleCodeFrameTest, ClearAsksFirstAndQueuesClearScanAndMiscInOrder)
{
    // The hook answers each box in place of the user and records it; without it the modal box
    // would wait for an answer that never comes.
    AnsweringDialogHook hook(wxID_NO);
    Click(page, 17513);
    ASSERT_EQ(1u, hook.shown.size());
    EXPECT_EQ("Confirm Action", hook.shown[0].caption);
    EXPECT_EQ(TroubleCodeFrame::BuildClearConfirmation().utf8_string(), hook.shown[0].message);
    // Position 0 means that the message begins with this text, not merely that it contains it.
    EXPECT_EQ(0u, hook.shown[0].message.find("You are about to clear the Diagnostic Trouble "
                                             "Codes.\n\nThis will clear"));
    EXPECT_NE(std::string::npos,
              hook.shown[0].message.find("cleared.\n\nAre you sure you want to continue?\n"));
    EXPECT_TRUE(hook.shown[0].style & wxICON_WARNING);
    // Answering No leaves the queue empty, so the codes in the vehicle are not touched.
    EXPECT_TRUE(RequestTypes().empty());

    hook.SetAnswer(wxID_YES);
    // The click answered with No went through the connection check as well, so its entry has to go
    // before the next click is judged.
    checks.clear();
    Click(page, 17513);
    // The order matters: the scan and the misc info follow the clear, so the page ends up showing
    // what the vehicle reports afterwards. RequestTypes also empties the queue for the next check.
    EXPECT_EQ((std::vector<wxEventType>{ObdiiWorkerClearTroubleCodesEventType,
                                        ObdiiWorkerScanTroubleCodesEventType,
                                        ObdiiWorkerGetMiscDtcInfoEventType}),
              RequestTypes());
    // The clear asks without proceeding after a connect; the read behind it with.
    EXPECT_EQ((std::vector<bool>{false, true}), checks);

    // A refused connection check: no box, nothing queued.
    connectionAnswer = false;
    Click(page, 17513);
    Click(page, 17512);
    // Still the two boxes from the earlier clear clicks: the connection check comes before the
    // question, and neither refused click adds one.
    EXPECT_EQ(2u, hook.shown.size());
    EXPECT_TRUE(RequestTypes().empty());
    connectionAnswer = true;
    // Reading queues the same last two requests as a clear, without asking anything.
    Click(page, 17512);
    EXPECT_EQ((std::vector<wxEventType>{ObdiiWorkerScanTroubleCodesEventType,
                                        ObdiiWorkerGetMiscDtcInfoEventType}),
              RequestTypes());
}

TEST_F(TroubleCodeFrameTest, PrintBodyHoldsStoredAndPendingRowsEscaped)
{
    ObdiiScanTroubleCodesEvent result;
    result.AddStoredCode(Entry(u"P0300", u"Misfire <cyl & more>", 0x7E8));
    // The permanent code is there to be left out: the expected body below has no section and no
    // row for P0420.
    result.AddPermanentCode(Entry(u"P0420", u"Catalyst", 0x7E8));
    page->ShowTroubleCodes(result);
    // The body is compared character by character, so the runs of spaces in these pieces are part
    // of the expectation.
    auto section = [](const wxString &heading, const wxString &rows) {
        return heading + wxS("  <font face=Verdana size=-1>") +
               wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") +
               wxS("   <tr>    <th><b>DTC</b></th>    <th><b>Description</b></th>    "
                   "<th><b>ECU</b></th>   </tr>") +
               rows + wxS("  </table>  </font>  <br>");
    };
    auto cell = [](const wxString &text) {
        return wxS("    <td valign=middle align=left>&nbsp;") + text + wxS("    </td>");
    };
    // The markup characters of the description must arrive escaped, "<cyl & more>" as "&lt;cyl
    // &amp; more&gt;", or the printout would read them as a tag. The empty pending list prints its
    // placeholder row like a normal one.
    const wxString expected =
        wxS("<html> <head> <title></title> </head> <body>  <br>") +
        section(wxS("  <h3><u>Trouble&nbsp;Codes</u></h3><br>"),
                wxS("   <tr>") + cell(wxS("P0300")) + cell(wxS("Misfire &lt;cyl &amp; more&gt;")) +
                    cell(wxS("$7E8")) + wxS("   </tr>")) +
        wxS("  <br>") +
        section(wxS("  <h3><u>Pending&nbsp;Codes</u></h3><br>"),
                wxS("   <tr>") + cell(wxString()) + cell(wxS("No Pending Codes Detected")) +
                    cell(wxString()) + wxS("   </tr>")) +
        wxS(" </body></html>");
    EXPECT_EQ(expected.utf8_string(), page->BuildPrintBody().utf8_string());
    EXPECT_TRUE(page->CanPrint());
    // The caller owns the returned printout, so it is held in a smart pointer.
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    ASSERT_NE(nullptr, printout);
    // Checks only that the title contains this text; whatever stands around it is left open.
    EXPECT_NE(wxNOT_FOUND, printout->GetTitle().Find(wxS(" - Trouble Codes")));
}

TEST_F(TroubleCodeFrameTest, ExtraInfoShowsSevenRowsFromTheLastMiscInfo)
{
    // Reads the dialog at the moment it would open. Registering in the constructor and
    // unregistering in the destructor ties the hook to this test, so it cannot catch dialogs of a
    // later one.
    struct DialogReader : wxModalDialogHook {
        DialogReader() { Register(); }
        ~DialogReader() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            // A dialog of another type is cancelled too but leaves the members empty, so the
            // expectations below would fail.
            auto *info = dynamic_cast<TroubleCodeExtraInfoDialog *>(dialog);
            if (info) {
                id = dialog->GetId();
                caption = dialog->GetTitle().utf8_string();
                for (long row = 0; row < info->GetListCtrl()->GetItemCount(); ++row)
                    values.push_back(info->GetListCtrl()->GetItemText(row, 1).utf8_string());
            }
            // Any value other than wxID_NONE keeps the dialog from showing and becomes the result
            // of ShowModal.
            return wxID_CANCEL;
        }
        // Exit is pure virtual in the base class, so it needs a body even with nothing to do.
        void Exit(wxDialog *) override {}
        int id = 0;
        std::string caption;
        std::vector<std::string> values;
    } reader;
    // Not connected (the worker has no connection in this test): every value is "N/A".
    ObdiiGetMiscDtcInfoEvent info;
    // Real values are set on purpose: "N/A" in all seven rows then comes from the missing
    // connection and not from an empty record.
    info.SetMilOn(true);
    info.SetMilDistance(152);
    page->SetMiscDtcInfo(info);
    Click(page, 17514);
    EXPECT_EQ(10351, reader.id);
    EXPECT_EQ("Trouble Code Extra Info", reader.caption);
    EXPECT_EQ(std::vector<std::string>(7, "N/A"), reader.values);
}

TEST_F(TroubleCodeFrameTest, ExtraInfoShowsEveryDescriptionWholeAndEveryRow)
{
    ObdiiGetMiscDtcInfoEvent info;
    // Created directly and shown without ShowModal, so that the test can go on and measure it
    // while it is open.
    TroubleCodeExtraInfoDialog dialog(&info, page, 10351, wxS("Trouble Code Extra Info"),
                                      wxDefaultPosition, wxSize(400, 300),
                                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.Show();
    // Column widths and item positions mean something only after the pending size and idle events
    // have run.
    ProcessEventsAndIdle();
    wxListCtrl *list = dialog.GetListCtrl();
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        columns += list->GetColumnWidth(column);
        for (long row = 0; row < list->GetItemCount(); ++row)
            EXPECT_GE(list->GetColumnWidth(column),
                      list->GetTextExtent(list->GetItemText(row, column)).x + 8)
                << list->GetItemText(row, column);
    }
    // No horizontal scrolling, and the last row is in view.
    EXPECT_GE(list->GetClientSize().x, columns);
    wxRect last;
    // The rectangle is used right after, so a failed lookup ends the test here. Its coordinates
    // are relative to the client area, which makes the bottom comparable with the client height.
    ASSERT_TRUE(list->GetItemRect(list->GetItemCount() - 1, last));
    EXPECT_LE(last.GetBottom(), list->GetClientSize().y);
    dialog.Hide();
}

TEST(TroubleCodeExtraInfo, ValuesWhileConnectedTellARealZeroFromAnUnreadValue)
{
    ObdiiGetMiscDtcInfoEvent info;
    info.SetMilOn(true);
    info.SetFreezeFrameDtc(u"P0301");
    info.SetMilDistance(152);
    // A warm-up count of zero is a real reading and shows as "0", while the fields never set below
    // it show "N/A".
    info.SetWarmUpsSinceCleared(0);
    // As 32 unsigned bits, -1 is 4294967295. It must not be taken for the mark of an unread value.
    info.SetTimeSinceCleared(-1); // shown as the unsigned value it carries
    std::vector<std::string> values;
    for (int row = 0; row < TroubleCodeExtraInfoDialog::kRowCount; ++row)
        values.push_back(TroubleCodeExtraInfoDialog::FormatValue(&info, row, true).utf8_string());
    // In row order: MIL, freeze frame code, distance with the MIL on, warm-ups, distance since
    // clearing, a row left unset here, and time since clearing.
    EXPECT_EQ((std::vector<std::string>{"On", "P0301", "152", "0", "N/A", "N/A", "4294967295"}),
              values);
    // The page's empty record before any read.
    std::vector<std::string> empty;
    for (int row = 0; row < TroubleCodeExtraInfoDialog::kRowCount; ++row)
        empty.push_back(TroubleCodeExtraInfoDialog::FormatValue(nullptr, row, true).utf8_string());
    // FormatValue accepts a null record. The MIL row then says "Off" instead of "N/A", as it has
    // no unread state of its own.
    EXPECT_EQ((std::vector<std::string>{"Off", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"}), empty);

    // The worker's distances in the vehicle's units are shown as they come.
    info.SetMilDistanceText(u"945 miles");
    // Both the number and the text are set, and the text wins: 2414 must not appear in the row.
    // The earlier 152 gives way to "945 miles" in the same way.
    info.SetDistanceSinceCleared(2414);
    info.SetDistanceSinceClearedText(u"1500 miles");
    EXPECT_EQ("945 miles", TroubleCodeExtraInfoDialog::FormatValue(&info, 2, true).utf8_string());
    EXPECT_EQ("1500 miles", TroubleCodeExtraInfoDialog::FormatValue(&info, 4, true).utf8_string());
    // Without a connection even a value that was read is hidden.
    EXPECT_EQ("N/A", TroubleCodeExtraInfoDialog::FormatValue(&info, 2, false).utf8_string());
}

TEST(CheckEngineLight, PaintsNinetyPercentImageInABlackFrameInTheStateColour)
{
    testsupport::TempDir folder;
    // State 1 is orange and 2 is green. Everything else, including the out-of-range 3 and -1, must
    // fall back to the grey of state 0.
    struct Case {
        int state;
        Rgb lamp;
    } cases[] = {{1, {255, 102, 0}}, {2, {0, 204, 0}}, {0, {96, 96, 96}}, {3, {96, 96, 96}},
                 {-1, {96, 96, 96}}};
    for (const Case &c : cases) {
        // The added 1 keeps the minus sign out of the file name: the states -1 to 3 give lamp0.png
        // to lamp4.png.
        const std::string path = folder.File("lamp" + std::to_string(c.state + 1) + ".png");
        wxImage image = RenderToPng(wxSize(100, 100), path, [&](wxDC &dc) {
            CheckEngineLightPanel::Render(dc, wxSize(100, 100), c.state);
        });
        ASSERT_TRUE(image.IsOk());
        // The oil filler of the pictogram: (2350, 150) of its units in the 90 x 90 image at (5, 5).
        EXPECT_EQ(c.lamp, PixelAt(image, 45, 7)) << c.state;
        // The frame and the image's own background are black, the hole too.
        EXPECT_EQ((Rgb{0, 0, 0}), PixelAt(image, 2, 50));
        EXPECT_EQ((Rgb{0, 0, 0}), PixelAt(image, 97, 97));
        EXPECT_EQ((Rgb{0, 0, 0}), PixelAt(image, 48, 35));
    }
    // 105 x 101: margins 10 and 10, the image at (5, 5), 95 x 91.
    wxImage odd = RenderToPng(wxSize(105, 101), folder.File("odd.png"), [](wxDC &dc) {
        CheckEngineLightPanel::Render(dc, wxSize(105, 101), 1);
    });
    // The x follows the width of the image: 2350 * 0.01928 is about 45.3 for an image 100 wide and
    // 43.0 at 95, so with the margin of 5 it lands at 48. The y is one pixel below the top edge of
    // the image.
    EXPECT_EQ((Rgb{255, 102, 0}), PixelAt(odd, 5 + 2350 * 0.01928 * 0.95, 5 + 1));
    // A client area without pixels draws nothing.
    wxImage none = RenderToPng(wxSize(20, 20), folder.File("none.png"), [](wxDC &dc) {
        CheckEngineLightPanel::Render(dc, wxSize(0, 20), 1);
    });
    // White is the untouched background; even the black frame is not painted.
    EXPECT_EQ((Rgb{255, 255, 255}), PixelAt(none, 10, 10));
}

} // namespace

namespace {

TEST_F(TroubleCodeFrameTest, OnlyAFailedClearIsToldToTheUser)
{
    // The result is handed straight to the page's static function, so no worker or connection is
    // involved. The hook also keeps the failure box from blocking the test.
    AnsweringDialogHook hook(wxID_OK);
    TroubleCodeFrame::ReportClearResult(frame, ObdiiClearTroubleCodesEvent(true));
    EXPECT_TRUE(hook.shown.empty());
    TroubleCodeFrame::ReportClearResult(frame, ObdiiClearTroubleCodesEvent(false));
    ASSERT_EQ(1u, hook.shown.size());
    EXPECT_EQ("Clear Trouble Codes", hook.shown[0].caption);
    EXPECT_NE(std::string::npos, hook.shown[0].message.find("could not be cleared"));
}

} // namespace

// A long description shows whole while the page has room, in the desktop's fonts and the
// second set: the column grows to it, and the three lists keep their columns under one another.
TEST_F(TroubleCodeFrameTest, LongDescriptionsShowWholeInColumnsAlignedAcrossTheLists)
{
    // The column can only grow as far as the page has room, so the window is made wide first and
    // its layout is run before any rows arrive.
    frame->SetSize(wxSize(1280, 800));
    ProcessEventsAndIdle();
    ObdiiScanTroubleCodesEvent result;
    // Only the stored list gets a long text. The other two hold a short row and a placeholder, so
    // their equal widths below can only come from the lists being sized together.
    result.AddStoredCode(Entry(u"P0711",
                               u"Transmission fluid temperature sensor \"A\" circuit range or "
                               u"performance, signal outside the expected band",
                               0x7E9));
    result.AddStoredCode(Entry(u"P0300", u"Random misfire", 0x7E8));
    result.AddPendingCode(Entry(u"U0100", u"Lost communication", 0));
    page->ShowTroubleCodes(result);
    ProcessEventsAndIdle();
    const std::vector<wxListCtrl *> lists = {page->GetStoredList(), page->GetPermanentList(),
                                             page->GetPendingList()};
    for (wxListCtrl *list : lists) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(column);
            // The helper returns the cells that are cut, so a failure prints their texts, and the
            // trace adds the column.
            EXPECT_EQ(sizing::CutListCells(list, column), std::vector<std::string>{});
            // The stored list is the measure for the other two; a difference in any column would
            // break the alignment from one list to the next.
            EXPECT_EQ(list->GetColumnWidth(column), lists[0]->GetColumnWidth(column));
        }
    }
    // Wider than its given width: the description had room to take.
    EXPECT_GT(lists[0]->GetColumnWidth(1), 450);
    // The wider columns must not be paid for by other texts on the page.
    EXPECT_EQ(sizing::CutTexts(page), std::vector<std::string>{});
}
