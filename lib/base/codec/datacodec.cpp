#include "base/codec/datacodec.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "base/codec/codeckeys.h"
#include "base/codec/ideacfb.h"
#include "base/codec/sha1.h"

namespace {

constexpr size_t kMaxResult = UINT32_MAX; // lengths are returned as u32
constexpr size_t kTextSlack = 10;         // zero bytes behind an encoded text
constexpr size_t kMinGrowth = 262144;

// A buffer from the C allocator that is released unless handed over.
class CBuffer {
public:
    CBuffer() = default;
    ~CBuffer() { std::free(m_data); }
    CBuffer(const CBuffer &) = delete;
    CBuffer &operator=(const CBuffer &) = delete;
    CBuffer(CBuffer &&other) noexcept : m_data(other.m_data), m_length(other.m_length)
    {
        other.m_data = nullptr;
        other.m_length = 0;
    }
    CBuffer &operator=(CBuffer &&other) noexcept
    {
        if (this != &other) {
            std::free(m_data);
            m_data = other.m_data;
            m_length = other.m_length;
            other.m_data = nullptr;
            other.m_length = 0;
        }
        return *this;
    }

    // Allocates capacity bytes (at least one, so that an empty result is still a buffer).
    bool Allocate(size_t capacity)
    {
        std::free(m_data);
        m_data = static_cast<uint8_t *>(std::malloc(capacity ? capacity : 1));
        m_length = 0;
        return m_data != nullptr;
    }
    bool Reallocate(size_t capacity)
    {
        void *grown = std::realloc(m_data, capacity ? capacity : 1);
        if (!grown)
            return false;
        m_data = static_cast<uint8_t *>(grown);
        return true;
    }
    uint8_t *Release()
    {
        uint8_t *p = m_data;
        m_data = nullptr;
        m_length = 0;
        return p;
    }

