/*
 * Builds and checks stored password texts. hashPassword draws a random salt, derives
 * PBKDF2-HMAC-SHA256 from the ASCII-upper-cased typed text, and joins the scheme, the iteration
 * count, the salt and the hash with '$'. passwordMatches splits a stored text at '$', checks each
 * field, and derives again with the stored salt and count. Both refuse a typed password longer
 * than kLongestPassword characters.
 */
#include "monitor/foundation/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr int kDefaultIterations = 600000;
constexpr int kFewestIterations = 1000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string base64(const unsigned char* bytes, std::size_t size) {
  // Base64 takes 4 characters for every 3 bytes, rounded up: the 16 salt bytes take 24 characters
  // and the 32 hash bytes take 44.
  std::string text(4 * ((size + 2) / 3), '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The decoded bytes, or nothing when the text is not base64 of `size` bytes.
std::optional<std::vector<unsigned char>> fromBase64(std::string_view text, std::size_t size) {
  if (text.size() != 4 * ((size + 2) / 3)) return std::nullopt;
  // A 24-character salt text decodes into 18 bytes, and only the first 16 are kept.
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  if (EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) <
      0) {
    return std::nullopt;
  }
  bytes.resize(size);  // EVP_DecodeBlock keeps the padding's zero bytes
  return bytes;
}

std::optional<std::array<unsigned char, kHashBytes>> derive(std::string_view typed, const unsigned char* salt,
                                                            std::size_t saltSize, int iterations) {
  const std::string upper = asciiUpper(typed);
  std::array<unsigned char, kHashBytes> hash{};
  if (PKCS5_PBKDF2_HMAC(upper.data(), static_cast<int>(upper.size()), salt, static_cast<int>(saltSize), iterations,
                        EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1) {
    return std::nullopt;
  }
  return hash;
}

// The stored text cut at its '$' separators.
std::vector<std::string_view> fields(std::string_view stored) {
  std::vector<std::string_view> parts;
  // Every '$' starts a new field, so an empty stored text gives one empty field and "a$$b" gives
  // three fields.
  for (std::size_t start = 0;;) {
    const std::size_t end = stored.find('$', start);
    parts.push_back(stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

int passwordIterations() {
  const char* configured = std::getenv("TESSIVANE_PASSWORD_ITERATIONS");
  if (!configured) return kDefaultIterations;
  // A value that cannot be read, or that lies outside 1000 to 6000000, falls back to 600000
  // instead of failing.
  const std::optional<long> iterations = parseRoundedNumber(configured, kFewestIterations, kDefaultIterations * 10L);
  return iterations ? static_cast<int>(*iterations) : kDefaultIterations;
}

std::optional<std::string> hashPassword(std::string_view typed) {
  if (characterCount(typed) > kLongestPassword) return std::nullopt;
  std::array<unsigned char, kSaltBytes> salt{};
  // When OpenSSL cannot supply random bytes, no stored text is made.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
  const int iterations = passwordIterations();
  const auto hash = derive(typed, salt.data(), salt.size(), iterations);
  if (!hash) return std::nullopt;
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + base64(salt.data(), salt.size()) + "$" +
         base64(hash->data(), hash->size());
}

bool passwordMatches(std::string_view typed, std::string_view stored) {
  if (characterCount(typed) > kLongestPassword) return false;
  const std::vector<std::string_view> parts = fields(stored);
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  // A stored count is accepted from 1, below the 1000 that new hashes need, up to 6000000.
  const std::optional<long> iterations = parseRoundedNumber(parts[1], 1, kDefaultIterations * 10L);
  const auto salt = fromBase64(parts[2], kSaltBytes);
  const auto expected = fromBase64(parts[3], kHashBytes);
  // parseRoundedNumber accepts blanks, signs and decimals, so this digit check refuses counts such
  // as "1000.0" or " 1000" that it would otherwise read.
  if (!iterations || !salt || !expected || parts[1].find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const auto hash = derive(typed, salt->data(), salt->size(), static_cast<int>(*iterations));
  // A derivation that fails counts as no match.
  return hash && CRYPTO_memcmp(hash->data(), expected->data(), kHashBytes) == 0;
}

}  // namespace monitor
