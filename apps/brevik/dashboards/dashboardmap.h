#pragma once
// The map item: statistics of one parameter (the cell value) over a grid spanned by two others
// (the column and the row parameter). Every value update adds the current cell value to the
// cell that the current column and row values fall into; the cells show one statistic as text
// and on a three-point colour scale in the map's grid window. Statistics live as long as the
// map and are never stored; the settings travel as map_info.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/weakref.h>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/dashboardmapinfo.h"

class DashboardBox;
class DashMapWindow;

class DashboardMap : public DashboardItem
{
public:
    // The eight statistics of every cell, in their order.
    enum Statistic
    {
        kCount,
        kLast,
        kAverage,
        kMinimum,
        kMaximum,
        kSum,
        kSumOfSquares,
        kDeviation,
        kStatisticCount
    };
    // From the 101st sample on, a cell's average moves by a hundredth of each new distance.
    static constexpr double kAverageWindow = 100.0;

    DashboardMap();
    // A map shown in a box: its grid window is a child of the box.
    explicit DashboardMap(DashboardBox *box);
    // Copies have no box and no window and start with empty statistics.
    DashboardMap(const DashboardMap &other);
    // Takes the settings and keeps its own box and window; the statistics start again.
    DashboardMap &operator=(const DashboardMap &other);
    ~DashboardMap() override;

    wxSize GetPreferredSize() override;
    void SetArea(const wxRect &area) override;
    wxString GetDescription() override;
    wxArrayString GetRequiredPids() override;
    void OnLogCaptureStarting() override { ResetStatistics(); }
    void UpdateValues() override;
    // Out of sight the map takes every sample as in sight, only its grid waits: shown again, it
    // shows every cell at once.
    void GatherWhileHidden() override;
    void CatchUpValues() override;
    // Its grid shows the new values cell by cell.
    bool PaintsValuesInBox() const override { return false; }
    void DrawBackground(wxDC &dc) override;
    void DrawForeground(wxDC &dc) override;
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;
    void FollowVehicleUnits() override;
    // A parameter now shown in another unit system: the statistics, gathered in the old one,
    // start again and the line over the grid names the new units; otherwise only that line is
    // renewed.
    void OnParameterInfoChanged() override;

    void ResetStatistics();
    // The cell of the current column and row values; -1 in a part outside the grid.
    void LocateCell(int &column, int &row) const;
    // Adds the new samples to their cells and shows the cells.
    void AddSample();
    wxString GetCellText(int row, int column) const;
    wxColour GetCellColour(int row, int column) const;
    static wxColour InterpolateColour(double t, const wxColour &a, const wxColour &b);
    // The label of a column or a row (0-based) as the grid shows it.
    wxString GetColumnLabel(int column) const;
    wxString GetRowLabel(int row) const;

    const DashboardMapInfo &GetInfo() const { return m_info; }
    DashboardMapInfo &GetInfo() { return m_info; }
    double GetStatistic(Statistic statistic, int row, int column) const;
    DashMapWindow *GetWindow() const { return m_window.get(); }
    DashboardBox *GetBox() const { return m_box; }

private:
    void FillPreviewSamples();
    bool InPreview() const;
    // The shown statistic of a cell that has samples.
    double ShownValue(size_t index) const;
    bool ValidCell(int row, int column) const;
    // Where a sample's values are read: the log's working frame, or a frame it recorded.
    static constexpr int64_t kWorkingFrame = -1;
    bool ReadValue(const DashboardParameter &parameter, int64_t frame, double &value) const;
    void LocateCell(int64_t frame, int &column, int &row) const;
    // The samples since the last pass, each handed on with its cell once gathered.
    void GatherNewSamples(const std::function<void(int row, int column)> &gathered);
    bool GatherSample(int64_t frame, int &row, int &column);
    void ShowGatheredCells();
    // The unit systems the column, row and cell parameters are shown in now.
    std::array<int32_t, 3> ShownUnitSystems() const;

    DashboardMapInfo m_info;
    std::vector<double> m_statistics[kStatisticCount];
    DashboardBox *m_box = nullptr;
    wxWeakRef<DashMapWindow> m_window;
    // Samples were gathered that the grid does not show yet; the cell of the last of them.
    bool m_gridBehind = false;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    // The statistics are a recording's (since it was seen running): the first of its frames not
    // yet gathered.
    bool m_followsRecording = false;
    uint32_t m_nextRecordedFrame = 0;
    // The unit systems the statistics were gathered in.
    std::array<int32_t, 3> m_gatheredUnits{};
};
