// Printing from a real main window: the printable area, the header and footer HTML (with fleet
// values from a real fleet database file), the update-UI state of the print commands and a print
// preview of a page's printout.
#include <fstream>

#include <gtk/gtk.h>

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>

#include "base/text/pstring.h"
#include "brevik/app/privatelabel.h"
#include "brevik/pages/printpreviewcommand.h"
#include "brevik/pages/printrunner.h"
#include "fleetdb/fleetdatabase.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

// A page with printable content and print options of its own, answered as the test says.
class PrintablePage : public TorvaneChildFrame
{
public:
    explicit PrintablePage(TorvaneFrame *parent) : m_frame(parent)
    {
        Create(parent, wxID_ANY, wxS("Printable"));
    }
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override
    {
        auto *printout = new wxHtmlPrintout(wxS("Printable"));
        printout->SetHeader(m_frame->BuildPrintHeaderHtml());
        printout->SetFooter(TorvaneFrame::BuildPrintFooterHtml());
        printout->SetHtmlText(wxS("<p>Engine speed 850 rpm</p>"));
        ++printouts;
        return printout;
    }
    bool AskPrintOptions(wxWindow *parent) override
    {
        ++optionsAsked;
        optionsParent = parent;
        return optionsAnswer;
    }
    int printouts = 0;
    int optionsAsked = 0;
    wxWindow *optionsParent = nullptr;
    bool optionsAnswer = true;

private:
    TorvaneFrame *m_frame;
};

class TorvaneFramePrintTest : public MainFrameTest
{
protected:
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }
    wxPreviewFrame *FindPreview()
    {
        for (wxWindow *child : frame->GetChildren()) {
            if (auto *preview = dynamic_cast<wxPreviewFrame *>(child))
                return preview;
        }
        return nullptr;
    }
};

const char kHeaderStart[] =
    "<table border=1 width=\"100%\"></table><font face=Verdana size=2><table border=0 "
    "cellspacing=0 cellpadding=4 width=\"100%\"> <tr>  <td width=\"80%\" valign=middle "
    "align=left>   <table border=0 cellspacing=0 cellpadding=0 width=\"100%\">    <tr>     <td "
    "width=\"15%\" valign=middle align=left>      <b>Name:</b>     </td>     <td width=\"85%\" "
    "valign=middle align=left>";
const char kHeaderMiddle[] =
    "     </td>    </tr>    <tr>     <td width=\"15%\" valign=middle align=left>      "
    "<b>Vehicle:</b>     </td>     <td width=\"85%\" valign=middle align=left>";
const char kHeaderEnd[] =
    "     </td>    </tr>   </table>  </td>  <td width=\"20%\" valign=middle align=right>   <img "
    "src=\"memory:rudevari_rira.png\">  </td> </tr></table></font><table border=1 "
    "width=\"100%\"></table>";

std::string Header(const std::string &owner, const std::string &vehicle)
{
    return kHeaderStart + owner + kHeaderMiddle + vehicle + kHeaderEnd;
}

} // namespace

TEST_F(TorvaneFramePrintTest, PageSetupDataAndPrintableArea)
{
    wxPageSetupDialogData *data = frame->GetPageSetupData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPrintData().GetPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(data->GetMarginTopLeft(), wxPoint(10, 10));
    EXPECT_EQ(data->GetMarginBottomRight(), wxPoint(10, 10));
    EXPECT_TRUE(data->GetDefaultMinMargins());
    const wxSize paper = data->GetPaperSize();
    ASSERT_GT(paper.x, 200);
    EXPECT_EQ(frame->GetPrintableArea(),
              wxSize(static_cast<int>((paper.x - 20) * 3.54), (paper.y - 40) * 3));

    // Margins of their own: the height takes top and bottom twice.
    data->SetMarginTopLeft(wxPoint(15, 5));
    data->SetMarginBottomRight(wxPoint(25, 7));
    EXPECT_EQ(frame->GetPrintableArea(), wxSize(static_cast<int>((paper.x - 40) * 3.54),
                                                static_cast<int>((paper.y - 24) * 3.0)));
}

