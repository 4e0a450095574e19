#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFolders.h"

/// A mail message as python's email module reads it (tests/devlogs/mail_report.py).
struct MailReport {
  /// One address of an address header, as email.utils.getaddresses reads it.
  struct Address {
    std::string displayName;
    std::string address;
    bool operator==(const Address&) const = default;
  };

  std::map<std::string, std::string> headers;  // as written
  std::map<std::string, std::string> decoded;   // as a mail program shows them
  std::map<std::string, std::vector<Address>> addresses;
  std::string date;    // the Date header's moment in ISO 8601, "none: ..." when it has none
  std::string strict;  // "ok" when email.policy.SMTP parses the message without a defect
  bool multipart = false;
  std::vector<std::string> parts;  // "type charset encoding filename", tab-separated
  std::string text;                // the decoded text part
  std::string attachment;          // the decoded attachment
  std::vector<std::string> defects;

  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "<none>" : found->second;
  }
};

/// The text with its CR LF line breaks as LF alone.
inline std::string withLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') out += text[i];
  }
  return out;
}

inline std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

inline MailReport readMail(const std::string& message, const std::filesystem::path& folder) {
  writeFile(folder / "message.eml", message);
  const std::filesystem::path attachment = folder / "attachment.bin";
  std::istringstream lines(runCommand(std::string(MORVANTILE_PYTHON) + " " + MORVANTILE_SOURCE_DIR +
                                      "/tests/devlogs/mail_report.py '" + (folder / "message.eml").string() + "' '" +
                                      attachment.string() + "'"));
  MailReport report;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    const std::string name = rest.substr(0, rest.find('\t'));
    const std::string value = rest.substr(rest.find('\t') + 1);
    if (kind == "header") {
      report.headers[name] = value;
    } else if (kind == "decoded") {
      report.decoded[name] = value;
    } else if (kind == "address") {
      report.addresses[name].push_back({value.substr(0, value.find('\t')), value.substr(value.find('\t') + 1)});
    } else if (kind == "date") {
      report.date = rest;
    } else if (kind == "strict") {
      report.strict = rest;
    } else if (kind == "multipart") {
      report.multipart = rest == "yes";
    } else if (kind == "part") {
      report.parts.push_back(rest);
    } else if (kind == "text") {
      report.text = fromHex(rest);
    } else if (kind == "attachment") {
      report.attachment = readFile(attachment);
    } else if (kind == "defect") {
      report.defects.push_back(rest);
    }
  }
  return report;
}
