/*
 * Swaps one property of the default GtkSettings object: the constructor reads the earlier command
 * before it sets its own, and the destructor writes the earlier one back. Nested objects must
 * therefore end in reverse order.
 */
#include "brevik/pages/printpreviewcommand.h"

#include <gtk/gtk.h>

namespace {

constexpr const char *kSetting = "gtk-print-preview-command";

// The settings of the default screen; null before the toolkit has a display.
GtkSettings *Settings()
{
    return gtk_settings_get_default();
}

} // namespace

ScopedPrintPreviewCommand::ScopedPrintPreviewCommand(const std::string &command)
{
    if (!Settings())
        return;
    m_earlier = Current();
    // Stays false without settings, so that the destructor does not write an empty command into
    // settings that appear later.
    m_replaced = true;
    Set(command);
}

ScopedPrintPreviewCommand::~ScopedPrintPreviewCommand()
{
    if (m_replaced)
        Set(m_earlier);
}

std::string ScopedPrintPreviewCommand::Current()
{
    GtkSettings *settings = Settings();
    if (!settings)
        return std::string();
    gchar *value = nullptr;
    g_object_get(settings, kSetting, &value, nullptr);
    const std::string command = value ? value : "";
    g_free(value);
    return command;
}

void ScopedPrintPreviewCommand::Set(const std::string &command)
{
    if (GtkSettings *settings = Settings())
        g_object_set(settings, kSetting, command.c_str(), nullptr);
}
