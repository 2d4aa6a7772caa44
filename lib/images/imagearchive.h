#pragma once
// Toolkit bitmaps and icons from the built-in image archive, by entry name ("images/folder.png").
// A missing or undecodable entry gives the toolkit's null bitmap or null icon; nothing is
// reported. Every call reads the archive afresh, so callers keep the bitmaps they need. Call on
// the GUI thread, after the toolkit has started.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

class PString;

// The named entry decoded as an image of the given type (first image of the file), as a bitmap
// at the screen's colour depth.
wxBitmap LoadBitmapFromImageArchive(const PString &name, wxBitmapType type);
// An icon copied from LoadBitmapFromImageArchive when that bitmap is valid.
wxIcon LoadIconFromImageArchive(const PString &name, wxBitmapType type);
// LoadBitmapFromImageArchive with the PNG type.
wxBitmap LoadPngFromImageArchive(const PString &name);

// The named entry decoded as an image of the given type; an invalid image when it is missing or
// cannot be decoded. Needs no display.
wxImage LoadImageFromImageArchive(const PString &name, wxBitmapType type);
