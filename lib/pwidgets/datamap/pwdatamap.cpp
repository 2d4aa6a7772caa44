/*
 * Shows a set of data maps, one at a time, as a coloured table with a title, two axis headers and
 * a toolbar. The maps are created with the panel and live as long as it does, and m_current picks
 * the one that the controls show. Handlers for loading, settings, display type and map choice
 * change that state first and then call UpdateAll, which redraws titles, table and toolbar from
 * it. Live samples take a shorter path: AddSample feeds them to the maps and repaints a single
 * cell. Create must succeed before a method that touches the controls is called, whereas the maps
 * can be read and written as XML without them.
 */
#include "pwidgets/datamap/pwdatamap.h"

#include <algorithm>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "base/files/filereadcheck.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "pgraphics/pgfiledialog.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"
#include "pwidgets/images/pwidgetsimages.h"

// Creation by class name uses the default constructor, so an object made that way still needs a
// call to Create.
wxIMPLEMENT_DYNAMIC_CLASS(PWDataMap, wxPanel);

// Tool ranges include both ends: + 6 covers seven display types and + 9 covers ten maps. The
// handlers subtract the first id to get an index, so the ids within a range must stay consecutive.
wxBEGIN_EVENT_TABLE(PWDataMap, wxPanel)
    EVT_TOOL(PWDataMap::IdLoadTemplate, PWDataMap::OnLoadTemplate)
    EVT_TOOL(PWDataMap::IdSaveTemplate, PWDataMap::OnSaveTemplate)
    EVT_TOOL(PWDataMap::IdCopySelection, PWDataMap::OnCopySelectedData)
    EVT_TOOL(PWDataMap::IdClearMap, PWDataMap::OnClearMapData)
    EVT_TOOL(PWDataMap::IdSettings, PWDataMap::OnSettings)
    EVT_TOOL_RANGE(PWDataMap::IdFirstDisplayType, PWDataMap::IdFirstDisplayType + 6, PWDataMap::OnDisplayValueType)
    EVT_TOOL_RANGE(PWDataMap::IdFirstMap, PWDataMap::IdFirstMap + 9, PWDataMap::OnSelectMap)
    EVT_KEY_DOWN(PWDataMap::OnKeyDown)
wxEND_EVENT_TABLE()