    uint8_t *m_data = nullptr;
    size_t m_length = 0;
};

// Keys copied for one call and wiped when it ends.
class CallKeys {
public:
    CallKeys() : m_keys(GetCodecKeys()) {}
    ~CallKeys() { WipeCodecKeys(m_keys); }
    CallKeys(const CallKeys &) = delete;
    CallKeys &operator=(const CallKeys &) = delete;
    const CodecKeys &Get() const { return m_keys; }

private:
    CodecKeys m_keys;
};

bool Copy(const uint8_t *in, size_t length, CBuffer &out)
{
    if (!out.Allocate(length))
        return false;
    if (length)
        std::memcpy(out.m_data, in, length);
    out.m_length = length;
    return true;
}

// Each whole 20-byte block of plain data keys the next; the tail is XORed with the current key.
bool Scramble(const uint8_t *in, size_t length, CBuffer &out, bool encode, int digestKind)
{
    if (!Copy(in, length, out))
        return false;
    CallKeys keys;
    uint8_t key[SHA1_DIGEST_SIZE];
    std::memcpy(key, keys.Get().m_scrambleSeed, sizeof(key));
    uint8_t *p = out.m_data;
    size_t whole = length - length % SHA1_DIGEST_SIZE;
    size_t offset = 0;
    for (; offset < whole; offset += SHA1_DIGEST_SIZE) {
        uint8_t *block = p + offset;
        uint8_t digest[SHA1_DIGEST_SIZE];
        if (encode && Sha1Digest(block, SHA1_DIGEST_SIZE, digest, digestKind) != 0)
            break;
        for (size_t i = 0; i < SHA1_DIGEST_SIZE; ++i)
            block[i] ^= key[i];
        if (!encode && Sha1Digest(block, SHA1_DIGEST_SIZE, digest, digestKind) != 0)
            break;
        std::memcpy(key, digest, sizeof(key));
    }
    // A digest that could not be had (the library did not start) ends the loop early.
    const bool complete = offset == whole;
    for (size_t i = whole; complete && i < length; ++i)
        p[i] ^= key[i - whole];
    volatile uint8_t *wipe = key;
    for (size_t i = 0; i < sizeof(key); ++i)
        wipe[i] = 0;
    out.m_length = length;
    return complete;
}

bool Idea(const uint8_t *in, size_t length, CBuffer &out, bool encode)
{
    if (!out.Allocate(length))
        return false;
    CallKeys keys;
    const bool ok = encode ? IdeaCfbEncrypt(keys.Get().m_ideaKey, in, out.m_data, length)
                           : IdeaCfbDecrypt(keys.Get().m_ideaKey, in, out.m_data, length);
    if (!ok)
        return false;
    out.m_length = length;
    return true;
}

// Deflate state is a few hundred KiB; setting it up for every 32 KiB block of an enciphered file
// costs more than the compression itself, so each thread keeps one and resets it between calls.
// A reset stream gives the same bytes as a fresh one.
class Deflater
{
public:
    explicit Deflater(int level)
    {
        std::memset(&m_stream, 0, sizeof(m_stream));
        m_ready = deflateInit(&m_stream, level) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Compresses the whole input into out (capacity bytes); Z_OK, Z_BUF_ERROR when it does not
    // fit, or another zlib error.
    int Compress(const uint8_t *in, size_t length, uint8_t *out, size_t capacity, size_t &produced)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return Z_STREAM_ERROR;
        m_stream.next_in = const_cast<Bytef *>(in);
        m_stream.avail_in = uInt(length);
        m_stream.next_out = out;
        m_stream.avail_out = uInt(capacity);
        int rc = deflate(&m_stream, Z_FINISH);
        produced = capacity - m_stream.avail_out;
        if (rc == Z_STREAM_END)
            return Z_OK;
        return rc == Z_OK || rc == Z_BUF_ERROR ? Z_BUF_ERROR : rc;
    }

private:
    z_stream m_stream;
    bool m_ready = false;
};

bool ZlibEncode(const uint8_t *in, size_t length, CBuffer &out, bool fast)
{
    const int level = fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    // One deflate call takes at most 4 GiB of input; larger inputs use the one-shot form.
    if (length > UINT32_MAX / 2) {
        size_t capacity = compressBound(uLong(length));
        if (capacity > kMaxResult || !out.Allocate(capacity))
            return false;
        uLongf produced = uLongf(capacity);
        if (compress2(out.m_data, &produced, in, uLong(length), level) != Z_OK)
            return false;
        out.m_length = produced;
        return true;
    }
    thread_local Deflater normal(Z_DEFAULT_COMPRESSION);
    thread_local Deflater quick(Z_BEST_SPEED);
    Deflater &deflater = fast ? quick : normal;
    size_t capacity = compressBound(uLong(length));
    for (;;) {
        if (capacity > kMaxResult || !out.Allocate(capacity))
            return false;
        size_t produced = 0;
        int rc = deflater.Compress(in, length, out.m_data, capacity, produced);
        if (rc == Z_OK) {
            out.m_length = produced;
            return true;
        }
        if (rc != Z_BUF_ERROR || length == 0)
            return false;
        capacity += length;
    }
}

// Inflates into a buffer that starts at six times the input and grows, never holding more than
// maxOutput bytes of output.
bool ZlibDecode(const uint8_t *in, size_t length, CBuffer &out, size_t maxOutput)
{
    const size_t limit = maxOutput + 1; // one byte more shows that the output is too long
    size_t capacity = length * 6;
    if (capacity < 1)
        capacity = 1;
    if (capacity > limit)
        capacity = limit;
    if (!out.Allocate(capacity))
        return false;

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK)
        return false;
    struct End {
        z_stream &s;
        ~End() { inflateEnd(&s); }
    } end{stream};

    size_t produced = 0;
    size_t consumed = 0;
    for (;;) {
        size_t inLeft = length - consumed;
        size_t outLeft = capacity - produced;
        stream.next_in = const_cast<Bytef *>(in + consumed);
        stream.avail_in = uInt(inLeft > UINT32_MAX ? UINT32_MAX : inLeft);
        stream.next_out = out.m_data + produced;
        stream.avail_out = uInt(outLeft > UINT32_MAX ? UINT32_MAX : outLeft);
        uInt inBefore = stream.avail_in, outBefore = stream.avail_out;
        int rc = inflate(&stream, Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return false; // corrupt data, a preset dictionary, no memory
        if (produced < capacity) {
            if (consumed == length)
                return false; // the stream ends before it is complete
            if (rc == Z_BUF_ERROR)
                return false;
            continue;
        }
        if (capacity == limit)
            return false;
        size_t grow = length > kMinGrowth ? length : kMinGrowth;
        capacity = (limit - capacity > grow) ? capacity + grow : limit;
        if (!out.Reallocate(capacity))
            return false;
    }
    if (produced > maxOutput)
        return false;
    out.m_length = produced;
    return true;
}

bool Bzip2Encode(const uint8_t *in, size_t length, CBuffer &out)
{
    static const uint8_t kNothing = 0; // the library refuses a null source, even an empty one
    if (!in)
        in = &kNothing;
    size_t capacity = length + length / 100 + 600;
    for (;;) {
        if (capacity > kMaxResult || !out.Allocate(capacity))
            return false;
        unsigned int produced = unsigned(capacity);
        int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.m_data), &produced,
                                          const_cast<char *>(reinterpret_cast<const char *>(in)),
                                          unsigned(length), 1, 0, 30);
        if (rc == BZ_OK) {
            out.m_length = produced;
            return true;
        }
        if (rc != BZ_OUTBUFF_FULL || length == 0)
            return false;
        capacity += length;
    }
}

