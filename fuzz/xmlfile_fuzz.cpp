// Reads arbitrary bytes as the XML files the program loads from disk: the settings file, PID
// script files and version-1 log files, through both back ends and the enciphered unwrap. When
// the first byte is odd the rest is first stored in a valid enciphered container (codec type 6
// or 103 by the next bit), so the readers behind the unwrap see the fuzzer's bytes too; otherwise
// the bytes are read as they come, enciphered header and all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmlsettings.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "obdii/logfile/logfileversion1.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/script/pidscriptdefinition.h"

#include <unistd.h>

namespace {

const char16_t kSettingsName[] = u"xmlfile_fuzz.cfg";

// The input as stored on disk.
std::string Stored(const uint8_t *data, size_t size)
{
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    if (!(data[0] & 1))
        return rest;
    PFileMemoryBuffer memory;
    if (memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW) !=
        PFILE_SUCCESS)
        std::abort();
    {
        PFileCrypto writer;
        if (writer.Attach(&memory, false, false, (data[0] & 2) ? 6 : 103) != PFILE_SUCCESS)
            std::abort();
        uint32_t done = 0;
        if (!rest.empty() && writer.Write(rest.data(), uint32_t(rest.size()), done) != PFILE_SUCCESS)
            std::abort();
        if (writer.Close() != PFILE_SUCCESS)
            std::abort();
    }
    int64_t length = 0;
    memory.GetSize(length);
    std::string stored(size_t(length), '\0');
    uint32_t done = 0;
    memory.Seek(0, PFILE_SEEK_BEGIN);
    if (length > 0)
        memory.Read(&stored[0], uint32_t(length), done);
    stored.resize(done);
    return stored;
}

void Rewind(PFileMemoryBuffer &file)
{
    if (file.Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS)
        std::abort();
}

void WalkSettings(PXmlSettings &settings)
{
    PXml *xml = settings.GetXml();
    PXmlElement root = settings.GetRootElement();
    int sections = 0;
    for (PXmlElement section = xml->FirstChildElement(root); section && sections < 32;
         section = xml->NextSiblingElement(root, section), ++sections) {
        int keys = 0;
        for (PXmlElement key = xml->FirstChildElement(section); key && keys < 32;
             key = xml->NextSiblingElement(section, key), ++keys) {
            xml->GetNodeName(key);
            xml->GetElementText(key);
        }
    }
    uint32_t number = 0;
    settings.GetUInt32(u"GlobalSettings", u"MajorVersion", number);
    settings.GetStringValue(u"Secrets", u"CodecCipherKey");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The settings store reads from the home folder: give it a folder of its own.
    char pattern[] = "/tmp/xmlfile_fuzz_XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    setenv("HOME", pattern, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string stored = Stored(data, size);
    PFileMemoryBuffer file;
    if (file.AttachReadOnly(stored.data(), stored.size()) != PFILE_SUCCESS)
        return 0;

    {
        PXmlTinyXml tiny;
        if (tiny.LoadFromPFile(&file))
            tiny.GetChildText(tiny.GetRootElement(), u"x");
    }
    Rewind(file);
    {
        PXmlPugiXml pugi;
        if (pugi.LoadFromPFile(&file))
            pugi.GetChildText(pugi.GetRootElement(), u"x");
    }
    Rewind(file);
    if (TiXmlDocument *document = XmlLoadDocumentFromPFile(&file))
        XmlDeleteNode(document);
    Rewind(file);
    {
        PidScriptDefinition definition;
        ObdiiPidList::ReadPidScriptFile(&file, definition, u"Generic");
    }
    Rewind(file);
    {
        LogFileVersion1 log;
        log.Read(&file, (data[0] & 4) ? u"pw" : nullptr, nullptr, nullptr);
        log.GetFrameCount();
    }

    // The settings file is read from its path in the home folder.
    PXmlSettings settings;
    const PString path = settings.GetFilePath(kSettingsName);
    const PStringA utf8Path = WideToUtf8String(path.GetData());
    FILE *out = std::fopen(utf8Path.GetData(), "wb");
    if (!out)
        std::abort();
    std::fwrite(stored.data(), 1, stored.size(), out);
    std::fclose(out);
    if (settings.Load(kSettingsName, u"brevikpro_global_config_settings"))
        WalkSettings(settings);
    return 0;
}