namespace
{

// Written as the root of a template file and compared exactly, case included, when one is loaded.
// Changing it makes existing templates unreadable.
const char16_t kTemplateRoot[] = u"data_map_template";
// Room on both sides of the corner's text.
constexpr int kCornerMargin = 8;
// These two names belong to the page form, where several maps sit side by side under one node next
// to the index of the shown one.
const char16_t kCurrentMap[] = u"current_data_map";
const char16_t kMapElement[] = u"data_map";

// The text is kept untranslated, because the table is built before a language can be chosen;
// CreateControls translates it while adding the tools.
struct DisplayTool {
    const char *text;
    const char *image;
};

// The position in this table is the value stored in cell_display_value_type, and also the offset
// from IdFirstDisplayType. "Minimum Value" at index 3 is therefore stored as 3, and reordering the
// entries would change the meaning of saved maps.
const DisplayTool kDisplayTools[] = {
    {"Cell Count", "images/cell_count_16x16.png"},
    {"Last Value", "images/last_value_16x16.png"},
    {"Average Value", "images/average_value_16x16.png"},
    {"Minimum Value", "images/min_value_16x16.png"},
    {"Maximum Value", "images/max_value_16x16.png"},
    {"Range", "images/range_16x16.png"},
    {"Standard Deviation", "images/standard_deviation_16x16.png"},
};

wxString TemplateWildcard()
{
    return _("Data Map Template Files (*.dmt)|*.dmt|All Files (*.*)|*.*||");
}

// The table's selection in the four kinds of pieces it is made of: single cells, whole columns,
// whole rows and other blocks.
struct Selection {
    std::vector<wxGridBlockCoords> cells;
    wxArrayInt columns;
    wxArrayInt rows;
    std::vector<wxGridBlockCoords> blocks;
};

// Sorts the grid's blocks by shape, and the order of the tests matters. A lone cell is taken
// first, even in a table of one row. Full height is tested before full width, so a selection of
// the whole table counts as columns. In a table of 20 rows, a block over rows 0 to 19 and columns
// 2 to 4 gives columns 2, 3 and 4.
Selection ReadSelection(const wxGrid &grid)
{
    Selection selection;
    const int lastRow = grid.GetNumberRows() - 1;
    const int lastColumn = grid.GetNumberCols() - 1;
    for (const wxGridBlockCoords &block : grid.GetSelectedBlocks()) {
        if (block.GetTopRow() == block.GetBottomRow() && block.GetLeftCol() == block.GetRightCol()) {
            selection.cells.push_back(block);
        } else if (block.GetTopRow() == 0 && block.GetBottomRow() == lastRow) {
            for (int c = block.GetLeftCol(); c <= block.GetRightCol(); ++c)
                selection.columns.Add(c);
        } else if (block.GetLeftCol() == 0 && block.GetRightCol() == lastColumn) {
            for (int r = block.GetTopRow(); r <= block.GetBottomRow(); ++r)
                selection.rows.Add(r);
        } else {
            selection.blocks.push_back(block);
        }
    }
    return selection;
}

// A size of 0 or less means "not set" and leaves the font as it came. The font is taken by value,
// so the caller's own is not changed.
wxFont WithPointSize(wxFont font, int pointSize)
{
    if (pointSize > 0)
        font.SetPointSize(pointSize);
    return font;
}

wxFont NormalFontBold(int pointSize)
{
    const wxFont &normal = *wxNORMAL_FONT;
    return wxFont(pointSize, normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD, normal.GetUnderlined(),
                  normal.GetFaceName());
}

// The runs of consecutive numbers in the list (sorted first): first and last of each.
std::vector<std::pair<int, int>> Runs(wxArrayInt numbers)
{
    // The list 5, 2, 3, 3 becomes 2, 3, 5 and then the runs (2, 3) and (5, 5). Duplicates have to
    // go first: a second 3 does not follow on from 3 and would start a run of its own.
    std::vector<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::pair<int, int>> runs;
    for (int n : sorted) {
        if (!runs.empty() && runs.back().second + 1 == n)
            runs.back().second = n;
        else
            runs.emplace_back(n, n);
    }
    return runs;
}

} // namespace

// First half of two-step creation: the maps exist from here on, the window and its controls only
// after Create.
PWDataMap::PWDataMap()
{
    Init();
}

PWDataMap::PWDataMap(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style)
{
    Init();
    Create(parent, id, pos, size, style);
}

PWDataMap::~PWDataMap() = default;

// Fills every slot of m_maps, which the other methods rely on when they dereference the entries
// without a check.
void PWDataMap::Init()
{
    for (auto &map : m_maps)
        map = std::make_unique<PWDataMapInfo>();
    m_current = 0;
    m_selectParameter = nullptr;
    // An empty callback is a valid state; NotifyChanged tests for it before calling.
    m_changed = nullptr;
}

bool PWDataMap::Create(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style, wxS("panel")))
        return false;
    // The controls must exist before UpdateAll below, which writes to them without null checks.
    CreateControls();
    // Sizes the panel to its contents and makes that size the minimum.
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre();
    UpdateAll();
    return true;
}

