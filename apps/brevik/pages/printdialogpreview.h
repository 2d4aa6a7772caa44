#pragma once
// The desktop's print dialog has a Preview button of its own, which the toolkit's printing does
// not report: the dialog draws the pages into a file and hands it to the outside previewer its
// settings name. While an object of this class lives, a Preview in the dialog starts no outside
// previewer and is noted, so that the program's own preview can show the pages instead.
#include "brevik/pages/printpreviewcommand.h"

class PrintDialogPreview
{
public:
    PrintDialogPreview();
    ~PrintDialogPreview();
    PrintDialogPreview(const PrintDialogPreview &) = delete;
    PrintDialogPreview &operator=(const PrintDialogPreview &) = delete;

    // True once the dialog's Preview was pressed.
    bool WasAsked() const { return m_asked; }
    void NoteAsked() { m_asked = true; }

private:
    ScopedPrintPreviewCommand m_command{ScopedPrintPreviewCommand::kShowsNothing};
    unsigned m_signal = 0;
    unsigned long m_hook = 0;
    bool m_asked = false;
};
