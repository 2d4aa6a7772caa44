#pragma once
// Return and Escape for a dialog whose answers carry their own ids (not the toolkit's OK and
// Cancel, which it maps by itself): Return presses the given button, as the default one, and
// Escape the other.
#include <wx/defs.h>

class wxDialog;

void SetDialogKeys(wxDialog &dialog, wxWindowID returnId, wxWindowID escapeId);
