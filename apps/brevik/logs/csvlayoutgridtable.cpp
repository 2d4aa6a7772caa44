/*
 * Presents the wizard's row roles, column layout and text rows as one grid. Reads, writes and
 * colours all split a cell the same way: the role column first, then the kind and parameter rows,
 * then the text, with the header offsets taken off to index the wizard's data. A write goes
 * straight into that data and then has the affected header cells recoloured. Three shared
 * attributes carry the editors and colours of the header cells, and a mouse handler on the grid
 * window shows the tooltip of proposed parameters.
 */
#include "brevik/logs/csvlayoutgridtable.h"

#include "brevik/logs/csvlayoutgridcellchoiceeditor.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/vehicles/selectparameterdialog.h"

#include <wx/odcombo.h>

const wxColour CsvLayoutGridTable::kChosenColour(128, 255, 128);
const wxColour CsvLayoutGridTable::kBookmarkColour(255, 255, 0);
const wxColour CsvLayoutGridTable::kSkippedColour(255, 128, 128);
const wxColour CsvLayoutGridTable::kMissingColour(255, 0, 0);
const wxColour CsvLayoutGridTable::kUnusedColour(255, 255, 255);
const wxColour CsvLayoutGridTable::kProposedColour(160, 210, 255);

namespace
{
// Grid rows above the text rows and columns left of the text columns.
constexpr int kHeaderRows = 2;
// With these offsets grid cell (2, 1) is the first cell of the first text row.
constexpr int kRoleColumns = 1;
constexpr int kKindRow = 0;
constexpr int kPidRow = 1;

// The position of text among names ignoring case; -1 when absent.
int FindName(const wxArrayString &names, const wxString &text)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].IsSameAs(text, false))
            return int(i);
    }
    return -1;
}

// A cell longer than this shows its start and an ellipsis: drawing a line of megabytes would stop
// the window for seconds at every repaint.
constexpr int32_t kMaxShownCellLength = 1000;

// A cell of 1000 characters is shown whole; one of 1001 shows its first 1000 and the ellipsis.
// SetValue compares against this same text to recognise an unedited cut cell.
wxString ShownCellText(const PString &cell)
{
    if (cell.GetLength() <= kMaxShownCellLength)
        return cell.ToWxString();
    return cell.Left(kMaxShownCellLength).ToWxString() + wxString::FromUTF8("\u2026");
}

// The wide signed index takes both the signed roles and the unsigned kinds without wrapping, and a
// value outside the names shows as an empty cell.
wxString NameAt(const wxArrayString &names, int64_t index)
{
    return index >= 0 && index < int64_t(names.size()) ? names[size_t(index)] : wxString();
}
} // namespace

// SetValue stores the position found in this list as the role, so reordering the entries would
// change what a pick means.
wxArrayString CsvLayoutGridTable::RoleNames()
{
    wxArrayString names;
    names.Add(_("Skip this row"));
    names.Add(_("Import this row"));
    names.Add(_("Insert row as bookmark"));
    return names;
}

// The position is the stored kind: "Frame time (ms)" is 2 and the last entry is 11, the value of
// kCsvColumnKindLast. Templates save the same numbers, so moving an entry would also change how
// saved files read.
wxArrayString CsvLayoutGridTable::KindNames()
{
    wxArrayString names;
    names.Add(_("Skip this column"));
    names.Add(_("Frame timestamp (h:m:s.ms)"));
    names.Add(_("Frame time (ms)"));
    names.Add(_("Frame time (delta)"));
    names.Add(_("PID timestamp (ms)"));
    names.Add(_("PID value (both English/Metric)"));
    names.Add(_("PID value (English)"));
    names.Add(_("PID value (Metric)"));
    names.Add(_("PID text value (both)"));
    names.Add(_("Frame date and time"));
    names.Add(_("Frame time (s)"));
    names.Add(_("Frame time (s since 1970)"));
    return names;
}

CsvLayoutGridTable::CsvLayoutGridTable(DataImportWizard *wizard, wxGrid *grid)
    : m_wizard(wizard), m_roleNames(RoleNames()), m_kindNames(KindNames()),
      m_roleAttr(new wxGridCellAttr), m_kindAttr(new wxGridCellAttr),
      m_pidAttr(new wxGridCellAttr), m_grid(grid)
{
    // The grid owns the table and deletes it before its own child windows go.
    if (m_grid && m_grid->GetGridWindow())
        m_grid->GetGridWindow()->Bind(wxEVT_MOTION, &CsvLayoutGridTable::OnGridMotion, this);
    // SetEditor takes over the editor. Roles use the plain choice editor, without the immediate
    // commit of the other two.
    m_roleAttr->SetEditor(new wxGridCellChoiceEditor(m_roleNames, false));
    m_kindAttr->SetEditor(new CsvLayoutGridCellChoiceEditor(m_kindNames, false, grid));
    wxArrayString select;
    select.Add(_("Select PID..."));
    // Other text is allowed here, so an id can be typed; the single list entry is the command that
    // opens the picker.
    m_pidAttr->SetEditor(new CsvLayoutGridCellChoiceEditor(select, true, grid));
}

