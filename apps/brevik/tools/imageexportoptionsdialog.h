#pragma once
// Asks for a picture's file type, size and colour before a page saves what it shows. The dialog
// only collects the choices: the caller asks for the file name, renders and saves.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxChoice;
class wxCheckBox;
class wxSpinCtrl;

class ImageExportOptionsDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(ImageExportOptionsDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FILE_TYPE = 10037,
        ID_GREYSCALE = 10054,
        ID_WIDTH = 10053,
        ID_HEIGHT = 10034,
        ID_LABEL = 5105,
        ID_OK_BUTTON = 5100,
        ID_CANCEL_BUTTON = 5101,
    };
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;
    static constexpr int kMinWidth = 100;
    static constexpr int kMinHeight = 50;
    static constexpr int kMaxSide = 4096;
    static constexpr int kSpinWidth = 70;

    // An empty dialog for two-step creation.
    ImageExportOptionsDialog() = default;
    ImageExportOptionsDialog(wxWindow *parent, wxWindowID id = 10033,
                             const wxString &title = _("Image Export Options"),
                             const wxPoint &position = wxDefaultPosition,
                             const wxSize &size = wxSize(400, 300),
                             long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id = 10033,
                const wxString &title = _("Image Export Options"),
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~ImageExportOptionsDialog() override = default;

    // The results: valid only after the dialog was closed with OK.
    wxBitmapType GetFileType() const { return m_fileType; }
    bool IsGreyscale() const { return m_greyscale; }
    int GetImageWidth() const { return m_width; }
    int GetImageHeight() const { return m_height; }
    // The file chooser's filters for the chosen type: that type's first, so a name typed without
    // an extension gets the type's, then every file.
    wxString GetFileWildcard() const;

private:
    void CreateControls();
    void OnOK(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    wxChoice *m_fileTypeChoice = nullptr;
    wxCheckBox *m_greyscaleCheck = nullptr;
    wxSpinCtrl *m_widthSpin = nullptr;
    wxSpinCtrl *m_heightSpin = nullptr;

    wxBitmapType m_fileType = wxBITMAP_TYPE_PNG;
    bool m_greyscale = false;
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
};
