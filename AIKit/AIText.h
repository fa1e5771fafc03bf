#pragma once

#include <QString>

// Text helpers for prompts. Lengths count user-perceived characters.
namespace tamberlode::AIText {

// Every run of white space and line breaks becomes one space; none is left at
// either end.
QString collapsed(const QString &text);
// At most `limit` characters: a longer text is cut there, and cut again before
// its last space when that leaves more than half of the limit. Nothing added.
QString clipped(const QString &text, qsizetype limit);
// Takes the teeth out of fences a text could use to pose as part of the
// prompt: three quotation marks become one, three backticks an apostrophe.
QString defused(const QString &text);

} // namespace tamberlode::AIText
