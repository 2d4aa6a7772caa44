#include "morvextest.h"

#include <tinyxml.h>

#include "base/text/pstringconv.h"

namespace morvextest {

std::string ToText(TiXmlElement *element)
{
    TiXmlPrinter printer;
    element->Accept(&printer);
    return printer.CStr();
}

std::unique_ptr<PXmlPugiXml> Reparse(TiXmlElement *element)
{
    auto xml = std::make_unique<PXmlPugiXml>();
    PStringA text(ToText(element).c_str());
    if (!xml->LoadFromBuffer(text))
        return nullptr;
    return xml;
}

std::string Narrow(const PString &text)
{
    PStringA utf8 = WideToUtf8String(text);
    return std::string(utf8.GetData(), size_t(utf8.GetLength()));
}

} // namespace morvextest
