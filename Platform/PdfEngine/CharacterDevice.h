#pragma once

#include "Platform/PdfEngine/LetterPitch.h"
#include "Platform/PdfTypes/PdfCharacters.h"

#include <OutputDev.h>

#include <QDeadlineTimer>
#include <QRectF>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GfxFont;

namespace tamberlode {

// Receives the characters poppler draws on one page and writes each straight
// into PdfCharacters, with the text poppler maps it to and the box poppler's
// own text device gives it: from the font size, the text matrix and the font's
// ascent and descent, along the direction the text runs. Characters that
// follow each other in that direction form a word, as in that device, so that
// a word running down the page can be told from one running across it; the
// device builds no lines. Nothing but text is drawn.
//
// Word breaks are read from the characters as drawn, whatever operators placed
// them: the characters of one font and size that follow each other along one
// baseline are kept as a run until it ends, and a gap parts two words where
// it is clearly wider than the pitch letter spacing adds between the letters
// around it (LetterPitch), or where a space is drawn. A character drawn a
// little back over the one before it, as kerning and OCR text layers do,
// stays after it in the word.
//
// It stops once the deadline has passed, the page has drawn more than
// PdfPageLimits::characters characters, or it has saved more graphics states
// than PdfPageLimits::states at once (each one poppler holds is a copy of the whole
// state): poppler asks whether to stop only between operators (shouldStop),
// and one operator can draw a million characters, so the device also stops
// storing them itself.
class CharacterDevice : public OutputDev {
public:
    // Boxes are given in user space: measured from `cropBox`'s top-left corner
    // as poppler draws the page, turned back into the crop box's space.
    CharacterDevice(PdfCharacters &out, QRectF cropBox, QDeadlineTimer deadline);
    ~CharacterDevice() override;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }

    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void saveState(GfxState *state) override;
    void restoreState(GfxState *state) override;
    void updateAll(GfxState *state) override;
    void updateCTM(GfxState *state, double, double, double, double, double, double) override;
    void updateTextMat(GfxState *state) override;
    void updateHorizScaling(GfxState *state) override;
    void updateFont(GfxState *state) override;
    void beginActualText(GfxState *state, const GooString *text) override;
    void endActualText(GfxState *state) override;
    void beginStringOp(GfxState *state) override;
    void updateTextShift(GfxState *state, double shift) override;
    void endStringOp(GfxState *state) override;
    void endPage() override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode *u, int uLen) override;

    bool stopped();
    static bool shouldStop(void *device);

