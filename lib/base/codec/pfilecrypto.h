#pragma once
// The enciphered file that callers construct, and the helpers that open a file whether it is
// enciphered or plain and save a memory block in either form.
#include <cstdint>
#include <memory>

#include "base/codec/pfilecryptov2.h"

class PFileCrypto : public PFileCryptoV2 {
public:
    PFileCrypto();
    ~PFileCrypto() override;
};

// Opens path for reading as an enciphered file, or as a plain file when it is not one. An
// enciphered file of an unknown format gives none and 53. result (optional) gets the code.
std::unique_ptr<PFile> OpenFileAutoDetect(const PString &path, PFileResult *result = nullptr);

// Layers an enciphered reader over file, which the caller holds open for reading and keeps
// owning. Gives the new reader (to be deleted by the caller before file), or, when file is not
// enciphered, file itself rewound to its start; result (optional) is 0 for both. For an
// enciphered file of an unknown format it gives none with 53 and, when deleteOn53 is set,
// deletes file.
PFile *WrapFileIfEnciphered(PFile *file, bool deleteOn53, PFileResult *result = nullptr);

// Called before each piece with the fraction written so far (0 to 1) and with 1 at the end.
using PFileSaveProgress = void (*)(double fraction, void *userData);

// Writes a memory block to path, replacing the file only once all of it is written: codec type 0
// writes it plain, any other type as an enciphered file with that type. 2 when the file cannot be
// opened, 4 when a write fails or is short, the close's code when that fails; 0 on success.
PFileResult SaveBufferToPath(const PString &path, const void *bytes, uint64_t length,
                             int32_t codecType, PFileSaveProgress progress = nullptr,
                             void *userData = nullptr);
