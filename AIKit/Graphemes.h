#pragma once

#include <QString>

// Counting and cutting texts by user-perceived characters (grapheme clusters),
// the way the kit's limits on prompt and message lengths are meant.
namespace tamberlode::Graphemes {

qsizetype count(const QString &text);
// The first `n` characters of the text (all of it when it is shorter).
QString prefix(const QString &text, qsizetype n);

} // namespace tamberlode::Graphemes
