#pragma once
// A road test whose program must really die or really end (SIGKILL, SIGTERM) runs this test
// program again as a child: the same executable, one test picked by its filter, and an
// environment variable that tells the child's half of the test to run and where to report.
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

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
