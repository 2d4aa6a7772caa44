#pragma once
// Reads the rest of an open file into memory for the readers that parse a whole document.
// A file's size is only a claim (an enciphered file takes it from its end record), so the buffer
// grows as bytes really arrive and never past a cap; a file that ends before its claimed size
// fails with the code its last read gave.
#include <cstdint>
#include <string>

#include "base/files/pfile.h"

// The most bytes a whole-document reader takes in; larger (or larger-claimed) files fail.
constexpr uint64_t PFILE_READ_ALL_DEFAULT_LIMIT = 256ull * 1024 * 1024;

// Replaces out by the bytes from the file's position to its claimed size (GetSize). Fails with
// GetSize's code when the size is unknown, PFILE_ERR_SIZE_TOO_LARGE when the claim passes limit,
// and the read's code (PFILE_ERR_READ when the read gave none) when the data ends early; out is
// then empty.
PFileResult PFileReadAll(PFile &file, std::string &out, uint64_t limit = PFILE_READ_ALL_DEFAULT_LIMIT);
