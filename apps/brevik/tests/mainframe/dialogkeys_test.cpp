// Dialogs whose answers carry their own ids (Connect, Validate Parameters, Save Log File):
// Escape answers their Cancel while they run modally, and Return's button is their default one.
#include <gtest/gtest.h>

#include <wx/button.h>

#include <functional>
#include <memory>

#include "brevik/diagnostics/connectdialog.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/vehicles/validatepidsdialog.h"
#include "commandstestsupport.h"
#include "dialogescape.h"

namespace {

// Each dialog is described by a factory and the two ids it should answer with, and one loop puts
// them all through the same checks. The default button and the affirmative id are read from the
// dialog before it is shown; AnswerToEscape then runs it modally to get the cancel id.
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
             // This dialog is built in two steps, so Create must run before it is used.
             auto dialog = std::make_unique<SaveLogFileDialog>();
             dialog->Create(parent, 10411, wxS("Save Log File"));
             return std::unique_ptr<wxDialog>(std::move(dialog));
         },
         SaveLogFileDialog::kSaveId, SaveLogFileDialog::kCancelId},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is destroyed at the end of each round, before the next one is made.
        std::unique_ptr<wxDialog> dialog = c.make(frame);
        ASSERT_NE(dialog, nullptr);
        auto *def = dynamic_cast<wxButton *>(dialog->GetDefaultItem());
        ASSERT_NE(def, nullptr) << "a default button";
        EXPECT_EQ(def->GetId(), c.returnId);
        // wxWidgets keeps the affirmative id apart from the default button, so both are checked.
        EXPECT_EQ(dialog->GetAffirmativeId(), c.returnId);
        // A dialog that ignores Escape is ended by the helper with wxID_NONE, so it fails here
        // instead of hanging.
        EXPECT_EQ(AnswerToEscape(*dialog), c.cancelId);
    }
}

} // namespace
