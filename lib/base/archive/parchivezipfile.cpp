#include "base/archive/parchivezipfile.h"

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"

PArchiveZipFile::PArchiveZipFile() = default;

PArchiveZipFile::~PArchiveZipFile()
{
    Close();
}

PFileResult PArchiveZipFile::OpenForWriting(PArchiveZip *archive, const PString &name)
{
    if (m_archive != nullptr) {
        return PFILE_ERR_ALREADY_OPEN;
    }
    if (archive == nullptr) {
        return PFILE_ERR_NULL_ARGUMENT;
    }
    auto buffer = std::make_unique<PFileMemoryBuffer>();
    PFileResult result = buffer->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW);
    if (result != PFILE_SUCCESS) {
        return result;
    }
    result = archive->AttachWriter(this);
    if (result != PFILE_SUCCESS) {
        return result;
    }
    m_buffer = std::move(buffer);
    m_archive = archive;
    m_writing = true;
    m_name = name;
    return PFILE_SUCCESS;
}

PFileResult PArchiveZipFile::Open(const PString &, uint32_t, uint32_t)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PArchiveZipFile::Close()
{
    if (m_archive == nullptr) {
        return PFILE_SUCCESS;
    }
    PFileResult result = PFILE_SUCCESS;
    if (m_writing) {
        int64_t size = 0;
        result = m_buffer->GetSize(size);
        if (result == PFILE_SUCCESS) {
            result = m_archive->AddEntry(m_name, m_buffer->GetData(), static_cast<uint64_t>(size));
        }
        if (result != PFILE_SUCCESS) {
            // The entry is not in the archive: say so rather than lose it quietly.
            result = PARCHIVE_ERR_ZIP;
        }
    }
    m_archive->DetachWriter(this);
    m_archive = nullptr;
    m_writing = false;
    m_buffer.reset();
    m_name.Empty();
    return result;
}

PFileResult PArchiveZipFile::Read(void *, uint32_t, uint32_t &done)
{
    done = 0;
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : PFILE_ERR_ACCESS;
}

PFileResult PArchiveZipFile::Write(const void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->Write(buffer, bytes, done);
}

PFileResult PArchiveZipFile::Seek(int64_t offset, int origin)
{
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->Seek(offset, origin);
}

PFileResult PArchiveZipFile::Tell(int64_t &position)
{
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->Tell(position);
}

PFileResult PArchiveZipFile::GetSize(int64_t &size)
{
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->GetSize(size);
}

PFileResult PArchiveZipFile::SetSize(int64_t size)
{
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->SetSize(size);
}

bool PArchiveZipFile::IsEof()
{
    return m_archive == nullptr ? true : m_buffer->IsEof();
}

bool PArchiveZipFile::IsOpen() const
{
    return m_archive != nullptr;
}

PFileResult PArchiveZipFile::Flush()
{
    return m_archive == nullptr ? PFILE_ERR_NOT_OPEN : m_buffer->Flush();
}
