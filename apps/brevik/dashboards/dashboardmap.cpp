/*
 * Sorts samples of one parameter into the cells of a grid by the values of two others, and turns
 * the running statistics of a cell into text and a colour. A refresh goes through
 * GatherNewSamples, which picks the frames to read; GatherSample finds the cell and updates its
 * statistics, and a callback then updates that cell in the window or marks the grid as behind. The
 * statistics are flat arrays sized from m_info, so a change of the counts needs ResetStatistics
 * before cells are used again. The grid window is held by a weak reference and may be absent, as
 * it is for copies.
 */
#include "brevik/dashboards/dashboardmap.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/intl.h>

#include "base/text/onevalueformat.h"
#include "brevik/app/obd2thread.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashgridprintsizes.h"
#include "brevik/dashboards/dashgridsupport.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "brevik/dashboards/dashmapwindow.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "pwidgets/datamap/pwdatamapinfo.h"

namespace {

// A format from a file goes through the checked formatter: anything but one real conversion
// shows the format's own text.
wxString FormatReal(const wxString &format, double value)
{
    PString text;
    FormatOneReal(text, PString(format).GetData(), value);
    return text.ToWxString();
}

// The index of a value on an axis, truncated toward zero; -1 outside it.
int AxisIndex(double value, double minimum, double maximum, int32_t count)
{
    // On the default column axis, 400 to 8000 in 19 columns, the value 1000 gives 600 / 7600 * 19
    // = 1.5 and so column 1.
    const double index = (value - minimum) / (maximum - minimum) * count;
    // An axis of no width divides by zero. The result has to be caught here: NaN would pass both
    // comparisons below, and it has no int to be cast to.
    if (!std::isfinite(index))
        return -1;
    const double truncated = std::trunc(index);
    // The maximum itself lies outside: 8000 gives 19, one past the last index 18.
    if (truncated < 0 || truncated > count - 1)
        return -1;
    return static_cast<int>(truncated);
}

// The axis value at a line's start, divided by the multiplier (0 divides by 1).
double AxisLabelValue(double minimum, double maximum, int line, int32_t count, int32_t multiplier)
{
    // Column 1 of the default axis starts at 400 + 7600 * 1 / 19 = 800, which the multiplier 1000
    // turns into 0.8.
    const double start = minimum + (maximum - minimum) * line / count;
    return start / (multiplier == 0 ? 1 : multiplier);
}

wxString ParameterName(const wxString &uniqueId)
{
    if (uniqueId.empty())
        return _("(none)");
    ObdiiPidInfoRecord info{};
    VehiclePidSelection *selection = GetPidConfiguration();
    // A missing selection and an id it does not know end in the same text.
    if (!selection || !selection->GetPidInfoByUniqueId(PString(uniqueId), info))
        return _("(unknown)");
    return PString(info.Name).ToWxString();
}

wxString ParameterId(const wxString &uniqueId)
{
    return uniqueId.empty() ? _("(none)") : uniqueId;
}

} // namespace

DashboardMap::DashboardMap()
{
    SetKind(kMap);
    ResetStatistics();
}

DashboardMap::DashboardMap(DashboardBox *box) : DashboardMap()
{
    // The delegated constructor has already reset the map without a box. The box must be set
    // before the reset below, because InPreview finds the board through it.
    m_box = box;
    if (!box)
        return;
    m_window = new DashMapWindow(this, box, DashMapWindow::kWindowId, wxDefaultPosition,
                                 wxDefaultSize, wxCLIP_CHILDREN);
    // This second reset fills the preview samples, if the board is a preview, and rebuilds the new
    // window.
    ResetStatistics();
}

DashboardMap::DashboardMap(const DashboardMap &other) : DashboardItem(other), m_info(other.m_info)
{
    ResetStatistics();
}

DashboardMap &DashboardMap::operator=(const DashboardMap &other)
{
    // Assigning a map to itself still clears its statistics, as any other assignment does.
    if (this == &other) {
        ResetStatistics();
        return *this;
    }
    DashboardItem::operator=(other);
    // The settings must be in place before the reset, which takes the array sizes and the unit
    // systems from them.
    m_info = other.m_info;
    ResetStatistics();
    return *this;
}

