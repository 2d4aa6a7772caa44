#include "obdii/pids/obdiicalcpiddata.h"

#include "base/files/pshareddata.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefschema.h"

#include <fstream>
#include <iterator>
#include <vector>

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
        const PString path =
            m_path.IsEmpty() ? GetSharedDataPath(PString(kObdiiCalcPidArchiveFileNameW)) : m_path;
        if (!path.IsEmpty())
            ReadFile(path);
    }
    return m_bytes.IsEmpty() ? nullptr : &m_bytes;
}
