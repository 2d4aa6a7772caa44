// Drag-strip run files through the page's buttons: real ".drg" files saved in the enciphered
// container and read back, plain XML files written here (a hand-written one with a capital root
// and only the quarter-mile time), bad files and their messages; printing and the preview of the
// slip; the export of the white slip into a picture.
#include <wx/filename.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/radiobox.h>

#include <fstream>

#include "base/xml/xmlfunctions.h"
#include "brevik/app/privatelabel.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/tools/dragstriprunfile.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "dragstrippagetestsupport.h"
#include "dragstriptestsupport.h"
#include "support/tempdir.h"

using dragstriptest::PixelAt;
using dragstriptest::Rgb;

namespace {

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

DragStripTimeSlip Numbered()
{
    DragStripTimeSlip slip;
    slip.time_slip_time = 1699999999;
    double value = 0.1234567;
    for (const DragStripValueField &field : kDragStripValueFields) {
        slip.*field.member = value;
        value = value * 1.7 + 0.25;
    }
    return slip;
}

class RunFileTest : public dragstriptest::DragStripPageTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        dragstriptest::DragStripPageTest::TearDown();
    }
    // The file dialogs answer OK with the path and keep what they were asked.
    void Choose(const std::string &path)
    {
        SetFileDialogRunner([this, path](wxFileDialog &dialog, wxString &chosen) {
            titles.push_back(dialog.GetMessage().utf8_string());
            wildcards.push_back(dialog.GetWildcard().utf8_string());
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }
    void Load(const std::string &path)
    {
        Choose(path);
        Click(DragStripFrame::kLoadRunId);
    }

    testsupport::TempDir folder;
    std::vector<std::string> titles, wildcards;
};

} // namespace

TEST_F(RunFileTest, SaveThenLoadGivesTheEighteenValuesBackToTheMillionth)
{
    AnsweringDialogHook boxes(wxID_OK);
    const std::string path = folder.File("run.drg");
    DragStripTimeSlip slip = Numbered();
    slip.reaction_time = 0.4999996;
    page->SetTimeSlip(slip);
    Choose(path);
    Click(DragStripFrame::kSaveRunId);
    EXPECT_EQ(titles.back(), "Save Drag Strip Run");
    EXPECT_EQ(wildcards.back(), "Drag Strip Files (*.drg)|*.drg|All Files (*.*)|*.*||");
    // Stored in the container, not as plain text.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("quarter_mile_time"), std::string::npos);

    page->SetTimeSlip(DragStripTimeSlip());
    Load(path);
    EXPECT_EQ(titles.back(), "Open Drag Strip Run");
    EXPECT_TRUE(boxes.shown.empty());
    const DragStripTimeSlip &back = page->GetTimeSlip();
    EXPECT_EQ(back.time_slip_time, slip.time_slip_time);
    EXPECT_EQ(back.reaction_time, 0.5);
    for (const DragStripValueField &field : kDragStripValueFields)
        EXPECT_NEAR(back.*field.member, slip.*field.member, 1e-6) << PString(field.name).ToWxString().utf8_string();
    // The slip shows the stored date, not the loading time.
    const wxString date = wxDateTime(static_cast<time_t>(slip.time_slip_time)).Format(wxS("%A, %B %d, %Y"));
    EXPECT_NE(page->GetHtmlWindow()->ToText().Find(date), wxNOT_FOUND);
}

