#include "brevik/mainframe/helpbookloader.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

std::unique_ptr<wxHtmlHelpController> LoadHelpBook(const wxString &bookPath)
{
    // The books ship as zip archives, which the toolkit's file system opens only through its
    // archive handler: it is added once for the whole program (the file system owns it).
    static const bool archiveHandlerAdded = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)archiveHandlerAdded;
    // A help book that is not installed is reported when the user asks for help, not here.
    wxLogNull quiet;
    auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, nullptr);
    controller->Initialize(bookPath);
    return controller;
}
