#include "brevik/diagnostics/obdiiterminalframe.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/core/parraystring.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "obdii/messages/obdiiprotocol.h"

wxIMPLEMENT_DYNAMIC_CLASS(ObdiiTerminalFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kEnableId = 19015,
    kNotebookId = 19016,
    kJ1979PanelId = 19017,
    kModeId = 19018,
    kPidId = 19019,
    kSendJ1979Id = 19020,
    kCustomPanelId = 19021,
    kCustomTextId = 19022,
    kSendCustomId = 19023,
    kBitmaskPanelId = 19024,
    kByteChoiceId = 19025,
    kFirstBitId = 19026,   // "Bit7" .. "Bit0": 19026 .. 19033
    kFirstByteId = 19034,  // "Byte 1" .. "Byte 8": 19034 .. 19041
    kFirstValueId = 19042, // value fields 19042 .. 19049
    kSendBitmaskId = 19050,
    kLogId = 19051,
};

constexpr int kByteCount = 8;
constexpr size_t kMaxCustomBytes = 255;

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

wxString ByteName(int index)
{
    return T(wxString::Format(wxS("Byte %d"), index + 1).utf8_str());
}

bool IsHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One piece of a message: "$" or "0x" / "0X" optional, then one or two hexadecimal digits.
bool ParsePiece(const wxString &piece, uint8_t &byte)
{
    wxString digits = piece;
    if (digits.StartsWith(wxS("$")))
        digits = digits.Mid(1);
    else if (digits.Lower().StartsWith(wxS("0x")))
        digits = digits.Mid(2);
    if (digits.empty() || digits.length() > 2)
        return false;
    for (wxUniChar c : digits) {
        if (!IsHexDigit(c))
            return false;
    }
    unsigned long value = 0;
    if (!digits.ToULong(&value, 16))
        return false;
    byte = static_cast<uint8_t>(value);
    return true;
}

} // namespace

wxBEGIN_EVENT_TABLE(ObdiiTerminalFrame, TorvaneChildFrame)
    EVT_CHECKBOX(kEnableId, ObdiiTerminalFrame::OnEnableTerminal)
    EVT_UPDATE_UI(kEnableId, ObdiiTerminalFrame::OnUpdateEnableTerminal)
    EVT_UPDATE_UI(kJ1979PanelId, ObdiiTerminalFrame::OnUpdateTerminalControl)
    EVT_BUTTON(kSendJ1979Id, ObdiiTerminalFrame::OnSendJ1979)
    EVT_BUTTON(kSendCustomId, ObdiiTerminalFrame::OnSendCustom)
    EVT_UPDATE_UI(kSendCustomId, ObdiiTerminalFrame::OnUpdateTerminalControl)
    EVT_UPDATE_UI(kBitmaskPanelId, ObdiiTerminalFrame::OnUpdateTerminalControl)
    EVT_CHOICE(kByteChoiceId, ObdiiTerminalFrame::OnByteSelected)
    EVT_COMMAND_RANGE(kFirstBitId, kFirstBitId + 7, wxEVT_CHECKBOX, ObdiiTerminalFrame::OnBitClicked)
    EVT_COMMAND_RANGE(kFirstByteId, kFirstByteId + 7, wxEVT_CHECKBOX,
                      ObdiiTerminalFrame::OnByteEnableClicked)
    EVT_UPDATE_UI_RANGE(kFirstByteId + 1, kFirstByteId + 7, ObdiiTerminalFrame::OnUpdateByteEnable)
    EVT_UPDATE_UI_RANGE(kFirstValueId, kFirstValueId + 7, ObdiiTerminalFrame::OnUpdateByteValue)
    EVT_BUTTON(kSendBitmaskId, ObdiiTerminalFrame::OnSendBitmask)
    EVT_UPDATE_UI(kLogId, ObdiiTerminalFrame::OnUpdateLog)
wxEND_EVENT_TABLE()

ObdiiTerminalFrame::ObdiiTerminalFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                       const wxString &title, const wxPoint &position,
                                       const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool ObdiiTerminalFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id,
                                const wxString &title, const wxPoint &position,
                                const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    m_mode->Freeze();
    m_pid->Freeze();
    for (int value = 0; value <= 255; ++value) {
        m_mode->Append(wxString::Format(wxS("%02X"), value));
        m_pid->Append(wxString::Format(wxS("%02X"), value));
    }
    m_mode->Thaw();
    m_pid->Thaw();
    m_mode->SetSelection(1);
    m_pid->SetSelection(0);
    UpdateByteChoice();
    // Laid out at the size the page has now: its first drawing would otherwise map the controls
    // at their bare default sizes, below their minimum, and the toolkit complains.
    Layout();
    return true;
}

void ObdiiTerminalFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pageSizer);
    auto *box = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(box, 1, wxEXPAND | wxALL, 5);
    m_enable = new wxCheckBox(this, kEnableId, T("Enable OBD-II Terminal"));
    box->Add(m_enable, 0, wxALL, 5);
    auto *book = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    book->AddPage(CreateJ1979Page(book), T("SAE-J1979 Send"));
    book->AddPage(CreateCustomPage(book), T("Custom Send"));
    book->AddPage(CreateBitmaskPage(book), T("Bitmask Send"));
    // Each send page laid out at once: the book sizes its pages only as they change, and the
    // first one shown would otherwise keep its controls piled at its corner.
    LayOutBookPages(book);
    box->Add(book, 0, wxEXPAND | wxALL, 5);
    // The toolkit's native rich text view: appending stays cheap however long the log grows
    // (the toolkit's own rich-text editor lays out its whole buffer again on every append).
    m_log = new wxTextCtrl(this, kLogId, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_NOHIDESEL |
                               wxVSCROLL | wxSUNKEN_BORDER);
    box->Add(m_log, 1, wxEXPAND | wxALL, 5);
}

wxWindow *ObdiiTerminalFrame::CreateJ1979Page(wxWindow *book)
{
    auto *panel = new wxPanel(book, kJ1979PanelId, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    panel->SetSizer(row);
    auto *grid = new wxFlexGridSizer(2, 3, 0, 0);
    row->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(panel, wxID_STATIC, T("Mode:")), 0, wxALL, 5);
    grid->Add(new wxStaticText(panel, wxID_STATIC, T("PID:")), 0, wxALL, 5);
    grid->Add(5, 5, 0, wxALL, 5);
    m_mode = new wxChoice(panel, kModeId, wxDefaultPosition, wxSize(60, -1));
    grid->Add(m_mode, 0, wxALL, 5);
    m_pid = new wxChoice(panel, kPidId, wxDefaultPosition, wxSize(60, -1));
    grid->Add(m_pid, 0, wxALL, 5);
    grid->Add(new wxButton(panel, kSendJ1979Id, T("Send")), 0, wxALL, 5);
    return panel;
}

