// Classic dashboard tables and maps: one page frame (values, refresh, the paint of the box) of a
// 20-row table and of the default map against the 5 ms a frame may take; one keystroke in the
// map settings dialog holding a 100 by 100 map (the typed value stored, the page shown again,
// the preview's grid rebuilt) against 100 ms; map and table templates saved and loaded against
// the plain XML calls on the same document (ratio). Needs a display (xvfb-run).
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <tinyxml.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtemplatefile.h"
#include "brevik/dashboards/mapsettingsdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"

namespace {

constexpr int kParameters = 20;
// Must stay well above kFrames / 2 + 200, the last frame that FrameMilliseconds selects.
constexpr uint32_t kFrames = 10000;
constexpr double kFrameBudgetMs = 5.0;
constexpr double kKeystrokeBudgetMs = 100.0;

// Gives names such as "SAE.P7". The log, the table rows and the map axes must use the same form to
// find each other's values.
std::u16string ParameterId(int parameter)
{
    const std::string id = "SAE.P" + std::to_string(parameter);
    return std::u16string(id.begin(), id.end());
}

// Replaces the current log with one whose values differ from frame to frame, so that each measured
// page frame has something new to show.
void BuildLog()
{
    CurrentLogFile::Clear();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        // The times rise by 100 per frame from 1,000,000, so frame 10 gets 1,001,000.
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        for (int parameter = 0; parameter < kParameters; ++parameter) {
            ObdiiPidValue value;
            value.m_uniqueId = ParameterId(parameter).c_str();
            value.m_type = kObdiiPidValueNumber;
            // Parameter n rises by n + 1 per frame and wraps at 8000: for frame 5000 and parameter
            // 3 this is 20000 % 8000 = 4000. The largest product, 9999 * 20, fits easily in 32
            // bits.
            value.m_metricValue = (frame * (parameter + 1)) % 8000;
            value.m_englishValue = value.m_metricValue;
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

// Returns the mean time of one call over all rounds, so a single slow round is spread out, not
// shown. The number of rounds must be above zero.
double Milliseconds(const std::function<void()> &work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           rounds;
}

void ProcessEvents()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// One frame of the page as the main window drives it, with the paint of every box.
double FrameMilliseconds(DashBoard *view)
{
    // Starts in the middle of the log and steps before use, so the 200 rounds select frames 5001
    // to 5200. Each call begins there again, which gives the table and the map the same frames.
    uint32_t current = kFrames / 2;
    return Milliseconds(
        [&] {
            // The frame is selected first, then the values are taken from it, and only then are
            // the boxes refreshed and painted.
            CurrentLogFile::SetCurrentFrame(++current);
            view->UpdateValues();
            view->RefreshItems(0);
            for (int i = 0; i < view->GetBoxCount(); ++i) {
                DashboardBox *box = view->GetBox(i);
                const wxRect item = box->GetItemRect();
                // A new bitmap for every box and round is part of the measured time. The device
                // context is declared after it and so is destroyed first, which releases the
                // bitmap.
                wxBitmap buffer(box->GetSize());
                wxMemoryDC dc(buffer);
                box->DrawItem(dc, item.x, item.y, item.width, item.height, false, false, false);
            }
        },
        200);
}

// A time equal to the budget counts as within. The verdict is only printed and does not affect the
// exit code.
void Report(const char *what, double ms, double budget)
{
    std::printf("%s: %.2f ms; budget %.0f ms: %s\n", what, ms, budget,
                ms <= budget ? "within" : "OVER");
}

// Lets unique_ptr release the document through XmlDeleteNode, the same call the load measurement
// uses.
struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

// Template save and load against the plain XML calls on the same document.
void TemplateRatio(const char *what, const char16_t *root,
                   const std::function<void(TiXmlElement *)> &write,
                   const std::function<void(TiXmlElement *)> &read)
{
    // The process id keeps the files of two simultaneous runs apart.
    const wxString path = wxString::Format(wxS("/tmp/tablesmaps_bench_%d.tpl"), int(getpid()));
    const std::u16string plainPath = PString(path + wxS(".xml")).GetData();
    // Saving has to come first, since the load measurement below reads the file that the last save
    // left behind.
    const double save = Milliseconds([&] { SaveDashboardTemplate(path, root, write); }, 200);
    const double load = Milliseconds([&] { LoadDashboardTemplate(path, root, read); }, 200);
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    // Filled by the same write function under the same root name, so both sides handle the same
    // content. This happens once, outside the timing, so the plain save covers only writing the
    // finished document out.
    write(XmlAppendChildElement(document.get(), root));
    const double plainSave =
        Milliseconds([&] { XmlSaveDocumentToPath(document.get(), plainPath.c_str(), 0); }, 200);
    // Deletes each loaded document within the round, so the trees do not pile up over 200 loads
    // and their release is counted in the time.
    const double plainLoad =
        Milliseconds([&] { XmlDeleteNode(XmlLoadDocumentFromPath(plainPath.c_str())); }, 200);
    // The ratio is template time over plain time: 0.6 ms against 0.4 ms prints 1.5.
    std::printf("%s template: save %.3f ms (plain XML %.3f ms, ratio %.1f), load %.3f ms "
                "(plain XML %.3f ms, ratio %.1f)\n",
                what, save, plainSave, save / plainSave, load, plainLoad, load / plainLoad);
    wxRemoveFile(path);
    wxRemoveFile(path + wxS(".xml"));
}

} // namespace

int main(int, char **argv)
{
    // A missing display ends the run with 0, so it counts as skipped, while an application that
    // fails to start returns 1.
    if (!HasBenchDisplay("tablesmaps_bench"))
        return 0;
    if (!StartBenchApplication(argv[0]))
        return 1;
    auto *frame = new wxFrame(nullptr, wxID_ANY, wxS("Tables and maps"), wxDefaultPosition,
                              wxSize(1100, 800));
    auto *view = new DashBoard(frame, DashBoard::kViewId, wxPoint(0, 0), wxSize(1024, 720));
    frame->Show();
    // A wxFrame stretches its only child to fill the client area, so the intended size is set
    // again after Show.
    view->SetSize(0, 0, 1024, 720);
    BuildLog();

    DashboardBox *tableBox = view->AddItem(DashboardItem::kTable);
    tableBox->SetBoxRect(0, 0, 600, 500, true, false);
    auto *table = dynamic_cast<DashboardTable *>(tableBox->GetItem());
    // The rows are gathered in a separate table and then assigned to the one on the page. The
    // separate copy is used again for the template measurement at the end.
    DashboardTable rows;
    for (int i = 0; i < kParameters; ++i) {
        DashboardParameter parameter;
        parameter.uniqueId = PString(ParameterId(i).c_str()).ToWxString();
        rows.GetPids().Add(parameter);
    }
    *table = rows;
    // Lets layout and other pending work finish before the timing begins.
    ProcessEvents();
    Report("20-row table, one frame", FrameMilliseconds(view), kFrameBudgetMs);

    // Takes the table off the page so that the next figure covers the map alone. From here on,
    // table and tableBox must not be used.
    view->BoxLayoutView::RemoveAllBoxes();
    DashboardBox *mapBox = view->AddItem(DashboardItem::kMap);
    mapBox->SetBoxRect(0, 0, 600, 500, true, false);
    auto *map = dynamic_cast<DashboardMap *>(mapBox->GetItem());
    // Only the three parameters are set, so the map keeps its default size. In the log frame built
    // with frame = 5001 they hold 5001, 10002 % 8000 = 2002 and 15003 % 8000 = 7003.
    DashboardMap spanned;
    spanned.GetInfo().column_pid.uniqueId = wxS("SAE.P0");
    spanned.GetInfo().row_pid.uniqueId = wxS("SAE.P1");
    spanned.GetInfo().cell_value_pid.uniqueId = wxS("SAE.P2");
    *map = spanned;
    ProcessEvents();
    Report("default map, one frame", FrameMilliseconds(view), kFrameBudgetMs);

    {
        // The dialog lives on the stack in its own block, so it is gone before its parent frame is
        // destroyed. It is never shown modally; the code sets the field itself.
        MapSettingsDialog dialog(frame, MapSettingsDialog::kId, wxS("Map Settings"),
                                 wxDefaultPosition, wxSize(400, 300), wxCAPTION);
        DashboardMap large;
        large.GetInfo().column_count = 100;
        large.GetInfo().row_count = 100;
        dialog.SetMap(large);
        auto *minimum = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(MapSettingsDialog::IdMinimumValue));
        int typed = 0;
        // SetValue sends a text event, unlike ChangeValue, so the dialog's handlers run inside the
        // timed call. Counting typed from 1 to 20 gives each round a different text.
        const double keystroke = Milliseconds(
            [&] { minimum->SetValue(wxString::Format(wxS("%d"), ++typed)); }, 20);
        Report("keystroke in the map dialog, 100 x 100 map", keystroke, kKeystrokeBudgetMs);
    }

    // A copy is used because the load measurement calls ReadXml on it, which leaves spanned
    // unchanged.
    DashboardMap mapTemplate = spanned;
    TemplateRatio("map", u"virtual_map_template",
                  [&](TiXmlElement *root) { mapTemplate.WriteXml(root); },
                  [&](TiXmlElement *root) { mapTemplate.ReadXml(root); });
    DashboardTable tableTemplate(rows);
    TemplateRatio("table", u"virtual_table_template",
                  [&](TiXmlElement *root) { tableTemplate.WriteXml(root); },
                  [&](TiXmlElement *root) { tableTemplate.ReadXml(root); });

    // Destroy only schedules a top-level window for deletion. The idle passes that follow carry it
    // out, which must happen before wxEntryCleanup takes the toolkit down.
    frame->Destroy();
    ProcessEvents();
    CurrentLogFile::Clear();
    wxEntryCleanup();
    return 0;
}
