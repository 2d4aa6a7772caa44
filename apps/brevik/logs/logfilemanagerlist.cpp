/*
 * Supplies a virtual list with its text: SetRows swaps in a new row vector and reports its length,
 * and the control then calls OnGetItemText for the cells it needs. The two formatters turn the
 * stored byte count and start time into text at that moment.
 */
#include "brevik/logs/logfilemanagerlist.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include "base/text/pstring.h"

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

// OnGetItemText receives these as column positions, so the columns must be inserted in this order.
enum Column : long
{
    kNameColumn = 0,
    kVehicleColumn = 1,
    kTimeColumn = 2,
    kSizeColumn = 3,
};

} // namespace

wxString FormatLogFileSize(uint64_t bytes)
{
    // For example, 1572864 bytes divided by 1048576 gives "1.50 MB".
    return PString::Format(u"%.2f MB", static_cast<double>(bytes) / kBytesPerMegabyte).ToWxString();
}

wxString FormatLogFileStartTime(uint64_t time)
{
    if (time == 0)
        return _("Never");
    // wxDateTime reads the number as milliseconds since 1970 UTC, and Format converts to local
    // time.
    const wxDateTime started(wxLongLong(static_cast<wxLongLong_t>(time)));
    return started.Format(wxS("%b %d %Y %I:%M %p"));
}

LogFileManagerList::LogFileManagerList(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                       const wxSize &size, long style)
    : wxListCtrl(parent, id, position, size, style | wxLC_REPORT | wxLC_VIRTUAL)
{
}

void LogFileManagerList::SetRows(std::vector<LogFileManagerRow> rows)
{
    // Emptying first drops the old selection, which a new count alone would keep.
    DeleteAllItems();
    // The rows go in before the count, because the control may ask for their texts once it knows
    // it.
    m_rows = std::move(rows);
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
}

int32_t LogFileManagerList::GetRowKey(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return -1;
    return static_cast<int32_t>(m_rows[static_cast<size_t>(row)].key);
}

wxString LogFileManagerList::OnGetItemText(long item, long column) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size())
        return wxString();
    const LogFileManagerRow &row = m_rows[static_cast<size_t>(item)];
    switch (column) {
    case kNameColumn:
        return row.name;
    case kVehicleColumn:
        return row.vehicle;
    case kTimeColumn:
        return FormatLogFileStartTime(row.time);
    case kSizeColumn:
        return FormatLogFileSize(row.size);
    default:
        return wxString();
    }
}
