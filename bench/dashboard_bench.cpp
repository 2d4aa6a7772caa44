// Classic dashboards: one page refresh (values, repaint of every box with its picture) of three
// graphs plotting 20 lines over logs of 100,000 and 1,000,000 frames at zoom 1, 10 and 100,
// against the 5 ms a frame may take; the same for a full page (2 graphs, 4 gauges, a table and a
// map); a 20-box layout file saved and loaded against the same boxes in plain XML and against the
// bare plain XML calls on the same document (ratios); the dashboard's printout against 100 ms. Needs a display (xvfb-run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/html/htmprint.h>
#include <wx/init.h>

#include <tinyxml.h>
#include <unistd.h>

#include <wx/filefn.h>

#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/gauges/gaugeitemkind.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr uint32_t kFrames = 100000;
constexpr uint32_t kLongFrames = 1000000;
constexpr int kParameters = 8;
constexpr double kFrameBudgetMs = 5.0;
constexpr double kPrintBudgetMs = 100.0;

std::u16string ParameterId(int parameter)
{
    const std::string id = "SAE.P" + std::to_string(parameter);
    return std::u16string(id.begin(), id.end());
}

void BuildLog(uint32_t frames)
{
    CurrentLogFile::Clear();
    for (uint32_t frame = 0; frame < frames; ++frame) {
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            ObdiiPidValue value;
            value.m_uniqueId = ParameterId(parameter).c_str();
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = (frame * (parameter + 1)) % 100;
            value.m_englishValue = value.m_metricValue;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

// Three graphs of 8, 8 and 4 lines.
void BuildGraphs(DashBoard *view, double zoom)
{
    const int lines[] = {8, 8, 4};
    for (int count : lines) {
        DashboardBox *box = view->AddItem(DashboardItem::kGraph);
        auto *graph = dynamic_cast<Graph *>(box->GetItem());
        GraphInfo &info = graph->GetInfo();
        info.zoom_factor = zoom;
        for (int i = 0; i < count; ++i) {
            info.parameter_info[i].uniqueId = PString(ParameterId(i).c_str()).ToWxString();
            info.line2d_parameter_info[i].active = true;
        }
    }
    view->TileBoxes(false);
}

double Milliseconds(const std::function<void()> &work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           rounds;
}

// A full page: 2 graphs of 4 lines, 4 gauges, a table and a map.
void BuildFullPage(DashBoard *view)
{
    for (int g = 0; g < 2; ++g) {
        DashboardBox *box = view->AddItem(DashboardItem::kGraph);
        GraphInfo &info = dynamic_cast<Graph *>(box->GetItem())->GetInfo();
        for (int i = 0; i < 4; ++i) {
            info.parameter_info[i].uniqueId = PString(ParameterId(i + 4 * g).c_str()).ToWxString();
            info.line2d_parameter_info[i].active = true;
        }
    }
    for (int g = 0; g < 4; ++g)
        view->AddItem(DashboardItem::kGauge);
    view->AddItem(DashboardItem::kTable);
    view->AddItem(DashboardItem::kMap);
    view->TileBoxes(false);
}

// One captured frame's refresh of the page: values, the boxes' refresh and the paint of every
// box, its item drawn into the box's double buffer. Graphs draw only the columns a frame changed
// over the kept picture of their lines, or (whole) forget that picture and draw every line anew,
// as every frame did before.
double FrameMilliseconds(DashBoard *view, uint32_t frames, bool whole = false)
{
    uint32_t current = frames / 2;
    return Milliseconds(
        [&] {
            CurrentLogFile::SetCurrentFrame(++current);
            view->UpdateValues();
            view->RefreshItems(0);
            for (int i = 0; i < view->GetBoxCount(); ++i) {
                DashboardBox *box = view->GetBox(i);
                if (auto *graph = dynamic_cast<Graph *>(box->GetItem()); graph && whole)
                    graph->ForgetCurves();
                const wxRect item = box->GetItemRect();
                wxBitmap buffer(box->GetSize());
                wxMemoryDC dc(buffer);
                box->DrawItem(dc, item.x, item.y, item.width, item.height, false, false, false);
            }
        },
        100);
}

void ProcessEvents()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

// The time of each piece of work in ms: the median of its rounds, run in a row (taking turns, one
// piece's heap and file-system churn would weigh on the next one's time), the lowest of three
// passes over all pieces (a pass the machine's other work slowed counts no more).
std::vector<double> MedianMilliseconds(const std::vector<std::function<void()>> &work, int rounds)
{
    std::vector<double> best(work.size(), 0.0);
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t piece = 0; piece < work.size(); ++piece) {
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round) {
                const auto start = std::chrono::steady_clock::now();
                work[piece]();
                times.push_back(std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
            }
            std::sort(times.begin(), times.end());
            const double median = times[times.size() / 2];
            best[piece] = pass == 0 ? median : std::min(best[piece], median);
        }
    }
    return best;
}

