#include "pidconfigshots.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "brevik/documents/vehiclepidselection.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"

namespace {

void Paint(wxWindow *window)
{
    window->Update();
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

void Filter(PidConfigFrame *page)
{
    // The no-vehicle parameter set is not validated: every parameter is shown.
    page->GetSupportedOnlyCheckBox()->SetValue(false);
    page->UpdateList();
    wxComboBox *category = page->GetCategoryCombo();
    // Engine holds default parameters, so both checked and unchecked rows show.
    for (const char *choice : {"Engine", "Temperatures"}) {
        if (category->SetStringSelection(choice))
            break;
    }
    page->UpdateList();
    page->RefreshRows();
    PidConfigCheckedListCtrl *list = page->GetList();
    for (long row = 0; row < list->GetItemCount() && row < 4; row += 2)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The field's list over its window, as a user who clicked into the field and typed sees it: the
// list is a window of its own, so the joint area is read back as the screen shows it.
bool ShootSearch(wxWindow *window, PWSearchControl *search, const char *text, const std::string &name,
                 const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    wxUIActionSimulator user;
    user.MouseMove(search->GetScreenRect().GetPosition() + wxPoint(10, search->GetSize().y / 2));
    user.MouseClick();
    Paint(window);
    search->SetValue(text);
    Paint(window);
    Paint(search->GetPopup());
    Paint(search->GetPopup());
    const bool ok = search->GetPopup()->IsShown() &&
                    saveArea(window->GetScreenRect().Union(search->GetPopup()->GetScreenRect()), name);
    search->ChangeValue(wxString());
    search->GetPopup()->Show(false);
    return ok;
}

} // namespace

bool ShootPidConfig(TorvaneFrame *frame,
                    const std::function<bool(wxWindow *, const std::string &)> &save,
                    const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    bool ok = true;
    auto *page = dynamic_cast<PidConfigFrame *>(frame->GetPidConfigFrame());
    if (!page)
        return false;
    frame->ShowPage(page);
    Filter(page);
    Paint(frame);
    ok &= save(frame, "pid_config");

    // The context menu over the selected rows: read back while it is open, then closed with
    // Escape (the private display belongs to this tool alone).
    bool menuSaved = false;
    page->SetMenuPresenter([&](wxMenu &menu, const wxPoint &point) {
        wxTimer shoot;
        shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            menuSaved = saveArea(frame->GetScreenRect(), "pid_config_menu");
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        shoot.StartOnce(500);
        page->PopupMenu(&menu, point);
    });
    wxRect first;
    if (page->GetList()->GetItemRect(0, first))
        page->ShowContextMenu(first.GetPosition() + wxPoint(40, first.height / 2));
    page->SetMenuPresenter(nullptr);
    ok &= menuSaved;
    ok &= ShootSearch(frame, page->GetSearchControl(), "volt", "pid_config_search", saveArea);

    {
        ValidatePidsDialog validate(frame, ValidatePidsDialog::kDialogId, _("Validate Parameters"),
                                    wxDefaultPosition, wxSize(400, 300),
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        validate.Show();
        Paint(&validate);
        ok &= save(&validate, "validate_pids_dialog");
        validate.Hide();
    }
    {
        SelectParameterDialog select(frame);
        select.GetSupportedOnlyCheckBox()->SetValue(false);
        wxCommandEvent changed(wxEVT_CHECKBOX, SelectParameterDialog::kSupportedOnlyId);
        select.GetEventHandler()->ProcessEvent(changed);
        select.Show();
        Paint(&select);
        ok &= save(&select, "select_parameter_dialog");
        ok &= ShootSearch(&select, select.GetSearchControl(), "volt", "select_parameter_search", saveArea);
        select.Hide();
    }
    {
        // The generic parameters of the unvalidated set are none of them supported: the
        // disabled "[no parameters]" row.
        SelectParameterDialog empty(frame);
        if (empty.GetTypeChoice()->SetStringSelection(wxS("Generic"))) {
            wxCommandEvent changed(wxEVT_CHOICE, SelectParameterDialog::kTypeId);
            empty.GetEventHandler()->ProcessEvent(changed);
        }
        empty.Show();
        Paint(&empty);
        ok &= save(&empty, "select_parameter_dialog_empty");
        empty.Hide();
    }
    return ok;
}
