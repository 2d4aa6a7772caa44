// The first start of the real program on the simulated ELM adapter: no vehicle yet, so start-up
// opens the vehicle manager; New Vehicle fills the vehicle settings from the reference
// databases' lists, Select Vehicle takes it; then Connect on the OBD-II Settings page, the
// connection message, the detected modules and the running connection time, and Disconnect.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/connectionmessagedialog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "brevik/vehicles/vehiclesettingsdialog.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "recordingpage.h"
#include "simulatedadapter.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "vehicledialogsupport.h"

namespace {

bool Until(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

// Timers fire only inside a running event loop: runs one until the condition holds or a
// generous deadline passes.
bool RunLoopUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    wxGUIEventLoop loop;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (done() || std::chrono::steady_clock::now() > deadline)
            loop.Exit();
    });
    poll.Start(50);
    loop.Run();
    return done();
}

bool Holds(const wxComboBox *box, const char *entry)
{
    return box->FindString(wxString::FromUTF8(entry), true) != wxNOT_FOUND;
}

// Picks one entry of each list as the worker fills them, as a user choosing from the lists.
bool ChooseFromTheLists(VehicleSettingsDialog *dialog)
{
    const struct {
        VehicleSettingsDialog::Field field;
        const char *entry;
    } choices[] = {{VehicleSettingsDialog::kYear, "2004"},
                   {VehicleSettingsDialog::kMake, "Buick"},
                   {VehicleSettingsDialog::kModel, "Century"},
                   {VehicleSettingsDialog::kType, "Gasoline"}};
    for (const auto &choice : choices) {
        wxComboBox *box = dialog->GetBox(choice.field);
        if (!Until([&] { return Holds(box, choice.entry); }))
            return false;
        box->SetValue(wxString::FromUTF8(choice.entry));
    }
    return Until([&] { return !dialog->GetObdiiKey().empty(); });
}

// The user's answers on the road: the manager's New Vehicle and Select Vehicle, the settings
// chosen from the lists, Connect in the connect dialog, OK to the connection message. Every
// dialog's kind is kept in order.
class FirstStartDialogs : public wxModalDialogHook
{
public:
    FirstStartDialogs() { Register(); }
    ~FirstStartDialogs() override { Unregister(); }

    std::vector<std::string> kinds;
    bool listsFilled = false;

protected:
    int Enter(wxDialog *dialog) override
    {
        kinds.push_back(KindOf(dialog));
        if (auto *settings = dynamic_cast<VehicleSettingsDialog *>(dialog)) {
            // Chosen inside the dialog's own modal loop, where the worker's answers arrive.
            settings->CallAfter([this, settings] {
                listsFilled = ChooseFromTheLists(settings);
                settings->GetOwnerField()->ChangeValue(wxS("Ann"));
                PressButton(settings, wxID_OK);
                if (settings->IsModal())
                    settings->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        }
        if (auto *manager = dynamic_cast<VehicleManagerDialog *>(dialog)) {
            PressButton(manager, VehicleManagerDialog::kNewVehicleId);
            PressButton(manager, wxID_OK);
            return wxID_OK;
        }
        if (dynamic_cast<ConnectDialog *>(dialog))
            return ConnectDialog::kConnectId;
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    static std::string KindOf(wxDialog *dialog)
    {
        if (dynamic_cast<VehicleManagerDialog *>(dialog))
            return "VehicleManagerDialog";
        if (dynamic_cast<VehicleSettingsDialog *>(dialog))
            return "VehicleSettingsDialog";
        if (dynamic_cast<ConnectDialog *>(dialog))
            return "ConnectDialog";
        if (dynamic_cast<ConnectionMessageDialog *>(dialog))
            return "ConnectionMessageDialog";
        return dialog->GetTitle().utf8_string();
    }
};

class FirstStartRoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KeepAdapterSearchLocal();
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        UseSimulatedAdapter(settings, sim);
        settings.SetShowConnectPromptDialog(false);
        settings.SetShowConnectionMessageDialog(true);
        settings.SetDefaultConfigFile(u"");
        settings.SetDatabasePath(PString(wxString::FromUTF8(folder.File("fleet.db"))).c_str());
        settings.SetLastSelectedVehicleKey(-1);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            ProcessEventsAndIdle();
        }
        GlobalSettings &settings = Settings();
        settings.SetDatabasePath(u"");
        settings.SetShowConnectPromptDialog(true);
        settings.SetLastSelectedVehicleKey(-1);
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    std::string Row(const char *name) const
    {
        return page->GetSettingsGrid()->GetPropertyValueAsString(wxString::FromUTF8(name))
            .utf8_string();
    }
    bool TreeHasChildStartingWith(const std::string &start) const
    {
        wxTreeCtrl *tree = page->GetModuleTree();
        const wxTreeItemId root = tree->GetRootItem();
        if (!root.IsOk())
            return false;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
             item = tree->GetNextChild(root, cookie)) {
            wxTreeItemIdValue inner;
            for (wxTreeItemId child = tree->GetFirstChild(item, inner); child.IsOk();
                 child = tree->GetNextChild(item, inner)) {
                if (tree->GetItemText(child).utf8_string().rfind(start, 0) == 0)
                    return true;
            }
        }
        return false;
    }

