#include "obdii/interfaces/elm32xcommandscript.h"

#include <cstring>

Elm32xScriptStep &Elm32xCommandScript::Command(const char *text, bool expectOk,
                                               ObdiiStatus onFailure, uint32_t timeoutMs)
{
    Elm32xScriptStep &step = Add(Elm32xScriptStep::Command, text, onFailure, timeoutMs);
    step.expectOk = expectOk;
    return step;
}

Elm32xScriptStep &Elm32xCommandScript::Add(Elm32xScriptStep::Kind kind, const char *text,
                                           ObdiiStatus onFailure, uint32_t timeoutMs)
{
    Elm32xScriptStep step;
    step.kind = kind;
    step.text = text ? text : "";
    step.onFailure = onFailure;
    step.timeoutMs = timeoutMs;
    m_steps.push_back(step);
    return m_steps.back();
}

Elm32xScriptStep &Elm32xCommandScript::SetRate(uint32_t rate, ObdiiStatus onFailure)
{
    Elm32xScriptStep &step = Add(Elm32xScriptStep::SetRate, nullptr, onFailure, 0);
    step.rate = rate;
    return step;
}

void Elm32xCommandScript::Begin()
{
    m_next = 0;
    m_status = kStatusSuccess;
    m_deferred = kStatusSuccess;
    m_lastAnswer.Empty();
    m_lastCommandAnswer.Empty();
    SkipPassed();
}

void Elm32xCommandScript::StepDone(bool ok, const PStringA &answer)
{
    if (m_next >= m_steps.size())
        return;
    const Elm32xScriptStep &step = m_steps[m_next++];
    m_lastAnswer = answer;
    if (step.kind == Elm32xScriptStep::Command)
        m_lastCommandAnswer = answer;
    if (ok && step.expectOk && answer.Find("OK") < 0)
        ok = false;
    if (!ok) {
        if (step.onFailure != kStatusSuccess) {
            m_status = step.onFailure;
            return;
        }
        if (step.deferredFailure != kStatusSuccess && m_deferred == kStatusSuccess)
            m_deferred = step.deferredFailure;
        m_next += step.skipOnFailure;
    }
    SkipPassed();
}

void Elm32xCommandScript::StepRefused(const PStringA &answer)
{
    if (m_next >= m_steps.size())
        return;
    const Elm32xScriptStep &step = m_steps[m_next++];
    m_lastAnswer = answer;
    if (step.kind == Elm32xScriptStep::Command)
        m_lastCommandAnswer = answer;
    if (step.refusal != Elm32xScriptStep::Optional) {
        m_status = kStatusInterfaceNotSupported;
        return;
    }
    if (step.refusalEnds)
        m_next = m_steps.size();
    SkipPassed();
}

void Elm32xCommandScript::SkipPassed()
{
    while (m_next < m_steps.size() && m_deferred != kStatusSuccess && m_steps[m_next].skipIfDeferred)
        ++m_next;
}

bool Elm32xCommandScript::LastAnswerUnknown() const
{
    return std::strchr(m_lastCommandAnswer.c_str(), '?') != nullptr;
}
