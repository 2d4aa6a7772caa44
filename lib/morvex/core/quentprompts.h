#pragma once
// The dashboard reader's only user interaction: the busy cursor, the password prompt and the
// "Invalid Password!" box. Tests, fuzzing and batch tools replace them.
#include "base/text/pstring.h"

struct QuentPrompts {
    // The answer typed for a caption and message; a cancelled prompt answers an empty text.
    PString (*askPassword)(const PString &caption, const PString &message) = nullptr;
    void (*showError)(const PString &message, const PString &caption) = nullptr;
    void (*beginBusy)() = nullptr;
    void (*endBusy)() = nullptr;
};

// The toolkit's dialogs and busy cursor (used while a GUI application runs).
QuentPrompts QuentDefaultPrompts();
// Prompts that ask nothing: every password answer is empty and nothing is shown.
QuentPrompts QuentSilentPrompts();
// Replaces the prompts; answers the ones in use before.
QuentPrompts QuentSetPrompts(const QuentPrompts &prompts);
const QuentPrompts &QuentGetPrompts();

// Shows the busy cursor for the lifetime of the object.
class QuentBusyScope {
public:
    QuentBusyScope();
    ~QuentBusyScope();
    QuentBusyScope(const QuentBusyScope &) = delete;
    QuentBusyScope &operator=(const QuentBusyScope &) = delete;
};
