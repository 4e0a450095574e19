#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// POSIX sockets as the links use them: -1 means no socket, sends never raise SIGPIPE, and a
// socket is shut down before it is closed so that a thread blocked on it wakes up.
namespace platform {

/// The IPv4 address of a dotted address or a host name; nothing when it does not resolve.
std::optional<in_addr> resolveIpv4(const std::string& host);

/// The dotted IPv4 address a host name or dotted address resolves to; nothing when it does
/// not resolve.
std::optional<std::string> dottedIpv4(const std::string& host);

/// The text is a dotted IPv4 address (no name lookup).
bool isDottedIpv4(const std::string& host);

/// A TCP connection to host:port made within the time-out; -1 on failure, with the reason
/// in `error` when given.
int connectTcp(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
               std::string* error = nullptr);

/// Sends every byte; false when the peer has gone or the send fails.
bool sendAll(int socket, std::string_view bytes);

/// One receive into `buffer`, tried again when a signal interrupts it: the number of bytes
/// received, or 0 when the peer has closed, the receive failed or its time-out passed.
std::size_t receiveSome(int socket, std::span<char> buffer);

/// Which of the sockets have something to read at once (data, or their peer's end), one flag
/// per socket, without waiting.
std::vector<bool> readableNow(std::span<const int> sockets);

/// Wakes a thread blocked on the socket, closes it and sets it to -1. Harmless on -1.
void shutdownAndClose(int& socket);

/// Sets the time after which a blocked receive on the socket gives up.
void setReceiveTimeout(int socket, std::chrono::milliseconds timeout);

/// Sets the time after which a send blocked by a peer that reads nothing gives up.
void setSendTimeout(int socket, std::chrono::milliseconds timeout);

/// Sends one UDP datagram to host:port.
bool sendDatagram(const std::string& host, std::uint16_t port, std::string_view bytes);

/// Parses a port text: decimal digits only, 1 to 65535.
std::optional<std::uint16_t> parsePort(std::string_view text);

}  // namespace platform
