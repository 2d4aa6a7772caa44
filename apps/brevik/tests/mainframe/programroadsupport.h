#pragma once
// The real program on the simulated ELM adapter over a pseudo-terminal, as a user has it: a
// catalogue vehicle in a fleet file of its own, start-up through TorvaneFrame::StartUp, Connect
// from the menu (the connect dialog answered Connect), and the detection of supported parameters
// that follows a connection waited for, so that nothing else shares the link afterwards.
#include <functional>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/settingsstartframe.h"
#include "brevik/pages/startupnotice.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "fleetdb/fleetdatabase.h"
#include "recordingpage.h"
#include "simulatedadapter.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

// The connect dialog is answered Connect; message boxes are acknowledged and their texts kept.
// A dialog that `showOnScreen` picks is shown for real, for a test to answer as a user does.
class ProgramDialogs : public wxModalDialogHook
{
public:
    ProgramDialogs() { Register(); }
    ~ProgramDialogs() override { Unregister(); }
    std::vector<std::string> messages;
    std::function<bool(wxDialog *)> showOnScreen;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (showOnScreen && showOnScreen(dialog))
            return wxID_NONE;
        if (dynamic_cast<ConnectDialog *>(dialog))
            return ConnectDialog::kConnectId;
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        if (auto *notice = dynamic_cast<StartUpNotice *>(dialog))
            messages.push_back(notice->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

class ProgramRoadTest : public testing::Test
{
protected:
    static constexpr int kConnectId = MainCommand::kConnectId;

    void SetUp() override
    {
        KeepAdapterSearchLocal();
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        UseSimulatedAdapter(settings, sim);
        settings.SetShowConnectPromptDialog(false);
        settings.SetShowConnectionMessageDialog(false);
        settings.SetDefaultConfigFile(u"");
        fleetPath = folder.File("fleet.db");
        settings.SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
        settings.SetLastSelectedVehicleKey(static_cast<int32_t>(AddCatalogueVehicle(fleetPath)));
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            ProcessEventsAndIdle();
            frame = nullptr;
        }
        GlobalSettings &settings = Settings();
        settings.SetDatabasePath(u"");
        settings.SetShowConnectPromptDialog(true);
        settings.SetShowConnectionMessageDialog(true);
        settings.SetLastSelectedVehicleKey(-1);
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }
    static bool WaitFor(const std::function<bool()> &done)
    {
        return WaitForWindowEvents(done);
    }

    static uint32_t AddCatalogueVehicle(const std::string &path)
    {
        FleetDatabase fleet;
        EXPECT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        uint32_t key = kNoVehicleKey;
        EXPECT_EQ(fleet.AddVehicle(key, PString(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE"), 1,
                                   PString(u"2018"), PString(u"Alfa Romeo"), PString(u"Stelvio"),
                                   PString(u"Gasoline")),
                  kFleetDbSuccess);
        fleet.Close();
        return key;
    }

    // The program as it starts: main window, start-up, vehicle from the fleet file. The hook
    // runs between the window's creation and its start-up.
    void StartProgram(const std::function<void()> &beforeStartUp = {})
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(1024, 720), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
        if (beforeStartUp)
            beforeStartUp();
        frame->StartUp();
        ProcessEventsAndIdle();
    }

    // Connect from the menu, then the detection of supported parameters that follows.
    void StartAndConnect()
    {
        StartProgram();
        ASSERT_TRUE(IsObdiiWorkerRunning());
        ConnectAndWaitForValidation();
    }
    void ConnectAndWaitForValidation()
    {
        frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
            ++validations;
            event.Skip();
        });
        Command(kConnectId);
        ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
        ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
    }

    // The command as the menu gives it, once the window's update pass has enabled it.
    void Command(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ProcessEventsAndIdle();
        ASSERT_TRUE(frame->ProcessCommand(id)) << id;
    }

    // Clicks a page's button through its own event handling.
    static void Click(wxWindow *page, wxWindowID id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // A tab clicked: the notebook's own selection, as the mouse makes it.
    void ClickTab(wxWindow *page)
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        const int index = notebook->GetPageIndex(page);
        ASSERT_NE(index, wxNOT_FOUND);
        notebook->SetSelection(static_cast<size_t>(index));
    }

    // An event posted to the window now is handled by its own loop.
    bool Answers()
    {
        bool answered = false;
        frame->CallAfter([&answered] { answered = true; });
        return WaitFor([&answered] { return answered; });
    }

    // The simulated engine answers the speed until the log holds `frames` frames of it.
    void HoldEngineSpeed(const char *answer, double rpm, uint32_t frames)
    {
        ASSERT_TRUE(sim.SetAnswer(0, "010C", answer));
        const uint32_t from = CurrentLogFile::GetFrameCount();
        ASSERT_TRUE(WaitFor([&] {
            uint32_t seen = 0;
            for (uint32_t i = from; i < CurrentLogFile::GetFrameCount(); ++i) {
                ObdiiPidValue value;
                if (CurrentLogFile::GetFramePidValue(i, PString(u"SAE.RPM"), value))
                    seen += value.m_metricValue == rpm ? 1 : 0;
            }
            return seen >= frames;
        }));
    }

    template <typename Page> Page *FixedPage(TorvaneFrame::FixedPage slot)
    {
        return dynamic_cast<Page *>(frame->GetFixedPage(slot));
    }

    // Settings, then its "PID Config" button, as the user opens the page; null without it.
    PidConfigFrame *OpenPidConfigPage()
    {
        constexpr int kPidConfigButtonId = 21544;
        auto *settings = FixedPage<SettingsStartFrame>(TorvaneFrame::kSettingsStartPage);
        if (!settings) {
            ADD_FAILURE() << "no Settings page";
            return nullptr;
        }
        frame->ShowPage(settings);
        Click(settings, kPidConfigButtonId);
        return FixedPage<PidConfigFrame>(TorvaneFrame::kPidConfigPage);
    }

    ProgramDialogs dialogs;
    testsupport::TempDir folder;
    testsupport::ElmSim sim;
    std::string fleetPath;
    TorvaneFrame *frame = nullptr;
    int validations = 0;
};
