#include "TamberlodeKit/reading/PageText.h"

#include <QStringList>

namespace tamberlode {

QString Line::text() const {
    QStringList texts;
    texts.reserve(words.size());
    for (const Word &word : words)
        texts.append(word.text);
    return texts.join(u' ');
}

} // namespace tamberlode
