#pragma once
// The log-file manager's list: a virtual report list over the rows the manager read from the
// fleet database. Each row keeps its log-file key, name, vehicle title, start time and size; the
// texts of a row are made only when the list draws or is asked for it, so a thousand stored logs
// list without a thousand inserts and text measurements.
#include <cstdint>
#include <vector>

#include <wx/listctrl.h>

struct LogFileManagerRow {
    uint32_t key = 0;
    wxString name;
    wxString vehicle;
    uint64_t time = 0;
    uint64_t size = 0;
};

// "%.2f MB" of the bytes over 1,048,576.
wxString FormatLogFileSize(uint64_t bytes);
// "Never" for 0, else the local time "%b %d %Y %I:%M %p".
wxString FormatLogFileStartTime(uint64_t time);

class LogFileManagerList : public wxListCtrl
{
public:
    LogFileManagerList(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                       long style);

    // Replaces every row; nothing is selected afterwards.
    void SetRows(std::vector<LogFileManagerRow> rows);
    // The log-file key of the row, -1 for a row that does not exist.
    int32_t GetRowKey(long row) const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    std::vector<LogFileManagerRow> m_rows;
};
