/*
 * Holds a table item's data, which is its parameters (one per row), its area and its column slots,
 * and drives the window that shows them. Loading and assignment end in RefreshWindow, which
 * rebuilds the window from the new data. Live values take a shorter path, from UpdateValues
 * straight to the window. The window is optional: its users here check for it first, so a table
 * made without a box works as plain data.
 */
#include "brevik/dashboards/dashtable.h"

#include <algorithm>

#include <tinyxml.h>
#include <wx/debug.h>
#include <wx/intl.h>

#include "brevik/app/obd2thread.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashgridprintsizes.h"
#include "brevik/dashboards/dashgridsupport.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

// Indexed by column type, so the order has to match the types that DefaultColumns hands out. The
// texts are only marked here; GetColumnTitle translates them on each call.
const char *const kColumnTitles[DashboardTable::kColumnSlots] = {
    wxTRANSLATE("PID"), wxTRANSLATE("Name"), wxTRANSLATE("Value"), wxTRANSLATE("Units"),
    wxTRANSLATE("Min"), wxTRANSLATE("Avg"),  wxTRANSLATE("Max")};

TableColumnInfo ReadColumn(TiXmlElement *e)
{
    TableColumnInfo column;
    column.show_column = dashxml::GetBool(e, u"show_column");
    column.column_type = dashxml::GetInt(e, u"column_type");
    column.column_width_type = dashxml::GetInt(e, u"column_width_type");
    // The width is held between 0 and kMaxColumnWidth. The other numbers are kept as read; a type
    // outside the slots gets an empty title from GetColumnTitle.
    column.column_width =
        std::clamp(dashxml::GetInt(e, u"column_width"), 0, DashboardTable::kMaxColumnWidth);
    column.column_alignment = dashxml::GetInt(e, u"column_alignment");
    return column;
}

void WriteColumn(TiXmlElement *parent, const TableColumnInfo &column)
{
    // The element is nested in another of the same name because ReadXml steps through the outer
    // ones and looks for the settings inside each.
    TiXmlElement *outer = XmlAppendChildElement(parent, u"column_info");
    TiXmlElement *e = XmlAppendChildElement(outer, u"column_info");
    dashxml::AppendBool(e, u"show_column", column.show_column);
    dashxml::AppendInt(e, u"column_type", column.column_type);
    dashxml::AppendInt(e, u"column_width_type", column.column_width_type);
    dashxml::AppendInt(e, u"column_width", column.column_width);
    dashxml::AppendInt(e, u"column_alignment", column.column_alignment);
}

} // namespace

// --- DashPidArray ---

void DashPidArray::Add(const DashboardParameter &entry, size_t copies)
{
    m_entries.insert(m_entries.end(), copies, entry);
}

void DashPidArray::RemoveAt(size_t index, size_t count)
{
    wxCHECK_RET(index < m_entries.size(), wxS("bad index in DashPidArray::RemoveAt()"));
    // A count that reaches past the end is cut: with 5 entries, index 3 and count 10 remove
    // entries 3 and 4.
    const size_t last = std::min(m_entries.size(), index + count);
    m_entries.erase(m_entries.begin() + index, m_entries.begin() + last);
}

// --- DashboardTable ---

DashboardTable::DashboardTable()
{
    SetKind(kTable);
}

DashboardTable::DashboardTable(DashboardBox *box) : DashboardTable()
{
    m_box = box;
    if (!box)
        return;
    m_window = new DashTableWindow(this, box, DashTableWindow::kWindowId, wxDefaultPosition,
                                   wxDefaultSize, wxCLIP_CHILDREN);
    RefreshWindow();
}

DashboardTable::DashboardTable(const DashboardTable &other)
    : DashboardItem(other), m_pids(other.m_pids), m_area(other.m_area), m_columns(other.m_columns)
{
}

