/*
 * Runs argument lists through ExamineCommandLine and checks the verdict together with the text
 * meant for each output stream. A start prints nothing, help and version answer on standard
 * output, and a refusal answers on standard error. The usage text is also checked by itself.
 */
#include "brevik/app/commandlineoptions.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    // Passed on unchanged and without the program name: the empty list stands for a plain start.
    std::vector<std::string> arguments;
    CommandLineVerdict verdict;
    const char *outHolds; // a text standard output must hold ("" for nothing printed)
    const char *errHolds; // likewise for standard error
};

// A toolkit option may take its value after "=" or as the next argument, so "brevik" after --name
// is accepted while the lone "somefile" is refused. Help wins over the unknown option that follows
// it.
const Case kCases[] = {
    {{}, CommandLineVerdict::Start, "", ""},
    {{"-nocalcpids"}, CommandLineVerdict::Start, "", ""},
    {{"-nocalcpids", "-enable7Ex_22_FCxxpids"}, CommandLineVerdict::Start, "", ""},
    {{"--display=:3", "--name", "brevik", "--g-fatal-warnings"}, CommandLineVerdict::Start, "", ""},
    {{"--help"}, CommandLineVerdict::ExitSuccess, "-enable7Ex_22_FCxxpids", ""},
    {{"-h"}, CommandLineVerdict::ExitSuccess, "-nocalcpids", ""},
    {{"-nocalcpids", "--help", "--bogus"}, CommandLineVerdict::ExitSuccess, "Usage: brevik", ""},
    {{"--version"}, CommandLineVerdict::ExitSuccess, "Brevik Professional v", ""},
    {{"--bogus"}, CommandLineVerdict::ExitUsage, "", "unknown option '--bogus'"},
    {{"-nocalcpids", "somefile"}, CommandLineVerdict::ExitUsage, "", "Usage: brevik"},
    // A value option at the end has no value: not the toolkit's, so refused.
    {{"--display"}, CommandLineVerdict::ExitUsage, "", "unknown option '--display'"},
    // Switches are taken as the application object's parser spells them, and no other way.
    {{"--nocalcpids"}, CommandLineVerdict::ExitUsage, "", "unknown option '--nocalcpids'"},
    {{"-help"}, CommandLineVerdict::ExitUsage, "", "--help"},
};

TEST(CommandLineOptions, AnswersHelpVersionAndUnknownOptionsBeforeStarting)
{
    for (const Case &c : kCases) {
        std::string joined;
        for (const std::string &a : c.arguments)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const CommandLineAnswer answer = ExamineCommandLine(c.arguments);
        EXPECT_EQ(answer.verdict, c.verdict);
        // The empty text needs its own branch, since find("") succeeds in any string and would not
        // prove that nothing was printed.
        if (*c.outHolds)
            EXPECT_NE(answer.out.find(c.outHolds), std::string::npos) << answer.out;
        else
            EXPECT_TRUE(answer.out.empty()) << answer.out;
        if (*c.errHolds)
            EXPECT_NE(answer.err.find(c.errHolds), std::string::npos) << answer.err;
        else
            EXPECT_TRUE(answer.err.empty()) << answer.err;
    }
}

TEST(CommandLineOptions, UsageNamesBothSwitchesWithWhatTheyDo)
{
    const std::string usage = CommandLineUsage("brevik");
    // The line break and six-space indent are part of the match, so a change to the usage layout
    // fails here.
    EXPECT_NE(usage.find("-nocalcpids\n      do not load the calculated parameters"), std::string::npos);
    EXPECT_NE(usage.find("-enable7Ex_22_FCxxpids\n      add the built-in Mode $22"), std::string::npos);
    EXPECT_NE(usage.find("--version"), std::string::npos);
}

} // namespace
