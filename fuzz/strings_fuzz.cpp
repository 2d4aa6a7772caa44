// Outside bytes through the text decoders and the number parser: none may read past the
// terminator, and decoding what the encoder wrote must give the same units back.
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const int32_t budget = size > 0 ? static_cast<int32_t>(data[0]) - 1 : -1;

    PString wide;
    Utf8ToWideN(bytes.c_str(), wide, budget);
    PStringA utf8;
    WideToUtf8(wide, utf8);
    PString again;
    Utf8ToWide(utf8, again);
    if (!(again == wide.GetData()))
        std::abort();

    PStringA other;
    Utf8ToLatin1N(bytes.c_str(), other, budget);
    Utf8ToAnsiN(bytes.c_str(), other, budget);
    AnsiToUtf8N(bytes.c_str(), other, budget);
    Latin1ToUtf8N(bytes.c_str(), other, budget);

    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const char16_t *end = nullptr;
    const double value = WideTextToDoubleEx(units.c_str(), &end);
    if (end < units.c_str() || end > units.c_str() + units.size())
        std::abort();
    char16_t text[260];
    DoubleToWideText(text, 200, value);
    return 0;
}
