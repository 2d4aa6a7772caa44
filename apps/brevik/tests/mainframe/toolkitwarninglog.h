#pragma once
// What the toolkit's libraries report as warnings and criticals while a test runs: the tests that
// show windows check that none is printed.
#include <glib.h>

#include <string>
#include <vector>

// Records what GLib, GObject, GDK, GTK and Pango would print as warnings or criticals, for the
// life of the object.
class ToolkitWarningLog
{
public:
    ToolkitWarningLog()
    {
        for (const char *domain : kDomains) {
            const guint id = g_log_set_handler(
                domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                &ToolkitWarningLog::Record, this);
            m_handlers.push_back({domain, id});
        }
    }
    ~ToolkitWarningLog()
    {
        for (const Handler &handler : m_handlers)
            g_log_remove_handler(handler.domain, handler.id);
    }
    ToolkitWarningLog(const ToolkitWarningLog &) = delete;
    ToolkitWarningLog &operator=(const ToolkitWarningLog &) = delete;

    const std::vector<std::string> &Lines() const { return m_lines; }

private:
    static constexpr const char *kDomains[] = {"GLib",  "GLib-GObject", "GLib-GIO", "Gdk",
                                               "Gtk",   "Pango",        "GdkPixbuf", "Atk",
                                               nullptr};
    struct Handler
    {
        const char *domain;
        guint id;
    };
    static void Record(const gchar *domain, GLogLevelFlags, const gchar *message, gpointer self)
    {
        static_cast<ToolkitWarningLog *>(self)->m_lines.push_back(std::string(domain ? domain : "") +
                                                                  ": " + (message ? message : ""));
    }
    std::vector<Handler> m_handlers;
    std::vector<std::string> m_lines;
};

inline std::string JoinedWarnings(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}
