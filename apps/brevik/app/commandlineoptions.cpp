#include "brevik/app/commandlineoptions.h"

#include <algorithm>
#include <cstring>

#include "brevik/app/privatelabel.h"

namespace {

// The program's own switches, spelt as the application object's parser takes them.
struct SwitchRow
{
    const char *name;
    const char *help;
};
const SwitchRow kSwitches[] = {
    {"-nocalcpids", "do not load the calculated parameters when a vehicle is selected"},
    {"-enable7Ex_22_FCxxpids",
     "add the built-in Mode $22 $FCxx parameters of the ECUs $7E0 and $7E2"},
};

// Options the toolkit takes before the program sees its command line; those marked take a value,
// either after "=" or as the next argument.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
const ToolkitOption kToolkitOptions[] = {
    {"--display", true},      {"--name", true},        {"--class", true},
    {"--gtk-module", true},   {"--gtk-debug", true},   {"--gtk-no-debug", true},
    {"--gdk-debug", true},    {"--gdk-no-debug", true}, {"--g-fatal-warnings", false},
};

bool IsSwitch(const std::string &argument)
{
    return std::any_of(std::begin(kSwitches), std::end(kSwitches),
                       [&](const SwitchRow &row) { return argument == row.name; });
}

// The number of arguments a toolkit option uses (1 or 2), or 0 when the argument is none.
size_t ToolkitOptionLength(const std::vector<std::string> &arguments, size_t index)
{
    const std::string &argument = arguments[index];
    for (const ToolkitOption &option : kToolkitOptions) {
        const size_t length = std::strlen(option.name);
        if (argument.compare(0, length, option.name) != 0)
            continue;
        if (argument.size() == length) {
            if (!option.takesValue)
                return 1;
            return index + 1 < arguments.size() ? 2 : 0;
        }
        if (option.takesValue && argument[length] == '=')
            return 1;
    }
    return 0;
}

std::string ProgramName()
{
    return "brevik";
}

} // namespace

std::string CommandLineVersion()
{
    return std::string(GetProductName().utf8_str().data()) + " " +
           GetVersionString().utf8_str().data();
}

std::string CommandLineUsage(const std::string &programName)
{
    std::string text = "Usage: " + programName + " [OPTION]...\n" +
                       "Starts " + GetProductName().utf8_str().data() +
                       ", the OBD-II diagnostics and data-acquisition program.\n\nOptions:\n";
    for (const SwitchRow &row : kSwitches)
        text += "  " + std::string(row.name) + "\n      " + row.help + "\n";
    text += "  -h, --help\n      print this help and exit\n"
            "  --version\n      print the program's name and version and exit\n"
            "\nThe toolkit's display options (such as --display=DISPLAY) are accepted too.\n";
    return text;
}

CommandLineAnswer ExamineCommandLine(const std::vector<std::string> &arguments)
{
    CommandLineAnswer answer;
    for (size_t i = 0; i < arguments.size();) {
        const std::string &argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            answer.verdict = CommandLineVerdict::ExitSuccess;
            answer.out = CommandLineUsage(ProgramName());
            return answer;
        }
        if (argument == "--version") {
            answer.verdict = CommandLineVerdict::ExitSuccess;
            answer.out = CommandLineVersion() + "\n";
            return answer;
        }
        if (IsSwitch(argument)) {
            ++i;
            continue;
        }
        if (const size_t used = ToolkitOptionLength(arguments, i)) {
            i += used;
            continue;
        }
        answer.verdict = CommandLineVerdict::ExitUsage;
        answer.err = ProgramName() + ": unknown option '" + argument + "'\n" +
                     CommandLineUsage(ProgramName());
        return answer;
    }
    return answer;
}
