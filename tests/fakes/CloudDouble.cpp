/*
 * Drives a python HTTPS server through files in its folder. Each scripted answer is appended as a
 * line to "replies" (a status and body joined by a tab, or "hang"), and logged requests are read
 * back from "requests" as tab-separated lines. applyProgramSettings points the program's cloud
 * settings at the server, and clearProgramSettings forgets them.
 */
#include "tests/fakes/CloudDouble.h"

#include <cstdlib>
#include <fstream>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/support/Waiting.h"

// key_ is declared before server_, so it is already set when server_'s arguments read it, after
// key has been moved from.
CloudDouble::CloudDouble(std::filesystem::path folder, std::string key)
    : key_(std::move(key)), server_("cloud_double.py", std::move(folder), {"--key", key_, "--lifetime", "300"}) {}

std::string CloudDouble::baseUrl() const { return "https://127.0.0.1:" + std::to_string(server_.port()); }

void CloudDouble::scriptReply(int status, const std::string& body) {
  appendReply(std::to_string(status) + "\t" + body);
}

void CloudDouble::scriptHang() { appendReply("hang"); }

void CloudDouble::appendReply(const std::string& line) {
  std::ofstream(server_.folder() / "replies", std::ios::app) << line << '\n';
}

std::vector<CloudDouble::Request> CloudDouble::requests() const {
  std::vector<Request> requests;
  for (std::vector<std::string>& fields : tabSeparatedLines(server_.folder() / "requests")) {
    // Short lines are padded with empty fields to six, so every logged line still gives a Request.
    fields.resize(6);
    requests.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return requests;
}

void CloudDouble::applyProgramSettings(bool trustCertificate) const {
  overrideSetting(settings::cloudApiUrl, baseUrl());
  overrideSetting(settings::cloudHmacKey, key_);
  // kWaitSeconds is turned into milliseconds before it becomes text.
  const std::string onlyAHang = std::to_string(std::chrono::milliseconds(kWaitSeconds).count());
  overrideSetting(settings::cloudConnectTimeout, onlyAHang);
  overrideSetting(settings::cloudTimeout, onlyAHang);
  if (trustCertificate) {
    overrideSetting(settings::cloudCaFile, certificate());
  } else {
    forgetSetting(settings::cloudCaFile);
  }
}

void CloudDouble::clearProgramSettings() {
  forgetSetting(settings::cloudApiUrl);
  forgetSetting(settings::cloudHmacKey);
  forgetSetting(settings::cloudConnectTimeout);
  forgetSetting(settings::cloudTimeout);
  forgetSetting(settings::cloudCaFile);
}