// Files of the layout figures go to memory when the machine has a memory file system: a disk's
// flush to the platter costs what the other programs' writes make it cost, not what the format
// does (and the smaller enciphered file would gain by it).
wxString BenchFolder()
{
    return wxDirExists(wxS("/dev/shm")) ? wxString(wxS("/dev/shm")) : wxString(wxS("/tmp"));
}

// A 20-box layout file saved and loaded by the dashboard against the same boxes in the plain XML
// layer: saving builds the document from the boxes, prints and writes it (enciphered or plain);
// loading reads, parses and makes the boxes again (the layout reader reads plain files too).
// Also against the bare plain XML calls on a document built beforehand (print and write; read
// and parse), which leave out the work of the boxes.
void LayoutFigures(DashBoard *view)
{
    constexpr double kRatioBudget = 1.5;
    view->BoxLayoutView::RemoveAllBoxes();
    for (int i = 0; i < 20; ++i)
        view->AddItem(DashboardItem::kGraph);
    ProcessEvents();
    const wxString path = wxString::Format(wxS("%s/dashboard_bench_%d.vdl"), BenchFolder(),
                                           static_cast<int>(getpid()));
    const wxString plainPath = path + wxS(".xml");
    const std::u16string barePath = PString(path + wxS(".bare.xml")).GetData();
    auto savePlain = [&](const char16_t *target) {
        std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
        view->WriteLayoutXml(
            XmlAppendChildElement(document.get(), u"virtual_dashboard_layout_file"));
        XmlSaveDocumentToPath(document.get(), target, 0);
    };
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    view->WriteLayoutXml(XmlAppendChildElement(document.get(), u"virtual_dashboard_layout_file"));
    const std::vector<double> save = MedianMilliseconds(
        {[&] { view->SaveLayoutFile(path); },
         [&] { savePlain(PString(plainPath).GetData()); },
         [&] { XmlSaveDocumentToPath(document.get(), barePath.c_str(), 0); }},
        21);
    const std::vector<double> load = MedianMilliseconds(
        {[&] { view->LoadLayoutFile(path); }, [&] { view->LoadLayoutFile(plainPath); },
         [&] { XmlDeleteNode(XmlLoadDocumentFromPath(barePath.c_str())); }},
        21);
    const double saveRatio = save[0] / save[1];
    const double loadRatio = load[0] / load[1];
    std::printf("20-box layout file against the same boxes in plain XML: save %.2f ms (plain %.2f "
                "ms, ratio %.2f), load %.2f ms (plain %.2f ms, ratio %.2f); budget %.1f: %s\n",
                save[0], save[1], saveRatio, load[0], load[1], loadRatio, kRatioBudget,
                saveRatio <= kRatioBudget && loadRatio <= kRatioBudget ? "within" : "OVER");
    std::printf("20-box layout file against the bare plain XML calls on a ready document: save "
                "%.2f ms (print and write %.2f ms, ratio %.2f), load %.2f ms (read and parse %.2f "
                "ms, ratio %.2f)\n",
                save[0], save[2], save[0] / save[2], load[0], load[2], load[0] / load[2]);
    std::fflush(stdout);
    wxRemoveFile(path);
    wxRemoveFile(plainPath);
    wxRemoveFile(path + wxS(".bare.xml"));
}

} // namespace

