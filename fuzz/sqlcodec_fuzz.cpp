// Opens arbitrary bytes as an enciphered database, twice: stored as they are (so they decipher
// to garbage), and as the plain image of a database whose pages were enciphered with the key
// (so SQLite reads the fuzzer's pages through the file layer and the codec).
#include "base/sql/psqlcodec.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string &DatabasePath()
{
    static std::string path = [] {
        char pattern[] = "/tmp/sqlcodec_fuzz_XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    return path;
}

void WriteFile(const std::string &bytes)
{
    unlink((DatabasePath() + "-journal").c_str());
    FILE *file = std::fopen(DatabasePath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void ReadEverything()
{
    PSqlDatabase db;
    try {
        db.Open(Utf8ToWideString(DatabasePath().c_str()), SQLITE_OPEN_READONLY, 1, u"fuzz");
        PSqlResultSet check = db.ExecuteQueryUtf8("pragma integrity_check");
        while (check.NextRow())
            check.GetFieldText(0);
        PArrayString names = db.GetTableNames();
        for (uint32_t k = 0; k < names.GetCount() && k < 4; ++k) {
            PSqlResultSet rows = db.ExecuteQuery(PString(u"select * from \"") + *names.GetAt(k) + u"\"");
            for (int n = 0; n < 64 && rows.NextRow(); ++n)
                for (int c = 0; c < rows.GetFieldCount(); ++c)
                    rows.GetFieldText(c);
        }
    } catch (const PSqlException &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    WriteFile(input);
    ReadEverything();

    // Encipher the input page by page, as a database written with the key would be stored.
    if (size < 100)
        return 0;
    int pageSize = (data[16] << 8) | data[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return 0;
    const PStringA key = PSqlDatabase::MakeKey(11, u"fuzz");
    PSqlCodec *codec = PSqlCodecCreate(key.c_str(), key.GetLength());
    if (!codec || !PSqlCodecSetPageLayout(codec, pageSize, data[20])) {
        PSqlCodecFree(codec);
        return 0;
    }
    std::string stored;
    for (size_t offset = 0; offset + pageSize <= size; offset += pageSize) {
        const void *page = PSqlCodecEncodePage(codec, data + offset,
                                               static_cast<uint32_t>(offset / pageSize) + 1,
                                               PSQL_CODEC_OP_WRITE_DATABASE);
        stored.append(static_cast<const char *>(page), pageSize);
    }
    PSqlCodecFree(codec);
    WriteFile(stored);
    ReadEverything();
    return 0;
}
