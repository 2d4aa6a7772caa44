#pragma once
// What the tools' window tests share: modal dialogs answered in turn by scripted answers (the
// boxes' captions and messages recorded), file dialogs answered with a path, clicks as the
// toolkit sends them, and the worker requests the windows queued.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "brevik/app/obd2thread.h"

class ToolDialogs : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog *)>;
    explicit ToolDialogs(std::deque<Answer> answers = {}) : m_answers(std::move(answers))
    {
        Register();
    }
    ~ToolDialogs() override { Unregister(); }
    void Add(Answer answer) { m_answers.push_back(std::move(answer)); }
    static Answer Reply(int id)
    {
        return [id](wxDialog *) { return id; };
    }
    // A file dialog answered with a path (empty: Cancel); the proposed name is kept.
    static Answer ChooseFile(const std::string &path, std::string *proposed = nullptr)
    {
        return [=](wxDialog *dialog) {
            auto *files = dynamic_cast<wxFileDialog *>(dialog);
            if (!files)
                return static_cast<int>(wxID_ABORT);
            if (proposed)
                *proposed = files->wxFileDialogBase::GetFilename().utf8_string();
            if (path.empty())
                return static_cast<int>(wxID_CANCEL);
            files->SetPath(wxString::FromUTF8(path));
            return static_cast<int>(wxID_OK);
        };
    }

    std::vector<std::string> captions;
    std::vector<std::string> messages;
    size_t Left() const { return m_answers.size(); }

protected:
    int Enter(wxDialog *dialog) override
    {
        captions.push_back(dialog->GetTitle().utf8_string());
        auto *box = dynamic_cast<wxMessageDialog *>(dialog);
        messages.push_back(box ? box->GetMessage().utf8_string() : std::string());
        if (m_answers.empty())
            return wxID_CANCEL;
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    std::deque<Answer> m_answers;
};

inline void ClickButton(wxWindow *window, int id)
{
    wxWindow *button = window->FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    window->ProcessWindowEvent(click);
}

// The event types of the requests queued since the last call, oldest first.
inline std::vector<std::unique_ptr<wxEvent>> TakeWorkerRequests()
{
    std::vector<std::unique_ptr<wxEvent>> requests;
    while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest())
        requests.push_back(std::move(request));
    return requests;
}

// Whether an update-interface event enables the window's control.
inline bool UpdateEnables(wxWindow *window, int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(window->FindWindow(id));
    window->ProcessWindowEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
}
