#pragma once
// The data view page: the current frame's parameter values as a read-only table, one row per
// parameter in case-insensitive order of its unique id, with its name, value, units and the
// minimum, average and maximum of the log. While the table has no rows the empty-state panel
// takes its place. Every value is read from the current log; the page keeps none of its own.
// A value whose parameter has stopped getting values while the others go on is greyed, and its
// Units cell says how old it is.
// A row is found by its id through a hashed index, a cell's text is measured only when it may no
// longer fit, and while the page is not shown it does no work for the values: it refills from
// the current frame when it is shown again.
#include <map>
#include <string>
#include <unordered_map>

#include "brevik/pages/torvanechildframe.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pwidgets/grid/pwgridtextwidthcache.h"

class wxGrid;
class wxSizeEvent;
class DataViewOverlay;
class PString;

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

    // A captured value rewrites its row's Value cell while recording or monitoring only, and
    // only while the page is shown: it is kept, and shown with the next refresh (one per shown
    // frame, however many values came in meanwhile).
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override;
    void OnParameterListChanged() override;
    // Brings the table up to the current frame (the flag is not used): the rows' cells in place
    // when the frame holds the same parameters as the rows, otherwise the rows built anew.
    void RefreshDisplay(int flag) override;
    bool CanPrint() override { return true; }
    // A new printout of the table that the caller owns.
    wxHtmlPrintout *GetPrintHtml() override;

    void RebuildRows();
    // The value's own text in its row's Value cell, the grid cursor left where it is (the refresh
    // that calls it has brought the row's statistics and freshness up to the frame).
    void UpdatePidValue(const ObdiiPidValue &value);
    // Frames the Value cell of the given row as the newest value's.
    void MarkValueCell(int row);
    // Where a row for the unique id goes: the first row that sorts after it (ignoring case), the
    // row count when none does, -1 when a row already carries the id.
    int FindRowForPid(const PString &uniqueId) const;
    // Shows the table when it has rows, otherwise the empty-state panel.
    void UpdateOverlay();

    // The row showing the unique id (any case), -1 when none does.
    int RowOf(const PString &uniqueId) const;

    wxGrid *GetGrid() const { return m_grid; }
    // Without a parameter row the page has nothing to show: the main window offers to choose
    // parameters or to start a capture.
    bool WantsStartPrompt() const override;
    const PwGridTextWidthCache &GetTextWidths() const { return m_widths; }
    DataViewOverlay *GetOverlay() const { return m_overlay; }
    // The print body alone (what GetPrintHtml hands to the printout).
    wxString BuildPrintBody() const;

private:
    void CreateControls();
    void FitColumns();
    void OnSize(wxSizeEvent &event);
    void ShowFreshness(int row, const PString &uniqueId);
    void ShowAge(int row, const wxString &id, bool stale, int64_t ageMs);
    // Whether the current frame holds exactly the rows' parameters.
    bool RowsMatchCurrentFrame() const;
    void UpdateRowsInPlace();
    void IndexRows();
    // Sets the cell's text when it differs; true when it did.
    bool SetCellText(int row, int col, const wxString &text);
    // A cell whose new text no longer fits widens its column.
    void WidenIfCut(int row, int col);

    wxGrid *m_grid = nullptr;
    // The row of each parameter, by its id in lower case.
    std::unordered_map<std::wstring, int> m_rowOfId;
    PwGridTextWidthCache m_widths;
    // The newest captured value of each row since the last refresh.
    std::unordered_map<int, ObdiiPidValue> m_capturedValues;
    int m_lastCapturedRow = -1;
    // The units text of each row whose Units cell shows an age, by the row's id.
    std::map<wxString, wxString> m_agedUnits;
    DataViewOverlay *m_overlay = nullptr;

    wxDECLARE_CLASS(DataViewFrame);
    wxDECLARE_EVENT_TABLE();
};