    testsupport::TempDir folder;
    testsupport::ElmSim sim;
    TorvaneFrame *frame = nullptr;
    ConnectionInfoFrame *page = nullptr;
};

TEST_F(FirstStartRoadTest, NoVehicleToManagerToNewVehicleThenConnectAndDisconnect)
{
    FirstStartDialogs dialogs;
    frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(900, 700),
                             wxDEFAULT_FRAME_STYLE);
    frame->Show();
    ProcessEventsAndIdle();
    frame->StartUp();

    // Start-up found no vehicle and the user made one from the lists.
    EXPECT_TRUE(dialogs.listsFilled);
    VehicleManager &manager = frame->GetVehicleManager();
    ASSERT_TRUE(manager.SelectedVehicleExists());
    EXPECT_EQ(Settings().GetLastSelectedVehicleKey(),
              static_cast<int32_t>(manager.GetSelectedVehicleKey()));
    const auto managerAt = std::find(dialogs.kinds.begin(), dialogs.kinds.end(),
                                     "VehicleManagerDialog");
    ASSERT_NE(managerAt, dialogs.kinds.end()) << testing::PrintToString(dialogs.kinds);
    EXPECT_NE(std::find(managerAt, dialogs.kinds.end(), "VehicleSettingsDialog"),
              dialogs.kinds.end());

    // The page factory made the real OBD-II Settings page.
    page = dynamic_cast<ConnectionInfoFrame *>(frame->GetFixedPage(TorvaneFrame::kConnectionInfoPage));
    ASSERT_NE(page, nullptr);
    // Its tab brought to the front, as the user does before pressing its buttons: a page out
    // of sight leaves its rows until it is shown again.
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    ASSERT_TRUE(page->IsPageShown());
    EXPECT_EQ(Row("Connected"), "No");

    dialogs.kinds.clear();
    PressButton(page, ConnectionInfoFrame::kConnectButtonId);
    ASSERT_TRUE(Until([&] { return IsObdiiConnected() && Row("Connected") == "Yes"; }));
    EXPECT_EQ(Row("Port"), sim.Path());
    ASSERT_TRUE(Until([&] { return TreeHasChildStartingWith("VIN: "); }));
    EXPECT_TRUE(page->GetTimer().IsRunning());
    ASSERT_FALSE(dialogs.kinds.empty());
    EXPECT_EQ(dialogs.kinds.front(), "ConnectDialog");
    EXPECT_TRUE(Until([&] {
        return std::find(dialogs.kinds.begin(), dialogs.kinds.end(),
                         "ConnectionMessageDialog") != dialogs.kinds.end();
    })) << testing::PrintToString(dialogs.kinds);
    // The connection time runs on the page.
    EXPECT_TRUE(RunLoopUntil([&] { return Row("Duration") != "00:00:00"; })) << Row("Duration");

    PressButton(page, ConnectionInfoFrame::kDisconnectButtonId);
    ASSERT_TRUE(Until([&] { return !IsObdiiConnected() && Row("Connected") == "No"; }));
    EXPECT_EQ(Row("Duration"), "00:00:00");

    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

} // namespace