TEST_F(TorvaneFramePrintTest, HeaderCarriesEscapedFleetValues)
{
    testsupport::TempDir folder;
    FleetDatabase fleet;
    ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(folder.File("fleet.vdb"))),
                         kFleetDbOpenCreate | kFleetDbOpenUpgrade),
              kFleetDbSuccess);
    uint32_t key = 0;
    ASSERT_EQ(fleet.AddVehicle(key, PString(u"OBDII_GENERIC"), 0, PString(u"2004"),
                               PString(u"Volvo"), PString(u"V70"), PString(u"")),
              kFleetDbSuccess);
    ASSERT_EQ(fleet.SetRegistration(key, PString(u"AB-123")), kFleetDbSuccess);
    ASSERT_EQ(fleet.SetOwnerName(key, PString(u"Ann <b>Lee</b> & \"Sons\"")), kFleetDbSuccess);

    // The empty type still adds its blank: two blanks before the bracket.
    EXPECT_EQ(TorvaneFrame::BuildPrintHeaderHtml(&fleet, key).utf8_string(),
              Header("Ann &lt;b&gt;Lee&lt;/b&gt; &amp; &quot;Sons&quot;", "2004 Volvo V70  (AB-123)"));

    uint32_t marked = 0;
    ASSERT_EQ(fleet.AddVehicle(marked, PString(u"OBDII_GENERIC"), 0, PString(u"<i>1999</i>"),
                               PString(u"A&B"), PString(u"M"), PString(u"T")),
              kFleetDbSuccess);
    EXPECT_EQ(TorvaneFrame::BuildPrintHeaderHtml(&fleet, marked).utf8_string(),
              Header("", "&lt;i&gt;1999&lt;/i&gt; A&amp;B M T"));

    // Values that cannot be read leave their parts empty; the header is still whole.
    EXPECT_EQ(TorvaneFrame::BuildPrintHeaderHtml(&fleet, 9999).utf8_string(), Header("", ""));
    EXPECT_EQ(TorvaneFrame::BuildPrintHeaderHtml(nullptr, 0).utf8_string(), Header("", ""));
    EXPECT_EQ(frame->BuildPrintHeaderHtml().utf8_string(), Header("", ""));
}

TEST_F(TorvaneFramePrintTest, FooterCarriesProductPageNumberAndTime)
{
    const std::string footer = TorvaneFrame::BuildPrintFooterHtml().utf8_string();
    const std::string start =
        "<table border=1 width=\"100%\"></table><font face=Verdana size=2><table border=0 "
        "cellspacing=0 cellpadding=0 width=\"100%\"> <tr>  <td width=\"40%\" valign=top "
        "align=left>   Generated by " +
        GetEditionTitle().utf8_string() + " " + GetVersionString().utf8_string() +
        ".<br>   <font color=#0000FF>" + GetCompanyWebAddress().utf8_string() +
        "</font>  </td>  <td width=\"20%\" valign=top align=center>   -@PAGENUM@-  </td>  <td "
        "width=\"40%\" valign=top align=right>   Created: ";
    ASSERT_EQ(footer.substr(0, start.size()), start);
    const std::string end = "  </td> </tr></table></font>";
    ASSERT_GT(footer.size(), start.size() + end.size());
    EXPECT_EQ(footer.substr(footer.size() - end.size()), end);
    const std::string stamp = footer.substr(start.size(), footer.size() - start.size() - end.size());
    EXPECT_NE(stamp.find(' '), std::string::npos) << stamp;
    EXPECT_FALSE(TorvaneFrame::FormatCurrentDate().empty());
    EXPECT_FALSE(TorvaneFrame::FormatCurrentTime().empty());
}

TEST_F(TorvaneFramePrintTest, PrintCommandsFollowTheActivePage)
{
    EXPECT_TRUE(Enabled(10357));
    EXPECT_FALSE(Enabled(10358));
    EXPECT_FALSE(Enabled(10359));
    auto *plain = new RecordingPage(frame, wxS("Plain"), &journal);
    EXPECT_FALSE(Enabled(10358));
    EXPECT_FALSE(TorvaneFrame::CanPrintPage(plain));
    EXPECT_EQ(TorvaneFrame::GetPagePrintHtml(plain), nullptr);
    EXPECT_FALSE(TorvaneFrame::CanPrintPage(frame));
    EXPECT_EQ(TorvaneFrame::GetPagePrintHtml(frame), nullptr);
    // A page without print options of its own asks nothing.
    EXPECT_TRUE(plain->AskPrintOptions(frame));

    auto *printable = new PrintablePage(frame);
    EXPECT_TRUE(Enabled(10358));
    EXPECT_TRUE(Enabled(10359));
    frame->ShowPage(plain);
    EXPECT_FALSE(Enabled(10359));

    // Sent anyway for a page without content: nothing opens.
    wxCommandEvent preview(wxEVT_MENU, 10358);
    frame->GetEventHandler()->ProcessEvent(preview);
    EXPECT_EQ(FindPreview(), nullptr);
    EXPECT_EQ(printable->printouts, 0);
}

