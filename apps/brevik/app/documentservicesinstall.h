#pragma once
// Connects the documents to this program's console log, main window, worker and settings. Called
// once before any document is used: by the application object, and by test and tool programs
// that use the documents without one.
void InstallDocumentServices();
