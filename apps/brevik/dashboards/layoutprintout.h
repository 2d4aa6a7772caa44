#pragma once
// The HTML printout of a layout view. Its pictures live in the toolkit's in-memory file system
// under names unique to the printout; they leave it with the printout.
#include <wx/arrstr.h>
#include <wx/html/htmprint.h>

class LayoutPrintout : public wxHtmlPrintout
{
public:
    LayoutPrintout(const wxString &title, const wxArrayString &imageNames);
    ~LayoutPrintout() override;
    LayoutPrintout(const LayoutPrintout &) = delete;
    LayoutPrintout &operator=(const LayoutPrintout &) = delete;

    const wxArrayString &GetImageNames() const { return m_imageNames; }

private:
    wxArrayString m_imageNames;
};
