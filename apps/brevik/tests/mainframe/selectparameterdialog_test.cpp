// The select-parameter dialog in the real toolkit over a real parameter selection holding
// hand-made records: its filter choices, rows, search, OK and Cancel.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/odcombo.h>

#include "brevik/vehicles/selectparameterdialog.h"
#include "pidinfotestsupport.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "recordingpage.h"

namespace {

// Reads the labels in display order through the item interface that the choices and the parameter
// list share, so one helper checks both, and a wrong order fails as well as a wrong text.
std::vector<std::string> Items(const wxItemContainerImmutable *items)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < items->GetCount(); ++i)
        texts.push_back(items->GetString(i).utf8_string());
    return texts;
}

// Delivers a button event straight to the button's own handler, from where it climbs to the dialog
// as a real press would. ProcessEvent runs the handlers before it returns, so the effect can be
// checked on the next line.
void Click(wxWindow *window, wxWindowID id)
{
    wxWindow *button = window->FindWindow(id);
    // A failed ASSERT returns from this helper only; the calling test goes on, with the failure
    // recorded.
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Selecting from code sends no event in wxWidgets, so the dialog would not filter again by itself.
// The event is built by hand, with the index and text a user's pick carries, after the selection
// has changed.
void Choose(wxChoice *choice, const wxString &text)
{
    // The match fails for a text that is not among the items, which catches a mistyped filter name
    // before any row is compared.
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(text);
    choice->GetEventHandler()->ProcessEvent(event);
}

void SetSupportedOnly(SelectParameterDialog &dialog, bool on)
{
    wxCheckBox *box = dialog.GetSupportedOnlyCheckBox();
    // SetValue changes the tick without an event, so the event below is what makes the dialog list
    // its rows again.
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

class SelectParameterDialogTest : public testing::Test
{
protected:
    // Call this before constructing a dialog: the filter choices are filled from the selection at
    // construction and do not follow later changes.
    void Rows(const std::vector<PidRow> &rows) { SetPidRows(installed.selection, rows); }

    // A fixture member, so each test starts with its own selection, and it outlives the dialogs,
    // which are locals of the test bodies.
    InstalledPidSelection installed;
};

// One row for each edge: a category differing only in case, the hidden category, an empty category
// on an unsupported row, an empty manufacturer, and a type code (5) that has no name in the Type
// choice. The number after the type code is the supported flag.
const std::vector<PidRow> kMixed = {
    {u"SAE.RPM", u"Engine RPM", u"Engine", u"SAE", 110, 1, u"rpm", u"RPM"},
    {u"SAE.VSS", u"Vehicle Speed", u"engine", u"SAE", 110, 1, u"mph", u"km/h"},
    {u"SECRET.X", u"Hidden", u"INTERNAL", u"SAE", 110, 1},
    {u"FORD.A", u"Ford thing", u"", u"Ford", 111, 0, u"V", u""},
    {u"AUX.1", u"Aux one", u"Aux", u"", 10000, 1},
    {u"ODD.5", u"Odd type", u"Odd", u"sae", 5, 1},
};

} // namespace

TEST_F(SelectParameterDialogTest, FillsTheFilterChoicesOnceInFirstMetOrderIgnoringCase)
{
    Rows(kMixed);
    SelectParameterDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), wxS("Select Parameter"));
    EXPECT_EQ(dialog.GetName(), wxS("dialog"));
    // "Internal" in any case never, "engine" folded into the first spelling, empty as "All".
    EXPECT_EQ(Items(dialog.GetCategoryChoice()),
              (std::vector<std::string>{"All", "Engine", "Aux", "Odd"}));
    // Code 5 of ODD.5 adds no item here.
    EXPECT_EQ(Items(dialog.GetTypeChoice()),
              (std::vector<std::string>{"All", "Engine", "Transmission", "Aux Input"}));
    // "sae" folds into "SAE" and the empty manufacturer of AUX.1 adds nothing. Ford is offered
    // although its only row is unsupported and the box is ticked: the choices are built from more
    // than the rows listed.
    EXPECT_EQ(Items(dialog.GetManufacturerChoice()),
              (std::vector<std::string>{"All", "SAE", "Ford"}));
    for (wxChoice *choice : {dialog.GetCategoryChoice(), dialog.GetTypeChoice(),
                             dialog.GetManufacturerChoice()})
        EXPECT_EQ(choice->GetStringSelection(), wxS("All"));
    EXPECT_TRUE(dialog.GetSupportedOnlyCheckBox()->GetValue());
    EXPECT_EQ(dialog.GetParameterList()->GetId(), 10001);
    EXPECT_EQ(dialog.GetSearchControl()->GetId(), 10395);

    // A new parameter list does not change the choices of an open dialog.
    Rows({{u"NEW.1", u"New", u"Brand new", u"Acme", 112}});
    // Picking a filter lists the rows again, the moment at which the choices might have been
    // rebuilt from the new selection.
    Choose(dialog.GetCategoryChoice(), wxS("Aux"));
    EXPECT_EQ(Items(dialog.GetCategoryChoice()),
              (std::vector<std::string>{"All", "Engine", "Aux", "Odd"}));
}

