#pragma once
// The data view page: the current frame's parameter values as a read-only table, one row per
// parameter in case-insensitive order of its unique id, with its name, value, units and the
// minimum, average and maximum of the log. While the table has no rows the empty-state panel
// takes its place. Every value is read from the current log; the page keeps none of its own.
// A value whose parameter has stopped getting values while the others go on is greyed, and its
// Units cell says how old it is.
#include <map>

#include "brevik/pages/torvanechildframe.h"

class wxGrid;
class wxSizeEvent;
class DataViewOverlay;
class PString;
struct ObdiiPidValue;

class DataViewFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID
    {
        kPageId = 17000,
        kOverlayId = 17001,
        kGridId = 17004,
    };
    enum Column : int
    {
        kPidColumn,
        kNameColumn,
        kValueColumn,
        kUnitsColumn,
        kMinColumn,
        kAvgColumn,
        kMaxColumn,
        kColumnCount
    };

    DataViewFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                  const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                  long style = wxDEFAULT_FRAME_STYLE);
    ~DataViewFrame() override = default;

    // A captured value rewrites its row's Value cell while recording or monitoring only.
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override;
    void OnParameterListChanged() override;
    // Refills the table from the current frame (the flag is not used).
    void RefreshDisplay(int flag) override;
    bool CanPrint() override { return true; }
    // A new printout of the table that the caller owns.
    wxHtmlPrintout *GetPrintHtml() override;

    void RebuildRows();
    void UpdatePidValue(const ObdiiPidValue &value);
    // Where a row for the unique id goes: the first row that sorts after it (ignoring case), the
    // row count when none does, -1 when a row already carries the id.
    int FindRowForPid(const PString &uniqueId) const;
    // Shows the table when it has rows, otherwise the empty-state panel.
    void UpdateOverlay();

    wxGrid *GetGrid() const { return m_grid; }
    DataViewOverlay *GetOverlay() const { return m_overlay; }
    // The print body alone (what GetPrintHtml hands to the printout).
    wxString BuildPrintBody() const;

private:
    void CreateControls();
    void FitColumns();
    void OnSize(wxSizeEvent &event);
    void ShowFreshness(int row, const PString &uniqueId);
    void ShowAge(int row, const wxString &id, bool stale, int64_t ageMs);

    wxGrid *m_grid = nullptr;
    // The units text of each row whose Units cell shows an age, by the row's id.
    std::map<wxString, wxString> m_agedUnits;
    DataViewOverlay *m_overlay = nullptr;

    wxDECLARE_CLASS(DataViewFrame);
    wxDECLARE_EVENT_TABLE();
};