DashboardMap::~DashboardMap()
{
    // The window is the box's child; an item replaced while its box lives takes its window
    // along, so no grid is left behind pointing at a map that is gone.
    if (DashMapWindow *window = m_window.get())
        delete window;
}

bool DashboardMap::InPreview() const
{
    // A map without a box, or in a box whose parent is not a DashBoard, does not count as a
    // preview.
    const DashBoard *view = m_box ? dynamic_cast<const DashBoard *>(m_box->GetParent()) : nullptr;
    return view && view->IsPreviewMode();
}

// The limits come from m_info and not from the arrays. The two agree as long as ResetStatistics
// follows a change of the counts made through GetInfo().
bool DashboardMap::ValidCell(int row, int column) const
{
    return row >= 0 && column >= 0 && row < m_info.row_count && column < m_info.column_count;
}

double DashboardMap::GetStatistic(Statistic statistic, int row, int column) const
{
    if (!ValidCell(row, column))
        return 0;
    // Cells lie row after row: with 19 columns, row 2 and column 3 are at 2 * 19 + 3 = 41.
    return m_statistics[statistic][static_cast<size_t>(row) * m_info.column_count + column];
}

void DashboardMap::ResetStatistics()
{
    // The arrays need their new size before the preview fills them, and the window is rebuilt last
    // so that it finds finished cells.
    const size_t cells = static_cast<size_t>(m_info.CellCount());
    for (auto &statistic : m_statistics)
        statistic.assign(cells, 0.0);
    m_gatheredUnits = ShownUnitSystems();
    m_gridBehind = false;
    m_followsRecording = false;
    // Frames already in the log are passed over: with 120 of them, gathering a recording begins at
    // frame 120.
    m_nextRecordedFrame = CurrentLogFile::GetFrameCount();
    if (InPreview())
        FillPreviewSamples();
    if (DashMapWindow *window = m_window.get())
        window->Rebuild();
}

void DashboardMap::FillPreviewSamples()
{
    const double cells = static_cast<double>(m_info.CellCount());
    // The outer ring of cells stays empty, and a grid with fewer than three rows or columns gets
    // no samples at all. That also keeps a count of 0 cells from being divided by.
    for (int r = 1; r < m_info.row_count - 1; ++r) {
        for (int c = 1; c < m_info.column_count - 1; ++c) {
            const size_t i = static_cast<size_t>(r) * m_info.column_count + c;
            // Values rise with the cell index: in the default grid of 380 cells on a scale of 0 to
            // 40, cell 200 gets 200 / 380 * 40, about 21.
            const double v = m_info.minimum_value +
                             (i / cells) * (m_info.maximum_value - m_info.minimum_value);
            m_statistics[kCount][i] = 1;
            for (int s = kLast; s < kStatisticCount; ++s)
                m_statistics[s][i] = v;
        }
    }
}

bool DashboardMap::ReadValue(const DashboardParameter &parameter, int64_t frame,
                             double &value) const
{
    // An int64_t holds every uint32_t frame number beside the -1 of the working frame, so the cast
    // below loses nothing.
    if (frame == kWorkingFrame)
        return ReadDashboardParameterValue(parameter, value);
    return ReadDashboardParameterFrameValue(parameter, static_cast<uint32_t>(frame), value);
}

void DashboardMap::LocateCell(int &column, int &row) const
{
    LocateCell(kWorkingFrame, column, row);
}

void DashboardMap::LocateCell(int64_t frame, int &column, int &row) const
{
    column = -1;
    row = -1;
    // A frame without either axis value lies in no cell.
    double columnValue = 0;
    double rowValue = 0;
    if (!ReadValue(m_info.column_pid, frame, columnValue) ||
        !ReadValue(m_info.row_pid, frame, rowValue))
        return;
    // The two parts are found independently: a value beyond the column axis gives column -1 with a
    // valid row. Callers have to check both.
    column = AxisIndex(columnValue, m_info.column_minimum_range, m_info.column_maximum_range,
                       m_info.column_count);
    row = AxisIndex(rowValue, m_info.row_minimum_range, m_info.row_maximum_range,
                    m_info.row_count);
}

