#pragma once
// What the display shows of a window, read from the X server itself, for the tests that check
// a window's picture on screen rather than what the window believes it shows. The window tests
// share one display: an area that another program's window covers reads as no picture.
#include <algorithm>

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "support/displayevents.h"

// The process that made an X window, from the property the toolkit sets on its top-level windows.
inline long WindowProcess(Display *display, Window window, Atom property)
{
    if (property == 0)
        return -1;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

// Whether the area shows this program's windows only: the window tests share one display, and
// another test's window may lie over ours.
inline bool AreaShowsOnlyThisProgram(Display *display, const wxRect &area)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    bool own = false, covered = false;
    for (unsigned i = 0; i < count; ++i) { // bottom to top
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable ||
            !wxRect(attributes.x, attributes.y, attributes.width, attributes.height).Intersects(area))
            continue;
        if (WindowProcess(display, children[i], property) == long(getpid())) {
            own = true;
            covered = false;
        } else if (own) {
            covered = true;
        }
    }
    if (children)
        XFree(children);
    return own && !covered;
}

// The display's pixels of the window's area as they are now, read from the X server itself; not
// OK when another program's window covers any of it.
inline wxImage ScreenPixels(wxWindow *window)
{
    const wxRect area = window->GetScreenRect();
    wxImage image;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    XImage *pixels = nullptr;
    if (AreaShowsOnlyThisProgram(display, area))
        pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                           static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                           AllPlanes, ZPixmap);
    if (pixels && AreaShowsOnlyThisProgram(display, area)) {
        image.Create(area.width, area.height);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
    }
    if (pixels)
        XDestroyImage(pixels);
    XCloseDisplay(display);
    return image;
}

// Lets the toolkit lay out and paint in its own time.
inline void LetItPaint()
{
    for (int i = 0; i < 25; ++i) {
        testsupport::DispatchDisplayEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(20);
    }
}

inline bool SamePixels(const wxImage &a, const wxImage &b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// What the display shows of the window once it stops changing (a hover fading out, a repaint
// that a busy machine delays): two readings a paint apart that agree, or the last of several.
inline wxImage SettledScreenPixels(wxWindow *window)
{
    LetItPaint();
    wxImage last = ScreenPixels(window);
    for (int i = 0; i < 10; ++i) {
        LetItPaint();
        wxImage next = ScreenPixels(window);
        if (SamePixels(last, next))
            return next;
        last = next;
    }
    return last;
}

