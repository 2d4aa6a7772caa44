#pragma once
// The data import's layout grid as a view over the wizard's import data, keeping no copy: row 0
// holds every column's kind, row 1 its parameter, and the rows below the text rows of the file,
// with each row's role in column 0. The header cells are coloured by their state; writing a
// cell changes what the import reads.
#include <wx/grid.h>

class DataImportWizard;

class CsvLayoutGridTable : public wxGridTableBase
{
public:
    // Background colours of the role, kind and parameter cells.
    static const wxColour kChosenColour;   // an imported row, a used column, a parameter set
    static const wxColour kBookmarkColour; // a bookmark row
    static const wxColour kSkippedColour;  // a skipped row or column
    static const wxColour kMissingColour;  // a parameter column without its parameter
    static const wxColour kUnusedColour;   // the parameter cell of a column that needs none
    static const wxColour kProposedColour; // a parameter matched from the heading's name, to check
    // The tooltip of a proposed parameter cell.
    static wxString ProposedTip();

    CsvLayoutGridTable(DataImportWizard *wizard, wxGrid *grid);
    ~CsvLayoutGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString &value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    wxGridCellAttr *GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // Rows and columns come only from the file.
    bool AppendRows(size_t) override { return false; }
    bool DeleteRows(size_t, size_t) override { return false; }
    bool AppendCols(size_t) override { return false; }
    bool DeleteCols(size_t, size_t) override { return false; }
    void SetRowLabelValue(int, const wxString &) override {}
    void SetColLabelValue(int, const wxString &) override {}

    // The translated names of the row roles and of the column kinds, at their values' positions.
    static wxArrayString RoleNames();
    static wxArrayString KindNames();

    // The tooltip for the cell under the grid window's point, empty where none is due.
    wxString TipAt(int row, int col) const;

private:
    void SetPid(int column, const wxString &value);
    void OnGridMotion(wxMouseEvent &event);
    void Recolour(int row, int col);

    DataImportWizard *m_wizard;
    wxArrayString m_roleNames;
    wxArrayString m_kindNames;
    wxGridCellAttr *m_roleAttr;
    wxGridCellAttr *m_kindAttr;
    wxGridCellAttr *m_pidAttr;
    wxGrid *m_grid;
};
