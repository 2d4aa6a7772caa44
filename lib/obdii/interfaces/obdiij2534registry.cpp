/*
 * Loads keys and their named text values from XML files into one in-memory list, then answers
 * registry-style lookups from that list. Load must run before the lookups, which never touch the
 * files themselves. Key comparisons use a trimmed, lower-cased copy of the path, while the
 * spelling from the file is kept for the names handed back. No tree is stored: parent keys exist
 * only as prefixes of the stored paths, so opening and enumerating are prefix searches in load
 * order.
 */
#include "obdii/interfaces/obdiij2534registry.h"

#include <cerrno>
#include <sys/stat.h>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "obdii/obdiitrace.h"

namespace {

const char16_t *const kDefaultSystemFile = u"/etc/brevik/passthru.xml";

// Holds the one path shared by the static getter and setter; while it is empty, the default
// applies.
PString &SystemFileOverride()
{
    static PString path;
    return path;
}

PString Normalized(const PString &path)
{
    PString trimmed(path);
    trimmed.Trim();
    trimmed.Trim(u"\\");
    return trimmed;
}

PString Lower(const PString &text)
{
    PString lower(text);
    lower.MakeLower();
    return lower;
}

bool IsRegularFile(const PString &path)
{
    // stat follows symbolic links, so a link to a regular file counts; a directory or a failed
    // stat is treated as a missing file.
    struct stat info {};
    return stat(WideToUtf8String(path.GetData()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

PString ObdiiJ2534Registry::GetUserFilePath()
{
    PString path = GetAppConfigFolder(true);
    path.Append(u"passthru.xml");
    return path;
}

PString ObdiiJ2534Registry::GetSystemFilePath()
{
    return SystemFileOverride().IsEmpty() ? PString(kDefaultSystemFile) : SystemFileOverride();
}

void ObdiiJ2534Registry::SetSystemFilePath(const PString &path)
{
    SystemFileOverride() = path;
}

void ObdiiJ2534Registry::Load()
{
    Clear();
    // Order decides precedence, because LoadFile skips keys already known. Results are ignored so
    // that a broken user file does not keep the system file from being read.
    LoadFile(GetUserFilePath());
    LoadFile(GetSystemFilePath());
}

bool ObdiiJ2534Registry::LoadFile(const PString &path)
{
    if (!IsRegularFile(path)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"No pass-through device list at %s.\n", path.GetData());
        return true;
    }
    PXmlPugiXml xml;
    PXmlElement root = xml.LoadFromPath(path.GetData()) ? xml.GetRootElement() : nullptr;
    if (!root || PString(xml.GetNodeName(root)).CompareNoCase(u"passthru") != 0) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"ERROR: Cannot read the pass-through device list %s: it is not a "
                        u"passthru.xml document.\n",
                        path.GetData());
        return false;
    }
    for (PXmlElement element = xml.FirstChildElement(root); element;
         element = xml.NextSiblingElement(root, element)) {
        if (PString(xml.GetNodeName(element)).CompareNoCase(u"key") != 0)
            continue;
        Key key;
        key.path = Normalized(xml.GetAttributeText(element, u"path"));
        if (key.path.IsEmpty()) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: A key without a path in %s is skipped.\n", path.GetData());
            continue;
        }
        key.lower = Lower(key.path);
        // The first occurrence wins as a whole, also within one file: values of a later duplicate
        // are not merged in.
        if (FindKey(key.path)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Key %s of %s is already known; skipped.\n",
                            key.path.GetData(), path.GetData());
            continue;
        }
        for (PXmlElement child = xml.FirstChildElement(element); child;
             child = xml.NextSiblingElement(element, child)) {
            if (PString(xml.GetNodeName(child)).CompareNoCase(u"value") != 0)
                continue;
            Value value;
            value.name = xml.GetAttributeText(child, u"name");
            value.text = xml.GetElementText(child);
            if (value.name.IsEmpty()) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: A value without a name under %s in %s is skipped.\n",
                                key.path.GetData(), path.GetData());
                continue;
            }
            key.values.push_back(value);
        }
        m_keys.push_back(key);
    }
    return true;
}

// The pointer refers into m_keys, so it is valid only until the list is next loaded or cleared.
const ObdiiJ2534Registry::Key *ObdiiJ2534Registry::FindKey(const PString &path) const
{
    const PString lower = Lower(Normalized(path));
    for (const Key &key : m_keys) {
        if (key.lower == lower)
            return &key;
    }
    return nullptr;
}

uint32_t ObdiiJ2534Registry::OpenKey(const PString &path) const
{
    const PString lower = Lower(Normalized(path));
    if (lower.IsEmpty())
        return ENOENT;
    // The added backslash makes the match end at a whole path component: "Software\Pass" does not
    // open when only "Software\PassThruSupport.04.04\AcmeLink" is stored, but
    // "Software\PassThruSupport.04.04" does.
    PString prefix(lower);
    prefix.Append(u'\\');
    for (const Key &key : m_keys) {
        if (key.lower == lower || key.lower.StartsWith(prefix.GetData()))
            return 0;
    }
    return ENOENT;
}

uint32_t ObdiiJ2534Registry::EnumKey(const PString &path, uint32_t index, PString &name) const
{
    PString prefix = Lower(Normalized(path));
    prefix.Append(u'\\');
    std::vector<PString> seen;
    for (const Key &key : m_keys) {
        if (!key.lower.StartsWith(prefix.GetData()))
            continue;
        // The offset measured on the lower-cased prefix is applied to the original path, which
        // relies on lower-casing keeping the length.
        PString rest = key.path.Mid(prefix.GetLength(), key.path.GetLength() - prefix.GetLength());
        PString child = rest.Find(u'\\') >= 0 ? rest.BeforeFirst(u'\\') : rest;
        // A doubled backslash after the prefix leaves an empty component, which is no subkey.
        if (child.IsEmpty())
            continue;
        bool known = false;
        for (const PString &s : seen)
            known = known || s.CompareNoCase(child.GetData()) == 0;
        if (known)
            continue;
        // seen holds the distinct subkeys passed so far, so its size is the index of this one.
        // With A\X\1, A\x\2 and A\Y stored, index 0 under A gives X, 1 gives Y and 2 gives ENOENT.
        if (seen.size() == index) {
            name = child;
            return 0;
        }
        seen.push_back(child);
    }
    return ENOENT;
}

uint32_t ObdiiJ2534Registry::QueryValue(const PString &path, const char16_t *name,
                                        uint32_t capacity, PString &value) const
{
    // Needs a key named in a file; a parent that exists only as a prefix opens in OpenKey but
    // gives ENOENT here.
    const Key *key = FindKey(path);
    if (!key)
        return ENOENT;
    for (const Value &v : key->values) {
        if (v.name.CompareNoCase(name) != 0)
            continue;
        // The extra one is the terminator: "AcmeLink" has 8 characters, so capacity 9 suffices and
        // 8 gives ERANGE with value untouched.
        if (static_cast<uint32_t>(v.text.GetLength()) + 1 > capacity)
            return ERANGE;
        value = v.text;
        return 0;
    }
    return ENOENT;
}
