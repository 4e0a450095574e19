#include "suite/links/cloud/FirmwareBody.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "suite/links/cloud/FirmwareRules.h"

namespace {

constexpr std::size_t kFileReadPiece = 65536;

// Text holds the blanks (tab, line feed, vertical tab, form feed, carriage return), the
// printable ASCII characters and any byte above them (the letters of UTF-8 or Windows-1252);
// the other control characters are what a binary image is full of.
bool isTextByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= '\t' && byte <= '\r') || (byte >= ' ' && byte != 0x7F);
}

}  // namespace

void FirmwareBody::Take(std::string_view piece) {
  bytes_ += piece.size();
  collectBodyStart(start_, piece);
  binary_ = binary_ || !std::all_of(piece.begin(), piece.end(), isTextByte);
}

bool FirmwareBody::TakeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, kFileReadPiece> piece;
  while (in.read(piece.data(), piece.size()) || in.gcount() > 0) {
    Take(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  return in.eof() && !in.bad();
}

std::string FirmwareBody::Refusal() const {
  if (bytes_ == 0) return "vacío";
  if (isPageBodyStart(start_)) return "empieza como una página HTML o XML";
  if (!binary_) return std::to_string(bytes_) + " bytes de texto";
  if (bytes_ < kSmallestImage) return "solo " + std::to_string(bytes_) + " bytes";
  return {};
}
