#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// How a profile file's text is stored; a write keeps it.
enum class ProfileEncoding {
  Bytes,              // no byte-order mark: UTF-8, or Windows-1252 where it is not valid UTF-8
  Utf8WithMark,       // EF BB BF, then the same bytes
  Utf16LittleEndian,  // FF FE, then UTF-16
  Utf16BigEndian,     // FE FF, then UTF-16
};

/// An ini file read once, and looked up with the rules of the Windows private-profile
/// functions: sections and keys match without regard to ASCII letter case, blanks around keys
/// and values and one pair of enclosing quotes are trimmed, only the first section of a name
/// is read and the first key of a name in it wins, a trailing CR is ignored, and a key that is
/// present but empty reads as "". Reading, indexing and every lookup take time linear in the
/// file's size.
class ProfileFile {
 public:
  /// Reads the whole file. A missing file reads as an empty one; so does one that exists but
  /// cannot be read, which `readProblem` then explains.
  static ProfileFile read(const std::filesystem::path& file);

  /// The text of these bytes, read as a file holding them would be.
  explicit ProfileFile(std::string_view bytes);

  /// False when nothing is at the path (a missing file, and the text of bytes, are empty).
  bool exists() const { return exists_; }

  /// Why a file that exists could not be read ("Permission denied"); empty when it was read.
  const std::string& readProblem() const { return readProblem_; }

  /// Why the text is not one of sections and keys: UTF-16 that does not decode, a control
  /// character (other than a tab), or a line that is neither blank, a comment (';' or '#'), a
  /// section nor a key; empty when it is one. Windows skips such lines; a program whose
  /// settings file holds them refuses it rather than run on defaults.
  const std::string& formProblem() const { return formProblem_; }

  /// The key's value: UTF-8 for a UTF-16 file, else the file's own bytes. Nothing when the
  /// section or the key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  ProfileEncoding encoding() const { return encoding_; }

  /// The file's bytes with the key set to the value (UTF-8): the key's line replaced in place,
  /// or the key added after its section's last line, or the section added at the end. They
  /// keep the file's encoding, byte-order mark and line ends (a new file gets
  /// `lineEndOfNewFile`). A file without a mark gets the value as UTF-8: a Windows-1252 file
  /// then holds both, which a read tells apart value by value.
  std::string bytesWithValue(std::string_view section, std::string_view key, std::string_view value,
                             std::string_view lineEndOfNewFile) const;

 private:
  struct Span {
    std::size_t pos = 0;
    std::size_t size = 0;
  };
  struct Entry {
    Span key;
    Span line;  // the whole line, whose value follows the first '='
  };

  void decode(std::string_view bytes);
  void index();
  std::string_view view(Span span) const { return std::string_view(text_).substr(span.pos, span.size); }

  bool exists_ = false;
  std::string readProblem_;
  std::string formProblem_;
  ProfileEncoding encoding_ = ProfileEncoding::Bytes;
  std::string text_;
  std::vector<std::vector<Entry>> sections_;                    // the keys of each first section of a name
  std::unordered_map<std::string, std::size_t> sectionByName_;  // its name in lower case -> sections_
};

}  // namespace platform
