#pragma once
// The standard ciphers and digests of the codecs (IDEA, AES, SHA-1) come from libgcrypt. The
// library must be initialised once per process before its first use; every user here calls
// GcryptInit first, which does that exactly once whichever thread comes first.

// True when the library is ready. Secure memory stays off: nothing here asks for it, and an
// unprivileged process could not lock more than a little of it anyway.
bool GcryptInit();
