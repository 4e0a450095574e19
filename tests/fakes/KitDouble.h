#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fakes/LoopbackServer.h"

namespace fakes {

/// How the kit double treats the next requests that begin with `prefix`, instead of its
/// usual answer.
struct KitReaction {
  static constexpr int kEveryTime = -1;

  std::string prefix;
  int times = 1;                     // requests it applies to, or kEveryTime
  std::optional<std::string> reply{};  // these bytes instead of the usual reply
  bool noReply = false;
  bool close = false;  // close the connection instead of answering
};

/// The add-on kit's configuration port on 127.0.0.1, with a framing of its own. Requests
/// are "$text#": "_G|0|CONFIG|key|default" is answered "$OK|value#", "_S|0|CONFIG|key|value"
/// stores the value and is answered "$OK|value#", "_E" is answered "$OK#"; an unknown key or
/// request gets "$ERROR|Unknown key#". The connection stays open for the next request.
class KitDouble {
 public:
  /// The polling service's settings of a kit fresh from the box.
  static inline const std::map<std::string, std::string> kDefaultConfig = {
      {"ip", "192.168.1.50"}, {"master", "8001"}, {"office", "8002"}};

  /// Starts listening at once with the polling service's settings by key (ip, master,
  /// office); port 0 takes a free port.
  explicit KitDouble(std::map<std::string, std::string> config = kDefaultConfig, std::uint16_t port = 0);
  ~KitDouble();
  KitDouble(const KitDouble&) = delete;
  KitDouble& operator=(const KitDouble&) = delete;

  std::uint16_t port() const { return server_.port(); }
  int connectionsAccepted() const { return server_.connectionsAccepted(); }
  /// Adds a reaction; the first one that matches a request is used.
  void script(KitReaction reaction);
  /// Every request received so far, without '$' and '#'.
  std::vector<std::string> requests() const;
  /// The settings as the writes have left them.
  std::map<std::string, std::string> config() const;

 private:
  void converse(int socket);
  std::optional<KitReaction> reactionFor(const std::string& request);
  std::string answer(const std::string& request);

  mutable std::mutex mutex_;  // guards everything below but the server
  std::map<std::string, std::string> config_;
  std::vector<KitReaction> reactions_;
  std::vector<std::string> requests_;

  LoopbackServer server_;  // last: its conversations use everything above
};

}  // namespace fakes
