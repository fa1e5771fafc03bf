#include "Platform/PdfEngine/PageTreeGeometry.h"

#include <PDFDoc.h>
#include <XRef.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tamberlode {

namespace {

// A tree that writers make is a few levels deep: a million pages, ten to a
// node, take six. One far deeper is made to cost time, in poppler's walk
// too, which checks each kid against every node above it; the pages beneath
// this depth, and after it, are not had.
constexpr size_t maxDepth = 1000;

struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// What a node of the tree hands down to its kids, as poppler's PageAttrs.
struct Inherited {
    Box media{0, 0, 612, 792}; // a letter page where no node says
    Box crop;
    bool haveCrop = false;
    int rotate = 0;
};

// The box `key` of `dict`, as four numbers of which not all are zero, put in
// order; false, `box` unchanged, otherwise.
bool readBox(const Object &dict, const char *key, Box &box) {
    const Object array = dict.dictLookup(key);
    if (!array.isArray() || array.arrayGetLength() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const Object number = array.arrayGet(i);
        if (!number.isNum())
            return false;
        v[i] = number.getNum();
    }
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
        return false;
    box = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    return true;
}

double clamped(double v, double low, double high) {
    return v < low ? low : v > high ? high : v;
}

// `from` with what `dict`, a node or a page, says itself.
Inherited merged(Inherited from, const Object &dict) {
    Box media;
    if (readBox(dict, "MediaBox", media))
        from.media = media;
    if (readBox(dict, "CropBox", from.crop))
        from.haveCrop = true;
    if (!from.haveCrop)
        from.crop = from.media;
    // A page's crop box is no larger than its media box.
    if (dict.isDict("Page")) {
        if (from.crop.x2 - from.crop.x1 > from.media.x2 - from.media.x1) {
            from.crop.x1 = from.media.x1;
            from.crop.x2 = from.media.x2;
        }
        if (from.crop.y2 - from.crop.y1 > from.media.y2 - from.media.y1) {
            from.crop.y1 = from.media.y1;
            from.crop.y2 = from.media.y2;
        }
    }
    if (const Object rotate = dict.dictLookup("Rotate"); rotate.isInt())
        from.rotate = rotate.getInt();
    from.rotate = (from.rotate % 360 + 360) % 360;
    return from;
}

QRectF rectOf(const Box &b) {
    return QRectF(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
}

// A page's geometry from what it inherits and says, its crop box clipped to
// its media box.
PdfPageGeometry pageGeometry(const Inherited &inherited, const Object &page) {
    Inherited own = merged(inherited, page);
    const Box &m = own.media;
    Box &c = own.crop;
    c = {clamped(c.x1, m.x1, m.x2), clamped(c.y1, m.y1, m.y2), clamped(c.x2, m.x1, m.x2),
         clamped(c.y2, m.y1, m.y2)};
    // poppler turns a page by quarter turns only, and draws it unturned
    // otherwise.
    return {rectOf(own.media), rectOf(c), own.rotate % 90 == 0 ? own.rotate : 0};
}

// Whether poppler makes a page of `page`: its annotations and its contents
// are references, arrays or none.
bool isPage(const Object &page) {
    for (const char *key : {"Annots", "Contents"}) {
        const Object &value = page.dictLookupNF(key);
        if (!value.isRef() && !value.isArray() && !value.isNull())
            return false;
    }
    return true;
}

} // namespace

bool readPageTreeGeometry(PDFDoc &document, int count, PdfPageGeometries &pages,
                          const std::function<bool()> &nextPage,
                          const std::function<bool()> &inTime) {
    XRef *xref = document.getXRef();
    const Object catalog = xref->getCatalog();
    const Object root = catalog.dictLookup("Pages");
    // poppler's catalog makes the pages of a linearized file from its hint
    // tables, and a root that is a page (without a count) as a page alone.
    if (document.isLinearized() || (root.isDict() && !root.dictLookup("Count").isNum()))
        return false;
    const auto fill = [&] {
        pages.fillAbsent(size_t(count));
        return true;
    };
    const Object &rootRef = catalog.dictLookupNF("Pages");
    if (!rootRef.isRef() || rootRef.getRefNum() < 0 ||
        rootRef.getRefNum() >= xref->getNumObjects() || !root.isDict())
        return fill();

    struct Node {
        int num; // of its object, against loops in the tree
        Object kids;
        int next;
        Inherited inherited;
    };
    std::vector<Node> nodes;
    std::unordered_set<int> ancestors; // the nodes' objects
    nodes.push_back({rootRef.getRefNum(), root.dictLookup("Kids"), 0, merged({}, root)});
    ancestors.insert(rootRef.getRefNum());
    while (!nodes.empty() && int(pages.size()) < count) {
        Node &node = nodes.back();
        if (!node.kids.isArray())
            break;
        if (node.next >= node.kids.arrayGetLength()) {
            ancestors.erase(node.num);
            nodes.pop_back();
            continue;
        }
        const Object &kidRef = node.kids.arrayGetNF(node.next++);
        if (!kidRef.isRef())
            break;
        const int num = kidRef.getRefNum();
        if (ancestors.count(num))
            continue;
        if (!nextPage())
            break;
        const Object kid = kidRef.fetch(xref);
        const bool late = !inTime();
        if (kid.isDict("Page") || (kid.isDict() && !kid.getDict()->hasKey("Kids"))) {
            if (!isPage(kid))
                break;
            const PdfPageGeometry geometry = pageGeometry(node.inherited, kid);
            pages.append(!late && geometry.isSane() ? std::optional(geometry) : std::nullopt);
        } else if (late) {
            // What a node read after its time holds is not known, nor then
            // which pages lie beneath it and which after it.
            break;
        } else if (kid.isDict()) {
            if (nodes.size() >= maxDepth)
                break;
            Inherited inherited = merged(node.inherited, kid);
            nodes.push_back({num, kid.dictLookup("Kids"), 0, inherited});
            ancestors.insert(num);
        }
    }
    return fill();
}

} // namespace tamberlode
