#pragma once
// What the engine's tests share: parsing a TinyXML element back through the read-only XML back
// end, and a silent set of prompts for the tests' whole run.
#include <memory>
#include <string>

#include "base/text/pstring.h"
#include "base/xml/pxmlpugixml.h"

class QuentObject;
class Quentboard;
class TiXmlElement;

namespace morvextest {

// Starts the toolkit on the display for a test: waits for the display and tries again while the
// toolkit's own connection is refused for a moment, as the window tests' main does. Each try
// makes its own application object, since a failed start deletes it.
bool StartToolkit();

// The element as text, loaded into a document whose root is that element.
std::unique_ptr<PXmlPugiXml> Reparse(TiXmlElement *element);
std::string Narrow(const PString &text);
// The text of the element as XML.
std::string ToText(TiXmlElement *element);

// A dashboard holding a clone of the object in its background layer, written to a real .mvx
// file at the path and read back from it; null when either step fails.
std::unique_ptr<Quentboard> RoundTrip(const QuentObject &object, const std::string &path);
// The background layer's first object of a dashboard.
QuentObject *FirstObject(Quentboard &board);
// A plain dashboard file at the path whose background layer holds one object of the type with
// the given text inside its properties element (and children element), read back.
std::unique_ptr<Quentboard> ReadFixture(int typeCode, const std::string &properties,
                                        const std::string &path, const std::string &children = "");

} // namespace morvextest
