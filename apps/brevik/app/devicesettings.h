#pragma once
// The core's device settings that the settings file carries: the USB vendor and product ids of
// the LM-2 and T21 devices (which the core cannot find without them) and the network address the
// Proceiver's "WIFI" port reaches. Like every core setting they are program-wide.
#include "base/text/pstring.h"

class PXmlSettings;

// The settings file's section and keys. A USB id is a number from 0 to 65535, written in decimal
// or as hexadecimal with "0x" in front ("0x04D8"); the Proceiver's address is "udp://host:port".
inline constexpr char16_t kDevicesSection[] = u"Devices";
inline constexpr char16_t kLm2UsbVendorIdKey[] = u"LM2UsbVendorId";
inline constexpr char16_t kLm2UsbProductIdKey[] = u"LM2UsbProductId";
inline constexpr char16_t kT21UsbVendorIdKey[] = u"T21UsbVendorId";
inline constexpr char16_t kT21UsbProductIdKey[] = u"T21UsbProductId";
inline constexpr char16_t kProceiverWifiAddressKey[] = u"ProceiverWifiAddress";

// Puts the loaded settings' device values into effect for the whole core. A missing or empty key
// keeps the core's current value; a malformed one does too and is named in the console log. Every
// key is then written back with the value in effect, so the settings file saved at exit shows
// all of them. Called once at start-up, before any connection is opened.
void ApplyDeviceSettings(PXmlSettings &settings);

// The text a USB id is stored as ("0x" and four upper-case hexadecimal digits).
PString FormatUsbIdSetting(uint16_t id);
