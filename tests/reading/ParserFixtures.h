#pragma once

// Word fixtures for the parser tests: lines built in code from texts at given
// x positions, 5 pt per character and 10 pt high.

#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/ParserRun.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace tamberlode::fixtures {

constexpr double charWidth = 5;
constexpr double wordHeight = 10;

// A text placed at x; its words are 3 pt apart (one cell, one date). With
// `right` the text ends at x instead.
struct Cell {
    QString text;
    double x = 0;
    bool right = false;
};

inline QList<Word> words(const Cell &cell, double top) {
    const QStringList parts = cell.text.split(' ', Qt::SkipEmptyParts);
    double width = -3;
    for (const QString &p : parts)
        width += p.size() * charWidth + 3;
    double x = cell.right ? cell.x - width : cell.x;
    QList<Word> out;
    for (const QString &p : parts) {
        out.append({p, x, x + p.size() * charWidth, top, top + wordHeight});
        x += p.size() * charWidth + 3;
    }
    return out;
}

inline Line line(std::initializer_list<Cell> cells, double top = 100, int page = 0) {
    Line l;
    l.page = page;
    for (const Cell &c : cells)
        l.words += words(c, top);
    l.top = top;
    l.bottom = top + wordHeight;
    return l;
}

// Lines stacked down a page, `step` points apart.
struct Sheet {
    int page = 0;
    double top = 60;
    QList<Line> lines;

    Sheet &add(std::initializer_list<Cell> cells, double step = 12) {
        lines.append(line(cells, top, page));
        top += step;
        return *this;
    }
    PageText pageText(double width = 612, double height = 792) const {
        PageText p;
        p.index = page;
        p.lines = lines;
        p.glyphCount = 500;
        p.size = {width, height};
        return p;
    }
};

} // namespace tamberlode::fixtures

// The parser's steps that take the keyword texts the line pass works out once,
// with the tests working them out.
namespace tamberlode::StatementParser {

inline std::optional<Table> tableHeader(const QList<Word> &words) {
    const QStringList norms = normalizedWords(words);
    return tableHeader(words, norms, joinedNorms(norms));
}

inline void readBalanceLine(const QList<Word> &words, Run &run) {
    readBalanceLine(words, normalizedWords(words), run);
}

} // namespace tamberlode::StatementParser