void DashboardMap::UpdateValues()
{
    if (!m_gridBehind) {
        AddSample();
        return;
    }
    // The first refresh in sight after samples gathered out of sight shows them all.
    GatherWhileHidden();
    // Shows the older hidden samples even if this pass gathered nothing new, since the flag is
    // still set from before.
    ShowGatheredCells();
}

void DashboardMap::GatherWhileHidden()
{
    GatherNewSamples([this](int row, int column) {
        // Each sample overwrites the last, so one cell position is left however many were
        // gathered. A pass without samples keeps the earlier one.
        m_gridBehind = true;
        m_lastRow = row;
        m_lastColumn = column;
    });
}

void DashboardMap::CatchUpValues()
{
    ShowGatheredCells();
}

void DashboardMap::ShowGatheredCells()
{
    if (!m_gridBehind)
        return;
    // Without a window the flag is cleared too; the statistics themselves are kept.
    m_gridBehind = false;
    if (DashMapWindow *window = m_window.get())
        window->UpdateAllCells(m_lastRow, m_lastColumn);
}

void DashboardMap::AddSample()
{
    GatherNewSamples([this](int row, int column) {
        if (DashMapWindow *window = m_window.get())
            window->UpdateCell(row, column);
    });
}

// Decides between one sample of the working frame per call and the recorded frames not yet taken.
// The callback runs after the statistics of its sample are updated, so it may read the cell.
void DashboardMap::GatherNewSamples(const std::function<void(int row, int column)> &gathered)
{
    int row = -1;
    int column = -1;
    // A recording's log holds every frame, complete: each is a sample once, however often the
    // window refreshed, in sight or not, and however far it fell behind (the working frame holds
    // part of the frame being captured). The frames recorded before the stop are gathered after
    // it, and refreshes of the stopped recording's frames add nothing to its statistics.
    if (IsRecording() != 0)
        m_followsRecording = true;
    // The flag stays set after the recording stops, until ResetStatistics clears it. Otherwise
    // each later refresh would add the working frame once more.
    if (!m_followsRecording) {
        if (GatherSample(kWorkingFrame, row, column))
            gathered(row, column);
        return;
    }
    const uint32_t count = CurrentLogFile::GetFrameCount();
    if (count < m_nextRecordedFrame)
        m_nextRecordedFrame = 0; // another log
    // With 120 as the next frame and a count of 125, frames 120 to 124 are taken and 125 is left
    // as the next.
    for (; m_nextRecordedFrame < count; ++m_nextRecordedFrame) {
        if (GatherSample(m_nextRecordedFrame, row, column))
            gathered(row, column);
    }
}

bool DashboardMap::GatherSample(int64_t frame, int &row, int &column)
{
    LocateCell(frame, column, row);
    if (column < 0 || row < 0)
        return false;
    // A cell parameter the frame does not hold (not scanned, not supported) adds nothing: the
    // cell stays empty rather than taking a 0.
    double v = 0;
    if (!ReadValue(m_info.cell_value_pid, frame, v))
        return false;
    const size_t i = static_cast<size_t>(row) * m_info.column_count + column;
    auto &count = m_statistics[kCount];
    m_statistics[kLast][i] = v;
    // A count of 0 marks the first sample, which replaces the 0 left by the reset. The count may
    // therefore go up only after both the minimum and the maximum are done.
    if (count[i] == 0 || v < m_statistics[kMinimum][i])
        m_statistics[kMinimum][i] = v;
    if (count[i] == 0 || v > m_statistics[kMaximum][i])
        m_statistics[kMaximum][i] = v;
    count[i] += 1;
    // The first sample has n = 1, which drops the old average. After 10, a 20 gives (1 * 10 + 20)
    // / 2 = 15; from the 101st sample on, an average of 50 moves to (99 * 50 + 150) / 100 = 51 for
    // a 150.
    const double n = std::min(count[i], kAverageWindow);
    m_statistics[kAverage][i] = ((n - 1) * m_statistics[kAverage][i] + v) / n;
    m_statistics[kSum][i] += v;
    m_statistics[kSumOfSquares][i] += v * v;
    const double sum = m_statistics[kSum][i];
    // Equal samples can round the variance to just below zero; that is no spread at all.
    const double variance = (m_statistics[kSumOfSquares][i] - sum * sum / count[i]) / count[i];
    m_statistics[kDeviation][i] = variance > 0 ? std::sqrt(variance) : 0.0;
    return true;
}

