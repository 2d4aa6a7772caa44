#pragma once
// The name Save Log File proposes for a log that was never saved: the vehicle it was recorded
// with (year, make and model of the selected vehicle, else of the log's header) and the local
// date and time the recording started, as "2004 Buick Century 2026-12-19 10-36-30". Empty for a log
// without frames.
#include <wx/string.h>

wxString ProposeLogFileName();