// Builds the panel from top to bottom: toolbar, title, hidden notice, then the table area. Texts
// and sizes set here are placeholders, since Create calls UpdateAll straight afterwards.
void PWDataMap::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    m_toolBar = new wxToolBar(this, IdToolBar, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, wxS("toolbar"));
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    m_toolBar->AddTool(IdLoadTemplate, wxEmptyString, PWidgetsLoadBitmap(wxS("images/folder_16x16.png")),
                       _("Load Data Map"));
    m_toolBar->AddTool(IdSaveTemplate, wxEmptyString,
                       PWidgetsLoadBitmap(wxS("images/floppy_disk_blue_16x16.png")), _("Save Data Map"));
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(IdCopySelection, wxEmptyString, PWidgetsLoadBitmap(wxS("images/copy_16x16.png")),
                       _("Copy Selected Data"));
    m_toolBar->AddTool(IdClearMap, wxEmptyString,
                       PWidgetsLoadBitmap(wxS("images/table_column_delete_16x16.png")), _("Clear Map Data"));
    m_toolBar->AddTool(IdSettings, wxEmptyString,
                       PWidgetsLoadBitmap(wxS("images/table_preferences_16x16.png")), _("Data Map Settings"));
    m_toolBar->AddSeparator();
    // Adjacent radio tools form one group, and the separators end it. This keeps the display types
    // and the maps as two independent choices. The count must match kDisplayTools.
    for (int i = 0; i < 7; ++i) {
        const wxString text = wxGetTranslation(kDisplayTools[i].text);
        m_toolBar->AddRadioTool(IdFirstDisplayType + i, text, PWidgetsLoadBitmap(kDisplayTools[i].image),
                                wxNullBitmap, text);
    }
    m_toolBar->AddSeparator();
    for (int i = 0; i < static_cast<int>(kMapCount); ++i) {
        const wxString text = wxString::Format(_("Map %d"), i + 1);
        // The images are lettered while the texts are numbered: index 0 is "Map 1" with
        // data_grid_a.png, index 1 is "Map 2" with data_grid_b.png.
        const wxString image = wxString::Format(wxS("images/data_grid_%c.png"), wxChar('a' + i));
        m_toolBar->AddRadioTool(IdFirstMap + i, text, PWidgetsLoadBitmap(image), wxNullBitmap, text);
    }
    // Tools that were added do not appear until Realize is called, so it has to follow the last
    // AddRadioTool.
    m_toolBar->Realize();
    top->Add(m_toolBar, 0, wxEXPAND);

    // Without wxST_NO_AUTORESIZE the label would shrink to its text with each new title, and the
    // centring over the full width would be lost.
    m_title = new wxStaticText(this, wxID_STATIC, _("Data Map Title"), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SIMPLE);
    m_title->SetBackgroundColour(wxColour(192, 192, 255));
    m_title->SetFont(NormalFontBold(18));
    top->Add(m_title, 0, wxEXPAND);
    m_notice = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    m_notice->SetForegroundColour(wxColour(160, 0, 0));
    // Hidden until UpdateNotice has something to say, so that it takes no room in the layout.
    m_notice->Hide();
    top->Add(m_notice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    // Cells fill row by row: an empty corner, the column header, the row header, the grid. Only
    // the second row and column grow, so extra space goes to the grid and the headers keep their
    // thickness.
    auto *table = new wxFlexGridSizer(2, 2, 0, 0);
    table->AddGrowableRow(1);
    table->AddGrowableCol(1);
    top->Add(table, 1, wxEXPAND | wxALL, 5);
    table->Add(20, 20, 0, wxALIGN_CENTER);
    m_columnHeader = new PWDataMapHeaderPanel(this, IdColumnHeader, wxDefaultPosition, wxDefaultSize,
                                              wxBORDER_NONE | wxTAB_TRAVERSAL);
    m_columnHeader->SetFont(NormalFontBold(12));
    table->Add(m_columnHeader, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    m_rowHeader = new PWDataMapHeaderPanel(this, IdRowHeader, wxDefaultPosition, wxDefaultSize,
                                           wxBORDER_NONE | wxTAB_TRAVERSAL);
    m_rowHeader->SetFont(NormalFontBold(12));
    table->Add(m_rowHeader, 0, wxEXPAND | wxALIGN_CENTER_HORIZONTAL);
    m_grid = new wxGrid(this, IdGrid, wxDefaultPosition, wxDefaultSize,
                        wxBORDER_SIMPLE | wxHSCROLL | wxVSCROLL, wxS("grid"));
    m_grid->SetDefaultColSize(50);
    m_grid->SetDefaultRowSize(25);
    m_grid->SetColLabelSize(25);
    m_grid->SetRowLabelSize(50);
    // The 20 by 20 size lasts until the first RebuildGrid, which replaces the rows and columns by
    // the map's break points.
    m_grid->CreateGrid(20, 20, wxGrid::wxGridSelectCells);
    table->Add(m_grid, 1, wxEXPAND);
}

void PWDataMap::UpdateAll()
{
    // Titles come before the grid because UpdateTitles sets the corner label, whose width
    // RebuildGrid measures to size the row labels.
    UpdateTitles();
    RebuildGrid();
    UpdateSelector();
}

// Gives the same callback to all maps, shown or not. Nothing is redrawn here.
void PWDataMap::SetUnitsCallback(PWDataMapUnitsCallback callback)
{
    for (auto &map : m_maps)
        map->units_callback = callback;
}

void PWDataMap::UpdateTitles()
{
    const PWDataMapInfo &map = *GetCurrentMapInfo();
    m_title->SetLabel(map.map_title.ToWxString());
    m_columnHeader->SetText(map.GetCaption(PWDataMapInfo::ColumnParameter).ToWxString(), false);
    m_rowHeader->SetText(map.GetCaption(PWDataMapInfo::RowParameter).ToWxString(), true);
    m_grid->SetCornerLabelValue(map.GetShownUnits(PWDataMapInfo::CellParameter).ToWxString());
    // The result can be ignored, as the layout is redone below in either case.
    UpdateNotice();
    // The row header, turned from the panel's default direction, takes its new thickness.
    Layout();
}

// Returns true only when the notice appeared or vanished, not when its text alone changed.
// AddSample uses this to redo the layout just when the space needed has changed.
bool PWDataMap::UpdateNotice()
{
    const wxString missing = GetMissingParameters();
    const wxString notice =
        missing.empty() ? wxString() : wxString::Format(_("This map cannot fill: no values of %s"), missing);
    // AddSample can come here with every sample while the notice is up; setting the same label
    // again would repaint it for nothing.
    if (m_notice->GetLabel() != notice)
        m_notice->SetLabel(notice);
    // Has to be worked out before Show, which overwrites the state it compares with.
    const bool changed = m_notice->IsShown() != !notice.empty();
    m_notice->Show(!notice.empty());
    return changed;
}

wxString PWDataMap::GetMissingParameters() const
{
    // Without a callback there is no way to tell which parameters give values, so none is reported
    // as missing.
    if (!m_hasParameter)
        return wxString();
    const PWDataMapInfo &map = *m_maps[m_current];
    wxString missing;
    for (const PString *id : {&map.column_pid, &map.row_pid, &map.cell_pid}) {
        // An empty id is a parameter not chosen yet, which is different from one that gives no
        // values.
        if (id->IsEmpty() || m_hasParameter(*id))
            continue;
        const wxString text = id->ToWxString();
        if (missing.find(text) != wxString::npos)
            continue;
        if (!missing.empty())
            missing += wxS(", ");
        missing += text;
    }
    return missing;
}

// Brings the toolbar in line with the shown map. ToggleTool sends no event, so this does not run
// the handlers again.
void PWDataMap::UpdateSelector()
{
    const int32_t type = GetCurrentMapInfo()->cell_display_value_type;
    for (int i = 0; i < 7; ++i)
        m_toolBar->ToggleTool(IdFirstDisplayType + i, i == type);
    // Pressing one tool of a radio group releases the others, so the remaining maps need no call.
    m_toolBar->ToggleTool(IdFirstMap + static_cast<int>(m_current), true);
    // Only the maps that exist are offered (and the shown one, whatever it is); a map is made
    // from a template or the settings of the shown one.
    for (uint32_t i = 0; i < kMapCount; ++i) {
        const bool unused = IsUnusedMap(*m_maps[i]);
        const int id = IdFirstMap + static_cast<int>(i);
        m_toolBar->EnableTool(id, !unused || i == m_current);
        // The catalog holds one text per map; the title goes in by replacement, not as a format,
        // so a title with '%' in it is shown as it is.
        wxString help = wxGetTranslation(wxString::Format(wxS("Map %u - %%s"), i + 1));
        help.Replace(wxS("%s"), unused ? _("New Data Map") : m_maps[i]->map_title.ToWxString(), false);
        m_toolBar->SetToolShortHelp(id, help);
    }
}

// A map counts as existing once one of its three parameters is chosen. A title or break points
// alone do not make it used.
bool PWDataMap::IsUnusedMap(const PWDataMapInfo &map)
{
    return map.column_pid.IsEmpty() && map.row_pid.IsEmpty() && map.cell_pid.IsEmpty();
}

void PWDataMap::RebuildGrid()
{
    const PWDataMapInfo &map = *GetCurrentMapInfo();
    // Selection and cursor must be read before the rows and columns are deleted, since the grid
    // drops them along with the cells.
    const Selection selection = ReadSelection(*m_grid);
    const int cursorRow = m_grid->GetGridCursorRow();
    const int cursorColumn = m_grid->GetGridCursorCol();

    // Holds back painting until EndBatch, so the half-built table is not seen. The two calls must
    // stay paired, which rules out an early return in between.
    m_grid->BeginBatch();
    m_grid->EnableEditing(false);
    m_grid->EnableDragGridSize(false);
    m_grid->EnableDragColSize(false);
    m_grid->EnableDragRowSize(false);
    // Sizes from a file are held to what the settings dialog allows before the grid uses them.
    const int points = std::min<int32_t>(map.map_font_point_size, PWDataMapInfo::kMaxFontPointSize);
    m_grid->SetDefaultCellFont(WithPointSize(m_grid->GetDefaultCellFont(), points));
    m_grid->SetLabelFont(WithPointSize(m_grid->GetLabelFont(), points));
    m_grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_grid->SetRowLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_grid->SetColLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_grid->SetDefaultCellBackgroundColour(wxColour(128, 128, 128));
    m_grid->SetDefaultCellTextColour(*wxBLACK);
    m_grid->SetCellHighlightPenWidth(1);
    m_grid->SetCellHighlightROPenWidth(1);
    // A size of 0 (a file without it) is drawn 1 pixel wide: the table cannot lay out lines of none.
    const int width = std::clamp<int32_t>(map.cell_width, 1, PWDataMapInfo::kMaxCellSize);
    const int height = std::clamp<int32_t>(map.cell_height, 1, PWDataMapInfo::kMaxCellSize);
    // The minimum is lowered before the size is set, here and for the columns below, because the
    // grid raises a default size that lies under its minimum. With the calls swapped, a small
    // height from the map would not take effect.
    m_grid->SetRowMinimalAcceptableHeight(height);
    m_grid->SetDefaultRowSize(height, true);
    m_grid->SetColLabelSize(height);
    m_grid->SetColMinimalAcceptableWidth(width);
    m_grid->SetDefaultColSize(width, true);
    // The cells' units in the corner are never cut: the row labels' column grows to them.
    int cornerWidth = 0;
    if (!m_grid->GetCornerLabelValue().empty()) {
        // Text is measured with the label font set explicitly, as the result depends on the font
        // selected into the device context.
        wxClientDC dc(m_grid);
        dc.SetFont(m_grid->GetLabelFont());
        cornerWidth = dc.GetTextExtent(m_grid->GetCornerLabelValue()).x + kCornerMargin;
    }
    // For cells 50 wide the labels get 75. If the corner text measures 90, its 98 with the margin
    // wins.
    m_grid->SetRowLabelSize(std::max(width * 3 / 2, cornerWidth));

    // The table is emptied and built anew rather than resized, so no cell keeps a text or colour
    // from the map shown before.
    m_grid->ClearGrid();
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    // One column or row per break point. Either count may be 0 for a map not set up yet, and the
    // loops below then do nothing.
    const int columnCount = static_cast<int>(map.column_break_points.GetCount());
    const int rowCount = static_cast<int>(map.row_break_points.GetCount());
    if (columnCount > 0)
        m_grid->AppendCols(columnCount);
    if (rowCount > 0)
        m_grid->AppendRows(rowCount);
    for (int c = 0; c < columnCount; ++c) {
        // Labels show the break point after the display factor and precision are applied; the
        // stored break points stay as they are.
        m_grid->SetColLabelValue(c, PWDataMapInfo::FormatScaledValue(map.column_break_points[c],
                                                                     map.column_display_factor,
                                                                     map.column_display_precision)
                                        .ToWxString());
    }
    for (int r = 0; r < rowCount; ++r) {
        m_grid->SetRowLabelValue(r, PWDataMapInfo::FormatScaledValue(map.row_break_points[r], map.row_display_factor,
                                                                     map.row_display_precision)
                                        .ToWxString());
    }
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            m_grid->SetCellValue(r, c, map.GetCellText(r, c).ToWxString());
            m_grid->SetCellBackgroundColour(r, c, map.GetCellColour(r, c));
        }
    }

    // Also turns away the -1 that the grid reports when it has no cursor.
    const auto inside = [&](int row, int column) {
        return row >= 0 && column >= 0 && row < rowCount && column < columnCount;
    };
    if (inside(cursorRow, cursorColumn))
        m_grid->SetGridCursor(cursorRow, cursorColumn);
    for (const wxGridBlockCoords &cell : selection.cells) {
        if (inside(cell.GetTopRow(), cell.GetLeftCol()))
            m_grid->SelectBlock(cell.GetTopRow(), cell.GetLeftCol(), cell.GetTopRow(), cell.GetLeftCol(), true);
    }
    // Whole columns are restored as columns, not as the old block, so they fit the new height:
    // column 3 selected in a table of 10 rows covers all 14 rows after a change to 14. Rows work
    // the same way.
    for (int column : selection.columns) {
        if (column < columnCount && rowCount > 0)
            m_grid->SelectCol(column, true);
    }
    for (int row : selection.rows) {
        if (row < rowCount && columnCount > 0)
            m_grid->SelectRow(row, true);
    }
    // A block reaching past the rebuilt table keeps the part inside it.
    for (const wxGridBlockCoords &block : selection.blocks) {
        if (!inside(block.GetTopRow(), block.GetLeftCol()))
            continue;
        // A block over rows 2 to 8 in a table that now has 6 rows keeps rows 2 to 5. The last
        // argument adds to the selection; without it each call would replace the pieces restored
        // before.
        m_grid->SelectBlock(block.GetTopRow(), block.GetLeftCol(), std::min(block.GetBottomRow(), rowCount - 1),
                            std::min(block.GetRightCol(), columnCount - 1), true);
    }
    m_grid->EndBatch();
    m_grid->ForceRefresh();
    Refresh();
}

