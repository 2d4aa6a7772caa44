#include "brevik/logs/csvexportfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

namespace {

// Bytes gathered before each write.
constexpr size_t kWriteChunk = 64 * 1024;
// Bytes written between two hand-overs of the file's new pages to the disk.
constexpr uint64_t kWriteBehind = 16u << 20;

// Starts the disk writing the pages written so far while the export goes on, so the final
// flush to the disk has only the last pages left to wait for. Only a hint: a failure here is
// found by that flush.
class WriteBehind
{
public:
    explicit WriteBehind(FILE *stream) : m_descriptor(fileno(stream)) {}
    void Wrote(PFileStdio &file, size_t bytes)
    {
        m_written += bytes;
        if (m_descriptor < 0 || m_written - m_started < kWriteBehind)
            return;
        if (file.Flush() != PFILE_SUCCESS)
            return;
        sync_file_range(m_descriptor, static_cast<off64_t>(m_started),
                        static_cast<off64_t>(m_written - m_started), SYNC_FILE_RANGE_WRITE);
        m_started = m_written;
    }

private:
    int m_descriptor;
    uint64_t m_written = 0;
    uint64_t m_started = 0;
};

bool IsFolder(const PString &path)
{
    PStringA native;
    WideToUtf8(path.GetData(), native);
    std::string target(native.GetData(), size_t(native.GetLength()));
    struct stat st;
    // A name ending in "/" can only be a folder.
    return (!target.empty() && target.back() == '/') ||
           (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool WriteAll(PFileStdio &file, const std::string &bytes)
{
    uint32_t done = 0;
    return bytes.empty() || (file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), done) ==
                                 PFILE_SUCCESS &&
                             done == bytes.size());
}

} // namespace

void AppendCsvField(std::string &out, const wxString &text)
{
    out += '"';
    const auto utf8 = text.utf8_str();
    const char *bytes = utf8.data();
    const size_t length = utf8.length();
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            out += "\"\"";
        } else if (c == '\n') {
            // A line end inside a field is CR LF as every row's end; a CR LF stays one.
            if (i == 0 || bytes[i - 1] != '\r')
                out += '\r';
            out += '\n';
        } else {
            out += c;
        }
    }
    out += "\",";
}

CsvExportResult WriteCsvExportFile(const PString &path, int rows, int columns,
                                   const CsvCellSource &cell, const CsvRowProgress &progress)
{
    return WriteCsvExportRows(
        path, rows,
        [&cell, columns](int row, std::string &out) {
            for (int column = 0; column < columns; ++column)
                AppendCsvField(out, cell(row, column));
        },
        progress);
}

CsvExportResult WriteCsvExportRows(const PString &path, int rows, const CsvRowSource &row,
                                   const CsvRowProgress &progress)
{
    if (path.IsEmpty() || IsFolder(path))
        return CsvExportResult::kOpenFailed;
    // The stream closes before an unfinished temporary file is removed.
    PSafeSave save;
    PFileStdio file;
    FILE *stream = nullptr;
    if (save.Begin(path, PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
        return CsvExportResult::kOpenFailed;
    if (file.Attach(stream) != PFILE_SUCCESS) {
        std::fclose(stream);
        return CsvExportResult::kOpenFailed;
    }
    WriteBehind behind(stream);
    std::string buffer;
    buffer.reserve(kWriteChunk * 2);
    for (int index = 0; index < rows; ++index) {
        if (progress && !progress(index))
            return CsvExportResult::kCancelled;
        row(index, buffer);
        buffer += "\r\n";
        if (buffer.size() >= kWriteChunk) {
            if (!WriteAll(file, buffer))
                return CsvExportResult::kWriteFailed;
            behind.Wrote(file, buffer.size());
            buffer.clear();
        }
    }
    if (!WriteAll(file, buffer) || file.Flush() != PFILE_SUCCESS ||
        save.Sync() != PFILE_SUCCESS || file.Close() != PFILE_SUCCESS ||
        save.Commit() != PFILE_SUCCESS)
        return CsvExportResult::kWriteFailed;
    return CsvExportResult::kOk;
}
