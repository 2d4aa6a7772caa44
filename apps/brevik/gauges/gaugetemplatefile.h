#pragma once
// Gauge templates (".vgt"): an XML document whose root "virtual_gauge_template" holds one
// gauge's "gauge_info", every setting and the parameter included, no box rectangle. Saved in the
// enciphered form; read in the enciphered or the plain form, the root's name taken in any case.
#include <wx/string.h>

class Gauge;

// The open and save dialogs' filter.
wxString GaugeTemplateFileFilter();

// Reads the template into a new gauge with every default; false (and the gauge unchanged) when
// the file does not load or its first element is not a gauge template's root.
bool LoadGaugeTemplateFile(const wxString &path, Gauge &gauge);

// Writes the gauge as a template; false when the file cannot be written (the old file, if any,
// stays as it was).
bool SaveGaugeTemplateFile(const wxString &path, const Gauge &gauge);