// Redraws one cell after a sample, which avoids a full RebuildGrid at the rate samples arrive.
void PWDataMap::UpdateCell(int row, int column)
{
    // The check is against the grid, not the map, because the map's size can change before the
    // grid is rebuilt.
    if (row < 0 || column < 0 || row >= m_grid->GetNumberRows() || column >= m_grid->GetNumberCols())
        return;
    const PWDataMapInfo &map = *GetCurrentMapInfo();
    m_grid->SetCellValue(row, column, map.GetCellText(row, column).ToWxString());
    m_grid->SetCellBackgroundColour(row, column, map.GetCellColour(row, column));
    // The cursor follows the latest sample and marks the current working point. This does not
    // scroll the table to it.
    m_grid->SetGridCursor(row, column);
}

// Clears the collected statistics of shown and hidden maps alike. The table is not redrawn here;
// that takes a call to UpdateAll.
void PWDataMap::ResetAllMaps()
{
    for (auto &map : m_maps)
        map->ResetStatistics();
}

// Every map takes the sample, so one that is hidden has its data ready when it is selected. Column
// and row start at -1, and a map that leaves either there causes no redraw. While the notice is
// hidden its check is skipped, so a sample can remove the notice but not bring it up.
void PWDataMap::AddSample(PWDataMapValueCallback callback)
{
    for (uint32_t i = 0; i < kMapCount; ++i) {
        m_maps[i]->value_callback = callback;
        int32_t column = -1;
        int32_t row = -1;
        m_maps[i]->AddSample(column, row);
        if (i == m_current && column >= 0 && row >= 0)
            UpdateCell(row, column);
    }
    // The notice names what gives no values: once they come (a parameter ticked while
    // monitoring), it goes.
    if (m_notice->IsShown() && UpdateNotice())
        Layout();
}

