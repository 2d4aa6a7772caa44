#pragma once
// What the command and playback tests of the main window share: a real main window with a
// recording page, the worker's state words set directly (no worker runs, so every request stays
// in the queue for the test to read), a fake playback clock, the console lines and logs built
// through the log-file facade.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "recordingpage.h"

class CapturingConsole : public ConsoleLogView
{
public:
    void FreezeConsole() override {}
    void ThawConsole() override {}
    void AppendConsoleLine(const wxString &line, bool, bool, bool, bool) override
    {
        lines.push_back(line.utf8_string());
    }
    std::vector<std::string> lines;
};

// Answers the modal dialogs in order (Cancel, 5101, once the answers run out) and keeps their
// titles and message-box texts.
class SequenceDialogHook : public wxModalDialogHook
{
public:
    explicit SequenceDialogHook(std::deque<int> answers) : m_answers(std::move(answers))
    {
        Register();
    }
    ~SequenceDialogHook() override { Unregister(); }

    std::vector<std::string> titles;
    std::vector<std::string> messages;
    // Called with every dialog before it is answered.
    std::function<void(wxDialog *)> onDialog;

protected:
    int Enter(wxDialog *dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        if (onDialog)
            onDialog(dialog);
        if (m_answers.empty())
            return 5101;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void Exit(wxDialog *) override {}

private:
    std::deque<int> m_answers;
};

struct UiState {
    bool setEnabled = false;
    bool enabled = false;
    bool setChecked = false;
    bool checked = false;
};

class CommandsTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        // A settings document of its own, so the playback settings below hold.
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        MainFrameTest::SetUp();
        ResetWorld();
        page = new RecordingPage(frame, wxS("Page"), &journal, wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
        frame->SetFixedPage(TorvaneFrame::kConsolePage, page);
        frame->SetPlaybackClock([this] { return now; });
        SetConsoleLogView(&console);
        ProcessEventsAndIdle();
        journal.clear();
    }
    void TearDown() override
    {
        ResetWorld();
        MainFrameTest::TearDown();
    }
    void ResetWorld()
    {
        LogFileClear();
        CurrentLogFile::SetModified(false);
        SetObdiiConnected(0);
        SetCaptureMode(kObdiiCaptureIdle);
        SetCapturePaused(0);
        GlobalSettings &settings = Settings();
        settings.SetPlaybackSpeed(0);
        settings.SetLoopPlayback(false);
        settings.SetPauseDelayTime(500);
        while (PopObdiiWorkerRequest()) {
        }
        FlushLogLines();
    }
    static GlobalSettings &Settings() { return *GetGlobalSettings(); }

    // A log whose frames lie at the given times since its start; the pause flags go on the
    // frames listed. The first frame is current afterwards.
    static void BuildLog(const std::vector<uint64_t> &times, const std::set<size_t> &pauses = {})
    {
        LogFileClear();
        LogFileSetStartTime(1000000);
        for (size_t index = 0; index < times.size(); ++index) {
            LogFileStartFrame(1000000 + times[index]);
            ObdiiPidValue value;
            value.m_uniqueId = u"SAE.RPM";
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = static_cast<double>(index);
            value.m_metricValue = static_cast<double>(index);
            LogFileAddPidValueToFrame(value);
            if (pauses.count(index))
                LogFileSetCurrentFramePause();
            LogFileEndFrame();
        }
        CurrentLogFile::SetCurrentFrame(0);
    }
    static void BuildEvenLog(uint32_t frames, uint64_t spacingMs)
    {
        std::vector<uint64_t> times;
        for (uint32_t index = 0; index < frames; ++index)
            times.push_back(index * spacingMs);
        BuildLog(times);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    UiState Update(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return {event.GetSetEnabled(), event.GetEnabled(), event.GetSetChecked(),
                event.GetChecked()};
    }
    bool HasLine(const std::string &text)
    {
        FlushLogLines();
        for (const std::string &line : console.lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    bool Noted(const std::string &what) const
    {
        return std::find(journal.begin(), journal.end(), "Page:" + what) != journal.end();
    }
    // The requests posted so far, oldest first.
    static std::vector<std::unique_ptr<wxEvent>> TakeRequests()
    {
        std::vector<std::unique_ptr<wxEvent>> requests;
        while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest())
            requests.push_back(std::move(request));
        return requests;
    }
    static uint32_t Current() { return CurrentLogFile::GetCurrentFrameIndex(); }

    int64_t now = 5000000;
    RecordingPage *page = nullptr;
    CapturingConsole console;
};
