#pragma once
// One compiled script with the source text, file name and first line it was compiled from.
#include "base/script/pscriptruntime.h"
#include "base/text/pstringa.h"

#include <jsapi.h>

#include <cstdint>

class PScriptContext;
class PScriptObject;

class PScript
{
public:
    PScript() = default;
    // Lets go of the compiled script too, so a forgotten Release leaves nothing behind.
    ~PScript();
    PScript(const PScript &) = delete;
    PScript &operator=(const PScript &) = delete;

    // Keeps source and file name as UTF-8 and the line number, then compiles the source for
    // scope's engine object: for its global, or with the object as the scope when it is not a
    // global. True when a compiled script results; a syntax error becomes the context's last
    // error text.
    bool Compile(PScriptContext *context, PScriptObject *scope, const char16_t *source,
                 const char16_t *fileName, int32_t firstLine);
    // Drops the compiled script, if any.
    void Release(PScriptContext *context);
    bool Execute(PScriptContext *context, PScriptObject *scope);
    bool CallFunction(PScriptContext *context, PScriptObject *scope, const char *name);

    const PStringA &GetSource() const { return m_source; }
    const PStringA &GetFileName() const { return m_fileName; }
    int32_t GetFirstLine() const { return m_firstLine; }
    JSScript *GetCompiledScript() const { return m_root.script; }
    // The global the script was compiled under, and whether it was compiled for an object scope.
    JSObject *GetCompileGlobal() const { return m_root.object; }
    bool IsCompiledForObjectScope() const { return m_objectScope; }

private:
    void Drop();

    PStringA m_source;
    PStringA m_fileName;
    int32_t m_firstLine = 0;
    PScriptRoot m_root;
    bool m_objectScope = false;
};