TEST_F(SelectParameterDialogTest, ListsRowsSortedWithTheirUnitFormsAndFollowsEveryFilter)
{
    Rows(kMixed);
    SelectParameterDialog dialog(nullptr);
    auto *list = dialog.GetParameterList();
    // Supported only at first; units equal ignoring case give the one-unit form.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"AUX.1: Aux one", "ODD.5: Odd type",
                                                     "SAE.RPM: Engine RPM (rpm)",
                                                     "SAE.VSS: Vehicle Speed (mph,km/h)"}));
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_TRUE(list->IsEnabled());

    SetSupportedOnly(dialog, false);
    // FORD.A has "V" and an empty second unit. The two differ, so both are written and the comma
    // stays: "(V,)". A row with no units at all, such as AUX.1, gets no parentheses.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"AUX.1: Aux one", "FORD.A: Ford thing (V,)",
                                                     "ODD.5: Odd type",
                                                     "SAE.RPM: Engine RPM (rpm)",
                                                     "SAE.VSS: Vehicle Speed (mph,km/h)"}));

    // An empty id list stands for the placeholder row, not for an empty list.
    struct Case {
        const char *category, *type, *manufacturer;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        // Both spellings of a category pass its one item.
        {"Engine", "All", "All", {"SAE.RPM", "SAE.VSS"}},
        {"All", "Transmission", "All", {"FORD.A"}},
        // A type code outside the table passes only while Type reads "All".
        {"Odd", "Engine", "All", {}},
        {"All", "Aux Input", "All", {"AUX.1"}},
        {"All", "All", "SAE", {"ODD.5", "SAE.RPM", "SAE.VSS"}},
        {"All", "All", "Ford", {"FORD.A"}},
    };
    // Each case sets all three filters, so none depends on the one before. The supported box stays
    // unticked from above, without which FORD.A could not appear.
    for (const Case &c : cases) {
        Choose(dialog.GetCategoryChoice(), wxString::FromUTF8(c.category));
        Choose(dialog.GetTypeChoice(), wxString::FromUTF8(c.type));
        Choose(dialog.GetManufacturerChoice(), wxString::FromUTF8(c.manufacturer));
        std::vector<std::string> ids;
        for (unsigned row = 0; row < list->GetCount(); ++row)
            ids.push_back(dialog.GetRowUniqueId(static_cast<int>(row)).utf8_string());
        // With no match the list still holds one row, so the ids read above are not empty and the
        // text is compared instead.
        if (c.ids.empty())
            EXPECT_EQ(Items(list), (std::vector<std::string>{"[no parameters]"}));
        else
            EXPECT_EQ(ids, c.ids) << c.category << "/" << c.type << "/" << c.manufacturer;
        EXPECT_EQ(list->GetSelection(), 0);
    }
}

