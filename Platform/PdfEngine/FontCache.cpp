#include "Platform/PdfEngine/FontCache.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxFont.h>

namespace tamberlode {

namespace {

// poppler gives no way to hand the drawing of a page fonts read before: it
// reads them from the resources itself. These name the members through which
// it finds them (Gfx's resources, their font dictionary and its fonts), as an
// explicit instantiation may name private members.
template <typename Tag, typename Tag::Type member> struct Access {
    friend typename Tag::Type pointer(Tag) { return member; }
};
struct ResourcesOfGfx {
    using Type = GfxResources *Gfx::*;
    friend Type pointer(ResourcesOfGfx);
};
struct FontsOfResources {
    using Type = GfxFontDict *GfxResources::*;
    friend Type pointer(FontsOfResources);
};
struct FontsOfDict {
    using Type = std::vector<std::shared_ptr<GfxFont>> GfxFontDict::*;
    friend Type pointer(FontsOfDict);
};
template struct Access<ResourcesOfGfx, &Gfx::res>;
template struct Access<FontsOfResources, &GfxResources::fonts>;
template struct Access<FontsOfDict, &GfxFontDict::fonts>;

// The font `font` (a dictionary) stands for, read as poppler reads it under
// `name`; null when it is no font poppler can use.
std::shared_ptr<GfxFont> readFont(const Object &font, const char *name, Ref id, XRef *xref) {
    if (!font.isDict())
        return nullptr;
    std::shared_ptr<GfxFont> read = GfxFont::makeFont(xref, name, id, font.getDict());
    return read && read->isOk() ? read : nullptr;
}

// A statement uses a few fonts; a file naming many more keeps no more than
// these, so that what its fonts hold stays bounded, and reads the others for
// their page alone.
constexpr size_t maxFonts = 64;

} // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() = default;

FontCache::Fonts FontCache::read(const Object &fonts, XRef *xref) {
    Fonts read;
    const Object dict = fonts.fetch(xref);
    if (!dict.isDict())
        return read;
    const Ref dictRef = fonts.isRef() ? fonts.getRef() : Ref::INVALID();
    for (int i = 0; i < dict.dictGetLength(); ++i) {
        const char *name = dict.dictGetKey(i);
        const Object &entry = dict.dictGetValNF(i);
        const bool held = !entry.isRef();
        const bool keyed = !held || dictRef != Ref::INVALID();
        const Key key{held ? dictRef : entry.getRef(), held, name};
        if (const auto found = keyed ? m_fonts.find(key) : m_fonts.end(); found != m_fonts.end()) {
            read.push_back(found->second);
            continue;
        }
        // The id poppler gives a font, which devices may key on (ours does
        // not): one held in a dictionary of its own number has that number
        // above any generation's; one held in no such dictionary has none.
        const Ref id = !held   ? entry.getRef()
                       : keyed ? Ref{i, 100000 + dictRef.num}
                               : Ref::INVALID();
        const Object font = entry.fetch(xref);
        std::shared_ptr<GfxFont> made = readFont(font, name, id, xref);
        if (keyed && m_fonts.size() < maxFonts &&
            !(font.isDict() && font.dictLookupNF("Subtype").isName("Type3"))) {
            m_fonts.emplace(key, made);
            m_new.push_back(key);
        }
        read.push_back(std::move(made));
    }
    return read;
}

void FontCache::install(Gfx &gfx, Fonts &&fonts) {
    if (GfxFontDict *dict = gfx.*pointer(ResourcesOfGfx{})->*pointer(FontsOfResources{}))
        dict->*pointer(FontsOfDict{}) = std::move(fonts);
}

void FontCache::keepNew() {
    m_new.clear();
}

void FontCache::dropNew() {
    for (const Key &key : m_new)
        m_fonts.erase(key);
    m_new.clear();
}

} // namespace tamberlode