TEST_F(RunFileTest, APlainFileWithACapitalRootAndOneValueReadsTheRestAsZero)
{
    AnsweringDialogHook boxes(wxID_OK);
    const std::string path = folder.File("hand.drg");
    WriteText(path, "<?xml version=\"1.0\"?>\n<BREVIKPRO_DRAG_STRIP_RUN>\n <time_slip_data>\n"
                    "  <unknown>5</unknown>\n  <quarter_mile_time>12.345678</quarter_mile_time>\n"
                    "  <eighth_mile_speed>fast</eighth_mile_speed>\n"
                    " </time_slip_data>\n</BREVIKPRO_DRAG_STRIP_RUN>\n");
    page->SetTimeSlip(Numbered());
    Load(path);
    EXPECT_TRUE(boxes.shown.empty());
    DragStripTimeSlip expected;
    expected.quarter_mile_time = 12.345678;
    const DragStripTimeSlip &read = page->GetTimeSlip();
    EXPECT_EQ(read.time_slip_time, 0);
    for (const DragStripValueField &field : kDragStripValueFields)
        EXPECT_EQ(read.*field.member, expected.*field.member) << PString(field.name).ToWxString().utf8_string();
}

TEST_F(RunFileTest, BadFilesGiveTheirMessageAndLeaveTheSlipAlone)
{
    struct Case
    {
        const char *name;
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"text.drg", "this is not XML at all <", "Failed to load drag strip run information!"},
        {"empty.drg", "", "Failed to load drag strip run information!"},
        {"root.drg", "<dyno_pull><time_slip_data/></dyno_pull>", "Invalid drag strip run information file!"},
        {"nodata.drg", "<brevikpro_drag_strip_run><slip/></brevikpro_drag_strip_run>",
         "Invalid drag strip run information file!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringDialogHook boxes(wxID_OK);
        WriteText(folder.File(c.name), c.text);
        page->SetTimeSlip(Numbered());
        Load(folder.File(c.name));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Error");
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_EQ(page->GetTimeSlip().quarter_mile_time, Numbered().quarter_mile_time);
    }
    // A file that is not there reads as one that does not open.
    AnsweringDialogHook boxes(wxID_OK);
    Load(folder.File("missing.drg"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Failed to load drag strip run information!");
}

TEST_F(RunFileTest, ASaveThatFailsSaysSo)
{
    AnsweringDialogHook boxes(wxID_OK);
    Choose(folder.File("no/such/folder/run.drg"));
    Click(DragStripFrame::kSaveRunId);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].message, "Failed to save drag strip run information!");
}

TEST_F(RunFileTest, ALoadedRunShowsItsSlipsTimeAndSpeedOnTheStatusLineInEitherUnit)
{
    DragStripTimeSlip slip;
    slip.quarter_mile_time = 12.212;
    slip.quarter_mile_speed = 110.6;
    slip.four_hundred_meter_time = 12.150;
    slip.four_hundred_meter_speed = 177.5;
    const std::string path = folder.File("run.drg");
    ASSERT_TRUE(SaveDragStripRunFile(PString(wxString::FromUTF8(path)), PString(GetDragStripRunFileTag()), slip));
    AnsweringDialogHook boxes(wxID_OK);
    Load(path);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Text(page->GetTimeText()), "12.212 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "110.600 mph");
    EXPECT_EQ(Text(page->GetDistanceText()), "0.250 miles");
    page->GetUnitSystemRadio()->SetSelection(1);
    wxCommandEvent change(wxEVT_RADIOBOX, DragStripFrame::kUnitSystemId);
    page->GetEventHandler()->ProcessEvent(change);
    // The metric slip finishes at 400 m.
    EXPECT_EQ(Text(page->GetTimeText()), "12.150 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "177.5 km/h");
    EXPECT_EQ(Text(page->GetDistanceText()), "400.0 meters");
    // The slip on screen says km/h too.
    EXPECT_NE(page->GetHtmlWindow()->ToText().Find(wxS("km/h")), wxNOT_FOUND);
    EXPECT_EQ(page->GetHtmlWindow()->ToText().Find(wxS("kmh")), wxNOT_FOUND);
}

TEST_F(RunFileTest, ALoadDuringTheCountdownLeavesTheTreeAndTheStatus)
{
    AnsweringDialogHook boxes(wxID_OK);
    const std::string path = folder.File("run.drg");
    ASSERT_TRUE(SaveDragStripRunFile(PString(wxString::FromUTF8(path)), PString(GetDragStripRunFileTag()),
                                     Numbered()));
    Arm(3);
    Tick(500);
    Load(path);
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -2);
    EXPECT_EQ(Text(page->GetTimeText()), "0.000 sec");
    EXPECT_EQ(page->GetTimeSlip().time_slip_time, Numbered().time_slip_time);
    Tick(1000);
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -1);
}

