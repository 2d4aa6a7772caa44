#pragma once
// The configuration document's boxes as the windows show them: its errors and warnings and its
// save question, installed into the document wherever this file is linked in. From the menus they
// are the toolkit's modal message boxes, centred on the main window. While the main window opens
// the configuration it last used, errors and warnings wait as the other start-up boxes do until
// the main window is drawn, then stand centred on it with Return and Escape answering OK.
#include <wx/string.h>

#include "brevik/documents/configurationdocument.h"

class wxWindow;

class ConfigurationBoxes
{
public:
    // While one lives (GUI thread), the boxes are the main window's start-up boxes.
    class StartUp
    {
    public:
        StartUp();
        ~StartUp();
        StartUp(const StartUp &) = delete;
        StartUp &operator=(const StartUp &) = delete;
    };

    static bool IsStartingUp();

    // The prompts the document calls.
    static void ShowMessage(wxWindow *parent, const wxString &message, const wxString &caption,
                            ConfigurationDocument::MessageKind kind);
    // The box's answer; the document takes anything but wxID_YES and wxID_NO as wxID_CANCEL.
    static int AskSaveQuestion(wxWindow *parent, const wxString &message, const wxString &caption);
};
