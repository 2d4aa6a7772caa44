#pragma once
// A road test whose program must really die or really end (SIGKILL, SIGTERM) runs this test
// program again as a child: the same executable, one test picked by its filter, and an
// environment variable that tells the child's half of the test to run and where to report.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>

#include "support/displayevents.h"

extern char **environ;

// The child's process id, or 0 when it could not be started.
inline pid_t StartTestChild(const std::string &variable, const std::string &value,
                            const std::string &testName)
{
    const std::string assignment = variable + "=" + value;
    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(const_cast<char *>(assignment.c_str()));
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    char *arguments[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
        return 0;
    return child;
}

// Waits until done() holds or the deadline passes, while the parent's own window loop goes on
// (its events run, so the loop watchdog sees a window thread that is not held).
inline bool WaitWhileRunningEvents(const std::function<bool()> &done,
                                   std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (wxTheApp) {
            testsupport::DispatchDisplayEvents();
            wxTheApp->ProcessPendingEvents();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Waits, running the parent's events, until the child leaves the file `ready` or ends, at most
// `limit` (a liveness bound: a whole second program starts). A child that got neither far is
// killed. True when the file came while the child still ran; `status` holds an ended child's.
inline bool WaitForChildReady(pid_t child, const std::string &ready, std::chrono::seconds limit,
                              int &status)
{
    bool exited = false;
    WaitWhileRunningEvents(
        [&] {
            exited = waitpid(child, &status, WNOHANG) == child;
            return exited || std::ifstream(ready).good();
        },
        std::chrono::steady_clock::now() + limit);
    if (!exited && std::ifstream(ready).good())
        return true;
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return false;
}
