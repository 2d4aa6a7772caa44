#pragma once
// What a parameter needs of the PID-script engine: compile a script text under the global object
// for PID scripts, and run a compiled script in a fresh scope with the parameter as "ThisPid".
// The core instance holds the engine-backed implementation; without one no script compiles.
#include <cstdint>
#include <memory>

#include "base/text/pstring.h"

class ObdiiPid;

// A compiled script; deleting it releases the engine's copy.
class ObdiiCompiledPidScript
{
public:
    virtual ~ObdiiCompiledPidScript() = default;
};

class ObdiiPidScriptHost
{
public:
    virtual ~ObdiiPidScriptHost() = default;

    // Null when the text does not compile.
    virtual std::unique_ptr<ObdiiCompiledPidScript> Compile(const PString &source,
                                                            const PString &fileName,
                                                            uint32_t firstLine) = 0;
    // Tells the global object that pid is "ThisPid", runs the script in a new scope under the
    // global object and clears "ThisPid" again. False when the engine reported a failure.
    virtual bool Execute(ObdiiPid *pid, ObdiiCompiledPidScript &script) = 0;
    // The engine's last error text.
    virtual PString GetLastError() = 0;
};
