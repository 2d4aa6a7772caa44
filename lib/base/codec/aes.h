#pragma once
// AES block encryption (FIPS-197) for 128- and 256-bit keys. Only the forward direction exists:
// every user here runs the cipher in output-feedback mode, which never decrypts a block.
#include <cstddef>
#include <cstdint>

constexpr size_t AES_BLOCK_SIZE = 16;

class Aes {
public:
    Aes() = default;

    // Expands a 16-byte (10 rounds) or 32-byte (14 rounds) key; false for any other length.
    bool SetKey(const uint8_t *key, size_t keyLength);
    // Encrypts one 16-byte block; in and out may be the same buffer.
    void EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const;
    int GetRounds() const { return m_rounds; }

private:
    uint32_t m_roundKeys[60] = {};
    int m_rounds = 0;
};
