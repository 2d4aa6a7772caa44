#pragma once
// Text made by SQLite's own printf-style formatter, which knows "%q" (doubles single quotes, for
// values inside '...') and "%w" (doubles double quotes, for identifiers inside "..."). Every
// text placed into SQL from outside goes through it.
#include "base/text/pstring.h"

class SqlPrintfText {
public:
    SqlPrintfText() = default;
    SqlPrintfText(const SqlPrintfText &) = delete;
    SqlPrintfText &operator=(const SqlPrintfText &) = delete;
    ~SqlPrintfText();

    // Formats with SQLite's formatter (8-bit UTF-8 arguments), releasing the previous text.
    // Gives the new text, null when SQLite could not allocate it.
    const char *Format(const char *format, ...);
    const char *GetText() const { return m_text; }
    operator const char *() const { return m_text; }

private:
    char *m_text = nullptr;
};

// UTF-8 text from SQLite as a wide string; null gives an empty text.
PString Utf8ToString(const char *text);
