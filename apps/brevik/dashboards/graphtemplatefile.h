#pragma once
// Graph templates (".vrt"): an XML document whose root "virtual_graph_template" holds one
// graph's "graph_info", every setting and the eight parameters included. Saved in the enciphered
// form; read in the enciphered or the plain form, the root's name taken in any case.
#include <wx/string.h>

class Graph;

// The open and save dialogs' filter.
wxString GraphTemplateFileFilter();

// Reads the template into a new graph with every default (a root without "graph_info" gives the
// defaults); false (and the graph unchanged) when the file does not load or its first element is
// not a graph template's root.
bool LoadGraphTemplateFile(const wxString &path, Graph &graph);

// Writes the graph as a template; false when the file cannot be written (the old file, if any,
// stays as it was).
bool SaveGraphTemplateFile(const wxString &path, const Graph &graph);
