// Reads arbitrary bytes as the vector dashboard page's element of a configuration file (a skin
// set blob or a dashboard element), as the page restores itself: no input may crash, hang or
// leak. Whatever loads is written back out.
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "base/xml/pxmltinyxml.h"
#include "brevik/dashboardviewer/morvextabdata.h"
#include "morvex/quentengine.h"
#include "morvex/core/quentprompts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = [] {
        QuentSetPrompts(QuentSilentPrompts());
        return true;
    }();
    (void)silenced;
    const std::string text(reinterpret_cast<const char *>(data), size);
    TiXmlDocument document;
    document.Parse(text.c_str());
    TiXmlElement *element = document.RootElement();
    if (!element)
        return 0;
    PXmlTinyXml cursor(PXml::TextModeWide);
    SkinSet skinSet;
    const MorvexTabContent content =
        ReadMorvexTabData(cursor, static_cast<TiXmlNode *>(element), skinSet, SkinHostCallback());
    TiXmlElement written("dynamic_tab_item_data");
    WriteMorvexTabData(&written, content.isSkinSet, skinSet, content.dashboard);
    QuentDestroyDashboard(content.dashboard);
    return 0;
}
