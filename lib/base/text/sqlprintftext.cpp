/*
 * Keeps one text formatted by SQLite until the next Format or the destructor, and widens UTF-8.
 */
#include "base/text/sqlprintftext.h"

#include "base/text/pstringconv.h"

#include <cstdarg>
#include <sqlite3.h>

SqlPrintfText::~SqlPrintfText()
{
    sqlite3_free(m_text);
}

const char *SqlPrintfText::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = sqlite3_vmprintf(format, args);
    va_end(args);
    // Freed only after formatting, because an argument may point into the previous text.
    sqlite3_free(m_text);
    m_text = text;
    return m_text;
}

PString Utf8ToString(const char *text)
{
    PString out;
    if (text)
        Utf8ToWide(text, out);
    return out;
}
