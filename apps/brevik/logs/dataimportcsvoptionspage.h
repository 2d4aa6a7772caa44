#pragma once
// The data import's text-file page: the file, its encoding, separators, qualifier and whether a
// run of separators counts as one. Moving forward checks the choices and loads the whole file
// into the wizard.
#include <wx/wizard.h>

class DataImportWizard;
class wxCheckBox;
class wxRadioBox;
class wxTextCtrl;
class wxUpdateUIEvent;

class DataImportCsvOptionsPage : public wxWizardPage
{
public:
    // The Choose button beside the file name.
    static constexpr int kChooseId = 10424;

    explicit DataImportCsvOptionsPage(DataImportWizard *wizard);

    wxWizardPage *GetPrev() const override;
    wxWizardPage *GetNext() const override;

    // Checks the controls, stores the settings in the wizard and loads the file; false (after
    // its message) keeps the user on the page.
    bool ValidateAndLoad();
    // Reads the text file into the wizard's rows, column count and column layout.
    bool LoadTextFile();

    void OnChooseFile(wxCommandEvent &event);
    void OnUpdateOtherDelimiter(wxUpdateUIEvent &event);

    wxTextCtrl *GetFileNameBox() const { return m_fileName; }
    wxCheckBox *GetCommaBox() const { return m_comma; }
    wxCheckBox *GetTabBox() const { return m_tab; }
    wxCheckBox *GetSemicolonBox() const { return m_semicolon; }
    wxCheckBox *GetSpaceBox() const { return m_space; }
    wxCheckBox *GetOtherBox() const { return m_other; }
    wxTextCtrl *GetOtherDelimiterBox() const { return m_otherDelimiter; }
    wxRadioBox *GetEncodingBox() const { return m_encoding; }
    wxRadioBox *GetQualifierBox() const { return m_qualifier; }
    wxCheckBox *GetMergeBox() const { return m_merge; }
    // "Point (.)" or "Comma (,)": the decimal separator of the file's numbers and times.
    wxRadioBox *GetDecimalBox() const { return m_decimal; }

private:
    void CreateControls();
    bool Fail(const wxString &message);
    // Refuses a file that is no text; proposes the decimal separator unless the user chose one.
    bool CheckFileHead();
    // Selects the decimal separator proposed from the named file's first lines, unless the user
    // chose one.
    void ShowProposedDecimal();

    DataImportWizard *m_wizard;
    wxTextCtrl *m_fileName = nullptr;
    wxCheckBox *m_comma = nullptr;
    wxCheckBox *m_tab = nullptr;
    wxCheckBox *m_semicolon = nullptr;
    wxCheckBox *m_space = nullptr;
    wxCheckBox *m_other = nullptr;
    wxTextCtrl *m_otherDelimiter = nullptr;
    wxRadioBox *m_encoding = nullptr;
    wxRadioBox *m_qualifier = nullptr;
    wxCheckBox *m_merge = nullptr;
    wxRadioBox *m_decimal = nullptr;
    // The user picked the decimal separator: it is no longer proposed from the file.
    bool m_decimalChosen = false;
};
