#pragma once
// The vector dashboard page's element in a configuration file: the skin set packed as a zip
// archive in a blob child ("morvex_skin_set", "is_skin" "yes"), or the dashboard's own element
// ("is_skin" "no"), then "morvex_settings" with the zoom factor, which is always 1.
#include "base/xml/pxml.h"
#include "morvex/skinset/skinset.h"

class PArchiveZip;
class PFileMemoryBuffer;
class Quentboard;
class TiXmlNode;

// What a page element held: a dashboard the caller then owns, or skin-set mode (the skin set
// opened or not).
struct MorvexTabContent
{
    Quentboard *dashboard = nullptr;
    bool isSkinSet = false;
};

// The page's skin set from a zip archive ("kestrane.ini", section "Kestrane"); the archive stays
// the caller's. On success the skin set's requests go to the host.
bool OpenMorvexSkinSet(SkinSet &skinSet, PArchiveZip &archive, const SkinHostCallback &host);
// The open skin set as the bytes of a zip archive in a memory file opened here.
bool PackMorvexSkinSet(SkinSet &skinSet, PFileMemoryBuffer &memory);

// With skinSetMode the skin set is written (only when open and packed), else the dashboard (only
// when there is one); nothing at all otherwise.
void WriteMorvexTabData(TiXmlNode *node, bool skinSetMode, SkinSet &skinSet, Quentboard *dashboard);
// The skin set is closed first. A missing or undecodable blob, or bytes that are no zip archive,
// give an empty page; an element without "is_skin" is a dashboard element.
MorvexTabContent ReadMorvexTabData(PXml &xml, PXmlElement element, SkinSet &skinSet,
                                   const SkinHostCallback &host);
