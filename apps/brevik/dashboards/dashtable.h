#pragma once
// The table item: one row per listed parameter with up to seven columns (unique id, name,
// current value, units, and the minimum, average and maximum of the current log file), shown
// by a grid window over the item's area. The list, the area and the column records travel as
// table_info.
#include <array>
#include <cstdint>
#include <vector>

#include <wx/weakref.h>

#include "brevik/dashboards/dashboarditem.h"

class DashboardBox;
class DashTableWindow;

// The parameters of a table, in row order.
class DashPidArray
{
public:
    // Appends copies of the entry.
    void Add(const DashboardParameter &entry, size_t copies = 1);
    // Removes count entries from the index on; an index at or past the end changes nothing and
    // is reported through the toolkit's assertion handler.
    void RemoveAt(size_t index, size_t count = 1);
    void Clear() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    DashboardParameter &operator[](size_t index) { return m_entries[index]; }
    const DashboardParameter &operator[](size_t index) const { return m_entries[index]; }
    bool operator==(const DashPidArray &o) const { return m_entries == o.m_entries; }

private:
    std::vector<DashboardParameter> m_entries;
};

struct TableColumnInfo
{
    bool show_column = true;
    // 0 PID, 1 Name, 2 Value, 3 Units, 4 Min, 5 Avg, 6 Max.
    int32_t column_type = 0;
    // 0: the width is a percentage of the window's width; any other value: pixels.
    int32_t column_width_type = 0;
    int32_t column_width = 0;
    // 0 left, 1 centred, any other value right.
    int32_t column_alignment = 0;

    bool operator==(const TableColumnInfo &o) const
    {
        return show_column == o.show_column && column_type == o.column_type &&
               column_width_type == o.column_width_type && column_width == o.column_width &&
               column_alignment == o.column_alignment;
    }
};

class DashboardTable : public DashboardItem
{
public:
    static constexpr int kColumnSlots = 7;
    // The widths the settings dialog offers, in both width types; widths read are kept to it.
    static constexpr int32_t kMaxColumnWidth = 500;
    using Columns = std::array<TableColumnInfo, kColumnSlots>;

    DashboardTable();
    explicit DashboardTable(DashboardBox *box);
    DashboardTable(const DashboardTable &other);
    DashboardTable &operator=(const DashboardTable &other);
    ~DashboardTable() override;

    static Columns DefaultColumns();
    // The translated title of a column type ("" for an unknown type).
    static wxString GetColumnTitle(int32_t type);

    wxSize GetPreferredSize() override;
    void SetArea(const wxRect &area) override;
    wxString GetDescription() override;
    wxArrayString GetRequiredPids() override;
    void UpdateValues() override;
    // Its grid shows the new values cell by cell.
    bool PaintsValuesInBox() const override { return false; }
    void DrawBackground(wxDC &) override {}
    void DrawForeground(wxDC &dc) override;
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;

    void RefreshWindow();
    // The grid column of a column type: the position among the shown slots of the first shown
    // slot of that type, or -1.
    int FindGridColumn(int32_t type) const;

    DashPidArray &GetPids() { return m_pids; }
    const DashPidArray &GetPids() const { return m_pids; }
    const wxRect &GetTableArea() const { return m_area; }
    Columns &GetColumns() { return m_columns; }
    const Columns &GetColumns() const { return m_columns; }
    DashTableWindow *GetWindow() const { return m_window.get(); }

    // The stored settings are equal (list, area, columns).
    bool SameSettings(const DashboardTable &o) const;

private:
    DashPidArray m_pids;
    wxRect m_area = wxRect(50, 50, 400, 400);
    Columns m_columns = DefaultColumns();
    DashboardBox *m_box = nullptr;
    wxWeakRef<DashTableWindow> m_window;
};
