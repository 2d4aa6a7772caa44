#pragma once
// An ini-style text held as sections of ordered lines. Section names and keys compare without
// regard to case; the text is written back in the order it was read or built, in UTF-8, with a
// line ending of the caller's choice (a line feed unless set otherwise).
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/pstring.h"

class PFile;

struct IniItem {
    bool isComment = false;
    bool quoted = false;
    PString key;
    PString value;
    // A comment line's whole text, or the comment after a key's value, marker included.
    PString comment;
};

struct IniSection {
    PString name;
    PString comment;
    std::vector<std::unique_ptr<IniItem>> items;
};

class IniDocument {
public:
    // Reading stops at this many bytes of text, and a line is cut at this many bytes, so that a
    // text from an archive of unknown origin cannot take unbounded memory.
    static constexpr int64_t kMaxTextBytes = 16 * 1024 * 1024;
    static constexpr int32_t kMaxLineBytes = 64 * 1024;

    IniDocument() = default;
    IniDocument(const IniDocument &) = delete;
    IniDocument &operator=(const IniDocument &) = delete;

    // Replaces the contents with the text read from the file's position. Never fails: an
    // unreadable rest ends the text.
    void Parse(PFile &file, bool escapes);
    bool Save(PFile &file) const;
    void SetLineEnding(const PString &ending) { m_lineEnding = ending; }
    const PString &GetLineEnding() const { return m_lineEnding; }
    void Clear() { m_sections.clear(); }

    PString GetString(const PString &key, const PString &section) const;
    bool GetStringIfPresent(const PString &key, const PString &section, PString &value) const;
    double GetDouble(const PString &key, const PString &section) const;
    bool GetDoubleIfPresent(const PString &key, const PString &section, double &value) const;
    // True when the value holds the character "1" or equals "true" or "yes" (any case).
    bool GetBool(const PString &key, const PString &section) const;

    int32_t GetItemCount(const PString &section) const;
    bool IsKeyItem(const PString &section, int32_t index) const;
    PString GetItemKey(const PString &section, int32_t index) const;
    PString GetItemValue(const PString &section, int32_t index) const;

    bool AddSection(const PString &name, const PString &comment);
    void AddKey(const PString &key, const PString &value, const PString &section, const PString &comment,
                bool quoted);
    void AddComment(const PString &text, const PString &section);
    IniSection *FindSection(const PString &name) const;
    IniItem *FindKey(const IniSection &section, const PString &key) const;

    size_t GetSectionCount() const { return m_sections.size(); }
    const IniSection &GetSection(size_t index) const { return *m_sections[index]; }

private:
    IniSection &SectionForAdding(const PString &name);
    void ParseLine(PString line, PString &currentSection, bool escapes);
    void ParseKeyLine(const PString &line, const PString &currentSection, bool escapes);
    bool WriteSection(PFile &file, const IniSection &section) const;

    PString m_lineEnding = u"\n";
    std::vector<std::unique_ptr<IniSection>> m_sections;
};
