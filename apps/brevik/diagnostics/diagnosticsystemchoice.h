#pragma once
// The diagnostic system choice that the connection page and the connect dialog share: the
// systems the worker knows for the vehicle selected in the core, labelled with their display
// names, each item carrying its system id as a text client object, with the selected vehicle's
// stored default selected.
class wxChoice;
class wxString;

// Empties the choice and fills it again. A stored default that is empty or unreadable stands
// for "OBDII_GENERIC"; a default that no listed system has adds "Unknown Diagnostic System"
// carrying that id (selected) when the vehicle is on file or the list is empty.
void FillDiagnosticSystemChoice(wxChoice *choice);

// The system id the item carries; empty when it carries none or the index is out of range.
wxString GetDiagnosticSystemChoiceId(const wxChoice *choice, int index);
