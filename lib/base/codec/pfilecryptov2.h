#pragma once
// Enciphered files of the second on-disk format, the only one written: little-endian integers,
// a file header with the format byte 2, and an end record with the total plain length and the
// block count. A first-format file met while opening for reading is read through the base class
// until the file is closed.
#include "base/codec/pfilecryptov1.h"

class PFileCryptoV2 : public PFileCryptoV1 {
public:
    PFileCryptoV2();
    ~PFileCryptoV2() override;

    PFileResult GetSize(int64_t &size) override;
    bool IsEof() override;
    PFileResult Attach(PFile *inner, bool owned, bool reading, int32_t codecType) override;

protected:
    PFileResult WriteTrailer() override;

private:
    PFileResult BeginReadingV2();
    bool IsFirstFormat() const { return m_bigEndian; }
    bool HasEndRecord() const;
};
