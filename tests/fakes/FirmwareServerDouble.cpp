#include "tests/fakes/FirmwareServerDouble.h"

#include <algorithm>
#include <fstream>

#include "platform/CLocaleFormat.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

// Turns the characters the answers file would misread into the double's escapes: a byte
// outside printable ASCII goes as "\xHH".
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= ' ' && c <= '~') {
          out += c;
        } else {
          out += platform::formatC("\\x%02x", static_cast<unsigned char>(c));
        }
    }
  }
  return out;
}

// An error page of 84 bytes, as a firmware server was seen to send with status 200.
constexpr const char* kErrorPage =
    "<html><head><title>Error</title></head><body>File not available.</body></html>\r\n\r\n\r\n";

// A proxy's error page of 84 bytes, sent with status 200 and marked as an image, as one
// was seen to: only its body tells it from an image.
constexpr const char* kImageLikeErrorPage =
    "<html><head><title>502 Bad Gateway</title></head><body>upstream error</body></html>\n";

// A firmware server's JSON error of 41 bytes, sent with status 200 as application/json.
constexpr const char* kJsonError = R"({"error":"not_found","message":"no file"})";

// A server's plain-text error of 15 bytes, sent with status 200 and marked as an image.
constexpr const char* kTextAsImage = "File not found\n";

// 24 bytes that are no text, marked as an image: far shorter than any image.
const std::string kScrap(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\xcc\x2d\x4e\x4c\x4f\x05\x00\x9a\x0d\x3e\x5e\x05\x00", 24);

}  // namespace

FirmwareServerDouble::FirmwareServerDouble(std::filesystem::path folder)
    : server_("firmware_double.py", std::move(folder), {"--lifetime", "300"}) {}

std::string FirmwareServerDouble::baseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

std::filesystem::path FirmwareServerDouble::servedFile(const std::string& path) const {
  return server_.folder() / "files" / std::filesystem::path(path).relative_path();
}

void FirmwareServerDouble::serve(const std::string& path, const std::string& bytes) {
  const std::filesystem::path file = servedFile(path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void FirmwareServerDouble::answerStatus(const std::string& path, int status) {
  script(path + "\tstatus\t" + std::to_string(status));
}

void FirmwareServerDouble::answerShortBody(const std::string& path) { script(path + "\tshort"); }

void FirmwareServerDouble::answerStall(const std::string& path) { script(path + "\tstall"); }

void FirmwareServerDouble::answerTrickle(const std::string& path) { script(path + "\ttrickle"); }

void FirmwareServerDouble::answerText(const std::string& path, const std::string& text) {
  script(path + "\ttext\t" + escaped(text));
}

void FirmwareServerDouble::answerPage(const std::string& path, const std::string& contentType,
                                      const std::string& text) {
  script(path + "\tpage\t" + escaped(contentType) + "\t" + escaped(text));
}

const std::string& FirmwareServerDouble::imageLikeErrorPage() {
  static const std::string page = kImageLikeErrorPage;
  return page;
}

const char* FirmwareServerDouble::describe(Failure failure) {
  switch (failure) {
    case Failure::NotFound: return "404";
    case Failure::ServerError: return "500";
    case Failure::ShortBody: return "a short body";
    case Failure::Stall: return "a stall";
    case Failure::ErrorPage: return "an error page";
    case Failure::ErrorPageAsImage: return "an error page marked as an image";
    case Failure::JsonError: return "a JSON error";
    case Failure::TextAsImage: return "a text error marked as an image";
    case Failure::Scrap: return "a scrap of bytes marked as an image";
  }
  return "";
}

void FirmwareServerDouble::answerWith(const std::string& path, Failure failure) {
  switch (failure) {
    case Failure::NotFound: answerStatus(path, 404); break;
    case Failure::ServerError: answerStatus(path, 500); break;
    case Failure::ShortBody: answerShortBody(path); break;
    case Failure::Stall: answerStall(path); break;
    case Failure::ErrorPage: answerPage(path, "text/html", kErrorPage); break;
    case Failure::ErrorPageAsImage: answerPage(path, "application/octet-stream", kImageLikeErrorPage); break;
    case Failure::JsonError: answerPage(path, "application/json", kJsonError); break;
    case Failure::TextAsImage: answerPage(path, "application/octet-stream", kTextAsImage); break;
    case Failure::Scrap: answerPage(path, "application/octet-stream", kScrap); break;
  }
}

void FirmwareServerDouble::mend(const std::string& path) {
  std::erase_if(answers_, [&path](const std::string& line) { return line.starts_with(path + "\t"); });
  writeAnswers();
}

// A new answer for a path goes first, so it is the one the double finds.
void FirmwareServerDouble::script(const std::string& line) {
  answers_.insert(answers_.begin(), line);
  writeAnswers();
}

// The file is replaced whole, so the double never reads half of it.
void FirmwareServerDouble::writeAnswers() const {
  const std::filesystem::path answers = server_.folder() / "answers";
  const std::filesystem::path fresh = answers.string() + ".new";
  {
    std::ofstream out(fresh, std::ios::trunc);
    for (const std::string& answer : answers_) out << answer << '\n';
  }
  std::filesystem::rename(fresh, answers);
}

void FirmwareServerDouble::applyProgramSettings() const {
  overrideSetting(settings::firmwareServerUrl, baseUrl());
  overrideSetting(settings::firmwareConnectTimeout, "2000");
  overrideSetting(settings::firmwareCheckTimeout, "3000");
  overrideSetting(settings::firmwareDownloadTimeout, "10000");
  overrideSetting(settings::firmwareStallTimeout, "1000");
}

void FirmwareServerDouble::clearProgramSettings() {
  forgetSetting(settings::firmwareServerUrl);
  forgetSetting(settings::firmwareConnectTimeout);
  forgetSetting(settings::firmwareCheckTimeout);
  forgetSetting(settings::firmwareDownloadTimeout);
  forgetSetting(settings::firmwareStallTimeout);
}

std::vector<FirmwareServerDouble::Request> FirmwareServerDouble::requests() const {
  std::vector<Request> requests;
  for (std::vector<std::string>& fields : tabSeparatedLines(server_.folder() / "requests")) {
    fields.resize(2);
    requests.push_back({fields[0], fields[1]});
  }
  return requests;
}

std::vector<FirmwareServerDouble::Request> FirmwareServerDouble::requestsFor(const std::string& path) const {
  std::vector<Request> found = requests();
  std::erase_if(found, [&](const Request& request) { return request.path != path; });
  return found;
}
