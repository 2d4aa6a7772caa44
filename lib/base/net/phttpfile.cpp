/*
 * Passes an HTTP response body from the client to its reader through a first-in, first-out memory
 * buffer: the client fills it with AppendBody and Read drains it. Read also drives the exchange,
 * stepping the client when the buffer is empty. After DetachFromClient has cleared the client
 * pointer, buffered bytes stay readable and m_endResult follows them.
 */
#include "base/net/phttpfile.h"

#include "base/net/phttpclient.h"
#include "base/text/pstring.h"

PHttpFile::PHttpFile(PHttpClient *client) : m_client(client)
{
    m_buffer.OpenFifo();
}

PHttpFile::~PHttpFile()
{
    // A detached file has a null m_client, so destroying it leaves the client alone.
    if (m_client)
        m_client->Reset(true);
}

PFileResult PHttpFile::Open(const PString &, uint32_t, uint32_t)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::Close()
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::Write(const void *, uint32_t, uint32_t &done)
{
    done = 0;
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::Seek(int64_t, int)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::Tell(int64_t &)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::SetSize(int64_t)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult PHttpFile::Flush()
{
    return PFILE_ERR_NOT_SUPPORTED;
}

uint64_t PHttpFile::GetBuffered() const
{
    int64_t size = 0;
    // GetDataSize is not const in the memory file; the size query does not change it.
    if (const_cast<PFileMemoryBuffer &>(m_buffer).GetDataSize(size) != PFILE_SUCCESS || size < 0)
        return 0;
    return static_cast<uint64_t>(size);
}

PFileResult PHttpFile::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!buffer && bytes > 0)
        return PFILE_ERR_NULL_BUFFER;
    if (bytes == 0)
        return PFILE_SUCCESS;
    // The exchange's status matters only once the buffer is empty, so bytes received before a
    // failure are still delivered.
    if (GetBuffered() == 0 && m_client) {
        if (!m_client->IsBusy())
            return m_client->GetStatus() == 0 ? PFileResult(PFILE_ERR_EOF)
                                              : PFileResult(PFILE_ERR_HTTP);
        m_client->Step();
    }
    if (GetBuffered() > 0)
        return m_buffer.Read(buffer, bytes, done);
    // m_client is tested again because the file may have been detached during Step. Success with
    // done 0 means nothing has arrived yet, not the end, so the caller reads again.
    return m_client ? PFILE_SUCCESS : m_endResult;
}

PFileResult PHttpFile::GetSize(int64_t &size)
{
    size = 0;
    if (!m_client)
        return PFILE_ERR_HTTP;
    if (!m_client->HasBody())
        return PFILE_ERR_NOT_OPEN;
    if (m_client->GetContentLength() < 0)
        return PFILE_ERR_NOT_SUPPORTED;
    size = m_client->GetContentLength();
    return PFILE_SUCCESS;
}

bool PHttpFile::AtEnd() const
{
    // Unread bytes keep the file open even after the exchange has ended.
    return GetBuffered() == 0 && (!m_client || !m_client->IsBusy());
}

bool PHttpFile::IsEof()
{
    return AtEnd();
}

bool PHttpFile::IsOpen() const
{
    return !AtEnd();
}

PFileResult PHttpFile::AppendBody(const void *bytes, uint32_t count)
{
    uint32_t done = 0;
    PFileResult rc = m_buffer.Write(bytes, count, done);
    // A short write counts as a failure, since the missing bytes would leave a gap in the body.
    if (rc == PFILE_SUCCESS && done != count)
        rc = PFILE_ERR_WRITE;
    return rc;
}

void PHttpFile::DetachFromClient(PFileResult endResult)
{
    m_client = nullptr;
    m_endResult = endResult;
}
