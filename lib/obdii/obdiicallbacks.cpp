/*
 * Holds one untyped function pointer per callback id and calls it with the right signature. The
 * constructor creates the empty slots, SetCallback overwrites one, and each invoker fetches its
 * slot through Get, which casts the pointer back to the function type of that id. Arguments and
 * results pass through unchanged; an empty slot gives the invoker's fixed result instead.
 */
#include "obdii/obdiicallbacks.h"

ObdiiCallbacks::ObdiiCallbacks()
{
    // The slots have to exist up front, because SetCallback only overwrites. Ids 0 to 12 are
    // valid; 13 is refused.
    for (uint32_t id = 0; id < kObdiiCallbackCount; ++id)
        m_slots.Add(nullptr);
}

ObdiiCallbacks::~ObdiiCallbacks()
{
    m_slots.RemoveAll();
}

bool ObdiiCallbacks::SetCallback(uint32_t id, ObdiiCallbackFunction function)
{
    if (id >= m_slots.GetCount())
        return false;
    // The cast drops the signature and nothing compares it with the id. The function must really
    // have the type declared for this id, since calling it through another type is undefined
    // behaviour.
    m_slots[id] = reinterpret_cast<void *>(function);
    return true;
}

ObdiiCallbackFunction ObdiiCallbacks::GetCallback(uint32_t id) const
{
    if (id >= m_slots.GetCount())
        return nullptr;
    return reinterpret_cast<ObdiiCallbackFunction>(m_slots[id]);
}

int ObdiiCallbacks::AskUserForStringSelection(const PString &message, const PString &caption,
                                              const PArrayString &choices) const
{
    auto f = Get<ObdiiAskUserForStringSelectionFunc>(kObdiiCallbackAskUserForStringSelection);
    return f ? f(message, caption, choices) : -1;
}

void ObdiiCallbacks::Logging(uint32_t eventFlag, void *data) const
{
    if (auto f = Get<ObdiiLoggingFunc>(kObdiiCallbackLogging))
        f(eventFlag, data);
}

void ObdiiCallbacks::MessageReceived(uint32_t byteCount, const uint8_t *bytes) const
{
    if (auto f = Get<ObdiiMessageReceivedFunc>(kObdiiCallbackMessageReceived))
        f(byteCount, bytes);
}

int ObdiiCallbacks::ProgressText(const PString &text, double percent, void *context) const
{
    auto f = Get<ObdiiProgressTextFunc>(kObdiiCallbackProgressText);
    return f ? f(text, percent, context) : 1;
}

int ObdiiCallbacks::LookupPidValue(uint32_t code, const PString &first, const void *second,
                                   uint32_t &kind, int64_t &integer, double &number,
                                   PString &text) const
{
    auto f = Get<ObdiiLookupPidValueFunc>(kObdiiCallbackLookupPidValue);
    // With no function registered, kind, integer, number and text are left as they were, so the
    // caller must check the result before using them.
    return f ? f(code, first, second, kind, integer, number, text) : 0;
}

int ObdiiCallbacks::SetSetting(const PString &group, const PString &key, const PString &text,
                               double number, int isText) const
{
    auto f = Get<ObdiiSetSettingFunc>(kObdiiCallbackSetSetting);
    return f ? f(group, key, text, number, isText) : 0;
}

int ObdiiCallbacks::GetSetting(const PString &group, const PString &key, PString &text,
                               double *number, int isText) const
{
    auto f = Get<ObdiiGetSettingFunc>(kObdiiCallbackGetSetting);
    // As in the value query, text and *number keep the caller's contents when the slot is empty.
    return f ? f(group, key, text, number, isText) : 0;
}

int ObdiiCallbacks::ConnectionStatus(uint32_t mask, uint32_t value) const
{
    auto f = Get<ObdiiConnectionStatusFunc>(kObdiiCallbackConnectionStatus);
    return f ? f(mask, value) : 1;
}

int ObdiiCallbacks::ProgressValue(double percent, void *context) const
{
    auto f = Get<ObdiiProgressValueFunc>(kObdiiCallbackProgressValue);
    return f ? f(percent, context) : 1;
}

int ObdiiCallbacks::KeepAlive() const
{
    auto f = Get<ObdiiKeepAliveFunc>(kObdiiCallbackKeepAlive);
    return f ? f() : 0;
}

void ObdiiCallbacks::UserAlert(const PString &caption, const PString &message) const
{
    if (auto f = Get<ObdiiUserAlertFunc>(kObdiiCallbackUserAlert))
        f(caption, message);
}

// Takes the caption first, whereas AskUserForStringSelection takes the message first. Both are
// PString, so the compiler does not notice swapped arguments.
int ObdiiCallbacks::AskUserForChoice(const PString &caption, const PString &message,
                                     const PArrayString &choices) const
{
    auto f = Get<ObdiiAskUserForChoiceFunc>(kObdiiCallbackAskUserForChoice);
    return f ? f(caption, message, choices) : -1;
}
