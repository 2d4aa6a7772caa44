// The vector dashboard page: one frame of a dashboard and of a one-screen skin set, each with 20
// texts bound to 20 parameters (the page's UpdateValues, then the render panel's DrawContents at
// 800 x 600 into a bitmap), against the 5 ms a frame may take. The values move from frame to
// frame through the log file's current frame. Then the page's tab data of a 2 MB skin set
// written and read beside zipping the same bytes. Needs a display (xvfb-run).
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <memory>
#include <utility>

#include <tinyxml.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include "base/archive/parchivezip.h"
#include "base/xml/pxmltinyxml.h"
#include "benchwindow.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// The program fills a log of synthetic values, loads a generated dashboard into a real page window
// and times frames while stepping through the log. It then repeats the timing with the same
// dashboard packed in a skin set, and last measures saving and restoring a large set as tab data.
// The log has to exist before the frames are timed, because the page's values come from its
// current frame. Budgets are only printed as within or OVER; the exit code does not depend on
// them.
constexpr uint32_t kFrames = 1000;
constexpr int kParameters = 20;
constexpr double kFrameBudgetMs = 5.0;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The log and the dashboard XML both take their ids from here, SAE.P0 to SAE.P19. A text finds its
// value only while the two agree.
std::string ParameterId(int parameter)
{
    return "SAE.P" + std::to_string(parameter);
}

