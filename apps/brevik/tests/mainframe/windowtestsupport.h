#pragma once
// What the window tests share: a second, fresh application object for tests that need an empty
// technical log or their own command line, and a counter of the modal boxes the code shows.
#include <memory>

#include <wx/modalhook.h>

#include "brevik/app/torvaneapp.h"

// Constructs a TorvaneApp beside the running one and puts the running one back afterwards
// (constructing an application object makes it the toolkit's current one).
class FreshApp
{
public:
    FreshApp() : m_running(wxApp::GetInstance()), m_app(std::make_unique<TorvaneApp>())
    {
        wxApp::SetInstance(m_running);
    }
    ~FreshApp()
    {
        m_app.reset();
        wxApp::SetInstance(m_running);
        SetTechLogAppender(&AppendLineToAppTechLog);
    }
    TorvaneApp &operator*() { return *m_app; }
    TorvaneApp *operator->() { return m_app.get(); }

private:
    wxAppConsole *m_running;
    std::unique_ptr<TorvaneApp> m_app;
};

// Answers every modal dialog at once with OK and counts them.
class CountingDialogHook : public wxModalDialogHook
{
public:
    CountingDialogHook() { Register(); }
    ~CountingDialogHook() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog *) override
    {
        ++count;
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}
};
