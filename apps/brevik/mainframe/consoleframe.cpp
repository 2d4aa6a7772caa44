#include "brevik/mainframe/consoleframe.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>

#include "brevik/pages/diagnosticspageservices.h"
#include "pgraphics/pgcontrast.h"

wxIMPLEMENT_ABSTRACT_CLASS(ConsoleFrame, TorvaneChildFrame);

namespace {

constexpr int kDefaultStyle = wxSTC_STYLE_DEFAULT;       // 32
constexpr int kLineNumberStyle = wxSTC_STYLE_LINENUMBER; // 33
constexpr int kSymbolMargin = 1;

} // namespace

ConsoleFrame::ConsoleFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                           const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    m_text->SetReadOnly(true);
    m_text->SetMarginWidth(kSymbolMargin, 0);
    SetUpStyles();
}

ConsoleFrame::~ConsoleFrame()
{
    // The console log must never reach a page that is gone.
    UnsetConsoleLogView(this);
}

void ConsoleFrame::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStyledTextCtrl(this, kTextControlId, wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_NONE, wxS("stcwindow"));
    // The text's own width decides the sideways scrolling: the control's first width of 2000
    // pixels would offer a scroll bar over empty room beside short lines.
    m_text->SetScrollWidth(1);
    m_text->SetScrollWidthTracking(true);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
}

void ConsoleFrame::SetUpStyles()
{
    const wxColour windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour white(255, 255, 255, 255);
    // Trace lines are a mid grey: lighter than ordinary lines, still readable on the page.
    const struct {
        int style;
        wxColour foreground;
    } styles[] = {
        {kDefaultStyle, windowText},           {kLineNumberStyle, windowText},
        {kOrdinaryStyle, windowText},          {kDebugStyle, wxColour(0, 0, 255)},
        {kErrorStyle, wxColour(255, 0, 0)},    {kTraceStyle, wxColour(110, 110, 110)},
    };
    // The page is white whatever the theme: a colour (a light theme's text, the error red) that
    // does not read on it is darkened as far as it needs.
    for (const auto &entry : styles) {
        m_text->StyleSetForeground(entry.style, PGReadableOn(entry.foreground, white));
        m_text->StyleSetBackground(entry.style, white);
    }
}

void ConsoleFrame::Clear()
{
    m_text->SetReadOnly(false);
    m_text->ClearAll();
    m_text->SetReadOnly(true);
}

void ConsoleFrame::FreezeText()
{
    if (m_freezeDepth++ == 0)
        m_text->Freeze();
}

void ConsoleFrame::ThawText()
{
    if (m_freezeDepth == 0 || --m_freezeDepth > 0)
        return;
    m_text->Thaw();
    ScrollToEnd();
    m_text->Refresh(true);
}

int ConsoleFrame::StyleFor(bool trace, bool debug)
{
    if (debug)
        return kDebugStyle;
    if (trace)
        return kTraceStyle;
    return kOrdinaryStyle;
}

void ConsoleFrame::AppendLine(const wxString &text, bool, bool trace, bool, bool debug)
{
    const int style = StyleFor(trace, debug);
    const int selectionStart = m_text->GetSelectionStart();
    const int selectionEnd = m_text->GetSelectionEnd();
    const int caret = m_text->GetCurrentPos();

    // Appended at the end without moving the caret there: moving it to the end and back for
    // every line makes a long console slower with every line.
    m_text->SetReadOnly(false);
    const int start = m_text->GetLength();
    m_text->AppendText(text);
    m_text->AppendText(wxS("\n"));
    const int end = m_text->GetLength();
    m_text->SetReadOnly(true);

    m_text->StartStyling(start);
    m_text->SetStyling(end - start, style);

    // What the user had stays as it was, without scrolling to it.
    if (m_text->GetSelectionStart() != selectionStart || m_text->GetSelectionEnd() != selectionEnd ||
        m_text->GetCurrentPos() != caret) {
        m_text->SetAnchor(caret == selectionStart ? selectionEnd : selectionStart);
        m_text->SetCurrentPos(caret);
    }
    // The view follows the end of the text; a batch scrolls once, when it is thawed.
    if (m_freezeDepth == 0)
        ScrollToEnd();
}

void ConsoleFrame::ScrollToEnd()
{
    m_text->ScrollToLine(std::max(0, m_text->GetLineCount() - m_text->LinesOnScreen()));
}

wxString ConsoleFrame::BuildPrintBody(const wxString &text)
{
    // The log holds XML, device bytes and the user's own texts: they are printed as text, never
    // read as markup.
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << _("  <h3><u>Console&nbsp;Text</u></h3><br>") << wxS("  <br>")
         << wxS("  <font face=Verdana>") << wxS("  <pre>") << EscapeHtml(text)
         << wxS("  </pre>") << wxS("  </font>") << wxS("  <br>") << wxS(" </body>")
         << wxS("</html>");
    return html;
}

wxHtmlPrintout *ConsoleFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Console Text"), BuildPrintBody(m_text->GetText()));
}
