#pragma once
// What the main window says of the recording journal: when the disk refuses it (the recording
// is not protected: a crash now would lose frames), a line in the status bar and one box with
// the cause; when the journal holds every frame again, the line and a box say so; when the data
// folder's free space runs low, the line says so before it runs out. The journal tells its
// thread's changes; they are shown on the window thread.
#include "brevik/documents/recordingjournal.h"

#include <wx/string.h>

class wxWindow;

class JournalProtectionNotice
{
public:
    // Listens to the program's journal from now on.
    static void Install();
    // Shows a state on the main window (the window thread): the status bar's last field, and a
    // box when the state crosses between protected and not.
    static void Show(const JournalState &state);
    // The status bar's text for a state; empty when all is well.
    static wxString StatusText(const JournalState &state);
    // The box's text when the state crosses; empty when there is no box.
    static wxString BoxText(const JournalState &state, JournalProtection before);
};
