#pragma once
// The printed dyno sheet: one page drawn by the page's graph panel.
#include <wx/print.h>

class DynoFrameGraphPanel;

class DynoPrintout : public wxPrintout
{
public:
    DynoPrintout(DynoFrameGraphPanel *panel, const wxString &title);
    ~DynoPrintout() override = default;

    void OnPreparePrinting() override {}
    bool HasPage(int page) override { return page == 1; }
    bool OnPrintPage(int page) override;
    void GetPageInfo(int *minPage, int *maxPage, int *selectionFrom, int *selectionTo) override;

    // The drawing size that the printed page is scaled to: millimetres x 5 both ways.
    static constexpr int kUnitsPerMillimetre = 5;

private:
    DynoFrameGraphPanel *m_panel;
};
