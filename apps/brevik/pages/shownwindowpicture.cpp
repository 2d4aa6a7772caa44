#include "brevik/pages/shownwindowpicture.h"

#include <memory>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

struct CairoRelease {
    void operator()(cairo_t *context) const { cairo_destroy(context); }
};

} // namespace

void DrawShownWindowNow(wxWindow &window)
{
    GtkWidget *widget = window.GetHandle();
    if (!widget || !window.IsShown() || !gtk_widget_get_mapped(widget))
        return;
    GdkWindow *native = gtk_widget_get_window(widget);
    if (!native)
        return;
    // The show and the sizes set before it leave the layout to the toolkit's next frame: it is
    // done now, as that frame would, so that the widgets are drawn where they will stand.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_check_resize(GTK_CONTAINER(widget));
    if (!gtk_widget_get_visible(widget) || gtk_widget_get_allocated_width(widget) <= 1)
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
