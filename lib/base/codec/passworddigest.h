#pragma once
// The password field that log files, configurations and dashboards store. New fields are a salted,
// iterated SHA-1 digest behind a prefix that starts with a Unicode noncharacter, which typed text
// never holds; any other non-empty field is a password's own text, as existing files store it.
// This deters a casual reader; it cannot protect a file that anyone may read.
#include "base/text/pstring.h"

// The field for a password: empty for an empty password, otherwise a fresh salt and its digest.
PString MakePasswordDigestField(const char16_t *password);
bool IsPasswordDigestField(const char16_t *field);
// True when the field needs no password, or the password matches it (a stored clear text
// matches only itself, letter case included).
bool CheckPasswordDigestField(const char16_t *field, const char16_t *password);
