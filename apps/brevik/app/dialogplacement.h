#pragma once
// Where a dialog opens: centred on the window it belongs to and wholly inside the work area of
// that window's screen (the screen less its panels), shrunk to the area when it is larger. Every
// modal dialog of the program passes through this as it opens (ModalDialogTracker); the
// desktop's own file, colour, font and message boxes place themselves.
class wxDialog;
class wxTopLevelWindow;

void PlaceDialogInWorkArea(wxTopLevelWindow &dialog);

// False for the boxes the desktop draws itself.
bool IsPlacedByProgram(const wxDialog &dialog);
