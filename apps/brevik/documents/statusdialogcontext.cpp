/*
 * Keeps one StatusScopeRecord per scope and posts it at each change. Both constructors go through
 * Open, which fills and stamps the record before the first post; the destructor posts it a last
 * time as inactive. The setters change the record and then call Update, which refreshes the cancel
 * flag before posting. The cancel query and the last start time are shared by all scopes and
 * atomic, while the record itself has no lock.
 */
#include "brevik/documents/statusdialogcontext.h"

#include <atomic>
#include <chrono>

#include "brevik/documents/documentservices.h"

namespace {

std::atomic<StatusDialogContext::CancelQuery> g_cancelQuery{nullptr};

// The start time identifies a scope, so two scopes never get the same one: wall-clock
// milliseconds, moved on by one when an earlier scope already holds that value.
int64_t NewStartTime()
{
    static std::atomic<int64_t> last{0};
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    int64_t previous = last.load();
    int64_t chosen = now;
    // With last at 1000 and the clock also at 1000, the scope gets 1001; if the clock then steps
    // back to 990, the next gets 1002. A failed exchange reloads previous, so the choice is made
    // again from the newer value.
    do {
        chosen = now > previous ? now : previous + 1;
    } while (!last.compare_exchange_weak(previous, chosen));
    return chosen;
}

} // namespace

StatusDialogContext::StatusDialogContext(const PString &text, bool canCancel)
{
    Open(text, false, 0, 0, canCancel);
}

StatusDialogContext::StatusDialogContext(const PString &text, int32_t range, int32_t position,
                                         bool canCancel)
{
    Open(text, true, range, position, canCancel);
}

void StatusDialogContext::Open(const PString &text, bool isProgress, int32_t range,
                               int32_t position, bool canCancel)
{
    LogDocumentLine(kDocumentLogInfo, text);
    m_record.m_isProgress = isProgress;
    m_record.m_canCancel = canCancel;
    m_record.m_text = text;
    m_record.m_range = range;
    m_record.m_position = position;
    // Must precede the post, since the start time tells the receiver which scope the record
    // belongs to.
    m_record.m_startTime = NewStartTime();
    Post(true);
}

StatusDialogContext::~StatusDialogContext()
{
    Post(false);
}

void StatusDialogContext::SetText(const PString &text)
{
    // Only a changed text is logged, but the record is posted either way.
    if (text != m_record.m_text)
        LogDocumentLine(kDocumentLogDebug, PString(u"STATUS: ") + text);
    m_record.m_text = text;
    Update();
}

void StatusDialogContext::SetPosition(int32_t position, int32_t range)
{
    if (range != -1)
        m_record.m_range = range;
    m_record.m_position = position;
    Update();
}

void StatusDialogContext::Step()
{
    ++m_record.m_position;
    Update();
}

void StatusDialogContext::ShowProgress()
{
    m_record.m_isProgress = true;
    Update();
}

void StatusDialogContext::HideProgress()
{
    m_record.m_isProgress = false;
    Update();
}

bool StatusDialogContext::IsCancelRequested() const
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces the query in between.
    CancelQuery query = g_cancelQuery.load();
    return query && query(m_record.m_startTime);
}

void StatusDialogContext::SetCancelQuery(CancelQuery query)
{
    g_cancelQuery.store(query);
}

void StatusDialogContext::Update()
{
    m_record.m_cancelRequested = IsCancelRequested();
    Post(true);
}

void StatusDialogContext::Post(bool active)
{
    PostDocumentStatusScope(m_record, active);
}
