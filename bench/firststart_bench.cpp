// The first start as the user sees it: the real program is started in a fresh home on the
// display, and the screen is read back every few milliseconds from the program's start. Prints
// when the splash screen is first drawn, how long any of the program's windows stood on the
// screen undrawn (one solid colour, the "black window") and which window it was, and when the
// first box appeared.
// Run under xvfb-run -a (a display of its own: every window on it is the program's).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSplashTargetSeconds = 0.2;
constexpr double kWatchSeconds = 10.0;
constexpr int kPollMs = 5;
constexpr int kSampleStep = 4;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string WindowName(Display *display, Window window)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return std::string();
    std::string text(name);
    XFree(name);
    return text;
}

// The number of colours the window's pixels show, on a sampling grid, up to a few: one colour is
// a window the program has not drawn yet.
int ColoursShown(Display *display, Window window, int width, int height)
{
    XImage *image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image)
        return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < height && colours.size() < 4; y += kSampleStep)
        for (int x = 0; x < width && colours.size() < 4; x += kSampleStep)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return int(colours.size());
}

struct ShownWindow
{
    std::string name;
    bool drawn = false;
};

// The program's mapped top-level windows as they are now.
std::vector<ShownWindow> ShownWindows(Display *display)
{
    std::vector<ShownWindow> shown;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    // A window that goes while it is read raises an error the default handler would exit on.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput ||
            attributes.width < 50 || attributes.height < 50)
            continue;
        ShownWindow window;
        window.name = WindowName(display, children[i]);
        window.drawn = ColoursShown(display, children[i], attributes.width, attributes.height) > 1;
        shown.push_back(window);
    }
    if (children)
        XFree(children);
    return shown;
}

pid_t StartProgram(const std::string &home)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    execl(BREVIK_PROGRAM, BREVIK_PROGRAM, static_cast<char *>(nullptr));
    _exit(127);
}

void StopProgram(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

struct Figures
{
    double splashShown = -1;
    double splashDrawn = -1;
    double mainShown = -1;
    double firstBox = -1;
    double undrawnTotal = 0;
    double undrawnLongest = 0;
    // The window that stood undrawn in the longest stretch (the first one seen in it).
    std::string undrawnLongestName;
};

void EndUndrawnStretch(Figures &figures, double length, const std::string &name)
{
    figures.undrawnTotal += length;
    if (length <= figures.undrawnLongest)
        return;
    figures.undrawnLongest = length;
    figures.undrawnLongestName = name;
}

Figures Watch(Display *display, pid_t child, Clock::time_point start)
{
    Figures figures;
    double undrawnSince = -1;
    std::string undrawnName;
    double last = 0;
    while (SecondsSince(start) < kWatchSeconds && figures.firstBox < 0) {
        const double now = SecondsSince(start);
        bool anyUndrawn = false;
        std::string firstUndrawn;
        for (const ShownWindow &window : ShownWindows(display)) {
            if (!window.drawn && !anyUndrawn)
                firstUndrawn = window.name.empty() ? "(no name)" : window.name;
            anyUndrawn |= !window.drawn;
            if (window.name == "Splash Screen") {
                if (figures.splashShown < 0)
                    figures.splashShown = now;
                if (window.drawn && figures.splashDrawn < 0)
                    figures.splashDrawn = now;
            } else if (window.name.rfind("TORVANE", 0) == 0) {
                if (figures.mainShown < 0)
                    figures.mainShown = now;
            } else if (!window.name.empty() && window.drawn) {
                figures.firstBox = now;
            }
        }
        if (anyUndrawn && undrawnSince < 0) {
            undrawnSince = now;
            undrawnName = firstUndrawn;
        }
        if (!anyUndrawn && undrawnSince >= 0) {
            EndUndrawnStretch(figures, now - undrawnSince, undrawnName);
            undrawnSince = -1;
        }
        last = now;
        if (waitpid(child, nullptr, WNOHANG) == child)
            break;
        usleep(kPollMs * 1000);
    }
    if (undrawnSince >= 0)
        EndUndrawnStretch(figures, last - undrawnSince, undrawnName);
    return figures;
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("firststart_bench: needs a display; run it under xvfb-run -a\n");
        return 0;
    }
    char folder[] = "/tmp/brevik-firststart-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string home(folder);
    const Clock::time_point start = Clock::now();
    const pid_t child = StartProgram(home);
    const Figures figures = Watch(display, child, start);
    StopProgram(child);
    XCloseDisplay(display);
    std::system(("rm -rf '" + home + "'").c_str());

    std::printf("splash mapped %.3f s, drawn %.3f s; main window mapped %.3f s; first box %.3f s\n",
                figures.splashShown, figures.splashDrawn, figures.mainShown, figures.firstBox);
    std::printf("windows shown undrawn: %.3f s in all, longest %.3f s (%s)\n", figures.undrawnTotal,
                figures.undrawnLongest,
                figures.undrawnLongestName.empty() ? "none" : figures.undrawnLongestName.c_str());
    const bool splashInTime =
        figures.splashDrawn >= 0 && figures.splashDrawn <= kSplashTargetSeconds;
    // A window shown undrawn for one poll or two is the display catching up, not a black window.
    const bool neverBlack = figures.undrawnLongest < 0.05;
    std::printf("verdict first_start splash drawn %.3f s (target %.2f s: %s), longest undrawn "
                "window %.3f s (target under 0.05 s: %s)\n",
                figures.splashDrawn, kSplashTargetSeconds, splashInTime ? "PASS" : "FAIL",
                figures.undrawnLongest, neverBlack ? "PASS" : "FAIL");
    return 0;
}
