#pragma once
// The X server's own view of top-level windows, for the tests that check what lies above what:
// a window's X window and its place in the root window's stacking order.
#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include <wx/window.h>

#include <X11/Xlib.h>

namespace testsupport {

// The X window of a shown top-level window (0 when it has none yet).
inline Window XWindowOf(wxWindow &window)
{
    using GetWindow = void *(*)(void *);
    using GetXid = unsigned long (*)(void *);
    static const auto widgetWindow =
        reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!widgetWindow || !xid || !window.GetHandle() || !widgetWindow(window.GetHandle()))
        return 0;
    return xid(widgetWindow(window.GetHandle()));
}

// The root window's children, bottom to top, as the X server stacks them.
inline std::vector<Window> RootStackingOrder(Display *display)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;
    if (XQueryTree(display, root, &root, &parent, &children, &count) && children)
        order.assign(children, children + count);
    if (children)
        XFree(children);
    return order;
}

// The root's child holding the window (itself, or the frame a window manager put it in).
inline Window RootChildOf(Display *display, Window window)
{
    const Window root = DefaultRootWindow(display);
    while (window != 0) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The window's place in the root's stacking order, counted from the bottom; -1 when it is not
// there.
inline int StackingPlace(Display *display, wxWindow &window)
{
    const Window top = RootChildOf(display, XWindowOf(window));
    const std::vector<Window> order = RootStackingOrder(display);
    const auto at = std::find(order.begin(), order.end(), top);
    return top == 0 || at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

} // namespace testsupport
