// The data view's question in the real toolkit's modal loop: what each button answers, which
// answers store "never ask again", the switched-off question that answers Close unseen, and its
// creation by class name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/dataviews/dataviewpromptdialog.h"

namespace {

constexpr int kDialogId = 10387;

// Counts the dialogs that really show and lets each run its own loop.
class ShownCounter : public wxModalDialogHook
{
public:
    ShownCounter() { Register(); }
    ~ShownCounter() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *) override
    {
        ++shown;
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};

// Runs the dialog's own modal loop with the action inside it (a question that shows nothing runs
// no action); a loop the action does not end is ended after a minute so that a fault fails the
// test instead of hanging it.
int RunModal(wxDialog &dialog, const std::function<void()> &action)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent &) {
        if (dialog.IsModal())
            dialog.EndModal(-1);
    });
    guard.StartOnce(60000);
    dialog.CallAfter([&dialog, action] {
        if (dialog.IsModal())
            action();
    });
    const int answer = dialog.ShowModal();
    // A question that showed nothing ran no loop: its pending action goes before the dialog.
    wxTheApp->ProcessPendingEvents();
    return answer;
}

void Click(wxWindow &window, int id)
{
    wxWindow *button = window.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The application's settings hold the switch; each test starts with the question on and leaves
// the switch as it found it.
class DataViewPromptDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetGlobalSettings(), nullptr);
        // The test program loads no settings file: give the switch a document to live in.
        Settings().SetShowDataViewPromptDialog(false);
        if (Settings().GetShowDataViewPromptDialog())
            Settings().Reset(kGlobalSettingsRootName);
        Settings().SetShowDataViewPromptDialog(true);
        m_before = Settings().GetShowDataViewPromptDialog();
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    }
    void TearDown() override
    {
        m_parent->Destroy();
        Settings().SetShowDataViewPromptDialog(m_before);
    }
    static GlobalSettings &Settings() { return *GetGlobalSettings(); }

    wxFrame *m_parent = nullptr;

private:
    bool m_before = true;
};

TEST_F(DataViewPromptDialogTest, ActionsStoreATickedNeverAskAndCloseAnswersUnseenOnceOff)
{
    struct Case {
        bool showSetting;
        bool tick;
        int button;
        int expectAnswer;
        int expectShown;
        bool expectSettingAfter;
    };
    const Case cases[] = {
        {false, false, DataViewPromptDialog::kMonitorDataId, DataViewPromptDialog::kCloseId, 0, false},
        {true, true, DataViewPromptDialog::kMonitorDataId, DataViewPromptDialog::kMonitorDataId, 1, false},
        {true, false, DataViewPromptDialog::kSelectPidsId, DataViewPromptDialog::kSelectPidsId, 1, true},
        {true, true, DataViewPromptDialog::kRecordDataId, DataViewPromptDialog::kRecordDataId, 1, false},
        {true, false, DataViewPromptDialog::kRecordDataId, DataViewPromptDialog::kRecordDataId, 1, true},
        // The Cancel path ends the question without looking at the box.
        {true, true, DataViewPromptDialog::kCloseId, DataViewPromptDialog::kCloseId, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.showSetting << c.tick << " " << c.button);
        Settings().SetShowDataViewPromptDialog(c.showSetting);
        DataViewPromptDialog dialog(m_parent, kDialogId, wxS("Data View"));
        ASSERT_NE(dialog.GetNeverAskBox(), nullptr);
        EXPECT_EQ(dialog.GetNeverAskBox()->GetId(), DataViewPromptDialog::kNeverAskId);
        EXPECT_FALSE(dialog.GetNeverAskBox()->GetValue());
        ShownCounter counter;
        const int answer = RunModal(dialog, [&dialog, &c] {
            dialog.GetNeverAskBox()->SetValue(c.tick);
            Click(dialog, c.button);
        });
        EXPECT_EQ(answer, c.expectAnswer);
        EXPECT_EQ(counter.shown, c.expectShown);
        EXPECT_EQ(Settings().GetShowDataViewPromptDialog(), c.expectSettingAfter);
        if (c.expectSettingAfter)
            continue;
        // Switched off, the next question answers Close at once and shows nothing.
        DataViewPromptDialog next(m_parent, kDialogId, wxS("Data View"));
        EXPECT_EQ(RunModal(next, [&next] { Click(next, DataViewPromptDialog::kSelectPidsId); }),
                  DataViewPromptDialog::kCloseId);
        EXPECT_EQ(counter.shown, c.expectShown);
    }
}

TEST_F(DataViewPromptDialogTest, IsMadeByClassNameAndCreatedLater)
{
    const wxClassInfo *info = wxClassInfo::FindClass(wxS("DataViewPromptDialog"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxDialog)));
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxS("DataViewPromptDialog")));
    auto *dialog = dynamic_cast<DataViewPromptDialog *>(made.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetNeverAskBox(), nullptr);
    ASSERT_TRUE(dialog->Create(m_parent, kDialogId, wxS("Data View")));
    made.release();
    EXPECT_EQ(dialog->GetId(), kDialogId);
    EXPECT_EQ(dialog->GetName(), wxS("dialog"));
    EXPECT_EQ(dialog->GetTitle(), wxS("Data View"));
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    const struct {
        int id;
        const char *label;
    } buttons[] = {{DataViewPromptDialog::kSelectPidsId, "&Select PIDs"},
                   {DataViewPromptDialog::kMonitorDataId, "&Monitor Data"},
                   {DataViewPromptDialog::kRecordDataId, "&Record Data"},
                   {DataViewPromptDialog::kCloseId, "&Close"}};
    for (const auto &b : buttons) {
        auto *button = dynamic_cast<wxButton *>(dialog->FindWindow(b.id));
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(b.label));
    }
    ASSERT_NE(dialog->GetNeverAskBox(), nullptr);
    EXPECT_EQ(dialog->GetNeverAskBox()->GetLabel(), wxS("Never ask me this question again"));
    // Made this way it answers as the one the main window makes.
    Settings().SetShowDataViewPromptDialog(true);
    EXPECT_EQ(RunModal(*dialog, [dialog] { Click(*dialog, DataViewPromptDialog::kSelectPidsId); }),
              DataViewPromptDialog::kSelectPidsId);
    dialog->Destroy();
}

} // namespace
