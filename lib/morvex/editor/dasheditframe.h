#pragma once
// The dashboard editor: a top-level frame of its own that edits one dashboard at a time in its
// canvas, owns the editor's tool windows, opens and saves ".mvx" files, guards unsaved changes
// with a save prompt and keeps its own placement and that of its tool windows in "morvex.ini".
#include <vector>

#include <wx/frame.h>

class DashObjectProperties;
class DashObjectView;
class FloatingStatusFrame;
class NeedleTesterFrame;
class Quentboard;
class QuentboardView;
class XYPosFrame;
class wxConfigBase;

class DashEditFrame : public wxFrame {
public:
    // The user's own dashboards: "dashboards" in the application-data folder, made when missing.
    static wxString GetUserDashboardFolder();
    // True for a path inside the shipped data folder.
    static bool IsShippedPath(const wxString &path);
    static constexpr int kWindowId = 10000;
    static constexpr int kExitId = 10002;
    static constexpr int kSaveAsId = 10005;
    static constexpr int kSaveId = 10023;
    static constexpr int kOpenId = 10024;
    static constexpr int kNewId = 10025;
    static constexpr int kViewObjectViewId = 10006;
    static constexpr int kViewXYPosId = 10001;
    static constexpr int kViewPropertiesId = 10003;
    static constexpr int kViewNeedleTesterId = 10030;

    DashEditFrame(wxWindow *parent, wxWindowID id, const wxString &title,
                  const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                               wxRESIZE_BORDER);
    ~DashEditFrame() override;

    QuentboardView *GetView() const { return m_view; }
    Quentboard &GetDashboard() const;
    void RefreshView();
    DashObjectView *GetObjectView() const { return m_objectView; }
    DashObjectProperties *GetObjectProperties() const { return m_properties; }
    XYPosFrame *GetXYPosFrame() const { return m_xyPos; }
    FloatingStatusFrame *GetFloatingStatusFrame() const { return m_floatingStatus; }
    NeedleTesterFrame *GetNeedleTester() const { return m_needleTester; }

    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }
    const wxString &GetFilePath() const { return m_filePath; }
    void UpdateTitle();

    // True lets the calling command go on; false stops it (Cancel, or a save that did not happen).
    bool CheckSaveChanges();
    // The main window's close asks this before it closes anything: the save prompt now, so the
    // editor's later forced close does not ask again.
    bool QueryClose();

    // Puts a copy of the given dashboard into the editor, saved back to the path (empty: a new
    // file). The save prompt for the edited one comes first; false when the user kept it.
    bool EditDashboard(const Quentboard &dashboard, const wxString &path);

    // The placement file, "morvex.ini" in the program's configuration folder.
    static wxString GetPlacementPath();

    // Raises the editor and its shown tool windows above it.
    void Raise() override;

private:
    void CreateControls();
    void RestoreFramePlacement(wxConfigBase &config);
    void CreateToolWindows(wxConfigBase &config);
    std::vector<wxFrame *> ToolWindows() const;
    void PlaceToolWindows();
    void RaiseToolWindows();
    void StorePlacement();
    // The save prompt; a close that cannot be refused offers Yes and No only.
    bool AskSaveChanges(bool canCancel);
    bool SaveToPath(const wxString &path);
    bool SaveAs();
    bool Save();
    void ShowLoaded();

    void OnNew(wxCommandEvent &event);
    void OnOpen(wxCommandEvent &event);
    void OnSave(wxCommandEvent &event);
    void OnSaveAs(wxCommandEvent &event);
    void OnExit(wxCommandEvent &event);
    void OnToggleToolWindow(wxCommandEvent &event);
    void OnUpdateToolWindow(wxUpdateUIEvent &event);
    void OnOption(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    wxFrame *ToolWindowOf(int id) const;

    QuentboardView *m_view = nullptr;
    DashObjectProperties *m_properties = nullptr;
    DashObjectView *m_objectView = nullptr;
    XYPosFrame *m_xyPos = nullptr;
    FloatingStatusFrame *m_floatingStatus = nullptr;
    NeedleTesterFrame *m_needleTester = nullptr;
    wxString m_filePath;
    bool m_modified = false;
    // Set when the main window's close has settled the save question.
    bool m_closeSettled = false;
};
