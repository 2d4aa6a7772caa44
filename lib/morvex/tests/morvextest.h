#pragma once
// What the engine's tests share: parsing a TinyXML element back through the read-only XML back
// end, and a silent set of prompts for the tests' whole run.
#include <memory>
#include <string>

#include "base/text/pstring.h"
#include "base/xml/pxmlpugixml.h"

class TiXmlElement;

namespace morvextest {

// The element as text, loaded into a document whose root is that element.
std::unique_ptr<PXmlPugiXml> Reparse(TiXmlElement *element);
std::string Narrow(const PString &text);
// The text of the element as XML.
std::string ToText(TiXmlElement *element);

} // namespace morvextest
