#include "brevik/pages/printdialogpreview.h"

#include <gtk/gtk.h>

namespace {

// Every print operation's "preview" signal passes here before its handlers run.
gboolean NotePreview(GSignalInvocationHint *, guint, const GValue *, gpointer data)
{
    static_cast<PrintDialogPreview *>(data)->NoteAsked();
    return TRUE;
}

} // namespace

PrintDialogPreview::PrintDialogPreview()
{
    // The signal exists once the print operation's class is.
    gpointer operationClass = g_type_class_ref(GTK_TYPE_PRINT_OPERATION);
    m_signal = g_signal_lookup("preview", GTK_TYPE_PRINT_OPERATION);
    if (m_signal != 0)
        m_hook = g_signal_add_emission_hook(m_signal, 0, NotePreview, this, nullptr);
    g_type_class_unref(operationClass);
}

PrintDialogPreview::~PrintDialogPreview()
{
    if (m_hook != 0)
        g_signal_remove_emission_hook(m_signal, m_hook);
}