int main(int, char **argv)
{
    if (!HasBenchDisplay("dashboard_bench"))
        return 0;
    if (!StartBenchApplication(argv[0]))
        return 1;
    // The full page's gauges are made by the kind the program's start registers.
    RegisterGaugeItemKind();
    auto *frame = new wxFrame(nullptr, wxID_ANY, wxS("Dashboard"), wxDefaultPosition,
                              wxSize(1100, 800));
    auto *view = new DashBoard(frame, DashBoard::kViewId, wxPoint(0, 0), wxSize(1024, 720));
    frame->Show();
    view->SetSize(0, 0, 1024, 720);
    if (std::getenv("DASHBOARD_BENCH_LAYOUT_ONLY")) {
        LayoutFigures(view);
        frame->Destroy();
        ProcessEvents();
        wxEntryCleanup();
        return 0;
    }
    for (uint32_t frames : {kFrames, kLongFrames}) {
        BuildLog(frames);
        for (double zoom : {1.0, 10.0, 100.0}) {
            view->BoxLayoutView::RemoveAllBoxes();
            BuildGraphs(view, zoom);
            ProcessEvents();
            // The first pass reads the window of samples from the log; the frames after it
            // move it by one frame each.
            FrameMilliseconds(view, frames);
            const double ms = FrameMilliseconds(view, frames);
            const double whole = FrameMilliseconds(view, frames, true);
            std::printf("3 graphs, 20 lines, %u frames, zoom %.0f: %.2f ms per frame (%.2f ms with "
                        "the lines drawn whole); budget %.0f ms: %s\n",
                        frames, zoom, ms, whole, kFrameBudgetMs,
                        ms <= kFrameBudgetMs ? "within" : "OVER");
            std::fflush(stdout);
        }
        if (std::getenv("DASHBOARD_BENCH_SHORT"))
            break;
    }
    BuildLog(kFrames);
    view->BoxLayoutView::RemoveAllBoxes();
    BuildFullPage(view);
    ProcessEvents();
    FrameMilliseconds(view, kFrames);
    const double page = FrameMilliseconds(view, kFrames);
    const double pageWhole = FrameMilliseconds(view, kFrames, true);
    std::printf("full page (2 graphs, 4 gauges, a table, a map), %u frames: %.2f ms per frame "
                "(%.2f ms with the lines drawn whole); budget %.0f ms: %s\n",
                kFrames, page, pageWhole, kFrameBudgetMs, page <= kFrameBudgetMs ? "within" : "OVER");
    view->BoxLayoutView::RemoveAllBoxes();
    BuildGraphs(view, 1.0);
    ProcessEvents();

    // Bad input: a 10,000,000-frame log of one parameter, drawn at zooms no dialog offers.
    if (!std::getenv("DASHBOARD_BENCH_SHORT")) {
        CurrentLogFile::Clear();
        constexpr uint32_t kHugeFrames = 10000000;
        for (uint32_t frame = 0; frame < kHugeFrames; ++frame) {
            CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
            ObdiiPidValue value;
            value.m_uniqueId = ParameterId(0).c_str();
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = value.m_englishValue = frame % 1000 == 0 ? NAN : frame % 100;
            CurrentLogFile::AddFramePidValue(value);
            CurrentLogFile::EndFrame();
        }
        for (double zoom : {1e9, 0.0, 100.0}) {
            view->BoxLayoutView::RemoveAllBoxes();
            DashboardBox *box = view->AddItem(DashboardItem::kGraph);
            GraphInfo &info = dynamic_cast<Graph *>(box->GetItem())->GetInfo();
            info.zoom_factor = zoom;
            info.parameter_info[0].uniqueId = PString(ParameterId(0).c_str()).ToWxString();
            info.line2d_parameter_info[0].active = true;
            view->TileBoxes(false);
            ProcessEvents();
            const double ms = FrameMilliseconds(view, kHugeFrames);
            std::printf("1 graph, 1 line with NaN samples, %u frames, zoom %g: %.2f ms per frame\n",
                        kHugeFrames, zoom, ms);
            std::fflush(stdout);
        }
        BuildLog(kFrames);
    }
    view->BoxLayoutView::RemoveAllBoxes();
    BuildGraphs(view, 1.0);
    ProcessEvents();

    const double print = Milliseconds([&] { delete view->CreateHtmlPrintout(); }, 5);
    std::printf("printout of 3 graphs: %.1f ms; budget %.0f ms: %s\n", print, kPrintBudgetMs,
                print <= kPrintBudgetMs ? "within" : "OVER");

    LayoutFigures(view);

    frame->Destroy();
    ProcessEvents();
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
