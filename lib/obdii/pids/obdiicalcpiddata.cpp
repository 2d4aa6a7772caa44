/*
 * Loads an archive file into memory at the first request and keeps its bytes. SetArchivePath picks
 * the file and forgets earlier bytes; with no path set, GetArchiveBytes looks in the shared data
 * folder. A failure yields null and leaves its reason in m_problem.
 */
#include "obdii/pids/obdiicalcpiddata.h"

#include "base/files/pshareddata.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefschema.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

void ObdiiCalcPidData::SetArchivePath(const PString &path)
{
    m_path = path;
    // The next request reads again, even for the same path. Pointers handed out earlier now refer
    // to an emptied array.
    m_read = false;
    m_bytes.RemoveAll();
}

bool ObdiiCalcPidData::ReadFile(const PString &path)
{
    m_readPath = path;
    const std::string native(WideToUtf8String(path.GetData()).GetData());
    // A folder opens as a stream and then throws at its first read.
    struct stat status;
    if (stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        m_problem = u"It is a folder, not a file.";
        return false;
    }
    // Cleared so that an older error is not blamed on this open; if errno stays 0, the message
    // falls back to EIO.
    errno = 0;
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        m_problem = errno == ENOENT ? PString(u"The file does not exist.")
                                    : PString(u"The system cannot read it: ") +
                                          Utf8ToWideString(std::strerror(errno ? errno : EIO));
        return false;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        m_problem = in.bad() ? PString(u"The system cannot read it: ") +
                                   Utf8ToWideString(std::strerror(errno ? errno : EIO))
                             : PString(u"The file is empty.");
        return false;
    }
    m_problem.Empty();
    m_bytes.RemoveAll();
    m_bytes.SetGrowBy(static_cast<uint32_t>(data.size()));
    for (char c : data)
        m_bytes.Add(static_cast<uint8_t>(c));
    return true;
}

const PArrayUint8 *ObdiiCalcPidData::GetArchiveBytes()
{
    if (!m_read) {
        // Set before the attempt, so a failure is remembered too: later calls return null without
        // touching the disk until SetArchivePath is called.
        m_read = true;
        const PString path =
            m_path.IsEmpty() ? GetSharedDataPath(PString(kObdiiCalcPidArchiveFileNameW)) : m_path;
        if (!path.IsEmpty())
            ReadFile(path);
        else
            m_problem = u"The shipped data folder is unknown.";
    }
    return m_bytes.IsEmpty() ? nullptr : &m_bytes;
}
