/*
 * Sets a dialog's default button, affirmative id and escape id; the button must already exist to
 * be found.
 */
#include "brevik/pages/dialogkeys.h"

#include <wx/button.h>
#include <wx/dialog.h>

void SetDialogKeys(wxDialog &dialog, wxWindowID returnId, wxWindowID escapeId)
{
    if (auto *button = dynamic_cast<wxButton *>(dialog.FindWindow(returnId)))
        button->SetDefault();
    dialog.SetAffirmativeId(returnId);
    dialog.SetEscapeId(escapeId);
}
