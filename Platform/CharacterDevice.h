#pragma once

#include "Platform/PdfPage.h"

#include <OutputDev.h>

#include <QDeadlineTimer>
#include <QRectF>

#include <memory>
#include <optional>
#include <string>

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
// It stops once the deadline has passed, the page has drawn more than
// PdfPage::characterLimit characters, or it has saved more graphics states
// than PdfPage::stateLimit at once (each one poppler holds is a copy of the whole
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
    void updateFont(GfxState *state) override;
    void beginActualText(GfxState *state, const GooString *text) override;
    void endActualText(GfxState *state) override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode *u, int uLen) override;

    bool stopped();
    static bool shouldStop(void *device);

private:
    struct Word;
    struct Span {
        std::string text;
        bool drawn = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    void addChar(GfxState *state, double x, double y, double dx, double dy, CharCode code,
                 const Unicode *u, int uLen);
    void beginWord(GfxState *state);
    bool runsOn(const Word &before, double x, double y) const;
    void settleExtent();
    bool addCombining(double x, double y, double dx, double dy, Unicode u);
    void appendToWord(double x, double y, double dx, double dy, Unicode u);
    void appendEntry(Unicode u, const QRectF &deviceBox);
    void removeLastEntry();
    QRectF toUserSpace(const QRectF &deviceBox) const;

    PdfCharacters &m_out;
    QRectF m_cropBox;
    QDeadlineTimer m_deadline;
    int m_characters = 0;
    int m_savedStates = 0;
    bool m_stopped = false;

    double m_pageWidth = 0;
    double m_pageHeight = 0;
    std::shared_ptr<GfxFont> m_font;
    double m_fontSize = 0;
    std::unique_ptr<Word> m_word;
    std::unique_ptr<Word> m_previous; // the last word with characters before m_word
    int m_words = 0;
    bool m_lastCharOverlap = false;
    bool m_skipped = false;     // a character was dropped since the last one kept
    std::optional<Span> m_span; // the ActualText that stands for what it spans
};

} // namespace tamberlode