// Callers update the map first, so the callback sees the new state. The selector is refreshed
// afterwards, which picks up changes the callback itself makes to titles or parameters.
void PWDataMap::NotifyChanged()
{
    if (m_changed)
        m_changed();
    UpdateSelector();
}

void PWDataMap::ShowError(const wxString &message, long icon)
{
    wxMessageBox(message, _("Error"), wxOK | wxCENTRE | icon, this);
}

void PWDataMap::WriteXml(PXml &xml, PXmlNode pageNode) const
{
    xml.SetChildUInt32(pageNode, kCurrentMap, m_current);
    // Unused maps are written too, because ReadPageNode assigns elements to maps by their
    // position. Leaving one out would move the later maps down by one.
    for (const auto &map : m_maps) {
        PXmlElement element = xml.AppendChildElement(pageNode, kMapElement);
        if (element)
            map->WriteXml(xml, element);
    }
}

// Lends plain pointers to ReadPageNode; m_maps keeps ownership. The controls are not touched, so a
// visible panel needs UpdateAll afterwards.
void PWDataMap::ReadXml(PXml &xml, PXmlNode pageNode)
{
    PWDataMapInfo *maps[kMapCount];
    for (uint32_t i = 0; i < kMapCount; ++i)
        maps[i] = m_maps[i].get();
    ReadPageNode(xml, pageNode, maps, m_current);
}

