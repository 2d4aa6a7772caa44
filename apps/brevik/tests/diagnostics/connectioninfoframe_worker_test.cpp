// The connection page on the real worker, connected to the simulated ELM adapter on a
// pseudo-terminal whose engine computer answers its VIN, calibration id and verification number:
// Connect on the page runs the main window's command and its connect dialog, the detected
// modules fill the tree with their pictures, and Disconnect returns the page to its idle state.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>

#include "brevik/app/obdiirequestevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "connectiontestsupport.h"
#include "simulatedadapter.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/elmsim.h"

namespace {

std::string AsciiHex(const std::string &text)
{
    std::string hex;
    char byte[4];
    for (unsigned char c : text) {
        snprintf(byte, sizeof byte, " %02X", c);
        hex += byte;
    }
    return hex;
}

class ConnectionPageWorkerTest : public ConnectionWindowTest
{
protected:
    void SetUp() override
    {
        ConnectionWindowTest::SetUp();
        KeepAdapterSearchLocal();
        // The engine computer offers info types 02, 04 and 06.
        ASSERT_TRUE(sim.SetAnswer(0, "0900", "49 00 54 00 00 00"));
        ASSERT_TRUE(sim.SetAnswer(0, "0904", "49 04 01" + AsciiHex("CALTEST123456789")));
        ASSERT_TRUE(sim.SetAnswer(0, "0906", "49 06 01 1A 2B 3C 4D"));
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        UseSimulatedAdapter(settings, sim);
        settings.SetShowConnectionMessageDialog(false);
        Obd2Thread::SetSettings(&settings);
        SetSerialDeviceEnumerator(nullptr);
        key = SelectNewVehicle(u"OBDII_GENERIC");
        Drain();
        SelectDefaultVehicle();
        page = new ConnectionInfoFrame(frame, 14000, wxS("OBD-II Settings"));
        frame->SetFixedPage(TorvaneFrame::kConnectionInfoPage, page);
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            Until([] { return !IsObdiiWorkerRunning(); });
        }
        JoinObdiiWorker();
        Obd2Thread::SetSettings(nullptr);
        Settings().SetShowConnectionMessageDialog(true);
        SetPrimaryEcuAddress(0);
        ConnectionWindowTest::TearDown();
    }

    // Lets the windows handle what the worker posts until the condition holds or a generous
    // deadline passes (liveness only).
    static bool Until(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

    std::vector<std::string> TreeTexts() const
    {
        std::vector<std::string> texts;
        wxTreeCtrl *tree = page->GetModuleTree();
        const wxTreeItemId root = tree->GetRootItem();
        if (!root.IsOk())
            return texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
             item = tree->GetNextChild(root, cookie)) {
            texts.push_back(tree->GetItemText(item).utf8_string());
            wxTreeItemIdValue inner;
            for (wxTreeItemId child = tree->GetFirstChild(item, inner); child.IsOk();
                 child = tree->GetNextChild(item, inner))
                texts.push_back(tree->GetItemText(child).utf8_string() + "@" +
                                std::to_string(tree->GetItemImage(child)));
        }
        return texts;
    }
    bool TreeHas(const std::string &text) const
    {
        const auto texts = TreeTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::string Row(const char *name) const
    {
        return page->GetSettingsGrid()->GetPropertyValueAsString(wxString::FromUTF8(name))
            .utf8_string();
    }

    testsupport::ElmSim sim;
    ConnectionInfoFrame *page = nullptr;
    uint32_t key = 0;
};

TEST_F(ConnectionPageWorkerTest, ConnectShowsModulesAndLinkStateAndDisconnectClearsIt)
{
    NotingDialogHook hook;
    hook.answer = [](wxDialog *dialog) {
        return dynamic_cast<ConnectDialog *>(dialog) ? ConnectDialog::kConnectId : wxID_CANCEL;
    };
    ClickIn(page, ConnectionInfoFrame::kConnectButtonId);
    EXPECT_EQ(hook.titles.at(0), "Connect...");
    ASSERT_TRUE(Until([&] { return IsObdiiConnected() && Row("Connected") == "Yes"; }));
    EXPECT_EQ(Row("Port"), sim.Path());
    ASSERT_TRUE(Until([&] { return TreeHas("CALID: CALTEST123456789@2"); }))
        << testing::PrintToString(TreeTexts());
    EXPECT_TRUE(TreeHas("VIN: " + std::string(testsupport::kDefaultVin) + "@1"))
        << testing::PrintToString(TreeTexts());
    EXPECT_TRUE(TreeHas("CVN: 1A2B3C4D@3")) << testing::PrintToString(TreeTexts());
    // The lowest detected module became the primary ECU, and the choice shows it.
    EXPECT_EQ(page->GetPrimaryEcuChoice()->GetStringSelection().Left(4), wxS("$7E8"));
    EXPECT_FALSE(page->GetSettingsGrid()->IsPropertyEnabled(wxS("ObdiiInterfacePort")));

    ClickIn(page, ConnectionInfoFrame::kDisconnectButtonId);
    ASSERT_TRUE(Until([&] { return !IsObdiiConnected() && Row("Connected") == "No"; }));
    EXPECT_EQ(Row("Duration"), "00:00:00");
    EXPECT_EQ(Row("Port"), "N/A");
    EXPECT_FALSE(page->GetTimer().IsRunning());
    EXPECT_TRUE(page->GetSettingsGrid()->IsPropertyEnabled(wxS("ObdiiInterfacePort")));
    // No module stays listed once the connection is gone; the hint says why the list is empty.
    EXPECT_TRUE(TreeTexts().empty()) << testing::PrintToString(TreeTexts());
    EXPECT_TRUE(page->GetModuleHint()->IsShown());
}

} // namespace
