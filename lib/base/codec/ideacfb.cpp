/*
 * Runs each call through its own libgcrypt cipher object, opened for IDEA in CFB mode, then keyed,
 * then given a zero register. A step that fails stops the chain, and the call returns false
 * without trying the later ones.
 */
#include "base/codec/ideacfb.h"

#include "base/codec/gcryptcipher.h"

#include <gcrypt.h>

namespace {

bool OpenCipher(GcryptCipher &cipher, const uint8_t key[IDEA_KEY_SIZE])
{
    static const uint8_t kZeroRegister[IDEA_BLOCK_SIZE] = {};
    return cipher.Open(GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_CFB) && cipher.SetKey(key, IDEA_KEY_SIZE) &&
           cipher.SetIv(kZeroRegister, sizeof(kZeroRegister));
}

} // namespace

bool IdeaCfbEncrypt(const uint8_t key[IDEA_KEY_SIZE], const uint8_t *in, uint8_t *out, size_t length)
{
    GcryptCipher cipher;
    return OpenCipher(cipher, key) && cipher.Encrypt(out, in, length);
}

bool IdeaCfbDecrypt(const uint8_t key[IDEA_KEY_SIZE], const uint8_t *in, uint8_t *out, size_t length)
{
    GcryptCipher cipher;
    return OpenCipher(cipher, key) && cipher.Decrypt(out, in, length);
}