// Works purely on its arguments, so it can fill maps that belong to no panel. When the node holds
// fewer elements than there are maps, the remaining maps keep what they had.
void PWDataMap::ReadPageNode(PXml &xml, PXmlNode pageNode, PWDataMapInfo *const (&maps)[kMapCount],
                             uint32_t &current)
{
    uint32_t i = 0;
    for (PXmlElement child = xml.FirstChildElement(pageNode); child && i < kMapCount;
         child = xml.NextSiblingElement(pageNode, child)) {
        // Children with other names, such as the index of the shown map, are passed over without
        // using up a map. The comparison ignores case.
        const char16_t *name = xml.GetNodeName(child);
        if (name && PString(name).CompareNoCase(kMapElement) == 0)
            maps[i++]->ReadXml(xml, child);
    }
    const uint32_t index = xml.GetChildUInt32(pageNode, kCurrentMap);
    // An index out of range falls back to the first map, because m_current is used to index m_maps
    // without a further check.
    current = index < kMapCount ? index : 0;
}

// Reads a template into the given map, which need not be the shown one. The checks all come before
// the map is touched, so it is unchanged when false is returned. Callers decide whether to report
// a change.
bool PWDataMap::LoadTemplateFile(const wxString &path, uint32_t index)
{
    if (index >= kMapCount)
        return false;
    // Asked before parsing, so that a file that cannot be read is reported with that cause and not
    // as a damaged one.
    const wxString unreadable = DescribeFileReadProblem(PString(path));
    if (!unreadable.empty()) {
        ShowError(FileFailureMessage(_("Invalid data map template file!"), path, unreadable),
                  wxICON_ERROR);
        return false;
    }
    PXmlPugiXml document(PXml::TextModeWide);
    const bool parsed = document.LoadFromPath(PString(path).GetData());
    PXmlElement root = parsed ? document.GetRootElement() : nullptr;
    const char16_t *name = root ? document.GetNodeName(root) : nullptr;
    // The name is null both when parsing failed and when there is no root, so this one test covers
    // those cases as well as a foreign root.
    if (!name || PString(name) != PString(kTemplateRoot)) {
        // A broken file and another kind of file are told apart by the cause.
        const wxString cause = parsed ? _("It is no data map template: another kind of document.")
                                      : DescribeDamagedFile(_("data map template"));
        ShowError(FileFailureMessage(_("Invalid data map template file!"), path, cause),
                  wxICON_ERROR);
        return false;
    }
    m_maps[index]->ReadXml(document, root);
    // Runs before UpdateAll, so what the callback changes in the map is drawn at once.
    if (m_loaded)
        m_loaded(*this, index);
    UpdateAll();
    return true;
}