double DashboardMap::ShownValue(size_t i) const
{
    // The setting matches the Statistic enum only from 0 to 4: 5 is a difference that is not
    // stored, and 6 is kDeviation, not kSumOfSquares. It must not be cast to the enum.
    switch (m_info.show_value_type) {
    case 0:
        return m_statistics[kCount][i];
    case 1:
        return m_statistics[kLast][i];
    case 3:
        return m_statistics[kMinimum][i];
    case 4:
        return m_statistics[kMaximum][i];
    case 5:
        return m_statistics[kMaximum][i] - m_statistics[kMinimum][i];
    case 6:
        return m_statistics[kDeviation][i];
    default:
        return m_statistics[kAverage][i];
    }
}

wxString DashboardMap::GetCellText(int row, int column) const
{
    if (!ValidCell(row, column))
        return wxString();
    const size_t i = static_cast<size_t>(row) * m_info.column_count + column;
    // A cell without samples shows no text, so it can be told from one whose value is 0.
    if (m_statistics[kCount][i] == 0)
        return wxString();
    return FormatReal(m_info.cell_value_format_string, ShownValue(i));
}

wxColour DashboardMap::GetCellColour(int row, int column) const
{
    if (!ValidCell(row, column))
        return m_info.empty_cell_color;
    const size_t i = static_cast<size_t>(row) * m_info.column_count + column;
    // Counts are not measured on the colour scale, so a map that shows them keeps the empty colour
    // throughout.
    if (m_statistics[kCount][i] == 0 || m_info.show_value_type == 0)
        return m_info.empty_cell_color;
    double v = ShownValue(i);
    // Written as a negation so that NaN is caught as well and takes the minimum.
    if (!(v >= m_info.minimum_value))
        v = m_info.minimum_value;
    if (v > m_info.maximum_value)
        v = m_info.maximum_value;
    // A half of the scale with no width (or a scale out of order) has no fraction to give: its
    // upper colour stands for it.
    if (v < m_info.median_value) {
        const double width = m_info.median_value - m_info.minimum_value;
        if (!(width > 0))
            return m_info.median_value_color;
        // With the default scale 0, 15, 40 a value of 6 lies 6 / 15 = 0.4 of the way from the
        // minimum to the median colour. A value of 25 goes to the upper half, at 10 / 25 = 0.4.
        return InterpolateColour((v - m_info.minimum_value) / width, m_info.minimum_value_color,
                                 m_info.median_value_color);
    }
    const double width = m_info.maximum_value - m_info.median_value;
    if (!(width > 0))
        return m_info.maximum_color;
    return InterpolateColour((v - m_info.median_value) / width, m_info.median_value_color,
                             m_info.maximum_color);
}

wxColour DashboardMap::InterpolateColour(double t, const wxColour &a, const wxColour &b)
{
    return PWDataMapInfo::InterpolateColour(t, a, b);
}

// The column is not checked against the grid: one equal to column_count gives the end of the axis,
// 8.0 with the defaults.
wxString DashboardMap::GetColumnLabel(int column) const
{
    return FormatReal(m_info.column_label_format_string,
                      AxisLabelValue(m_info.column_minimum_range, m_info.column_maximum_range,
                                     column, m_info.column_count, m_info.column_multiplier));
}

wxString DashboardMap::GetRowLabel(int row) const
{
    return FormatReal(m_info.row_label_format_string,
                      AxisLabelValue(m_info.row_minimum_range, m_info.row_maximum_range, row,
                                     m_info.row_count, m_info.row_multiplier));
}

