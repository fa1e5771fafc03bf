#include "Platform/PdfChannel/WorkerProtocol.h"

// Written by the build, from the sources it names.
#include "WorkerBuild.h"

namespace tamberlode::WorkerProtocol {

QByteArray buildIdentity() {
    return QByteArrayLiteral(TAMBERLODE_WORKER_BUILD);
}

} // namespace tamberlode::WorkerProtocol
