#pragma once
// The data map control: ten data maps, one of them shown as a coloured table under its title
// and two header strips, with a toolbar to load and save a map template, copy the selected
// cells, clear the shown map, edit its settings, choose the statistic the cells show and choose
// the map. Every sample goes to all ten maps; only the shown map's table changes, one cell at a
// time. The control knows nothing of logs or vehicles: its owner hands it the value callback with
// every sample and callbacks for parameter selection and change notification. GUI thread only.
#include <array>
#include <cstdint>
#include <memory>

#include <wx/panel.h>

#include "base/xml/pxml.h"
#include "pwidgets/datamap/pwdatamapinfo.h"
#include "pwidgets/datamap/pwdatamapsettingsdialog.h"

class wxGrid;
class wxStaticText;
class wxToolBar;
class PWDataMapHeaderPanel;

// Told when the user changes something that the configuration stores.
typedef void (*PWDataMapChangedCallback)();
class PWDataMap;
// Told after a template replaced a map's definition, so that its owner can fill it.
typedef void (*PWDataMapLoadedCallback)(PWDataMap &control, uint32_t index);
// Answers whether the owner can give values of the parameter at all (false: the map names it
// as missing).
typedef bool (*PWDataMapHasParameterCallback)(const PString &uniqueId);

class PWDataMap : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(PWDataMap);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr uint32_t kMapCount = 10;

    enum ControlId : int
    {
        IdToolBar = 32301,
        IdLoadTemplate = 32302,
        IdSaveTemplate = 32303,
        IdSettings = 32304,
        IdFirstDisplayType = 32305, // to 32311, in the order of the display value types
        IdFirstMap = 32312,         // to 32321
        IdColumnHeader = 32322,
        IdRowHeader = 32323,
        IdGrid = 32324,
        IdCopySelection = 32325,
        IdClearMap = 32326,
        IdSettingsDialog = 10003,
    };

    PWDataMap();
    PWDataMap(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
              const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~PWDataMap() override;

    bool Create(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void SetSelectParameterCallback(PWPidSelectionCallback callback) { m_selectParameter = callback; }
    void SetChangedCallback(PWDataMapChangedCallback callback) { m_changed = callback; }
    void SetLoadedCallback(PWDataMapLoadedCallback callback) { m_loaded = callback; }
    void SetHasParameterCallback(PWDataMapHasParameterCallback callback) { m_hasParameter = callback; }
    // Every map's source of its parameters' units and of the vehicle's unit systems.
    void SetUnitsCallback(PWDataMapUnitsCallback callback);
    // The shown map's parameters that the owner cannot give, comma-separated; empty when none
    // is missing or nobody answers.
    wxString GetMissingParameters() const;
    // The line under the title that names them.
    wxStaticText *GetNoticeLabel() const { return m_notice; }

    PWDataMapInfo *GetCurrentMapInfo() { return m_maps[m_current].get(); }
    PWDataMapInfo *GetMapInfo(uint32_t index) { return index < kMapCount ? m_maps[index].get() : nullptr; }
    uint32_t GetCurrentMapIndex() const { return m_current; }

    // Titles, table and toolbar state renewed from the shown map: the column and row titles with
    // their parameters' units, the cells' units in the table's corner.
    void UpdateAll();
    // Empties the cells of all ten maps; no redraw.
    void ResetAllMaps();
    // One sample for every map, through the callback; the shown map's cell that took it is
    // redrawn and gets the cursor.
    void AddSample(PWDataMapValueCallback callback);
    void UpdateCell(int row, int column);
    // The change callback, then the toolbar state.
    void NotifyChanged();

    // The shown map's index and the ten definitions under the page node of the configuration.
    void WriteXml(PXml &xml, PXmlNode pageNode) const;
    void ReadXml(PXml &xml, PXmlNode pageNode);
    // The reading itself, on plain definitions: the first ten "data_map" children (name in any
    // case) replace maps 0, 1, ... in order; current becomes "current_data_map", 0 when missing
    // or 10 and above.
    static void ReadPageNode(PXml &xml, PXmlNode pageNode, PWDataMapInfo *const (&maps)[kMapCount],
                             uint32_t &current);
    // Reads a template (".dmt", enciphered or plain) into the map; false, with a message for an
    // unreadable file and without one for a foreign root, leaves the map as it was.
    bool LoadTemplateFile(const wxString &path, uint32_t index);
    // Writes the shown map as a template, enciphered; false when it cannot be written.
    bool SaveTemplateFile(const wxString &path) const;
    // The rectangle's shown texts on the clipboard, tab between cells and line feed between rows.
    void CopyBlockToClipboard(int top, int left, int bottom, int right);

    wxToolBar *GetToolBar() const { return m_toolBar; }
    wxStaticText *GetTitleLabel() const { return m_title; }
    PWDataMapHeaderPanel *GetColumnHeader() const { return m_columnHeader; }
    PWDataMapHeaderPanel *GetRowHeader() const { return m_rowHeader; }
    wxGrid *GetGrid() const { return m_grid; }

    // The commands, public so that their owners' tests can run them as the toolbar does.
    void OnLoadTemplate(wxCommandEvent &event);
    void OnSaveTemplate(wxCommandEvent &event);
    void OnCopySelectedData(wxCommandEvent &event);
    void OnClearMapData(wxCommandEvent &event);
    void OnSettings(wxCommandEvent &event);
    void OnDisplayValueType(wxCommandEvent &event);
    void OnSelectMap(wxCommandEvent &event);
    void OnKeyDown(wxKeyEvent &event);

private:
    void Init();
    void CreateControls();
    void UpdateTitles();
    // A map without any parameter: a placeholder, offered only as the one new map.
    static bool IsUnusedMap(const PWDataMapInfo &map);
    // The notice line renewed from GetMissingParameters; true when it was shown or hidden.
    bool UpdateNotice();
    void UpdateSelector();
    void RebuildGrid();
    void ShowError(const wxString &message, long icon);

    wxToolBar *m_toolBar = nullptr;
    wxStaticText *m_title = nullptr;
    wxStaticText *m_notice = nullptr;
    PWDataMapHeaderPanel *m_columnHeader = nullptr;
    PWDataMapHeaderPanel *m_rowHeader = nullptr;
    wxGrid *m_grid = nullptr;
    std::array<std::unique_ptr<PWDataMapInfo>, kMapCount> m_maps;
    uint32_t m_current = 0;
    PWPidSelectionCallback m_selectParameter = nullptr;
    PWDataMapChangedCallback m_changed = nullptr;
    PWDataMapLoadedCallback m_loaded = nullptr;
    PWDataMapHasParameterCallback m_hasParameter = nullptr;
};
