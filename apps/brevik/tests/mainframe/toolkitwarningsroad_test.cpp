// The real program on the simulated ELM adapter prints no toolkit warning: a start, a connection,
// every fixed page brought to the front and the dashboards opened from their start page, each
// once, while a log handler records every warning and critical the toolkit's libraries report.
#include <glib.h>

#include <string>
#include <vector>

#include "programroadsupport.h"

namespace {

constexpr int kGaugesButtonId = 21532;
constexpr int kGraphsButtonId = 21533;
constexpr int kDataMapsButtonId = 21500;
constexpr int kTablesAndMapsButtonId = 21534;
constexpr int kMorvexButtonId = 21535;
constexpr int kClassicDashboardButtonId = 21536;
constexpr int kMonitorId = 10049;
constexpr int kStopId = 10025;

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

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

class ToolkitWarningsRoadTest : public ProgramRoadTest
{
};

TEST_F(ToolkitWarningsRoadTest, AStartAndEveryPageOpenedOncePrintNoToolkitWarning)
{
    ToolkitWarningLog log;
    StartAndConnect();
    Command(kMonitorId);
    for (uint32_t slot = 0; slot < TorvaneFrame::kFixedPageCount; ++slot) {
        TorvaneChildFrame *page = frame->GetFixedPage(static_cast<TorvaneFrame::FixedPage>(slot));
        ASSERT_NE(page, nullptr) << slot;
        frame->ShowPage(page);
        ProcessEventsAndIdle();
    }
    for (const int button : {kGaugesButtonId, kGraphsButtonId, kDataMapsButtonId,
                             kTablesAndMapsButtonId, kMorvexButtonId, kClassicDashboardButtonId}) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), button);
        ProcessEventsAndIdle();
    }
    Command(kStopId);
    ProcessEventsAndIdle();
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << Joined(log.Lines());
}

} // namespace
