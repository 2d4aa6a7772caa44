// The gauge settings dialog, real, under Xvfb: its event table and controls, the reading rules of
// its text boxes, the spins, lists and choices driven by posted events, the highlights in the
// preview, colour and font dialogs, templates on a real disk, Reset, and the box's Cancel.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <dlfcn.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "pidinfotestsupport.h"
#include "recordingpage.h"
#include "support/displayevents.h"
#include "support/tempdir.h"
#include "sizingexpectations.h"
#include "../dashboards/dashboardtestsupport.h"
#include "brevik/documents/currentlogfile.h"

namespace {

using Dlg = GaugeSettingsDialog;

// Alternates between the toolkit's queue and the display, because a display event can queue
// further handler calls that are seen only in a later round. The number of rounds is fixed, so the
// call returns even when the display keeps sending events.
void Pump()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        testsupport::DispatchDisplayEvents();
    }
}

// Turns a gauge into XML text so that two gauges can be compared whole with one string comparison.
// The parameter is a copy, so writing works on that and not on the caller's gauge. A field that
// WriteXml leaves out does not show up in such a comparison.
std::string Written(Gauge gauge)
{
    TiXmlElement box("box");
    gauge.WriteXml(&box);
    TiXmlPrinter printer;
    box.Accept(&printer);
    return printer.CStr();
}

// Answers every modal dialog through the test's function; message boxes are recorded.
class Answer : public wxModalDialogHook
{
public:
    // Registering happens in the constructor and unregistering in the destructor, so the scope of
    // an Answer object decides which dialogs it answers. Tests put it in a block of its own when a
    // later dialog needs another answer.
    explicit Answer(std::function<int(wxDialog *)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    ~Answer() override { Unregister(); }
    std::vector<std::pair<std::string, std::string>> boxes; // message, caption
    long lastStyle = 0;

protected:
    // The returned value becomes the result of ShowModal and the dialog is never put on the
    // screen, unless it is wxID_NONE, which would show it and block the test. Whatever a user
    // would do in the dialog therefore has to be done inside the test's function, before it
    // returns.
    int Enter(wxDialog *dialog) override
    {
        // Only message boxes are recorded; other dialogs reach the test's function without a trace
        // here. The style is that of the latest box, and clearing the list does not reset it.
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            boxes.emplace_back(box->GetMessage().utf8_string(), box->GetTitle().utf8_string());
            lastStyle = box->GetMessageDialogStyle();
        }
        return m_answer(dialog);
    }
    // The hook class declares this as pure virtual, so it needs a body even though there is
    // nothing to do.
    void Exit(wxDialog *) override {}

private:
    std::function<int(wxDialog *)> m_answer;
};