// A row reads "id: name", so cutting the label at its first colon would answer "PLUGIN" for
// "PLUGIN:A:B". The id has to come from the row's record.
TEST_F(SelectParameterDialogTest, OkAnswersTheRowsOwnUniqueIdEvenWithColonsAndMarkup)
{
    Rows({{u"PLUGIN:A:B", u"Colon <b>id</b>", u"Plugins", u"", 3},
          {u"AAA", u"First", u"Plugins", u"", 3}});
    SelectParameterDialog dialog(nullptr);
    auto *list = dialog.GetParameterList();
    ASSERT_EQ(list->GetCount(), 2u);
    ASSERT_EQ(list->GetString(1), wxS("PLUGIN:A:B: Colon <b>id</b>"));
    // ShowModal blocks until the dialog ends, so the pick and the click are queued first and run
    // inside its event loop.
    dialog.CallAfter([&] {
        list->SetSelection(1);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetSelectedUniqueId(), wxS("PLUGIN:A:B"));
}

TEST_F(SelectParameterDialogTest, ASearchPickSelectsTheRowOfItsKey)
{
    // Two parameters that read alike: the key tells them apart.
    Rows({{u"DUP", u"Same", u"", u"", 100}, {u"DUP", u"Same", u"", u"", 100},
          {u"A.1", u"Alpha", u"", u"", 100}, {u"Z.9", u"Zulu", u"", u"", 100}});
    SelectParameterDialog dialog(nullptr);
    PWSearchControlPopup *popup = dialog.GetSearchControl()->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetNoMatchText(), wxS("(no PID found)"));
    // Calls the control's pick handler directly with key and label, as no typing is needed to test
    // what follows a pick. Row 0 is A.1 at the start, so reaching Z.9 proves that the selection
    // moved.
    dialog.GetSearchControl()->OnSearchItemSelected(wxS("Z.9"), wxS("Z.9: Zulu"));
    EXPECT_EQ(dialog.GetRowUniqueId(dialog.GetParameterList()->GetSelection()), wxS("Z.9"));
    // A pick whose key no row has leaves the selection.
    dialog.GetSearchControl()->OnSearchItemSelected(wxS("GONE"), wxS("GONE: Away"));
    EXPECT_EQ(dialog.GetRowUniqueId(dialog.GetParameterList()->GetSelection()), wxS("Z.9"));
}

TEST_F(SelectParameterDialogTest, WithNoParameterTheDisabledRowShowsAndOkIsDisabled)
{
    // Three ways to an empty list: no records, only a hidden category, and only an unsupported
    // record while the box is ticked.
    for (const std::vector<PidRow> &rows :
         {std::vector<PidRow>{}, std::vector<PidRow>{{u"X", u"Internal one", u"internal"}},
          std::vector<PidRow>{{u"U", u"Unsupported", u"", u"", 100, 0}}}) {
        Rows(rows);
        SelectParameterDialog dialog(nullptr);
        auto *list = dialog.GetParameterList();
        EXPECT_EQ(Items(list), (std::vector<std::string>{"[no parameters]"}));
        EXPECT_FALSE(list->IsEnabled());
        ASSERT_NE(dialog.FindWindow(wxID_OK), nullptr);
        EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
        // The placeholder stands for no parameter, so its id is empty.
        EXPECT_EQ(dialog.GetRowUniqueId(0), wxString());
    }
    // Unchecking the box brings the unsupported parameter back, and OK with it.
    SelectParameterDialog dialog(nullptr);
    // The loop's last record, the unsupported U, is still installed here.
    SetSupportedOnly(dialog, false);
    EXPECT_EQ(Items(dialog.GetParameterList()), (std::vector<std::string>{"U: Unsupported"}));
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

TEST_F(SelectParameterDialogTest, EscapeCancelAndACloseRequestEachEndItAsCancel)
{
    Rows({{u"A.1", u"Alpha"}});
    for (int way = 0; way < 3; ++way) {
        SelectParameterDialog dialog(nullptr);
        // With wxID_ANY the toolkit itself turns Escape into a press of the Cancel button.
        EXPECT_EQ(dialog.GetEscapeId(), wxID_ANY);
        dialog.CallAfter([&] {
            if (way == 0) {
                // A dialog hears of Escape through the char hook event, which comes before the
                // focused control gets the key.
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                key.SetEventObject(&dialog);
                dialog.GetEventHandler()->ProcessEvent(key);
            } else if (way == 1) {
                Click(&dialog, wxID_CANCEL);
            } else {
                dialog.Close();
            }
            // A way that did not end it fails below instead of hanging the test.
            dialog.CallAfter([&] {
                // Queued behind whatever the chosen way has posted. The check matters because
                // EndModal may only be called while the dialog is modal, and wxID_ABORT differs
                // from the expected wxID_CANCEL.
                if (dialog.IsModal())
                    dialog.EndModal(wxID_ABORT);
            });
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << way;
        // A row was selected all along, yet only OK turns it into an answer.
        EXPECT_EQ(dialog.GetSelectedUniqueId(), wxString()) << way;
    }
}
