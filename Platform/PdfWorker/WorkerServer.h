#pragma once

#include "Platform/PdfEngine/PdfCharacters.h"
#include "Platform/PdfWorker/SharedMemory.h"
#include "Platform/PdfWorker/WorkerChannel.h"
#include "Platform/PdfWorker/WorkerMessage.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamberlode {

class PdfEngineDocument;

// The worker's side of its socket: answers the application's requests one
// after another with the one document it has open.
class WorkerServer {
public:
    explicit WorkerServer(int socket);
    ~WorkerServer();

    // Answers requests until the application closes the socket or sends one
    // that makes no sense; the worker's exit status.
    int run();

private:
    bool answer(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool open(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool read(WorkerMessage &request, WorkerMessage &reply);
    bool drawMediaBox(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool draw(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    void close();

    WorkerChannel m_channel;
    // The document lives within the mapping of its bytes.
    std::optional<MappedMemory> m_bytes;
    std::unique_ptr<PdfEngineDocument> m_document;
    PdfCharacters m_characters; // kept from page to page
};

} // namespace tamberlode
