#pragma once
// A shared library loaded at run time, released when the object goes. Only an absolute path to a
// regular file is loaded: the loader's search path is never consulted, so a bare or relative
// name cannot pull in a library from somewhere the caller did not mean.
#include <cstdint>

#include "base/text/pstring.h"

class PSharedLibrary
{
public:
    PSharedLibrary() = default;
    ~PSharedLibrary();
    PSharedLibrary(const PSharedLibrary &) = delete;
    PSharedLibrary &operator=(const PSharedLibrary &) = delete;

    // Releases any library held, then loads path with every symbol bound at once. On failure
    // false, with a system error code (errno values; ENOEXEC when the loader refused the file)
    // and the loader's message in GetLastError*.
    bool Load(const PString &path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The address of an exported symbol, or none (ENOENT and the loader's message then).
    void *GetSymbol(const char *name);

    uint32_t GetLastErrorCode() const { return m_lastErrorCode; }
    const PString &GetLastErrorText() const { return m_lastErrorText; }

private:
    void SetError(uint32_t code, const char *text);

    void *m_handle = nullptr;
    uint32_t m_lastErrorCode = 0;
    PString m_lastErrorText;
};
