#pragma once
// Expectations of modal dialogs for wxTEST_DIALOG that also record what each box said.
#include <string>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

struct ShownBox {
    std::string message;
    std::string caption;
    long style = 0;
};

// A message box answered with the given button; its message, caption and style are recorded.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    ExpectMessageBox(int answer, std::vector<ShownBox> *shown) : m_answer(answer), m_shown(shown) {}

protected:
    int OnInvoked(wxMessageDialog *dialog) const override
    {
        if (m_shown)
            m_shown->push_back({dialog->GetMessage().utf8_string(),
                                dialog->GetTitle().utf8_string(), dialog->GetMessageDialogStyle()});
        return m_answer;
    }

private:
    int m_answer;
    std::vector<ShownBox> *m_shown;
};

// The single-choice dialog answered with a choice (or cancelled); records what it offered.
class ExpectChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectChoice>
{
public:
    ExpectChoice(int choice, std::vector<std::string> *offered, wxSize *size = nullptr,
                 int *preselected = nullptr)
        : m_choice(choice), m_offered(offered), m_size(size), m_preselected(preselected)
    {
    }

protected:
    int OnInvoked(wxSingleChoiceDialog *dialog) const override
    {
        if (m_preselected)
            *m_preselected = dialog->GetSelection();
        if (m_size)
            *m_size = dialog->GetSize();
        unsigned count = 0;
        for (wxWindow *child : dialog->GetChildren()) {
            if (auto *list = dynamic_cast<wxListBox *>(child)) {
                count = list->GetCount();
                for (unsigned i = 0; m_offered && i < count; ++i)
                    m_offered->push_back(list->GetString(i).utf8_string());
            }
        }
        if (m_choice < 0)
            return wxID_CANCEL;
        if (static_cast<unsigned>(m_choice) < count)
            dialog->SetSelection(m_choice);
        return wxID_OK;
    }

private:
    int m_choice;
    std::vector<std::string> *m_offered;
    wxSize *m_size;
    int *m_preselected;
};
