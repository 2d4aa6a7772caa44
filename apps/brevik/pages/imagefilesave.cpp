/*
 * The picture goes from the encoder into a memory stream, from there into one byte vector, and
 * then through the stream PSafeSave opens, which is written, flushed, synced and closed before
 * Commit.
 */
#include "brevik/pages/imagefilesave.h"

#include <cstdio>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/string.h>

#include "base/files/safesave.h"
#include "base/text/pstring.h"

bool SaveImageFileSafely(const wxImage &image, const wxString &path, wxBitmapType type)
{
    if (!image.IsOk())
        return false;
    wxMemoryOutputStream encoded;
    {
        // The caller tells the failure with the file's name; the toolkit's own log box would come
        // late and say less.
        wxLogNull quiet;
        if (!image.SaveFile(encoded, type))
            return false;
    }
    std::vector<char> bytes(encoded.GetLength());
    if (!bytes.empty())
        encoded.CopyTo(bytes.data(), bytes.size());
    PSafeSave save;
    FILE *stream = nullptr;
    if (save.Begin(PString(path), PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS || !stream)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0 &&
                   save.Sync() == PFILE_SUCCESS;
    // fclose stands first so that the stream is closed after a failed write too; with the operands
    // swapped, && would skip it.
    written = std::fclose(stream) == 0 && written;
    if (!written) {
        save.Abandon();
        return false;
    }
    return save.Commit() == PFILE_SUCCESS;
}
