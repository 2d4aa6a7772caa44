// The main window's side of the status scopes: it holds the one status dialog, hands it the
// scopes' copies and answers the scopes' cancel questions from any thread.
#include <atomic>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/statusdialog/statusdialog.h"

namespace {

// The window whose dialog the scopes ask; set while its dialog exists.
std::atomic<TorvaneFrame *> g_statusFrame{nullptr};

bool IsStatusScopeCancelled(int64_t startTime)
{
    TorvaneFrame *frame = g_statusFrame.load();
    if (!frame)
        return false;
    StatusScopeRecord scope;
    scope.m_startTime = startTime;
    return frame->GetStatusDialogContext(scope).m_cancelRequested;
}

// What the user sees while the core reconnects to a lost vehicle: a scope of the status dialog
// whose Cancel gives the connection up.
class StatusReconnectDisplay : public ObdiiReconnectDisplay
{
public:
    explicit StatusReconnectDisplay(const PString &text) : m_scope(text, true) {}
    void SetText(const PString &text) override { m_scope.SetText(text); }
    bool IsCancelRequested() override { return m_scope.IsCancelRequested(); }

private:
    StatusDialogContext m_scope;
};

// The connection-status callback owns what this returns.
ObdiiReconnectDisplay *MakeReconnectDisplay(const PString &text)
{
    return new StatusReconnectDisplay(text);
}

} // namespace

void TorvaneFrame::CreateStatusDialog()
{
    if (m_statusDialog)
        return;
    m_statusDialog = new StatusDialog(this, wxID_ANY, _("Status"), wxDefaultPosition,
                                      wxDefaultSize, wxCAPTION | wxSYSTEM_MENU);
    g_statusFrame.store(this);
    StatusDialogContext::SetCancelQuery(&IsStatusScopeCancelled);
    SetReconnectDisplayMaker(&MakeReconnectDisplay);
}

void TorvaneFrame::DestroyStatusDialog()
{
    TorvaneFrame *expected = this;
    if (g_statusFrame.compare_exchange_strong(expected, nullptr)) {
        StatusDialogContext::SetCancelQuery(nullptr);
        SetReconnectDisplayMaker(nullptr);
    }
    // Gone while this window is still whole: leaving its busy state enables the other windows.
    delete m_statusDialog;
    m_statusDialog = nullptr;
}

StatusScopeRecord TorvaneFrame::GetStatusDialogContext(const StatusScopeRecord &scope) const
{
    if (!m_statusDialog) {
        StatusScopeRecord empty;
        empty.m_startTime = 0;
        return empty;
    }
    return m_statusDialog->GetScope(scope);
}

void TorvaneFrame::OnShowStatusDialog(wxEvent &event)
{
    const auto &copy = static_cast<const ShowStatusDialogEvent &>(event);
    if (!m_statusDialog)
        return;
    if (copy.GetActive())
        m_statusDialog->ShowScope(copy.GetScope());
    else
        m_statusDialog->CloseScope(copy.GetScope());
}
