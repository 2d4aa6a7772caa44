#pragma once
// A native object bound to an engine object. Subclasses give scripts their interface: they
// define properties and native functions on the engine object in OnCreated, and a native
// function finds its native object again through FromScriptObject.
#include "base/script/pscriptruntime.h"

#include <jsapi.h>

class PScriptContext;

class PScriptObject
{
public:
    PScriptObject() = default;
    // The engine object is left to the garbage collector; it no longer leads back here.
    virtual ~PScriptObject();
    // Called by Create when asked, inside the object's realm; subclasses define their
    // properties and functions here.
    virtual bool OnCreated(PScriptContext *context);

    PScriptObject(const PScriptObject &) = delete;
    PScriptObject &operator=(const PScriptObject &) = delete;

    // Creates an engine object of the "PScriptObject" class with no prototype, bound to this
    // native object. With initStandardClasses it is a new global object holding the engine's
    // standard classes; without, it is made in the realm of the context's current global (a new
    // global without standard classes when the context has none yet). False as soon as a step
    // fails.
    bool Create(PScriptContext *context, bool initStandardClasses, bool callOnCreated);
    // Creates a plain engine object whose prototype is other's engine object (no native object,
    // no OnCreated). Used as a scope, it keeps a script's own variables apart while the names of
    // the prototype stay visible.
    bool CreateWithPrototype(PScriptContext *context, PScriptObject *other);
    // The engine's standard classes on the bound object; only a global object can hold them.
    bool InitStandardClasses(PScriptContext *context);

    // The bound engine object; null until created and once the runtime was released.
    JSObject *GetScriptObject() const { return m_root.object; }

    // The native object an engine object of the "PScriptObject" class is bound to; null for
    // any other object and after the native object was destroyed.
    static PScriptObject *FromScriptObject(JSObject *object);

private:
    void Unbind();
    bool Bind(PScriptContext *context, JSObject *object);

    PScriptRoot m_root;
};
