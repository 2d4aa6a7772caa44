#pragma once
// The command line as a terminal user meets it: "--help" and "--version" answer and end the
// program before any window or display is touched, and an option the program does not know is
// refused with the usage instead of being ignored. The two switches the program has and the
// toolkit's own display options pass through to the application object.
#include <string>
#include <vector>

enum class CommandLineVerdict
{
    Start,       // start the program
    ExitSuccess, // the usage or the version was printed
    ExitUsage    // an unknown option or argument: the usage went to standard error
};

// Exit codes for the two ends above, as terminal programs use them.
constexpr int kCommandLineExitSuccess = 0;
constexpr int kCommandLineExitUsage = 2;

struct CommandLineAnswer
{
    CommandLineVerdict verdict = CommandLineVerdict::Start;
    std::string out; // what goes to standard output
    std::string err; // what goes to standard error
};

// Looks at the arguments after the program's name.
CommandLineAnswer ExamineCommandLine(const std::vector<std::string> &arguments);
// The usage text, with the program's name as it was started.
std::string CommandLineUsage(const std::string &programName);
// "Brevik Professional v3.5.1 (Build 2770)".
std::string CommandLineVersion();