bool Bzip2Decode(const uint8_t *in, size_t length, CBuffer &out, size_t maxOutput)
{
    if (length == 0)
        return false; // no stream at all
    const size_t limit = maxOutput + 1;
    size_t capacity = length * 6;
    if (capacity < 1)
        capacity = 1;
    if (capacity > limit)
        capacity = limit;
    if (!out.Allocate(capacity))
        return false;

    bz_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (BZ2_bzDecompressInit(&stream, 0, 1) != BZ_OK)
        return false;
    struct End {
        bz_stream &s;
        ~End() { BZ2_bzDecompressEnd(&s); }
    } end{stream};

    size_t produced = 0;
    size_t consumed = 0;
    for (;;) {
        size_t inLeft = length - consumed;
        size_t outLeft = capacity - produced;
        stream.next_in = const_cast<char *>(reinterpret_cast<const char *>(in + consumed));
        stream.avail_in = unsigned(inLeft > UINT32_MAX ? UINT32_MAX : inLeft);
        stream.next_out = reinterpret_cast<char *>(out.m_data + produced);
        stream.avail_out = unsigned(outLeft > UINT32_MAX ? UINT32_MAX : outLeft);
        unsigned inBefore = stream.avail_in, outBefore = stream.avail_out;
        int rc = BZ2_bzDecompress(&stream);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        if (rc != BZ_OK)
            return false;
        if (produced < capacity) {
            if (consumed == length)
                return false; // the stream ends before it is complete
            if (inBefore == stream.avail_in && outBefore == stream.avail_out)
                return false;
            continue;
        }
        if (capacity == limit)
            return false;
        size_t grow = length > kMinGrowth ? length : kMinGrowth;
        capacity = (limit - capacity > grow) ? capacity + grow : limit;
        if (!out.Reallocate(capacity))
            return false;
    }
    if (produced > maxOutput)
        return false;
    out.m_length = produced;
    return true;
}

// Allocates an encoded text of textLength characters with zero bytes behind it.
bool AllocateText(size_t textLength, CBuffer &out)
{
    if (textLength > kMaxResult || !out.Allocate(textLength + kTextSlack))
        return false;
    std::memset(out.m_data, 0, textLength + kTextSlack);
    out.m_length = textLength;
    return true;
}

const char kHexDigits[] = "0123456789ABCDEF";
const char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool HexEncode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (!AllocateText(length * 2, out))
        return false;
    for (size_t i = 0; i < length; ++i) {
        out.m_data[2 * i] = uint8_t(kHexDigits[in[i] >> 4]);
        out.m_data[2 * i + 1] = uint8_t(kHexDigits[in[i] & 15]);
    }
    return true;
}

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A text of odd length or with a character that is not a hex digit is malformed and fails.
bool HexDecode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (length % 2 != 0 || !out.Allocate(length / 2))
        return false;
    for (size_t i = 0; i < length / 2; ++i) {
        int hi = HexValue(in[2 * i]);
        int lo = HexValue(in[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.m_data[i] = uint8_t((hi << 4) | lo);
    }
    out.m_length = length / 2;
    return true;
}

bool Base32Encode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (!AllocateText((length + 4) / 5 * 8, out))
        return false;
    static const int kPadding[5] = {0, 6, 4, 3, 1};
    uint8_t *p = out.m_data;
    for (size_t offset = 0; offset < length; offset += 5) {
        size_t n = length - offset < 5 ? length - offset : 5;
        uint8_t group[5] = {};
        std::memcpy(group, in + offset, n);
        uint64_t bits = 0;
        for (int i = 0; i < 5; ++i)
            bits = (bits << 8) | group[i];
        int pad = n == 5 ? 0 : kPadding[n];
        for (int i = 0; i < 8; ++i)
            *p++ = uint8_t(i < 8 - pad ? kBase32Alphabet[(bits >> (35 - 5 * i)) & 31] : '=');
    }
    return true;
}

