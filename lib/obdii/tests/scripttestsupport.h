#pragma once
// What the script tests share: a core instance with its script engine running, a value-query
// callback answered from a table, and the trace lines the core wrote.
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidscript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace scripttest {

inline std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

inline PString Wide(const std::string &text)
{
    PString out;
    for (char c : text)
        out.Append(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

// One recorded value query.
struct Query
{
    uint32_t code;
    std::string name;
    int32_t index;      // queries 2, 3 and 10
    std::string second; // queries 12 and 13
};

struct Answer
{
    uint32_t kind;
    double number;
    std::string text;
};

inline std::vector<Query> &Queries()
{
    static std::vector<Query> queries;
    return queries;
}

// Answers by "code:name"; codes without an entry give no answer.
inline std::map<std::string, Answer> &Answers()
{
    static std::map<std::string, Answer> answers;
    return answers;
}

inline std::vector<std::string> &TraceLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline int LookupPidValue(uint32_t code, const PString &first, const void *second, uint32_t &kind,
                          int64_t &integer, double &number, PString &text)
{
    Query query{code, Narrow(first), 0, ""};
    if (code == 2 || code == 3 || code == 10)
        query.index = *static_cast<const int32_t *>(second);
    if (code == 12 || code == 13)
        query.second = Narrow(*static_cast<const PString *>(second));
    Queries().push_back(query);
    auto found = Answers().find(std::to_string(code) + ":" + query.name);
    if (found == Answers().end())
        return 0;
    kind = found->second.kind;
    integer = static_cast<int64_t>(found->second.number);
    number = found->second.number;
    text = Wide(found->second.text);
    return 1;
}

inline void CollectTrace(uint32_t, const char16_t *text)
{
    TraceLines().push_back(Narrow(PString(text)));
}

inline bool Traced(const std::string &part)
{
    for (const std::string &line : TraceLines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

class ScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Queries().clear();
        Answers().clear();
        TraceLines().clear();
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiTraceLevel(10);
        ASSERT_EQ(kStatusSuccess, instance.InitializeScriptEngine());
        instance.GetCallbacks()->SetCallback(
            kObdiiCallbackLookupPidValue, reinterpret_cast<ObdiiCallbackFunction>(&LookupPidValue));
    }
    void TearDown() override { SetObdiiTraceCallback(nullptr); }

    static void Answer(uint32_t code, const std::string &name, double number)
    {
        Answers()[std::to_string(code) + ":" + name] = {kObdiiLookupKindDouble, number, ""};
    }
    static void AnswerText(uint32_t code, const std::string &name, const std::string &text)
    {
        Answers()[std::to_string(code) + ":" + name] = {kObdiiLookupKindText, 0, text};
    }

    std::unique_ptr<ObdiiPidScript> MakeScript(const std::string &source,
                                               const std::string &uniqueId = "USER.TEST",
                                               bool calc = false, int32_t order = 0)
    {
        PidScriptDefinition definition;
        definition.UniqueId = Wide(uniqueId);
        definition.Name = u"Test";
        definition.ExecutionOrder = order;
        definition.Script = Wide(source);
        return std::make_unique<ObdiiPidScript>(&instance, definition, calc);
    }

    // Compiles and scans once as a capture would; gives the status and fills text.
    ObdiiStatus Run(ObdiiPidScript &pid, std::string *text = nullptr)
    {
        PString error;
        ObdiiStatus status = pid.CompileScript(error);
        PString out = error;
        if (status == kStatusSuccess)
            status = pid.RunPublicScript(pid.GetCompiledScript(), out, nullptr);
        if (text)
            *text = Narrow(out);
        return status;
    }

    ObdiiInstance instance;
};

} // namespace scripttest
