// The technical log and its reports, decoded from the real files written to disk.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "base/codec/pfilecrypto.h"
#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/techreportcrash.h"
#include "brevik/app/threadfailure.h"
#include "support/tempdir.h"
#include "support/loopwatchdog.h"
#include "windowtestsupport.h"

namespace {

PString Wide(const std::string &path)
{
    // FromUTF8 decodes the same way in every locale; bytes that are not valid UTF-8 would give an
    // empty path.
    return PString(wxString::FromUTF8(path.c_str()));
}

// The decoded content of a report, enciphered or plain.
std::string ReadReport(const std::string &path)
{
    PFileResult rc = 0;
    std::unique_ptr<PFile> file = OpenFileAutoDetect(Wide(path), &rc);
    // A file that does not open gives a text with the result code instead of an empty string, so a
    // failed comparison prints the reason and is not mistaken for an empty report.
    if (!file)
        return "<unreadable " + std::to_string(rc) + ">";
    std::string out;
    char buffer[4096];
    uint32_t done = 0;
    // Read returns 0 on success and sets done to the bytes delivered, so the loop ends at the end
    // of the file or at the first error; after an error the part read so far is returned.
    while (file->Read(buffer, sizeof buffer, done) == 0 && done > 0)
        out.append(buffer, done);
    return out;
}

// Compares the raw bytes on disk with the decoded text: a plain file reads the same both ways. The
// answer only means something for a report that ReadReport can open, so compare its content first.
bool IsEnciphered(const std::string &path)
{
    return testsupport::ReadFileBytes(path) != ReadReport(path);
}

TEST(TechLog, FreshLogReportHoldsOnlyTheSavingLine)
{
    FreshApp app;
    testsupport::TempDir dir;
    const std::string path = dir.File("first.tr");
    ASSERT_TRUE(app->SaveTechnicalReport(Wide(path), false));
    // The report contains its own saving line, so that line enters the log before the content is
    // written out.
    EXPECT_EQ(ReadReport(path), "Saving techlog: " + path + "\n");
    EXPECT_TRUE(IsEnciphered(path));

    // A second report keeps the first saving line.
    const std::string second = dir.File("second.tr");
    ASSERT_TRUE(app->SaveTechnicalReport(Wide(second), false));
    EXPECT_EQ(ReadReport(second),
              "Saving techlog: " + path + "\n" + "Saving techlog: " + second + "\n");
}

TEST(TechLog, FatalReportOnGuiThreadHasStampedLineThreadDigitAndNotice)
{
    FreshApp app;
    testsupport::TempDir dir;
    const std::string path = dir.File("fatal.tr");
    ASSERT_TRUE(app->SaveTechnicalReport(Wide(path), true));
    const std::string text = ReadReport(path);
    // The fatal lines end the report; a line the toolkit logged before them (a display warning
    // on a loaded machine) may stand ahead of them.
    const std::string head = "Fatal exception occurred on: [";
    const size_t start = text.find(head);
    ASSERT_NE(start, std::string::npos) << text;
    // The fatal line must begin a line: it is either the first text of the report or follows a
    // newline.
    ASSERT_TRUE(start == 0 || text[start - 1] == '\n') << text;
    const size_t stampEnd = text.find("] ", start);
    ASSERT_NE(stampEnd, std::string::npos);
    // The head is 30 characters long and the stamp 12 (2+1+2+1+2+1+3), so the closing bracket
    // stands at start + 42 and the compared rest begins at start + 44.
    EXPECT_EQ(stampEnd, start + head.size() + 12) << text; // hh:mm:ss.mmm
    // substr runs to the end of the text, so this also proves that nothing follows the saving
    // line.
    EXPECT_EQ(text.substr(stampEnd + 2),
              "wxThread::IsMain() = 1\n"
              "A fatal exception has occurred! Generating technical report...\n"
              "Saving techlog: " + path + "\n");
}

TEST(TechLog, UnwritableReportPathFailsAndKeepsTheSavingLine)
{
    FreshApp app;
    testsupport::TempDir dir;
    // The temporary folder has no such subfolder, so the report cannot be created there.
    const std::string path = dir.File("missing-folder/report.tr");
    EXPECT_FALSE(app->SaveTechnicalReport(Wide(path), false));
    EXPECT_STREQ(app->GetTechLogText().GetData(), ("Saving techlog: " + path + "\n").c_str());
}

TEST(TechLog, SequentialWritingMirrorsEarlierAndLaterLinesAsUtf8)
{
    FreshApp app;
    testsupport::TempDir dir;
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        const wxString line = wxString::Format(wxS("[00:00:0%d.000] line %d"), i, i);
        app->AppendTechLogLine(line);
        expected += line.utf8_str().data() + std::string("\n");
    }
    const std::string path = dir.File("mirror.tr");
    ASSERT_TRUE(app->StartSequentialWriting(Wide(path)));
    // The enabling line comes after the ten earlier lines, and AppendTechLogLine supplies each
    // newline itself.
    expected += "Enabling sequential writing to file: " + path + "\n";
    EXPECT_EQ(ReadReport(path), expected);

