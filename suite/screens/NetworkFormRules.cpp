/*
 * Checks and compares the network screen's values. networkFormOf turns the machine's Windows-1252
 * record and numeric seed into the screen's texts. firstNetworkFormProblem walks the fields in a
 * fixed order and returns the first failing message. networkFormDiffers and seedTextChanges
 * compare what was typed with the machine's values. Every validity check first requires the value
 * to be sendable, so bytes are only inspected after a lossless Windows-1252 round trip.
 */
#include "suite/screens/NetworkFormRules.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "suite/links/machine/FieldRecord.h"

namespace {

constexpr std::size_t kLongestHostname = 15;
constexpr std::size_t kMostAddressDigits = 3;
constexpr std::size_t kMostPortDigits = 5;
constexpr std::size_t kFewestSeedDigits = 6;
constexpr std::size_t kMostSeedDigits = 10;
constexpr std::uint64_t kLargestSeed = 0xFFFFFFFFu;

constexpr NetworkText kBadHostname{"configRed1", "El Hostname especificado no es válido."};
constexpr NetworkText kIpFormat{"configRed2", "La IP Adress no tiene un formato válido."};
constexpr NetworkText kIpRange{"configRed3", "La IP Adress especificada no es válida."};
constexpr NetworkText kGatewayFormat{"configRed5", "El Gateway no tiene un formato válido."};
constexpr NetworkText kNetmaskFormat{"configRed6", "La Mask no tiene un formato válido."};
constexpr NetworkText kDns1Format{"configRed7", "La DNS1 no tiene un formato válido."};
constexpr NetworkText kDns2Format{"configRed8", "La DNS2 no tiene un formato válido."};
constexpr NetworkText kPortFormat{"configRed9", "El Puerto no tiene un formato válido."};
constexpr NetworkText kPortRange{"configRed10", "El Puerto especificado no es válido."};
constexpr NetworkText kBadSeed{"configRed11", "La Seed no tiene un formato válido."};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// C0 controls, DEL and the C1 range 0x80 to 0x9F all count as control characters.
bool isControl(wxUniChar c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Text the frame can carry as it is: every character has a Windows-1252 byte, and none
// would end the frame, shift its fields or upset the controller's reader.
bool isSendable(const wxString& text) {
  // A character with no Windows-1252 byte comes back changed from the round trip, which rejects
  // the text.
  if (platform::fromCp1252(platform::toCp1252(text)) != text) return false;
  return std::none_of(text.begin(), text.end(),
                      [](wxUniChar c) { return c == '|' || c == '$' || c == '#' || isControl(c); });
}

// The bytes of a value that passed isSendable, or nothing, which no rule below accepts.
std::string sendableBytes(const wxString& text) { return isSendable(text) ? platform::toCp1252(text) : std::string(); }

bool isDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }

// The value of a text of digits, held above every limit the rules use.
std::uint64_t digitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  // Clamping at 2^40 after each digit keeps value * 10 inside 64 bits for any length. Since 2^40
  // is above 4294967295, long digit strings still fail every range.
  for (char c : digits) value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), 1ULL << 40);
  return value;
}

bool isNumber(std::string_view text, std::size_t mostDigits, std::uint64_t least, std::uint64_t most) {
  // Length is checked as well as value, so "0255" fails as an address part although its value is
  // 255.
  if (!isDigits(text) || text.size() > mostDigits) return false;
  const std::uint64_t value = digitsValue(text);
  return value >= least && value <= most;
}

// The four parts of a dotted address, or nothing when it has not exactly four.
std::optional<std::array<std::string, 4>> addressParts(const wxString& text) {
  const FieldRecord parts = FieldRecord::Of(sendableBytes(text), '.');
  if (parts.count() != 4) return std::nullopt;
  return std::array<std::string, 4>{parts.text(0), parts.text(1), parts.text(2), parts.text(3)};
}

bool isDottedAddress(const wxString& text) {
  const auto parts = addressParts(text);
  return parts && std::all_of(parts->begin(), parts->end(),
                              [](const std::string& part) { return isNumber(part, kMostAddressDigits, 0, 255); });
}

std::optional<NetworkText> ipAddressProblem(const wxString& text) {
  const auto parts = addressParts(text);
  if (!parts || !std::all_of(parts->begin(), parts->end(), [](const std::string& part) { return isDigits(part); })) {
    return kIpFormat;
  }
  for (std::size_t i = 0; i < parts->size(); ++i) {
    if (!isNumber((*parts)[i], kMostAddressDigits, i == 0 ? 1 : 0, i == 0 ? 223 : 255)) return kIpRange;
  }
  return std::nullopt;
}

