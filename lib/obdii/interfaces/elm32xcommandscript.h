#pragma once
// A short series of adapter commands with what each one's failure means, built once and run either
// blocking (the plain open) or one step at a time (the step-wise open), so that both opens send
// the same bytes and draw the same conclusions.
#include <cstdint>
#include <vector>

#include "base/text/pstringa.h"
#include "obdii/obdiistatus.h"

struct Elm32xScriptStep {
    enum Kind {
        Command,    // the line (echo checked) and its answer up to the prompt
        Write,      // the line and its echo only
        ReadLine,   // the next line that holds something (up to three lines)
        WriteByte,  // one byte, no echo
        WaitPrompt, // the rest of an answer up to the prompt
        SetRate,    // the serial port moves to `rate`
    };
    Kind kind = Command;
    PStringA text;               // Command, Write: the line with its "\r"; WriteByte: the byte
    uint32_t timeoutMs = 500;
    uint32_t rate = 0;           // SetRate
    bool expectOk = false;       // the answer must hold "OK"
    // A failure ends the script with this status; kStatusSuccess lets the script go on.
    ObdiiStatus onFailure = kStatusSuccess;
    // With onFailure kStatusSuccess: the status the script ends with after all, once the rest has
    // run (the first such failure counts); kStatusSuccess for none.
    ObdiiStatus deferredFailure = kStatusSuccess;
    uint32_t skipOnFailure = 0;  // steps passed over after a failure the script goes on from
    bool skipIfDeferred = false; // not run once a deferred failure is pending
    // What a "?" answer means. AsFailure: what any other failure means. Optional: the adapter
    // lacks the feature; the step counts as done (and is not sent once the feature is known to be
    // missing). Needed: the connection cannot work without it; the script ends with 106.
    enum Refusal { AsFailure, Optional, Needed };
    Refusal refusal = AsFailure;
    // An optional step whose refusal also ends the script (successfully): what follows belongs
    // to the feature that is missing.
    bool refusalEnds = false;
    // A ReadLine step's "?" refuses this command (the Write step before it).
    PStringA refusedCommand;
};

class Elm32xCommandScript
{
public:
    // A command whose failure ends the script with `onFailure` (kStatusSuccess: ignored).
    Elm32xScriptStep &Command(const char *text, bool expectOk, ObdiiStatus onFailure,
                              uint32_t timeoutMs = 500);
    Elm32xScriptStep &Add(Elm32xScriptStep::Kind kind, const char *text, ObdiiStatus onFailure,
                          uint32_t timeoutMs = 500);
    Elm32xScriptStep &SetRate(uint32_t rate, ObdiiStatus onFailure);

    bool IsEmpty() const { return m_steps.empty(); }
    size_t GetCount() const { return m_steps.size(); }
    const Elm32xScriptStep &GetAt(size_t index) const { return m_steps[index]; }
    void Clear() { m_steps.clear(); }

    // ---- running: the runner reports each step's outcome and asks where to go on
    void Begin();
    bool Finished() const { return m_next >= m_steps.size() || m_status != kStatusSuccess; }
    const Elm32xScriptStep &Current() const { return m_steps[m_next]; }
    // The current step's outcome; `answer` is what it read (the answer, or the line).
    void StepDone(bool ok, const PStringA &answer);
    // The current step was answered "?" (or its feature is already known to be missing): an
    // optional step counts as done, a needed one ends the script with 106.
    void StepRefused(const PStringA &answer);
    // How the script ended: the first ending failure, else the first deferred one.
    ObdiiStatus Status() const { return m_status != kStatusSuccess ? m_status : m_deferred; }
    // What the last step that ran read.
    const PStringA &LastAnswer() const { return m_lastAnswer; }
    // The answer of the last Command step that ran.
    const PStringA &LastCommandAnswer() const { return m_lastCommandAnswer; }
    // The last step that ran was a command answered "?".
    bool LastAnswerUnknown() const;

private:
    void SkipPassed();

    std::vector<Elm32xScriptStep> m_steps;
    size_t m_next = 0;
    ObdiiStatus m_status = kStatusSuccess;
    ObdiiStatus m_deferred = kStatusSuccess;
    PStringA m_lastAnswer;
    PStringA m_lastCommandAnswer;
};
