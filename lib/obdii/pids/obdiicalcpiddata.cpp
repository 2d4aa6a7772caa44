#include "obdii/pids/obdiicalcpiddata.h"

#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefschema.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Where the shipped file may be: beside the executable (the build tree), then the installation's
// share folder.
std::vector<std::string> ShippedLocations()
{
    std::vector<std::string> out;
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return out;
    std::string folder(buffer, static_cast<size_t>(length));
    folder.erase(folder.find_last_of('/') + 1);
    out.push_back(folder + kObdiiCalcPidArchiveFileName);
    out.push_back(folder + "../share/brevik/" + kObdiiCalcPidArchiveFileName);
    return out;
}

} // namespace

void ObdiiCalcPidData::SetArchivePath(const PString &path)
{
    m_path = path;
    m_read = false;
    m_bytes.RemoveAll();
}

bool ObdiiCalcPidData::ReadFile(const PString &path)
{
    std::ifstream in(WideToUtf8String(path.GetData()).GetData(), std::ios::binary);
    if (!in)
        return false;
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty())
        return false;
    m_bytes.RemoveAll();
    m_bytes.SetGrowBy(static_cast<uint32_t>(data.size()));
    for (char c : data)
        m_bytes.Add(static_cast<uint8_t>(c));
    return true;
}

const PArrayUint8 *ObdiiCalcPidData::GetArchiveBytes()
{
    if (!m_read) {
        m_read = true;
        if (!m_path.IsEmpty()) {
            ReadFile(m_path);
        } else {
            for (const std::string &location : ShippedLocations()) {
                if (ReadFile(Utf8ToWideString(location.c_str())))
                    break;
            }
        }
    }
    return m_bytes.IsEmpty() ? nullptr : &m_bytes;
}
