#pragma once
// The abstract archive: a container of named entries kept in one PFile. Entries are listed by
// wildcard, read by extracting them whole into a file of their own, and written through a file
// that adds the entry when it is closed. Archives never throw; every operation gives a code.
#include "base/files/pfile.h"

#include <cstdint>
#include <memory>

class PString;

// A failure inside the zip library (beyond the PFile codes).
enum : PFileResult {
    PARCHIVE_ERR_ZIP = 80,
};

// Archive open flags: exactly one of them.
enum : uint32_t {
    PARCHIVE_OPEN_READ = 1,
    PARCHIVE_OPEN_WRITE = 2,
};

// Values of PArchive::GetType.
enum : int {
    PARCHIVE_TYPE_BASE = 0,
    PARCHIVE_TYPE_ZIP = 2,
};

class PArchive {
public:
    PArchive() = default;
    PArchive(const PArchive &) = delete;
    PArchive &operator=(const PArchive &) = delete;
    virtual ~PArchive() = default;

    virtual int GetType() const { return PARCHIVE_TYPE_BASE; }

    // Opens the archive kept in file (read or write flag). When owned, the archive deletes the
    // file when it closes, also when this open fails.
    virtual PFileResult Open(PFile *file, uint32_t flags, bool owned) = 0;
    // Opens the disk file at path with access and mode, then the archive over it (owned).
    virtual PFileResult OpenPath(const PString &path, uint32_t access, uint32_t mode) = 0;
    virtual PFileResult Close() = 0;
    // Reading (flag 1): file receives the entry's whole content, positioned at its start.
    // Writing (flag 2): file receives a new file whose bytes become the entry when it is closed.
    // The caller owns the file in both cases.
    virtual PFileResult OpenEntry(const PString &name, uint32_t flags, uint32_t mode,
                                  std::unique_ptr<PFile> &file) = 0;
    // Collects the entries whose names match the wildcard pattern (ignoring case) and gives the
    // first; false when none matches.
    virtual bool FindFirst(PString &name, const PString &pattern) = 0;
    // The next name of the collection; false at its end.
    virtual bool FindNext(PString &name) = 0;

    // Wildcard match of a whole entry name: '*' any run of characters (also '/'), '?' one
    // character, '[...]' one character of a set with ranges ("a-z"), negated by a leading '!'
    // or '^'. Letters compare ignoring case. Runs in time bounded by the product of the lengths.
    static bool MatchWildcard(const char16_t *pattern, const char16_t *name);
    // True when an entry name stays inside the folder it would be extracted to: not empty, not
    // absolute ('/' or '\\' first, or a drive letter), and without a ".." part between either
    // kind of separator. Callers that map entry names onto disk paths must check this first.
    static bool IsSafeEntryName(const char16_t *name);
};
