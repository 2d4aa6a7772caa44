#pragma once
// What the tests of the vehicle dialogs share: presses of a dialog's buttons through its own
// handling (as a click does), filling the vehicle settings dialog as a user would, and a modal
// hook that runs a script for each dialog and keeps the message boxes it answered.
#include <functional>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "brevik/vehicles/vehiclesettingsdialog.h"

inline void PressButton(wxWindow *window, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(click);
}

// The four boxes, the owner and the VIN as the user leaves them, then OK.
inline void FillVehicleSettingsAndPressOk(VehicleSettingsDialog *dialog, const wxString &year,
                                          const wxString &make, const wxString &model,
                                          const wxString &type, const wxString &owner,
                                          const wxString &vin = wxString())
{
    const wxString texts[] = {year, make, model, type};
    for (int field = 0; field < VehicleSettingsDialog::kFieldCount; ++field)
        dialog->GetBox(static_cast<VehicleSettingsDialog::Field>(field))->ChangeValue(texts[field]);
    dialog->GetOwnerField()->ChangeValue(owner);
    dialog->GetVinField()->ChangeValue(vin);
    PressButton(dialog, wxID_OK);
}

// Answers every modal dialog by its script (message boxes without a script: their default
// answer). Keeps what each message box said, and the kinds of the dialogs in order.
class ScriptedVehicleDialogHook : public wxModalDialogHook
{
public:
    ScriptedVehicleDialogHook() { Register(); }
    ~ScriptedVehicleDialogHook() override { Unregister(); }

    struct Box {
        std::string message;
        std::string caption;
        long style = 0;
    };
    std::vector<Box> boxes;
    std::vector<std::string> kinds;
    std::function<int(wxDialog *)> script;
    // The answers of the message boxes in order; once they run out, OK (Yes for questions).
    std::vector<int> boxAnswers;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            kinds.push_back("box");
            boxes.push_back({box->GetMessage().utf8_string(), box->GetTitle().utf8_string(),
                             box->GetMessageDialogStyle()});
            if (m_nextBox < boxAnswers.size())
                return boxAnswers[m_nextBox++];
            return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
        }
        kinds.push_back(wxString(dialog->GetClassInfo()->GetClassName()).utf8_string());
        return script ? script(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}

private:
    size_t m_nextBox = 0;
};