// The toolkit's colour dialog reads the chosen colour from its native selection widget when it
// ends with OK, so an answered dialog has its colour put there.
bool SetChooserColour(wxColourDialog *dialog, const wxColour &colour)
{
    // The native setter reads this memory directly, so the layout must stay four doubles in the
    // order red, green, blue, alpha.
    struct Rgba
    {
        double red, green, blue, alpha;
    };
    using GetSelection = void *(*)(void *);
    using SetRgba = void (*)(void *, const Rgba *);
    // The functions are looked up by name in the libraries already loaded, which avoids a need for
    // the toolkit's headers. With a toolkit that lacks them the pointers are null and the function
    // returns false below.
    auto selection = reinterpret_cast<GetSelection>(
        dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"));
    auto set = reinterpret_cast<SetRgba>(
        dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"));
    // The handle is null until the native dialog has been created, and the setter needs a real
    // widget.
    if (!selection || !set || !dialog->GetHandle())
        return false;
    // Channels of 0 to 255 become fractions of 0 to 1, so 10 becomes about 0.039. The divisor has
    // to be floating point: integer division would turn every value below 255 into 0.
    const Rgba rgba{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
    set(selection(dialog->GetHandle()), &rgba);
    // True means that the colour was handed to the widget; it is not read back.
    return true;
}

// Reaches the dialog's protected event table.
struct TablePeek : GaugeSettingsDialog
{
    // The table is a protected static member, which a derived class may name without an object, so
    // no TablePeek is ever created.
    static const wxEventTable *Table() { return &sm_eventTable; }
    static const wxEventTable *Base() { return &wxDialog::sm_eventTable; }
};

// Googletest builds a new fixture for each test, so a test starts with its own frame, dialog and
// temporary folder. The helpers below set a control and then queue the event that a user's action
// would raise, and return after the event has been handled.
class GaugeSettingsDialogTest : public testing::Test
{
protected:
    // Only the frame is shown here. The dialog gets its events posted directly, and the test that
    // measures control sizes shows it itself.
    void SetUp() override
    {
        host = new wxFrame(nullptr, wxID_ANY, wxS("Gauge dialog test"));
        host->Show();
        dialog = std::make_unique<Dlg>(host, Dlg::kId, wxS("Gauge Settings"));
        Pump();
    }
    // The order matters. The file dialog runner goes first, since it may hold references to locals
    // of a test body that has already ended. The dialog goes before the frame, because a wxWidgets
    // parent deletes its children and the unique_ptr would then delete the dialog a second time.
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        dialog.reset();
        // Destroy on a top-level window only schedules the deletion; the Pump after it lets the
        // deletion take place before the next test.
        host->Destroy();
        Pump();
    }

    // Finds a control by id and checks its class. The check is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value. After a failure the result is null, so a
    // caller that must go on tests the pointer itself.
    template <typename T>
    T *Get(wxWindowID id)
    {
        auto *control = dynamic_cast<T *>(dialog->FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    const GaugeInfo &Info() const { return dialog->GetWorkingGauge().GetInfo(); }
    // Reads the gauge held by box 0 of the preview, while Info reads the dialog's working copy.
    // Comparing the two tells an edit that reached the drawing from one that stopped at the
    // working copy. Box 0 has to hold a Gauge.
    const GaugeInfo &PreviewInfo() const
    {
        return dynamic_cast<Gauge *>(dialog->GetPreview()->GetBox(0)->GetItem())->GetInfo();
    }

    // Sends a command event through the control's own handler queue, so it climbs from the control
    // to the dialog's event table as a real one does. The effects are there when the call returns.
    void Post(wxWindow *control, wxEventType type, int value = 0)
    {
        auto *event = new wxCommandEvent(type, control->GetId());
        event->SetEventObject(control);
        // For a list or choice this is the selected row, for a check box 1 or 0, matching what the
        // control itself shows.
        event->SetInt(value);
        // QueueEvent takes ownership of the event, so it has to come from new and must not be
        // deleted or used afterwards.
        control->GetEventHandler()->QueueEvent(event);
        Pump();
    }
    // What the user's typing does: the new text, then its change event.
    void Type(wxWindowID id, const wxString &text)
    {
        auto *box = Get<wxTextCtrl>(id);
        // ChangeValue raises no event of its own, unlike SetValue, so the handler runs once, for
        // the event posted next.
        box->ChangeValue(text);
        Post(box, wxEVT_TEXT);
    }
    // A spin's arrow or typing: the new value, then the change events the spin raises.
    void Spin(wxWindowID id, int value, bool spinEvent = true)
    {
        // With spinEvent false only the text change is sent. That is the case for the Metrics
        // spins, whose ids are bound to the text event alone; the other spins are bound to both.
        auto *spin = Get<wxSpinCtrl>(id);
        spin->SetValue(value);
        if (spinEvent) {
            // A handler for wxEVT_SPINCTRL receives a wxSpinEvent, so the plain command event made
            // by Post would be the wrong type here.
            auto *event = new wxSpinEvent(wxEVT_SPINCTRL, id);
            event->SetEventObject(spin);
            event->SetPosition(value);
            spin->GetEventHandler()->QueueEvent(event);
        }
        Post(spin, wxEVT_TEXT);
    }
    void Check(wxWindowID id, bool checked)
    {
        // Setting the value from code raises no event, so the box is set first and its event
        // follows. The handler then finds the same state in the control and in the event.
        auto *box = Get<wxCheckBox>(id);
        box->SetValue(checked);
        Post(box, wxEVT_CHECKBOX, checked ? 1 : 0);
    }
    // Works for list boxes, choices and combo boxes alike, since they share SetSelection. Rows
    // count from 0, and the caller has to pass the event type that belongs to the control.
    template <typename T>
    void Choose(wxWindowID id, wxEventType type, int row)
    {
        auto *control = Get<T>(id);
        control->SetSelection(row);
        Post(control, type, row);
    }
    // Pages count from 0 in tab order, so 4 is Text Areas and 5 is Ticks. ChangeSelection turns
    // the page without an event, which leaves the queued one as the single notice the dialog gets.
    void TurnTo(int page)
    {
        dialog->GetNotebook()->ChangeSelection(page);
        auto *event = new wxBookCtrlEvent(wxEVT_NOTEBOOK_PAGE_CHANGED, Dlg::kNotebookId, page);
        event->SetEventObject(dialog->GetNotebook());
        dialog->GetNotebook()->GetEventHandler()->QueueEvent(event);
        Pump();
    }
    // By the time this returns, a dialog opened by the button has been answered and closed again.
    // An Answer or a file dialog runner must therefore be in place before the click. The id has to
    // exist, as the pointer is used unchecked.
    void Click(wxWindowID id) { Post(dialog->FindWindow(id), wxEVT_BUTTON); }

    // A plain pointer, because a wxWidgets frame is released with Destroy and not with delete.
    wxFrame *host = nullptr;
    std::unique_ptr<Dlg> dialog;
    testsupport::TempDir dir;
};

} // namespace

// The preview follows the live value of the gauge's parameter while the dialog is open, and is
// drawn again only when that value changed.
TEST_F(GaugeSettingsDialogTest, ThePreviewFollowsTheLiveValue)
{
    // FollowLiveValue returns whether it drew. The repeated calls with nothing changed in between
    // are the ones that show a needless redraw.
    Gauge gauge;
    gauge.GetInfo().parameterInfo.uniqueId = wxS("SAE.RPM");
    dialog->SetGauge(gauge);
    EXPECT_TRUE(dialog->IsFollowingLiveValue());
    // The two recorded values differ, so moving to frame 1 has to count as a change. With equal
    // values the later expectation of a redraw would not hold.
    RecordFrames(u"SAE.RPM", {800, 2400}, 0);
    EXPECT_TRUE(dialog->FollowLiveValue()) << "a value came";
    EXPECT_FALSE(dialog->FollowLiveValue()) << "nothing changed: no drawing";
    CurrentLogFile::SetCurrentFrame(1);
    EXPECT_TRUE(dialog->FollowLiveValue()) << "the value moved";
    EXPECT_FALSE(dialog->FollowLiveValue());
    // Going from a value to no value is a change too; otherwise the preview would keep showing the
    // last reading.
    CurrentLogFile::Clear();
    EXPECT_TRUE(dialog->FollowLiveValue()) << "the value went";
}

// Checks real sizes, so the dialog has to be shown and its events handled before anything is
// measured.
TEST_F(GaugeSettingsDialogTest, TheTextAreasPageShowsItsTextsWholeAndTheSampleItsFont)
{
    Gauge gauge;
    // A large font on the first text area makes the sample box need much more room than with a
    // small one.
    gauge.GetInfo().textAreas[0].font.fontSize = 30;
    dialog->SetGauge(gauge);
    dialog->Show();
    Pump();
    TurnTo(4);
    // Selects the area whose font was enlarged above, so that the sample uses that font.
    Choose<wxListBox>(Dlg::kTextAreaListId, wxEVT_LISTBOX, 0);
    auto *sample = Get<wxTextCtrl>(Dlg::kSampleTextId);
    EXPECT_GE(sample->GetSize().x, sizing::TextFieldNeed(sample).x) << "\"Samp\" no more";
    EXPECT_GE(sample->GetSize().y, sizing::TextFieldNeed(sample).y);
    // Comparing with an empty list, instead of only testing for emptiness, makes a failure print
    // the texts that are cut.
    EXPECT_EQ(sizing::CutTexts(dialog->GetNotebook()->GetPage(4)), std::vector<std::string>{});
    dialog->Hide();
}

// Compares the complete table in both directions, so a binding that is missing, extra, doubled or
// tied to another event type makes the test fail. The ids are written as numbers here, so
// renumbering a constant shows up as well.
TEST_F(GaugeSettingsDialogTest, EventTableHoldsTheLaidOutBindingsAndNoOthers)
{
    const wxEventType text = wxEVT_TEXT, button = wxEVT_BUTTON, check = wxEVT_CHECKBOX,
                      choice = wxEVT_CHOICE, combo = wxEVT_COMBOBOX, list = wxEVT_LISTBOX,
                      radio = wxEVT_RADIOBUTTON, spin = wxEVT_SPINCTRL,
                      page = wxEVT_NOTEBOOK_PAGE_CHANGED;
    // A multiset keeps repeated entries, so an id bound twice to the same event is not hidden as
    // it would be in a set.
    std::multiset<std::pair<int, int>> want = {
        {text, 10178}, {button, 10179}, {radio, 10109}, {radio, 10110}, {combo, 10181},
        {text, 10160}, {text, 10161}, {button, 10004}, {button, 10006}, {button, 10008},
        {text, 10009}, {combo, 10010}, {text, 10011}, {text, 10012}, {text, 10001},
        {text, 10002}, {text, 10013}, {text, 10014}, {text, 10015}, {text, 10016},
        {choice, 10017}, {choice, 10018}, {choice, 10019}, {text, 10020}, {text, 10021},
        {text, 10022}, {text, 10023}, {text, 10025}, {text, 10026}, {check, 10093},
        {list, 10217}, {check, 10120}, {check, 10218}, {button, 10220}, {button, 10222},
        {choice, 10086}, {list, 10122}, {check, 10137}, {check, 10136}, {button, 10124},
        {button, 10125}, {button, 10126}, {check, 10127}, {check, 10138}, {combo, 10128},
        {combo, 10129}, {text, 10131}, {button, 10148}, {button, 10153}, {button, 10158},
        {page, 10111}, {button, 10173}, {button, 10174}, {button, 10175}, {button, 5100},
        {button, 5101}};
    for (const Dlg::BandIds &row : Dlg::kBandIds) {
        want.insert({check, row.check});
        want.insert({text, row.from});
        want.insert({text, row.toText});
        want.insert({button, row.pick});
    }
    // These spins appear under both event types, unlike the Metrics spins, which are listed above
    // with the text event only.
    for (int id : {10224, 10226, 10130, 10000, 10132, 10133, 10134, 10135, 10145, 10146, 10147,
                   10288, 10150, 10151, 10152, 10155, 10156, 10157}) {
        want.insert({spin, id});
        want.insert({text, id});
    }
    // The sum is 56 bindings from the list, 4 for each of 5 band rows (20) and 2 for each of 18
    // spins (36), together 112. The check guards the expected list itself, before the real table
    // is compared with it.
    ASSERT_EQ(want.size(), 112u);

    std::multiset<std::pair<int, int>> got;
    const wxEventTable *table = TablePeek::Table();
    EXPECT_EQ(table->baseTable, TablePeek::Base()) << "it chains to the dialog's";
    // wxWidgets closes an event table with an entry that has no function, and that entry ends the
    // loop.
    for (const wxEventTableEntry *entry = table->entries; entry->m_fn; ++entry) {
        got.insert({entry->m_eventType, entry->m_id});
        // A last id of wxID_ANY marks a binding for one single id; another value would make it a
        // range and cover ids not listed here.
        EXPECT_EQ(entry->m_lastId, wxID_ANY) << entry->m_id;
        EXPECT_EQ(entry->m_callbackUserData, nullptr) << entry->m_id;
    }
    EXPECT_EQ(got, want);

    const wxClassInfo *info = wxClassInfo::FindClass(wxS("GaugeSettingsDialog"));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsDynamic()) << "it cannot be created by name";
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxDialog)));
}

