#include "base/codec/pfilecryptov2.h"

#include <cstring>

namespace {

const uint8_t kFileMagic[4] = {'L', 'Y', 'X', 'F'};
const uint8_t kEndMagic[4] = {'L', 'Y', 'X', 'Z'};

} // namespace

PFileCryptoV2::PFileCryptoV2()
{
    m_bigEndian = false;
}

PFileCryptoV2::~PFileCryptoV2()
{
    Close();
    if (IsOpen())
        LetGo();
}

bool PFileCryptoV2::HasEndRecord() const
{
    return std::memcmp(m_end + 60, kEndMagic, 4) == 0;
}

PFileResult PFileCryptoV2::Attach(PFile *inner, bool owned, bool reading, int32_t codecType)
{
    if (!inner)
        return PFILE_ERR_NULL_ARGUMENT;
    TakeInner(inner, owned, reading, codecType);
    m_bigEndian = false;
    PFileResult rc = reading ? BeginReadingV2() : BeginWriting();
    if (rc == PFILE_SUCCESS)
        return rc;
    if (rc != PFILE_ERR_UNKNOWN_FORMAT) {
        AbortAttach();
        m_bigEndian = false;
        return rc;
    }

    // Perhaps the first format: start again from the beginning with the base reader.
    rc = inner->Seek(0, PFILE_SEEK_BEGIN);
    if (rc != PFILE_SUCCESS) {
        LetGo();
        m_bigEndian = false;
        return rc;
    }
    m_inner = nullptr; // handed on, not let go
    m_owned = false;
    rc = PFileCryptoV1::Attach(inner, owned, reading, codecType);
    if (rc != PFILE_SUCCESS)
        m_bigEndian = false;
    return rc;
}

PFileResult PFileCryptoV2::BeginReadingV2()
{
    PFileResult rc = ReadInner(m_header, PFILE_CRYPTO_RECORD_SIZE);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (std::memcmp(m_header, kFileMagic, 4) != 0)
        return PFILE_ERR_NOT_ENCIPHERED;
    if (m_header[4] != 2)
        return PFILE_ERR_UNKNOWN_FORMAT;

    std::memset(m_end, 0, sizeof(m_end));
    if (m_inner->Seek(-int64_t(PFILE_CRYPTO_RECORD_SIZE), PFILE_SEEK_END) != PFILE_SUCCESS) {
        // No end record to be had: the size stays unknown and the blocks follow the header.
        m_innerPosition = PFILE_CRYPTO_RECORD_SIZE;
        return PFILE_SUCCESS;
    }
    int64_t endPosition = -1;
    if (m_inner->Tell(endPosition) != PFILE_SUCCESS)
        endPosition = -1;
    rc = ReadInner(m_end, PFILE_CRYPTO_RECORD_SIZE);
    if (rc != PFILE_SUCCESS)
        return rc;
    rc = m_inner->Seek(PFILE_CRYPTO_RECORD_SIZE, PFILE_SEEK_BEGIN);
    if (rc != PFILE_SUCCESS)
        return rc;
    m_innerPosition = PFILE_CRYPTO_RECORD_SIZE;
    // Blocks end where a valid end record starts; a file whose end record is missing (cut short)
    // still has whole blocks up to its last byte.
    if (endPosition >= int64_t(PFILE_CRYPTO_RECORD_SIZE))
        m_dataEnd = uint64_t(endPosition) + (HasEndRecord() ? 0 : PFILE_CRYPTO_RECORD_SIZE);
    return PFILE_SUCCESS;
}

PFileResult PFileCryptoV2::WriteTrailer()
{
    std::memset(m_end, 0, sizeof(m_end));
    PutU64(m_end + 48, m_total);
    PutU32(m_end + 56, m_blocks);
    std::memcpy(m_end + 60, kEndMagic, 4);
    return WriteInner(m_end, sizeof(m_end));
}

PFileResult PFileCryptoV2::GetSize(int64_t &size)
{
    if (!IsOpen() || !m_reading || IsFirstFormat())
        return PFileCryptoV1::GetSize(size);
    if (!HasEndRecord()) {
        size = -1;
        return PFILE_ERR_NO_END_RECORD;
    }
    size = int64_t(GetU64(m_end + 48));
    return PFILE_SUCCESS;
}

bool PFileCryptoV2::IsEof()
{
    if (!IsOpen() || !m_reading || IsFirstFormat())
        return PFileCryptoV1::IsEof();
    if (!HasEndRecord())
        return true;
    return m_total >= GetU64(m_end + 48);
}
