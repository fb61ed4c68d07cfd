#pragma once

// One message of the reader's protocol over its SOCK_SEQPACKET socket, for
// both ends (the reader program and its client): the packet, and the one
// descriptor that may ride on it (SCM_RIGHTS). POSIX only.

#include <optional>
#include <string>
#include <string_view>

#include "images/reader_protocol.h"

namespace fw::images::protocol {

// Sends the message with its text, and nPassFd when it is not -1; true
// when the whole packet went.
bool SendMessage(int nSocket, const Message& message, std::string_view strText = {},
                 int nPassFd = -1);

// Waits for the next message. Nothing when the other end has gone or sent
// what is no message (truncated or too short); with pFd, the descriptor it
// carried (-1: none), which the caller then owns; other descriptors are
// closed.
std::optional<Message> ReceiveMessage(int nSocket, std::string& strText, int* pFd = nullptr);

}  // namespace fw::images::protocol