TEST_F(TorvaneFramePrintTest, PrintPreviewShowsThePagesPrintout)
{
    auto *printable = new PrintablePage(frame);
    ASSERT_EQ(frame->GetActivePage(), printable);
    wxCommandEvent preview(wxEVT_MENU, 10358);
    frame->GetEventHandler()->ProcessEvent(preview);
    ProcessEventsAndIdle();
    wxPreviewFrame *shown = FindPreview();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(printable->printouts, 2);
    EXPECT_EQ(shown->GetTitle(), GetEditionTitle() + wxS(" Print Preview"));
    EXPECT_EQ(shown->GetName(), wxS("frame"));
    EXPECT_TRUE(shown->IsShown());
    bool canvas = false;
    for (wxWindow *child : shown->GetChildren())
        canvas |= dynamic_cast<wxPreviewCanvas *>(child) != nullptr;
    EXPECT_TRUE(canvas);
    // Maximised or not, it fills the work area of the main window's screen.
    const wxRect area = wxDisplay(frame).GetClientArea();
    EXPECT_EQ(shown->GetScreenRect().Intersect(area), shown->GetScreenRect());
    EXPECT_EQ(shown->GetSize(), area.GetSize());
    shown->Close(true);
    ProcessEventsAndIdle();
    EXPECT_EQ(FindPreview(), nullptr);
}

// The page's own print options come before its preview and its print dialog, over the main
// window; cancelled, nothing is made or shown.
TEST_F(TorvaneFramePrintTest, ThePagesPrintOptionsComeFirstAndTheirCancelPrintsNothing)
{
    auto *printable = new PrintablePage(frame);
    printable->optionsAnswer = false;
    for (const int command : {10358, 10359}) {
        AnsweringDialogHook hook(wxID_CANCEL);
        wxCommandEvent event(wxEVT_MENU, command);
        frame->GetEventHandler()->ProcessEvent(event);
        ProcessEventsAndIdle();
        EXPECT_TRUE(hook.shown.empty()) << command;
        EXPECT_EQ(FindPreview(), nullptr) << command;
    }
    EXPECT_EQ(printable->optionsAsked, 2);
    EXPECT_EQ(printable->optionsParent, frame);
    EXPECT_EQ(printable->printouts, 0);

    printable->optionsAnswer = true;
    AnsweringDialogHook hook(wxID_CANCEL);
    wxCommandEvent print(wxEVT_MENU, 10359);
    frame->GetEventHandler()->ProcessEvent(print);
    ProcessEventsAndIdle();
    EXPECT_EQ(printable->optionsAsked, 3);
    EXPECT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(printable->printouts, 1);
}

// Whatever the dialog answers, its data is copied back into the page-setup data.
TEST_F(TorvaneFramePrintTest, PageSetupCopiesTheDialogsDataBack)
{
    frame->GetPageSetupData()->SetMarginTopLeft(wxPoint(12, 14));
    for (const int answer : {wxID_OK, wxID_CANCEL}) {
        AnsweringDialogHook hook(answer);
        wxCommandEvent setup(wxEVT_MENU, 10357);
        frame->GetEventHandler()->ProcessEvent(setup);
        EXPECT_EQ(hook.shown.size(), 1u) << answer;
        EXPECT_EQ(frame->GetPageSetupData()->GetMarginTopLeft(), wxPoint(12, 14));
        EXPECT_EQ(frame->GetPageSetupData()->GetPrintData().GetPaperId(), wxPAPER_LETTER);
    }
}

// The print dialog comes first; cancelled, nothing is printed and the printout is let go.
TEST_F(TorvaneFramePrintTest, PrintShowsThePrintDialogFirst)
{
    auto *printable = new PrintablePage(frame);
    AnsweringDialogHook hook(wxID_CANCEL);
    wxCommandEvent print(wxEVT_MENU, 10359);
    frame->GetEventHandler()->ProcessEvent(print);
    ProcessEventsAndIdle();
    EXPECT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(printable->printouts, 1);
}