// Saves the shown map alone, written straight into the root element with no data_map element
// around it; LoadTemplateFile reads it from the root in the same way. It shows no message, leaving
// that to the caller.
bool PWDataMap::SaveTemplateFile(const wxString &path) const
{
    PXmlTinyXml document(PXml::TextModeWide);
    if (!document.NewDocument())
        return false;
    PXmlElement root = document.CreateRootElement(kTemplateRoot);
    if (!root || !m_maps[m_current]->WriteXml(document, root))
        return false;
    return document.SaveToPath(PString(path).GetData(), PXml::SaveTypeCompressed);
}

void PWDataMap::OnLoadTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Data Map Template"), wxEmptyString, wxEmptyString, TemplateWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileChooser(dialog, path))
        return;
    // Only a map that was read changes the configuration.
    if (LoadTemplateFile(path, m_current))
        NotifyChanged();
}

void PWDataMap::OnSaveTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Data Map Template"), wxEmptyString, wxEmptyString, TemplateWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileChooser(dialog, path))
        return;
    wxFileName chosen(path);
    // A name typed without an extension gets the template's own (the program's rules have given
    // it already, asking before it replaced a file).
    if (!chosen.HasExt() && !wxDirExists(path))
        chosen.SetExt(wxS("dmt"));
    if (!SaveTemplateFile(chosen.GetFullPath()))
        ShowError(_("Error saving virtual map template file!"), wxICON_ERROR);
}