std::optional<NetworkText> portsProblem(const wxString& masterText, const wxString& officeText) {
  const std::string master = sendableBytes(masterText);
  const std::string office = sendableBytes(officeText);
  // An empty or unsendable port fails as a format problem, since sendableBytes gives it no digits.
  if (!isDigits(master) || !isDigits(office)) return kPortFormat;
  const bool inRange = isNumber(master, kMostPortDigits, 1, 65535) && isNumber(office, kMostPortDigits, 1, 65535);
  // Ports compare as numbers, so "8080" and "08080" count as the same port and fail.
  if (!inRange || digitsValue(master) == digitsValue(office)) return kPortRange;
  return std::nullopt;
}

bool isSeed(const wxString& text) {
  const std::string seed = sendableBytes(text);
  // "000001" passes with value 1, while "4294967296" and "12345" fail.
  return seed.size() >= kFewestSeedDigits && isNumber(seed, kMostSeedDigits, 0, kLargestSeed);
}

// The number the seed field's leading digits make; nothing without digits or past 32 bits.
std::optional<std::uint32_t> leadingSeedValue(const wxString& text) {
  // No sendable check is applied here; only the leading digits are read, so "123abc" gives 123.
  const std::string bytes = platform::toCp1252(text);
  const std::size_t digits = std::find_if_not(bytes.begin(), bytes.end(), isDigit) - bytes.begin();
  const std::uint64_t value = digitsValue(std::string_view(bytes).substr(0, digits));
  if (digits == 0 || value > kLargestSeed) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

wxString seedText(std::uint32_t seed) { return wxString::FromAscii(platform::formatC("%u", seed).c_str()); }

}  // namespace

NetworkForm networkFormOf(const NetworkConfig& network, std::uint32_t seed) {
  using platform::fromCp1252;
  return {fromCp1252(network.hostname), network.dhcp,          fromCp1252(network.ipAddress),
          fromCp1252(network.gateway),  fromCp1252(network.netmask), fromCp1252(network.dns1),
          fromCp1252(network.dns2),     fromCp1252(network.masterPort), fromCp1252(network.officePort),
          seedText(seed)};
}

std::optional<NetworkText> firstNetworkFormProblem(const NetworkForm& form) {
  // The sendable check comes first, and the length counts the wxString's characters rather than
  // bytes.
  if (!isSendable(form.hostname) || form.hostname.empty() || form.hostname.length() > kLongestHostname) {
    return kBadHostname;
  }
  if (const auto problem = ipAddressProblem(form.ipAddress)) return problem;
  // These four share one rule and differ only in their message; unlike the IP address, they accept
  // 0 as a first part.
  const std::pair<const wxString*, NetworkText> addresses[] = {
      {&form.gateway, kGatewayFormat}, {&form.netmask, kNetmaskFormat}, {&form.dns1, kDns1Format},
      {&form.dns2, kDns2Format}};
  for (const auto& [text, message] : addresses) {
    if (!isDottedAddress(*text)) return message;
  }
  if (const auto problem = portsProblem(form.masterPort, form.officePort)) return problem;
  if (!isSeed(form.seed)) return kBadSeed;
  return std::nullopt;
}

bool networkFormDiffers(const NetworkForm& form, const NetworkConfig& network, std::uint32_t seed) {
  const NetworkForm machine = networkFormOf(network, seed);
  // Example: with machine seed 123, a typed "00123" does not count as a difference here, yet
  // seedTextChanges reports a change.
  return form.hostname != machine.hostname || form.dhcp != machine.dhcp || form.ipAddress != machine.ipAddress ||
         form.gateway != machine.gateway || form.netmask != machine.netmask || form.dns1 != machine.dns1 ||
         form.dns2 != machine.dns2 || form.masterPort != machine.masterPort ||
         form.officePort != machine.officePort || leadingSeedValue(form.seed) != seed;
}

bool seedTextChanges(const wxString& seedTextTyped, std::uint32_t seed) { return seedTextTyped != seedText(seed); }

// Both notices share the key configRed14; only the built-in default differs, by the line break
// after the first sentence.
NetworkText savedNotice(bool seedChanged) {
  if (seedChanged) {
    return {"configRed14",
            "La configuración de red se ha guardado correctamente.\nEl Morvantile se va a reiniciar para aplicar los "
            "cambios."};
  }
  return {"configRed14",
          "La configuración de red se ha guardado correctamente. El Morvantile se va a reiniciar para aplicar los "
          "cambios."};
}

NetworkText saveFailure(bool seedChanged) {
  // A confirmed seed change fails with configRed13 and any other save with configRed15; both share
  // one default.
  return {seedChanged ? "configRed13" : "configRed15", "La configuración de red no se ha efectuado con éxito."};
}

std::optional<wxString> hostnameWithoutSpaces(const wxString& text) {
  // Only the ASCII space is searched for; other blanks stay.
  if (text.Find(' ') == wxNOT_FOUND) return std::nullopt;
  std::string bytes = platform::toCp1252(text);
  std::erase(bytes, ' ');
  return platform::fromCp1252(bytes);
}
