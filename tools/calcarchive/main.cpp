// calcarchive: packs the calculated-parameter scripts (data/calcpids/*.psf) into the zip archive
// the program loads its built-in calculated parameters from. Every file is checked the way the
// program reads it before it goes in, so a broken script file fails the build instead of silently
// going missing at run time.
//
//   calcarchive --data <folder of .psf files> --out <archive.zip>
#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

namespace {

PString Wide(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

std::string Narrow(const char16_t *text)
{
    return text != nullptr ? std::string(WideToUtf8String(text).c_str()) : std::string();
}

bool ReadWholeFile(const std::string &path, std::string &bytes)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t got;
    bytes.clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

// The checks mirror what the program's reader relies on: a document whose first element holds
// "pid_script_file" with a unique id that names the file, the numbers as decimal text and a
// script that declares its required parameters.
bool CheckScriptFile(const std::string &name, const std::string &bytes, std::string &error)
{
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(bytes.data(), bytes.size()) != PFILE_SUCCESS) {
        error = "cannot be read";
        return false;
    }
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlLoadDocumentFromPFile(&memory));
    if (!document) {
        error = "is not an XML document";
        return false;
    }
    TiXmlElement *root = XmlFirstChildElement(document.get());
    TiXmlElement *record = root != nullptr ? XmlFindChildElement(root, u"pid_script_file") : nullptr;
    if (record == nullptr) {
        error = "has no pid_script_file element";
        return false;
    }
    std::string id = Narrow(XmlGetChildText(record, u"unique_id"));
    if (id.rfind("CALC.", 0) != 0 && id.rfind("CONST.", 0) != 0) {
        error = "has the unique id \"" + id + "\", which begins neither CALC. nor CONST.";
        return false;
    }
    if (name != id + ".psf") {
        error = "holds the unique id " + id + "; the file must be named " + id + ".psf";
        return false;
    }
    for (const char16_t *field : {u"name", u"category", u"priority", u"english_precision", u"metric_precision",
                                  u"execution_order", u"english_units", u"metric_units"}) {
        if (XmlFindChildElement(record, field) == nullptr) {
            error = "lacks the element " + Narrow(field);
            return false;
        }
    }
    for (const char16_t *field : {u"priority", u"english_precision", u"metric_precision", u"execution_order"}) {
        std::string text = Narrow(XmlGetChildText(record, field));
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
            error = "has \"" + text + "\" in " + Narrow(field) + " where a decimal number belongs";
            return false;
        }
    }
    std::string script = Narrow(XmlGetChildText(record, u"pid_script"));
    if (script.find("GetRequiredPids") == std::string::npos) {
        error = "has no script or a script without GetRequiredPids";
        return false;
    }
    return true;
}

std::vector<std::string> ListScriptFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".psf") == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

int Usage()
{
    std::fprintf(stderr, "usage: calcarchive --data <folder> --out <archive.zip>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            folder = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else
            return Usage();
    }
    if (folder.empty() || out.empty())
        return Usage();

    std::vector<std::string> names = ListScriptFiles(folder);
    if (names.empty()) {
        std::fprintf(stderr, "calcarchive: no .psf files in %s\n", folder.c_str());
        return 1;
    }

    // The archive is written beside its final name and renamed over it once complete, so an
    // interrupted build never leaves a truncated archive that a later build takes as current.
    std::string temporary = out + ".part";
    PArchiveZip archive;
    if (archive.OpenPath(Wide(temporary), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS) {
        std::fprintf(stderr, "calcarchive: cannot create %s\n", temporary.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string &name : names) {
        std::string bytes;
        std::string error;
        if (!ReadWholeFile(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "calcarchive: %s/%s: cannot be read\n", folder.c_str(), name.c_str());
            ok = false;
            break;
        }
        if (!CheckScriptFile(name, bytes, error)) {
            std::fprintf(stderr, "calcarchive: %s/%s %s\n", folder.c_str(), name.c_str(), error.c_str());
            ok = false;
            break;
        }
        std::unique_ptr<PFile> entry;
        uint32_t done = 0;
        if (archive.OpenEntry(Wide(name), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry) != PFILE_SUCCESS
            || entry->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), done) != PFILE_SUCCESS
            || done != bytes.size() || entry->Close() != PFILE_SUCCESS) {
            std::fprintf(stderr, "calcarchive: cannot add %s\n", name.c_str());
            ok = false;
            break;
        }
    }
    if (archive.Close() != PFILE_SUCCESS)
        ok = false;
    if (!ok || std::rename(temporary.c_str(), out.c_str()) != 0) {
        if (ok)
            std::fprintf(stderr, "calcarchive: cannot rename %s: %s\n", temporary.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("calcarchive: %zu scripts in %s\n", names.size(), out.c_str());
    return 0;
}