TEST_F(GaugeSettingsDialogTest, OpensOnGeneralWithTheFirstRowsAndTheLaidOutRanges)
{
    EXPECT_EQ(dialog->GetId(), 10176);
    // With this style, command events from the controls stop at the dialog and do not climb on to
    // the parent window.
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    ASSERT_EQ(dialog->GetNotebook()->GetPageCount(), 6u);
    const char *titles[] = {"General", "Metrics", "Color Bands", "Needles", "Text Areas", "Ticks"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(dialog->GetNotebook()->GetPageText(i), wxString(titles[i]));
    EXPECT_EQ(dialog->GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(Get<wxListBox>(Dlg::kNeedleListId)->GetSelection(), 0);
    EXPECT_EQ(Get<wxListBox>(Dlg::kTextAreaListId)->GetSelection(), 0);
    EXPECT_EQ(Get<wxNotebook>(Dlg::kMetricsNotebookId)->GetPageCount(), 4u);

    // The numbers are the control ids as laid out, each with the limits the spin accepts: offsets
    // run from -50 to 50, angles from 0 to 360 and most of the others from 0 to 100.
    const struct
    {
        int id, minimum, maximum;
    } spins[] = {{10025, -50, 50}, {10026, -50, 50}, {10130, 0, 10},  {10001, 0, 360},
                 {10002, 0, 360},  {10000, 0, 360},  {10009, 0, 100}, {10011, 0, 100},
                 {10012, 0, 100},  {10013, 0, 100},  {10016, 0, 100}, {10224, 0, 100},
                 {10226, 0, 100},  {10132, 0, 100},  {10135, 0, 100}, {10145, 0, 100},
                 {10157, 0, 100},  {10288, 0, 100}};
    for (const auto &s : spins) {
        auto *spin = Get<wxSpinCtrl>(s.id);
        // A fatal check, since the next lines use the pointer.
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetMin(), s.minimum) << s.id;
        EXPECT_EQ(spin->GetMax(), s.maximum) << s.id;
    }
    // The preview: one box of 300 x 225 in preview mode, showing the working gauge.
    DashBoard *preview = dialog->GetPreview();
    EXPECT_EQ(preview->GetId(), Dlg::kPreviewId);
    EXPECT_TRUE(preview->IsPreviewMode());
    ASSERT_EQ(preview->GetBoxCount(), 1);
    EXPECT_EQ(preview->GetBox(0)->GetSize(), wxSize(300, 225));
    // Enlarging the dialog must not stretch the preview box; it keeps its 300 x 225 while the
    // space around it grows.
    dialog->SetSize(dialog->GetSize() + wxSize(200, 150));
    Pump();
    EXPECT_EQ(preview->GetBox(0)->GetSize(), wxSize(300, 225));
    // The defaults are shown.
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kRangeMaximumId)->GetValue(), wxS("100"));
    EXPECT_EQ(Get<wxComboBox>(Dlg::kGaugeTypeId)->GetSelection(), 0);
    EXPECT_EQ(Get<wxComboBox>(Dlg::kMultiplierId)->GetValue(), wxS("10"));
    EXPECT_EQ(Get<wxSpinCtrl>(Dlg::kArcStartId)->GetValue(), 135);
    EXPECT_TRUE(Get<wxRadioButton>(Dlg::kMetricId)->GetValue());
    EXPECT_FALSE(Get<wxRadioButton>(Dlg::kEnglishId)->GetValue());
}

// Filling a text box can raise the same change event as typing. If that stored the shown text,
// merely opening the dialog would round or clamp the gauge, so the test compares the whole gauge
// before and after.
TEST_F(GaugeSettingsDialogTest, ViewingAGaugeChangesNothing)
{
    // Values that six digits would round and bands outside the scale stay as they are when the
    // dialog only shows them.
    Gauge gauge;
    GaugeInfo &info = gauge.GetInfo();
    info.rangeMinimum = 10.123456789;
    info.rangeMaximum = 99.987654321;
    // One third has no finite decimal form, so any trip through a shortened text would change it.
    info.analogMeterRadius = 1.0 / 3.0;
    info.colorBands[0] = {true, 0.0, 30.0, wxColour(1, 2, 3)};
    // Reaches beyond the scale at both ends, so a clamp applied while showing it would be noticed.
    info.colorBands[1] = {false, -5.0, 500.0, wxColour(4, 5, 6)};
    info.textAreas[GaugeTextValue].format = "%5.2f";
    const std::string before = Written(gauge);
    dialog->SetGauge(gauge);
    // Visits all six pages, so the page change handler runs for each of them before the
    // comparison.
    for (int page = 0; page < 6; ++page)
        TurnTo(page);
    TurnTo(0);
    // Six significant digits of 10.123456789 give 10.1235, which is what the box shows while the
    // stored value keeps its full precision.
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kRangeMinimumId)->GetValue(), wxS("10.1235"));
    EXPECT_EQ(Get<wxTextCtrl>(10192)->GetValue(), wxS("0"));
    EXPECT_FALSE(Get<wxTextCtrl>(10197)->IsEnabled()) << "an inactive band's boxes are disabled";
    // OK must hand back the stored values and not read the boxes again, or 10.1235 would replace
    // 10.123456789.
    Click(Dlg::kOkId);
    EXPECT_EQ(Written(dialog->GetGauge()), before);
}

