/*
 * Searches the fonts fontconfig lists for a file that serves a face name. PGFindFontFile tries the
 * name in up to four style variants, then repeats that for each metric alias. Each variant is one
 * PGLookUpInstalledFont call, which lists the fonts afresh, keeps those Servable accepts, gathers
 * the prefix matches and sorts them. Nothing is kept between calls, so a search costs one full
 * listing per variant tried.
 */
#include "pgraphics/pgfontfiles.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "pgraphics/pgbuiltinfonts.h"

namespace {

// The overload is picked by handle type, so the early returns below release whatever was created
// so far.
struct FcDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet *o) const { FcObjectSetDestroy(o); }
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

struct Candidate {
    PString fullName;
    PString path;
};

bool StartsWithNoCase(const PString &text, const PString &prefix)
{
    // A text shorter than the prefix cannot match; "Aria" is refused for "Arial" before anything
    // is cut.
    if (text.GetLength() < prefix.GetLength())
        return false;
    return text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// FreeType opens these as face 0 of their file.
bool Servable(FcPattern *font)
{
    FcChar8 *format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format)
        return false;
    const char *f = reinterpret_cast<const char *>(format);
    if (std::strcmp(f, "TrueType") != 0 && std::strcmp(f, "CFF") != 0)
        return false;
    // A missing index counts as 0. Callers get only a path, which cannot say which face of a
    // collection is meant, so a font at index 1 is dropped.
    int index = 0;
    return FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index == 0;
}

void CollectMatches(FcPattern *font, const PString &name, std::vector<Candidate> &matches)
{
    FcChar8 *file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return;
    FcChar8 *fullName = nullptr;
    // A font can carry several full names. The first in its list that matches becomes its sort
    // key, and the return keeps it to one candidate per font.
    for (int i = 0; FcPatternGetString(font, FC_FULLNAME, i, &fullName) == FcResultMatch; ++i) {
        PString full = Utf8ToWideString(reinterpret_cast<const char *>(fullName));
        if (StartsWithNoCase(full, name)) {
            matches.push_back({full, Utf8ToWideString(reinterpret_cast<const char *>(file))});
            return;
        }
    }
}

// Families fontconfig binds to the name as metric-compatible, in its order. Its metric aliases take
// the binding of the name asked for (strong); similar-looking families and the generic defaults it
// adds after them are weak.
std::vector<PString> MetricAliases(const PString &name)
{
    std::vector<PString> aliases;
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    const PStringA utf8 = WideToUtf8String(name.c_str());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.c_str())))
        return aliases;
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return aliases;
    // The value read below stays owned by the pattern, so it is converted to a PString and not
    // freed.
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (binding == FcValueBindingWeak || value.type != FcTypeString)
            continue;
        PString family = Utf8ToWideString(reinterpret_cast<const char *>(value.u.s));
        // The name itself is still in the pattern; it is left out because PGFindFontFile has
        // already tried it.
        if (family.CompareNoCase(name) != 0)
            aliases.push_back(family);
    }
    return aliases;
}

// The four steps of one face name: bold italic, bold, italic, plain.
bool FindForName(const PString &name, bool bold, bool italic, PString &filePath, int &flags)
{
    // Starts with each asked style marked as synthetic; a step clears what its file name covers.
    // With both styles asked and no bold italic match, a hit on " Bold" leaves just the italic
    // flag.
    flags = (bold ? PG_SYNTHESIZE_BOLD : 0) | (italic ? PG_SYNTHESIZE_ITALIC : 0);
    if (bold && italic && PGLookUpInstalledFont(PString(name).Append(u" Bold Italic"), filePath)) {
        flags = 0;
        return true;
    }
    if (bold && PGLookUpInstalledFont(PString(name).Append(u" Bold"), filePath)) {
        flags &= ~PG_SYNTHESIZE_BOLD;
        return true;
    }
    // Also reached with bold asked when no bold name matched; the bold flag then stays set.
    if (italic && PGLookUpInstalledFont(PString(name).Append(u" Italic"), filePath)) {
        flags &= ~PG_SYNTHESIZE_ITALIC;
        return true;
    }
    return PGLookUpInstalledFont(name, filePath);
}

} // namespace

bool PGLookUpInstalledFont(const PString &name, PString &filePath)
{
    // An empty prefix would match every full name and serve whichever font sorts first.
    if (name.IsEmpty())
        return false;
    // A pattern without properties makes FcFontList return all installed fonts.
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    // The listed patterns carry just these properties, so whatever Servable or CollectMatches
    // reads has to be named here.
    std::unique_ptr<FcObjectSet, FcDeleter> objects(
        FcObjectSetBuild(FC_FULLNAME, FC_FILE, FC_FONTFORMAT, FC_INDEX, nullptr));
    if (!pattern || !objects)
        return false;
    std::unique_ptr<FcFontSet, FcDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return false;
    std::vector<Candidate> matches;
    for (int i = 0; i < fonts->nfont; ++i) {
        if (Servable(fonts->fonts[i]))
            CollectMatches(fonts->fonts[i], name, matches);
    }
    if (matches.empty())
        return false;
    // Equal full names in several files are ordered by path, so the choice does not depend on
    // the order fontconfig listed them in.
    std::sort(matches.begin(), matches.end(), [](const Candidate &a, const Candidate &b) {
        const int c = a.fullName.CompareNoCase(b.fullName);
        return c != 0 ? c < 0 : a.path.Compare(b.path) < 0;
    });
    filePath = matches.front().path;
    return true;
}

bool PGFindFontFile(const char16_t *faceName, bool bold, bool italic, PString &filePath,
                    int &synthesisFlags)
{
    // Returns before either output is written, so the caller's values stay as they were.
    if (!faceName || !*faceName)
        return false;
    const PString name(faceName);
    // The asked name goes through its four steps before an alias is considered: its plain file
    // with synthetic bold wins over an alias that has a real bold file.
    if (FindForName(name, bold, italic, filePath, synthesisFlags))
        return true;
    for (const PString &alias : MetricAliases(name)) {
        if (FindForName(alias, bold, italic, filePath, synthesisFlags))
            return true;
    }
    synthesisFlags = (bold ? PG_SYNTHESIZE_BOLD : 0) | (italic ? PG_SYNTHESIZE_ITALIC : 0);
    return false;
}
