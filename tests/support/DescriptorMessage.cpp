/*
 * Passes an open descriptor between processes as ancillary data beside a single byte. Both
 * directions build the same message, whose header points at its own byte and control buffer, and
 * both treat a transfer of exactly one byte as success.
 */
#include "tests/support/DescriptorMessage.h"

#include <cstring>
#include <sys/socket.h>

namespace tamberlode::testing {

namespace {

// A message of one byte with room for one descriptor.
struct DescriptorMessage {
    DescriptorMessage() {
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
    }
    // A copy's header would still point into the buffers of the object it was copied from.
    DescriptorMessage(const DescriptorMessage &) = delete;
    DescriptorMessage &operator=(const DescriptorMessage &) = delete;

    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
};

} // namespace

bool sendDescriptor(int connection, int descriptor) {
    DescriptorMessage message;
    cmsghdr *rights = CMSG_FIRSTHDR(&message.header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE reserves in the buffer.
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(descriptor));
    return sendmsg(connection, &message.header, 0) == 1;
}

int receiveDescriptor(int connection) {
    DescriptorMessage message;
    // A closed connection gives 0 and an error -1, so both end here.
    if (recvmsg(connection, &message.header, MSG_CMSG_CLOEXEC) != 1)
        return -1;
    const cmsghdr *rights = CMSG_FIRSTHDR(&message.header);
    if (!rights || rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS)
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(rights), sizeof(descriptor));
    return descriptor;
}

} // namespace tamberlode::testing