// Text after a leading number is ignored: "  -7.5e1" gives -75, "2,5" gives 2 and "0x10" gives 0,
// because reading stops at the x. Text with no number in front, as well as infinity, nan and the
// overflowing 1e999, leaves the former 50.
TEST_F(GaugeSettingsDialogTest, TypedNumbersReadTheirLeadingDecimalNumberOnly)
{
    const struct
    {
        const char *text;
        double stored; // range minimum after typing, from 50
    } cases[] = {
        {"12abc", 12.0}, {"abc", 50.0},  {"", 50.0},      {"  -7.5e1", -75.0}, {"0x10", 0.0},
        {"inf", 50.0},   {"nan", 50.0},  {"1e999", 50.0}, {"2,5", 2.0},        {"50.0", 50.0},
    };
    for (const auto &c : cases) {
        // Every case starts again from a minimum of 50, so a stored 50 means that the typed text
        // was refused.
        Gauge gauge;
        gauge.GetInfo().rangeMinimum = 50.0;
        dialog->SetGauge(gauge);
        Type(Dlg::kRangeMinimumId, wxString::FromUTF8(c.text));
        EXPECT_EQ(Info().rangeMinimum, c.stored) << c.text;
        EXPECT_EQ(PreviewInfo().rangeMinimum, c.stored) << c.text;
    }
    // An equal value stores nothing and leaves the text as typed; a new one is shown in "%g".
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kRangeMinimumId)->GetValue(), wxS("50.0"));
    Type(Dlg::kRangeMinimumId, wxS("12abc"));
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kRangeMinimumId)->GetValue(), wxS("12"));
    // The Metrics page's reals read the same way.
    Type(Dlg::kSweepId, wxS("120.5 degrees"));
    EXPECT_EQ(Info().analogMeterSweep, 120.5);
    Type(Dlg::kRadiusId, wxS("nan"));
    // 100 is the radius the gauge had before, so the nan was not stored.
    EXPECT_EQ(Info().analogMeterRadius, 100.0);
}

// German writes a decimal comma, so formatting or parsing that followed the C locale would show
// 2,5 and read 0.75 as 0.
TEST_F(GaugeSettingsDialogTest, NumbersAreShownAndReadInCFormInEveryLanguage)
{
    // Copied into a string at once, since the buffer returned by setlocale may be overwritten by
    // the next call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    Gauge gauge;
    gauge.GetInfo().rangeMaximum = 2.5;
    dialog->SetGauge(gauge);
    // The results are collected in locals and compared only after the locale has been put back, so
    // the changed setting ends with the dialog's own work and does not touch the assertions.
    const wxString shown = Get<wxTextCtrl>(Dlg::kRangeMaximumId)->GetValue();
    Type(Dlg::kRangeMinimumId, wxS("0.75"));
    const double read = Info().rangeMinimum;
    Type(Dlg::kRangeMinimumId, wxS("1,5"));
    const double comma = Info().rangeMinimum;
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(shown, wxS("2.5"));
    EXPECT_EQ(read, 0.75);
    EXPECT_EQ(comma, 1.0) << "a comma ends the number";
}

// The cases run one after the other on the same gauge, so the limit that is not typed keeps its
// value from the case before. On a scale of 10 to 100, a lower limit of 5 becomes 10, an upper
// limit of 500 becomes 100, and "40x" is read as 40.
TEST_F(GaugeSettingsDialogTest, TypedBandLimitsAreKeptInsideTheScale)
{
    Gauge gauge;
    gauge.GetInfo().rangeMinimum = 10.0;
    gauge.GetInfo().colorBands[2] = {true, 20.0, 30.0, wxColour(0, 255, 0)};
    dialog->SetGauge(gauge);
    const Dlg::BandIds &row = Dlg::kBandIds[2];
    const struct
    {
        wxWindowID id;
        const char *text;
        double from, to;
    } cases[] = {
        {row.from, "5", 10.0, 30.0},     {row.from, "15", 15.0, 30.0},
        {row.from, "abc", 10.0, 30.0},   {row.toText, "500", 10.0, 100.0},
        {row.toText, "1e999", 10.0, 0.0}, {row.toText, "40x", 10.0, 40.0},
    };
    for (const auto &c : cases) {
        Type(c.id, c.text);
        EXPECT_EQ(Info().colorBands[2].rangeMinimum, c.from) << c.text;
        EXPECT_EQ(Info().colorBands[2].rangeMaximum, c.to) << c.text;
    }
    // Switching a band off also disables its limit box and its colour button, so it cannot be
    // edited while it is inactive.
    Check(row.check, false);
    EXPECT_FALSE(Info().colorBands[2].active);
    EXPECT_FALSE(Get<wxTextCtrl>(row.from)->IsEnabled());
    EXPECT_FALSE(Get<wxWindow>(row.pick)->IsEnabled());
}

// A new range takes the bands along: each keeps its share of the scale, typed a keystroke at a
// time and through a range of no span on the way.
TEST_F(GaugeSettingsDialogTest, ColourBandsFollowARangeChange)
{
    Gauge gauge;
    GaugeInfo &start = gauge.GetInfo();
    start.rangeMinimum = 0.0;
    start.rangeMaximum = 100.0;
    start.colorBands[0] = {true, 0.0, 30.0, wxColour(0, 0, 255)};
    start.colorBands[1] = {true, 80.0, 90.0, wxColour(255, 255, 0)};
    start.colorBands[2] = {true, 90.0, 100.0, wxColour(255, 0, 0)};
    dialog->SetGauge(gauge);
    // Each keystroke stands for the whole text in the box at that moment, so "2", "20", "200" are
    // three range changes in a row. The cases continue from each other, and the bands have to keep
    // their shares through all of them.
    const struct {
        wxWindowID id;
        std::vector<const char *> keystrokes;
        double minimum, maximum;
    } cases[] = {
        {Dlg::kRangeMaximumId, {"2", "20", "200"}, 0.0, 200.0},
        {Dlg::kRangeMaximumId, {"8", "80", "800", "8000"}, 0.0, 8000.0},
        {Dlg::kRangeMinimumId, {"8000", "4000"}, 4000.0, 8000.0},  // 8000-8000 on the way
        {Dlg::kRangeMinimumId, {"1", "10"}, 10.0, 8000.0},
        {Dlg::kRangeMaximumId, {"1", "16"}, 10.0, 16.0},
    };
    // The shares come from the starting limits on the 0 to 100 scale: 30 is 0.3 of it, and 80 to
    // 90 is 0.8 to 0.9.
    const double shares[3][2] = {{0.0, 0.3}, {0.8, 0.9}, {0.9, 1.0}};
    for (const auto &c : cases) {
        for (const char *text : c.keystrokes)
            Type(c.id, text);
        // Fatal, because the band limits expected below are computed from this minimum and
        // maximum.
        ASSERT_EQ(Info().rangeMinimum, c.minimum);
        ASSERT_EQ(Info().rangeMaximum, c.maximum);
        const double span = c.maximum - c.minimum;
        for (int k = 0; k < 3; ++k) {
            // On the scale of 4000 to 8000 the first band is expected at 4000 + 0.3 * 4000 = 5200
            // for its upper end. The tolerance grows with the span, because the rounding error
            // does too. Shares recomputed from the current limits would be lost at 8000-8000,
            // where the span is 0.
            EXPECT_NEAR(Info().colorBands[k].rangeMinimum, c.minimum + shares[k][0] * span, 1e-9 * span)
                << k << " " << c.maximum;
            EXPECT_NEAR(Info().colorBands[k].rangeMaximum, c.minimum + shares[k][1] * span, 1e-9 * span)
                << k << " " << c.maximum;
            EXPECT_TRUE(Info().colorBands[k].active);
        }
    }
    // The bands page shows the new limits; a band typed afterwards keeps its own share.
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kBandIds[2].from)->GetValue(), wxS("15.4"));
    // On the scale of 10 to 16 a limit of 13 is a share of (13 - 10) / 6 = 0.5. After the maximum
    // becomes 22 the span is 12, so the limit moves to 10 + 0.5 * 12 = 16, while the upper end
    // keeps its share of 1 and lands on 22.
    Type(Dlg::kBandIds[2].from, "13");
    Type(Dlg::kRangeMaximumId, "22");
    EXPECT_NEAR(Info().colorBands[2].rangeMinimum, 16.0, 1e-9);
    EXPECT_NEAR(Info().colorBands[2].rangeMaximum, 22.0, 1e-9);
}

