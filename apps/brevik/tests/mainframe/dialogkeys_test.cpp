// Dialogs whose answers carry their own ids (Connect, Validate Parameters, Save Log File):
// Escape answers their Cancel while they run modally, and Return's button is their default one.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

#include "brevik/diagnostics/connectdialog.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "commandstestsupport.h"

namespace {

// What ShowModal answered when Escape was pressed inside its loop; wxID_NONE when Escape did not
// end it (it is ended after a generous while then).
int AnswerToEscape(wxDialog &dialog)
{
    bool pressed = false;
    bool forced = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (!dialog.IsModal())
            return;
        if (!pressed) {
            pressed = true;
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(escape);
            return;
        }
        forced = true;
        dialog.EndModal(wxID_NONE);
    });
    timer.Start(200);
    const int answer = dialog.ShowModal();
    timer.Stop();
    return forced ? wxID_NONE : answer;
}

struct Case {
    const char *name;
    std::function<std::unique_ptr<wxDialog>(wxWindow *)> make;
    int returnId;
    int cancelId;
};

using DialogKeysTest = CommandsTest;

TEST_F(DialogKeysTest, EscapeAnswersCancelAndReturnsButtonIsTheDefault)
{
    const Case cases[] = {
        {"connect",
         [](wxWindow *parent) {
             return std::make_unique<ConnectDialog>(parent, wxID_ANY, wxS("Connect..."));
         },
         ConnectDialog::kConnectId, ConnectDialog::kCancelId},
        {"validate parameters",
         [](wxWindow *parent) {
             return std::make_unique<ValidatePidsDialog>(parent, 10354,
                                                         wxS("Validate Parameters"));
         },
         ValidatePidsDialog::kValidateId, ValidatePidsDialog::kCancelId},
        {"save log file",
         [](wxWindow *parent) {
             auto dialog = std::make_unique<SaveLogFileDialog>();
             dialog->Create(parent, 10411, wxS("Save Log File"));
             return std::unique_ptr<wxDialog>(std::move(dialog));
         },
         SaveLogFileDialog::kSaveId, SaveLogFileDialog::kCancelId},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<wxDialog> dialog = c.make(frame);
        ASSERT_NE(dialog, nullptr);
        auto *def = dynamic_cast<wxButton *>(dialog->GetDefaultItem());
        ASSERT_NE(def, nullptr) << "a default button";
        EXPECT_EQ(def->GetId(), c.returnId);
        EXPECT_EQ(dialog->GetAffirmativeId(), c.returnId);
        EXPECT_EQ(AnswerToEscape(*dialog), c.cancelId);
    }
}

} // namespace
