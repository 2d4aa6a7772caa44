// Reads arbitrary bytes as the alerts of a configuration file: loaded as the configuration is
// (plain XML or the enciphered container), the root taken as the "alerts_data" element and the
// alerts read into the records the alerts page fills its tree from. Records that read are
// written and read again, which must give the same records.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <tinyxml.h>

#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/dataviews/alertsxml.h"
#include "brevik/dataviews/wavcheck.h"

namespace {

bool Same(const std::vector<StoredAlert> &a, const std::vector<StoredAlert> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const AlertSettings &x = a[i].alert, &y = b[i].alert;
        if (x.name != y.name || x.playSound != y.playSound || x.loopSound != y.loopSound ||
            x.soundFileName != y.soundFileName || x.addBookmark != y.addBookmark ||
            x.soundData != y.soundData || a[i].conditions.size() != b[i].conditions.size())
            return false;
        for (size_t c = 0; c < a[i].conditions.size(); ++c) {
            const ConditionSettings &p = a[i].conditions[c], &q = b[i].conditions[c];
            if (p.pid != q.pid || p.metric != q.metric || p.op != q.op || p.value != q.value)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(data, static_cast<uint32_t>(size)) != PFILE_SUCCESS)
        return 0;
    TiXmlDocument *loaded = XmlLoadDocumentFromPFile(&memory);
    if (!loaded)
        return 0;
    std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)> document(loaded, XmlDeleteNode);
    const std::vector<StoredAlert> alerts = ReadAlertsList(XmlFirstChildElement(document.get()));
    for (const StoredAlert &alert : alerts) {
        if (alert.alert.soundData.size() > kMaxWavBytes)
            std::abort();
        for (const ConditionSettings &condition : alert.conditions) {
            if (condition.op < 0 || condition.op >= kAlertOperatorCount)
                std::abort();
        }
    }
    TiXmlElement wrapper("alerts_data");
    wrapper.LinkEndChild(WriteAlertsList(alerts).release());
    if (!Same(ReadAlertsList(&wrapper), alerts))
        std::abort();
    return 0;
}
