#pragma once
// A top-level window just shown has its picture put on the screen at once.
//
// The toolkit holds back every drawing of a top-level window from its show until the display's
// answer that the window is mapped has been read by the event loop, so a window shown in the
// middle of work on the window thread (a status box over a long step) stands on the screen as a
// blank rectangle until that work ends, or for its whole life when it is short. Waiting for the
// answer lets every other window's pending drawing run first, which under load keeps the box
// blank longer still. Drawing the window's widgets straight onto its own window after the show
// needs no answer: the display handles the drawing after the map it follows. Where a window
// manager takes the map over, the window may not be on the screen yet and the drawing is lost;
// the toolkit's own drawing follows as ever.
class wxWindow;

// Draws a shown top-level window's whole content onto the screen now, and sends the drawing to
// the display. Does nothing for a window that is not shown, or that waits for the display to
// confirm a new size (its widgets are laid out only then).
void DrawShownWindowNow(wxWindow &window);
