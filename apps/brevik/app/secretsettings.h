#pragma once
// The built-in keys and pass phrases that the settings file may replace: the data codec's keys
// and the reference and fleet databases' pass phrases. Their defaults stay where they are used
// (the codec's keys in the base library, the pass phrases in the core's database settings);
// this is the one place that reads replacements from the settings file. The values are secrets:
// nothing here traces, logs or reports them, not even when they are malformed.
#include "base/text/pstring.h"

class PXmlSettings;

// The settings file's section and keys. The codec's keys are hexadecimal text (40 digits for the
// scramble seed, 32 for the cipher key); pass phrases are text.
inline constexpr char16_t kSecretsSection[] = u"Secrets";
inline constexpr char16_t kCodecScrambleSeedKey[] = u"CodecScrambleSeed";
inline constexpr char16_t kCodecCipherKeyKey[] = u"CodecCipherKey";
inline constexpr char16_t kReferenceDatabasePassPhraseKey[] = u"ReferenceDatabasePassPhrase";
inline constexpr char16_t kFleetDatabasePassPhraseKey[] = u"FleetDatabasePassPhrase";

// Puts the replacements found in the loaded settings into effect for the whole program, and the
// built-in value for every key that is missing or empty. A malformed key keeps its built-in value
// and is named (never its value) in the console log. Called once at start-up, after the settings
// are loaded and before anything reads or writes enciphered data.
void ApplySecretSettings(PXmlSettings &settings);
