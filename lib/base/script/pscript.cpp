/*
 * Turns UTF-16 source into a rooted engine script and leaves running it to the context. Compile
 * stores the global and the scope kind beside the script, and ExecuteScript refuses a scope that
 * differs in either, so moving to another global needs a new Compile.
 */
#include "base/script/pscript.h"

#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"

#include <js/CompilationAndEvaluation.h>
#include <js/CompileOptions.h>
#include <js/SourceText.h>

PScript::~PScript()
{
    Drop();
}

void PScript::Drop()
{
    // RemoveRoot also clears the script, the global and the runtime pointer, so a second Drop
    // skips this. The pointer is null too once the runtime was released first.
    if (m_root.runtime != nullptr)
        m_root.runtime->RemoveRoot(&m_root);
    m_objectScope = false;
}

void PScript::Release(PScriptContext *)
{
    Drop();
}

bool PScript::Compile(PScriptContext *context, PScriptObject *scope, const char16_t *source,
                      const char16_t *fileName, int32_t firstLine)
{
    // Dropped before any check, so a failed compile never leaves the previous script runnable
    // under the new source and file name.
    Drop();
    WideToUtf8(source, m_source);
    WideToUtf8(fileName, m_fileName);
    m_firstLine = firstLine;

    JSContext *cx = context != nullptr ? context->GetEngineContext() : nullptr;
    if (cx == nullptr || scope == nullptr || scope->GetScriptObject() == nullptr)
        return false;
    context->MakeCurrent();
    JS::RootedObject scopeObject(cx, scope->GetScriptObject());
    JSAutoRealm realm(cx, scopeObject);
    const bool objectScope = !JS_IsGlobalObject(scopeObject);

    // The source is compiled from its UTF-16 form, which the engine reads without loss.
    const int32_t length = WideLength(source);
    JS::SourceText<char16_t> text;
    if (!text.init(cx, source != nullptr ? source : u"", static_cast<size_t>(length),
                   JS::SourceOwnership::Borrowed)) {
        context->TakePendingException(false);
        return false;
    }
    JS::CompileOptions options(cx);
    // With firstLine -3 the engine counts from 1, while GetFirstLine still gives -3.
    options.setFileAndLine(m_fileName.IsEmpty() ? nullptr : m_fileName.c_str(),
                           firstLine > 0 ? static_cast<unsigned>(firstLine) : 1u);
    options.setNonSyntacticScope(objectScope);
    JSScript *compiled = JS::Compile(cx, options, text);
    if (compiled == nullptr) {
        context->TakePendingException(false);
        return false;
    }
    // The collector does not see the raw compiled pointer, so nothing that may collect can come
    // before it is stored in the root.
    context->GetRuntime()->AddRoot(&m_root);
    m_root.script = compiled;
    m_root.object = JS::GetNonCCWObjectGlobal(scopeObject);
    m_objectScope = objectScope;
    return true;
}

bool PScript::Execute(PScriptContext *context, PScriptObject *scope)
{
    return context != nullptr && context->ExecuteScript(this, scope);
}

bool PScript::CallFunction(PScriptContext *context, PScriptObject *scope, const char *name)
{
    return context != nullptr && context->CallFunction(scope, name);
}
