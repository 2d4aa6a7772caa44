#pragma once
// The sizes a printed grid takes: every column as wide as its widest text and every row as high
// as its highest, in the grid's own fonts, so that no label or cell is cut whatever the size of
// the grid on screen; hidden labels stay hidden. While an object lives the grid has these sizes;
// its own come back when it goes.
#include <vector>

#include <wx/grid.h>

class DashGridPrintSizes
{
public:
    explicit DashGridPrintSizes(wxGrid &grid);
    ~DashGridPrintSizes();
    DashGridPrintSizes(const DashGridPrintSizes &) = delete;
    DashGridPrintSizes &operator=(const DashGridPrintSizes &) = delete;

    // The size of the grid with its labels at the measured sizes.
    static wxSize Measure(wxGrid &grid);

    struct Sizes
    {
        int rowLabel = 0;
        int colLabel = 0;
        std::vector<int> cols;
        std::vector<int> rows;

        wxSize Total() const;
    };

private:
    void Apply(const Sizes &sizes);

    wxGrid &m_grid;
    Sizes m_own;
};