// The format is replaced only when the kind crosses the border of the digital gauge: going in
// gives "%s", coming out gives "%.0f". Between two other kinds, or when digital is chosen again,
// the user's own "%6.1f" stays.
TEST_F(GaugeSettingsDialogTest, ChangingTheKindSwitchesTheValueFormatToAndFromDigital)
{
    const struct
    {
        int from, to;
        const char *format;
    } cases[] = {
        {GaugeTypeDial, GaugeTypeDigital, "%s"},
        {GaugeTypeDigital, GaugeTypeBar, "%.0f"},
        {GaugeTypeDial, GaugeTypeBar, "%6.1f"},
        {GaugeTypeDigital, GaugeTypeDigital, "%6.1f"},
    };
    for (const auto &c : cases) {
        Gauge gauge;
        gauge.GetInfo().gaugeType = c.from;
        gauge.GetInfo().textAreas[GaugeTextValue].format = "%6.1f";
        dialog->SetGauge(gauge);
        // The gauge type constants serve directly as rows of the combo box, so the order of its
        // entries has to match them.
        Choose<wxComboBox>(Dlg::kGaugeTypeId, wxEVT_COMBOBOX, c.to);
        EXPECT_EQ(Info().gaugeType, c.to);
        EXPECT_EQ(Info().textAreas[GaugeTextValue].format, wxString(c.format)) << c.from << c.to;
    }
}

