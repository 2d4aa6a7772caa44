#pragma once
// What the map and table tests share: frames of several parameters recorded into the current
// log file, and the stacking order of sibling windows as the display keeps it.
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <tinyxml.h>
#include <wx/window.h>

#include "brevik/dashboards/dashboardmapinfo.h"

#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

using DashFrame = std::map<std::u16string, double>;

// Replaces the current log by the frames; the current frame is the last.
inline void RecordDashFrames(const std::vector<DashFrame> &frames)
{
    CurrentLogFile::Clear();
    uint64_t time = 1000000;
    for (const DashFrame &frame : frames) {
        CurrentLogFile::BeginFrame(time += 100);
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
