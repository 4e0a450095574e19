#include "tests/fakes/CloudDouble.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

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
  std::istringstream lines(readServerFile(server_.folder() / "requests"));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields = tabFields(line);
    fields.resize(6);
    requests.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return requests;
}

void CloudDouble::applyProgramSettings(bool trustCertificate) const {
  setenv("ORBANEX_CLOUD_API_URL", baseUrl().c_str(), 1);
  setenv("ORBANEX_CLOUD_HMAC_KEY", key_.c_str(), 1);
  setenv("ORBANEX_CLOUD_CONNECT_TIMEOUT_MS", "5000", 1);
  setenv("ORBANEX_CLOUD_TIMEOUT_MS", "10000", 1);
  if (trustCertificate) {
    setenv("ORBANEX_CLOUD_CA_FILE", certificate().c_str(), 1);
  } else {
    unsetenv("ORBANEX_CLOUD_CA_FILE");
  }
}

void CloudDouble::clearProgramSettings() {
  for (const char* name : {"ORBANEX_CLOUD_API_URL", "ORBANEX_CLOUD_HMAC_KEY", "ORBANEX_CLOUD_CONNECT_TIMEOUT_MS",
                           "ORBANEX_CLOUD_TIMEOUT_MS", "ORBANEX_CLOUD_CA_FILE"}) {
    unsetenv(name);
  }
}