// Preview in the print dialog opens the program's own preview at once, inside the work area;
// after a print or a Cancel nothing more opens and nothing is asked.
TEST_F(TorvaneFramePrintTest, PreviewInThePrintDialogOpensTheProgramsOwn)
{
    auto *printable = new PrintablePage(frame);
    ASSERT_EQ(frame->GetActivePage(), printable);
    PrintOutcome outcome = PrintOutcome::kPreviewAsked;
    int dialogs = 0;
    SetPrintRunner([&](wxWindow *, wxPrintout *, wxPrintDialogData &) {
        ++dialogs;
        return outcome;
    });
    const struct {
        PrintOutcome outcome;
        bool previewed;
    } cases[] = {
        {PrintOutcome::kPreviewAsked, true},
        {PrintOutcome::kCancelled, false},
        {PrintOutcome::kPrinted, false},
        {PrintOutcome::kFailed, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.outcome));
        outcome = entry.outcome;
        dialogs = 0;
        AnsweringDialogHook hook(wxID_YES);
        wxCommandEvent print(wxEVT_MENU, 10359);
        frame->GetEventHandler()->ProcessEvent(print);
        ProcessEventsAndIdle();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(hook.shown.size(), 0u);
        wxPreviewFrame *shown = FindPreview();
        EXPECT_EQ(shown != nullptr, entry.previewed);
        if (!shown)
            continue;
        const wxRect area = wxDisplay(frame).GetClientArea();
        EXPECT_EQ(shown->GetScreenRect().Intersect(area), shown->GetScreenRect());
        EXPECT_TRUE(shown->IsShown());
        shown->Close(true);
        ProcessEventsAndIdle();
    }
    SetPrintRunner(nullptr);
}

namespace {

// Presses Preview in the desktop's print dialog once it shows, noting the preview command the
// toolkit would start at that moment.
struct PreviewPress
{
    std::string commandSeen;
    bool pressed = false;
};

gboolean PressPreviewWhenShown(gpointer data)
{
    auto *press = static_cast<PreviewPress *>(data);
    GtkWidget *dialog = nullptr;
    GList *windows = gtk_window_list_toplevels();
    for (GList *w = windows; w; w = w->next) {
        auto *widget = static_cast<GtkWidget *>(w->data);
        if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkPrintUnixDialog") == 0 &&
            gtk_widget_get_visible(widget))
            dialog = widget;
    }
    g_list_free(windows);
    if (!dialog)
        return G_SOURCE_CONTINUE;
    press->commandSeen = ScopedPrintPreviewCommand::Current();
    press->pressed = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_APPLY);
    return G_SOURCE_REMOVE;
}

} // namespace

// The desktop's real print dialog: its Preview opens the program's own preview, and the previewer
// the user's settings name (here one that leaves a file when started) is not started; the
// setting is the user's again afterwards.
TEST_F(TorvaneFramePrintTest, ThePrintDialogsPreviewOpensTheProgramsOwnAndNoOutsidePreviewer)
{
    auto *printable = new PrintablePage(frame);
    ASSERT_EQ(frame->GetActivePage(), printable);
    testsupport::TempDir dir;
    const std::string marker = dir.Path() + "/previewer-started";
    const std::string previewer = "touch " + marker;
    const ScopedPrintPreviewCommand installed(previewer);
    ASSERT_EQ(ScopedPrintPreviewCommand::Current(), previewer);

    PreviewPress press;
    const guint source = g_timeout_add(50, PressPreviewWhenShown, &press);
    wxCommandEvent print(wxEVT_MENU, 10359);
    frame->GetEventHandler()->ProcessEvent(print);
    if (!press.pressed)
        g_source_remove(source);
    ProcessEventsAndIdle();
    ASSERT_TRUE(press.pressed) << "the print dialog showed";
    EXPECT_EQ(press.commandSeen, ScopedPrintPreviewCommand::kShowsNothing);
    EXPECT_EQ(ScopedPrintPreviewCommand::Current(), previewer);
    wxPreviewFrame *shown = FindPreview();
    ASSERT_NE(shown, nullptr) << "the program's own preview";
    EXPECT_TRUE(shown->IsShown());
    shown->Close(true);
    ProcessEventsAndIdle();
    // A previewer started by the dialog would have left its file by now.
    for (int i = 0; i < 20 && !wxFileExists(wxString::FromUTF8(marker)); ++i) {
        wxMilliSleep(50);
        ProcessEventsAndIdle();
    }
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(marker)));
}
