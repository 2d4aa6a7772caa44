#pragma once
// The IDEA block cipher (128-bit key, 64-bit blocks, 8.5 rounds) with its forward direction only,
// and the 64-bit cipher-feedback mode built on it. Cipher feedback uses the forward cipher for
// both directions, so no decryption key schedule is needed.
#include <cstddef>
#include <cstdint>

constexpr size_t IDEA_KEY_SIZE = 16;
constexpr size_t IDEA_BLOCK_SIZE = 8;

class IdeaCipher {
public:
    // The key is taken as eight big-endian 16-bit words.
    explicit IdeaCipher(const uint8_t key[IDEA_KEY_SIZE]);
    ~IdeaCipher();
    IdeaCipher(const IdeaCipher &) = delete;
    IdeaCipher &operator=(const IdeaCipher &) = delete;

    // Enciphers one block of four big-endian 16-bit words; in and out may be the same buffer.
    void EncryptBlock(const uint8_t in[IDEA_BLOCK_SIZE], uint8_t out[IDEA_BLOCK_SIZE]) const;

    // Cipher feedback with full 64-bit feedback and an all-zero starting register. Output has the
    // input's length; the last partial group uses the leading keystream bytes. in and out may be
    // the same buffer.
    void CfbEncrypt(const uint8_t *in, uint8_t *out, size_t length) const;
    void CfbDecrypt(const uint8_t *in, uint8_t *out, size_t length) const;

private:
    uint16_t m_subkeys[52];
};
