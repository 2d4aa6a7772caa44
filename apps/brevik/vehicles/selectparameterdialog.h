#pragma once
// The modal picker of one parameter of the open configuration: a sorted list of every parameter
// the configuration's parameter selection knows ("id: name (units)"), narrowed by category, type,
// manufacturer and a supported-only check box, with a type-ahead search over the same rows.
// Construction fills it. A caller shows it modally and, only after OK (5100), reads the unique
// id of the chosen parameter:
//
//     SelectParameterDialog dialog(this);
//     if (dialog.ShowModal() == wxID_OK)
//         Use(dialog.GetSelectedUniqueId());
#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxOwnerDrawnComboBox;
class PWSearchControl;
class PWidgetsSearchEvent;
struct ObdiiPidInfoRecord;

class SelectParameterDialog : public wxDialog
{
public:
    static constexpr wxWindowID kParameterListId = 10001;
    static constexpr wxWindowID kCategoryId = 10002;
    static constexpr wxWindowID kTypeId = 10004;
    static constexpr wxWindowID kManufacturerId = 10005;
    static constexpr wxWindowID kSupportedOnlyId = 10006;
    static constexpr wxWindowID kSearchId = 10395;
    static constexpr wxWindowID kLabelId = 5105;
    static constexpr long kDefaultStyle = wxCAPTION | wxSYSTEM_MENU;

    // The title defaults to the translated "Select Parameter".
    explicit SelectParameterDialog(wxWindow *parent, wxWindowID id = wxID_ANY,
                                   const wxString &title = wxString(),
                                   const wxPoint &position = wxDefaultPosition,
                                   const wxSize &size = wxDefaultSize, long style = kDefaultStyle);

    // The unique id of the row chosen with OK; empty until OK was pressed.
    wxString GetSelectedUniqueId() const { return m_selectedUniqueId; }

    wxOwnerDrawnComboBox *GetParameterList() const { return m_parameterList; }
    PWSearchControl *GetSearchControl() const { return m_search; }
    wxChoice *GetCategoryChoice() const { return m_category; }
    wxChoice *GetTypeChoice() const { return m_type; }
    wxChoice *GetManufacturerChoice() const { return m_manufacturer; }
    wxCheckBox *GetSupportedOnlyCheckBox() const { return m_supportedOnly; }
    // The unique id kept with a row of the parameter list; empty for "[no parameters]".
    wxString GetRowUniqueId(int row) const;
    // Puts the list on the row of the unique id (compared without case); none when no row has it.
    void SelectUniqueId(const wxString &uniqueId);

private:
    void CreateControls();
    void FillCategoryChoice();
    void FillTypeChoice();
    void FillManufacturerChoice();
    // Fills a filter choice from one text of every record; empty texts count as "All".
    void FillChoice(wxChoice *choice, wxString (*valueOf)(const ObdiiPidInfoRecord &),
                    bool skipInternal);
    void FillParameterList();
    void AppendSortedRows(const wxArrayString &rows, const wxArrayString &ids);
    bool PassesFilters(const ObdiiPidInfoRecord &record) const;

    void OnFilterChanged(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    void OnSearchItemChosen(PWidgetsSearchEvent &event);

    wxOwnerDrawnComboBox *m_parameterList = nullptr;
    PWSearchControl *m_search = nullptr;
    wxChoice *m_category = nullptr;
    wxChoice *m_type = nullptr;
    wxChoice *m_manufacturer = nullptr;
    wxCheckBox *m_supportedOnly = nullptr;
    wxString m_selectedUniqueId;

    wxDECLARE_CLASS(SelectParameterDialog);
    wxDECLARE_EVENT_TABLE();
};
