#pragma once
// What the map and table tests share: frames of several parameters recorded into the current
// log file, and the stacking order of sibling windows as the display keeps it.
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <tinyxml.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/window.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardmapinfo.h"
#include "brevik/dashboards/dashbox.h"

#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

using DashFrame = std::map<std::u16string, double>;

// Appends the frame to the current log at the time.
inline void AppendDashFrame(const DashFrame &frame, uint64_t time)
{
    CurrentLogFile::BeginFrame(time);
    for (const auto &[id, v] : frame) {
        ObdiiPidValue value;
        value.m_uniqueId = id.c_str();
        value.m_type = kObdiiPidValueNumber;
        value.m_englishValue = v;
        value.m_metricValue = v;
        CurrentLogFile::AddFramePidValue(value);
    }
    CurrentLogFile::EndFrame();
}

// Replaces the current log by the frames; the current frame is the last.
inline void RecordDashFrames(const std::vector<DashFrame> &frames)
{
    CurrentLogFile::Clear();
    uint64_t time = 1000000;
    for (const DashFrame &frame : frames)
        AppendDashFrame(frame, time += 100);
    if (!frames.empty())
        CurrentLogFile::SetCurrentFrame(static_cast<uint32_t>(frames.size() - 1));
}

// The place of a window among its siblings' display windows, 0 the topmost; -1 when unknown.
// The toolkit's own drawing library is loaded already; its three calls are looked up there, so
// the tests need no headers of it.
inline int StackingPlace(wxWindow *window)
{
    struct List {
        void *data;
        List *next;
        List *prev;
    };
    using GetWindow = void *(*)(void *);
    using PeekChildren = List *(*)(void *);
    auto widgetWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto parentOf = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gdk_window_get_parent"));
    auto children =
        reinterpret_cast<PeekChildren>(dlsym(RTLD_DEFAULT, "gdk_window_peek_children"));
    if (!widgetWindow || !parentOf || !children)
        return -1;
    void *own = widgetWindow(window->GetHandle());
    void *parent = own ? parentOf(own) : nullptr;
    if (!parent)
        return -1;
    int place = 0;
    for (List *child = children(parent); child; child = child->next, ++place) {
        if (child->data == own)
            return place;
    }
    return -1;
}

// The map_info element of the settings as text, so that a difference shows by name.
inline std::string MapInfoText(const DashboardMapInfo &info)
{
    TiXmlElement holder("holder");
    info.WriteXml(&holder);
    TiXmlPrinter printer;
    holder.Accept(&printer);
    return printer.CStr();
}

// The texts of a grid that its lines would cut: every row label, column label and cell text
// measured in the font the grid draws it in, against the rectangle the grid gives it less a pixel
// of grid line and a pixel of inset on each side. Cell widths are checked only when asked (a
// table's name column ends its texts in an ellipsis by design). One line per cut text, none when
// all fit.
inline std::string CutGridTexts(wxGrid &grid, bool cellWidths = true)
{
    constexpr int kMargin = 4;
    std::string cut;
    wxClientDC dc(grid.GetGridWindow());
    auto check = [&](const std::string &what, const wxString &text, const wxFont &font,
                     int width, int height, bool checkWidth) {
        if (text.empty())
            return;
        dc.SetFont(font);
        const wxSize extent = dc.GetTextExtent(text);
        if ((checkWidth && extent.x + kMargin > width) || extent.y + kMargin > height)
            cut += (what + " \"" + text.utf8_string() + "\" " + std::to_string(extent.x) +
                          "x" + std::to_string(extent.y) + " in " + std::to_string(width) + "x" +
                          std::to_string(height) + "\n");
    };
    const wxFont labelFont = grid.GetLabelFont();
    for (int r = 0; r < grid.GetNumberRows() && grid.GetRowLabelSize() > 0; ++r)
        check("row label " + std::to_string(r), grid.GetRowLabelValue(r), labelFont,
              grid.GetRowLabelSize(), grid.GetRowSize(r), true);
    for (int c = 0; c < grid.GetNumberCols() && grid.GetColLabelSize() > 0; ++c)
        check("column label " + std::to_string(c), grid.GetColLabelValue(c), labelFont,
              grid.GetColSize(c), grid.GetColLabelSize(), true);
    for (int r = 0; r < grid.GetNumberRows(); ++r) {
        for (int c = 0; c < grid.GetNumberCols(); ++c)
            check("cell " + std::to_string(r) + "," + std::to_string(c), grid.GetCellValue(r, c),
                  grid.GetCellFont(r, c), grid.GetColSize(c), grid.GetRowSize(r), cellWidths);
    }
    return cut;
}

// The item of the fit tests: the first Item of the shipped Tables & Maps layout loaded into the
// view, or a new item of the kind over the view's left half; null when there is none.
template <class Item>
Item *ShownGridItem(DashBoard &view, bool fromShippedFile, int kind)
{
    if (!fromShippedFile) {
        const wxSize size = view.GetSize();
        DashboardBox *box = view.AddItem(kind);
        box->SetBoxRect(0, 0, size.x / 2, size.y, true, false);
        return dynamic_cast<Item *>(box->GetItem());
    }
    if (!view.LoadLayoutFile(wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/dashboard_c.vdl")))
        return nullptr;
    for (int i = 0; i < view.GetBoxCount(); ++i) {
        if (auto *item = dynamic_cast<Item *>(view.GetBox(i)->GetItem()))
            return item;
    }
    return nullptr;
}
