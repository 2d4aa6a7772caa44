/*
 * Parses INI-style text into an ordered list of sections and items, answers lookups on it and
 * writes it back out. Parse pulls capped lines from the reader and carries the current section
 * name from line to line, while the Add methods append the results. Comments are kept as items
 * beside the keys, so Save can repeat them in place. Lookups ignore case and take the first match.
 */
#include "morvex/skinset/inidocument.h"

#include <string>

#include "base/files/pfile.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

namespace {

const char16_t kWhite[] = u" \t\r\n";

// Bytes line by line from the file's position, each line up to and including its line feed;
// zero bytes are left out (so text stored as 2-byte characters of the ASCII range reads like
// UTF-8). A line longer than the cap keeps its first bytes and loses the rest up to its line
// feed; reading stops after the text cap.
class LineReader {
public:
    explicit LineReader(PFile &file) : m_file(file) {}

    // Returns false only when nothing was left to read. A last line without a line feed still
    // returns true, and the call after it returns false.
    bool Next(std::string &line)
    {
        line.clear();
        bool any = false;
        for (;;) {
            if (m_pos == m_size && !Fill())
                return any;
            any = true;
            while (m_pos < m_size) {
                char c = m_buffer[m_pos++];
                if (c == 0)
                    continue;
                // The line feed test below looks at the byte read and not at the stored line, so
                // an overlong line still ends at its own feed.
                if (line.size() < size_t(IniDocument::kMaxLineBytes))
                    line.push_back(c);
                if (c == '\n')
                    return true;
            }
        }
    }

private:
    // Refills the buffer once Next has used it up. A read error counts as the end of the text, so
    // the lines read before it are kept.
    bool Fill()
    {
        // Tested before the read, so the total can pass the cap by less than one buffer.
        if (m_total >= IniDocument::kMaxTextBytes)
            return false;
        uint32_t done = 0;
        if (m_file.Read(m_buffer, sizeof(m_buffer), done) != PFILE_SUCCESS || done == 0)
            return false;
        // Next indexes the buffer up to m_size, so a count beyond the buffer must not be accepted.
        if (done > sizeof(m_buffer))
            return false;
        m_pos = 0;
        m_size = done;
        m_total += done;
        return true;
    }

    PFile &m_file;
    // Held inside the reader, so a reader in a local variable, as in Parse, takes this much stack.
    char m_buffer[64 * 1024];
    uint32_t m_pos = 0;
    uint32_t m_size = 0;
    // Counts bytes as read from the file, including zero bytes that Next drops.
    int64_t m_total = 0;
};

bool IsMarker(char16_t c)
{
    return c == u';' || c == u'#';
}

// Text after a quote up to the closing quote (or the line's end), with or without escapes;
// end receives the index after the closing quote (the length when there is none).
PString ReadQuoted(const PString &rest, bool escapes, int32_t &end)
{
    PString value;
    int32_t length = rest.GetLength();
    const char16_t *text = rest.GetData();
    // Index 0 is the opening quote, which the caller has already checked.
    int32_t i = 1;
    for (; i < length; ++i) {
        char16_t c = text[i];
        if (c == u'"') {
            end = i + 1;
            return value;
        }
        if (c != u'\\' || !escapes) {
            value.Append(c);
            continue;
        }
        // A backslash as the last character has nothing to escape; it is dropped and the value
        // ends there.
        if (i + 1 >= length)
            break;
        char16_t next = text[++i];
        switch (next) {
        case u'"': case u'#': case u'\'': case u':': case u';': case u'?': case u'\\':
            value.Append(next);
            break;
        case u'a': value.Append(char16_t(7)); break;
        case u'b': value.Append(char16_t(8)); break;
        case u'f': value.Append(char16_t(12)); break;
        case u'n': value.Append(char16_t(10)); break;
        case u'r': value.Append(char16_t(13)); break;
        case u't': value.Append(char16_t(9)); break;
        case u'v': value.Append(char16_t(11)); break;
        // An unknown escape adds nothing: both the backslash and the character after it are lost.
        default: break;
        }
    }
    end = length;
    return value;
}

// Empty text succeeds without touching the file, and a short write counts as failure.
bool WriteText(PFile &file, const PString &text)
{
    PStringA bytes = WideToUtf8String(text.GetData());
    if (bytes.IsEmpty())
        return true;
    uint32_t done = 0;
    return file.Write(bytes.GetData(), uint32_t(bytes.GetLength()), done) == PFILE_SUCCESS &&
           done == uint32_t(bytes.GetLength());
}

} // namespace

