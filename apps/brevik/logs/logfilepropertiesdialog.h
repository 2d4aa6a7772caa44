#pragma once
// The current log's properties: a frame viewer with the times, the pause flag and every value of
// one chosen frame; the vehicle and owner information of the log's header as HTML; the log's
// file name and its notes, which OK stores. Everything is read from the current log when the
// dialog is created (the viewer again for each chosen frame).
#include <wx/dialog.h>

class wxHtmlWindow;
class wxListCtrl;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

class LogFilePropertiesDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(LogFilePropertiesDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kFrameSpinId = 10265;
    static constexpr int kLastFrameId = 10250;
    static constexpr int kFrameViewerId = 10266;
    static constexpr int kVehiclePageId = 10000;
    static constexpr int kOwnerPageId = 10369;
    static constexpr int kFileNameId = 10083;
    static constexpr int kNotesId = 10088;
    static constexpr int kNotebookId = 10098;
    static constexpr long kDefaultStyle =
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN;

    LogFilePropertiesDialog() = default;
    LogFilePropertiesDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                            const wxPoint &position = wxDefaultPosition,
                            const wxSize &size = wxSize(400, 300), long style = kDefaultStyle);
    ~LogFilePropertiesDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = kDefaultStyle);

    void FillFrameViewer();
    void FitViewerToTexts();
    void FillVehicleInfo();
    void FillOwnerInfo();

    // The HTML the two pages were given (the toolkit keeps only what it parsed).
    const wxString &GetVehicleHtml() const { return m_vehicleHtml; }
    const wxString &GetOwnerHtml() const { return m_ownerHtml; }

private:
    void CreateControls();
    void FillDialog();
    void OnViewFrameChanged(wxSpinEvent &event);
    void OnViewFrameTextChanged(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    wxSpinCtrl *m_frameSpin = nullptr;
    wxTextCtrl *m_lastFrame = nullptr;
    wxStaticText *m_startLabel = nullptr;
    wxListCtrl *m_frameViewer = nullptr;
    wxHtmlWindow *m_vehiclePage = nullptr;
    wxHtmlWindow *m_ownerPage = nullptr;
    wxTextCtrl *m_fileName = nullptr;
    wxTextCtrl *m_notes = nullptr;
    wxString m_vehicleHtml;
    wxString m_ownerHtml;
};