DashboardTable &DashboardTable::operator=(const DashboardTable &other)
{
    // Only the data is copied. The table keeps its own window, which is rebuilt afterwards even
    // when a table is assigned to itself.
    if (this != &other) {
        DashboardItem::operator=(other);
        m_pids = other.m_pids;
        m_area = other.m_area;
        m_columns = other.m_columns;
    }
    RefreshWindow();
    return *this;
}

DashboardTable::~DashboardTable()
{
    // As the map's: a table replaced while its box lives takes its window along.
    if (DashTableWindow *window = m_window.get())
        delete window;
}

DashboardTable::Columns DashboardTable::DefaultColumns()
{
    // The seven widths add up to 100. In the alignments the number columns (Value, Min, Avg, Max)
    // have 2 and the text columns 0.
    static const int32_t widths[kColumnSlots] = {15, 30, 10, 15, 10, 10, 10};
    static const int32_t alignments[kColumnSlots] = {0, 0, 2, 0, 2, 2, 2};
    Columns columns;
    for (int i = 0; i < kColumnSlots; ++i) {
        columns[i].show_column = true;
        columns[i].column_type = i;
        columns[i].column_width_type = 0;
        columns[i].column_width = widths[i];
        columns[i].column_alignment = alignments[i];
    }
    return columns;
}

wxString DashboardTable::GetColumnTitle(int32_t type)
{
    if (type < 0 || type >= kColumnSlots)
        return wxString();
    return wxGetTranslation(kColumnTitles[type]);
}

bool DashboardTable::SameSettings(const DashboardTable &o) const
{
    // Compares just the members this class adds; what DashboardItem holds is left out.
    return m_pids == o.m_pids && m_area == o.m_area && m_columns == o.m_columns;
}

void DashboardTable::RefreshWindow()
{
    if (DashTableWindow *window = m_window.get())
        window->Rebuild();
}

int DashboardTable::FindGridColumn(int32_t type) const
{
    // Hidden columns take no place in the grid. With PID hidden, Name is grid column 0 and Value
    // is 1, while asking for PID gives -1. If two shown slots have the same type, the first one
    // counts.
    int shown = 0;
    for (const TableColumnInfo &column : m_columns) {
        if (!column.show_column)
            continue;
        if (column.column_type == type)
            return shown;
        ++shown;
    }
    return -1;
}

wxSize DashboardTable::GetPreferredSize()
{
    DashTableWindow *window = m_window.get();
    // Without a grid there is nothing to measure, so both sides are returned as -1.
    if (!window || !window->GetGrid())
        return wxSize(-1, -1);
    return DashGridPrintSizes::Measure(*window->GetGrid());
}

void DashboardTable::SetArea(const wxRect &area)
{
    DashboardItem::SetArea(area);
    m_area.x = area.x;
    m_area.y = area.y;
    // Only a change of size asks for a new layout; a move just updates the stored position.
    if (area.width != m_area.width || area.height != m_area.height) {
        m_area.width = area.width;
        m_area.height = area.height;
        SetNeedsLayout(true);
    }
    // The box assigns the area on every paint, and a rebuild repaints: rebuilding only when the
    // window has to move or change size keeps a shown table from painting without end.
    DashTableWindow *window = m_window.get();
    if (!window || window->GetRect() == area)
        return;
    window->SetSize(area, wxSIZE_AUTO);
    window->Rebuild();
}

wxString DashboardTable::GetDescription()
{
    VehiclePidSelection *selection = GetPidConfiguration();
    wxString text;
    for (size_t i = 0; i < m_pids.GetCount(); ++i) {
        if (!text.empty())
            text += wxS(", ");
        text += m_pids[i].uniqueId;
        ObdiiPidInfoRecord info{};
        // The name is added only when the vehicle's selection knows the id, so a known and an
        // unknown parameter read like "id1 [Name], id2".
        if (selection && selection->GetPidInfoByUniqueId(PString(m_pids[i].uniqueId), info))
            text += wxString::Format(wxS(" [%s]"), PString(info.Name).ToWxString());
    }
    if (text.empty())
        return _("(none)");
    return text;
}

