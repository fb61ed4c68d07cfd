/*
 * Carries one protocol message per packet in either direction, with an optional descriptor as
 * SCM_RIGHTS ancillary data. The sender packs struct and text into one buffer and the receiver
 * copies the struct's bytes back out, so both ends need the same Message layout. Nothing is kept
 * between calls.
 */
#include "images/reader_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fw::images::protocol {

bool SendMessage(int nSocket, const Message& message, std::string_view strText, int nPassFd) {
    const std::string strPacket = Pack(message, strText);
    iovec part{const_cast<char*>(strPacket.data()), strPacket.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    // Without a descriptor msg_control stays null, so the packet carries no ancillary data.
    if (nPassFd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* pControl = CMSG_FIRSTHDR(&header);
        pControl->cmsg_level = SOL_SOCKET;
        pControl->cmsg_type = SCM_RIGHTS;
        pControl->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(pControl), &nPassFd, sizeof(int));
    }
    for (;;) {
        const ssize_t n = sendmsg(nSocket, &header, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(strPacket.size());
    }
}

std::optional<Message> ReceiveMessage(int nSocket, std::string& strText, int* pFd) {
    if (pFd) *pFd = -1;
    std::string strPacket(kMaxPacket, '\0');
    for (;;) {
        // Set up afresh for each try, since recvmsg writes the lengths and flags it found into the
        // header.
        iovec part{strPacket.data(), strPacket.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(nSocket, &header, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the other end has closed; no valid packet is empty, as each holds a whole
        // Message.
        if (n <= 0) return std::nullopt;
        // Collected before the packet is checked: the descriptors are already open in this process
        // and would leak if a bad packet returned first.
        for (cmsghdr* p = CMSG_FIRSTHDR(&header); p; p = CMSG_NXTHDR(&header, p)) {
            if (p->cmsg_level != SOL_SOCKET || p->cmsg_type != SCM_RIGHTS) continue;
            int nFd = -1;
            std::memcpy(&nFd, CMSG_DATA(p), sizeof(int));
            if (pFd && *pFd < 0)
                *pFd = nFd;
            else
                close(nFd);
        }
        // Cut to what arrived: with a 64-byte Message, a 5-byte path gives n = 69, and Unpack
        // takes the last 5 bytes as text.
        strPacket.resize(static_cast<std::size_t>(n));
        std::optional<Message> message = Unpack(strPacket, strText);
        if (!message || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
            // Reset to -1 as it is closed, so that a caller owning *pFd does not close the number
            // again.
            if (pFd && *pFd >= 0) close(std::exchange(*pFd, -1));
            return std::nullopt;
        }
        return message;
    }
}

}  // namespace fw::images::protocol
