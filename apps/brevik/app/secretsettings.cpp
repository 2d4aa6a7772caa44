#include "brevik/app/secretsettings.h"

#include <cstdint>

#include "base/codec/codeckeys.h"
#include "base/xml/pxmlsettings.h"
#include "brevik/app/consolelog.h"
#include "obdii/database/obdiirefdbsettings.h"

namespace
{

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Fills out from exactly 2 * size hexadecimal digits; false leaves out as it was.
bool DecodeHex(const PString &text, uint8_t *out, uint32_t size)
{
    if (text.GetLength() != int32_t(2 * size))
        return false;
    const char16_t *digits = text.GetData();
    uint8_t decoded[32] = {};
    if (size > sizeof(decoded))
        return false;
    for (uint32_t i = 0; i < size; ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded[i] = static_cast<uint8_t>(high * 16 + low);
    }
    for (uint32_t i = 0; i < size; ++i)
        out[i] = decoded[i];
    volatile uint8_t *wipe = decoded;
    for (uint32_t i = 0; i < sizeof(decoded); ++i)
        wipe[i] = 0;
    return true;
}

// Replaces the bytes from the setting when it is present and well formed.
void ReadKeyBytes(PXmlSettings &settings, const char16_t *key, uint8_t *out, uint32_t size)
{
    PString text;
    if (!settings.GetString(kSecretsSection, key, text) || text.IsEmpty())
        return;
    if (!DecodeHex(text, out, size))
        LogError(u"The setting %s/%s is not %u hexadecimal digits; the built-in value is used.",
                 kSecretsSection, key, unsigned(2 * size));
}

} // namespace

void ApplySecretSettings(PXmlSettings &settings)
{
    CodecKeys keys = GetDefaultCodecKeys();
    ReadKeyBytes(settings, kCodecScrambleSeedKey, keys.m_scrambleSeed, sizeof(keys.m_scrambleSeed));
    ReadKeyBytes(settings, kCodecCipherKeyKey, keys.m_ideaKey, sizeof(keys.m_ideaKey));
    SetCodecKeys(keys);
    WipeCodecKeys(keys);

    // An empty text puts the built-in pass phrase back.
    ObdiiSetReferenceDatabasePassPhrase(
        settings.GetStringValue(kSecretsSection, kReferenceDatabasePassPhraseKey));
    ObdiiSetFleetDatabasePassPhrase(settings.GetStringValue(kSecretsSection, kFleetDatabasePassPhraseKey));
}
