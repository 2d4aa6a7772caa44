#pragma once
// Item templates: an XML document whose root element names the template kind and holds the
// item's settings element. Templates are saved enciphered (the XML save's type 1) and read
// enciphered or plain; the root's name is compared without regard to case.
#include <functional>

#include <wx/string.h>

class TiXmlElement;

// Reads the template at the path: true, after read was given the root, when the file holds a
// document whose root element has the given name; false for anything else.
bool LoadDashboardTemplate(const wxString &path, const char16_t *rootName,
                           const std::function<void(TiXmlElement *root)> &read);
// Writes a document whose root has the given name and the children write adds; false when the
// file could not be saved.
bool SaveDashboardTemplate(const wxString &path, const char16_t *rootName,
                           const std::function<void(TiXmlElement *root)> &write);
