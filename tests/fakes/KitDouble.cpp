#include "tests/fakes/KitDouble.h"

#include <sys/socket.h>

#include <cerrno>

namespace fakes {

namespace {

// Splits on '|' and keeps empty fields: "_G|0|CONFIG|k|" gives five fields, the last one empty,
// and text with no '|' gives one field.
std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == '|') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool sendWhole(int socket, const std::string& bytes) {
  // A partial send counts as failure. MSG_NOSIGNAL makes a closed peer show up as a failed send
  // instead of a signal.
  return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

KitDouble::KitDouble(std::map<std::string, std::string> config, std::uint16_t port)
    : config_(std::move(config)), server_(port, [this](int socket) { converse(socket); }) {}

KitDouble::~KitDouble() { server_.stop(); }

void KitDouble::script(KitReaction reaction) {
  std::lock_guard lock(mutex_);
  reactions_.push_back(std::move(reaction));
}

std::vector<std::string> KitDouble::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::map<std::string, std::string> KitDouble::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void KitDouble::converse(int socket) {
  std::string pending;
  char buffer[2048];
  for (;;) {
    const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
    // An interrupted recv is retried. End of stream or any other error ends the conversation.
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(received));
    // Each '#' ends a frame, and bytes after the last '#' wait in pending for the next recv. The
    // request is the text between the first '$' and that '#', or empty when no '$' comes before
    // it. Everything up to the '#' is then dropped.
    for (std::size_t end = pending.find('#'); end != std::string::npos; end = pending.find('#')) {
      const std::size_t start = pending.find('$');
      const std::string request = start < end ? pending.substr(start + 1, end - start - 1) : std::string();
      pending.erase(0, end + 1);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const std::optional<KitReaction> reaction = reactionFor(request);
      // close ends the conversation without a reply, and noReply skips only this reply.
      if (reaction && reaction->close) return;
      if (reaction && reaction->noReply) continue;
      if (!sendWhole(socket, reaction && reaction->reply ? *reaction->reply : answer(request))) return;
    }
  }
}

std::optional<KitReaction> KitDouble::reactionFor(const std::string& request) {
  std::lock_guard lock(mutex_);
  for (KitReaction& reaction : reactions_) {
    // Reactions are tried in the order they were scripted. times 0 means used up, a negative value
    // never runs out, and a positive one counts down; a copy is returned after the count drops.
    if (reaction.times == 0 || request.rfind(reaction.prefix, 0) != 0) continue;
    if (reaction.times > 0) --reaction.times;
    return reaction;
  }
  return std::nullopt;
}

std::string KitDouble::answer(const std::string& request) {
  const std::vector<std::string> fields = fieldsOf(request);
  if (request == "_E") return "$OK#";
  std::lock_guard lock(mutex_);
  const bool readOrWrite = fields[0] == "_G" || fields[0] == "_S";
  // Only five fields of the form _G or _S, "0", "CONFIG", key and value are accepted. For example,
  // "_S|0|CONFIG|speed|5" stores 5 and answers "$OK|5#".
  if (fields.size() != 5 || !readOrWrite || fields[1] != "0" || fields[2] != "CONFIG") return "$ERROR|Unknown request#";
  if (!config_.contains(fields[3])) return "$ERROR|Unknown key#";
  if (fields[0] == "_S") config_[fields[3]] = fields[4];
  return "$OK|" + config_[fields[3]] + "#";
}

}  // namespace fakes
