#pragma once
// The data-map page: a dynamic tab holding one data map control over its whole area. The page
// feeds the control one sample per frame change from the current frame of the current log
// (live capture and playback alike), empties the maps when a capture or playback starts, lets
// the settings dialog pick parameters through the parameter selection dialog, marks the open
// configuration changed when the user changes a map, and keeps the ten map definitions in the
// configuration file as a dynamic tab of kind 3.
#include "brevik/pages/pagekind.h"
#include "brevik/pages/torvanechildframe.h"

class PString;
class PWDataMap;
struct PWDataMapParameterUnits;

class DataMapFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID
    {
        kPageId = 10409,
        kControlId = 10419,
    };
    // The configuration's tab_type of this page.
    static constexpr uint32_t kTabType = static_cast<uint32_t>(PageKindId::kDataMap);
    // The page kind: "DataMapFrame" at the default size; a template fills one of its maps (the
    // part is the map's index).
    static const PageKind &Kind();

    DataMapFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                 const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~DataMapFrame() override = default;

    PWDataMap *GetDataMap() const { return m_dataMap; }

    // All ten maps empty.
    void OnLogCaptureStarting() override;
    // One sample for every map at each frame change (flag 0); a log that is not the one the maps
    // were filled from (a log file just loaded) fills them from all its frames instead. A full
    // refresh (any other flag) redraws the shown map without sampling again.
    void RefreshDisplay(int flag) override;
    // The maps gather their statistics from every shown frame, in sight or not: a page brought
    // to the front later would otherwise refill them from the whole log in one go.
    bool RefreshesWhileHidden() const override { return true; }
    void WriteTabData(PXml &xml, PXmlElement element) override;
    void ReadTabData(PXml &xml, PXmlElement element) override;
    // The shown map as a table: its title, the column and row titles and break points, every
    // cell's text on its colour.
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    wxString BuildPrintBody() const;

    // The control's value source: the current frame's numeric value of the parameter, English
    // for any unit system other than 0; false when the frame holds no numeric value of it.
    static bool GetPidValue(const PString &uniqueId, int32_t unitSystem, double *value);
    // The control's parameter picker: the parameter selection dialog over the open
    // configuration; true on OK with the chosen id and, when the configuration knows it, its name.
    static bool SelectParameter(PString &uniqueId, PString &name);
    // The control's change notice: the open configuration is marked modified.
    static void OnMapChanged();
    // Fills the map afresh from every frame of the current log (a template just opened).
    static void FillMapFromLog(PWDataMap &control, uint32_t index);
    // Whether the map can get values of the parameter: the current log holds some, or, with no
    // log or while capturing, the open configuration scans it and the vehicle supports it.
    static bool CanGetParameter(const PString &uniqueId);
    // A parameter's units and the unit system the vehicle gives it, from the open configuration;
    // false without one or without a record of the parameter.
    static bool GetParameterUnits(const PString &uniqueId, PWDataMapParameterUnits *units);
    // The titles name the units the parameters are now shown in; a map whose parameter the
    // vehicle now shows in the other unit system is filled afresh from the log in that one.
    void OnParameterListChanged() override;

private:
    void CreateControls();
    // Every map filled afresh from the whole current log.
    void FillAllFromLog();
    bool IsNewLog() const;
    void RememberLog();

    PWDataMap *m_dataMap = nullptr;
    // The log the maps were last filled from: its start time and frame count.
    uint64_t m_logStart = 0;
    uint32_t m_logFrames = 0;

    wxDECLARE_ABSTRACT_CLASS(DataMapFrame);
};

// Registers the data-map page as the configuration's dynamic tab kind 3 (done once at start-up).
void RegisterDataMapTabKind();
