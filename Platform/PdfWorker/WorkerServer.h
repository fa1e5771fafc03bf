#pragma once

#include "Platform/PdfChannel/SharedMemory.h"
#include "Platform/PdfChannel/WorkerChannel.h"
#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfTypes/PdfCharacters.h"

#include <deque>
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

    // Reads and draws a page of its own (see warmUpPdf), so that what the
    // first statement needs is loaded while the worker waits to be used
    // rather than during that statement.
    void warmUp();
    // Says the worker is ready, then answers requests until the application
    // closes the socket or sends one that makes no sense; the worker's exit
    // status.
    int run();

private:
    bool answer(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool open(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool read(WorkerMessage &request, WorkerMessage &reply);
    bool drawMediaBox(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    bool draw(WorkerMessage &request, std::vector<UniqueFd> &fds, WorkerMessage &reply);
    void close();
    // The mapping of the pixel memory `fd`, `size` bytes or more.
    MappedMemory *pixels(int fd, qsizetype size);
    // Unmaps the pixel memory used longest ago while more than
    // `keptPixelBytes` are mapped.
    void keepFewPixels();

    // The application hands the same pixel memory out again for the next page
    // of that size, and a mapping kept costs no fault per page to write into.
    static constexpr qsizetype keptPixelBytes = 64 * 1024 * 1024;

    WorkerChannel m_channel;
    // The document lives within the mapping of its bytes.
    std::optional<MappedMemory> m_bytes;
    std::unique_ptr<PdfEngineDocument> m_document;
    PdfCharacters m_characters;        // kept from page to page
    std::deque<MappedMemory> m_pixels; // most recently used last
};

} // namespace tamberlode
