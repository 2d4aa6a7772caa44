#pragma once
// What the user does to one bookmark of the current log, the same from the bookmark strip and
// from the bookmark list: go to its frame, edit its text in the bookmark editor, delete it. The
// changes go through the log's own calls and mark the log modified, and the strip is repainted.
#include <cstdint>

class wxWindow;

class BookmarkActions
{
public:
    // Makes the bookmark's frame the current one and refreshes the pages, as a move of the
    // playback panel does; refused (false) while a capture runs.
    static bool GoTo(uint32_t frame);
    // The bookmark editor over the parent with the bookmark's frame and text; true when OK
    // stored a changed text.
    static bool EditText(wxWindow *parent, uint32_t frame);
    // Removes the bookmark's flag and text; false for a frame without a bookmark.
    static bool Remove(uint32_t frame);

private:
    static void NoteChanged();
};
