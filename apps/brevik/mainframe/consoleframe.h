#pragma once
// The "Console" page: the program's console log in a read-only styled text control. Once the
// page exists it is the console log's view: every drained line is appended here, in the style of
// its kind, without disturbing what the user has selected.
#include "brevik/app/consolelog.h"
#include "brevik/pages/torvanechildframe.h"

class wxStyledTextCtrl;

class ConsoleFrame : public TorvaneChildFrame, public ConsoleLogView
{
public:
    ConsoleFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                 const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                 long style = wxDEFAULT_FRAME_STYLE);
    ~ConsoleFrame() override;

    // The text styles of the control.
    enum Style {
        kOrdinaryStyle = 1,
        kDebugStyle = 2,
        kErrorStyle = 3, // set up, not chosen by AppendLine
        kTraceStyle = 4,
    };
    static constexpr int kTextControlId = 12021;

    // Removes all text; the control stays read-only.
    void Clear();
    // Around a batch of appends: one repaint for the whole batch.
    void FreezeText();
    void ThawText();
    // Appends the text as one line in the style of its kind: debug, else trace, else ordinary.
    void AppendLine(const wxString &text, bool info, bool trace, bool error, bool debug);
    static int StyleFor(bool trace, bool debug);

    wxStyledTextCtrl *GetTextControl() const { return m_text; }

    // The printout's HTML for the given console text (escaped inside its preformatted block).
    static wxString BuildPrintBody(const wxString &text);
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;

    // The console log's view.
    void ClearConsole() override { Clear(); }
    void FreezeConsole() override { FreezeText(); }
    void ThawConsole() override { ThawText(); }
    void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                           bool debug) override
    {
        AppendLine(line, info, trace, error, debug);
    }

private:
    void CreateControls();
    void SetUpStyles();
    // Scrolls the view so that the last line is the bottom one.
    void ScrollToEnd();

    wxStyledTextCtrl *m_text = nullptr;
    int m_freezeDepth = 0;

    wxDECLARE_ABSTRACT_CLASS(ConsoleFrame);
};
