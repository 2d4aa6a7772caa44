#pragma once
// The application object's boxes as the windows show them, installed into it by the main window
// (the application object itself opens no window): the word that the settings file could not be
// saved at exit, a modal box with no parent since the main window has gone by then.
#include <wx/string.h>

class AppBoxes
{
public:
    // Installs the boxes below into the application object.
    static void Install();

    static void ShowMessage(const wxString &message, const wxString &caption);
};
