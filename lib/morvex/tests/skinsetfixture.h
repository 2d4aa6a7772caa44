#pragma once
// A hand-written skin set for the player's tests: a background, a foreground and four listed
// screens (Main, Gauges, one disabled, one hidden) with buttons, a slider on a needle, state
// trackers, a bound user value and hot keys, written as a real ".mvxs" zip archive.
#include <map>
#include <string>

#include "base/text/pstring.h"

namespace skinfixture {

using Entries = std::map<std::string, std::string>;

// Dashboards in the engine's file form.
std::string Dashboard(int red, int green, int blue, const std::string &children);
std::string Text(const std::string &id, double x, double y, const std::string &text, double size,
                 const std::string &color = "255,255,255");
// A text showing the user-defined number of the name with the format.
std::string BoundText(const std::string &id, double x, double y, const std::string &format,
                      const std::string &name, double size);
// A state tracker with the states "NotDepressed" and "Depressed" (and any more), each one text.
std::string Button(const std::string &id, double x, double y, const std::string &label);
std::string Needle(const std::string &id);

Entries SkinSetEntries();
// Writes the entries as a zip archive at path.
bool WriteArchive(const std::string &path, const Entries &entries);
PString Wide(const std::string &text);

} // namespace skinfixture
