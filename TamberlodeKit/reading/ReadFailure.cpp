/*
 * Maps each read failure to a fixed word spelled like its enumerator; a value outside the enum
 * reaches Q_UNREACHABLE(), so callers must pass a real one.
 */
#include "TamberlodeKit/reading/ReadFailure.h"

namespace tamberlode {

QString rawValue(ReadFailure failure) {
    switch (failure) {
    case ReadFailure::unreadable:
        return QStringLiteral("unreadable");
    case ReadFailure::notPdf:
        return QStringLiteral("notPdf");
    case ReadFailure::locked:
        return QStringLiteral("locked");
    case ReadFailure::tooLarge:
        return QStringLiteral("tooLarge");
    case ReadFailure::noSandbox:
        return QStringLiteral("noSandbox");
    }
    Q_UNREACHABLE();
}

} // namespace tamberlode
