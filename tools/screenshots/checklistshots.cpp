#include "checklistshots.h"

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/obdiistatus.h"

namespace {

// Notes the message box being opened, so that its area can be found while it is modal.
class BoxWatcher : public wxModalDialogHook
{
public:
    BoxWatcher() { Register(); }
    ~BoxWatcher() override { Unregister(); }
    wxMessageDialog *box = nullptr;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *message = dynamic_cast<wxMessageDialog *>(dialog))
            box = message;
        return wxID_NONE;
    }
    void Exit(wxDialog *dialog) override
    {
        if (dialog == box)
            box = nullptr;
    }
};

// A message box is the desktop's own dialog: the toolkit does not know where it lies, so its
// frame is asked of the desktop library the toolkit runs on (looked up in the running process).
wxRect DesktopDialogArea(wxDialog *dialog)
{
    struct Area {
        int x, y, width, height;
    };
    using WidgetWindowFunction = void *(*)(void *widget);
    using FrameExtentsFunction = void (*)(void *window, Area *area);
    static const auto widgetWindow =
        reinterpret_cast<WidgetWindowFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto frameExtents =
        reinterpret_cast<FrameExtentsFunction>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    if (!widgetWindow || !frameExtents || !dialog->GetHandle())
        return wxRect();
    void *window = widgetWindow(dialog->GetHandle());
    if (!window)
        return wxRect();
    Area area{};
    frameExtents(window, &area);
    return wxRect(area.x, area.y, area.width, area.height);
}

// Raises the box through the handler of a failed connection, saves it from a timer while its
// modal loop runs, then ends it.
bool ShootBox(TorvaneFrame *frame, uint32_t result, const std::string &name,
              const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    BoxWatcher watcher;
    ModalDialogTracker tracker;
    bool shot = false;
    bool saved = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (shot || !watcher.box)
            return;
        const wxRect area = DesktopDialogArea(watcher.box);
        // The desktop maps and sizes the box in its own time.
        if (area.width <= 1 || area.height <= 1)
            return;
        shot = true;
        timer.Stop();
        saved = saveArea(area, name);
        tracker.CancelAll();
    });
    timer.Start(200);
    ObdiiConnectedEvent event(result);
    frame->ProcessWindowEvent(event);
    timer.Stop();
    return shot && saved;
}

} // namespace

bool ShootChecklistBoxes(TorvaneFrame *frame,
                         const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    bool ok = ShootBox(frame, kStatusCommPortConfigFailed, "checklist_scan_tool", saveArea);
    ok &= ShootBox(frame, kStatusNoResponse, "checklist_vehicle", saveArea);
    return ok;
}