TEST_F(RunFileTest, ThePrintoutIsTheWhiteSlipUnderItsTitleAndPrintTimeSlipRunsThePrintCommand)
{
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    ASSERT_TRUE(printout);
    EXPECT_EQ(printout->GetTitle(), GetEditionTitle() + wxS(" Time Slip"));
    EXPECT_TRUE(page->CanPrint());

    // The main window's print command asks the active page and opens its print dialog.
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    ASSERT_EQ(frame->GetActivePage(), page);
    AnsweringDialogHook boxes(wxID_CANCEL);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Click(DragStripFrame::kPrintTimeSlipId);
    ProcessEventsAndIdle();
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A preview lays the slip out on a page.
    wxPrintPreview preview(page->GetPrintHtml(), page->GetPrintHtml());
    ASSERT_TRUE(preview.IsOk());
    EXPECT_GE(preview.GetMaxPage(), 1);
}

TEST_F(RunFileTest, TheExportRendersTheWhiteSlipAtTheScaleThatFitsIt)
{
    frame->ShowPage(page);
    page->SetTimeSlip(Numbered());
    page->RefreshTimeSlip();
    ProcessEventsAndIdle();
    wxHtmlContainerCell *cell = page->GetHtmlWindow()->GetInternalRepresentation();
    ASSERT_NE(cell, nullptr);
    const double w = cell->GetWidth(), h = cell->GetHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_DOUBLE_EQ(page->TimeSlipExportScale(1000, 300), std::min(1000 / w, 300 / h));
    EXPECT_DOUBLE_EQ(page->TimeSlipExportScale(2 * w, 3 * h), 2.0);

    // Through the button: options answered 1000 x 300 PNG, the file dialog with a path.
    const std::string path = folder.File("slip.png");
    Choose(path);
    struct Options : wxModalDialogHook
    {
        Options() { Register(); }
        ~Options() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            if (auto *options = dynamic_cast<ImageExportOptionsDialog *>(dialog)) {
                title = options->GetTitle().utf8_string();
                return wxID_OK;
            }
            return wxID_OK;
        }
        void Exit(wxDialog *) override {}
        std::string title;
    } options;
    Click(DragStripFrame::kExportId);
    EXPECT_EQ(options.title, "Image Export Options");
    EXPECT_EQ(titles.back(), "Export Time Slip");
    // The chosen type's filter first, so a name typed without an extension gets the type's.
    EXPECT_EQ(wildcards.back(), "PNG Images (*.png)|*.png|All Files (*.*)|*.*");
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(saved.GetSize(), wxSize(ImageExportOptionsDialog::kDefaultWidth,
                                      ImageExportOptionsDialog::kDefaultHeight));

    // Rendered directly at 1000 x 300: white around the card, the black frame and the red
    // reaction time of a start before green inside it.
    DragStripTimeSlip early = Numbered();
    early.reaction_time = 0.1;
    page->SetTimeSlip(early);
    const wxImage image = page->RenderTimeSlipImage(1000, 300);
    ASSERT_EQ(image.GetSize(), wxSize(1000, 300));
    EXPECT_EQ(PixelAt(image, 999, 299), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 255, 255}));
    // The frame of one pixel at the card's scale: dark, if smoothed at a fractional one.
    int black = 0, red = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const Rgb c = PixelAt(image, x, y);
            black += c.r < 100 && c.g < 100 && c.b < 100 ? 1 : 0;
            red += (c.r > c.g + 80 && c.r > c.b + 80) ? 1 : 0;
        }
    }
    EXPECT_GT(black, 100);
    EXPECT_GT(red, 5);
    EXPECT_EQ(image.ConvertToGreyscale().GetRed(10, 10), 255);
}

