#pragma once
// The widget library's own image archive: small PNG pictures that its windows use (the data map
// control's tools and map selector), held in the program's read-only data apart from the
// application's archive. GUI thread, after the toolkit has started and registered its PNG
// handler.
#include <memory>

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/zipstrm.h>

// The bitmap of the entry whose stored name is exactly the given one ("images/folder_16x16.png",
// case counts, forward slashes); the null bitmap when there is no such entry or it does not
// decode as PNG. Every call reads the archive afresh.
wxBitmap PWidgetsLoadBitmap(const wxString &name);

// Reads entries of the stream in order until one whose stored name equals the given name; that
// entry, positioned for reading its data, or null at the end of the stream.
std::unique_ptr<wxZipEntry> PWidgetsFindArchiveEntry(const wxString &name, wxZipInputStream &zip);
