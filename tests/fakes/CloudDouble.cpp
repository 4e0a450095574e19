#include "tests/fakes/CloudDouble.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

CloudDouble::CloudDouble(std::filesystem::path folder, std::string key)
    : folder_(std::move(folder)), key_(std::move(key)) {
  std::filesystem::create_directories(folder_);
  const std::string script = std::string(MORVANTILE_SOURCE_DIR) + "/tests/fakes/cloud_double.py";
  child_ = fork();
  if (child_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a test that crashed
    execl(MORVANTILE_PYTHON, MORVANTILE_PYTHON, script.c_str(), "--folder", folder_.c_str(), "--key", key_.c_str(),
          "--lifetime", "300", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (child_ > 0 && std::chrono::steady_clock::now() < deadline) {
    const std::string port = readWhole(folder_ / "port");
    if (!port.empty()) {
      port_ = std::atoi(port.c_str());
      return;
    }
    if (waitpid(child_, nullptr, WNOHANG) == child_) {
      child_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

CloudDouble::~CloudDouble() {
  if (child_ <= 0) return;
  kill(child_, SIGTERM);
  waitpid(child_, nullptr, 0);
}

std::string CloudDouble::baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void CloudDouble::scriptReply(int status, const std::string& body) {
  appendReply(std::to_string(status) + "\t" + body);
}

void CloudDouble::scriptHang() { appendReply("hang"); }

void CloudDouble::appendReply(const std::string& line) {
  std::ofstream(folder_ / "replies", std::ios::app) << line << '\n';
}

std::vector<CloudDouble::Request> CloudDouble::requests() const {
  std::vector<Request> requests;
  std::istringstream lines(readWhole(folder_ / "requests"));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields = tabFields(line);
    fields.resize(6);
    requests.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return requests;
}

void CloudDouble::applyProgramSettings(bool trustCertificate) const {
  overrideSetting(settings::cloudApiUrl, baseUrl());
  overrideSetting(settings::cloudHmacKey, key_);
  overrideSetting(settings::cloudConnectTimeout, "5000");
  overrideSetting(settings::cloudTimeout, "10000");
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
