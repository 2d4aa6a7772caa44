/*
 * Keeps a settings document in a TinyXML back end and reads or writes values as root, section and
 * key. Load or New must come first, since they set m_root, the element from which sections are
 * looked up. Typed getters find a section and let the back end convert the child's text; setters
 * remove the old key, then append the new one. Changes stay in memory until Save. Public methods
 * call one another while holding the lock, so it has to be recursive.
 */
#include "base/xml/pxmlsettings.h"

#include "base/core/pscopedlock.h"
#include "base/files/ppath.h"
#include "base/xml/pxmltinyxml.h"

PXmlSettings::PXmlSettings() : m_xml(std::make_unique<PXmlTinyXml>(PXml::TextModeWide))
{
}

// Defaulted here, where PXmlTinyXml is a complete type, as the unique_ptr needs for deleting it.
PXmlSettings::~PXmlSettings() = default;

PString PXmlSettings::GetFilePath(const char16_t *settingsName) const
{
    PString path = m_folder.IsEmpty() ? GetHomeFolder(true) : m_folder;
    const PString name(settingsName ? settingsName : u"");
    path += name;
    // Only the name is searched, so a dot in the folder does not count: "app" becomes "app.cfg",
    // while "app.xml" and "app.v2" stay as they are. The folder and name are joined with no
    // separator added.
    if (name.Find(u'.') < 0)
        path += u".cfg";
    return path;
}

void PXmlSettings::SetFolder(const PString &folder)
{
    PScopedLock hold(m_lock);
    m_folder = folder;
}

bool PXmlSettings::Load(const char16_t *settingsName, const char16_t *rootName)
{
    PScopedLock hold(m_lock);
    m_xml->Close();
    // m_root points into the document just closed, so it is cleared before anything can fail.
    m_root = nullptr;
    const PString path = GetFilePath(settingsName);
    if (m_xml->LoadFromPath(path.GetData())) {
        PXmlElement first = m_xml->GetRootElement();
        // The root's name must match exactly; with another name m_root stays null and the loaded
        // document is replaced below.
        if (first && PString(m_xml->GetNodeName(first)).Compare(rootName ? rootName : u"") == 0)
            m_root = first;
    }
    if (m_root)
        return true;
    New(rootName);
    // Asked only after loading failed: no file means a first start and counts as success, while a
    // file that exists but could not be used gives false.
    return !FileExists(path);
}

bool PXmlSettings::Save(const char16_t *settingsName)
{
    PScopedLock hold(m_lock);
    const PString path = GetFilePath(settingsName);
    return m_xml->SaveToPath(path.GetData(), PXml::SaveTypeEnciphered);
}

bool PXmlSettings::New(const char16_t *rootName)
{
    PScopedLock hold(m_lock);
    // This frees the old tree, so element handles taken earlier become invalid; m_root is replaced
    // at once.
    m_xml->NewDocument();
    m_root = m_xml->CreateRootElement(rootName ? rootName : u"");
    return true;
}

PXmlElement PXmlSettings::FindSection(const char16_t *section)
{
    return m_root ? m_xml->FindChildElement(m_root, section) : nullptr;
}

// For the setters only; getters use FindSection, so reading a missing section does not create it.
// Of several sections with one name the first is used.
PXmlElement PXmlSettings::FindOrAddSection(const char16_t *section)
{
    if (!m_root)
        return nullptr;
    PXmlElement found = m_xml->FindChildElement(m_root, section);
    return found ? found : m_xml->AppendChildElement(m_root, section);
}

bool PXmlSettings::GetString(const char16_t *section, const char16_t *key, PString &out)
{
    // Held over both the lookup and the read, so no other thread using the store can free the
    // section in between.
    PScopedLock hold(m_lock);
    return m_xml->ReadChildString(FindSection(section), key, out);
}