int Base32Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

// Groups of 8 characters; only the last may end in 1, 3, 4 or 6 "=". Anything else fails.
bool Base32Decode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (length % 8 != 0 || !out.Allocate(length / 8 * 5))
        return false;
    size_t written = 0;
    for (size_t offset = 0; offset < length; offset += 8) {
        const uint8_t *group = in + offset;
        int pad = 0;
        while (pad < 8 && group[7 - pad] == '=')
            ++pad;
        if (pad > 0 && offset + 8 != length)
            return false;
        size_t bytes;
        switch (pad) {
        case 0: bytes = 5; break;
        case 1: bytes = 4; break;
        case 3: bytes = 3; break;
        case 4: bytes = 2; break;
        case 6: bytes = 1; break;
        default: return false;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            int v = 0;
            if (i < 8 - pad) {
                v = Base32Value(group[i]);
                if (v < 0)
                    return false;
            }
            bits = (bits << 5) | uint64_t(v);
        }
        for (size_t i = 0; i < bytes; ++i)
            out.m_data[written++] = uint8_t(bits >> (32 - 8 * i));
    }
    out.m_length = written;
    return true;
}

bool Base64Encode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (!AllocateText((length + 2) / 3 * 4, out))
        return false;
    uint8_t *p = out.m_data;
    for (size_t offset = 0; offset < length; offset += 3) {
        size_t n = length - offset < 3 ? length - offset : 3;
        uint32_t bits = uint32_t(in[offset]) << 16;
        if (n > 1)
            bits |= uint32_t(in[offset + 1]) << 8;
        if (n > 2)
            bits |= in[offset + 2];
        *p++ = uint8_t(kBase64Alphabet[(bits >> 18) & 63]);
        *p++ = uint8_t(kBase64Alphabet[(bits >> 12) & 63]);
        *p++ = uint8_t(n > 1 ? kBase64Alphabet[(bits >> 6) & 63] : '=');
        *p++ = uint8_t(n > 2 ? kBase64Alphabet[bits & 63] : '=');
    }
    return true;
}

int Base64Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// A length that is not a multiple of 4, or a character outside the alphabet (a "=" anywhere but
// the last two places included), fails.
bool Base64Decode(const uint8_t *in, size_t length, CBuffer &out)
{
    if (length % 4 != 0)
        return false;
    size_t chars = length;
    for (int i = 0; i < 2 && chars > 0 && in[chars - 1] == '='; ++i)
        --chars;
    if (!out.Allocate(chars / 4 * 3 + 2))
        return false;
    size_t written = 0;
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = 0; i < chars; ++i) {
        int v = Base64Value(in[i]);
        if (v < 0)
            return false;
        bits = (bits << 6) | uint32_t(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.m_data[written++] = uint8_t(bits >> held);
        }
    }
    out.m_length = written;
    return true;
}

bool RunStage(int32_t type, bool encode, const uint8_t *in, size_t length, CBuffer &out,
              size_t maxOutput, bool fast)
{
    switch (type) {
    case DATA_CODEC_COPY:
    case DATA_CODEC_COPY_ALT:
        return Copy(in, length, out);
    case DATA_CODEC_SCRAMBLE_LE:
        return Scramble(in, length, out, encode, SHA1_KIND_LITTLE_ENDIAN_WORDS);
    case DATA_CODEC_SCRAMBLE:
        return Scramble(in, length, out, encode, SHA1_KIND_STANDARD);
    case DATA_CODEC_BZIP2:
        return encode ? Bzip2Encode(in, length, out) : Bzip2Decode(in, length, out, maxOutput);
    case DATA_CODEC_ZLIB:
        return encode ? ZlibEncode(in, length, out, fast) : ZlibDecode(in, length, out, maxOutput);
    case DATA_CODEC_IDEA_CFB:
        return Idea(in, length, out, encode);
    case DATA_CODEC_HEX:
        return encode ? HexEncode(in, length, out) : HexDecode(in, length, out);
    case DATA_CODEC_BASE32:
        return encode ? Base32Encode(in, length, out) : Base32Decode(in, length, out);
    case DATA_CODEC_BASE64:
        return encode ? Base64Encode(in, length, out) : Base64Decode(in, length, out);
    default:
        return false;
    }
}

