/*
 * Keeps the names of its in-memory pictures and removes each from wxMemoryFSHandler when the
 * printout is destroyed.
 */
#include "brevik/dashboards/layoutprintout.h"

#include <wx/fs_mem.h>

LayoutPrintout::LayoutPrintout(const wxString &title, const wxArrayString &imageNames)
    : wxHtmlPrintout(title), m_imageNames(imageNames)
{
}

LayoutPrintout::~LayoutPrintout()
{
    for (const wxString &name : m_imageNames)
        wxMemoryFSHandler::RemoveFile(name);
}
