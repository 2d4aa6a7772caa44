// The application's technical log: every console line in memory for the whole run, mirrored
// line by line into a file once sequential writing starts, and saved as enciphered reports.
#include "brevik/app/torvaneapp.h"

#include <wx/thread.h>

#include "base/codec/pfilecrypto.h"
#include "base/core/pscopedlock.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"

namespace {

// Codec type of technical reports and of the mirrored file.
constexpr int32_t kTechReportCodecType = 103;

PStringA ToUtf8(const wxString &text)
{
    PStringA out;
    WideToUtf8(PString(text).GetData(), out);
    return out;
}

void WriteAll(PFile &file, const PStringA &bytes)
{
    uint32_t done = 0;
    file.Write(bytes.GetData(), static_cast<uint32_t>(bytes.GetLength()), done);
}

} // namespace

void TorvaneApp::AppendTechLogLine(const wxString &line)
{
    PScopedLock guard(m_techLogLock);
    PStringA bytes = ToUtf8(line);
    bytes.Append('\n');
    m_techLog.Append(bytes);
    if (!m_sequentialWriting || !m_sequentialFile)
        return;
    WriteAll(*m_sequentialFile, bytes);
    m_sequentialFile->Flush();
}

bool TorvaneApp::StartSequentialWriting(const PString &path)
{
    PScopedLock guard(m_techLogLock);
    m_sequentialFile.reset();
    // The mirror is written straight into its file, not through a temporary file renamed at
    // close: it exists to survive a crash that leaves no time to close it.
    auto disk = std::make_unique<PFileStdio>();
    if (disk->Open(path, PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        return false;
    auto file = std::make_unique<PFileCrypto>();
    // The enciphered layer owns the disk file from here on, also when attaching fails.
    if (file->Attach(disk.release(), true, false, kTechReportCodecType) != PFILE_SUCCESS)
        return false;
    m_sequentialFile = std::move(file);
    m_sequentialWriting = true;
    WriteAll(*m_sequentialFile, m_techLog);
    PStringA enabling;
    enabling.Printf("Enabling sequential writing to file: %s\n", ToUtf8(path.ToWxString()).GetData());
    WriteAll(*m_sequentialFile, enabling);
    m_sequentialFile->Flush();
    return true;
}

bool TorvaneApp::SaveTechnicalReport(const PString &path, bool fatalException)
{
    PScopedLock guard(m_techLogLock);
    if (fatalException) {
        PStringA stamp = ToUtf8(FormatLogTimestamp());
        PStringA fatal;
        fatal.Printf("Fatal exception occurred on: %s", stamp.GetData());
        m_techLog.Append(fatal);
        PStringA thread;
        thread.Printf("wxThread::IsMain() = %d\n", wxThread::IsMain() ? 1 : 0);
        m_techLog.Append(thread);
        m_techLog.Append("A fatal exception has occurred! Generating technical report...\n");
    }
    PStringA saving;
    saving.Printf("Saving techlog: %s\n", ToUtf8(path.ToWxString()).GetData());
    m_techLog.Append(saving);
    return SaveBufferToPath(path, m_techLog.GetData(), static_cast<uint64_t>(m_techLog.GetLength()),
                            kTechReportCodecType) == PFILE_SUCCESS;
}

PStringA TorvaneApp::GetTechLogText()
{
    PScopedLock guard(m_techLogLock);
    return m_techLog;
}

void AppendLineToAppTechLog(const wxString &line)
{
    if (TorvaneApp *app = GetApp())
        app->AppendTechLogLine(line);
}
