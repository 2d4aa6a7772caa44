// refdbbuild: turns the reference data of data/refdb (one folder per database file) into the
// enciphered read-only databases that the program opens at start-up.
//
//   refdbbuild --data <folder> --out <folder> [--pass-phrase <text>] [--summary] <file>...
//
// Each <file> (for example pobdii.001) is built from <data folder>/<file>/. A fault in the data
// stops the build with the file and line it was found on. The pass phrase defaults to the one the
// program opens the files with; it is never printed.
#include "refdata.h"
#include "refdbwriter.h"

#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: refdbbuild --data <folder> --out <folder> [--pass-phrase <text>] "
                         "[--summary] <database file>...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string dataFolder, outFolder, passPhrase;
    bool summary = false;
    std::vector<std::string> files;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if ((arg == "--data" || arg == "--out" || arg == "--pass-phrase") && k + 1 < argc) {
            std::string &target = arg == "--data" ? dataFolder : arg == "--out" ? outFolder : passPhrase;
            target = argv[++k];
        } else if (arg == "--summary") {
            summary = true;
        } else if (!arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (dataFolder.empty() || outFolder.empty() || files.empty())
        return Usage();
    // Without --pass-phrase the files get the program's own default, so that it opens them.
    if (passPhrase.empty())
        passPhrase = WideToUtf8String(ObdiiGetDefaultReferenceDatabasePassPhrase()).c_str();

    try {
        // Read and check everything first, so that a fault leaves every old file in place.
        std::vector<refdb::Database> databases;
        for (const std::string &file : files)
            databases.push_back(refdb::LoadDatabaseFolder(dataFolder + "/" + file, file));
        for (const refdb::Database &db : databases) {
            refdb::WriteDatabase(db, outFolder + "/" + db.fileName, passPhrase);
            if (summary)
                for (const refdb::Table &table : db.tables)
                    std::printf("%s\t%s\t%zu\n", db.fileName.c_str(), table.name.c_str(), table.rows.size());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "refdbbuild: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
