#include "suite/devlogs/SmtpRefusal.h"

#include <algorithm>

namespace {

// RFC 5321 bounds a reply line to 512 bytes; a server that sends more is cut there.
constexpr size_t kLongestLine = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A server's text is shown to the technician: anything but printable ASCII becomes "?".
std::string printable(std::string_view text) {
  std::string shown(text.substr(0, kLongestLine));
  std::replace_if(shown.begin(), shown.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
  return shown;
}

}  // namespace

SmtpRefusal::SmtpRefusal(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &SmtpRefusal::OnReply);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

// A reply's last line is its code alone or followed by a space; "250-" lines go before it.
// 221 answers QUIT, which libcurl sends after a refusal too.
void SmtpRefusal::Take(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const bool coded = line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]);
  if (!coded || (line.size() > 3 && line[3] != ' ') || line.substr(0, 3) == "221") return;
  line_ = line[0] == '4' || line[0] == '5' ? printable(line) : std::string();
}

size_t SmtpRefusal::OnReply(char* bytes, size_t size, size_t count, void* refusal) {
  static_cast<SmtpRefusal*>(refusal)->Take(std::string_view(bytes, size * count));
  return size * count;
}