// Copies a selection only if it is a single rectangle, since separate pieces have no common layout
// as text. Columns 2, 3 and 4 form one run and are copied; columns 2 and 4 form two runs and are
// refused.
void PWDataMap::OnCopySelectedData(wxCommandEvent &)
{
    const Selection selection = ReadSelection(*m_grid);
    const auto columnRuns = Runs(selection.columns);
    const auto rowRuns = Runs(selection.rows);
    const size_t pieces = selection.cells.size() + columnRuns.size() + rowRuns.size() + selection.blocks.size();
    if (pieces == 0) {
        ShowError(_("Please select some data to copy."), wxICON_ERROR);
        return;
    }
    if (pieces > 1) {
        ShowError(_("That command cannot be used on multiple selections."), wxICON_WARNING);
        return;
    }
    const int lastRow = m_grid->GetNumberRows() - 1;
    const int lastColumn = m_grid->GetNumberCols() - 1;
    if (!columnRuns.empty()) {
        CopyBlockToClipboard(0, columnRuns[0].first, lastRow, columnRuns[0].second);
        return;
    }
    if (!rowRuns.empty()) {
        CopyBlockToClipboard(rowRuns[0].first, 0, rowRuns[0].second, lastColumn);
        return;
    }
    // Exactly one piece is left at this point and it is neither columns nor rows, so if there is
    // no cell there must be a block.
    const wxGridBlockCoords &piece = selection.cells.empty() ? selection.blocks[0] : selection.cells[0];
    CopyBlockToClipboard(piece.GetTopRow(), piece.GetLeftCol(), piece.GetBottomRow(), piece.GetRightCol());
}

void PWDataMap::CopyBlockToClipboard(int top, int left, int bottom, int right)
{
    wxBusyCursor busy;
    // The locker opens the clipboard and closes it on every way out of the method, so it has to
    // live until SetData is done.
    wxClipboardLocker locker(wxTheClipboard);
    if (!locker) {
        ShowError(_("Can't open the clipboard!"), wxICON_ERROR);
        return;
    }
    // Limits the block to the table. With no rows, bottom becomes -1, the loop does not run and
    // the text stays empty.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, m_grid->GetNumberRows() - 1);
    right = std::min(right, m_grid->GetNumberCols() - 1);
    wxString text;
    // Separators go between items and not after the last one. Two rows of two cells give 1, tab,
    // 2, newline, 3, tab, 4, which spreadsheets paste back as cells.
    for (int r = top; r <= bottom; ++r) {
        if (r > top)
            text += wxS('\n');
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += wxS('\t');
            text += m_grid->GetCellValue(r, c);
        }
    }
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

// Empties the shown map only. Its settings stay, and no configuration change is reported.
void PWDataMap::OnClearMapData(wxCommandEvent &)
{
    GetCurrentMapInfo()->ResetStatistics();
    UpdateAll();
}

void PWDataMap::OnSettings(wxCommandEvent &)
{
    wxBeginBusyCursor();
    // The dialog ends the busy cursor once it is built.
    PWDataMapSettingsDialog dialog(GetCurrentMapInfo(), this, IdSettingsDialog, _("Data Map Settings"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    // Must be set before ShowModal, which does not return until the dialog is closed.
    dialog.SetSelectionCallback(m_selectParameter);
    if (dialog.ShowModal() != wxID_OK)
        return;
    UpdateAll();
    NotifyChanged();
}

void PWDataMap::OnDisplayValueType(wxCommandEvent &event)
{
    // The offset from the first id is the stored value: the fifth tool gives 4, the maximum. The
    // whole table is redrawn because the texts of all cells depend on it.
    GetCurrentMapInfo()->cell_display_value_type = event.GetId() - IdFirstDisplayType;
    UpdateAll();
    NotifyChanged();
}

void PWDataMap::OnSelectMap(wxCommandEvent &event)
{
    // The event table admits ids from IdFirstMap to IdFirstMap + 9, so the index lies between 0
    // and 9.
    m_current = static_cast<uint32_t>(event.GetId() - IdFirstMap);
    UpdateAll();
}

void PWDataMap::OnKeyDown(wxKeyEvent &event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown() && (key == 'C' || key == 'c')) {
        // The event serves just as the handler's argument; the handler is called directly and
        // nothing is sent through the event system.
        wxCommandEvent copy(wxEVT_TOOL, IdCopySelection);
        OnCopySelectedData(copy);
        return;
    }
    // Passes other keys on; without Skip they would be swallowed here and keyboard navigation
    // would stop working.
    event.Skip();
}
