#pragma once
// The note that a plug-in is being loaded: written in the application-data folder just before
// the worker hands a plug-in library to the loader and removed once the load has returned. A
// plug-in that crashes the program or hangs while it loads leaves the note behind, so the next
// start knows which plug-in did not finish, skips it and says so.
#include "base/text/pstring.h"

// Notes the library about to be loaded (replacing any earlier note).
void MarkPluginLoading(const PString &path);
// Removes the note: the load returned, whatever its outcome.
void ClearPluginLoading();
// The library a load of an earlier run did not finish, and removes the note; empty when none.
PString TakeUnfinishedPluginLoad();