CsvLayoutGridTable::~CsvLayoutGridTable()
{
    // Otherwise the grid window would go on sending mouse events to a deleted object.
    if (m_grid && m_grid->GetGridWindow())
        m_grid->GetGridWindow()->Unbind(wxEVT_MOTION, &CsvLayoutGridTable::OnGridMotion, this);
    // Only the table's own references are dropped; the grid may still hold one, so the attributes
    // are not deleted directly.
    m_roleAttr->DecRef();
    m_kindAttr->DecRef();
    m_pidAttr->DecRef();
}

int CsvLayoutGridTable::GetNumberRows()
{
    return int(m_wizard->TextRows().size()) + kHeaderRows;
}

int CsvLayoutGridTable::GetNumberCols()
{
    return int(m_wizard->ColumnCount()) + kRoleColumns;
}

bool CsvLayoutGridTable::IsEmptyCell(int, int)
{
    // The grid lets long text run over into empty neighbours; with no cell reported empty, each
    // text stays within its own cell.
    return false;
}

wxString CsvLayoutGridTable::GetValue(int row, int col)
{
    if (row < 0 || col < 0)
        return wxString();
    if (col < kRoleColumns) {
        if (row < kHeaderRows)
            return wxString();
        const std::vector<int32_t> &roles = m_wizard->RowRoles();
        const size_t index = size_t(row - kHeaderRows);
        return index < roles.size() ? NameAt(m_roleNames, roles[index]) : wxString();
    }
    const size_t column = size_t(col - kRoleColumns);
    const CsvColumnLayout &layout = m_wizard->ColumnLayout();
    if (row == kKindRow)
        return column < layout.size() ? NameAt(m_kindNames, layout[column].kind) : wxString();
    if (row == kPidRow)
        return column < layout.size() ? layout[column].pid.ToWxString() : wxString();
    const CsvTextRows &rows = m_wizard->TextRows();
    const size_t index = size_t(row - kHeaderRows);
    // Text rows may differ in length; a column past a row's end reads as empty.
    if (index >= rows.size() || column >= rows[index]->GetCount())
        return wxString();
    return ShownCellText(*rows[index]->GetAt(uint32_t(column)));
}

void CsvLayoutGridTable::SetValue(int row, int col, const wxString &value)
{
    if (row < 0 || col < 0)
        return;
    if (col < kRoleColumns) {
        std::vector<int32_t> &roles = m_wizard->RowRoles();
        const int role = FindName(m_roleNames, value);
        // For a header row the subtraction is negative and wraps to a huge index, so the row is
        // tested before the index is used.
        const size_t index = size_t(row - kHeaderRows);
        if (row >= kHeaderRows && role >= 0 && index < roles.size()) {
            roles[index] = role;
            Recolour(row, col);
        }
        return;
    }
    const size_t column = size_t(col - kRoleColumns);
    CsvColumnLayout &layout = m_wizard->ColumnLayout();
    if (row == kKindRow) {
        // A text that is no kind's name gives -1 and leaves the column as it was.
        const int kind = FindName(m_kindNames, value);
        if (kind >= 0 && column < layout.size()) {
            layout[column].kind = uint32_t(kind);
            Recolour(kKindRow, col);
            // The parameter cell's colour depends on the kind too, so it must be refreshed along
            // with the kind cell.
            Recolour(kPidRow, col);
        }
        return;
    }
    if (row == kPidRow) {
        if (column < layout.size()) {
            SetPid(int(column), value);
            Recolour(kPidRow, col);
        }
        return;
    }
    CsvTextRows &rows = m_wizard->TextRows();
    const size_t index = size_t(row - kHeaderRows);
    // The limit is the grid's column count, not this row's length, so a short row can still be
    // typed into.
    if (index >= rows.size() || column >= m_wizard->ColumnCount())
        return;
    // A row of 2 cells written at column 4 grows to 5 cells, the last of which takes the value.
    PArrayString &cells = *rows[index];
    // An editor opened on a cut cell and closed unchanged leaves the whole text.
    if (column < cells.GetCount() && value == ShownCellText(*cells.GetAt(uint32_t(column))) &&
        cells.GetAt(uint32_t(column))->GetLength() > kMaxShownCellLength)
        return;
    // A short row gets empty cells up to the one typed into.
    while (cells.GetCount() <= column)
        cells.Add(u"");
    *cells.GetAt(uint32_t(column)) = PString(value);
}

