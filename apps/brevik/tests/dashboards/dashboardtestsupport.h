#pragma once
// What the classic dashboard tests share: a plain frame holding a layout view of a fixed size,
// mouse and key events sent to a box as the toolkit delivers them, a log of frames recorded
// into the current log file, and an item drawn into a picture.
#include <memory>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "brevik/dashboards/boxlayoutview.h"
#include "brevik/dashboards/dashboarditem.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/displayevents.h"

inline void ProcessDashboardEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        testsupport::DispatchDisplayEvents();
        wxTheApp->ProcessIdle();
    }
}

// A frame whose only child is a view of exactly the given client size (no sizer moves it).
template <typename View>
class ViewHost
{
public:
    explicit ViewHost(const wxSize &size = wxSize(1000, 600))
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Dashboard test"), wxDefaultPosition,
                            wxSize(size.x + 100, size.y + 100));
        view = new View(frame, wxID_ANY, wxPoint(0, 0), size, 0);
        frame->Show();
        view->SetSize(0, 0, size.x, size.y);
        ProcessDashboardEvents();
    }
    ~ViewHost()
    {
        frame->Destroy();
        ProcessDashboardEvents();
    }
    ViewHost(const ViewHost &) = delete;
    ViewHost &operator=(const ViewHost &) = delete;

    wxFrame *frame = nullptr;
    View *view = nullptr;
};

inline void SendMouse(wxWindow *window, wxEventType type, const wxPoint &client)
{
    wxMouseEvent event(type);
    event.SetPosition(client);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    window->GetEventHandler()->ProcessEvent(event);
}

inline void SendKey(wxWindow *window, int key)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Replaces the current log by frames of one parameter with the given values; the current frame
// is the given one.
inline void RecordFrames(const char16_t *uniqueId, const std::vector<double> &values,
                         uint32_t current)
{
    CurrentLogFile::Clear();
    uint64_t time = 1000000;
    for (double v : values) {
        CurrentLogFile::BeginFrame(time += 100);
        ObdiiPidValue value;
        value.m_uniqueId = uniqueId;
        value.m_type = kObdiiPidValueNumber;
        value.m_englishValue = v;
        value.m_metricValue = v;
        CurrentLogFile::AddFramePidValue(value);
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(current);
}

// The item at (50, 50, 400, 400) drawn on white into a picture of 500 by 500.
inline wxImage DrawItemPicture(DashboardItem &item, bool printing = false, bool white = false)
{
    wxBitmap bitmap(500, 500);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        item.SetArea(wxRect(50, 50, 400, 400));
        item.Draw(dc, printing, white, false);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}
