#pragma once
// The "Freeze Frame Data" page: the user picks a frame number (a step of the number reads that
// frame), the worker reads every supported parameter's value in that frame, and the page names
// the trouble code that froze it and lists the values with their names and units in a read-only
// grid, which it prints.
#include "brevik/pages/torvanechildframe.h"

class wxGrid;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class ObdiiGetFreezeFrameDataEvent;

class FreezeFrameDataFrame : public TorvaneChildFrame
{
public:
    FreezeFrameDataFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);
    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position, const wxSize &size, long style);

    // The worker's freeze-frame data reach ShowFreezeFrameData.
    void OnWorkerResult(wxEvent &event) override;
    void ShowFreezeFrameData(const ObdiiGetFreezeFrameDataEvent &result);

    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    wxString BuildPrintBody() const;

    wxSpinCtrl *GetFrameNumberControl() const { return m_frameNumber; }
    wxGrid *GetGrid() const { return m_grid; }
    wxStaticText *GetCodeLabel() const { return m_codeLabel; }

private:
    void CreateControls();
    void SetUpGrid();
    void OnReadFreezeFrameData(wxCommandEvent &event);
    void OnUpdateReadFreezeFrameData(wxUpdateUIEvent &event);
    void OnUpdateFrameNumber(wxUpdateUIEvent &event);
    void OnFrameNumberChanged(wxSpinEvent &event);
    void GrowColumnsToValues();
    void ShowMessageRow(const wxString &text);

    wxSpinCtrl *m_frameNumber = nullptr;
    wxGrid *m_grid = nullptr;
    wxStaticText *m_codeLabel = nullptr;

    wxDECLARE_ABSTRACT_CLASS(FreezeFrameDataFrame);
    wxDECLARE_EVENT_TABLE();
};