// Starts from an empty log and writes 1000 frames of 20 values, each frame's values between its
// BeginFrame and EndFrame.
void BuildLog()
{
    CurrentLogFile::Clear();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        // The ull suffix makes the sum 64 bits wide; the times run in steps of 100 from 1000000.
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            const std::string id = ParameterId(parameter);
            // Widening character by character is correct here because the ids are plain ASCII.
            const std::u16string wide(id.begin(), id.end());
            ObdiiPidValue value;
            value.m_uniqueId = wide.c_str();
            value.m_type = kObdiiPidValueNumber;
            // Each parameter moves by its own step, so every text has a new number in every frame.
            // In frame 999, parameter 19 gives 999 * 20 = 19980, and modulo 8000 that is 3980.
            value.m_metricValue = (frame * (parameter + 1)) % 8000;
            // Both unit systems hold the same number, so the unit a text asks for does not change
            // what it shows.
            value.m_englishValue = value.m_metricValue;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

// Places the texts in five columns and four rows; parameter 19 lands at x 90, y 78. The pieces are
// joined without XML escaping, which holds only while the inserted parts are digits and ids such
// as SAE.P7.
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

// Nests all the texts under one inner object, inside the root object that carries the background
// colour. The same string serves as the standalone file and as bench.mvx in the skin sets.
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

// Declared ahead because FrameMilliseconds uses it before its definition.
double Milliseconds(const std::function<void()> &run, int repeats);

// A skin set of one screen showing the dashboard; its long description makes the set as large as
// asked (bytes that compress little).
bool WriteSkinSet(const wxString &path, const std::string &dashboard, size_t descriptionBytes)
{
    std::string description(descriptionBytes, ' ');
    // The fixed seed gives the same bytes on every run, so timings stay comparable. The unsigned
    // arithmetic wraps by definition, and the upper bits are used because the low bits of such a
    // generator repeat quickly. Modulo 90 added to '!' keeps each character between '!' and 'z'. A
    // size of 0 skips the loop and leaves the entry empty.
    uint32_t seed = 12345;
    for (char &c : description) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('!' + (seed >> 16) % 90);
    }
    // The names have to match across entries: Screen names the section BenchSection, whose IniFile
    // and DashboardFile name two other entries of the archive, and MainScreen repeats the ScreenId
    // in bench.ini.
    const std::pair<const char16_t *, std::string> entries[] = {
        {u"kestrane.ini", "[Kestrane]\r\nScreen=BenchSection\r\nMainScreen=Bench\r\n\r\n"
                          "[BenchSection]\r\nIniFile=bench.ini\r\nDashboardFile=bench.mvx\r\n"},
        {u"bench.ini", "[Screen]\r\nScreenId=Bench\r\n"},
        {u"bench.mvx", dashboard},
        {u"long_description.txt", description},
    };
    PArchiveZip archive;
    // Creating always, rather than only when absent, lets later calls write to the same path
    // again.
    if (archive.OpenPath(PString(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        return false;
    for (const auto &[name, bytes] : entries) {
        std::unique_ptr<PFile> entry;
        if (archive.OpenEntry(PString(name), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry) != PFILE_SUCCESS)
            return false;
        uint32_t done = 0;
        entry->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), done);
        // Each entry is closed before the next is opened, and all of them before the archive
        // itself.
        entry->Close();
    }
    // The close is part of the result, so an archive that could not be finished counts as a
    // failure.
    return archive.Close() == PFILE_SUCCESS;
}

double FrameMilliseconds(MorvexFrame *page)
{
    // Being local and static, the bitmap is created at the first call, when wxWidgets is already
    // running; at namespace scope it would be built before main.
    static wxBitmap picture(kWidth, kHeight);
    // Keeps counting across calls. With one untimed and 200 timed passes, the first call shows
    // frames 1 to 201 and the second 202 to 402.
    static uint32_t current = 0;
    return Milliseconds(
        [&] {
            // The log frame must move before UpdateValues, and UpdateValues must run before the
            // drawing, or the picture would lag behind the log.
            CurrentLogFile::SetCurrentFrame(++current % kFrames);
            page->UpdateValues();
            // Made anew in each pass: a bitmap can be selected into only one memory DC at a time,
            // and leaving the lambda releases it.
            wxMemoryDC dc(picture);
            page->GetRenderPanel()->DrawContents(dc, wxRect(0, 0, kWidth, kHeight));
        },
        200);
}

void ProcessEvents()
{
    // Several rounds, because handling one event can queue others.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

double Milliseconds(const std::function<void()> &run, int repeats)
{
    // One untimed run first, so that one-off work such as filling caches stays out of the mean.
    // The repeats must be above 0, since the total is divided by them.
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

    // The process id in the name keeps runs going at the same time from overwriting each other's
    // file.
    const wxString path = wxString::Format(wxS("/tmp/morvexviewer_bench_%d.mvx"), static_cast<int>(getpid()));
    const std::string text = Dashboard();
    FILE *out = std::fopen(path.utf8_str(), "wb");
    if (!out)
        return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    page->LoadDashboardFile(path, false);
    // Removed before the load is checked, so a failed load leaves no file behind either.
    wxRemoveFile(path);
    if (!page->GetDashboard()) {
        std::printf("morvexviewer_bench: the dashboard did not load\n");
        return 1;
    }

    const double ms = FrameMilliseconds(page);
    std::printf("dashboard, %d bound texts, %dx%d: UpdateValues + DrawContents %.2f ms per frame; "
                "budget %.0f ms: %s\n",
                kParameters, kWidth, kHeight, ms, kFrameBudgetMs, ms <= kFrameBudgetMs ? "within" : "OVER");
    // Flushed after each stage, so that finished results are not held in the buffer if a later
    // stage ends the process.
    std::fflush(stdout);

    const wxString skinPath = wxString::Format(wxS("/tmp/morvexviewer_bench_%d.mvxs"), static_cast<int>(getpid()));
    if (WriteSkinSet(skinPath, text, 0))
        page->LoadDashboardFile(skinPath, false);
    if (page->IsSkinSetOpen()) {
        const double skin = FrameMilliseconds(page);
        std::printf("skin set, %d bound texts, %dx%d: UpdateValues + DrawContents %.2f ms per frame; "
                    "budget %.0f ms: %s\n",
                    kParameters, kWidth, kHeight, skin, kFrameBudgetMs,
                    skin <= kFrameBudgetMs ? "within" : "OVER");
    } else {
        std::printf("skin set: did not open\n");
    }
    std::fflush(stdout);

    // 2 << 20 is 2,097,152 bytes.
    constexpr size_t kLarge = 2u << 20;
    if (WriteSkinSet(skinPath, text, kLarge))
        page->LoadDashboardFile(skinPath, false);
    if (page->IsSkinSetOpen()) {
        PXmlTinyXml cursor(PXml::TextModeWide);
        // Declared outside the lambdas because the read parses what the last write left here. Each
        // write starts with a fresh element, so repeated writes do not pile up in one, and the
        // write timing has to come before the read.
        std::unique_ptr<TiXmlElement> data;
        const double write = Milliseconds(
            [&] {
                data = std::make_unique<TiXmlElement>("dynamic_tab_item_data");
                page->WriteTabData(cursor, static_cast<TiXmlNode *>(data.get()));
            },
            5);
        const double read = Milliseconds([&] { page->ReadTabData(cursor, static_cast<TiXmlNode *>(data.get())); }, 5);
        // This time also covers generating the 2 MB description, since WriteSkinSet builds it on
        // each call.
        const double zip = Milliseconds([&] { WriteSkinSet(skinPath, text, kLarge); }, 5);
        // The write is what a configuration save blocks the window for.
        constexpr double kWriteBudgetMs = 100.0;
        std::printf("2 MB skin set: tab data write %.1f ms (budget %.0f ms: %s), read %.1f ms; zipping the "
                    "same bytes to a file %.1f ms\n",
                    write, kWriteBudgetMs, write <= kWriteBudgetMs ? "within" : "OVER", read, zip);
    }
    wxRemoveFile(skinPath);

    frame->Destroy();
    // Destroy only schedules the deletion of a top-level window. These idle rounds carry it out
    // while wxWidgets is still up.
    ProcessEvents();
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
