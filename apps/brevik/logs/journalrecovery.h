#pragma once
// The next start after a crash: every recording journal left in the application-data folder is
// read into the log and kept in the fleet database as an autosaved log, as a close that cannot
// ask keeps a recording, and the user is told how many frames came back under which name. Every
// whole record is read, past damage too; a journal is removed only once everything whole in it
// is stored. One that cannot be read whole is renamed aside, and one that cannot be opened (or a
// folder in its place) is left where it is; each is named with its path and its cause.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/documents/journalrecord.h"

#include <wx/string.h>

class LogFileController;
class wxWindow;

// What kept a journal from being read whole.
enum JournalProblem {
    kJournalNoProblem = 0,
    kJournalEmpty,         // no byte in it: removed
    kJournalIsFolder,      // a folder (or another non-file) has a journal's name: left alone
    kJournalCannotOpen,    // open refused (error): left alone
    kJournalCannotRead,    // opened, but reading failed (error): left alone
    kJournalNotAJournal,   // does not start as a journal does: kept aside
    kJournalDamagedPart,   // damaged part-way; the whole records around the damage were read
};

struct JournalRecoveryOutcome {
    std::string journalPath;
    uint32_t frames = 0;
    // The fleet database row the frames were saved as; empty when none was saved.
    PString logName;
    // Where a journal that could not be read whole was put; empty when it was removed.
    std::string keptAs;
    JournalReadStatus status = kJournalReadEnd;
    JournalProblem problem = kJournalNoProblem;
    // The system's error of kJournalCannotOpen and kJournalCannotRead.
    int error = 0;
    // Frames the journal numbered and the damage took, and the damaged bytes skipped.
    uint32_t lostFrames = 0;
    size_t damagedBytes = 0;
    // Whether the journal file is gone: everything whole in it is stored.
    bool removed = false;
};

// What a journal read gives.
struct JournalReadResult {
    JournalReadStatus status = kJournalReadEnd;
    uint32_t frames = 0;
    uint32_t lostFrames = 0;
    size_t damagedBytes = 0;
    // The system's error when the file could not be read.
    int error = 0;
    bool empty = false;
};

class JournalRecovery
{
public:
    // Empties the process-wide log and reads the journal into it: every whole record, past
    // damage too (kJournalReadDamaged then), a torn last write left out. frames is the count
    // read.
    static JournalReadStatus ReadIntoLog(const std::string &path, uint32_t &frames);
    static JournalReadResult ReadIntoLog(const std::string &path);

    // The cause of an outcome's problem in a sentence, naming the journal's path; empty when
    // there is none.
    static wxString DescribeProblem(const JournalRecoveryOutcome &outcome);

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
