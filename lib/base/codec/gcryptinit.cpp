#include "base/codec/gcryptinit.h"

#include <gcrypt.h>

namespace {

bool Initialise()
{
    // The version check is what initialises the library; it also refuses a library older
    // than the headers we were built with.
    if (!gcry_check_version(GCRYPT_VERSION))
        return false;
    // Another library of the process may have finished the initialisation already; then its
    // settings stand.
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
        return true;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
}

} // namespace

bool GcryptInit()
{
    // A function-local static is initialised once, and other threads wait for it.
    static const bool ready = Initialise();
    return ready;
}
