// The graph settings dialog: one keystroke (a typed range, a typed format string, a typed spin
// value, each stored, its page refreshed and the preview's graph drawn) with a graph of eight
// lines over a 100,000-frame log, against the 100 ms a keystroke may take; a graph template saved and loaded
// against the plain XML calls on the same document (ratio). Needs a display (xvfb-run).
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <tinyxml.h>
#include <unistd.h>

#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/dashboards/graphtemplatefile.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr uint32_t kFrames = 100000;
constexpr int kParameters = 8;
constexpr double kKeystrokeBudgetMs = 100.0;

// The log and the graph both take their ids from here, SAE.P0 to SAE.P7, which is what ties a line
// to its recorded values. Widening char by char to UTF-16 is right only while the ids stay ASCII.
std::u16string ParameterId(int parameter)
{
    const std::string id = "SAE.P" + std::to_string(parameter);
    return std::u16string(id.begin(), id.end());
}

void BuildLog()
{
    CurrentLogFile::Clear();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            ObdiiPidValue value;
            value.m_uniqueId = ParameterId(parameter).c_str();
            value.m_type = kObdiiPidValueNumber;
            // Runs through 0 to 99 at a pace of its own for each parameter, so the lines differ:
            // at frame 30, parameter 0 gives 30 and parameter 3 gives 120 % 100 = 20.
            value.m_metricValue = (frame * (parameter + 1)) % 100;
            value.m_englishValue = value.m_metricValue;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
    // Frame 50,000, so there is recorded data both before and after the current frame.
    CurrentLogFile::SetCurrentFrame(kFrames / 2);
}

Graph EightLines()
{
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    for (int i = 0; i < kParameters; ++i) {
        info.parameter_info[i].uniqueId = PString(ParameterId(i).c_str()).ToWxString();
        info.line2d_parameter_info[i].active = true;
        // Holds the log's values, which end at 99, inside the axis.
        info.line2d_parameter_info[i].y_axis_info.range_maximum = 100;
    }
    return graph;
}

// Mean over the rounds, with the first round's one-time costs included; rounds must be above zero.
double Milliseconds(const std::function<void()> &work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           rounds;
}

// The program never enters an event loop, so queued events and idle work run only here. The fixed
// ten passes end even if idle handlers keep asking for more.
void ProcessEvents()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Types the text into the control as the toolkit reports it, then lets the preview paint.
void Keystroke(GraphSettingsDialog &dialog, int id, const wxString &text)
{
    wxWindow *control = dialog.FindWindow(id);
    if (auto *spin = dynamic_cast<wxSpinCtrl *>(control))
        spin->SetValue(text);
    else if (auto *box = dynamic_cast<wxTextCtrl *>(control))
        box->ChangeValue(text);
    // ChangeValue sends no wxEVT_TEXT, so the event is made by hand. ProcessEvent handles it
    // before returning, which puts the dialog's handler inside the measured time and ahead of the
    // paint.
    wxCommandEvent typed(wxEVT_TEXT, id);
    typed.SetEventObject(control);
    typed.SetString(text);
    control->GetEventHandler()->ProcessEvent(typed);
    // The paint of the preview box: its graph drawn into the box's double buffer.
    DashboardBox *box = dialog.GetPreview()->GetBox(0);
    const wxRect item = box->GetItemRect();
    // Made anew for every keystroke, so its allocation counts in the time too.
    wxBitmap buffer(box->GetSize());
    wxMemoryDC dc(buffer);
    box->DrawItem(dc, item.x, item.y, item.width, item.height, false, false, false);
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

} // namespace

int main(int, char **argv)
{
    if (!HasBenchDisplay("graphdialog_bench"))
        return 0;
    if (!StartBenchApplication(argv[0]))
        return 1;
    auto *frame = new wxFrame(nullptr, wxID_ANY, wxS("Graph settings"));
    frame->Show();
    BuildLog();
    {
        // The dialog lives on the stack under a heap-allocated parent. This scope must end before
        // the frame is destroyed, or the frame would delete its child a second time.
        GraphSettingsDialog dialog(frame, GraphSettingsDialog::kId, wxS("Graph Settings"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        dialog.SetGraph(EightLines());
        dialog.Show();
        ProcessEvents();
        // The axis of the third line, and the first line's title.
        auto *axes = dynamic_cast<wxListBox *>(dialog.FindWindow(GraphSettingsDialog::kAxisListId));
        if (axes)
            axes->SetSelection(3);
        // Counts on across the cases, so successive rounds type different text: the range case
        // gets 1 to 50 (101 to 149, then 100), the format case starts at 51 (%.3f), and the zoom
        // case gets 101 to 150 (51 to 100).
        int round = 0;
        const struct {
            const char *name;
            int id;
            std::function<wxString(int)> text;
        } cases[] = {
            {"range maximum", GraphSettingsDialog::kRangeMaximumId,
             [](int n) { return wxString::Format(wxS("%d"), 100 + n % 50); }},
            {"format string", GraphSettingsDialog::kFormatId,
             [](int n) { return wxString::Format(wxS("%%.%df"), n % 4); }},
            {"zoom factor", GraphSettingsDialog::kZoomId,
             [](int n) { return wxString::Format(wxS("%d"), 50 + n % 100); }},
        };
        for (const auto &c : cases) {
            const double ms =
                Milliseconds([&] { Keystroke(dialog, c.id, c.text(++round)); }, 50);
            std::printf("graph dialog keystroke (%s), 8 lines over %u frames: %.2f ms; budget "
                        "%.0f ms: %s\n",
                        c.name, kFrames, ms, kKeystrokeBudgetMs,
                        ms <= kKeystrokeBudgetMs ? "within" : "OVER");
        }
        dialog.Hide();
    }

    const Graph graph = EightLines();
    // The process id keeps runs at the same time out of each other's files.
    const wxString path =
        wxString::Format(wxS("/tmp/graphdialog_bench_%d.vrt"), static_cast<int>(getpid()));
    // Copies the characters, since the temporary PString is gone after this statement.
    const std::u16string plainPath = PString(path + wxS(".xml")).GetData();
    const double save = Milliseconds([&] { SaveGraphTemplateFile(path, graph); }, 50);
    // Reads the file the save rounds just left, so it has to come after them.
    const double load = Milliseconds(
        [&] {
            Graph loaded;
            LoadGraphTemplateFile(path, loaded);
        },
        50);
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    Graph copy = graph;
    // The tree is built once, outside the timing, so the plain save measures the writing alone.
    copy.WriteXml(XmlAppendChildElement(document.get(), u"virtual_graph_template"));
    const double plainSave =
        Milliseconds([&] { XmlSaveDocumentToPath(document.get(), plainPath.c_str(), 0); }, 50);
    // Deleting the document within the round keeps fifty trees from piling up, and its time counts
    // as loading.
    const double plainLoad = Milliseconds(
        [&] { XmlDeleteNode(XmlLoadDocumentFromPath(plainPath.c_str())); }, 50);
    std::printf("graph template: save %.2f ms (plain XML %.2f ms, ratio %.1f), load %.2f ms "
                "(plain XML %.2f ms, ratio %.1f)\n",
                save, plainSave, save / plainSave, load, plainLoad, load / plainLoad);
    wxRemoveFile(path);
    wxRemoveFile(path + wxS(".xml"));

    // Destroy only schedules a top-level window for deletion; the passes that follow carry it out
    // before the toolkit is shut down.
    frame->Destroy();
    ProcessEvents();
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
