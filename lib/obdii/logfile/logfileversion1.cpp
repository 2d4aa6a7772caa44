/*
 * Reads and writes a log as one XML document that is held whole in memory in both directions. Read
 * empties the log, checks the root name and the password, sets the header fields and extra info,
 * and then passes each frame to StoreReadFrame as soon as it is built. Write builds a tree with
 * the same element names and saves it once all frames are in, so a stop or a missing frame before
 * that leaves the file untouched. The log's lock is held throughout, the progress calls included.
 */
#include "obdii/logfile/logfileversion1.h"

#include <memory>

#include "base/core/pscopedlock.h"
#include "base/files/pfile.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"

namespace {

// Accepts every unit from 0xC0 up, surrogates among them; IsValidElementName takes those out
// afterwards. A colon is refused.
bool IsNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0xC0;
}

bool IsNameChar(char16_t c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// The child walks can also meet nodes without a name, such as text between elements; those do not
// count as elements.
bool IsElement(PXml &xml, PXmlNode node)
{
    const char16_t *name = xml.GetNodeName(node);
    return name && *name;
}

} // namespace

bool LogFileVersion1::IsValidElementName(const PString &name)
{
    if (name.IsEmpty() || !IsNameStart(*name.GetData()))
        return false;
    // Starts at 0 again so that the first unit gets the surrogate test too. "a-1" passes and "1a"
    // fails, as a digit may not come first; a character stored as a surrogate pair is refused.
    for (int32_t i = 0; i < name.GetLength(); ++i) {
        char16_t c = name.GetData()[i];
        if (!IsNameChar(c) || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
            return false;
    }
    return true;
}

int32_t LogFileVersion1::Read(PFile *file, const char16_t *password,
                              LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    // Runs before the file is looked at, so a read that fails or is stopped has already dropped
    // the earlier content. Nothing set or stored after this point is rolled back here, and the
    // caller has to go by the result.
    Clear();
    if (IsProgressStop(progress, userData, 0.0))
        return kLogFileStopped;
    PXmlPugiXml xml(PXml::TextModeWide);
    if (!file || !xml.LoadFromPFile(file))
        return kLogFileNotALog;
    if (IsProgressStop(progress, userData, 35.0))
        return kLogFileStopped;
    PXmlElement root = xml.GetRootElement();
    if (!root || PString(xml.GetNodeName(root)).CompareNoCase(u"lyx_log_file") != 0)
        return kLogFileNotALog;
    xml.GetAttributeUInt32(root, u"major_version");
    xml.GetAttributeUInt32(root, u"minor_version");
    PString field(xml.GetAttributeTextOrEmpty(root, u"password"));
    if (!CheckLogFilePasswordField(field, password))
        return kLogFileBadPassword;

    PXmlElement vin = xml.FindChildElement(root, u"vin");
    PXmlElement comment = xml.FindChildElement(root, u"comment");
    PXmlElement extra = xml.FindChildElement(root, u"extra_info");
    PXmlElement data = xml.FindChildElement(root, u"log_file_data");
    // All four elements must be present, even when they hold nothing; a document lacking one is
    // refused before any field is set.
    if (!vin || !comment || !extra || !data)
        return kLogFileNotALog;
    SetVin(PString(xml.GetElementText(vin)));
    SetComment(PString(xml.GetElementText(comment)));
    for (PXmlElement pair = xml.FirstChildElement(extra); pair;
         pair = xml.NextSiblingElement(extra, pair)) {
        if (!IsElement(xml, pair))
            continue;
        PString name(xml.GetNodeName(pair));
        AddExtraInfo(name, PString(xml.GetElementText(pair)));
    }

    uint64_t start = 0;
    xml.ReadChildUInt64(data, u"log_file_start_time", start);
    SetStartTime(start);
    // This pass only counts children for the progress figure. The start time element is counted
    // here and stepped over by i below, so both numbers cover the same nodes: with 4 children, i =
    // 2 reports 2 / 4 * 64 + 35 = 67. The division is reached only inside the loop, where count is
    // at least 1.
    uint32_t count = 0;
    for (PXmlElement child = xml.FirstChildElement(data); child;
         child = xml.NextSiblingElement(data, child))
        ++count;
    uint32_t i = 0;
    for (PXmlElement child = xml.FirstChildElement(data); child;
         child = xml.NextSiblingElement(data, child), ++i) {
        if (PString(xml.GetNodeName(child)) == u"log_data_frame") {
            std::unique_ptr<LogDataFrame> frame(new LogDataFrame);
            if (xml.GetChildBool(child, u"pause_frame"))
                frame->SetPause();
            uint64_t time = 0;
            xml.ReadChildUInt64(child, u"frame_time", time);
            frame->SetTime(time);
            for (PXmlElement item = xml.FirstChildElement(child); item;
                 item = xml.NextSiblingElement(child, item)) {
                if (PString(xml.GetNodeName(item)) != u"parameter_value")
                    continue;
                std::unique_ptr<ObdiiPidValue> value(new ObdiiPidValue);
                // The format holds neither kind nor time stamp, so both get fixed values, and
                // numbers and texts are read alike for each value.
                value->m_type = kObdiiPidValueNumber;
                value->m_timestamp = 0;
                xml.ReadChildString(item, u"pid", value->m_uniqueId);
                xml.ReadChildDouble(item, u"metric_value", value->m_metricValue);
                xml.ReadChildDouble(item, u"english_value", value->m_englishValue);
                xml.ReadChildString(item, u"metric_value_string", value->m_metricText);
                xml.ReadChildString(item, u"english_value_string", value->m_englishText);
                frame->AddValue(value.release(), true);
            }
            // Until release() the unique_ptr frees a half-built frame on an early exit; from here
            // on this function must not touch it.
            if (!StoreReadFrame(frame.release()))
                return kLogFileReadFailed;
        }
        // A stop here gives 2: a part of the log must not look like the whole of it.
        if (IsProgressStop(progress, userData, double(i) / double(count) * 64.0 + 35.0))
            return kLogFileStopped;
    }
    SetCurrentFrameIndex(0);
    xml.Close();
    if (IsProgressStop(progress, userData, 100.0))
        return kLogFileStopped;
    return kLogFileOk;
}

int32_t LogFileVersion1::Write(PFile *file, const char16_t *password,
                               LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    if (IsProgressStop(progress, userData, 0.0))
        return kLogFileStopped;
    PXmlTinyXml xml(PXml::TextModeWide);
    if (!file || !xml.NewDocument())
        return kLogFileNoFormat;
    PXmlElement root = xml.CreateRootElement(u"lyx_log_file");
    xml.AddAttribute(root, u"password", PasswordField(password));
    xml.AddAttribute(root, u"major_version", u"1");
    xml.AddAttribute(root, u"minor_version", u"0");
    xml.AppendChildElementWithText(root, u"vin", GetVin());
    xml.AppendChildElementWithText(root, u"comment", GetComment());

    PXmlElement extra = xml.NewElement(u"extra_info");
    for (uint32_t i = 0; i < GetExtraInfoCount(); ++i) {
        PString name;
        PString value;
        GetExtraInfoAt(i, name, value);
        // A name that is no element name would make the whole document unreadable.
        if (IsValidElementName(name))
            xml.SetChildText(extra, name, value);
    }
    // Linked even when no pair was added, because Read refuses a document without extra_info.
    xml.LinkChild(root, extra);

    // Built outside the tree and linked after the last frame. The exits before that have to delete
    // it themselves, as it does not yet belong to the document.
    PXmlElement data = xml.NewElement(u"log_file_data");
    xml.SetChildUInt64(data, u"log_file_start_time", GetStartTime());
    uint32_t count = GetWriteFrameCount();
    for (uint32_t i = 0; i < count; ++i) {
        const LogDataFrame *frame = GetWriteFrame(i);
        if (!frame) {
            xml.DeleteNode(data);
            return kLogFileReadFailed;
        }
        PXmlElement frameElement = xml.AppendChildElement(data, u"log_data_frame");
        xml.SetChildBool(frameElement, u"pause_frame", frame->IsPauseFrame());
        xml.SetChildUInt64(frameElement, u"frame_time", frame->GetTime());
        for (uint32_t v = 0; v < frame->GetValueCount(); ++v) {
            const ObdiiPidValue *value = frame->GetValueAt(v);
            PXmlElement item = xml.AppendChildElement(frameElement, u"parameter_value");
            xml.AppendChildElementWithText(item, u"pid", value->m_uniqueId);
            xml.SetChildDouble(item, u"metric_value", value->m_metricValue);
            xml.SetChildDouble(item, u"english_value", value->m_englishValue);
            xml.AppendChildElementWithText(item, u"metric_value_string", value->m_metricText);
            xml.AppendChildElementWithText(item, u"english_value_string", value->m_englishText);
        }
        // A stop writes nothing: a part of the log must not replace the whole of it.
        if (IsProgressStop(progress, userData, double(i) / double(count) * 75.0)) {
            xml.DeleteNode(data);
            return kLogFileStopped;
        }
    }
    xml.LinkChild(root, data);
    // Building the tree reports 0 to 75, frame 50 of 100 giving 37.5, and the save takes the rest.
    // The save result is kept past Close, and a stop at 100 takes precedence over it although the
    // save has run.
    bool saved = xml.SaveToPFile(file, PXml::SaveTypeCompressed);
    xml.Close();
    if (IsProgressStop(progress, userData, 100.0))
        return kLogFileStopped;
    return saved ? kLogFileOk : kLogFileNoFormat;
}
