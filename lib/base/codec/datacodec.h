#pragma once
// Whole-buffer transforms chosen by a small integer, the codec type. Type numbers are stored in
// data (block headers of enciphered files, the "encoding_type" of XML blobs) and keep their
// meaning forever.
//
// Results are allocated with the C allocator and belong to the caller, who releases them with
// DataCodecFree. The text encoders (hex, base32, base64, and chain 104) leave zero bytes behind
// the text, which is therefore zero-terminated; the returned length does not count them.
#include <cstdint>

#include "base/codec/sha1.h"

enum : int32_t {
    DATA_CODEC_COPY = 0,
    DATA_CODEC_COPY_ALT = 1,
    DATA_CODEC_SCRAMBLE_LE = 2,    // keyed scramble over the little-endian-word SHA-1
    DATA_CODEC_BZIP2 = 3,
    DATA_CODEC_IDEA_CFB = 5,
    DATA_CODEC_ZLIB = 6,
    DATA_CODEC_SCRAMBLE = 7,       // keyed scramble over standard SHA-1
    DATA_CODEC_HEX = 8,
    DATA_CODEC_BASE32 = 9,
    DATA_CODEC_BASE64 = 10,
    DATA_CODEC_BZIP2_SCRAMBLE_LE_IDEA = 100,
    DATA_CODEC_ZLIB_SCRAMBLE_LE_IDEA = 101,
    DATA_CODEC_BZIP2_SCRAMBLE_IDEA = 102,
    DATA_CODEC_ZLIB_SCRAMBLE_IDEA = 103,
    DATA_CODEC_ZLIB_BASE64 = 104,
};

// Results of the codec entries.
enum : int {
    DATA_CODEC_OK = 0,
    DATA_CODEC_FAILED = 1,        // no output: no memory, a failing stage, malformed input
    DATA_CODEC_UNKNOWN_TYPE = 13,
};

// The most bytes DataCodecDecode gives; longer output (a decompression bomb) fails.
constexpr uint32_t DATA_CODEC_DEFAULT_MAX_OUTPUT = 256u * 1024 * 1024;

// True for the types of the table above.
bool DataCodecIsKnownType(int32_t type);

// Encodes source with the type. *out and *outLength are cleared on entry and stay so on failure.
int DataCodecEncode(const void *source, uint32_t sourceLength, uint8_t **out, uint32_t *outLength,
                    int32_t type);

// As DataCodecEncode with the zlib stage at its fastest level: a few percent more bytes, several
// times less time, decoded by DataCodecDecode as the other.
int DataCodecEncodeFast(const void *source, uint32_t sourceLength, uint8_t **out,
                        uint32_t *outLength, int32_t type);

// Undoes the type's encoding, giving at most DATA_CODEC_DEFAULT_MAX_OUTPUT bytes.
int DataCodecDecode(const void *source, uint32_t sourceLength, uint8_t **out, uint32_t *outLength,
                    int32_t type);

// As DataCodecDecode, failing when the output would be longer than maxOutput bytes. Readers
// that know how long the plain data may be pass that bound, so that a corrupt stream cannot make
// them allocate more.
int DataCodecDecodeBounded(const void *source, uint32_t sourceLength, uint8_t **out,
                           uint32_t *outLength, int32_t type, uint32_t maxOutput);

// Releases a result of the codec; null is accepted.
void DataCodecFree(void *buffer);