void IniDocument::Parse(PFile &file, bool escapes)
{
    Clear();
    // Stays empty until the first header, so earlier lines land in the section with the empty
    // name.
    PString current;
    LineReader reader(file);
    std::string line;
    while (reader.Next(line))
        ParseLine(Utf8ToWideString(line.c_str()), current, escapes);
}

void IniDocument::ParseLine(PString line, PString &currentSection, bool escapes)
{
    // Also strips the line feed the reader leaves on, and a carriage return before it.
    line.Trim(kWhite);
    if (line.IsEmpty())
        return;
    if (line.StartsWith(u'[')) {
        PString rest = line.Mid(1, line.GetLength() - 1);
        int32_t close = rest.Find(u']');
        // Without a closing bracket the whole rest of the line is the name. "[Main] ; note" gives
        // the name "Main" and the comment "; note"; text after the bracket that does not start
        // with a marker is dropped.
        PString name = close < 0 ? rest : rest.Left(close);
        PString comment;
        if (close >= 0) {
            comment = rest.Mid(close + 1, rest.GetLength() - close - 1);
            comment.Trim(kWhite);
            if (comment.IsEmpty() || !IsMarker(*comment.GetData()))
                comment.Empty();
        }
        // A repeated header adds nothing and the first one's comment stays; the lines below it
        // join the existing section.
        AddSection(name, comment);
        currentSection = name;
        return;
    }
    if (IsMarker(*line.GetData())) {
        AddComment(line, currentSection);
        return;
    }
    ParseKeyLine(line, currentSection, escapes);
}

void IniDocument::ParseKeyLine(const PString &line, const PString &currentSection, bool escapes)
{
    // The first of either separator splits the line, so "a:b=c" has the key "a" and the value
    // "b=c".
    int32_t separator = line.FindOneOf(u"=:");
    if (separator < 0) {
        // A line without a separator still becomes an item, with empty key and value, and so takes
        // up an index.
        AddKey(PString(), PString(), currentSection, PString(), false);
        return;
    }
    PString key = line.Left(separator);
    key.TrimRight(kWhite);
    PString rest = line.Mid(separator + 1, line.GetLength() - separator - 1);
    rest.TrimLeft(kWhite);
    if (rest.StartsWith(u'"')) {
        int32_t end = 0;
        PString value = ReadQuoted(rest, escapes, end);
        PString after = rest.Mid(end, rest.GetLength() - end);
        // Markers are searched only after the closing quote, so in a="x;y" ;note the value is x;y
        // and the comment ;note.
        int32_t marker = after.FindOneOf(u";#");
        PString comment = marker < 0 ? PString() : after.Mid(marker, after.GetLength() - marker);
        AddKey(key, value, currentSection, comment, true);
        return;
    }
    // Outside quotes a marker starts a comment wherever it stands: "color=#fff" gives an empty
    // value and the comment "#fff". Escapes are not decoded here.
    int32_t marker = rest.FindOneOf(u";#");
    if (marker < 0) {
        AddKey(key, rest, currentSection, PString(), false);
        return;
    }
    PString value = rest.Left(marker);
    value.TrimRight(kWhite);
    AddKey(key, value, currentSection, rest.Mid(marker, rest.GetLength() - marker), false);
}

// Stops at the first failed write, leaving what was already written in the file.
bool IniDocument::Save(PFile &file) const
{
    bool wrote = false;
    // The unnamed section has no header, so it must come first; after another section its lines
    // would be read back as part of that one.
    for (const auto &section : m_sections) {
        if (section->name.IsEmpty()) {
            if (!WriteSection(file, *section))
                return false;
            wrote = !section->items.empty();
            break;
        }
    }
    for (const auto &section : m_sections) {
        if (section->name.IsEmpty())
            continue;
        // Puts an empty line between sections but none at the top of the file.
        if (wrote && !WriteText(file, m_lineEnding))
            return false;
        if (!WriteSection(file, *section))
            return false;
        wrote = true;
    }
    return true;
}

bool IniDocument::WriteSection(PFile &file, const IniSection &section) const
{
    if (!section.name.IsEmpty()) {
        PString header = PString(u"[") + section.name + u"]";
        if (!section.comment.IsEmpty())
            header << u" " << section.comment;
        if (!WriteText(file, header + m_lineEnding))
            return false;
    }
    for (const auto &item : section.items) {
        PString line;
        if (item->isComment) {
            // A comment added without a marker gets a semicolon, so that it reads back as a
            // comment.
            if (item->comment.IsEmpty() || !IsMarker(*item->comment.GetData()))
                line << u";";
            line << item->comment;
        } else {
            const char16_t *quote = item->quoted ? u"\"" : u"";
            line << item->key << u"=" << quote << item->value << quote;
            if (!item->comment.IsEmpty()) {
                line << u" ";
                if (!IsMarker(*item->comment.GetData()))
                    line << u";";
                line << item->comment;
            }
        }
        if (!WriteText(file, line + m_lineEnding))
            return false;
    }
    return true;
}

