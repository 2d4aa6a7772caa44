#pragma once
// Settings of the reference databases, kept in one place. The pass phrase that derives the page
// key of the shipped databases is a setting: the application may replace it (from its settings
// file) before it opens the files, and the build tools read the same default. It is a secret:
// nothing traces, logs or reports it. The fleet database's pass phrase sits beside it, alike.
#include "base/text/pstring.h"

// The default pass phrase of the shipped reference databases.
const char16_t *ObdiiGetDefaultReferenceDatabasePassPhrase();
// The pass phrase in effect: the default until set. Safe from any thread.
PString ObdiiGetReferenceDatabasePassPhrase();
// An empty text restores the default.
void ObdiiSetReferenceDatabasePassPhrase(const PString &passPhrase);

// The default pass phrase of the fleet database: files written with it open only with it.
const char16_t *ObdiiGetDefaultFleetDatabasePassPhrase();
// The pass phrase in effect: the default until set. Safe from any thread.
PString ObdiiGetFleetDatabasePassPhrase();
// An empty text restores the default.
void ObdiiSetFleetDatabasePassPhrase(const PString &passPhrase);
