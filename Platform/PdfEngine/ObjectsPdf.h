#pragma once

#include <QByteArray>
#include <QList>

namespace tamberlode {

// The PDF of `objects`, numbered from 1, the first its catalog, with its
// cross-reference table; `trailerExtra` goes into the trailer.
QByteArray objectsPdf(const QList<QByteArray> &objects, const QByteArray &trailerExtra = {});

} // namespace tamberlode