TEST_F(GaugeSettingsDialogTest, GeneralPageEditsTheParameter)
{
    // An unfinished id on the way, as typing produces it, must not get in the way of the complete
    // one.
    Type(Dlg::kPidId, wxS("SAE.R"));
    Type(Dlg::kPidId, wxS("SAE.RPM"));
    EXPECT_EQ(Info().parameterInfo.uniqueId, wxS("SAE.RPM"));
    // Choosing one radio button clears the other of its group, but setting it from code raises no
    // event, so the event is posted separately.
    Get<wxRadioButton>(Dlg::kEnglishId)->SetValue(true);
    Post(Get<wxRadioButton>(Dlg::kEnglishId), wxEVT_RADIOBUTTON, 1);
    EXPECT_EQ(Info().parameterInfo.unitSystem, 1);
    EXPECT_FALSE(Get<wxRadioButton>(Dlg::kMetricId)->GetValue());
    // "Select PID" cancelled changes nothing.
    Answer cancel([](wxDialog *) { return static_cast<int>(wxID_CANCEL); });
    Click(Dlg::kSelectPidId);
    EXPECT_EQ(Info().parameterInfo.uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(Info().parameterInfo.unitSystem, 1);
}

TEST_F(GaugeSettingsDialogTest, SpinsChoicesAndListsStoreWhatTheyShow)
{
    // A Metrics spin reaches its handler through its text change.
    Spin(Dlg::kArcStartId, 0, false);
    // The stored angle is not the number in the spin: 0 on the control is -90 in the gauge.
    EXPECT_EQ(Info().arcStart, -90.0);
    Spin(Dlg::kOffsetXId, -20, false);
    EXPECT_EQ(Info().analogMeterOffsetX, -20);
    Spin(Dlg::kBarHeightId, 55, false);
    EXPECT_EQ(Info().barArea.height, 55.0);
    Choose<wxComboBox>(Dlg::kMultiplierId, wxEVT_COMBOBOX, 3);
    // Here the row is translated into a factor, row 3 giving 1000, while the label position below
    // is stored as the row number itself.
    EXPECT_EQ(Info().gaugeMultiplier, 1000);
    Choose<wxChoice>(Dlg::kLabelPositionId, wxEVT_CHOICE, 4);
    EXPECT_EQ(Info().barLabelPosition, 4);
    Check(Dlg::kDrawOuterBorderId, true);
    EXPECT_TRUE(Info().drawOuterBorder);

    // Needles: the list chooses the needle; the main needle is always shown.
    EXPECT_FALSE(Get<wxCheckBox>(Dlg::kShowNeedleId)->IsEnabled());
    // Rows of this list are the needle indexes, so the constant selects both the row and the entry
    // checked below.
    Choose<wxListBox>(Dlg::kNeedleListId, wxEVT_LISTBOX, GaugeNeedleMax);
    EXPECT_TRUE(Get<wxCheckBox>(Dlg::kShowNeedleId)->IsEnabled());
    Check(Dlg::kShowNeedleId, true);
    // The edits go to whichever needle is selected in the list, so the selection has to come
    // first.
    Spin(Dlg::kNeedleLengthId, 90);
    Spin(Dlg::kNeedleWidthId, 7);
    Choose<wxChoice>(Dlg::kNeedleTypeId, wxEVT_CHOICE, 1);
    const GaugeNeedle &max = Info().needles[GaugeNeedleMax];
    EXPECT_TRUE(max.active);
    EXPECT_EQ(max.length, 90.0);
    EXPECT_EQ(max.width, 7.0);
    EXPECT_EQ(max.needleType, 1);
    // The main needle must still have the length of a fresh gauge, which shows that the edits went
    // to the selected needle only.
    EXPECT_EQ(Info().needles[GaugeNeedleCurrent].length, Gauge().GetInfo().needles[0].length);

    // Text Areas: the tick labels have no place of their own.
    EXPECT_FALSE(Get<wxCheckBox>(Dlg::kVisibleId)->IsEnabled());
    EXPECT_FALSE(Get<wxSpinCtrl>(Dlg::kAreaLeftId)->IsEnabled());
    EXPECT_EQ(Get<wxSpinCtrl>(Dlg::kAreaLeftId)->GetValue(), 0);
    // Until here the first row, the tick labels, was selected, with its place controls disabled.
    // Selecting the units row enables them.
    Choose<wxListBox>(Dlg::kTextAreaListId, wxEVT_LISTBOX, GaugeTextUnits);
    EXPECT_TRUE(Get<wxSpinCtrl>(Dlg::kAreaLeftId)->IsEnabled());
    Spin(Dlg::kAreaLeftId, 12);
    Spin(Dlg::kRotationAngleId, 270);
    Spin(Dlg::kMinDigitsId, 4);
    Choose<wxComboBox>(Dlg::kHorzJustifyId, wxEVT_COMBOBOX, 2); // "Center"
    Choose<wxComboBox>(Dlg::kVertJustifyId, wxEVT_COMBOBOX, 0); // "Top"
    Type(Dlg::kFormatId, wxS("%s rpm"));
    Check(Dlg::kTransparentId, false);
    const DashboardTextArea &units = Info().textAreas[GaugeTextUnits];
    EXPECT_EQ(units.area.x, 12.0);
    EXPECT_EQ(units.rotationAngle, 270.0);
    EXPECT_EQ(units.minDigits, 4);
    // Justifications are stored as codes and not as rows: row 2, "Center", is stored as 4, and row
    // 0 of the vertical box, "Top", as 2.
    EXPECT_EQ(units.horzJustification, 4);
    EXPECT_EQ(units.vertJustification, 2);
    EXPECT_EQ(units.format, wxS("%s rpm"));
    EXPECT_FALSE(units.transparentBackground);

    // Ticks.
    Spin(Dlg::kTickIds[1].count, 3);
    Spin(Dlg::kLabelOffsetId, 60);
    EXPECT_EQ(Info().mediumTicks.tickCount, 3);
    // The label offset spin is stored in the gauge's tickNumberWidth.
    EXPECT_EQ(Info().tickNumberWidth, 60);
    EXPECT_EQ(PreviewInfo().mediumTicks.tickCount, 3) << "the preview follows";
}

TEST_F(GaugeSettingsDialogTest, ASpinArrowReachesTheHandlerOfItsPage)
{
    // The native spin button steps as its arrow does; the spins of the Metrics pages listen to
    // the text change only, those of the other pages to both.
    using Spin = void (*)(void *, int, double);
    auto spin = reinterpret_cast<Spin>(dlsym(RTLD_DEFAULT, "gtk_spin_button_spin"));
    if (!spin)
        GTEST_SKIP() << "no native spin button";
    constexpr int kStepForward = 0;
    // An increment of 0.0 leaves the size of the step to the button itself, so the value goes up
    // by one, from 270 to 271.
    spin(Get<wxSpinCtrl>(Dlg::kArcSweepId)->GetHandle(), kStepForward, 0.0);
    Pump();
    EXPECT_EQ(Info().arcSweep, 271.0);
    spin(Get<wxSpinCtrl>(Dlg::kTickIds[0].count)->GetHandle(), kStepForward, 0.0);
    Pump();
    // Both of this spin's events reach a handler for a single step. The count must still grow by
    // exactly 1, so the handlers have to store the shown value and not add to it.
    EXPECT_EQ(Info().largeTicks.tickCount, Gauge().GetInfo().largeTicks.tickCount + 1);
}

TEST_F(GaugeSettingsDialogTest, TextAreasAreOutlinedOnlyWhileTheirPageIsInFront)
{
    // Turning to the page is enough to outline the selected area, here the tick labels in row 0.
    TurnTo(4);
    EXPECT_TRUE(PreviewInfo().textAreas[GaugeTextTickLabels].highlight);
    Choose<wxListBox>(Dlg::kTextAreaListId, wxEVT_LISTBOX, GaugeTextTitle);
    EXPECT_FALSE(PreviewInfo().textAreas[GaugeTextTickLabels].highlight);
    EXPECT_TRUE(PreviewInfo().textAreas[GaugeTextTitle].highlight);
    // Sets the flag of the whole gauge, separate from the flags of the single areas; leaving the
    // page has to clear both kinds.
    Check(Dlg::kHighlightAllId, true);
    EXPECT_TRUE(PreviewInfo().highlight);
    TurnTo(5);
    EXPECT_FALSE(PreviewInfo().highlight);
    for (const DashboardTextArea &area : PreviewInfo().textAreas)
        EXPECT_FALSE(area.highlight);
    // The check box is cleared along with the flags, so it does not claim an outline that is gone
    // when the user comes back.
    EXPECT_FALSE(Get<wxCheckBox>(Dlg::kHighlightAllId)->GetValue());
    // OK hands back a gauge without outlines.
    TurnTo(4);
    // The outlines are switched on again just before OK, so the gauge handed back is clean only if
    // closing removes them as well.
    Check(Dlg::kHighlightAllId, true);
    Click(Dlg::kOkId);
    const Gauge back = dialog->GetGauge();
    EXPECT_FALSE(back.GetInfo().highlight);
    for (const DashboardTextArea &area : back.GetInfo().textAreas)
        EXPECT_FALSE(area.highlight);
}

// Each Answer sits in its own block, so the accepting one is unregistered before the cancelling
// one takes over.
TEST_F(GaugeSettingsDialogTest, ColourAndFontDialogsStoreOnlyWhatTheyAreFor)
{
    // Chosen and cancelled colours.
    bool fullChooser = false;
    {
        // The function runs during the clicks below, while the button's handler waits for the
        // dialog's result. Two clicks use it, one for the face colour and one for the small ticks.
        Answer chose([&](wxDialog *shown) {
            auto *colours = dynamic_cast<wxColourDialog *>(shown);
            if (!colours)
                return static_cast<int>(wxID_CANCEL);
            fullChooser = colours->GetColourData().GetChooseFull();
            colours->GetColourData().SetColour(wxColour(10, 20, 30));
            EXPECT_TRUE(SetChooserColour(colours, wxColour(10, 20, 30)));
            return static_cast<int>(wxID_OK);
        });
        Click(Dlg::kFacePickId);
        Click(Dlg::kTickIds[2].pick);
    }
    EXPECT_TRUE(fullChooser);
    EXPECT_EQ(Info().gaugeFaceColor, wxColour(10, 20, 30));
    EXPECT_EQ(Info().smallTicks.tickColor, wxColour(10, 20, 30));
    {
        Answer cancel([](wxDialog *shown) {
            if (auto *colours = dynamic_cast<wxColourDialog *>(shown)) {
                // A cancelled dialog still holds a different colour. If the result code were
                // ignored, 99, 99, 99 would turn up in the gauge.
                colours->GetColourData().SetColour(wxColour(99, 99, 99));
                SetChooserColour(colours, wxColour(99, 99, 99));
            }
            return static_cast<int>(wxID_CANCEL);
        });
        Click(Dlg::kFacePickId);
    }
    EXPECT_EQ(Info().gaugeFaceColor, wxColour(10, 20, 30));

    // The font dialog gives the face, size, style, weight and underline, never the colour.
    Choose<wxListBox>(Dlg::kTextAreaListId, wxEVT_LISTBOX, GaugeTextValue);
    // Copied by value, because a reference into the working gauge would change together with it
    // and the comparison would always succeed.
    const wxColour colourBefore = Info().textAreas[GaugeTextValue].font.fontColor;
    {
        Answer font([](wxDialog *shown) {
            auto *fonts = dynamic_cast<wxFontDialog *>(shown);
            if (!fonts)
                return static_cast<int>(wxID_CANCEL);
            fonts->GetFontData().SetChosenFont(wxFont(17, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC,
                                                      wxFONTWEIGHT_BOLD, true, wxS("Sans")));
            // The font data carries a colour of its own, chosen to differ, so that taking it over
            // by mistake would be seen.
            fonts->GetFontData().SetColour(wxColour(1, 2, 3));
            return static_cast<int>(wxID_OK);
        });
        Click(Dlg::kFontId);
    }
    const DashboardFont &chosen = Info().textAreas[GaugeTextValue].font;
    EXPECT_EQ(chosen.fontSize, 17);
    // The gauge stores style and weight as numbers: the italic chosen above is expected as 93 and
    // the bold as 92.
    EXPECT_EQ(chosen.fontStyle, 93);
    EXPECT_EQ(chosen.fontWeight, 92);
    EXPECT_TRUE(chosen.isUnderline);
    EXPECT_EQ(chosen.faceName, wxS("Sans"));
    EXPECT_EQ(chosen.fontColor, colourBefore);
}

// Runs one sequence on real files: save, load back, three files that must be refused, two sparse
// files that must be accepted, a save that cannot succeed, and a cancelled load. The working gauge
// is carried from step to step.
TEST_F(GaugeSettingsDialogTest, TemplatesSaveLoadAndTellWhatIsWrong)
{
    Gauge edited;
    edited.GetInfo().parameterInfo = {wxS("SAE.VSS"), 1};
    edited.GetInfo().gaugeType = GaugeTypeAnalogMeter;
    edited.GetInfo().margin = 3;
    dialog->SetGauge(edited);
    const std::string path = dir.File("speed.vgt");
    // The runner below captures this by reference, so assigning a new path chooses the file for
    // the next click without installing another runner.
    wxString answer = wxString::FromUTF8(path);
    std::string shownMessage, shownFilter;
    long shownStyle = 0;
    // Stands in for the file dialog: it notes how the dialog was set up, fills in the path and
    // returns OK. The captured strings are overwritten by each dialog, so they describe the latest
    // one.
    SetFileDialogRunner([&](wxFileDialog &files, wxString &chosen) {
        shownMessage = files.GetMessage().utf8_string();
        shownFilter = files.GetWildcard().utf8_string();
        shownStyle = files.GetWindowStyle();
        chosen = answer;
        return static_cast<int>(wxID_OK);
    });
    Answer boxes([](wxDialog *) { return static_cast<int>(wxID_OK); });
    Click(Dlg::kSaveAsId);
    EXPECT_EQ(shownMessage, "Save Gauge");
    EXPECT_EQ(shownFilter, "Virtual Gauge Templates (*.vgt)|*.vgt|All Files (*.*)|*.*||");
    EXPECT_TRUE(shownStyle & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(boxes.boxes.empty());

    // Back to defaults before loading, so that the equality below can only come from the file.
    dialog->SetGauge(Gauge());
    Click(Dlg::kLoadId);
    EXPECT_EQ(shownMessage, "Load Gauge");
    EXPECT_EQ(Written(dialog->GetGauge()), Written(edited));
    EXPECT_EQ(Get<wxTextCtrl>(Dlg::kPidId)->GetValue(), wxS("SAE.VSS"));

    // Files that are no gauge templates leave the working gauge and say so.
    const struct
    {
        const char *name;
        std::string text;
    } bad[] = {
        {"truncated.vgt", "<virtual_gauge_template><gauge_info><gauge_type>1</gau"},
        {"garbage.vgt", std::string("\x00\x01LYXF\xff garbage", 15)},
        {"map.vgt", "<virtual_map_template><map_info/></virtual_map_template>"},
    };
    for (const auto &f : bad) {
        answer = wxString::FromUTF8(dir.File(f.name));
        // The temporary stream is closed at the end of the statement, so the content is on the
        // disk before the click loads it.
        std::ofstream(dir.File(f.name), std::ios::binary) << f.text;
        // Cleared for each file, so the count of 1 below means one message for this file.
        boxes.boxes.clear();
        Click(Dlg::kLoadId);
        ASSERT_EQ(boxes.boxes.size(), 1u) << f.name;
        EXPECT_EQ(boxes.boxes[0].first, "Invalid virtual gauge template file!");
        EXPECT_EQ(boxes.boxes[0].second, "Error");
        EXPECT_TRUE(boxes.lastStyle & wxICON_ERROR);
        EXPECT_EQ(Written(dialog->GetGauge()), Written(edited)) << f.name;
    }
    // A plain file written by hand, its root in capitals; only the root: every default.
    answer = wxString::FromUTF8(dir.File("plain.vgt"));
    std::ofstream(dir.File("plain.vgt"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
           "<VIRTUAL_GAUGE_TEMPLATE><gauge_info><gauge_type>2</gauge_type></gauge_info>"
           "</VIRTUAL_GAUGE_TEMPLATE>\n";
    Click(Dlg::kLoadId);
    EXPECT_EQ(Info().gaugeType, GaugeTypeBar);
    EXPECT_EQ(Get<wxComboBox>(Dlg::kGaugeTypeId)->GetSelection(), GaugeTypeBar);
    // The working gauge is a bar gauge at this point. That the result equals a new Gauge shows
    // that loading starts from defaults and does not merge into what was being edited.
    answer = wxString::FromUTF8(dir.File("root.vgt"));
    std::ofstream(dir.File("root.vgt")) << "<virtual_gauge_template/>";
    Click(Dlg::kLoadId);
    EXPECT_EQ(Written(dialog->GetGauge()), Written(Gauge()));

    // A save into a missing folder.
    boxes.boxes.clear();
    // The folders do not exist, so the file cannot be opened for writing; the user must get
    // exactly one message.
    answer = wxString::FromUTF8(dir.File("no/such/folder/a.vgt"));
    Click(Dlg::kSaveAsId);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].first, "Error saving virtual gauge template file!");
    EXPECT_EQ(boxes.boxes[0].second, "Error");

    // A cancelled file dialog does nothing.
    SetFileDialogRunner([](wxFileDialog &, wxString &) { return static_cast<int>(wxID_CANCEL); });
    dialog->SetGauge(edited);
    Click(Dlg::kLoadId);
    EXPECT_EQ(Written(dialog->GetGauge()), Written(edited));
}

// The same click is answered first with No and then with Yes, and the gauge may change only after
// the second.
TEST_F(GaugeSettingsDialogTest, ResetAsksFirst)
{
    Gauge edited;
    edited.GetInfo().parameterInfo = {wxS("SAE.RPM"), 1};
    edited.GetInfo().margin = 4;
    dialog->SetGauge(edited);
    {
        Answer no([](wxDialog *) { return static_cast<int>(wxID_NO); });
        Click(Dlg::kResetId);
        // Exactly one question may be asked, and the recorded texts are read only once that is
        // certain.
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].first,
                  "Are you sure you want to reset this gauge back to the defaults?");
        EXPECT_EQ(no.boxes[0].second, "Confirm");
        EXPECT_TRUE(no.lastStyle & wxICON_EXCLAMATION);
    }
    EXPECT_EQ(Written(dialog->GetGauge()), Written(edited));
    {
        Answer yes([](wxDialog *) { return static_cast<int>(wxID_YES); });
        Click(Dlg::kResetId);
    }
    // Reset covers the whole gauge, its parameter included, which is why the id box ends up empty.
    EXPECT_EQ(Written(dialog->GetGauge()), Written(Gauge()));
    EXPECT_TRUE(Get<wxTextCtrl>(Dlg::kPidId)->GetValue().empty());
}

