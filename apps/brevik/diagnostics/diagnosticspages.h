#pragma once
// The diagnostics folder's pages in the page registry: the connection settings, monitor status,
// trouble codes, freeze frame data, the OBD-II terminal, oxygen sensors and tire management.
// The program's start calls it once.
void RegisterDiagnosticsPages();
