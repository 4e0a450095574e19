#pragma once

#include <string>
#include <string_view>

/// The bytes in base64 (RFC 4648's alphabet), "=" completing the last group.
std::string Base64(std::string_view bytes);
