#pragma once
// A program's settings kept as one XML document in a file in the user's home folder (or a folder
// the program sets), with typed access by section and key under a recursive lock. The store knows
// no setting and no default.
#include <cstdint>
#include <memory>

#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class PXmlTinyXml;

class PXmlSettings
{
public:
    PXmlSettings();
    virtual ~PXmlSettings();
    PXmlSettings(const PXmlSettings &) = delete;
    PXmlSettings &operator=(const PXmlSettings &) = delete;

    // Loads the named settings file (enciphered or plain). A missing file gives an empty store and
    // true; an unreadable file or one with another root gives an empty store and false.
    virtual bool Load(const char16_t *settingsName, const char16_t *rootName);
    // Saves enciphered; the previous file is kept when the save fails.
    virtual bool Save(const char16_t *settingsName);
    // Replaces the document by an empty one holding only the root element.
    virtual bool New(const char16_t *rootName);

    // The folder (the home folder unless one was set), then the name, then ".cfg" when the name
    // holds no ".".
    PString GetFilePath(const char16_t *settingsName) const;
    // The folder the file lives in, ending in "/"; empty stands for the home folder.
    void SetFolder(const PString &folder);

    bool GetString(const char16_t *section, const char16_t *key, PString &out);
    PString GetStringValue(const char16_t *section, const char16_t *key);
    bool GetInt8(const char16_t *section, const char16_t *key, int8_t &out);
    bool GetUInt16(const char16_t *section, const char16_t *key, uint16_t &out);
    bool GetUInt32(const char16_t *section, const char16_t *key, uint32_t &out);
    uint32_t GetUInt32Value(const char16_t *section, const char16_t *key);
    bool GetDouble(const char16_t *section, const char16_t *key, double &out);
    // Stores 1 when the text is "yes", else 0.
    bool GetBool(const char16_t *section, const char16_t *key, int32_t &out);

    // Each write removes every key of the name and appends the new one at the end of its section
    // (made at the end of the root when missing). Nothing is stored while there is no root.
    bool SetString(const char16_t *section, const char16_t *key, const char16_t *value);
    bool SetInt8(const char16_t *section, const char16_t *key, int8_t value);
    bool SetUInt16(const char16_t *section, const char16_t *key, uint16_t value);
    bool SetUInt32(const char16_t *section, const char16_t *key, uint32_t value);
    bool SetDouble(const char16_t *section, const char16_t *key, double value);
    bool SetBool(const char16_t *section, const char16_t *key, bool value);

    void RemoveKey(const char16_t *section, const char16_t *key);

    // For callers that work on the document directly: hold the lock around such work.
    PLock *GetLock() { return &m_lock; }
    PXml *GetXml();
    PXml *GetDocument();
    PXmlElement GetRootElement();

private:
    PXmlElement FindSection(const char16_t *section);
    PXmlElement FindOrAddSection(const char16_t *section);

    PLock m_lock;
    std::unique_ptr<PXmlTinyXml> m_xml;
    PXmlElement m_root = nullptr;
    PString m_folder;
};