PString PXmlSettings::GetStringValue(const char16_t *section, const char16_t *key)
{
    PScopedLock hold(m_lock);
    // The text is copied into the returned PString before the lock is released.
    return PString(m_xml->GetChildText(FindSection(section), key));
}

bool PXmlSettings::GetInt8(const char16_t *section, const char16_t *key, int8_t &out)
{
    PScopedLock hold(m_lock);
    return m_xml->ReadChildInt8(FindSection(section), key, out);
}

bool PXmlSettings::GetUInt16(const char16_t *section, const char16_t *key, uint16_t &out)
{
    PScopedLock hold(m_lock);
    return m_xml->ReadChildUInt16(FindSection(section), key, out);
}

bool PXmlSettings::GetUInt32(const char16_t *section, const char16_t *key, uint32_t &out)
{
    PScopedLock hold(m_lock);
    return m_xml->ReadChildUInt32(FindSection(section), key, out);
}

uint32_t PXmlSettings::GetUInt32Value(const char16_t *section, const char16_t *key)
{
    PScopedLock hold(m_lock);
    return m_xml->GetChildUInt32(FindSection(section), key);
}

bool PXmlSettings::GetDouble(const char16_t *section, const char16_t *key, double &out)
{
    PScopedLock hold(m_lock);
    return m_xml->ReadChildDouble(FindSection(section), key, out);
}

bool PXmlSettings::GetBool(const char16_t *section, const char16_t *key, int32_t &out)
{
    PScopedLock hold(m_lock);
    return m_xml->ReadChildBool(FindSection(section), key, out);
}

bool PXmlSettings::SetString(const char16_t *section, const char16_t *key, const char16_t *value)
{
    PScopedLock hold(m_lock);
    // The key is removed before the section is looked up or made, so a repeated write leaves one
    // key and not a growing list. RemoveKey takes the same lock again.
    RemoveKey(section, key);
    m_xml->SetChildText(FindOrAddSection(section), key, value);
    return true;
}

bool PXmlSettings::SetInt8(const char16_t *section, const char16_t *key, int8_t value)
{
    PScopedLock hold(m_lock);
    RemoveKey(section, key);
    m_xml->SetChildInt8(FindOrAddSection(section), key, value);
    return true;
}

bool PXmlSettings::SetUInt16(const char16_t *section, const char16_t *key, uint16_t value)
{
    PScopedLock hold(m_lock);
    RemoveKey(section, key);
    m_xml->SetChildUInt16(FindOrAddSection(section), key, value);
    return true;
}

bool PXmlSettings::SetUInt32(const char16_t *section, const char16_t *key, uint32_t value)
{
    PScopedLock hold(m_lock);
    RemoveKey(section, key);
    m_xml->SetChildUInt32(FindOrAddSection(section), key, value);
    return true;
}

bool PXmlSettings::SetDouble(const char16_t *section, const char16_t *key, double value)
{
    PScopedLock hold(m_lock);
    RemoveKey(section, key);
    m_xml->SetChildDouble(FindOrAddSection(section), key, value);
    return true;
}

bool PXmlSettings::SetBool(const char16_t *section, const char16_t *key, bool value)
{
    PScopedLock hold(m_lock);
    RemoveKey(section, key);
    m_xml->SetChildBool(FindOrAddSection(section), key, value);
    return true;
}

void PXmlSettings::RemoveKey(const char16_t *section, const char16_t *key)
{
    PScopedLock hold(m_lock);
    m_xml->RemoveChildElements(FindSection(section), key);
}

// The store keeps ownership, and GetDocument gives the same object. Replacing the document through
// it would leave m_root pointing at freed memory.
PXml *PXmlSettings::GetXml()
{
    return m_xml.get();
}

PXml *PXmlSettings::GetDocument()
{
    return m_xml.get();
}

// The handle is good only until the next Load or New; the lock taken here covers just the
// fetching.
PXmlElement PXmlSettings::GetRootElement()
{
    PScopedLock hold(m_lock);
    return m_root;
}
