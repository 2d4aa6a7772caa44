#pragma once
// The core's only road back into the application: plain functions registered by numeric id and
// called on the worker thread. Each id has one invoker, which gives a fixed result when no
// function is registered, so an unset slot behaves like a cancelled prompt (-1), progress that
// goes on (1) or a query without an answer (0).
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

struct ObdiiPidValue;

// Callback ids.
enum : uint32_t {
    kObdiiCallbackAskUserForStringSelection = 0,
    kObdiiCallbackLogging = 1,
    kObdiiCallbackMessageReceived = 2,
    kObdiiCallbackProgressText = 3,
    kObdiiCallbackLookupPidValue = 4,
    kObdiiCallbackSetSetting = 5,
    kObdiiCallbackGetSetting = 6,
    kObdiiCallbackConnectionStatus = 7,
    kObdiiCallbackProgressValue = 8,
    kObdiiCallbackKeepAlive = 9,
    kObdiiCallbackLoggedPidValue = 10,
    kObdiiCallbackUserAlert = 11,
    kObdiiCallbackAskUserForChoice = 12,
    kObdiiCallbackCount = 13,
};

// Event flags of the logging callback: frame start and end carry a pointer to the frame's 32-bit
// priority, a parameter value a pointer to its ObdiiPidValue.
enum : uint32_t {
    kObdiiLoggingFrameStart = 1,
    kObdiiLoggingFrameEnd = 2,
    kObdiiLoggingPidValue = 4,
};

// Bits of the connection-status mask and value.
enum : uint32_t {
    kObdiiConnectionInterface = 1,
    kObdiiConnectionVehicle = 2,
    kObdiiConnectionReconnecting = 4,
};

// Out kinds of the value query.
enum : uint32_t {
    kObdiiLookupKindInteger = 1,
    kObdiiLookupKindDouble = 2,
    kObdiiLookupKindText = 3,
};

// The function types, by id. A registered function is stored as ObdiiCallbackFunction and cast
// back to the type of its id.
typedef void (*ObdiiCallbackFunction)();
typedef int (*ObdiiAskUserForStringSelectionFunc)(const PString &message, const PString &caption,
                                                   const PArrayString &choices);
typedef void (*ObdiiLoggingFunc)(uint32_t eventFlag, void *data);
typedef void (*ObdiiMessageReceivedFunc)(uint32_t byteCount, const uint8_t *bytes);
typedef int (*ObdiiProgressTextFunc)(const PString &text, double percent, void *context);
// second: a pointer to an int32_t frame index (-1 current) for codes 2, 3 and 10, a PString for
// codes 12 and 13, otherwise null.
typedef int (*ObdiiLookupPidValueFunc)(uint32_t code, const PString &first, const void *second,
                                       uint32_t &kind, int64_t &integer, double &number,
                                       PString &text);
typedef int (*ObdiiSetSettingFunc)(const PString &group, const PString &key, const PString &text,
                                   double number, int isText);
typedef int (*ObdiiGetSettingFunc)(const PString &group, const PString &key, PString &text,
                                   double *number, int isText);
typedef int (*ObdiiConnectionStatusFunc)(uint32_t mask, uint32_t value);
typedef int (*ObdiiProgressValueFunc)(double percent, void *context);
typedef int (*ObdiiKeepAliveFunc)();
typedef int (*ObdiiLoggedPidValueFunc)(const PString &uniqueId, uint32_t frameIndex,
                                       ObdiiPidValue &value);
typedef void (*ObdiiUserAlertFunc)(const PString &caption, const PString &message);
typedef int (*ObdiiAskUserForChoiceFunc)(const PString &caption, const PString &message,
                                         const PArrayString &choices);

class ObdiiCallbacks
{
public:
    ObdiiCallbacks();
    virtual ~ObdiiCallbacks();
    ObdiiCallbacks(const ObdiiCallbacks &) = delete;
    ObdiiCallbacks &operator=(const ObdiiCallbacks &) = delete;

    // Stores the function (or none) for the id, replacing the earlier one. An id without a slot
    // is refused with false.
    bool SetCallback(uint32_t id, ObdiiCallbackFunction function);
    // The function of the id, or none (also for an id without a slot).
    ObdiiCallbackFunction GetCallback(uint32_t id) const;

    int AskUserForStringSelection(const PString &message, const PString &caption,
                                  const PArrayString &choices) const;
    void Logging(uint32_t eventFlag, void *data) const;
    void MessageReceived(uint32_t byteCount, const uint8_t *bytes) const;
    int ProgressText(const PString &text, double percent, void *context) const;
    int LookupPidValue(uint32_t code, const PString &first, const void *second, uint32_t &kind,
                       int64_t &integer, double &number, PString &text) const;
    int SetSetting(const PString &group, const PString &key, const PString &text, double number,
                   int isText) const;
    int GetSetting(const PString &group, const PString &key, PString &text, double *number,
                   int isText) const;
    int ConnectionStatus(uint32_t mask, uint32_t value) const;
    int ProgressValue(double percent, void *context) const;
    int KeepAlive() const;
    void UserAlert(const PString &caption, const PString &message) const;
    int AskUserForChoice(const PString &caption, const PString &message,
                         const PArrayString &choices) const;

private:
    template <typename F>
    F Get(uint32_t id) const
    {
        return reinterpret_cast<F>(GetCallback(id));
    }

    PArrayPointer m_slots;
};
