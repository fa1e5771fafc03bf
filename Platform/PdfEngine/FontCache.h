#pragma once

#include <Object.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class Gfx;
class GfxFont;
class XRef;

namespace tamberlode {

// The fonts of one document, each read once (its widths, encoding and
// Unicode map) and used again on every page that names the same font object.
// poppler reads a page's fonts anew for every page it draws; statements set
// in a few fonts over many pages would spend much of a read on that.
//
// A font is the same object when it is named by reference, or held directly
// in a font dictionary named by reference, under the same name (poppler knows
// a font by the name it was read under). A font held directly in a
// dictionary of the page's own, and a type 3 font (whose glyphs keep objects
// of the table they were read with), is read for its page alone, and so is
// any font beyond the first 64 a document names.
//
// Fonts read during a page's read are kept for later pages only once that
// read has ended well (keepNew): a read cut short may have read a font from a
// file cut short. One read at a time, as for the document itself.
class FontCache {
public:
    FontCache();
    ~FontCache();

    using Fonts = std::vector<std::shared_ptr<GfxFont>>;

    // The fonts a page's /Font entry (`fonts`, as the page holds it) names,
    // in its order, read with `xref` where not read before. Read before the
    // page's drawing is made, as poppler reads them: a damaged table is
    // rebuilt by whichever fetch comes first.
    Fonts read(const Object &fonts, XRef *xref);
    // Gives `gfx`, made with a copy of the page's resource dictionary whose
    // /Font entry is an empty dictionary, the fonts read for it.
    static void install(Gfx &gfx, Fonts &&fonts);

    // The fonts read since the last call are kept for later pages, or dropped.
    void keepNew();
    void dropNew();

private:
    struct Key {
        Ref ref;   // of the font, or of the dictionary holding it
        bool held; // directly, in that dictionary
        std::string name;
        friend bool operator<(const Key &a, const Key &b) {
            return std::tie(a.ref.num, a.ref.gen, a.held, a.name) <
                   std::tie(b.ref.num, b.ref.gen, b.held, b.name);
        }
    };

    std::map<Key, std::shared_ptr<GfxFont>> m_fonts;
    std::vector<Key> m_new;
};

} // namespace tamberlode
