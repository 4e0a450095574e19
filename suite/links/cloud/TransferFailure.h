#pragma once

#include <curl/curl.h>

#include <chrono>

#include <wx/string.h>

/// What a transfer to a server came to when it brought no answer to use, as the technician
/// acts on it; libcurl's and the server's own words are for the log.
enum class TransferFailure {
  NoConnection,   // no network, a name not found, nothing listening, or no connection in time
  NoAnswer,       // connected, but no whole answer within the transfer's time-out
  ConnectionCut,  // the server ended the connection, or answered what no server should
  NoSecureOffer,  // the server offers no secure connection (STARTTLS)
  NotSecure,      // the secure connection failed: a certificate not trusted, or its handshake
  LoginRefused,   // the server refused the user or the password
  Refused,        // the server refused what was sent (a mail's sender, recipients or message)
  BadAddress,     // the configured address is no URL the program may use
  Other,
};

/// The failure libcurl's result tells for the transfer of `handle`: a time-out is no
/// connection until the connection was made, and no answer after.
TransferFailure transferFailureOf(CURL* handle, CURLcode result);

/// What the technician reads of the failure; `timeout`, the transfer's whole time-out, is
/// told in seconds for NoAnswer.
wxString transferFailureText(TransferFailure failure, std::chrono::milliseconds timeout);