// The box's settings command on a dashboard page of the main window.
class GaugeSettingsBoxTest : public MainFrameTest
{
protected:
    // The base class goes first, since the steps here use its main frame. The page kind is
    // registered before a page is added, and the page is shown before it gets a gauge.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        RegisterDashboardPageKind();
        page = new DashboardFrame(frame, DashboardFrame::kPageId, wxS("Gauges"), wxDefaultPosition,
                                  wxSize(400, 300));
        frame->AddPage(page);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        box = page->GetDashBoard()->AddItem(DashboardItem::kGauge);
        gauge = dynamic_cast<Gauge *>(box->GetItem());
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(gauge, nullptr);
        // The new box takes its place on the page and is drawn (which sizes its texts) before
        // the test looks at what the gauge holds.
        Pump();
    }

    // These pointers are borrowed: page has the main frame as its parent, and box and gauge are
    // reached through the page. The fixture deletes none of them.
    DashboardFrame *page = nullptr;
    DashboardBox *box = nullptr;
    Gauge *gauge = nullptr;
};

TEST_F(GaugeSettingsBoxTest, CancelAfterEditsLeavesTheGaugeAndTheModifiedFlag)
{
    // Has more digits than the text box shows, so a value written back from the box would differ
    // in the comparison.
    gauge->GetInfo().rangeMinimum = 1.23456789;
    const std::string before = Written(*gauge);
    // Cleared last, so that only what happens in the settings dialog can set it again.
    frame->GetConfigurationDocument().SetModified(false);
    int shown = 0;
    {
        // Runs inside ShowSettings, at the point where the dialog would open. The returned id is
        // what the box sees as the user's choice.
        Answer cancel([&](wxDialog *shownDialog) {
            auto *settings = dynamic_cast<GaugeSettingsDialog *>(shownDialog);
            if (!settings)
                return static_cast<int>(wxID_CANCEL);
            ++shown;
            EXPECT_EQ(settings->GetId(), 10176);
            EXPECT_EQ(settings->GetTitle(), wxS("Gauge Settings"));
            auto *minimum = dynamic_cast<wxTextCtrl *>(settings->FindWindow(Dlg::kRangeMinimumId));
            // SetValue raises the change event by itself, so nothing has to be posted as in the
            // other fixture.
            minimum->SetValue(wxS("40"));
            Pump();
            // The working copy holds the edit while the dialog is open; the comparison after
            // Cancel shows that the gauge on the page never received it.
            EXPECT_EQ(settings->GetWorkingGauge().GetInfo().rangeMinimum, 40.0);
            return static_cast<int>(wxID_CANCEL);
        });
        box->ShowSettings();
    }
    // Without this count the test could pass although no settings dialog was opened, because the
    // checks inside the function would not run.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Written(*gauge), before);
    EXPECT_FALSE(frame->GetConfigurationDocument().IsModified());

    // OK takes the edits, the box's own area and kind kept.
    const wxRect area = gauge->GetArea();
    {
        Answer ok([&](wxDialog *shownDialog) {
            auto *settings = dynamic_cast<GaugeSettingsDialog *>(shownDialog);
            if (!settings)
                return static_cast<int>(wxID_CANCEL);
            auto *minimum = dynamic_cast<wxTextCtrl *>(settings->FindWindow(Dlg::kRangeMinimumId));
            minimum->SetValue(wxS("40"));
            // No OK button is pressed here; the returned id alone makes the box take over the
            // edited gauge.
            return static_cast<int>(wxID_OK);
        });
        box->ShowSettings();
    }
    EXPECT_EQ(gauge->GetInfo().rangeMinimum, 40.0);
    EXPECT_EQ(gauge->GetArea(), area);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
}

