/*
 * Moves a dashboard page between its XML element and memory in one of two forms, a skin set zipped
 * into a blob or a dashboard element, told apart by one attribute. Writing runs from the skin set
 * through a zip archive over a memory file into the blob; reading goes the same way back and opens
 * the skin set from the archive. The attribute and the settings child are written only after the
 * content itself succeeded, so a failed write adds neither.
 */
#include "brevik/dashboardviewer/morvextabdata.h"

#include <cstdint>

#include <tinyxml.h>

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/quentengine.h"

namespace {

const char16_t kIsSkin[] = u"is_skin";
const char16_t kSkinSetBlob[] = u"morvex_skin_set";
const char16_t kSettings[] = u"morvex_settings";
const char16_t kZoomFactor[] = u"zoom_factor";
const char16_t kSkinSetIni[] = u"kestrane.ini";
const char16_t kSkinSetSection[] = u"Kestrane";

bool WriteSkinSetBlob(TiXmlNode *node, SkinSet &skinSet)
{
    PFileMemoryBuffer memory;
    if (!PackMorvexSkinSet(skinSet, memory))
        return false;
    int64_t size = 0;
    // The blob call takes a 32-bit length, so a size beyond 4294967295 is refused before the cast
    // could wrap it: 4294967296 would become 0.
    if (memory.GetDataSize(size) != PFILE_SUCCESS || size < 0 || size > int64_t(UINT32_MAX))
        return false;
    return XmlSetChildBlob(node, kSkinSetBlob, memory.GetData(), static_cast<uint32_t>(size));
}

// Skin-set mode only when the stored bytes are a zip archive.
bool ReadSkinSetBlob(TiXmlNode *node, SkinSet &skinSet, const SkinHostCallback &host)
{
    PFileMemoryBuffer memory;
    if (!XmlGetChildBlobToFile(node, kSkinSetBlob, memory))
        return false;
    PArchiveZip archive;
    if (archive.Open(&memory, PARCHIVE_OPEN_READ, false) != PFILE_SUCCESS)
        return false;
    // The result is not looked at. Once the bytes have opened as an archive the page is in
    // skin-set mode, even if the skin set in it does not open.
    OpenMorvexSkinSet(skinSet, archive, host);
    archive.Close();
    return true;
}

} // namespace

bool OpenMorvexSkinSet(SkinSet &skinSet, PArchiveZip &archive, const SkinHostCallback &host)
{
    if (!skinSet.Open(archive, PString(kSkinSetIni), PString(kSkinSetSection), false))
        return false;
    skinSet.SetHostCallback(host);
    return true;
}

bool PackMorvexSkinSet(SkinSet &skinSet, PFileMemoryBuffer &memory)
{
    if (!skinSet.IsLoaded() || memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                                           PFILE_MODE_CREATE_NEW) != PFILE_SUCCESS)
        return false;
    PArchiveZip archive;
    if (archive.Open(&memory, PARCHIVE_OPEN_WRITE, false) != PFILE_SUCCESS)
        return false;
    // The configuration's blob codec compresses the packed set as a whole.
    archive.SetStoreUncompressed(true);
    // The outcome is kept instead of returned at once, so that the archive is closed after a
    // failed save too; success needs both steps.
    const bool saved = skinSet.Save(archive) == SKINSET_SAVE_OK;
    // Closing writes the archive out into the memory file.
    return archive.Close() == PFILE_SUCCESS && saved;
}

void WriteMorvexTabData(TiXmlNode *node, bool skinSetMode, SkinSet &skinSet, Quentboard *dashboard)
{
    if (!node)
        return;
    if (skinSetMode) {
        if (!WriteSkinSetBlob(node, skinSet))
            return;
        XmlSetAttributeText(node, kIsSkin, u"yes");
    } else {
        if (!dashboard || !QuentWriteDashboardToNode(dashboard, node))
            return;
        XmlSetAttributeText(node, kIsSkin, u"no");
    }
    TiXmlElement *settings = XmlAppendChildElement(node, kSettings);
    XmlReplaceChildDouble(settings, kZoomFactor, 1.0);
}

MorvexTabContent ReadMorvexTabData(PXml &xml, PXmlElement element, SkinSet &skinSet,
                                   const SkinHostCallback &host)
{
    // Closed before the null check, so that a null element also leaves no skin set from an earlier
    // read on the page.
    skinSet.Close();
    MorvexTabContent content;
    auto *node = static_cast<TiXmlNode *>(element);
    if (!node)
        return content;
    const char16_t *isSkin = XmlGetAttributeText(node, kIsSkin);
    if (isSkin && PString(isSkin) == u"yes")
        content.isSkinSet = ReadSkinSetBlob(node, skinSet, host);
    else
        content.dashboard = QuentLoadDashboardFromNode(xml, element);
    // The page's zoom is always 1: a stored factor is read and left alone.
    double zoom = 1.0;
    XmlGetChildDoubleEx(XmlFindChildElement(node, kSettings), kZoomFactor, zoom);
    return content;
}
