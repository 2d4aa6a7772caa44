/*
 * Ties native objects to engine objects in both directions: the root keeps the engine object alive
 * for its holder, and a reserved slot leads from it back to the native object. Objects made by
 * CreateWithPrototype have only the root. Both ways of creating first undo an earlier binding, and
 * callers must have a live runtime before Bind.
 */
#include "base/script/pscriptobject.h"

#include "base/script/pscriptcontext.h"

#include <js/GlobalObject.h>
#include <js/Object.h>
#include <js/Realm.h>

namespace {

// The reserved slot that holds the native object; the first application slot on globals too.
constexpr uint32_t kNativeSlot = 0;

const JSClass kGlobalClass = {"PScriptObject", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(1),
                              &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
const JSClass kObjectClass = {"PScriptObject", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr,
                              nullptr, nullptr};

// Compares addresses, not class names. Only these two classes are known to have the slot, so this
// check must come before any slot access.
bool IsBoundClass(const JSClass *jsClass)
{
    return jsClass == &kGlobalClass || jsClass == &kObjectClass;
}

JSObject *NewGlobal(JSContext *cx)
{
    JS::RealmOptions options;
    return JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
}

} // namespace

PScriptObject::~PScriptObject()
{
    Unbind();
}

bool PScriptObject::OnCreated(PScriptContext *)
{
    return true;
}

void PScriptObject::Unbind()
{
    JSObject *object = m_root.object;
    // Must come before RemoveRoot, which nulls the object pointer. Scripts may keep the engine
    // object alive longer than this one, and a slot left filled would lead them to a destroyed
    // native object.
    if (object != nullptr && IsBoundClass(JS::GetClass(object)))
        JS_SetReservedSlot(object, kNativeSlot, JS::UndefinedValue());
    if (m_root.runtime != nullptr)
        m_root.runtime->RemoveRoot(&m_root);
}

bool PScriptObject::Bind(PScriptContext *context, JSObject *object)
{
    if (object == nullptr)
        return false;
    context->GetRuntime()->AddRoot(&m_root);
    m_root.object = object;
    return true;
}

bool PScriptObject::Create(PScriptContext *context, bool initStandardClasses, bool callOnCreated)
{
    Unbind();
    JSContext *cx = context != nullptr ? context->GetEngineContext() : nullptr;
    if (cx == nullptr)
        return false;

    JS::RootedObject object(cx);
    JS::RootedObject currentGlobal(cx, context->GetCurrentGlobal());
    // On a new context, a first call without standard classes still makes a global; a second such
    // call takes the other branch and makes an ordinary object in that global's realm.
    if (initStandardClasses || currentGlobal == nullptr) {
        object = NewGlobal(cx);
        if (object == nullptr) {
            context->TakePendingException(false);
            return false;
        }
        // Later objects without a global of their own join the newest one.
        context->SetCurrentGlobal(object);
    } else {
        JSAutoRealm realm(cx, currentGlobal);
        object = JS_NewObjectWithGivenProto(cx, &kObjectClass, nullptr);
        if (object == nullptr) {
            context->TakePendingException(false);
            return false;
        }
    }
    JS_SetReservedSlot(object, kNativeSlot, JS::PrivateValue(this));
    if (!Bind(context, object))
        return false;
    // A failure here or in OnCreated returns false but leaves the object bound, so GetScriptObject
    // is not null then.
    if (initStandardClasses && !InitStandardClasses(context))
        return false;
    if (!callOnCreated)
        return true;
    // Inside the object's realm, so OnCreated can define on it straight away.
    JSAutoRealm realm(cx, object);
    return OnCreated(context);
}

bool PScriptObject::CreateWithPrototype(PScriptContext *context, PScriptObject *other)
{
    Unbind();
    JSContext *cx = context != nullptr ? context->GetEngineContext() : nullptr;
    if (cx == nullptr || other == nullptr || other->GetScriptObject() == nullptr)
        return false;
    JS::RootedObject prototype(cx, other->GetScriptObject());
    JSAutoRealm realm(cx, prototype);
    // The null class gives a plain object, for which FromScriptObject returns null. Made in the
    // prototype's realm, it shares that global, so a script compiled for one such object also
    // passes ExecuteScript's check on another.
    JSObject *object = JS_NewObjectWithGivenProto(cx, nullptr, prototype);
    if (object == nullptr) {
        context->TakePendingException(false);
        return false;
    }
    return Bind(context, object);
}

bool PScriptObject::InitStandardClasses(PScriptContext *context)
{
    JSContext *cx = context != nullptr ? context->GetEngineContext() : nullptr;
    if (cx == nullptr || m_root.object == nullptr)
        return false;
    JS::RootedObject object(cx, m_root.object);
    // The engine call below works on the current realm's global, so an ordinary object would
    // otherwise have its global filled instead.
    if (!JS_IsGlobalObject(object))
        return false;
    JSAutoRealm realm(cx, object);
    if (!JS::InitRealmStandardClasses(cx)) {
        context->TakePendingException(false);
        return false;
    }
    return true;
}

PScriptObject *PScriptObject::FromScriptObject(JSObject *object)
{
    if (object == nullptr || !IsBoundClass(JS::GetClass(object)))
        return nullptr;
    return JS::GetMaybePtrFromReservedSlot<PScriptObject>(object, kNativeSlot);
}
