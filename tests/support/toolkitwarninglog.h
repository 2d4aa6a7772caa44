#pragma once
// What the toolkit's libraries report as warnings and criticals while a test runs: the tests that
// show windows, and the screenshot tool, check that none is printed.
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Records what GLib, GObject, GDK, GTK and Pango print as warnings or criticals, for the life of
// the object (they are still printed). The toolkit logs through GLib's structured log, which
// passes by the handlers of g_log_set_handler: the process's log writer, which GLib lets be set
// only once, is installed with the first log and hands every message to the logs alive.
class ToolkitWarningLog
{
public:
    ToolkitWarningLog()
    {
        InstallWriterOnce();
        std::lock_guard<std::mutex> lock(Mutex());
        Alive().push_back(this);
    }
    ~ToolkitWarningLog()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<ToolkitWarningLog *> &alive = Alive();
        alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
    }
    ToolkitWarningLog(const ToolkitWarningLog &) = delete;
    ToolkitWarningLog &operator=(const ToolkitWarningLog &) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return m_lines;
    }

private:
    static constexpr const char *kDomains[] = {"GLib", "GLib-GObject", "GLib-GIO", "Gdk", "Gtk",
                                               "Pango", "GdkPixbuf", "Atk"};

    static std::mutex &Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<ToolkitWarningLog *> &Alive()
    {
        static std::vector<ToolkitWarningLog *> alive;
        return alive;
    }
    static void InstallWriterOnce()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { g_log_set_writer_func(&Write, nullptr, nullptr); });
    }
    static std::string FieldText(const GLogField &field)
    {
        const char *text = static_cast<const char *>(field.value);
        if (!text)
            return std::string();
        return field.length < 0 ? std::string(text) : std::string(text, size_t(field.length));
    }
    static bool IsToolkitDomain(const std::string &domain)
    {
        return std::any_of(std::begin(kDomains), std::end(kDomains),
                           [&domain](const char *known) { return domain == known; });
    }
    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField *fields, gsize count,
                                  gpointer data)
    {
        if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))
            Record(fields, count);
        return g_log_writer_default(level, fields, count, data);
    }
    static void Record(const GLogField *fields, gsize count)
    {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = FieldText(fields[i]);
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = FieldText(fields[i]);
        }
        if (!IsToolkitDomain(domain))
            return;
        std::lock_guard<std::mutex> lock(Mutex());
        for (ToolkitWarningLog *log : Alive())
            log->m_lines.push_back(domain + ": " + message);
    }

    std::vector<std::string> m_lines;
};

inline std::string JoinedWarnings(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}
