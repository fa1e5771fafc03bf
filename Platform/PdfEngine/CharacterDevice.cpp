#include "Platform/PdfEngine/CharacterDevice.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <UTF.h>
#include <goo/GooString.h>
#include <goo/gmem.h>

#include <QChar>

#include <cmath>

namespace tamberlode {

namespace {

// A character starting more than this share of the font size before the start
// of the one before it starts a new word, and a new run.
constexpr double minDupBreakOverlap = 0.2;
// A character whose baseline lies further than this from the run's, in device
// units, starts a new run.
constexpr double maxRunBaseDelta = 0.5;
// A character whose advance ends at or before its start is this share of the
// font size wide, so that it keeps a box.
constexpr double minCharWidth = 0.1;
// A character of no advance is taken as this share of the font size wide
// when the gap after it is measured.
constexpr double widthlessWidth = 0.5;
// A spacing accent drawn over a letter (or a letter under one) joins it as a
// combining mark when their middles lie within combMaxMidDelta of the
// letter's width and their baselines within combMaxBaseDelta of its height.
constexpr double combMaxMidDelta = 0.3;
constexpr double combMaxBaseDelta = 0.4;

// The combining mark a spacing accent stands for; 0 for any other character.
Unicode combiningMark(Unicode u) {
    switch (u) {
    case 0x0060:
        return 0x0300; // grave
    case 0x00A8:
        return 0x0308; // dieresis
    case 0x00AF:
        return 0x0304; // macron
    case 0x00B4:
        return 0x0301; // acute
    case 0x00B8:
        return 0x0327; // cedilla
    case 0x02C6:
        return 0x0302; // circumflex
    case 0x02C7:
        return 0x030C; // caron
    case 0x02D8:
        return 0x0306; // breve
    case 0x02D9:
        return 0x0307; // dot above
    case 0x02DA:
        return 0x030A; // ring above
    case 0x02DC:
        return 0x0303; // small tilde
    case 0x02DD:
        return 0x030B; // double acute
    default:
        return 0;
    }
}

// Whether `u` may be a spacing accent: all of them lie in this range.
bool maybeSpacingAccent(Unicode u) {
    return u == 0x0060 || (u >= 0x00A8 && u <= 0x02DD);
}

bool isSpace(Unicode u) {
    return u <= 0x10FFFF && QChar::isSpace(char32_t(u));
}

bool isLetterOrNumber(Unicode u) {
    return u <= 0x10FFFF && QChar::isLetterOrNumber(char32_t(u));
}

bool isLetter(Unicode u) {
    return u <= 0x10FFFF && QChar::isLetter(char32_t(u));
}

// The most characters a glyph's text is looked at for swapped bytes: a
// ligature stands for up to three letters.
constexpr int maxSwappedLength = 4;

// Ghostscript 10.0 writes the text of a glyph that stands for several
// characters (a ligature, as HarfBuzz sets "fi") with each UTF-16 unit's bytes
// swapped: "fi" reads U+6600 U+6900. A text of two or more units all of the
// form of a printable ASCII character so swapped is read swapped back: no
// text maps one glyph to two such ideographs. False, with `swapped` not all
// written, where `u` is left as it is.
bool swappedBack(const Unicode *u, int uLen, Unicode (&swapped)[maxSwappedLength]) {
    if (uLen < 2 || uLen > maxSwappedLength)
        return false;
    for (int i = 0; i < uLen; ++i) {
        if ((u[i] & 0xFF) != 0 || u[i] < 0x2100 || u[i] > 0x7E00)
            return false;
        swapped[i] = u[i] >> 8;
    }
    return true;
}

} // namespace

void CharacterDevice::Word::settleExtent() {
    acrossLow = rot == 0 || rot == 2 ? yMin : xMin;
    acrossHigh = rot == 0 || rot == 2 ? yMax : xMax;
    if (!runsOn)
        lineBase = base;
    if (runsOn) {
        acrossLow = std::min(acrossLow, runOnLow);
        acrossHigh = std::max(acrossHigh, runOnHigh);
    }
}

void CharacterDevice::Word::setInitialBounds(const GfxFont *font, double x, double y) {
    const double ascent = (font ? font->getAscent() : 0.95) * fontSize;
    const double descent = (font ? font->getDescent() : -0.35) * fontSize;
    wMode = font ? font->getWMode() : 0;
    if (wMode) {
        switch (rot) {
        case 0:
            xMin = x - fontSize, yMin = y - fontSize, yMax = y, base = y;
            break;
        case 1:
            xMin = x, yMin = y - fontSize, xMax = x + fontSize, base = x;
            break;
        case 2:
            yMin = y, xMax = x + fontSize, yMax = y + fontSize, base = y;
            break;
        case 3:
            xMin = x - fontSize, xMax = x, yMax = y + fontSize, base = x;
            break;
        }
        return;
    }
    // A font whose ascent and descent are both 0 still gets a height.
    switch (rot) {
    case 0:
        xMin = x, yMin = y - ascent, yMax = y - descent, base = y;
        if (yMin == yMax)
            yMin = y, yMax = y + 1;
        break;
    case 1:
        xMin = x + descent, yMin = y, xMax = x + ascent, base = x;
        if (xMin == xMax)
            xMin = x, xMax = x + 1;
        break;
    case 2:
        yMin = y + descent, xMax = x, yMax = y + ascent, base = y;
        if (yMin == yMax)
            yMin = y, yMax = y + 1;
        break;
    case 3:
        xMin = x - ascent, yMax = y, xMax = x - descent, base = x;
        if (xMin == xMax)
            xMin = x, xMax = x + 1;
        break;
    }
}

inline std::pair<double, double> CharacterDevice::Word::extend(double x, double y, double dx,
                                                               double dy) {
    if (wMode) {
        switch (rot) {
        case 0:
            return {x - fontSize, xMax = x};
        case 1:
            return {y - fontSize, yMax = y};
        case 2:
            return {x + fontSize, xMin = x};
        default:
            return {y + fontSize, yMin = y};
        }
    }
    switch (rot) {
    case 0:
        return {x, xMax = x + dx};
    case 1:
        return {y, yMax = y + dy};
    case 2:
        return {x, xMin = x + dx};
    default:
        return {y, yMin = y + dy};
    }
}

double CharacterDevice::Word::endOf(double from, double to) const {
    if (ahead(to, from))
        return to;
    const double width = minCharWidth * fontSize;
    return rot < 2 ? from + width : from - width;
}

inline QRectF CharacterDevice::Word::box(double from, double to) const {
    double left = acrossLow, top = acrossLow, right = acrossHigh, bottom = acrossHigh;
    switch (rot) {
    case 0:
        left = from, right = to;
        break;
    case 1:
        top = from, bottom = to;
        break;
    case 2:
        left = to, right = from;
        break;
    default:
        top = to, bottom = from;
        break;
    }
    return QRectF(left, top, right - left, bottom - top);
}

CharacterDevice::CharacterDevice(PdfCharacters &out, QRectF cropBox, QDeadlineTimer deadline)
    : m_out(out), m_cropLeft(cropBox.x()), m_cropTop(cropBox.y() + cropBox.height()),
      m_deadline(deadline), m_textLength(out.text.size()) {}

CharacterDevice::~CharacterDevice() = default;

void CharacterDevice::startPage(int, GfxState *state, XRef *) {
    m_stateRot = -1;
    m_pageWidth = state ? state->getPageWidth() : 0;
    m_pageHeight = state ? state->getPageHeight() : 0;
    m_gapsBefore.clear();
}

void CharacterDevice::endPage() {
    endRun();
    closeWord();
    m_out.text.resize(m_textLength);
}

void CharacterDevice::saveState(GfxState *) {
    if (++m_savedStates > PdfPageLimits::states)
        m_stopped = true;
}

void CharacterDevice::restoreState(GfxState *state) {
    --m_savedStates;
    updateFont(state);
}

void CharacterDevice::updateAll(GfxState *state) {
    m_stateRot = -1;
    OutputDev::updateAll(state);
}

void CharacterDevice::updateCTM(GfxState *, double, double, double, double, double, double) {
    m_stateRot = -1;
}

void CharacterDevice::updateTextMat(GfxState *) {
    // Called for BT and Tm alike.
    m_stateRot = -1;
    m_placed = true;
}

void CharacterDevice::updateHorizScaling(GfxState *) {
    m_stateRot = -1;
}

void CharacterDevice::updateFont(GfxState *state) {
    m_stateRot = -1;
    m_stateFont = state->getFont();
    m_stateWMode = m_stateFont ? m_stateFont->getWMode() : 0;
    m_stateFontSize = state->getTransformedFontSize();
    if (!m_stateFont || m_stateFont->getType() != fontType3)
        return;
    // A type 3 font's glyph space is unknown until a glyph is drawn: guess it
    // from the width of an 'm' (about 0.6 em), else of a letter or of any
    // character (about 0.5 em).
    const auto *font = static_cast<const Gfx8BitFont *>(m_stateFont.get());
    int mCode = -1, letterCode = -1, anyCode = -1;
    for (int code = 0; code < 256; ++code) {
        const char *name = font->getCharName(code);
        const bool oneChar = name && name[0] && !name[1];
        if (oneChar && name[0] == 'm')
            mCode = code;
        if (letterCode < 0 && oneChar &&
            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
            letterCode = code;
        if (anyCode < 0 && name && font->getWidth(code) > 0)
            anyCode = code;
    }
    double w = 0;
    if (mCode >= 0 && (w = font->getWidth(mCode)) > 0)
        m_stateFontSize *= w / 0.6;
    else if (letterCode >= 0 && (w = font->getWidth(letterCode)) > 0)
        m_stateFontSize *= w / 0.5;
    else if (anyCode >= 0 && (w = font->getWidth(anyCode)) > 0)
        m_stateFontSize *= w / 0.5;
    const double *matrix = font->getFontMatrix();
    if (matrix[0] != 0)
        m_stateFontSize *= std::abs(matrix[3] / matrix[0]);
}

void CharacterDevice::beginActualText(GfxState *, const GooString *text) {
    m_span = Span{text->toStr()};
}

void CharacterDevice::endActualText(GfxState *state) {
    if (m_span && m_span->drawn && !m_stopped) {
        // The span's text stands for all it drew, over the space it drew in.
        Unicode *text = nullptr;
        const int length = TextStringToUCS4(m_span->text, &text);
        const Span span = *m_span;
        m_span.reset();
        measure(state, span.x0, span.y0, span.x1 - span.x0, span.y1 - span.y0, 0, text, length);
        gfree(text);
    }
    m_span.reset();
}

void CharacterDevice::beginStringOp(GfxState *) {
    m_op = m_ops++;
    m_shifted = false;
}

void CharacterDevice::updateTextShift(GfxState *, double) {
    m_shifted = true;
}

void CharacterDevice::endStringOp(GfxState *) {
    m_op = -1;
}

void CharacterDevice::drawChar(GfxState *state, double x, double y, double dx, double dy, double,
                               double, CharCode code, int, const Unicode *u, int uLen) {
    // Looking at the clock for every character would cost more than storing it.
    constexpr int clockEvery = 1024;
    if (m_stopped)
        return;
    ++m_characters;
    if (m_characters > PdfPageLimits::characters ||
        (m_characters % clockEvery == 0 && m_deadline.hasExpired())) {
        m_stopped = true;
        return;
    }
    if (m_span) {
        if (!m_span->drawn) {
            m_span->x0 = x;
            m_span->y0 = y;
            m_span->drawn = true;
        }
        m_span->x1 = x + dx;
        m_span->y1 = y + dy;
        return;
    }
    measure(state, x, y, dx, dy, code, u, uLen);
}

bool CharacterDevice::stopped() {
    m_stopped = m_stopped || m_deadline.hasExpired();
    return m_stopped;
}

bool CharacterDevice::shouldStop(void *device) {
    // poppler asks every few operators, more often than reading the clock is
    // worth: look at it every stopCheckEvery-th time.
    auto *self = static_cast<CharacterDevice *>(device);
    if (++self->m_stopChecks % stopCheckEvery != 0)
        return self->m_stopped;
    return self->stopped();
}

int CharacterDevice::rotOf(GfxState *state) {
    double m[4];
    state->getFontTransMat(&m[0], &m[1], &m[2], &m[3]);
    const GfxFont *font = state->getFont().get();
    if (font && font->getType() == fontType3) {
        const double *f = font->getFontMatrix();
        const double t[4] = {f[0] * m[0] + f[1] * m[2], f[0] * m[1] + f[1] * m[3],
                             f[2] * m[0] + f[3] * m[2], f[2] * m[1] + f[3] * m[3]};
        std::copy(t, t + 4, m);
    }
    // The direction the text advances in: along its baseline, or down it in
    // vertical writing.
    const bool vertical = font && font->getWMode();
    const double advanceX = std::abs(vertical ? m[2] : m[0]);
    const double advanceY = std::abs(vertical ? m[3] : m[1]);
    constexpr double maxSlant = 0.268; // tan 15 degrees
    if (std::min(advanceX, advanceY) > maxSlant * std::max(advanceX, advanceY))
        return slanted;
    int rot = 0;
    if (std::abs(m[0] * m[3]) > std::abs(m[1] * m[2]))
        rot = (m[0] > 0 || m[3] < 0) ? 0 : 2;
    else
        rot = m[2] > 0 ? 1 : 3;
    // Vertical writing runs a quarter turn from its glyphs.
    if (vertical)
        rot = (rot + 1) & 3;
    return rot;
}

void CharacterDevice::measure(GfxState *state, double x, double y, double dx, double dy,
                              CharCode code, const Unicode *u, int uLen) {
    if (m_stopped)
        return;
    Unicode swapped[maxSwappedLength];
    if (swappedBack(u, uLen, swapped))
        u = swapped;
    // The advance without the character and word spacing: that spacing is
    // letter spacing or a word gap, as the run shows.
    double spacing = state->getCharSpace();
    if (code == 0x20)
        spacing += state->getWordSpace();
    double sx, sy;
    state->textTransformDelta(spacing * state->getHorizScaling(), 0, &sx, &sy);
    double w, h, x1, y1;
    state->transformDelta(dx - sx, dy - sy, &w, &h);
    state->transform(x, y, &x1, &y1);
    const int rot = stateRot(state);
    Measured::Kind kind = Measured::glyph;
    // Characters off the page are not shown, and one that maps to no text,
    // or to nothing, is not kept; nor is text set at a slant, which no
    // line of a statement is (a watermark drawn across a table is).
    if (rot == slanted || x1 + w < 0 || x1 > m_pageWidth || y1 + h < 0 || y1 > m_pageHeight ||
        !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(w) || !std::isfinite(h) ||
        uLen == 0 || (uLen == 1 && u[0] == 0))
        kind = Measured::skipped;
    else if (uLen == 1 && isSpace(u[0]))
        kind = Measured::space;
    if (kind != Measured::glyph) {
        if (m_run.chars.empty()) {
            m_skipped = m_skipped || kind == Measured::skipped;
            if (kind == Measured::space)
                endWordAtSpace();
            return;
        }
        m_run.chars.push_back({kind, m_shifted, false, m_stateFontSize, x1, y1, w, h, m_op, 0, 0});
        m_shifted = false;
        return;
    }
    // A character that does not follow on along the run's baseline, in its
    // font, size and direction, ends it. Text drawn against its direction
    // (mirrored, or turned by the page) never follows on.
    const bool against =
        (rot == 0 && w < 0) || (rot == 1 && h < 0) || (rot == 2 && w > 0) || (rot == 3 && h > 0);
    const double base = rot == 0 || rot == 2 ? y1 : x1;
    if (!m_run.chars.empty() &&
        (against || m_run.font != m_stateFont || m_run.wMode != m_stateWMode || m_run.rot != rot ||
         std::abs(base - m_run.base) > maxRunBaseDelta ||
         along(x1, y1) < m_run.lastFrom - minDupBreakOverlap * m_run.fontSize))
        endRun();
    if (m_run.chars.empty()) {
        m_run.font = m_stateFont;
        m_run.fontSize = 0;
        m_run.wMode = m_stateWMode;
        m_run.rot = rot;
        m_run.base = base;
    }
    m_run.lastFrom = along(x1, y1);
    m_run.fontSize = std::max(m_run.fontSize, m_stateFontSize);
    m_run.chars.push_back({kind, m_shifted, m_placed, m_stateFontSize, x1, y1, w, h, m_op,
                           int(m_runUnicode.size()), uLen});
    m_shifted = false;
    m_placed = false;
    m_runUnicode.insert(m_runUnicode.end(), u, u + uLen);
    if (against)
        endRun();
}

void CharacterDevice::endRun() {
    std::vector<Measured> &chars = m_run.chars;
    if (chars.empty())
        return;
    // The gap before each character that follows another one, in ems, from
    // the furthest end of the characters before it, across any spaces and
    // skipped characters between them: a space drawn where it leaves no gap
    // (Ghostscript sets letters apart so) parts nothing. A character of no
    // advance (its font gives none, and its place is set by the operators)
    // is taken as wide as a character mostly is.
    const auto unicodeOf = [&](const Measured &c) {
        return c.unicodeLength == 1 ? m_runUnicode[size_t(c.unicodeFrom)] : Unicode(0);
    };
    const auto isDigit = [&](size_t i) {
        return i < chars.size() && chars[i].kind == Measured::glyph && unicodeOf(chars[i]) >= '0' &&
               unicodeOf(chars[i]) <= '9';
    };
    // A decimal point or a thousands separator between two digits is set
    // apart as the digits are: the gaps beside it show the pitch of an
    // amount as short as 0.37.
    const auto isSeparatorInNumber = [&](size_t i, Unicode u) {
        return (u == '.' || u == ',') && i > 0 && isDigit(i - 1) && isDigit(i + 1);
    };
    m_gaps.clear();
    const double em = m_run.fontSize > 0 ? m_run.fontSize : 1;
    const Measured *before = nullptr;
    bool beforeLetterOrDigit = false, beforeLetter = false, beforeSamples = false;
    bool between = false; // a character not kept since `before`
    double reach = 0;
    double advance = 0;
    // The characters the text operator being read drew in the run so far,
    // and the first of the gaps after them: its gaps are spread by it only
    // where it drew more than two.
    int opCharacters = 0;
    size_t opFirstGap = 0;
    const auto endOperator = [&] {
        if (opCharacters <= 2)
            for (size_t g = opFirstGap; g < m_gaps.size(); ++g)
                m_gaps[g].spreadByOperator = false;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const Measured &c = chars[i];
        if (i == 0 || c.op != chars[i - 1].op) {
            endOperator();
            opCharacters = 0;
            opFirstGap = m_gaps.size();
        }
        ++opCharacters;
        if (c.kind != Measured::glyph) {
            between = true;
            continue;
        }
        const Unicode u = unicodeOf(c);
        const bool letter = isLetter(u);
        const bool letterOrDigit = letter || isLetterOrNumber(u);
        const bool samples = letterOrDigit || isSeparatorInNumber(i, u);
        const double from = along(c.x, c.y);
        double to = along(c.x + c.w, c.y + c.h);
        if (to == from)
            to += widthlessWidth * em;
        if (before) {
            const bool sample = !between && beforeSamples && samples;
            const bool oneString = !between && c.op >= 0 && c.op == before->op;
            const bool spread = oneString && (beforeLetterOrDigit || letterOrDigit);
            m_gaps.push_back({(from - reach) / em, advance / em, sample,
                              sample && beforeLetter && letter, spread, oneString && !c.shifted,
                              c.placed});
            reach = std::max(reach, to);
        } else {
            reach = to;
        }
        advance = to - from;
        before = &c;
        beforeLetterOrDigit = letterOrDigit;
        beforeLetter = letter;
        beforeSamples = samples;
        between = false;
    }
    endOperator();
    // Then they are added, each gap read against the pitch around it.
    m_font = m_run.font;
    m_wMode = m_run.wMode;
    const bool likeBefore = m_fontBefore == m_run.font && m_fontSizeBefore == m_run.fontSize;
    const std::span<const LetterPitch::Gap> lineBefore =
        likeBefore ? m_gapsBefore : std::span<const LetterPitch::Gap>();
    m_line.read(m_gaps);
    size_t gap = 0;
    before = nullptr;
    bool spaced = false; // a space since `before`
    for (const Measured &c : chars) {
        if (m_stopped)
            break;
        if (c.kind == Measured::space) {
            spaced = true;
        } else if (c.kind == Measured::skipped) {
            m_skipped = true;
        } else {
            Gap apart = Gap::unknown;
            if (before) {
                const bool parts = m_wMode ? LetterPitch::parts(m_gaps[gap].width, 0)
                                           : LetterPitch::partsAt(m_line, gap, lineBefore);
                apart = parts ? Gap::parts : Gap::joins;
                ++gap;
            }
            if (spaced && apart != Gap::joins)
                endWordAtSpace();
            const bool sameString = before && c.op >= 0 && c.op == before->op;
            m_fontSize = c.fontSize;
            addChar(c.x, c.y, c.w, c.h, apart, sameString, m_runUnicode.data() + c.unicodeFrom,
                    c.unicodeLength);
            before = &c;
            spaced = false;
        }
    }
    if (spaced)
        endWordAtSpace();
    std::swap(m_gaps, m_gapsBefore);
    m_fontBefore = m_run.font;
    m_fontSizeBefore = m_run.fontSize;
    chars.clear();
    m_runUnicode.clear();
}

void CharacterDevice::endWordAtSpace() {
    closeWord();
    m_word.reset();
    m_previous.reset();
}

void CharacterDevice::addChar(double x1, double y1, double w, double h, Gap apart, bool sameString,
                              const Unicode *u, int uLen) {
    // Spacing accents are rare: most characters pass without a closer look.
    if (m_word && uLen == 1 && (maybeSpacingAccent(u[0]) || maybeSpacingAccent(m_word->last)) &&
        addCombining(x1, y1, w, h, u[0]))
        return;

    const int runRot = m_run.rot;
    if (m_word && m_word->length > 0) {
        // A character that does not follow on from the word, or that is a
        // copy of its last character, starts a new one; so does the
        // character after a copy, a change of direction, and a change of
        // font size the run does not join across. The run tells a word gap
        // to it, or else a gap wider than a letter's spacing; a character
        // drawn a little back over the last one, but not the same, is the
        // next one all the same.
        const Word &word = *m_word;
        double base = 0, gap = 0, delta = 0, width = 0;
        switch (word.rot) {
        case 0:
            base = y1, gap = x1 - word.xMax, delta = x1 - word.lastFrom, width = w;
            break;
        case 1:
            base = x1, gap = y1 - word.yMax, delta = y1 - word.lastFrom, width = h;
            break;
        case 2:
            base = y1, gap = word.xMin - x1, delta = word.lastFrom - x1, width = -w;
            break;
        case 3:
            base = x1, gap = word.yMin - y1, delta = word.lastFrom - y1, width = -h;
            break;
        }
        const double em = word.fontSize > 0 ? word.fontSize : 1;
        const double widthBefore =
            word.ahead(word.lastTo, word.lastFrom) ? std::abs(word.lastTo - word.lastFrom) : 0;
        // A copy comes from another operator drawing the same glyph again.
        const bool copy =
            !sameString && u[uLen - 1] == word.last &&
            LetterPitch::isCopy(delta / em, (base - word.base) / em, widthBefore / em, width / em);
        if (copy || m_lastCharOverlap || delta < -minDupBreakOverlap * word.fontSize ||
            apart == Gap::parts || (apart == Gap::unknown && LetterPitch::parts(gap / em, 0)) ||
            std::abs(base - word.base) > 0.5 ||
            (m_fontSize != word.fontSize && apart != Gap::joins) || m_wMode != word.wMode ||
            runRot != word.rot) {
            m_lastCharOverlap = copy && !m_lastCharOverlap;
            beginWord(runRot);
        }
    }
    if (!m_word)
        beginWord(runRot);

    // Text drawn against its direction (mirrored, or turned by the page)
    // starts a word of its own, drawn from its other end.
    const int rot = m_word->rot;
    if ((rot == 0 && w < 0) || (rot == 1 && h < 0) || (rot == 2 && w > 0) || (rot == 3 && h > 0)) {
        beginWord(runRot);
        x1 += w;
        y1 += h;
        w = -w;
        h = -h;
    }
    Word &word = *m_word;
    if (word.length == 0 && m_previous && apart != Gap::parts && runsOn(*m_previous, x1, y1)) {
        word.id = m_previous->id;
        word.firstEntry = m_previous->firstEntry;
        word.runsOn = true;
        word.lineBase = m_previous->lineBase;
        word.runOnLow = m_previous->acrossLow;
        word.runOnHigh = m_previous->acrossHigh;
        word.lastFrom = m_previous->lastFrom;
        word.lastTo = m_previous->lastTo;
    }
    // A character that maps to several shares its advance among them.
    w /= uLen;
    h /= uLen;
    for (int i = 0; i < uLen; ++i)
        appendToWord(x1 + i * w, y1 + i * h, w, h, u[i]);
}

void CharacterDevice::beginWord(int rot) {
    closeWord();
    if (m_word && m_word->length > 0)
        m_previous = m_word;
    m_word = Word();
    m_word->rot = rot;
    m_word->fontSize = m_fontSize;
    m_word->id = m_words++;
    m_word->firstEntry = m_out.entries.size();
}

bool CharacterDevice::runsOn(const Word &before, double x, double y) const {
    // Whether poppler's own device would have put the new word in one line
    // with the one before and joined them: the same font and direction, a
    // font size within 5 %, a baseline within half the font size, starting
    // after the last character's start (not drawn back over the word) and at
    // most a hair's breadth after its end.
    constexpr double maxFontSizeDelta = 0.05;
    constexpr double maxBaseDelta = 0.5;
    constexpr double maxCharSpacing = 0.03;
    const Word &word = *m_word;
    if (m_skipped || word.rot != before.rot || before.lastFont != m_font.get() || before.wMode ||
        m_wMode || std::abs(before.fontSize - word.fontSize) >= maxFontSizeDelta * before.fontSize)
        return false;
    double base = 0, gap = 0, delta = 0;
    switch (word.rot) {
    case 0:
        base = y, gap = x - before.xMax, delta = x - before.lastFrom;
        break;
    case 1:
        base = x, gap = y - before.yMax, delta = y - before.lastFrom;
        break;
    case 2:
        base = y, gap = before.xMin - x, delta = before.lastFrom - x;
        break;
    default:
        base = x, gap = before.yMin - y, delta = before.lastFrom - y;
        break;
    }
    return std::abs(base - before.lineBase) < maxBaseDelta * before.fontSize && delta > 0 &&
           gap < maxCharSpacing * before.fontSize;
}

void CharacterDevice::settleExtent() {
    Word &word = *m_word;
    word.settleExtent();
    if (!word.runsOn)
        return;
    // The words before take the extent across of all of them.
    const double height = word.acrossHigh - word.acrossLow;
    for (size_t i = word.firstEntry; i < m_out.entries.size(); ++i) {
        QRectF &box = m_out.entries[i].box;
        if (word.rot == 0 || word.rot == 2)
            box = QRectF(box.x(), m_cropTop - word.acrossLow - height, box.width(), height);
        else
            box = QRectF(m_cropLeft + word.acrossLow, box.y(), height, box.height());
    }
}

inline void CharacterDevice::appendToWord(double x, double y, double dx, double dy, Unicode u) {
    Word &word = *m_word;
    if (word.length == 0) {
        word.setInitialBounds(m_font.get(), x, y);
        settleExtent();
    }
    auto [from, to] = word.extend(x, y, dx, dy);
    // Inside a word a character ends where the next one starts. One drawn at
    // or before the start of the character before it still comes after it:
    // that one keeps its own advance, and this one starts where it does, so
    // that the word reads as drawn.
    if (word.length > 0 || word.runsOn) {
        if (word.ahead(from, word.lastFrom)) {
            m_out.entries.back().box = userBox(word.lastFrom, from);
        } else {
            const double lastEnd = word.endOf(word.lastFrom, word.lastTo);
            m_out.entries.back().box = userBox(word.lastFrom, lastEnd);
            // The same character again, drawn by one string where its font
            // gives it no width, follows it rather than lying over it as a
            // copy would.
            from = u == word.last && word.length > 0 ? lastEnd : word.lastFrom;
        }
    }
    m_skipped = false;
    word.lastFont = m_font.get();
    word.beforeFrom = word.lastFrom;
    word.lastFrom = from;
    word.lastTo = to;
    word.last = u;
    ++word.length;
    appendOpenEntry(u);
}

bool CharacterDevice::addCombining(double x, double y, double dx, double dy, Unicode u) {
    Word &word = *m_word;
    if (word.length == 0 || word.wMode != 0 || m_wMode != 0)
        return false;
    const bool across = word.rot == 0 || word.rot == 2;
    const double middle = (word.lastFrom + word.lastTo) / 2;
    const double charMiddle = across ? x + dx / 2 : y + dy / 2;
    const double charBase = across ? y : x;

    if (const Unicode mark = combiningMark(u); mark != 0 && isLetterOrNumber(word.last)) {
        // An accent over the last letter: the letter's advance is shared.
        const double midLimit = std::abs(word.lastTo - word.lastFrom) * combMaxMidDelta;
        const double baseLimit =
            (across ? word.yMax - word.yMin : word.xMax - word.xMin) * combMaxBaseDelta;
        if (std::abs(charMiddle - middle) >= midLimit ||
            std::abs(charBase - word.base) >= baseLimit)
            return false;
        m_out.entries.back().box = userBox(word.lastFrom, middle);
        appendOpenEntry(mark);
        word.lastFont = m_font.get();
        word.beforeFrom = word.lastFrom;
        word.lastFrom = middle;
        word.last = mark;
        ++word.length;
        return true;
    }

    if (const Unicode mark = combiningMark(word.last); mark != 0 && isLetterOrNumber(u)) {
        // A letter under the last accent: the letter comes first, the accent
        // follows it as a combining mark, sharing the letter's advance.
        const double ascent = m_font ? m_font->getAscent() : 0.95;
        const double descent = m_font ? m_font->getDescent() : -0.35;
        const double baseLimit = (ascent - descent) * m_fontSize * combMaxBaseDelta;
        const double midLimit = std::abs((across ? dx : dy) * combMaxMidDelta);
        if (std::abs(charMiddle - middle) >= midLimit ||
            std::abs(charBase - word.base) >= baseLimit)
            return false;
        word.fontSize = m_fontSize;
        if (word.length == 1) {
            word.setInitialBounds(m_font.get(), x, y);
            settleExtent();
        }
        double from = 0, to = 0;
        switch (word.rot) {
        case 0:
            from = x, to = word.xMax = x + dx;
            break;
        case 1:
            from = y, to = word.yMax = y + dy;
            break;
        case 2:
            from = x, to = word.xMin = x + dx;
            break;
        case 3:
            from = y, to = word.yMin = y + dy;
            break;
        }
        const double split = (from + to) / 2;
        removeLastEntry();
        // The character before the accent now ends where the letter starts.
        if (word.length > 1)
            m_out.entries.back().box = userBox(word.beforeFrom, from);
        appendEntry(u, userBox(from, split));
        appendOpenEntry(mark);
        word.beforeFrom = from;
        word.lastFrom = split;
        word.lastTo = to;
        word.last = mark;
        ++word.length;
        return true;
    }
    return false;
}

void CharacterDevice::appendEntry(Unicode u, const QRectF &userBox) {
    appendOpenEntry(u);
    if (m_lastOpen) {
        m_out.entries.back().box = userBox;
        m_lastOpen = false;
    }
}

inline void CharacterDevice::appendOpenEntry(Unicode u) {
    // Every character is kept until the page is read, so their number is
    // bounded too: one drawn character may stand for many.
    if (m_out.entries.size() >= size_t(PdfPageLimits::characters)) {
        m_stopped = true;
        return;
    }
    // A code point that is not a Unicode scalar value becomes the replacement
    // character, so that every character keeps one text.
    const char32_t c = u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF) ? char32_t(u) : U'\uFFFD';
    QString &text = m_out.text;
    if (m_textLength + 2 > text.size())
        text.resize(std::max(text.capacity(), m_textLength + 2));
    QChar *units = text.data() + m_textLength;
    int length = 1;
    if (QChar::requiresSurrogates(c)) {
        units[0] = QChar::highSurrogate(c);
        units[1] = QChar::lowSurrogate(c);
        length = 2;
    } else {
        units[0] = QChar(char16_t(c));
    }
    m_out.entries.push_back({QRectF(), int(m_textLength), length, m_word->id});
    m_textLength += length;
    m_lastOpen = true;
}

void CharacterDevice::closeWord() {
    if (m_lastOpen)
        m_out.entries.back().box =
            userBox(m_word->lastFrom, m_word->endOf(m_word->lastFrom, m_word->lastTo));
    m_lastOpen = false;
}

void CharacterDevice::removeLastEntry() {
    m_textLength = m_out.entries.back().from;
    m_out.entries.pop_back();
}

inline QRectF CharacterDevice::userBox(double from, double to) const {
    // Device space runs down from the crop box's top-left corner.
    const QRectF r = m_word->box(from, to);
    return QRectF(m_cropLeft + r.left(), m_cropTop - r.top() - r.height(), r.width(), r.height());
}

} // namespace tamberlode
