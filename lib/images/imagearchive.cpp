#include "images/imagearchive.h"

#include "base/archive/pimagearchive.h"
#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"

#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The archive holds PNG files; the handler is registered on first use when the application has
// not registered it already.
void EnsurePngHandler()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

} // namespace

wxImage LoadImageFromImageArchive(const PString &name, wxBitmapType type)
{
    PMemoryBuffer bytes;
    if (!ReadImageArchiveEntry(name, bytes))
        return wxImage();
    EnsurePngHandler();
    wxMemoryInputStream stream(bytes.GetData(), bytes.GetSize());
    wxImage image;
    // Decoding failures are part of the contract (a null result), not something to show.
    wxLogNull quiet;
    if (!image.LoadFile(stream, type, 0))
        return wxImage();
    return image;
}

wxBitmap LoadBitmapFromImageArchive(const PString &name, wxBitmapType type)
{
    const wxImage image = LoadImageFromImageArchive(name, type);
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image, -1);
}

wxIcon LoadIconFromImageArchive(const PString &name, wxBitmapType type)
{
    const wxBitmap bitmap = LoadBitmapFromImageArchive(name, type);
    if (!bitmap.IsOk())
        return wxNullIcon;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

wxBitmap LoadPngFromImageArchive(const PString &name)
{
    return LoadBitmapFromImageArchive(name, wxBITMAP_TYPE_PNG);
}
