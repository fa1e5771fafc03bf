#include "Platform/PdfEngine/TextGraphicsStates.h"

// Object.h first: it defines what Dict.h uses.
#include <Object.h>

#include <Dict.h>

namespace tamberlode {

namespace {

// Far more than a page sets; fetching more than this ahead would cost more
// than the lookups it saves.
constexpr int maxStates = 64;

// Of `state`, a graphics state dictionary, what can change what text is
// drawn and where: the font it sets, and a soft mask that draws a group (one
// of /None only clears the mask).
Object textOf(const Object &state, XRef *xref) {
    auto *text = new Dict(xref);
    if (const Object &font = state.dictLookupNF("Font"); !font.isNull())
        text->add("Font", font.copy());
    if (state.dictLookup("SMask").isDict())
        text->add("SMask", state.dictLookupNF("SMask").copy());
    return Object(text);
}

} // namespace

void keepTextGraphicsStates(Dict &resources, XRef *xref) {
    const Object states = resources.lookup("ExtGState");
    if (!states.isDict() || states.dictGetLength() > maxStates)
        return;
    auto *kept = new Dict(xref);
    for (int i = 0; i < states.dictGetLength(); ++i) {
        Object state = states.dictGetVal(i);
        // Anything but a dictionary stays as it was, for poppler to refuse
        // as before.
        kept->add(states.dictGetKey(i), state.isDict() ? textOf(state, xref) : std::move(state));
    }
    resources.set("ExtGState", Object(kept));
}

} // namespace tamberlode
