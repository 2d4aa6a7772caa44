#pragma once
// The program's built-in image archive: a zip file of PNG pictures compiled into the program as a
// constant block, looked up by entry name ("images/folder.png"). Nothing is read from disk. The
// toolkit bitmaps made from these bytes live in the images library; this layer only finds them.
#include <cstdint>
#include <memory>

#include "base/files/pfile.h"

class PArchiveZip;
class PMemoryBuffer;
class PString;

// The whole archive block and its size in bytes.
const unsigned char *GetImageArchiveData(uint64_t &bytes);

// Opens archive for reading over the built-in block, with entries extracted into memory.
PFileResult OpenImageArchive(PArchiveZip &archive);

// The entry whose name equals name (same length, same characters, letter case counts) after the
// native path separators are turned into the archive's "/": on this system '/' already is the
// native one, so a name written with '\\' is not found. entry receives the entry's content,
// positioned at its start; false (and no entry) when there is none.
bool FindImageArchiveEntry(const PString &name, PArchiveZip &archive, std::unique_ptr<PFile> &entry);

// Opens the built-in archive afresh and copies the named entry's bytes into bytes; false when the
// entry is missing or cannot be read, leaving bytes empty.
bool ReadImageArchiveEntry(const PString &name, PMemoryBuffer &bytes);
