#pragma once
// The manager of the logs stored in the fleet database: lists them (of the current vehicle, of
// all vehicles or of one chosen vehicle) with name, vehicle, start time and size, shows the
// comment of the selected one, and loads, renames, deletes, imports and exports them. The list
// keeps each row's log-file key and the combo box each entry's vehicle key; the database is
// asked again whenever something changes.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dialog.h>

class LogFileManagerList;
struct LogFileManagerRow;
class StatusDialogContext;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class LogFileManagerDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(LogFileManagerDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kListId = 10347;
    static constexpr int kNotesId = 10408;
    static constexpr int kCurrentVehicleId = 10414;
    static constexpr int kAllVehiclesId = 10415;
    static constexpr int kSpecificVehicleId = 10416;
    static constexpr int kVehicleChoiceId = 10417;
    static constexpr int kVehicleLabelId = 10418;
    static constexpr int kLoadId = 10350;
    static constexpr int kLoadFromFileId = 10001;
    static constexpr int kRenameId = 10000;
    static constexpr int kDeleteId = 10360;
    static constexpr int kImportId = 10370;
    static constexpr int kExportId = 10410;
    static constexpr long kDefaultStyle =
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

    LogFileManagerDialog() { Init(); }
    LogFileManagerDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxSize(400, 300), long style = kDefaultStyle);
    ~LogFileManagerDialog() override;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = kDefaultStyle);

    void RefreshList();
    void ShowSelectedNotes();
    void FillVehicleChoice();
    // The key of the one selected row, else -1.
    int32_t GetSelectedLogFileKey() const;
    // The vehicle key of the combo box's entry; no vehicle when nothing is chosen.
    uint32_t GetSelectedVehicleKey() const;
    // The log-file key of a row of the list, else -1.
    int32_t GetRowLogFileKey(long row) const;

    wxListCtrl *GetList() const;
    wxTextCtrl *GetNotes() const { return m_notes; }
    wxStaticText *GetCountValue() const { return m_countValue; }
    wxStaticText *GetSizeValue() const { return m_sizeValue; }
    wxComboBox *GetVehicleChoice() const { return m_vehicleChoice; }

    // The import's progress: the scope's gauge moves on each new whole percent; false once the
    // user pressed Cancel in the status dialog.
    bool ImportProgressCallback(double percent);

private:
    void Init();
    void CreateControls();
    void AddColumns();
    void FitNameColumn(const std::vector<LogFileManagerRow> &rows);
    void FitToContent();
    int SelectedCount() const;
    void OnListSelectionChanged(wxListEvent &event);
    void OnListItemActivated(wxListEvent &event);
    void OnFilterChanged(wxCommandEvent &event);
    void OnLoad(wxCommandEvent &event);
    void OnLoadFromFile(wxCommandEvent &event);
    void OnRename(wxCommandEvent &event);
    void OnDelete(wxCommandEvent &event);
    void OnImport(wxCommandEvent &event);
    void OnExport(wxCommandEvent &event);
    void OnUpdateSpecific(wxUpdateUIEvent &event);
    void OnUpdateSingle(wxUpdateUIEvent &event);
    void OnUpdateAny(wxUpdateUIEvent &event);
    void OnUpdateNotes(wxUpdateUIEvent &event);
    // Opens the stored log as the current log; the dialog ends with OK when it opened.
    void LoadLogFile(int32_t key);
    // Ends the dialog with OK, shown modally or not.
    void Finish();

    LogFileManagerList *m_list;
    wxTextCtrl *m_notes;
    wxRadioButton *m_currentVehicle;
    wxRadioButton *m_allVehicles;
    wxRadioButton *m_specificVehicle;
    wxComboBox *m_vehicleChoice;
    wxStaticText *m_countValue;
    wxStaticText *m_sizeValue;
    // The scope of a running import and the last whole percent it showed.
    StatusDialogContext *m_importScope;
    int m_importProgress;
    // The log whose comment the notes show, -1 for none.
    int32_t m_notesKey;
};
