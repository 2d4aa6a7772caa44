#include "base/core/psharedlibrary.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

#include "base/text/pstringconv.h"

PSharedLibrary::~PSharedLibrary()
{
    Unload();
}

bool PSharedLibrary::Load(const PString &path)
{
    Unload();
    SetError(0, nullptr);
    const PStringA nativePath = WideToUtf8String(path.GetData());
    if (nativePath.GetLength() == 0 || nativePath.c_str()[0] != '/') {
        SetError(EINVAL, "not an absolute path");
        return false;
    }
    struct stat info {};
    if (stat(nativePath.c_str(), &info) != 0) {
        const int code = errno;
        SetError(static_cast<uint32_t>(code), "cannot stat the file");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "not a regular file");
        return false;
    }
    // Every symbol is bound now, so a library with unresolved references fails here and not
    // in the middle of a later call; its symbols stay out of the global namespace.
    dlerror();
    m_handle = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        SetError(ENOEXEC, dlerror());
        return false;
    }
    return true;
}

void PSharedLibrary::Unload()
{
    if (m_handle == nullptr)
        return;
    dlclose(m_handle);
    m_handle = nullptr;
}

void *PSharedLibrary::GetSymbol(const char *name)
{
    if (m_handle == nullptr || name == nullptr) {
        SetError(EINVAL, "no library loaded");
        return nullptr;
    }
    dlerror();
    void *address = dlsym(m_handle, name);
    const char *failure = dlerror();
    if (address == nullptr || failure != nullptr) {
        SetError(ENOENT, failure != nullptr ? failure : "symbol is null");
        return nullptr;
    }
    return address;
}

void PSharedLibrary::SetError(uint32_t code, const char *text)
{
    m_lastErrorCode = code;
    if (text == nullptr)
        m_lastErrorText.Empty();
    else
        Utf8ToWide(text, m_lastErrorText);
}