// The stages of a type in encoding order; a single stage for the plain types.
int StagesOf(int32_t type, int32_t stages[3])
{
    switch (type) {
    case DATA_CODEC_BZIP2_SCRAMBLE_LE_IDEA:
        stages[0] = DATA_CODEC_BZIP2, stages[1] = DATA_CODEC_SCRAMBLE_LE, stages[2] = DATA_CODEC_IDEA_CFB;
        return 3;
    case DATA_CODEC_ZLIB_SCRAMBLE_LE_IDEA:
        stages[0] = DATA_CODEC_ZLIB, stages[1] = DATA_CODEC_SCRAMBLE_LE, stages[2] = DATA_CODEC_IDEA_CFB;
        return 3;
    case DATA_CODEC_BZIP2_SCRAMBLE_IDEA:
        stages[0] = DATA_CODEC_BZIP2, stages[1] = DATA_CODEC_SCRAMBLE, stages[2] = DATA_CODEC_IDEA_CFB;
        return 3;
    case DATA_CODEC_ZLIB_SCRAMBLE_IDEA:
        stages[0] = DATA_CODEC_ZLIB, stages[1] = DATA_CODEC_SCRAMBLE, stages[2] = DATA_CODEC_IDEA_CFB;
        return 3;
    case DATA_CODEC_ZLIB_BASE64:
        stages[0] = DATA_CODEC_ZLIB, stages[1] = DATA_CODEC_BASE64;
        return 2;
    case DATA_CODEC_COPY:
    case DATA_CODEC_COPY_ALT:
    case DATA_CODEC_SCRAMBLE_LE:
    case DATA_CODEC_BZIP2:
    case DATA_CODEC_IDEA_CFB:
    case DATA_CODEC_ZLIB:
    case DATA_CODEC_SCRAMBLE:
    case DATA_CODEC_HEX:
    case DATA_CODEC_BASE32:
    case DATA_CODEC_BASE64:
        stages[0] = type;
        return 1;
    default:
        return 0;
    }
}

int Run(const void *source, uint32_t sourceLength, uint8_t **out, uint32_t *outLength,
        int32_t type, bool encode, uint32_t maxOutput, bool fast = false)
{
    if (out)
        *out = nullptr;
    if (outLength)
        *outLength = 0;
    int32_t stages[3];
    int count = StagesOf(type, stages);
    if (count == 0)
        return DATA_CODEC_UNKNOWN_TYPE;
    if (!out || !outLength || (!source && sourceLength > 0))
        return DATA_CODEC_FAILED;

    const uint8_t *in = static_cast<const uint8_t *>(source);
    size_t length = sourceLength;
    CBuffer current;
    for (int i = 0; i < count; ++i) {
        int32_t stage = encode ? stages[i] : stages[count - 1 - i];
        CBuffer next;
        if (!RunStage(stage, encode, in, length, next, maxOutput, fast))
            return DATA_CODEC_FAILED;
        current = std::move(next); // releases the previous stage's buffer
        in = current.m_data;
        length = current.m_length;
    }
    if (length > kMaxResult || (!encode && length > maxOutput))
        return DATA_CODEC_FAILED;
    *outLength = uint32_t(length);
    *out = current.Release();
    return DATA_CODEC_OK;
}

} // namespace

bool DataCodecIsKnownType(int32_t type)
{
    int32_t stages[3];
    return StagesOf(type, stages) > 0;
}

int DataCodecEncode(const void *source, uint32_t sourceLength, uint8_t **out, uint32_t *outLength,
                    int32_t type)
{
    return Run(source, sourceLength, out, outLength, type, true, UINT32_MAX);
}

int DataCodecEncodeFast(const void *source, uint32_t sourceLength, uint8_t **out,
                        uint32_t *outLength, int32_t type)
{
    return Run(source, sourceLength, out, outLength, type, true, UINT32_MAX, true);
}

int DataCodecDecode(const void *source, uint32_t sourceLength, uint8_t **out, uint32_t *outLength,
                    int32_t type)
{
    return Run(source, sourceLength, out, outLength, type, false, DATA_CODEC_DEFAULT_MAX_OUTPUT);
}

int DataCodecDecodeBounded(const void *source, uint32_t sourceLength, uint8_t **out,
                           uint32_t *outLength, int32_t type, uint32_t maxOutput)
{
    return Run(source, sourceLength, out, outLength, type, false, maxOutput);
}

void DataCodecFree(void *buffer)
{
    std::free(buffer);
}
