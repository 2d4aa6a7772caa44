// The dashboard editor: a canvas paint at 1280 x 800 of a dashboard of 20 bound objects (ten
// needles with their pointers, ten texts) with a needle selected, so the outline, the box and
// the transform control boxes are drawn (against 5 ms), once from the layer images and once with
// every layer redrawn; a tree rebuild with its labels plus the grid fill for a dashboard of 2,000
// objects and the repaints of both windows (against 100 ms); and the processor time an idle
// editor takes over a few seconds while its selection outline crawls (process CPU time over wall
// time). Needs a display (xvfb-run).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/core/quentprompts.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quenttext.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kBoundObjects = 20;
constexpr int kTreeObjects = 2000;
constexpr double kPaintBudgetMs = 5.0;
constexpr double kTreeBudgetMs = 100.0;
constexpr int kIdleSeconds = 3;

std::u16string Pid(int index)
{
    const std::string id = "SAE.P" + std::to_string(index);
    return std::u16string(id.begin(), id.end());
}

// Ten needles holding a pointer each and ten texts, every one bound to a parameter of its own.
QuentNeedle *BuildBoundDashboard(Quentboard &board)
{
    QuentNeedle *first = nullptr;
    for (int i = 0; i < kBoundObjects / 2; ++i) {
        auto *needle = new QuentNeedle;
        needle->SetCenterPoint(PGPoint{10.0 + (i % 5) * 20, 25.0 + (i / 5) * 50});
        needle->SetRange(0, 8000);
        needle->GetObdiiValue()->SetPid(PString(Pid(i).c_str()));
        auto *pointer = new QuentRectangle;
        pointer->SetCenterPoint(PGPoint{needle->GetCenterPoint().x + 4, needle->GetCenterPoint().y});
        pointer->SetSize(PGSize{8, 1});
        pointer->GetBrush().SetColor(PGColor(220, 0, 0, 255));
        needle->AddChild(pointer);
        needle->SetTestValue(board, 10.0 * i);
        board.GetChildAt(1)->AddChild(needle);
        if (!first)
            first = needle;
    }
    for (int i = 0; i < kBoundObjects / 2; ++i) {
        auto *text = new QuentText;
        text->SetUseLiveValue(true);
        text->SetText(u"%.0f");
        text->GetObdiiValue()->SetPid(PString(Pid(kBoundObjects / 2 + i).c_str()));
        text->SetPosition(PGPoint{10.0 + (i % 5) * 20, 40.0 + (i / 5) * 50});
        board.GetChildAt(1)->AddChild(text);
    }
    return first;
}

// 2,000 objects: 100 containers of 19 shapes each under the foreground.
void BuildLargeDashboard(Quentboard &board)
{
    int made = 0;
    while (made < kTreeObjects) {
        auto *group = new QuentContainer;
        group->SetDescription(PString(wxString::Format("Group %d", made)));
        ++made;
        for (int i = 0; i < 19 && made < kTreeObjects; ++i, ++made) {
            auto *shape = new QuentRectangle;
            shape->SetCenterPoint(PGPoint{double(made % 100), double(made / 20 % 100)});
            shape->SetSize(PGSize{1, 1});
            group->AddChild(shape);
        }
        board.GetChildAt(1)->AddChild(group);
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

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void ProcessEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

// The editor keeps its window placement in the configuration folder: a folder of the run's own,
// removed at the end.
bool UsePrivateConfigFolder(std::string &made)
{
    char folder[] = "/tmp/morvexeditor_bench_XXXXXX";
    if (!mkdtemp(folder))
        return false;
    made = folder;
    setenv("HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    return true;
}

} // namespace

int main(int, char **argv)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("morvexeditor_bench: needs a display; run it under xvfb-run -a\n");
        return 0;
    }
    std::string home;
    if (!UsePrivateConfigFolder(home))
        return 1;
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char *args[] = {argv[0], nullptr};
    if (!wxEntryStart(argc, args))
        return 1;
    wxInitAllImageHandlers();
    QuentSetPrompts(QuentSilentPrompts());

    QuentOpenEditor();
    DashEditFrame *editor = QuentGetEditor();
    if (!editor) {
        std::printf("morvexeditor_bench: the editor did not open\n");
        return 1;
    }
    editor->Maximize(false);
    ProcessEvents();
    QuentboardView *view = editor->GetView();
    view->SetClientSize(kWidth, kHeight);
    ProcessEvents();
    if (view->GetClientSize() != wxSize(kWidth, kHeight)) {
        std::printf("morvexeditor_bench: the canvas is %dx%d, not %dx%d\n", view->GetClientSize().x,
                    view->GetClientSize().y, kWidth, kHeight);
        return 1;
    }

    // The canvas paint with a needle selected.
    QuentNeedle *selected = BuildBoundDashboard(editor->GetDashboard());
    editor->GetObjectView()->RebuildTree();
    editor->GetObjectView()->SelectObject(selected);
    view->UpdateSelectionDisplay();
    wxBitmap picture(kWidth, kHeight);
    const auto paint = [&] {
        wxMemoryDC dc(picture);
        view->PaintTo(dc);
    };
    const double cachedMs = Milliseconds(paint, 200);
    const double redrawnMs = Milliseconds(
        [&] {
            editor->GetDashboard().Invalidate(true);
            paint();
        },
        50);
    std::printf("editor canvas %dx%d, %d bound objects, outline and handles: paint %.2f ms from the layer "
                "images, %.2f ms with every layer redrawn (budget %.0f ms)\n",
                kWidth, kHeight, kBoundObjects, cachedMs, redrawnMs, kPaintBudgetMs);

    // The idle editor: its timer and the crawling outline.
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessSeconds();
    {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent &) { loop.Exit(); });
        stop.StartOnce(kIdleSeconds * 1000);
        loop.Run();
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    const double cpu = ProcessSeconds() - cpuStart;
    std::printf("idle editor with a selection, %.1f s: %.1f %% of one core (process CPU %.3f s)\n", wall.count(),
                100.0 * cpu / wall.count(), cpu);

    // Tree rebuild with labels and the grid fill of a selected object, 2,000 objects.
    editor->GetDashboard() = Quentboard();
    BuildLargeDashboard(editor->GetDashboard());
    DashObjectView *tree = editor->GetObjectView();
    QuentObject *last = editor->GetDashboard().GetChildAt(1)->GetLastChild();
    const double treeMs = Milliseconds(
        [&] {
            tree->RebuildTree();
            tree->RefreshLabels();
            tree->SelectObject(last->GetLastChild());
            // The repaints the author waits for.
            tree->GetTree()->Update();
            editor->GetObjectProperties()->GetPropertyGrid()->Update();
        },
        10);
    std::printf("object tree of %d objects: rebuild, labels, grid fill and repaints %.2f ms (budget %.0f ms), %u items\n",
                kTreeObjects, treeMs, kTreeBudgetMs, unsigned(tree->GetTree()->GetCount()));
    const double rebuildMs = Milliseconds([&] { tree->RebuildTree(); }, 10);
    const double labelsMs = Milliseconds([&] { tree->RefreshLabels(); }, 10);
    const double fillMs = Milliseconds(
        [&] {
            tree->SelectObject(last);
            tree->SelectObject(last->GetLastChild());
        },
        10);
    std::printf("  of which: rebuild %.2f ms, labels %.2f ms, two selections with their grid fills %.2f ms\n",
                rebuildMs, labelsMs, fillMs);

    editor->SetModified(false);
    QuentCloseEditor();
    ProcessEvents();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