// Stores typed text as the parameter id without looking it up, or runs the picker for the list's
// command entry. Cancelling, or accepting with nothing selected, keeps the present id.
void CsvLayoutGridTable::SetPid(int column, const wxString &value)
{
    CsvColumnInfo &info = m_wizard->ColumnLayout()[size_t(column)];
    // Whatever the user writes or picks is the user's choice, no longer the heading's proposal.
    info.proposed = false;
    // This must be the same translated text the constructor put in the list, or the command itself
    // would be stored as an id.
    if (!value.IsSameAs(_("Select PID..."), false)) {
        info.pid = PString(value);
        return;
    }
    SelectParameterDialog dialog(m_wizard, wxID_ANY, _("Select Parameter"), wxDefaultPosition,
                                 wxDefaultSize, wxCAPTION | wxSYSTEM_MENU);
    // The picker starts on the column's parameter; with none, nothing is chosen until the user
    // picks a row or a match, so a key that reaches it (the Enter that opened it, say) cannot
    // answer its first row.
    dialog.SelectUniqueId(info.pid.ToWxString());
    dialog.CentreOnParent();
    if (dialog.ShowModal() == wxID_OK && !dialog.GetSelectedUniqueId().empty())
        info.pid = PString(dialog.GetSelectedUniqueId());
}

wxString CsvLayoutGridTable::ProposedTip()
{
    return _("proposed from the heading");
}

wxString CsvLayoutGridTable::TipAt(int row, int col) const
{
    // This also turns away the -1 the grid gives for a point outside its rows or columns.
    if (row != kPidRow || col < kRoleColumns)
        return wxString();
    const size_t column = size_t(col - kRoleColumns);
    const CsvColumnLayout &layout = m_wizard->ColumnLayout();
    if (column >= layout.size() || !layout[column].proposed || layout[column].pid.IsEmpty())
        return wxString();
    return ProposedTip();
}

void CsvLayoutGridTable::OnGridMotion(wxMouseEvent &event)
{
    // The grid still needs the event for its own mouse handling.
    event.Skip();
    int x = 0;
    int y = 0;
    // The event's position is relative to the visible part: at y 10 in a grid scrolled down by 200
    // pixels the pointer is over y 210.
    m_grid->CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    const wxString tip = TipAt(m_grid->YToRow(y), m_grid->XToCol(x));
    wxWindow *window = m_grid->GetGridWindow();
    // Set only on a change, so moving within one cell does not restart the tooltip; leaving a
    // proposed cell sets the empty text.
    if (window->GetToolTipText() != tip)
        window->SetToolTip(tip);
}

void CsvLayoutGridTable::Recolour(int row, int col)
{
    // The grid keeps the attribute it looked up last; the cell's colour follows its new state
    // only once that copy is dropped.
    if (wxGrid *grid = GetView())
        grid->RefreshAttr(row, col);
}

wxString CsvLayoutGridTable::GetRowLabelValue(int row)
{
    if (row == kKindRow)
        return _("Type");
    if (row == kPidRow)
        return _("PID");
    return wxString::Format(wxS("%d"), row);
}

wxString CsvLayoutGridTable::GetColLabelValue(int)
{
    return wxString();
}

// The attribute returned is shared by all cells of its sort and recoloured at each lookup, so its
// colour holds for the cell asked about last. Null leaves a cell with the grid's defaults.
wxGridCellAttr *CsvLayoutGridTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    wxGridCellAttr *attr = nullptr;
    wxColour colour;
    if (col < kRoleColumns) {
        if (row < kHeaderRows)
            return nullptr;
        const std::vector<int32_t> &roles = m_wizard->RowRoles();
        const size_t index = size_t(row - kHeaderRows);
        // A row without a recorded role is coloured as skipped.
        const int32_t role = index < roles.size() ? roles[index] : CsvRowSkip;
        attr = m_roleAttr;
        colour = role == CsvRowImport     ? kChosenColour
                 : role == CsvRowBookmark ? kBookmarkColour
                                          : kSkippedColour;
    } else if (row == kKindRow || row == kPidRow) {
        const size_t column = size_t(col - kRoleColumns);
        const CsvColumnLayout &layout = m_wizard->ColumnLayout();
        const CsvColumnInfo info = column < layout.size() ? layout[column] : CsvColumnInfo{};
        if (row == kKindRow) {
            attr = m_kindAttr;
            colour = info.kind != CsvColumnSkip ? kChosenColour : kSkippedColour;
        } else {
            attr = m_pidAttr;
            // The order matters: an id left in a column whose kind needs none stays white, and an
            // empty parameter shows as missing even when marked as proposed.
            colour = !IsCsvPidColumn(info.kind) ? kUnusedColour
                     : info.pid.IsEmpty()       ? kMissingColour
                     : info.proposed            ? kProposedColour
                                                : kChosenColour;
        }
    } else {
        return nullptr;
    }
    attr->SetBackgroundColour(colour);
    // The caller releases one reference; without this one it would use up the table's own and the
    // attribute would be destroyed while still in use.
    attr->IncRef();
    return attr;
}
