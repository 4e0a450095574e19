#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "suite/links/machine/FirmwareVersion.h"

// What the cloud API expects of one request: the path, the times, the counter, the body and
// the text that the HMAC signs. Nothing here touches the network, so the signing rules test
// on their own.

/// The API's collection path, as it stands in the URL and in the signed text.
inline constexpr std::string_view kCloudMachinePath = "api/orbanex/machine";

/// One cloud request, ready to be signed and sent.
struct CloudRequest {
  std::string method;   // "GET", "POST" or "DELETE"
  std::string path;     // without the leading slash
  std::string body;     // empty for GET and DELETE
  std::string isoTime;  // "%Y-%m-%dT%H:%M:%SZ", UTC
  std::string date;     // "%Y-%m-%d", UTC, of the same moment
  std::uint16_t number = 0;
  std::string host;  // the API host as the URL names it
};

/// A serial may reach a URL and a JSON text only when it is ASCII letters and digits.
bool isCloudSerial(std::string_view serial);

/// The registration body {"qzSerial": "...","version": "...","idModelType": n}, its strings
/// escaped as JSON and the Windows-1252 version text given as UTF-8.
std::string registrationBody(std::string_view serial, const FirmwareVersion& version, unsigned modelType);

/// A request for the machine's record (GET, DELETE) or for the collection (POST), stamped
/// with the UTC time `now` and the request number.
CloudRequest makeCloudRequest(std::string method, std::string_view serial, std::string body, std::time_t now,
                              std::uint16_t number, std::string host);

/// The text the HMAC signs: path, time, host, method, date, path, number, and for a request
/// with a body the MD5 of that body in hexadecimal, concatenated without separators.
std::string signingText(const CloudRequest& request);

/// The request's header lines in the order the service expects, the signature last.
std::vector<std::string> requestHeaders(const CloudRequest& request, std::string_view signature);
