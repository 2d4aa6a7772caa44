// The vector dashboard page: one frame of a dashboard with 20 texts bound to 20 parameters
// (the page's UpdateValues, then the render panel's DrawContents at 800 x 600 into a bitmap),
// against the 5 ms a frame may take. The values move from frame to frame through the log file's
// current frame. Needs a display (xvfb-run).
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include "benchwindow.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr uint32_t kFrames = 1000;
constexpr int kParameters = 20;
constexpr double kFrameBudgetMs = 5.0;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string ParameterId(int parameter)
{
    return "SAE.P" + std::to_string(parameter);
}

void BuildLog()
{
    CurrentLogFile::Clear();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            const std::string id = ParameterId(parameter);
            const std::u16string wide(id.begin(), id.end());
            ObdiiPidValue value;
            value.m_uniqueId = wide.c_str();
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = (frame * (parameter + 1)) % 8000;
            value.m_englishValue = value.m_metricValue;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

std::string Text(int parameter)
{
    const int x = 10 + (parameter % 5) * 20;
    const int y = 12 + (parameter / 5) * 22;
    return "<quent_object><quent_object_type>302</quent_object_type><quent_object_properties>"
           "<visible>yes</visible><object_id>t" + std::to_string(parameter) + "</object_id>"
           "<text_position><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></text_position>"
           "<horz_justification>5</horz_justification><vert_justification>5</vert_justification>"
           "<text_string>%.0f</text_string><rotation_angle>0</rotation_angle>"
           "<use_obdii_value>yes</use_obdii_value><obdii_value><pid>" + ParameterId(parameter) +
           "</pid><value_type>4</value_type><unit_system>1</unit_system>"
           "<disable_data_smoothing>yes</disable_data_smoothing></obdii_value>"
           "<text_font><face_name>Bitstream Vera Sans</face_name><bold>no</bold><italic>no</italic>"
           "<font_height>8</font_height><font_width>8</font_width><font_layout_method>0</font_layout_method></text_font>"
           "<text_pen><style>2</style></text_pen><text_brush><style>2</style>"
           "<color><red>250</red><green>250</green><blue>250</blue><alpha>255</alpha></color>"
           "<opacity>255</opacity></text_brush></quent_object_properties>"
           "<quent_object_children></quent_object_children></quent_object>";
}

std::string Dashboard()
{
    std::string texts;
    for (int parameter = 0; parameter < kParameters; ++parameter)
        texts += Text(parameter);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><lyx_quent_tree>"
           "<lyx_quentboard major_version=\"1\" minor_version=\"0\" open_password=\"\" edit_password=\"\">"
           "<quentboard_object><quent_object><quent_object_type>1</quent_object_type>"
           "<quent_object_properties><visible>yes</visible><description>Bench</description>"
           "<background_color><red>0</red><green>0</green><blue>0</blue><alpha>255</alpha></background_color>"
           "<maintain_aspect_ratio>no</maintain_aspect_ratio></quent_object_properties>"
           "<quent_object_children><quent_object><quent_object_type>2</quent_object_type>"
           "<quent_object_properties><visible>yes</visible><description>Values</description>"
           "</quent_object_properties><quent_object_children>" + texts +
           "</quent_object_children></quent_object></quent_object_children></quent_object>"
           "</quentboard_object></lyx_quentboard></lyx_quent_tree>";
}

void ProcessEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

double Milliseconds(const std::function<void()> &run, int repeats)
{
    run();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        run();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / repeats;
}

} // namespace

int main(int, char **argv)
{
    if (!HasBenchDisplay("morvexviewer_bench"))
        return 0;
    if (!StartBenchApplication(argv[0]))
        return 1;
    RegisterDashboardCallbacks();
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(1000, 800), wxDEFAULT_FRAME_STYLE);
    auto *page = new MorvexFrame(frame, MorvexFrame::kPageId, wxS("Morvex"), wxDefaultPosition,
                                 wxSize(kWidth, kHeight));
    frame->AddPage(page);
    frame->Show();
    BuildLog();
    ProcessEvents();

    const wxString path = wxString::Format(wxS("/tmp/morvexviewer_bench_%d.mvx"), static_cast<int>(getpid()));
    const std::string text = Dashboard();
    FILE *out = std::fopen(path.utf8_str(), "wb");
    if (!out)
        return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    page->LoadDashboardFile(path, false);
    wxRemoveFile(path);
    if (!page->GetDashboard()) {
        std::printf("morvexviewer_bench: the dashboard did not load\n");
        return 1;
    }

    wxBitmap picture(kWidth, kHeight);
    uint32_t current = 0;
    const double ms = Milliseconds(
        [&] {
            CurrentLogFile::SetCurrentFrame(++current % kFrames);
            page->UpdateValues();
            wxMemoryDC dc(picture);
            page->GetRenderPanel()->DrawContents(dc, wxRect(0, 0, kWidth, kHeight));
        },
        200);
    std::printf("dashboard, %d bound texts, %dx%d: UpdateValues + DrawContents %.2f ms per frame; "
                "budget %.0f ms: %s\n",
                kParameters, kWidth, kHeight, ms, kFrameBudgetMs, ms <= kFrameBudgetMs ? "within" : "OVER");
    std::fflush(stdout);

    frame->Destroy();
    ProcessEvents();
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
