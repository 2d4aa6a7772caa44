#include "brevik/app/devicesettings.h"

#include <cstdint>

#include "base/xml/pxmlsettings.h"
#include "brevik/app/consolelog.h"
#include "obdii/interfaces/innovateusblibusbtransport.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/t21hidapitransport.h"

namespace
{

int DigitValue(char16_t c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// A USB id in decimal or "0x" hexadecimal; false for anything else or a value above 65535.
bool ParseUsbId(const PString &text, uint16_t &out)
{
    const char16_t *digits = text.GetData();
    int32_t length = text.GetLength();
    int base = 10;
    if (length > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        base = 16;
        digits += 2;
        length -= 2;
    }
    if (length <= 0 || length > 6)
        return false;
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int digit = DigitValue(digits[i], base);
        if (digit < 0)
            return false;
        value = value * base + digit;
    }
    if (value > 0xFFFF)
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}

// Replaces id with the setting when it is present and well formed.
void ReadUsbId(PXmlSettings &settings, const char16_t *key, uint16_t &id)
{
    PString text;
    if (!settings.GetString(kDevicesSection, key, text))
        return;
    text.Trim();
    if (text.IsEmpty())
        return;
    if (!ParseUsbId(text, id))
        LogError(u"The setting %s/%s \"%s\" is not a USB id from 0 to 65535; it is ignored.",
                 kDevicesSection, key, text.c_str());
}

// Both ids of one device, written back with the values in effect.
template <typename Transport>
void ApplyDeviceIds(PXmlSettings &settings, const char16_t *vendorKey, const char16_t *productKey)
{
    uint16_t vendorId = Transport::GetVendorId();
    uint16_t productId = Transport::GetProductId();
    ReadUsbId(settings, vendorKey, vendorId);
    ReadUsbId(settings, productKey, productId);
    Transport::SetDeviceIds(vendorId, productId);
    settings.SetString(kDevicesSection, vendorKey, FormatUsbIdSetting(vendorId).GetData());
    settings.SetString(kDevicesSection, productKey, FormatUsbIdSetting(productId).GetData());
}

// The "WIFI" port opens a network port: only a UDP address with a host and a port is taken.
bool IsProceiverAddress(const PString &text)
{
    if (!text.StartsWith(u"udp://"))
        return false;
    const PString rest = text.AfterFirst(u"udp://");
    const int32_t colon = rest.FindLast(u':');
    return colon > 0 && colon + 1 < rest.GetLength();
}

void ApplyProceiverAddress(PXmlSettings &settings)
{
    PString text;
    if (settings.GetString(kDevicesSection, kProceiverWifiAddressKey, text)) {
        text.Trim();
        if (IsProceiverAddress(text))
            SetObdiiProceiverWifiUrl(text);
        else if (!text.IsEmpty())
            LogError(u"The setting %s/%s \"%s\" is not an address \"udp://host:port\"; it is ignored.",
                     kDevicesSection, kProceiverWifiAddressKey, text.c_str());
    }
    settings.SetString(kDevicesSection, kProceiverWifiAddressKey,
                       GetObdiiProceiverWifiUrl().GetData());
}

} // namespace

PString FormatUsbIdSetting(uint16_t id)
{
    return PString::Format(u"0x%04X", unsigned(id));
}

void ApplyDeviceSettings(PXmlSettings &settings)
{
    ApplyDeviceIds<InnovateUsbLibusbTransport>(settings, kLm2UsbVendorIdKey, kLm2UsbProductIdKey);
    ApplyDeviceIds<T21HidapiTransport>(settings, kT21UsbVendorIdKey, kT21UsbProductIdKey);
    ApplyProceiverAddress(settings);
}
