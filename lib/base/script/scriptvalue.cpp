#include "base/script/scriptvalue.h"

#include <js/Conversions.h>
#include <js/String.h>

#include <cstdint>

// Both directions copy UTF-16 units as they are, the engine's own string form, so no text is
// lost on the way (not even a lone surrogate). The engine allocates strings only inside a realm;
// outside one both give their failure result.

PString ScriptValueToString(JSContext *cx, JS::HandleValue value)
{
    PString out;
    if (cx == nullptr || JS::CurrentGlobalOrNull(cx) == nullptr)
        return out;
    JS::RootedString text(cx, JS::ToString(cx, value));
    if (text == nullptr) {
        // A failed conversion must not leave its exception to whoever runs script next.
        JS_ClearPendingException(cx);
        return out;
    }
    const size_t length = JS_GetStringLength(text);
    JS::UniqueTwoByteChars chars = JS_CopyStringCharsZ(cx, text);
    if (!chars || length > static_cast<size_t>(INT32_MAX / 2)) {
        JS_ClearPendingException(cx);
        return out;
    }
    out.SetChars(chars.get(), static_cast<int32_t>(length));
    return out;
}

JSString *StringToScriptValue(JSContext *cx, const char16_t *text)
{
    if (cx == nullptr || JS::CurrentGlobalOrNull(cx) == nullptr)
        return nullptr;
    JSString *result = JS_NewUCStringCopyN(cx, text != nullptr ? text : u"",
                                           static_cast<size_t>(WideLength(text)));
    if (result == nullptr)
        JS_ClearPendingException(cx);
    return result;
}
