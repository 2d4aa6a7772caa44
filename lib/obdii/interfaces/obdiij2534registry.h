#pragma once
// The installed pass-through devices, read from passthru.xml files: this system's stand-in for
// the registry keys under which J2534 libraries announce themselves. Each file holds keys by
// their registry path and named text values:
//
//   <passthru>
//     <key path="Software\PassThruSupport.04.04\AcmeLink">
//       <value name="FunctionLibrary">/usr/lib/acme/libacmej2534.so</value>
//       <value name="Name">AcmeLink</value>
//       <value name="Vendor">Acme</value>
//       <value name="Abi">ulong</value>
//     </key>
//   </passthru>
//
// The user's file (passthru.xml in the configuration folder) is read first, then the system's
// (/etc/brevik/passthru.xml); a key in both is the user's. A key exists when it is named or when a
// named key lies below it. Paths and value names compare without regard to case. The answers
// follow the registry's steps (open a key, enumerate its subkeys by index, query a value), with
// errno values as error codes.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"

class ObdiiJ2534Registry
{
public:
    // Reads the user's and the system's file; a missing file is no error, an unreadable one or a
    // malformed key is traced and skipped.
    void Load();
    // Adds the keys of one file that are not known yet; false when it is there but unreadable.
    bool LoadFile(const PString &path);
    void Clear() { m_keys.clear(); }

    // 0 when the key exists, else ENOENT.
    uint32_t OpenKey(const PString &path) const;
    // The name of the index-th subkey (in the order the files name them); 0, or ENOENT past the
    // last one.
    uint32_t EnumKey(const PString &path, uint32_t index, PString &name) const;
    // The value as text; ENOENT when the key or the value is missing, ERANGE when it does not fit
    // in capacity characters with a terminator.
    uint32_t QueryValue(const PString &path, const char16_t *name, uint32_t capacity,
                        PString &value) const;

    static PString GetUserFilePath();
    // The system-wide file; tests point it elsewhere (an empty path restores the default).
    static PString GetSystemFilePath();
    static void SetSystemFilePath(const PString &path);

private:
    struct Value {
        PString name;
        PString text;
    };
    struct Key {
        PString path;  // as written, without leading or trailing backslashes
        PString lower; // for comparisons
        std::vector<Value> values;
    };

    const Key *FindKey(const PString &path) const;

    std::vector<Key> m_keys;
};
