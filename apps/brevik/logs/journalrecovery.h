#pragma once
// The next start after a crash: every recording journal left in the application-data folder is
// read into the log and kept in the fleet database as an autosaved log, as a close that cannot
// ask keeps a recording, and the user is told how many frames came back under which name. A
// journal that cannot be read is renamed aside and named, never deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/documents/journalrecord.h"

class LogFileController;
class wxWindow;

struct JournalRecoveryOutcome {
    std::string journalPath;
    uint32_t frames = 0;
    // The fleet database row the frames were saved as; empty when none was saved.
    PString logName;
    // Where a journal that could not be read whole was put; empty when it was removed.
    std::string keptAs;
    JournalReadStatus status = kJournalReadEnd;
};

class JournalRecovery
{
public:
    // Empties the process-wide log and reads the journal into it: every whole record before
    // the first damaged or torn one. frames is the count read.
    static JournalReadStatus ReadIntoLog(const std::string &path, uint32_t &frames);

    // Recovers each journal in folder that no running program holds.
    static std::vector<JournalRecoveryOutcome> RecoverAll(const std::string &folder,
                                                          LogFileController &controller);

    // The box of each outcome that has something to tell.
    static void Announce(const std::vector<JournalRecoveryOutcome> &outcomes, wxWindow *parent);

    // The start-up step: recovers what an earlier run left, says so, then starts this run's
    // journal in the application-data folder.
    static void RunAtStartUp(LogFileController &controller, wxWindow *parent);

private:
    static JournalRecoveryOutcome RecoverOne(const std::string &path, int lockedFd,
                                             LogFileController &controller);
};
