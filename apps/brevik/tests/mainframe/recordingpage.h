#pragma once
// Pages for the main-window tests: a real page that writes every notification it receives into a
// shared journal, and a frame fixture around a real main window.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/startupnotice.h"
#include "brevik/pages/torvanechildframe.h"
#include "support/displayevents.h"
#include "windowtestsupport.h"

class RecordingPage : public TorvaneChildFrame
{
public:
    RecordingPage(TorvaneFrame *parent, const wxString &title, std::vector<std::string> *journal,
                  long style = wxDEFAULT_FRAME_STYLE)
        : m_name(title.utf8_string()), m_journal(journal)
    {
        Create(parent, wxID_ANY, title, wxDefaultPosition, wxSize(400, 300), style);
    }
    ~RecordingPage() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    void WatchDestruction(bool *destroyed) { m_destroyed = destroyed; }

    void OnLogCaptureStarting() override { Note("capture"); }
    void UpdateValues() override { Note("update"); }
    void RefreshDisplay(int flag) override { Note("refresh" + std::to_string(flag)); }

private:
    void Note(const std::string &what)
    {
        if (m_journal)
            m_journal->push_back(m_name + ":" + what);
    }

    std::string m_name;
    std::vector<std::string> *m_journal;
    bool *m_destroyed = nullptr;
};

// Answers every modal dialog with a fixed button and keeps the message boxes' texts.
class AnsweringDialogHook : public wxModalDialogHook
{
public:
    explicit AnsweringDialogHook(int answer) : m_answer(answer) { Register(); }
    ~AnsweringDialogHook() override { Unregister(); }
    void SetAnswer(int answer) { m_answer = answer; }

    struct Shown {
        std::string message;
        std::string caption;
        long style;
    };
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog *dialog) override
    {
        Shown entry{std::string(), dialog->GetTitle().utf8_string(), 0};
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            entry.message = box->GetMessage().utf8_string();
            entry.style = box->GetMessageDialogStyle();
        }
        if (auto *notice = dynamic_cast<StartUpNotice *>(dialog)) {
            entry.message = notice->GetMessage().utf8_string();
            entry.style = notice->GetMessageDialogStyle();
        }
        shown.push_back(entry);
        return m_answer;
    }
    void Exit(wxDialog *) override {}

private:
    int m_answer;
};

inline void ProcessEventsAndIdle()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Runs the display's events and the program's own for a number of short rounds: a pointer's
// press, a key and the drawing they cause come through them.
inline void SettleDisplayRounds(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        testsupport::DispatchDisplayEvents();
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the window's events until the condition holds or a generous deadline passes (liveness
// only, never a measure of speed): the display's too (timers, sizes, paints, keys and clicks), as
// the program's main loop would. A key pressed reaches a window only through these.
inline bool WaitForWindowEvents(const std::function<bool()> &done,
                                std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        testsupport::DispatchDisplayEvents();
        ProcessEventsAndIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ProcessEventsAndIdle();
    return true;
}

// A real main window, shown, and destroyed with everything in it at the end of the test.
class MainFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
    }
    void TearDown() override
    {
        frame->Destroy();
        ProcessEventsAndIdle();
    }

    std::vector<wxString> TabTitles() const
    {
        std::vector<wxString> titles;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
            titles.push_back(notebook->GetPageText(tab));
        return titles;
    }

    TorvaneFrame *frame = nullptr;
    std::vector<std::string> journal;
};