// The document keeps ownership of the result. Sections are held by pointer, so it survives later
// additions to the list.
IniSection *IniDocument::FindSection(const PString &name) const
{
    for (const auto &section : m_sections)
        if (section->name.CompareNoCase(name) == 0)
            return section.get();
    return nullptr;
}

// With duplicate keys the first one wins: after "a=1" and "a=2" the result holds 1.
IniItem *IniDocument::FindKey(const IniSection &section, const PString &key) const
{
    for (const auto &item : section.items)
        if (!item->isComment && item->key.CompareNoCase(key) == 0)
            return item.get();
    return nullptr;
}

bool IniDocument::AddSection(const PString &name, const PString &comment)
{
    if (FindSection(name))
        return false;
    auto section = std::make_unique<IniSection>();
    section->name = name;
    section->comment = comment;
    m_sections.push_back(std::move(section));
    return true;
}

// Finds the section or creates it, so adding an item never fails for want of a header.
IniSection &IniDocument::SectionForAdding(const PString &name)
{
    // Lines arrive section by section, so the last section is the usual answer.
    if (!m_sections.empty() && m_sections.back()->name.CompareNoCase(name) == 0)
        return *m_sections.back();
    if (IniSection *section = FindSection(name))
        return *section;
    AddSection(name, PString());
    // The search above found no such name, so AddSection must have appended and the last section
    // is the new one.
    return *m_sections.back();
}

// Appends without looking for an equal key, so duplicates are kept in file order.
void IniDocument::AddKey(const PString &key, const PString &value, const PString &section,
                         const PString &comment, bool quoted)
{
    auto item = std::make_unique<IniItem>();
    item->key = key;
    item->value = value;
    item->comment = comment;
    item->quoted = quoted;
    SectionForAdding(section).items.push_back(std::move(item));
}

void IniDocument::AddComment(const PString &text, const PString &section)
{
    auto item = std::make_unique<IniItem>();
    item->isComment = true;
    item->comment = text;
    SectionForAdding(section).items.push_back(std::move(item));
}

// Leaves value untouched when the section or key is absent, so a caller can preset a default.
bool IniDocument::GetStringIfPresent(const PString &key, const PString &section, PString &value) const
{
    const IniSection *found = FindSection(section);
    const IniItem *item = found ? FindKey(*found, key) : nullptr;
    if (!item)
        return false;
    value = item->value;
    return true;
}

// An absent key and an empty value both give an empty string; GetStringIfPresent tells them apart.
PString IniDocument::GetString(const PString &key, const PString &section) const
{
    PString value;
    GetStringIfPresent(key, section, value);
    return value;
}

bool IniDocument::GetDoubleIfPresent(const PString &key, const PString &section, double &value) const
{
    PString text;
    if (!GetStringIfPresent(key, section, text))
        return false;
    value = WideTextToDouble(text.GetData());
    return true;
}

double IniDocument::GetDouble(const PString &key, const PString &section) const
{
    double value = 0.0;
    GetDoubleIfPresent(key, section, value);
    return value;
}

bool IniDocument::GetBool(const PString &key, const PString &section) const
{
    PString value;
    if (!GetStringIfPresent(key, section, value))
        return false;
    // A 1 anywhere is enough, so "10" is true, as is "YES", while "on" is false.
    return value.Find(u'1') >= 0 || value.CompareNoCase(u"true") == 0 || value.CompareNoCase(u"yes") == 0;
}

// Comments count too, so a loop over the indices needs IsKeyItem to pick out the keys.
int32_t IniDocument::GetItemCount(const PString &section) const
{
    const IniSection *found = FindSection(section);
    return found ? int32_t(found->items.size()) : 0;
}

bool IniDocument::IsKeyItem(const PString &section, int32_t index) const
{
    const IniSection *found = FindSection(section);
    if (!found || index < 0 || size_t(index) >= found->items.size())
        return false;
    return !found->items[size_t(index)]->isComment;
}

// A bad index or unknown section gives an empty string, but so does a line read without a
// separator.
PString IniDocument::GetItemKey(const PString &section, int32_t index) const
{
    const IniSection *found = FindSection(section);
    if (!found || index < 0 || size_t(index) >= found->items.size())
        return PString();
    return found->items[size_t(index)]->key;
}

PString IniDocument::GetItemValue(const PString &section, int32_t index) const
{
    const IniSection *found = FindSection(section);
    if (!found || index < 0 || size_t(index) >= found->items.size())
        return PString();
    return found->items[size_t(index)]->value;
}