// The picture holds the whole slip, down to the quarter-mile time and speed, at every size the
// options offer: the slip is laid out at the picture's width and scaled until it fits (a picture
// too small for any text grows to it).
TEST_F(RunFileTest, TheExportHoldsEveryRowAtEachOfferedSize)
{
    frame->ShowPage(page);
    page->SetTimeSlip(Numbered());
    page->RefreshTimeSlip();
    ProcessEventsAndIdle();
    const wxString html = page->BuildTimeSlipHtml(Numbered(), true);
    ASSERT_NE(html.find(wxS("1/4 Mile ET")), wxString::npos);
    ASSERT_NE(html.find(wxS("1/4 Mile Speed")), wxString::npos);
    using Options = ImageExportOptionsDialog;
    const wxSize sizes[] = {
        {Options::kDefaultWidth, Options::kDefaultHeight},
        {640, 480}, {1024, 768}, {1600, 400}, {400, 1600},
        {Options::kMinWidth, Options::kMinHeight},
        {Options::kMinWidth, Options::kMaxSide},
        {Options::kMaxSide, Options::kMinHeight},
        {Options::kMaxSide, Options::kMaxSide},
    };
    for (const wxSize &size : sizes) {
        const wxImage image = page->RenderTimeSlipImage(size.x, size.y);
        const DragStripFrame::TimeSlipFit fit = page->GetLastExportFit();
        ASSERT_TRUE(image.IsOk()) << size.x << "x" << size.y;
        EXPECT_GE(image.GetWidth(), size.x);
        EXPECT_GE(image.GetHeight(), size.y);
        EXPECT_LE(fit.width, image.GetWidth()) << size.x << "x" << size.y;
        EXPECT_LE(fit.height, image.GetHeight()) << size.x << "x" << size.y;
        ASSERT_GT(fit.height, 0);
        // Never smaller than 40% of the page's size: below that the picture grows.
        EXPECT_GE(fit.scale, 0.4) << size.x << "x" << size.y;
        // Sizes with room for text keep the size asked for.
        if (size.x >= 400 && size.y >= 400) {
            EXPECT_EQ(image.GetSize(), size);
        }
        // The last rows are drawn: ink in the bottom fifth of the laid-out slip.
        int ink = 0;
        for (int y = fit.height * 4 / 5; y < fit.height; ++y)
            for (int x = 0; x < std::min(fit.width, image.GetWidth()); ++x)
                ink += image.GetRed(x, y) < 128 ? 1 : 0;
        EXPECT_GT(ink, 0) << size.x << "x" << size.y;
    }
}

TEST(DragStripRunDocument, TheSavedDocumentHoldsTheEighteenElementsInOrder)
{
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> document(
        WriteDragStripRun(Numbered(), PString(u"brevikpro_drag_strip_run")), XmlDeleteNode);
    PString text;
    ASSERT_TRUE(XmlSaveDocumentToString(document.get(), text));
    const std::string xml = text.ToWxString().utf8_string();
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"), std::string::npos);
    size_t at = xml.find("<brevikpro_drag_strip_run>");
    ASSERT_NE(at, std::string::npos);
    at = xml.find("<time_slip_data>", at);
    ASSERT_NE(at, std::string::npos);
    at = xml.find("<time_slip_time>1699999999</time_slip_time>", at);
    ASSERT_NE(at, std::string::npos);
    for (const DragStripValueField &field : kDragStripValueFields) {
        const size_t next = xml.find("<" + PString(field.name).ToWxString().utf8_string() + ">", at);
        ASSERT_NE(next, std::string::npos) << PString(field.name).ToWxString().utf8_string();
        at = next;
    }
    EXPECT_NE(xml.find("<reaction_time>0.123457</reaction_time>"), std::string::npos);
}
