#pragma once
// IDEA in 64-bit cipher feedback mode, as codec type 5 stores it: the 128-bit key, a feedback
// register that starts as zero bytes on every call, full 64-bit feedback, no padding (the last
// partial group uses the leading keystream bytes) and no stored initialisation vector.
#include <cstddef>
#include <cstdint>

constexpr size_t IDEA_KEY_SIZE = 16;
constexpr size_t IDEA_BLOCK_SIZE = 8;

// Enciphers or deciphers length bytes from in to out (which may be the same buffer); false when
// the cipher library could not be used.
bool IdeaCfbEncrypt(const uint8_t key[IDEA_KEY_SIZE], const uint8_t *in, uint8_t *out, size_t length);
bool IdeaCfbDecrypt(const uint8_t key[IDEA_KEY_SIZE], const uint8_t *in, uint8_t *out, size_t length);
