#pragma once
// The "OBD-II Settings" page: connects and disconnects, shows the modules detected on the
// selected vehicle, asks for a new detection, stores the vehicle's primary ECU and diagnostic
// system, and holds the two settings grids: the connection settings (interface, timings, link
// state and duration) and aux input 1. Every edit is stored at once and takes effect at the
// next connection; the editable rows are locked while a connection is open.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/timer.h>

#include "brevik/app/privatelabel.h"
#include "brevik/pages/torvanechildframe.h"

class wxChoice;
class wxImageList;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxScrolledWindow;
class wxStaticText;
class wxTreeCtrl;

class ConnectionInfoFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID {
        kPageId = 14000,
        kAuxInputGridId = 14001,
        kDiagnosticSystemId = 14002,
        kModuleTreeId = 14003,
        kDetectModulesId = 14004,
        kConnectButtonId = 14005,
        kDisconnectButtonId = 14006,
        kSettingsGridId = 14007,
        kPrimaryEcuId = 14008,
        kPanelId = 14009,
        kTimerId = 10,
    };
    // The module tree's pictures.
    enum TreeImage : int { kImageModule = 0, kImageVin, kImageCalId, kImageCvn, kImageCount };

    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
    using InterfaceFamilySource = InterfaceFamilyArray (*)();

    ConnectionInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);
    ~ConnectionInfoFrame() override;

    // Where the interface families come from; null (the default) is the product's table. Read
    // when a page is built.
    static void SetInterfaceFamilySource(InterfaceFamilySource source);

    void OnObdiiConnected() override;
    void OnObdiiDisconnected() override;
    void OnVehicleInfoDetected() override;
    void OnConfigurationChanged() override;
    void OnVehicleChanged() override;

    void RefreshPage(bool rebuildModules);
    // Shown again after timer ticks it missed: the rows come up to date.
    void CatchUp(int flag) override;
    void RefreshModuleList();

    // The connection's duration counts from a stamp of this clock (steady_clock by default).
    void SetMonotonicClock(MonotonicClock clock);
    // Whole seconds since the connection opened; 0 while not connected.
    uint32_t GetConnectedSeconds() const;
    // Seconds as total hours, minutes and seconds ("25:01:01").
    static wxString FormatDuration(uint32_t seconds);

    // Connection settings grid.
    void SetInterfacePortValue(const wxString &port);
    wxString GetInterfacePortValue() const;
    void SetInterfaceTypeValue(const wxString &key);
    wxString GetInterfaceTypeValue() const;
    void SetBaudRateValue(uint32_t rate);
    uint32_t GetBaudRateValue() const;
    bool HasT16Rows() const { return m_hasT16; }
    wxStaticText *GetModuleHint() const { return m_moduleHint; }

    // Aux input grid (rows "Port1" and "Type1").
    void SetAuxInputPortValue(const wxString &row, const wxString &port);
    wxString GetAuxInputPortValue(const wxString &row) const;
    void SetAuxInputTypeValue(const wxString &row, const wxString &type);
    wxString GetAuxInputTypeValue(const wxString &row) const;

    wxTreeCtrl *GetModuleTree() const { return m_moduleTree; }
    wxChoice *GetPrimaryEcuChoice() const { return m_primaryEcu; }
    wxChoice *GetDiagnosticSystemChoice() const { return m_diagnosticSystem; }
    wxPropertyGrid *GetSettingsGrid() const { return m_settingsGrid; }
    wxPropertyGrid *GetAuxInputGrid() const { return m_auxInputGrid; }
    const wxTimer &GetTimer() const { return m_timer; }
    wxImageList *GetTreeImages() const { return m_treeImages.get(); }

private:
    void CreateControls();
    void CreateImages();
    void CreateSettingsGrid();
    void CreateAuxInputGrid();
    void RefreshSettingsGrid();
    void RefreshAuxInputGrid();
    void StoreSettingsGrid(const wxString &changedRow);
    void ClampChangedRow(const wxString &changedRow);
    void SetMainStatusText(const wxString &text);
    // Whether the main window's status bar shows a reconnection under way.
    bool IsMainStatusReconnecting() const;
    void RunMainWindowCommand(int id);

    void OnConnect(wxCommandEvent &event);
    void OnUpdateConnect(wxUpdateUIEvent &event);
    void OnDisconnect(wxCommandEvent &event);
    void OnUpdateDisconnect(wxUpdateUIEvent &event);
    void OnDetectModules(wxCommandEvent &event);
    void OnUpdateDetectModules(wxUpdateUIEvent &event);
    void OnPrimaryEcuSelected(wxCommandEvent &event);
    void OnDiagnosticSystemSelected(wxCommandEvent &event);
    void OnTimer(wxTimerEvent &event);
    // The main window's connection text: connected or not, the system, reconnecting.
    void ShowMainStatus(bool connected);
    void OnSettingsGridChanged(wxPropertyGridEvent &event);
    void OnAuxInputGridChanged(wxPropertyGridEvent &event);

    wxTreeCtrl *m_moduleTree = nullptr;
    // Shown inside the module tree while it lists nothing.
    wxStaticText *m_moduleHint = nullptr;
    // The stored port that no choice lists, added to the port row so that it shows.
    wxString m_unlistedPortChoice;
    wxChoice *m_primaryEcu = nullptr;
    wxChoice *m_diagnosticSystem = nullptr;
    wxPropertyGrid *m_settingsGrid = nullptr;
    wxPropertyGrid *m_auxInputGrid = nullptr;
    wxScrolledWindow *m_panel = nullptr;
    wxTimer m_timer;
    std::unique_ptr<wxImageList> m_treeImages;
    InterfaceFamilyArray m_families;
    bool m_hasT16 = false;
    MonotonicClock m_clock;
    bool m_connected = false;
    std::chrono::steady_clock::time_point m_connectedAt;

    wxDECLARE_ABSTRACT_CLASS(ConnectionInfoFrame);
    wxDECLARE_EVENT_TABLE();
};
