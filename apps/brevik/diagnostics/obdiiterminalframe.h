#pragma once
// The "OBD-II Terminal" page: switches the worker into its terminal capture and exchanges raw
// messages with the vehicle, sent as a J1979 mode and PID, as typed hexadecimal bytes or as up to
// eight bytes built bit by bit; every message sent or received is added to a coloured log, which
// the page prints.
#include <cstdint>
#include <vector>

#include "brevik/pages/torvanechildframe.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxStaticText;

class ObdiiTerminalFrame : public TorvaneChildFrame
{
public:
    ObdiiTerminalFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position, const wxSize &size, long style);

    void OnObdiiMessageReceived(ObdiiMessageReceivedEvent &event) override;
    // The worker's notes of a sent message and of a failed send reach AddSentLine and
    // AddSendFailure.
    void OnWorkerResult(wxEvent &event) override;
    // A send the worker could not perform: its failure line, in red.
    void AddSendFailure(const wxString &line);
    // The "Sent" line of a message the worker has sent (the page asks for it with the request).
    void AddSentLine(const wxString &line);

    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    wxString BuildPrintBody() const;

    // Reads a custom message: pieces of one or two hexadecimal digits (an optional "$" or "0x"
    // before them) separated by runs of blanks, at most 255 of them. False, with the reason in
    // error, for any other piece or for no piece at all.
    static bool ParseCustomMessage(const wxString &text, std::vector<uint8_t> &bytes,
                                   wxString &error);

    wxTextCtrl *GetLog() const { return m_log; }
    wxStaticText *GetCustomHint() const { return m_customHint; }
    // The custom message's example follows the bus the connection found.
    void OnObdiiConnected() override;

private:
    void CreateControls();
    wxWindow *CreateJ1979Page(wxWindow *book);
    wxWindow *CreateCustomPage(wxWindow *book);
    wxWindow *CreateBitmaskPage(wxWindow *book);
    void AddLogLine(const wxString &line, const wxColour &colour);
    static wxString FormatBytes(const wxString &prefix, const uint8_t *bytes, size_t count);
    void UpdateByteChoice();
    void ShowCustomExample();
    wxTextCtrl *GetSelectedByteField() const;
    void UpdateBitCheckBoxes();
    uint32_t CountBitmaskBytes() const;

    void OnEnableTerminal(wxCommandEvent &event);
    void OnUpdateEnableTerminal(wxUpdateUIEvent &event);
    void OnUpdateTerminalControl(wxUpdateUIEvent &event);
    void OnSendJ1979(wxCommandEvent &event);
    void OnSendCustom(wxCommandEvent &event);
    void OnByteSelected(wxCommandEvent &event);
    void OnBitClicked(wxCommandEvent &event);
    void OnByteEnableClicked(wxCommandEvent &event);
    void OnUpdateByteEnable(wxUpdateUIEvent &event);
    void OnUpdateByteValue(wxUpdateUIEvent &event);
    void OnSendBitmask(wxCommandEvent &event);
    void OnUpdateLog(wxUpdateUIEvent &event);

    wxCheckBox *m_enable = nullptr;
    wxChoice *m_mode = nullptr;
    wxChoice *m_pid = nullptr;
    wxTextCtrl *m_custom = nullptr;
    wxStaticText *m_customHint = nullptr;
    wxChoice *m_byteChoice = nullptr;
    wxCheckBox *m_bits[8] = {};  // "Bit7" first
    wxCheckBox *m_byteEnable[8] = {};
    wxTextCtrl *m_byteValue[8] = {};
    wxTextCtrl *m_log = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ObdiiTerminalFrame);
    wxDECLARE_EVENT_TABLE();

public:
    ObdiiTerminalFrame() = default;
};
