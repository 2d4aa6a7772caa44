#include "brevik/pages/shownwindowpicture.h"

#include <memory>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

struct CairoRelease {
    void operator()(cairo_t *context) const { cairo_destroy(context); }
};

void NoteAllocated(GtkWidget *, GdkRectangle *, gpointer allocated)
{
    *static_cast<bool *>(allocated) = true;
}

// Lays the window out now, as the toolkit's next frame would: true when its widgets now stand
// where they will be drawn. A window that has asked the display for a new size lays itself out
// only once the display has answered, and is not drawn before.
bool LayOutNow(GtkWidget *widget)
{
    if (!GTK_IS_CONTAINER(widget))
        return false;
    bool allocated = false;
    const gulong handler =
        g_signal_connect(widget, "size-allocate", G_CALLBACK(NoteAllocated), &allocated);
    gtk_container_check_resize(GTK_CONTAINER(widget));
    g_signal_handler_disconnect(widget, handler);
    return allocated && gtk_widget_get_allocated_width(widget) > 1;
}

} // namespace

void DrawShownWindowNow(wxWindow &window)
{
    GtkWidget *widget = window.GetHandle();
    if (!widget || !window.IsShown() || !gtk_widget_get_mapped(widget))
        return;
    GdkWindow *native = gtk_widget_get_window(widget);
    if (!native || !LayOutNow(widget))
        return;
    // Outside the toolkit's own drawing pass the window's own context is the one way onto its
    // pixels; the toolkit's later drawing paints the same picture again.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    std::unique_ptr<cairo_t, CairoRelease> context(gdk_cairo_create(native));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!context)
        return;
    gtk_widget_draw(widget, context.get());
    context.reset();
    gdk_display_flush(gdk_window_get_display(native));
}
