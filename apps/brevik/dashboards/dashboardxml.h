#pragma once
// The value forms of the dashboards' settings elements: integers as unsigned 32-bit decimal
// numbers (read back as their low 32 bits), doubles through the base library's double text,
// booleans "yes" and "no", texts as they are. Writers append; readers give 0, false or the empty
// text for a missing child.
#include <cstdint>

#include <wx/string.h>

#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "base/xml/xmlvalues.h"

namespace dashxml {

inline TiXmlElement *AppendText(TiXmlElement *parent, const char16_t *name, const wxString &text)
{
    return XmlAppendChildText(parent, name, PString(text).GetData());
}

inline TiXmlElement *AppendInt(TiXmlElement *parent, const char16_t *name, int32_t value)
{
    XmlNumberText text;
    return XmlAppendChildText(parent, name, XmlFormatUInt64(static_cast<uint32_t>(value), text));
}

inline TiXmlElement *AppendDouble(TiXmlElement *parent, const char16_t *name, double value)
{
    XmlNumberText text;
    return XmlAppendChildText(parent, name, XmlFormatDouble(value, text));
}

inline TiXmlElement *AppendBool(TiXmlElement *parent, const char16_t *name, bool value)
{
    return XmlAppendChildText(parent, name, XmlBoolText(value));
}

inline int32_t GetInt(TiXmlElement *parent, const char16_t *name)
{
    return XmlGetChildInt(parent, name);
}

inline double GetDouble(TiXmlElement *parent, const char16_t *name)
{
    return XmlGetChildDouble(parent, name);
}

inline bool GetBool(TiXmlElement *parent, const char16_t *name)
{
    return XmlGetChildBool(parent, name);
}

inline wxString GetText(TiXmlElement *parent, const char16_t *name)
{
    return PString(XmlGetChildText(parent, name)).ToWxString();
}

inline TiXmlElement *Find(TiXmlElement *parent, const char16_t *name)
{
    return parent ? XmlFindChildElement(parent, name) : nullptr;
}

} // namespace dashxml
