#pragma once
// Loads a shipped help book into a help controller of its own.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>

class wxHtmlHelpController;

// A help controller holding the book at this path (without its extension, as the help viewer
// takes it); the controller holds no book when the book is missing.
std::unique_ptr<wxHtmlHelpController> LoadHelpBook(const wxString &bookPath);

// The size a help window opens at inside the work area of its display: readable, at most the
// whole area.
wxSize HelpWindowSizeIn(const wxRect &area);