    // A later line is in the file at once, while the file is still open.
    const wxString umlaut = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x84\xa2");
    // The literal above is split after \x9f because the "e" that follows would otherwise be read
    // as one more hex digit.
    app->AppendTechLogLine(umlaut);
    expected += std::string(umlaut.utf8_str().data()) + "\n";
    EXPECT_EQ(ReadReport(path), expected);
    EXPECT_NE(std::string(app->GetTechLogText().GetData()).find(umlaut.utf8_str().data()),
              std::string::npos);
}

TEST(TechLog, SequentialWritingToAnUnopenablePathFails)
{
    FreshApp app;
    testsupport::TempDir dir;
    EXPECT_FALSE(app->StartSequentialWriting(Wide(dir.File("no/such/folder.tr"))));
    app->AppendTechLogLine(wxS("still logged"));
    // The exact match shows that a failed start leaves no enabling line in the log and that
    // logging goes on in memory.
    EXPECT_STREQ(app->GetTechLogText().GetData(), "still logged\n");
}

TEST(TechLog, ConsoleLinesReachTheRunningApplicationsLog)
{
    LogInfo(u"console line for the technical log %d", 7);
    const std::string text = GetApp()->GetTechLogText().GetData();
    // This log belongs to the running application and may hold other lines, so the text is
    // searched, not compared whole; the "] " requires a bracketed prefix before the message.
    EXPECT_NE(text.find("] console line for the technical log 7\n"), std::string::npos) << text;
    FlushLogLines();
}

TEST(TechLog, ThreadFailureReportGoesIntoTheAppDataFolderNotTheCurrentOne)
{
    const std::string report =
        std::string(WideToUtf8String(GetAppDataFolder(true).GetData()).GetData()) + "virurara.tr";
    // A report left by an earlier run would satisfy the checks below; remove does not mind a
    // missing file.
    std::filesystem::remove(report);
    testsupport::TempDir cwd;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory is shared by the whole process, so it is restored before any check. An
    // empty folder as the current one makes a report written to a relative path show up at once.
    std::filesystem::current_path(cwd.Path());
    SaveThreadFailureReportToAppData(PString(kThreadFailureReportName), true);
    std::filesystem::current_path(previous);

    EXPECT_TRUE(std::filesystem::is_empty(cwd.Path()));
    const std::string text = ReadReport(report);
    EXPECT_NE(text.find("A fatal exception has occurred! Generating technical report...\n"
                        "Saving techlog: " + report + "\n"),
              std::string::npos)
        << text;
}

TEST(TechLogDeathTest, FatalSignalWritesAReadableReportAndExits)
{
    // In this style the child starts the test program anew and runs this test from its top, so the
    // lines before EXPECT_EXIT run in both processes. The removal below is harmless there, as it
    // comes before the child's crash.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string report =
        std::string(WideToUtf8String(GetAppDataFolder(true).GetData()).GetData()) + "virurara.tr";
    std::filesystem::remove(report);
    // This process only waits for the child, which runs the program's windows itself.
    const testsupport::LoopWatchdogPause pause("waits for the death test's child");
    // The child must exit with code 70, not die of the signal, and its standard error must match
    // the pattern. The report is prepared and the handler installed before the signal is raised.
    EXPECT_EXIT(
        {
            GetApp()->AppendTechLogLine(wxS("[01:02:03.004] last line before the crash"));
            PrepareCrashReport(*GetApp());
            wxHandleFatalExceptions(true);
            std::raise(SIGSEGV);
        },
        testing::ExitedWithCode(70), "technical report: .*virurara.tr");
    // The child's log is gone with its process, so the parent can judge only by the file on disk.
    const std::string text = ReadReport(report);
    EXPECT_NE(text.find("[01:02:03.004] last line before the crash\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Fatal exception occurred on: ["), std::string::npos);
    // The time stamp cannot be known ahead, so the text before it and the text after it are
    // searched separately.
    EXPECT_NE(text.find("] wxThread::IsMain() = 1\n"
                        "A fatal exception has occurred! Generating technical report...\n"
                        "Saving techlog: " + report + "\n"),
              std::string::npos)
        << text;
}

} // namespace
