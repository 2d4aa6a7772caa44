#include "base/codec/gcryptcipher.h"

#include "base/codec/gcryptinit.h"

#include <gcrypt.h>

GcryptCipher::~GcryptCipher()
{
    Close();
}

GcryptCipher::GcryptCipher(GcryptCipher &&other) noexcept
    : m_handle(other.m_handle), m_algorithm(other.m_algorithm)
{
    other.m_handle = nullptr;
}

GcryptCipher &GcryptCipher::operator=(GcryptCipher &&other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        m_algorithm = other.m_algorithm;
        other.m_handle = nullptr;
    }
    return *this;
}

bool GcryptCipher::Open(int algorithm, int mode)
{
    Close();
    if (!GcryptInit())
        return false;
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, algorithm, mode, 0) != 0)
        return false;
    m_handle = handle;
    m_algorithm = algorithm;
    return true;
}

void GcryptCipher::Close()
{
    if (!m_handle)
        return;
    gcry_cipher_close(m_handle);
    m_handle = nullptr;
}

bool GcryptCipher::SetKey(const void *key, size_t length)
{
    if (!m_handle)
        return false;
    if (gcry_cipher_get_algo_blklen(m_algorithm) > 1 && length != gcry_cipher_get_algo_keylen(m_algorithm))
        return false;
    return gcry_cipher_setkey(m_handle, key, length) == 0;
}

bool GcryptCipher::SetIv(const void *iv, size_t length)
{
    return m_handle && gcry_cipher_setiv(m_handle, iv, length) == 0;
}

bool GcryptCipher::Encrypt(void *out, const void *in, size_t length)
{
    if (!m_handle)
        return false;
    if (length == 0)
        return true;
    // The library takes a null input as "in place".
    const void *source = in == out ? nullptr : in;
    return gcry_cipher_encrypt(m_handle, out, length, source, source ? length : 0) == 0;
}

bool GcryptCipher::Decrypt(void *out, const void *in, size_t length)
{
    if (!m_handle)
        return false;
    if (length == 0)
        return true;
    const void *source = in == out ? nullptr : in;
    return gcry_cipher_decrypt(m_handle, out, length, source, source ? length : 0) == 0;
}
