#pragma once
// The "Monitor Status" page: the readiness monitors of the vehicle, three continuous and the
// non-continuous ones of its ignition type (eight on a spark-ignition engine, six on a
// compression-ignition one), each "Not Supported", "Complete" or "Incomplete" on its own colour, in two
// read-only grids that the page prints.
#include <cstdint>
#include <vector>

#include "brevik/pages/torvanechildframe.h"

class wxGrid;
class wxScrolledWindow;
class ObdiiMonitorStatusEvent;
struct ObdiiMonitorRow;

class MonitorStatusFrame : public TorvaneChildFrame
{
public:
    MonitorStatusFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);
    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position, const wxSize &size, long style);

    // The worker's monitor status reaches ShowMonitorStatus.
    void OnWorkerResult(wxEvent &event) override;
    void ShowMonitorStatus(const ObdiiMonitorStatusEvent &result);
    static void SetMonitorStatusCell(wxGrid *grid, int row, int column, int32_t code);

    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    wxString BuildPrintBody() const;

    wxGrid *GetContinuousGrid() const { return m_continuousGrid; }
    wxGrid *GetNonContinuousGrid() const { return m_nonContinuousGrid; }

private:
    void CreateControls();
    static void SetUpGrid(wxGrid *grid, const std::vector<ObdiiMonitorRow> &monitors);
    void OnReadMonitorStatus(wxCommandEvent &event);
    void OnUpdateReadMonitorStatus(wxUpdateUIEvent &event);

    wxGrid *m_continuousGrid = nullptr;
    wxGrid *m_nonContinuousGrid = nullptr;
    wxScrolledWindow *m_panel = nullptr;
    // The ignition type whose monitors the rows name.
    bool m_compressionIgnition = false;

    wxDECLARE_ABSTRACT_CLASS(MonitorStatusFrame);
    wxDECLARE_EVENT_TABLE();
};
