#pragma once
// Saving a file through a temporary file beside it: the new content is written to a file made
// with mkstemp in the target's folder and renamed over the target only when it is complete, so a
// failed save never loses the old file. A new file is its owner's alone (0600); a replaced file
// keeps its permissions.
//
// While a save runs it keeps a note in the application-data folder's "saves" folder naming its
// temporary file (path, device and inode), locked until the save ends and removed with it. A
// note nobody holds is what a save that was killed left behind: its temporary file, and only
// that one, may be removed (RemoveInterruptedSaveTemporaries of the application).
#include <cstdio>
#include <string>

#include "base/files/pfile.h"

class PString;

class PSafeSave {
public:
    PSafeSave() = default;
    ~PSafeSave();
    PSafeSave(const PSafeSave &) = delete;
    PSafeSave &operator=(const PSafeSave &) = delete;
    PSafeSave(PSafeSave &&other) noexcept;
    PSafeSave &operator=(PSafeSave &&other) noexcept;

    // Creates the temporary file for a target opened with the open mode (create-new: 15 when the
    // target exists; truncate-existing: 14 when it does not; create-always; any other mode 13).
    // 1 when the temporary file cannot be made. On success stream is the open temporary file; the
    // caller hands it to a file object, which closes it.
    PFileResult Begin(const PString &path, uint32_t mode, FILE *&stream);
    // True between Begin and Commit or Abandon.
    bool IsActive() const { return !m_tempPath.empty(); }
    // Forces the written bytes to the disk; call while the stream is still open. 16 on failure.
    PFileResult Sync();
    // Renames the complete temporary file (its stream closed) over the target, and after a Sync
    // forces the folder's entries to the disk too; 7 when the rename fails, when the temporary
    // file is removed and the target left as it was; 16 when the folder could not be forced to
    // the disk (the target is the new file, but a power cut may still bring back the old one).
    PFileResult Commit();
    // Removes the temporary file; the target is left as it was.
    void Abandon();

    // The folder of the notes of running saves, with a trailing "/".
    static PString GetNoteFolder();
    // The first line of every note.
    static const char *NoteHeader();

private:
    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1; // descriptor of the stream, owned by the stream
    bool m_synced = false; // Sync forced the bytes to the disk: Commit forces the name too
    std::string m_notePath;
    int m_noteFd = -1; // owned; its lock tells a start-up that this save still runs

    void WriteNote(int tempFd);
    void DropNote();
};
