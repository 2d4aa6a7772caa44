#pragma once
// Owner of one libgcrypt cipher handle: opened for an algorithm and a mode, keyed once and then
// used for as many messages as its owner likes (a new initialisation vector each). The library
// wipes its copy of the key when the handle closes.
#include <cstddef>

struct gcry_cipher_handle;

class GcryptCipher {
public:
    GcryptCipher() = default;
    ~GcryptCipher();
    GcryptCipher(const GcryptCipher &) = delete;
    GcryptCipher &operator=(const GcryptCipher &) = delete;
    GcryptCipher(GcryptCipher &&other) noexcept;
    GcryptCipher &operator=(GcryptCipher &&other) noexcept;

    // Opens a handle for a libgcrypt algorithm and mode (GCRY_CIPHER_..., GCRY_CIPHER_MODE_...),
    // closing the one held. False when the library cannot start or refuses them.
    bool Open(int algorithm, int mode);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // False for a key length the algorithm does not take. A block cipher takes only its own
    // length: the library would otherwise key AES-128 with a 24-byte key as AES-192.
    bool SetKey(const void *key, size_t length);
    // Sets the initialisation vector (or the counter) of the next message.
    bool SetIv(const void *iv, size_t length);

    // Enciphers or deciphers length bytes from in to out; the two may not overlap unless they
    // are the same buffer.
    bool Encrypt(void *out, const void *in, size_t length);
    bool Decrypt(void *out, const void *in, size_t length);

private:
    gcry_cipher_handle *m_handle = nullptr;
    int m_algorithm = 0;
};