wxWindow *ObdiiTerminalFrame::CreateCustomPage(wxWindow *book)
{
    auto *panel = new wxPanel(book, kCustomPanelId, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    panel->SetSizer(row);
    auto *column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_customHint = new wxStaticText(panel, wxID_STATIC, wxString());
    column->Add(m_customHint, 0, wxALL, 5);
    ShowCustomExample();
    auto *line = new wxBoxSizer(wxHORIZONTAL);
    column->Add(line, 0, wxEXPAND | wxALL, 5);
    m_custom = new wxTextCtrl(panel, kCustomTextId, wxString(), wxDefaultPosition,
                              wxSize(350, -1));
    line->Add(m_custom, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    line->Add(new wxButton(panel, kSendCustomId, T("Send")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              5);
    return panel;
}

// The example is the engine's "01 00" behind the header of the connected bus (J1850 VPW's
// before any connection).
void ObdiiTerminalFrame::ShowCustomExample()
{
    const wxString example = PString(GetRawMessageHeaderExample(GetConnectedProtocolCode())).ToWxString() +
                             wxS(" 01 00");
    const wxString hint = T("Enter message data bytes in hex, with a space separating each byte:") +
                          wxS("\n") + T("Example: ") + wxS("\"") + example + wxS("\"");
    if (m_customHint->GetLabel() == hint)
        return;
    m_customHint->SetLabel(hint);
    if (wxWindow *panel = m_customHint->GetParent())
        panel->Layout();
}

void ObdiiTerminalFrame::OnObdiiConnected()
{
    ShowCustomExample();
}

wxWindow *ObdiiTerminalFrame::CreateBitmaskPage(wxWindow *book)
{
    auto *panel = new wxPanel(book, kBitmaskPanelId, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL);
    auto *column = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(column);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 0, wxALL, 5);
    m_byteChoice = new wxChoice(panel, kByteChoiceId);
    row->Add(m_byteChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    for (int i = 0; i < 8; ++i) {
        m_bits[i] = new wxCheckBox(panel, kFirstBitId + i,
                                   T(wxString::Format(wxS("Bit%d"), 7 - i).utf8_str()));
        row->Add(m_bits[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    auto *grid = new wxFlexGridSizer(2, 9, 0, 0);
    column->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont bold(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                      normal.GetFaceName());
    for (int i = 0; i < kByteCount; ++i) {
        m_byteEnable[i] = new wxCheckBox(panel, kFirstByteId + i, ByteName(i));
        m_byteEnable[i]->SetFont(bold);
        grid->Add(m_byteEnable[i], 0, wxALIGN_CENTER | wxALL, 5);
    }
    grid->Add(5, 5, 0, wxALL, 5);
    for (int i = 0; i < kByteCount; ++i) {
        m_byteValue[i] = new wxTextCtrl(panel, kFirstValueId + i, T("$00"), wxDefaultPosition,
                                        wxSize(40, -1), wxTE_READONLY);
        grid->Add(m_byteValue[i], 0, wxEXPAND | wxALL, 5);
    }
    grid->Add(new wxButton(panel, kSendBitmaskId, T("Send")), 0, wxALL, 5);
    return panel;
}

void ObdiiTerminalFrame::AddLogLine(const wxString &line, const wxColour &colour)
{
    m_log->SetDefaultStyle(wxTextAttr(colour));
    m_log->AppendText(line);
}

wxString ObdiiTerminalFrame::FormatBytes(const wxString &prefix, const uint8_t *bytes,
                                         size_t count)
{
    wxString line = prefix;
    for (size_t i = 0; i < count; ++i)
        line << wxString::Format(wxS(" $%02X"), bytes[i]);
    line << wxS("\n");
    return line;
}

void ObdiiTerminalFrame::OnObdiiMessageReceived(ObdiiMessageReceivedEvent &event)
{
    AddLogLine(FormatBytes(T("Received OBD-II message:"), event.GetBytes(), event.GetLength()),
               wxColour(0, 0, 255));
}

void ObdiiTerminalFrame::OnWorkerResult(wxEvent &event)
{
    if (event.GetEventType() != wxEVT_THREAD)
        return;
    const wxString line = static_cast<const wxThreadEvent &>(event).GetString();
    if (event.GetId() == kObdiiSendFailureEventId)
        AddSendFailure(line);
    else if (event.GetId() == kObdiiMessageSentEventId)
        AddSentLine(line);
}

void ObdiiTerminalFrame::AddSendFailure(const wxString &line)
{
    AddLogLine(line.EndsWith(wxS("\n")) ? line : line + wxS("\n"), wxColour(255, 0, 0));
}

void ObdiiTerminalFrame::AddSentLine(const wxString &line)
{
    AddLogLine(line.EndsWith(wxS("\n")) ? line : line + wxS("\n"), *wxBLACK);
}

void ObdiiTerminalFrame::OnEnableTerminal(wxCommandEvent &)
{
    if (IsTerminalActive()) {
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
        return;
    }
    if (!IsObdiiConnected() || IsCaptureActive())
        return;
    PostObdiiWorkerRequest(ObdiiWorkerStartLogCaptureEvent(3, 2, GetSelectedCapturePids()));
}

void ObdiiTerminalFrame::OnUpdateEnableTerminal(wxUpdateUIEvent &event)
{
    const bool connected = IsObdiiConnected() != 0;
    const bool terminal = IsTerminalActive() != 0;
    event.Check(connected && terminal);
    event.Enable(connected && (terminal || !IsCaptureActive()));
}

void ObdiiTerminalFrame::OnUpdateTerminalControl(wxUpdateUIEvent &event)
{
    event.Enable(m_enable->IsEnabled() && m_enable->GetValue());
}

void ObdiiTerminalFrame::OnSendJ1979(wxCommandEvent &)
{
    const int mode = m_mode->GetSelection() < 0 ? 0 : m_mode->GetSelection();
    const int pid = m_pid->GetSelection() < 0 ? 0 : m_pid->GetSelection();
    // The log says "Sent" when the worker has sent it, not before.
    PostObdiiWorkerRequest(ObdiiWorkerSendObdiiMessageJ1979Event(
        static_cast<uint8_t>(mode), static_cast<uint8_t>(pid),
        wxString::Format(T("Sent OBD-II SAE-J1979 message: Mode: $%02X Pid: $%02X\n"), mode,
                         pid)));
}

bool ObdiiTerminalFrame::ParseCustomMessage(const wxString &text, std::vector<uint8_t> &bytes,
                                            wxString &error)
{
    bytes.clear();
    wxString piece;
    auto flush = [&]() {
        if (piece.empty())
            return true;
        uint8_t byte = 0;
        if (!ParsePiece(piece, byte)) {
            error = wxString::Format(T("\"%s\" is not a byte in hex (00 to FF)."), piece);
            return false;
        }
        bytes.push_back(byte);
        piece.clear();
        return true;
    };
    for (wxUniChar c : text) {
        if (c == ' ' || c == '\t') {
            if (!flush())
                return false;
        } else {
            piece += c;
        }
    }
    if (!flush())
        return false;
    if (bytes.empty()) {
        error = T("Enter at least one byte to send.");
        return false;
    }
    if (bytes.size() > kMaxCustomBytes) {
        error = wxString::Format(T("A message holds at most %u bytes."),
                                 static_cast<unsigned>(kMaxCustomBytes));
        return false;
    }
    return true;
}

void ObdiiTerminalFrame::OnSendCustom(wxCommandEvent &)
{
    std::vector<uint8_t> bytes;
    wxString error;
    if (!ParseCustomMessage(m_custom->GetValue(), bytes, error)) {
        wxMessageBox(error, T("OBD-II Terminal"), wxOK | wxICON_ERROR, this);
        return;
    }
    PostObdiiWorkerRequest(ObdiiWorkerSendObdiiMessageEvent(
        static_cast<uint8_t>(bytes.size()), bytes.data(),
        FormatBytes(T("Sent OBD-II custom message:"), bytes.data(), bytes.size())));
}

void ObdiiTerminalFrame::UpdateByteChoice()
{
    wxString remembered = m_byteChoice->GetStringSelection();
    if (remembered.empty())
        remembered = T("(none)");
    m_byteChoice->Clear();
    m_byteChoice->Append(T("(none)"));
    for (int i = 0; i < kByteCount && m_byteEnable[i]->GetValue(); ++i)
        m_byteChoice->Append(ByteName(i));
    const int found = m_byteChoice->FindString(remembered, true);
    m_byteChoice->SetSelection(found);
    UpdateBitCheckBoxes();
}

wxTextCtrl *ObdiiTerminalFrame::GetSelectedByteField() const
{
    const wxString selected = m_byteChoice->GetStringSelection();
    for (int i = 0; i < kByteCount; ++i) {
        if (selected == ByteName(i))
            return m_byteValue[i];
    }
    return nullptr;
}

void ObdiiTerminalFrame::UpdateBitCheckBoxes()
{
    wxTextCtrl *field = GetSelectedByteField();
    uint8_t value = 0;
    if (field)
        ParsePiece(field->GetValue(), value);
    for (int i = 0; i < 8; ++i) {
        m_bits[i]->Enable(field != nullptr);
        m_bits[i]->SetValue((value >> (7 - i)) & 1);
    }
}

void ObdiiTerminalFrame::OnByteSelected(wxCommandEvent &)
{
    UpdateBitCheckBoxes();
}

void ObdiiTerminalFrame::OnBitClicked(wxCommandEvent &)
{
    wxTextCtrl *field = GetSelectedByteField();
    if (!field)
        return;
    unsigned value = 0;
    for (int i = 0; i < 8; ++i) {
        if (m_bits[i]->GetValue())
            value |= 1u << (7 - i);
    }
    const wxString text = wxString::Format(wxS("$%02X"), value);
    if (!text.IsSameAs(field->GetValue(), false))
        field->SetValue(text);
}

void ObdiiTerminalFrame::OnByteEnableClicked(wxCommandEvent &)
{
    UpdateByteChoice();
}

void ObdiiTerminalFrame::OnUpdateByteEnable(wxUpdateUIEvent &event)
{
    const int index = event.GetId() - kFirstByteId;
    wxCheckBox *before = m_byteEnable[index - 1];
    event.Enable(before->IsEnabled() && before->GetValue());
}

void ObdiiTerminalFrame::OnUpdateByteValue(wxUpdateUIEvent &event)
{
    wxCheckBox *own = m_byteEnable[event.GetId() - kFirstValueId];
    event.Enable(own->IsEnabled() && own->GetValue());
}

uint32_t ObdiiTerminalFrame::CountBitmaskBytes() const
{
    uint32_t count = 0;
    while (count < kByteCount && m_byteEnable[count]->GetValue())
        ++count;
    return count;
}

void ObdiiTerminalFrame::OnSendBitmask(wxCommandEvent &)
{
    const uint32_t count = CountBitmaskBytes();
    uint8_t bytes[kByteCount] = {};
    for (uint32_t i = 0; i < count; ++i)
        ParsePiece(m_byteValue[i]->GetValue(), bytes[i]);
    PostObdiiWorkerRequest(ObdiiWorkerSendObdiiMessageEvent(
        static_cast<uint8_t>(count), bytes,
        FormatBytes(T("Sent OBD-II bitmask message:"), bytes, count)));
}

void ObdiiTerminalFrame::OnUpdateLog(wxUpdateUIEvent &event)
{
    event.Enable(true);
}

wxString ObdiiTerminalFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << T("  <h3><u>OBD-II Terminal</u></h3><br>") << wxS("  <br>")
         << wxS("  <font face=Verdana size=-1>");
    // One pass over the whole text: asking for each line by number walks the log every time.
    const wxString text = m_log->GetValue();
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        html << EscapeHtml(text.substr(start, end - start)) << wxS("<br>");
        start = end + 1;
    }
    html << wxS("  </font>") << wxS(" </body>") << wxS("</html>");
    return html;
}

wxHtmlPrintout *ObdiiTerminalFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - OBD-II Terminal"), BuildPrintBody());
}
