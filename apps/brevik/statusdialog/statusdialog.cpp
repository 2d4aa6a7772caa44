#include "brevik/statusdialog/statusdialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "base/core/pscopedlock.h"
#include "brevik/app/consolelog.h"
#include "brevik/pages/shownwindowpicture.h"

namespace {

constexpr int kCancelId = wxID_CANCEL;
constexpr int kTimerPeriodMs = 1000;

// The scopes' start times are wall-clock milliseconds; elapsed times are measured on the same
// clock.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "HH:MM:SS" with total hours.
wxString FormatSpan(int64_t ms)
{
    const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d",
                  static_cast<long long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return wxString::FromAscii(text);
}

// Share of the work done, kept within 0..1 so that a position outside its range cannot put the
// gauge out of its own range.
double ProgressFraction(const StatusScopeRecord &scope)
{
    if (scope.m_range == 0)
        return 0.0;
    const double fraction = static_cast<double>(scope.m_position) / scope.m_range;
    return std::clamp(fraction, 0.0, 1.0);
}

} // namespace

// Disabling a window takes the keyboard focus out of it, and enabling it again does not bring it
// back: a dialog that was waiting for an answer when a scope began would then take no key at all
// (Escape, Enter, Tab) until it was clicked. Once the windows are enabled again, each modal dialog
// still open gets the focus back: on the control that had it, else on its first control.
class ModalFocusReturn
{
public:
    ModalFocusReturn() : m_focus(wxWindow::FindFocus()) {}
    ModalFocusReturn(const ModalFocusReturn &) = delete;
    ModalFocusReturn &operator=(const ModalFocusReturn &) = delete;
    ~ModalFocusReturn()
    {
        // Focusing runs the windows' focus handlers, which may open or close windows: the list
        // of top-level windows is not walked while that happens.
        std::vector<wxWeakRef<wxDialog>> modal;
        for (wxWindow *window : wxTopLevelWindows) {
            auto *dialog = dynamic_cast<wxDialog *>(window);
            if (dialog && dialog->IsModal())
                modal.emplace_back(dialog);
        }
        for (const wxWeakRef<wxDialog> &open : modal) {
            wxDialog *dialog = open.get();
            if (!dialog || !dialog->IsModal() || !dialog->IsShown() || dialog->IsBeingDeleted())
                continue;
            // The toolkit's record of the focus may still name the control the disabling took
            // it from, so the control is focused itself rather than through its dialog.
            wxWindow *control = m_focus.get();
            if (control && control != dialog && wxGetTopLevelParent(control) == dialog &&
                control->IsShownOnScreen() && control->IsEnabled())
                control->SetFocus();
            else
                dialog->SetFocus();
        }
    }

private:
    wxWeakRef<wxWindow> m_focus;
};

// Present while any scope is open: the busy cursor, and every other top-level window disabled.
// The windows come back (and the modal dialogs' focus with them) before the cursor goes.
struct StatusDialog::BusyState {
    explicit BusyState(wxWindow *dialog) : disabler(dialog) {}
    wxBusyCursor cursor;
    ModalFocusReturn focusReturn;
    wxWindowDisabler disabler;
};