wxSize DashboardMap::GetPreferredSize()
{
    if (DashMapWindow *window = m_window.get())
        return DashGridPrintSizes::Measure(*window->GetGrid());
    // One column and one row more than the cells, plus one pixel: the defaults give 20 * 25 + 1 =
    // 501 by 21 * 15 + 1 = 316.
    return wxSize((m_info.column_count + 1) * m_info.column_size + 1,
                  (m_info.row_count + 1) * m_info.row_size + 1);
}

void DashboardMap::SetArea(const wxRect &area)
{
    DashboardItem::SetArea(area);
    m_info.area.x = area.x;
    m_info.area.y = area.y;
    // A move without a new size needs no layout. The window is not moved here either;
    // DrawForeground does that when it finds the rectangles differ.
    if (area.width == m_info.area.width && area.height == m_info.area.height)
        return;
    m_info.area.width = area.width;
    m_info.area.height = area.height;
    SetNeedsLayout(true);
    if (DashMapWindow *window = m_window.get())
        window->SetSize(area, wxSIZE_AUTO);
}

wxString DashboardMap::GetDescription()
{
    // Reads as cell value, column, row, first by id and then by name in brackets.
    const wxString ids = ParameterId(m_info.cell_value_pid.uniqueId) + _(" x ") +
                         ParameterId(m_info.column_pid.uniqueId) + _(" x ") +
                         ParameterId(m_info.row_pid.uniqueId);
    const wxString names = ParameterName(m_info.cell_value_pid.uniqueId) + _(" x ") +
                           ParameterName(m_info.column_pid.uniqueId) + _(" x ") +
                           ParameterName(m_info.row_pid.uniqueId);
    return ids + _(" [") + names + _("]");
}

wxArrayString DashboardMap::GetRequiredPids()
{
    // Ids go in unchecked: a parameter not set adds an empty string, and one used twice appears
    // twice.
    wxArrayString ids;
    ids.Add(m_info.column_pid.uniqueId);
    ids.Add(m_info.row_pid.uniqueId);
    ids.Add(m_info.cell_value_pid.uniqueId);
    return ids;
}

void DashboardMap::DrawBackground(wxDC &dc)
{
    dc.SetBrush(wxBrush(m_info.background_color));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(m_info.area);
}

void DashboardMap::DrawForeground(wxDC &dc)
{
    DashMapWindow *window = m_window.get();
    if (!window)
        return;
    if (window->GetRect() != m_info.area)
        window->SetSize(m_info.area, wxSIZE_AUTO);
    // On screen the window shows the grid itself; only a printout needs it drawn into the dc.
    if (!IsPrinting())
        return;
    PrintDashboardGrid(dc, *window, *window->GetGrid(), m_info.area, m_info.empty_cell_color);
}

void DashboardMap::ReadXml(TiXmlElement *element)
{
    m_info.ReadXml(element);
    // Runs even if the element held no map settings, so a read always clears the statistics.
    ResetStatistics();
}

void DashboardMap::FollowVehicleUnits()
{
    // Only sets the flags. Whether the shown units differ from the gathered ones is found in
    // OnParameterInfoChanged.
    for (DashboardParameter *parameter : {&m_info.column_pid, &m_info.row_pid, &m_info.cell_value_pid})
        parameter->followsVehicle = true;
}

std::array<int32_t, 3> DashboardMap::ShownUnitSystems() const
{
    return {GetDashboardParameterUnitSystem(m_info.column_pid), GetDashboardParameterUnitSystem(m_info.row_pid),
            GetDashboardParameterUnitSystem(m_info.cell_value_pid)};
}

void DashboardMap::OnParameterInfoChanged()
{
    // One cell must not mix samples of two unit systems. The reset also stores the new systems, so
    // the next call compares with those.
    if (ShownUnitSystems() != m_gatheredUnits) {
        ResetStatistics();
        return;
    }
    if (DashMapWindow *window = m_window.get())
        window->ShowAxes();
}

void DashboardMap::WriteXml(TiXmlElement *element)
{
    m_info.WriteXml(element);
}
