/*
 * Turns alert records into XML elements and back, one child element per setting, with flags and
 * operator codes as text and the sound bytes as a blob. Reading goes from the list to each alert
 * and on to its conditions, and puts a fallback where a flag, an operator or a sound cannot be
 * used. Writing walks the same levels and appends in order, so alerts and conditions come back in
 * the order they had. No state is kept between calls.
 */
#include "brevik/dataviews/alertsxml.h"

#include <cstring>

#include <tinyxml.h>

#include "base/files/pfilememorybuffer.h"
#include "base/text/pnumbertext.h"
#include "base/xml/xmlfunctions.h"
#include "base/xml/xmlvalues.h"
#include "brevik/dataviews/wavcheck.h"

namespace {

// Reader and writer share these names, so changing one leaves that value unread in configurations
// already stored.
constexpr char16_t kList[] = u"alerts_list";
constexpr char16_t kAlert[] = u"alert";
constexpr char16_t kName[] = u"alert_name";
constexpr char16_t kPlaySound[] = u"play_sound";
constexpr char16_t kLoopSound[] = u"loop_sound";
constexpr char16_t kSoundFileName[] = u"sound_file_name";
constexpr char16_t kAddBookmark[] = u"add_bookmark";
constexpr char16_t kSoundData[] = u"sound_data";
constexpr char16_t kCondition[] = u"condition";
constexpr char16_t kPid[] = u"pid";
constexpr char16_t kMetric[] = u"metric";
constexpr char16_t kOperator[] = u"condition_operator";
constexpr char16_t kValue[] = u"condition_value";

bool ChildIsYes(TiXmlElement *element, const char16_t *name)
{
    // The child is looked up first, so an absent flag is false whatever its text would read as.
    return XmlFindChildElement(element, name) && XmlTextIsYes(XmlGetChildText(element, name));
}

// The blob decoded to the size its text really gives; the size it claims only bounds the decode.
std::vector<uint8_t> ReadSoundData(TiXmlElement *alert)
{
    PFileMemoryBuffer memory;
    if (!XmlGetChildBlobToFile(alert, kSoundData, memory))
        return {};
    int64_t size = 0;
    // The test for zero or less comes before the cast, which would turn a negative size into a
    // huge one.
    if (memory.GetDataSize(size) != PFILE_SUCCESS || size <= 0 ||
        static_cast<uint64_t>(size) > kMaxWavBytes)
        return {};
    const uint8_t *data = memory.GetData();
    return std::vector<uint8_t>(data, data + size);
}

int32_t ReadOperator(TiXmlElement *condition)
{
    const int64_t code = WideTextToInt64(XmlGetChildText(condition, kOperator));
    // The range is tested on 64 bits, before narrowing, so a huge number cannot wrap into a valid
    // code. A stored 5 stays kAlertLessOrEqual, while 6 or -1 becomes kAlertEqual.
    if (code < 0 || code >= kAlertOperatorCount)
        return kAlertEqual;
    return static_cast<int32_t>(code);
}

ConditionSettings ReadCondition(TiXmlElement *element)
{
    ConditionSettings condition;
    // All four fields are assigned, so the defaults of ConditionSettings do not survive for a
    // child the element lacks.
    condition.pid = XmlGetChildText(element, kPid);
    condition.metric = ChildIsYes(element, kMetric);
    condition.op = ReadOperator(element);
    condition.value = XmlGetChildText(element, kValue);
    return condition;
}

StoredAlert ReadAlert(TiXmlElement *element)
{
    StoredAlert stored;
    AlertSettings &alert = stored.alert;
    alert.name = XmlGetChildText(element, kName);
    alert.playSound = ChildIsYes(element, kPlaySound);
    alert.loopSound = ChildIsYes(element, kLoopSound);
    alert.soundFileName = XmlGetChildText(element, kSoundFileName);
    alert.addBookmark = ChildIsYes(element, kAddBookmark);
    alert.soundData = ReadSoundData(element);
    for (TiXmlElement *child = XmlFirstChildElement(element); child;
         child = XmlNextSiblingElement(element, child)) {
        // The alert's own settings are siblings of its conditions, so the name decides which
        // children are read as conditions.
        if (std::strcmp(child->Value(), "condition") == 0)
            stored.conditions.push_back(ReadCondition(child));
    }
    return stored;
}

void WriteCondition(TiXmlElement *alert, const ConditionSettings &condition)
{
    TiXmlElement *element = XmlAppendChildElement(alert, kCondition);
    XmlAppendChildText(element, kPid, condition.pid.GetData());
    XmlAppendChildText(element, kMetric, XmlBoolText(condition.metric));
    XmlNumberText number;
    // An operator outside the six codes is written as 0, the same fallback ReadOperator uses, so a
    // 6 is stored as "equal".
    const int32_t op = condition.op >= 0 && condition.op < kAlertOperatorCount ? condition.op : 0;
    XmlAppendChildText(element, kOperator, XmlFormatUInt64(static_cast<uint64_t>(op), number));
    XmlAppendChildText(element, kValue, condition.value.GetData());
}

} // namespace

std::vector<StoredAlert> ReadAlertsList(TiXmlElement *alertsData)
{
    std::vector<StoredAlert> alerts;
    TiXmlElement *list = XmlFindChildElement(alertsData, kList);
    if (!list)
        return alerts;
    for (TiXmlElement *child = XmlFirstChildElement(list); child;
         child = XmlNextSiblingElement(list, child))
        alerts.push_back(ReadAlert(child));
    return alerts;
}

std::unique_ptr<TiXmlElement> WriteAlertsList(const std::vector<StoredAlert> &alerts)
{
    // The pointer owns the list while it is filled, and the caller takes it over on return.
    std::unique_ptr<TiXmlElement> list(XmlNewElement(kList));
    for (const StoredAlert &stored : alerts) {
        const AlertSettings &alert = stored.alert;
        TiXmlElement *element = XmlAppendChildElement(list.get(), kAlert);
        XmlAppendChildText(element, kName, alert.name.GetData());
        XmlAppendChildText(element, kPlaySound, XmlBoolText(alert.playSound));
        XmlAppendChildText(element, kLoopSound, XmlBoolText(alert.loopSound));
        XmlAppendChildText(element, kSoundFileName, alert.soundFileName.GetData());
        XmlAppendChildText(element, kAddBookmark, XmlBoolText(alert.addBookmark));
        XmlSetChildBlob(element, kSoundData, alert.soundData.data(),
                        static_cast<uint32_t>(alert.soundData.size()));
        for (const ConditionSettings &condition : stored.conditions)
            WriteCondition(element, condition);
    }
    return list;
}