wxIMPLEMENT_CLASS(StatusDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(StatusDialog, wxDialog)
    EVT_BUTTON(kCancelId, StatusDialog::OnCancel)
    EVT_CLOSE(StatusDialog::OnClose)
    EVT_TIMER(StatusDialog::kTimerId, StatusDialog::OnTimer)
    EVT_SHOW(StatusDialog::OnShow)
wxEND_EVENT_TABLE()
// clang-format on

StatusDialog::StatusDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                           const wxPoint &position, const wxSize &size, long style)
    : m_timer(this, kTimerId)
{
    m_current.m_startTime = 0;
    Create(parent, id, title, position, size, style, wxS("StatusDialog"));
    BuildControls();
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

StatusDialog::~StatusDialog()
{
    m_timer.Stop();
    PScopedLock lock(m_lock);
    m_busy.reset();
    m_scopes.clear();
}

void StatusDialog::BuildControls()
{
    auto *main = new wxBoxSizer(wxVERTICAL);
    m_mainSizer = main;

    auto *textRow = new wxBoxSizer(wxVERTICAL);
    textRow->Add(400, 5);
    m_statusText = new wxStaticText(this, kStatusTextId, _("Status Description String"),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    textRow->Add(m_statusText, 0, wxALIGN_CENTRE | wxALL, 5);
    textRow->Add(400, 5);
    main->Add(textRow, 0, wxEXPAND | wxALL, 5);

    auto *gaugeRow = new wxBoxSizer(wxVERTICAL);
    m_gauge = new wxGauge(this, kGaugeId, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    gaugeRow->Add(m_gauge, 0, wxEXPAND | wxALL, 5);
    main->Add(gaugeRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    m_gaugeRow = gaugeRow;

    auto *timeBlock = new wxBoxSizer(wxVERTICAL);
    timeBlock->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    auto *times = new wxFlexGridSizer(2, 5, 10);
    const wxString labels[kTimeRowCount] = {_("Elapsed:"), _("Estimated:"), _("Remaining:")};
    for (int row = 0; row < kTimeRowCount; ++row) {
        m_timeLabels[row] = new wxStaticText(this, wxID_ANY, labels[row]);
        m_timeValues[row] = new wxStaticText(this, wxID_ANY, wxS("00:00:00"));
        times->Add(m_timeLabels[row], 0, wxALIGN_RIGHT);
        times->Add(m_timeValues[row], 0, wxALIGN_LEFT);
    }
    timeBlock->Add(times, 0, wxALIGN_CENTRE | wxALL, 5);
    main->Add(timeBlock, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    m_timeBlock = timeBlock;

    auto *cancelRow = new wxBoxSizer(wxVERTICAL);
    cancelRow->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    m_cancelButton = new wxButton(this, kCancelId, _("&Cancel"));
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(m_cancelButton);
    buttons->Realize();
    cancelRow->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    main->Add(cancelRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_cancelRow = cancelRow;

    SetSizer(main);
}

std::vector<StatusScopeRecord>::iterator StatusDialog::Find(int64_t startTime)
{
    return std::find_if(m_scopes.begin(), m_scopes.end(), [startTime](const StatusScopeRecord &s) {
        return s.m_startTime == startTime;
    });
}

void StatusDialog::ShowScope(const StatusScopeRecord &scope)
{
    PScopedLock lock(m_lock);
    auto stored = Find(scope.m_startTime);
    if (stored == m_scopes.end()) {
        m_scopes.push_back(scope);
        stored = m_scopes.end() - 1;
    } else {
        // A Cancel recorded since the scope last asked is not undone by its later copy.
        const bool cancelled = stored->m_cancelRequested;
        *stored = scope;
        stored->m_cancelRequested = stored->m_cancelRequested || cancelled;
    }
    if (m_endedForClose) {
        stored->m_cancelRequested = stored->m_cancelRequested || stored->m_canCancel;
        return;
    }
    const StatusScopeRecord shown = *stored;
    EnterBusyState();
    Display(shown);
}

void StatusDialog::EndForClose()
{
    PScopedLock lock(m_lock);
    m_endedForClose = true;
    for (StatusScopeRecord &scope : m_scopes)
        scope.m_cancelRequested = scope.m_cancelRequested || scope.m_canCancel;
    m_timer.Stop();
    LeaveBusyState();
    Hide();
}

void StatusDialog::CloseScope(const StatusScopeRecord &scope)
{
    PScopedLock lock(m_lock);
    auto stored = Find(scope.m_startTime);
    if (stored != m_scopes.end())
        m_scopes.erase(stored);
    if (m_endedForClose)
        return;
    if (!m_scopes.empty()) {
        const StatusScopeRecord top = m_scopes.back();
        Display(top);
        return;
    }
    LeaveBusyState();
}

StatusScopeRecord StatusDialog::GetScope(const StatusScopeRecord &scope)
{
    PScopedLock lock(m_lock);
    auto stored = Find(scope.m_startTime);
    if (stored != m_scopes.end())
        return *stored;
    StatusScopeRecord empty;
    empty.m_startTime = 0;
    return empty;
}

bool StatusDialog::IsBusy()
{
    PScopedLock lock(m_lock);
    return m_busy != nullptr;
}

size_t StatusDialog::GetScopeCount()
{
    PScopedLock lock(m_lock);
    return m_scopes.size();
}

void StatusDialog::EnterBusyState()
{
    PScopedLock lock(m_lock);
    if (m_busy)
        return;
    m_busy = std::make_unique<BusyState>(this);
    if (!m_timer.IsRunning())
        m_timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);
}

void StatusDialog::LeaveBusyState()
{
    PScopedLock lock(m_lock);
    if (!m_busy)
        return;
    m_busy.reset();
    Hide();
}

void StatusDialog::SetLabelIfDiffers(wxStaticText *label, const wxString &text, bool &changed,
                                     bool &relayout)
{
    if (label->GetLabel() == text)
        return;
    label->SetLabel(text);
    changed = relayout = true;
}

void StatusDialog::ShowIfDiffers(wxSizer *row, bool show, bool &changed, bool &relayout)
{
    if (m_mainSizer->IsShown(row) == show)
        return;
    m_mainSizer->Show(row, show, true);
    changed = relayout = true;
}

void StatusDialog::ShowIfDiffers(wxWindow *window, bool show, bool &changed, bool &relayout)
{
    if (window->IsShown() == show)
        return;
    window->Show(show);
    changed = relayout = true;
}

void StatusDialog::Display(const StatusScopeRecord &scope)
{
    PScopedLock lock(m_lock);
    bool changed = false;
    bool relayout = false;

    m_current = scope;
    if (!m_current.m_isProgress) {
        m_current.m_showEstimated = false;
        m_current.m_showRemaining = false;
    }
    const StatusScopeRecord &shown = m_current;

    // Doubled so that the label shows each ampersand instead of taking it for a mnemonic.
    wxString text = shown.m_text.ToWxString();
    text.Replace(wxS("&"), wxS("&&"));
    SetLabelIfDiffers(m_statusText, text, changed, relayout);

    ShowIfDiffers(m_cancelRow, shown.m_canCancel, changed, relayout);
    const bool cancelEnabled = shown.m_canCancel && !shown.m_cancelRequested;
    if (m_cancelButton->IsEnabled() != cancelEnabled) {
        m_cancelButton->Enable(cancelEnabled);
        changed = true;
    }

    const int64_t elapsed = std::max<int64_t>(NowMs() - shown.m_startTime, 0);
    int64_t estimated = 0;
    int64_t remaining = 0;
    if (shown.m_isProgress) {
        const double fraction = ProgressFraction(shown);
        if (m_gauge->GetRange() != kGaugeRange) {
            m_gauge->SetRange(kGaugeRange);
            changed = true;
        }
        const int value = static_cast<int>(fraction * kGaugeRange);
        if (m_gauge->GetValue() != value) {
            m_gauge->SetValue(value);
            changed = true;
        }
        if (fraction != 0.0) {
            estimated = static_cast<int64_t>(static_cast<double>(elapsed) / fraction);
            remaining = estimated - elapsed;
        }
    }
    ShowIfDiffers(m_gaugeRow, shown.m_isProgress, changed, relayout);

    const int64_t spans[kTimeRowCount] = {elapsed, estimated, remaining};
    for (int row = 0; row < kTimeRowCount; ++row)
        SetLabelIfDiffers(m_timeValues[row], FormatSpan(spans[row]), changed, relayout);

    const bool rows[kTimeRowCount] = {shown.m_showElapsed,
                                      shown.m_showEstimated && shown.m_isProgress,
                                      shown.m_showRemaining && shown.m_isProgress};
    ShowIfDiffers(m_timeBlock, rows[0] || rows[1] || rows[2], changed, relayout);
    for (int row = 0; row < kTimeRowCount; ++row) {
        ShowIfDiffers(m_timeLabels[row], rows[row], changed, relayout);
        ShowIfDiffers(m_timeValues[row], rows[row], changed, relayout);
    }

    if (relayout) {
        Layout();
        GetSizer()->Fit(this);
    }
    if (!IsShown()) {
        Show();
        // The work that showed the box usually goes on at once on this thread, and the
        // toolkit's drawing waits for the event loop: the box's first picture is drawn here.
        DrawShownWindowNow(*this);
    } else if (changed) {
        Update();
    }
    // The GUI thread may itself be busy in the long operation: keep the screen current.
    FlushLogLines();
    if (wxWindow *parent = GetParent())
        parent->Update();
}

void StatusDialog::OnCancel(wxCommandEvent &)
{
    PScopedLock lock(m_lock);
    m_current.m_cancelRequested = m_current.m_canCancel;
    auto stored = Find(m_current.m_startTime);
    if (stored != m_scopes.end())
        stored->m_cancelRequested = m_current.m_cancelRequested;
    m_cancelButton->Disable();
    EnableCloseButton(false);
}

void StatusDialog::OnClose(wxCloseEvent &event)
{
    // The dialog is never closed this way: a close request is a Cancel, or nothing.
    if (event.CanVeto())
        event.Veto();
    PScopedLock lock(m_lock);
    if (!m_current.m_canCancel)
        return;
    wxCommandEvent cancel(wxEVT_BUTTON, kCancelId);
    OnCancel(cancel);
}

void StatusDialog::OnTimer(wxTimerEvent &)
{
    PScopedLock lock(m_lock);
    if (!m_scopes.empty()) {
        const StatusScopeRecord top = m_scopes.back();
        Display(top);
        return;
    }
    LeaveBusyState();
    if (IsShown())
        Hide();
}

void StatusDialog::OnShow(wxShowEvent &event)
{
    event.Skip();
    // The display can still map a box that was hidden before its show reached the screen (short
    // scopes one after another), and the toolkit then takes the box for shown: with no scope
    // open, or after the close began, it is hidden again rather than left standing with the last
    // scope's text.
    if (!event.IsShown())
        return;
    PScopedLock lock(m_lock);
    if (m_endedForClose || !m_busy)
        Hide();
}
