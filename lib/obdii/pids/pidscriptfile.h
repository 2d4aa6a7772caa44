#pragma once
// The PID script file (".psf"): one script definition as an XML document whose root (the file-kind
// tag) holds a "pid_script_file" element with the eleven values. The same reader serves the
// calculated-parameter archive and the user's script files and packages; the writer enciphers the
// document unless it is asked for plain text.
#include "obdii/script/pidscriptdefinition.h"

class PFile;

enum class PidScriptFileStatus
{
    Read = 0,
    NotXml,  // not a readable XML document (nor an enciphered one)
    Invalid, // no root element, or no "pid_script_file" under it
};

// Reads one definition from a file opened for reading. Any root name is taken; the values are
// looked for by name under its "pid_script_file" child (a missing one leaves an empty text or 0).
// Texts are kept exactly as stored, white space included. On a failure the definition is left
// as it was.
PidScriptFileStatus ReadPidScriptDocument(PFile *file, PidScriptDefinition &definition);

// Writes one definition into a file opened for writing: plain XML when plain is set, else inside
// the enciphered-file container. Integers go out as the unsigned number of their 32-bit pattern.
bool WritePidScriptDocument(PFile *file, const PidScriptDefinition &definition, bool plain);
