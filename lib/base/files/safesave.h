#pragma once
// Saving a file through a temporary file beside it: the new content is written to a file made
// with mkstemp in the target's folder and renamed over the target only when it is complete, so a
// failed save never loses the old file.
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
    // Renames the complete temporary file (its stream closed) over the target; 7 on failure, when
    // the temporary file is removed and the target left as it was.
    PFileResult Commit();
    // Removes the temporary file; the target is left as it was.
    void Abandon();

private:
    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1; // descriptor of the stream, owned by the stream
};
