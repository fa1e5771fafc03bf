#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <vector>

namespace tamberlode {

// One character of a page as the PDF library reports it, with its box in the
// page's user space (origin bottom-left, y upward, unrotated).
struct PdfCharacter {
    QString text;
    QRectF box;
    int word = -1; // the word it belongs to, counted on the page; -1: none
};

// The characters of a page in flat form, so that page after page is read into
// the same memory: their texts one after another in `text`, and per character
// where its text lies, its box (as a PdfCharacter's) and its word.
struct PdfCharacters {
    struct Entry {
        QRectF box;
        int from;   // in `text`
        int length; // UTF-16 units: one, or two for a surrogate pair
        int word;   // the word it belongs to, counted on the page; -1: none
    };
    QString text;
    std::vector<Entry> entries;

    QStringView textOf(const Entry &entry) const {
        return QStringView(text).mid(entry.from, entry.length);
    }
};

// What a page may come to; a page over any of these is not read.
struct PdfPageLimits {
    // No statement page prints this many characters; a page that draws more is
    // not read, and so is one that would keep more (a character may stand
    // for several), so that what a page holds stays small whatever the file.
    static constexpr int characters = 50000;
    // No statement nests graphics states this deep; a small file can nest
    // millions, each a copy of the whole state.
    static constexpr int states = 1000;
    // No statement page's content comes near this many bytes decompressed; a
    // small file can inflate one operator to gigabytes, which the library
    // reads whole before it can be stopped.
    static constexpr qint64 content = 32 << 20;
};

} // namespace tamberlode