// Covers two dialogs, one inside the other: the box opens the settings, whose button opens the
// parameter picker.
TEST_F(GaugeSettingsBoxTest, SelectPidTakesTheChosenIdAndKeepsTheUnitSystem)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.LOAD_PCT", u"Calculated Load"}, {u"SAE.RPM", u"Engine Speed"}});
    // The unit system is set to 1, the English one, which is not the dialog's default, so losing
    // it while the id is replaced would be noticed.
    gauge->GetInfo().parameterInfo = {wxS("SAE.LOAD_PCT"), 1};
    std::vector<wxString> titles;
    wxString startedOn;
    {
        // One function answers both dialogs. It is entered for the settings first, and its click
        // then enters it again for the picker while the first call is still running, so the titles
        // arrive in that order.
        Answer answer([&](wxDialog *shown) {
            titles.push_back(shown->GetTitle());
            if (auto *select = dynamic_cast<SelectParameterDialog *>(shown)) {
                EXPECT_FALSE(select->GetWindowStyle() & wxCLOSE_BOX);
                wxOwnerDrawnComboBox *list = select->GetParameterList();
                // The selection is negative when no row is chosen; startedOn then stays empty and
                // the comparison at the end fails.
                if (list->GetSelection() >= 0)
                    startedOn = select->GetRowUniqueId(list->GetSelection());
                for (unsigned row = 0; row < list->GetCount(); ++row)
                    if (list->GetString(row).StartsWith(wxS("SAE.RPM:")))
                        list->SetSelection(static_cast<int>(row));
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(select->FindWindow(wxID_OK));
                // The picker is never shown, so nobody presses its button. The click is processed
                // directly, to let the picker's own OK handling run before the function returns.
                select->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                return static_cast<int>(wxID_OK);
            }
            auto *settings = dynamic_cast<GaugeSettingsDialog *>(shown);
            if (!settings)
                return static_cast<int>(wxID_CANCEL);
            wxCommandEvent click(wxEVT_BUTTON, Dlg::kSelectPidId);
            click.SetEventObject(settings->FindWindow(Dlg::kSelectPidId));
            // ProcessEvent works at once, without the queue, so the picker has been opened and
            // answered by the time the id box is read.
            settings->FindWindow(Dlg::kSelectPidId)->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(dynamic_cast<wxTextCtrl *>(settings->FindWindow(Dlg::kPidId))->GetValue(),
                      wxS("SAE.RPM"));
            return static_cast<int>(wxID_OK);
        });
        box->ShowSettings();
    }
    // Takes the test's rows out of the document before the first fatal check, which would leave
    // the function early and skip the cleanup.
    frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(0, nullptr);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], wxS("Select Parameter"));
    EXPECT_EQ(startedOn, wxS("SAE.LOAD_PCT")) << "the picker starts on the gauge's parameter";
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(gauge->GetInfo().parameterInfo.unitSystem, 1);
}