wxArrayString DashboardTable::GetRequiredPids()
{
    wxArrayString ids;
    // Ids are given in row order, with repeats and empty ones left in.
    for (size_t i = 0; i < m_pids.GetCount(); ++i)
        ids.Add(m_pids[i].uniqueId);
    return ids;
}

void DashboardTable::UpdateValues()
{
    if (DashTableWindow *window = m_window.get())
        window->UpdateValues();
}

void DashboardTable::DrawForeground(wxDC &dc)
{
    DashTableWindow *window = m_window.get();
    if (!window)
        return;
    // ReadXml and assignment change m_area without moving the window, so the first drawing
    // afterwards catches up here. The comparison also keeps a repaint from starting another
    // rebuild.
    if (window->GetRect() != m_area) {
        window->SetSize(m_area, wxSIZE_AUTO);
        window->Rebuild();
    }
    // On screen the table's window paints itself; the device context is drawn into only when
    // printing.
    if (!IsPrinting())
        return;
    wxGrid *grid = window->GetGrid();
    PrintDashboardGrid(dc, *window, *grid, m_area, grid->GetDefaultCellBackgroundColour());
}

void DashboardTable::ReadXml(TiXmlElement *element)
{
    TiXmlElement *table = dashxml::Find(element, u"table_info");
    // Without table information the present data stays, and the window is still rebuilt.
    if (!table) {
        RefreshWindow();
        return;
    }
    m_pids.Clear();
    TiXmlElement *outer = dashxml::Find(table, u"pid_array");
    TiXmlElement *inner = dashxml::Find(outer, u"pid_array");
    // Every element child is one row whatever its name; one without a parameter is an empty
    // row, so the rows after it keep their places.
    for (TiXmlElement *item = inner ? inner->FirstChildElement() : nullptr; item;
         item = item->NextSiblingElement()) {
        DashboardParameter parameter;
        DashboardItem::ReadParameter(item, parameter);
        m_pids.Add(parameter);
    }
    m_area = DashboardItem::ReadRect(dashxml::Find(table, u"area"));
    TiXmlElement *list = dashxml::Find(table, u"column_list");
    TiXmlElement *slot = list ? list->FirstChildElement() : nullptr;
    // Slots are matched by position, not by type: a list of five replaces columns 0 to 4 and
    // leaves the later ones as they were, and surplus entries are ignored. An entry without
    // column_info still uses up its place.
    for (int i = 0; i < kColumnSlots && slot; ++i, slot = slot->NextSiblingElement()) {
        if (TiXmlElement *column = dashxml::Find(slot, u"column_info"))
            m_columns[i] = ReadColumn(column);
    }
    RefreshWindow();
}

void DashboardTable::WriteXml(TiXmlElement *element)
{
    if (!element)
        return;
    TiXmlElement *table = XmlNewElement(u"table_info");
    // Written as two nested elements of one name, which is how ReadXml looks for them.
    TiXmlElement *outer = XmlAppendChildElement(table, u"pid_array");
    TiXmlElement *inner = XmlAppendChildElement(outer, u"pid_array");
    // Each row gets its own element, even one without a parameter, so the rows return in the same
    // places.
    for (size_t i = 0; i < m_pids.GetCount(); ++i)
        DashboardItem::WriteParameter(XmlAppendChildElement(inner, u"pid_array_item"), m_pids[i]);
    DashboardItem::WriteRect(XmlAppendChildElement(table, u"area"), m_area);
    TiXmlElement *list = XmlAppendChildElement(table, u"column_list");
    for (const TableColumnInfo &column : m_columns)
        WriteColumn(list, column);
    // The table element is linked in last, after its contents are complete.
    XmlLinkChild(element, table);
}
