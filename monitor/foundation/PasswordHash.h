#pragma once

#include <optional>
#include <string>
#include <string_view>

// Users' passwords are stored as PBKDF2-HMAC-SHA256 hashes with a random 16-byte salt, in the
// text "pbkdf2_sha256$<iterations>$<salt>$<hash>" (salt and hash in base64), never as typed.
// Passwords compare without regard to the case of ASCII letters, as they always have: the
// typed text is upper-cased before hashing.
namespace monitor {

/// The longest password a user may have, in characters.
inline constexpr std::size_t kLongestPassword = 40;

/// The iterations of new hashes: 600000, or the environment variable
/// TESSIVANE_PASSWORD_ITERATIONS (at least 1000), which tests lower.
int passwordIterations();

/// The stored text of a typed password; nothing when it is longer than kLongestPassword.
std::optional<std::string> hashPassword(std::string_view typed);

/// True when the typed password is the one whose stored text is given. Compares in constant
/// time; a stored text that is no hash matches nothing.
bool passwordMatches(std::string_view typed, std::string_view stored);

}  // namespace monitor
