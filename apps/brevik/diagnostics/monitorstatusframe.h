#pragma once
// The "Monitor Status" page: the readiness monitors of the vehicle, four continuous and eight
// non-continuous, each "Not Supported", "Complete" or "Incomplete" on its own colour, in two
// read-only grids that the page prints.
#include <cstdint>

#include "brevik/mainframe/torvanechildframe.h"

class wxGrid;
class wxScrolledWindow;
class ObdiiMonitorStatusEvent;

class MonitorStatusFrame : public TorvaneChildFrame
{
public:
    MonitorStatusFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);
    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position, const wxSize &size, long style);

    void ShowMonitorStatus(const ObdiiMonitorStatusEvent &result);
    static void SetMonitorStatusCell(wxGrid *grid, int row, int column, int32_t code);

    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    wxString BuildPrintBody() const;

    wxGrid *GetContinuousGrid() const { return m_continuousGrid; }
    wxGrid *GetNonContinuousGrid() const { return m_nonContinuousGrid; }

private:
    void CreateControls();
    static void SetUpGrid(wxGrid *grid, const char *const *names, int rows);
    void OnReadMonitorStatus(wxCommandEvent &event);
    void OnUpdateReadMonitorStatus(wxUpdateUIEvent &event);

    wxGrid *m_continuousGrid = nullptr;
    wxGrid *m_nonContinuousGrid = nullptr;
    wxScrolledWindow *m_panel = nullptr;

    wxDECLARE_ABSTRACT_CLASS(MonitorStatusFrame);
    wxDECLARE_EVENT_TABLE();
};
