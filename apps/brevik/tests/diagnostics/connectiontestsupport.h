#pragma once
// What the connection window tests share: a main window with its own fleet database file in a
// temporary folder and a fresh settings document, a fixed list of serial devices, a real modal
// loop driven from inside, and a hook that notes every dialog and answers the message boxes.
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "base/core/parraystring.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/vehiclemanager.h"
#include "recordingpage.h"
#include "support/tempdir.h"

// Two serial devices, whatever this machine has.
inline PArrayString TwoSerialDevices()
{
    PArrayString devices;
    devices.Add(u"ttyUSB0");
    devices.Add(u"ttyACM1");
    return devices;
}

class ConnectionWindowTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        SetSerialDeviceEnumerator(&TwoSerialDevices);
        MainFrameTest::SetUp();
        ASSERT_EQ(Manager().OpenDatabase(PString(wxString::FromUTF8(m_dir.File("fleet.vdb")))),
                  kFleetDbSuccess);
        Drain();
    }
    void TearDown() override
    {
        SetObdiiConnected(0);
        SetCaptureMode(kObdiiCaptureIdle);
        SetConnectedPortName(PString());
        SetConnectedDiagnosticSystem(PString(), PString());
        SetDiagnosticSystemLists(PArrayString(), PArrayString());
        MainFrameTest::TearDown();
        SetSerialDeviceEnumerator(nullptr);
        Drain();
    }

    static GlobalSettings &Settings() { return *GetGlobalSettings(); }
    VehicleManager &Manager() { return frame->GetVehicleManager(); }
    FleetDatabase &Fleet() { return Manager().GetFleetDatabase(); }

    uint32_t SelectNewVehicle(const char16_t *system = u"OBDII_GENERIC")
    {
        uint32_t key = 0;
        EXPECT_EQ(Fleet().AddVehicle(key, u"", 1, u"2004", u"Make", u"Model", u"Type"),
                  kFleetDbSuccess);
        Fleet().SetDefaultDiagnosticSystem(key, system);
        Manager().SelectVehicle(key);
        Drain();
        return key;
    }
    static void SetSystems(std::initializer_list<std::pair<const char16_t *, const char16_t *>> all)
    {
        PArrayString ids, names;
        for (const auto &system : all) {
            ids.Add(system.first);
            names.Add(system.second);
        }
        SetDiagnosticSystemLists(ids, names);
    }
    static std::vector<wxEventType> Drain()
    {
        std::vector<wxEventType> types;
        while (auto request = PopObdiiWorkerRequest())
            types.push_back(request->GetEventType());
        return types;
    }
    std::string StoredSystem(uint32_t key)
    {
        PString system;
        Fleet().GetDefaultDiagnosticSystem(key, system);
        return system.ToWxString().utf8_string();
    }

    testsupport::TempDir m_dir;
};

// Runs the dialog's real modal loop; the action runs inside it as the user would act. A loop
// that the action does not end is ended with -1 after a generous deadline.
inline int RunModal(wxDialog &dialog, const std::function<void()> &act)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent &) {
        if (dialog.IsModal())
            dialog.EndModal(-1);
    });
    guard.StartOnce(60000);
    dialog.CallAfter(act);
    return dialog.ShowModal();
}

inline void ClickIn(wxWindow *window, wxWindowID id)
{
    wxWindow *control = window->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(click);
}

// Notes every modal dialog's class and title; message boxes are answered with OK and their
// texts kept, other dialogs run as they are unless an answer is given for their class.
class NotingDialogHook : public wxModalDialogHook
{
public:
    NotingDialogHook() { Register(); }
    ~NotingDialogHook() override { Unregister(); }

    std::vector<std::string> kinds;
    std::vector<std::string> titles;
    std::vector<std::string> messages;
    std::function<int(wxDialog *)> answer;

protected:
    int Enter(wxDialog *dialog) override
    {
        kinds.push_back(wxString(dialog->GetClassInfo()->GetClassName()).utf8_string());
        titles.push_back(dialog->GetTitle().utf8_string());
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        return answer ? answer(dialog) : wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};