private:
    // The word being drawn, in device space (y downward). `rot` is the quarter
    // turn its text runs in: 0 left to right, 1 down, 2 right to left, 3 up. Its
    // characters share the extent across that direction, set by the first one;
    // along it each spans from its edge to the next one's.
    struct Word {
        int rot = 0;
        double fontSize = 0;
        int id = 0;
        int wMode = 0;
        int length = 0;
        double base = 0;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        double beforeFrom = 0; // where the character before the last starts along the text
        double lastFrom = 0;   // where the last character starts
        double lastTo = 0;     // and where it ends
        Unicode last = 0;
        const GfxFont *lastFont = nullptr;
        // Words that run on from each other in one line, nothing between them, in
        // one font, are one: they share an id and their extent across the text,
        // as poppler's own device joins them once it has built its lines.
        size_t firstEntry = 0;              // of the words run together
        bool runsOn = false;                // from the word before
        double lineBase = 0;                // the baseline of the first of the words run together
        double runOnLow = 0, runOnHigh = 0; // the extent across of the words before
        double acrossLow = 0, acrossHigh = 0;

        // The extent across the text of the words run together.
        void settleExtent();
        void setInitialBounds(const GfxFont *font, double x, double y);
        // Where a character drawn at (x, y) with advance (dx, dy) starts and ends
        // along the text; widens the word to it.
        std::pair<double, double> extend(double x, double y, double dx, double dy);
        // A character's box in device space from its edges along the text.
        QRectF box(double from, double to) const;
        // Whether `a` lies further along the text than `b`.
        bool ahead(double a, double b) const { return rot < 2 ? a > b : a < b; }
        // Where a character starting at `from` ends: at `to`, or where it would
        // end at or before its start, a width of its own past it.
        double endOf(double from, double to) const;
    };
    struct Span {
        std::string text;
        bool drawn = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // A character as drawn, in device space, kept until its run ends: where
    // it starts and its advance without the text state's spacing.
    struct Measured {
        enum Kind : char { glyph, space, skipped };
        Kind kind;
        bool shifted; // a TJ number moved the text before it
        bool placed;  // a new text object or Tm placed it
        double fontSize;
        double x, y, w, h;
        int op;                         // the text operator that drew it; -1: none
        int unicodeFrom, unicodeLength; // in m_runUnicode
    };
    // The characters of one font and direction drawn one after another along
    // one baseline, and the spaces and skipped characters between them. Its
    // font size may change (small capitals after a capital): letter spacing
    // goes on across the change.
    struct Run {
        std::shared_ptr<GfxFont> font;
        double fontSize = 0; // the largest of its characters'; its gaps are read in its ems
        int wMode = 0;
        int rot = 0;
        double base = 0;
        double lastFrom = 0; // where its last character starts along the text
        std::vector<Measured> chars;
    };

    // The quarter turn the text drawn with `state` runs in (Word::rot), or
    // `slanted` where it runs more than 15 degrees off every quarter turn.
    static int rotOf(GfxState *state);
    static constexpr int slanted = 4;
    // rotOf for the text state, worked out once each time the matrices, the
    // font or its scaling change rather than for every character.
    int stateRot(GfxState *state) {
        if (m_stateRot < 0)
            m_stateRot = rotOf(state);
        return m_stateRot;
    }
    // Measures a drawn character into the run, ending the run before it when
    // it does not follow on.
    void measure(GfxState *state, double x, double y, double dx, double dy, CharCode code,
                 const Unicode *u, int uLen);
    // Reads the run's gaps and adds its characters.
    void endRun();
    // Along the run's text: where a point lies.
    double along(double x, double y) const {
        switch (m_run.rot) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return -x;
        default:
            return -y;
        }
    }

    // What the run tells of the gap before a character: nothing (the first
    // of its run), or whether it parts two words.
    enum class Gap { unknown, joins, parts };
    // `sameString`: drawn by the operator that drew the character before,
    // so never a copy of it.
    void addChar(double x, double y, double w, double h, Gap apart, bool sameString,
                 const Unicode *u, int uLen);
    void beginWord(int rot);
    // A space ends the word before it: the next character starts one of its
    // own, never run on.
    void endWordAtSpace();
    bool runsOn(const Word &before, double x, double y) const;
    void settleExtent();
    bool addCombining(double x, double y, double dx, double dy, Unicode u);
    void appendToWord(double x, double y, double dx, double dy, Unicode u);
    // Append a character of m_word. An open one, the word's last, has its box
    // written once where it ends is known: at the word's next character, or
    // at the word's end (closeWord), so that no box is written twice.
    void appendEntry(Unicode u, const QRectF &userBox);
    void appendOpenEntry(Unicode u);
    void closeWord();
    void removeLastEntry();
    QRectF userBox(double from, double to) const;

    PdfCharacters &m_out;
    double m_cropLeft;
    double m_cropTop;
    QDeadlineTimer m_deadline;
    int m_characters = 0;
    int m_savedStates = 0;
    bool m_stopped = false;
    int m_stopChecks = 0;
    static constexpr int stopCheckEvery = 16;
    // The text is written into room made ahead in m_out.text and cut to its
    // length at the page's end: appending unit by unit costs more than the
    // rest of a character.
    qsizetype m_textLength = 0;

    double m_pageWidth = 0;
    double m_pageHeight = 0;
    // The text state's font, as the characters being measured are drawn.
    std::shared_ptr<GfxFont> m_stateFont;
    int m_stateWMode = 0;
    double m_stateFontSize = 0;
    int m_stateRot = -1; // -1: not worked out since the text state changed
    // The font of the characters being added: the run's.
    std::shared_ptr<GfxFont> m_font;
    int m_wMode = 0;
    double m_fontSize = 0;
    std::optional<Word> m_word;
    std::optional<Word> m_previous; // the last word with characters before m_word
    int m_words = 0;
    bool m_lastOpen = false; // the last entry is m_word's last character, its box not yet written
    bool m_lastCharOverlap = false;
    bool m_skipped = false;     // a character was dropped since the last one kept
    std::optional<Span> m_span; // the ActualText that stands for what it spans

    Run m_run;
    std::vector<Unicode> m_runUnicode;
    std::vector<LetterPitch::Gap> m_gaps; // of the run's characters, scratch
    LetterPitch::Line m_line;             // m_gaps read, scratch
    // The gaps of the run before, its font and size: a line too short to
    // show its pitch, such as a word wrapped onto a line of its own, takes
    // the pitch of the line before where it is set alike.
    std::vector<LetterPitch::Gap> m_gapsBefore;
    std::shared_ptr<GfxFont> m_fontBefore;
    double m_fontSizeBefore = 0;
    int m_op = -1;          // the text operator being drawn; -1: none
    bool m_shifted = false; // a TJ number since the last character
    bool m_placed = false;  // a new text object or Tm since the last glyph
    int m_ops = 0;
};

} // namespace tamberlode
