#include "monitor/foundation/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include <wx/event.h>

namespace {

// The copy that holds the lock listens a moment after taking it; a later copy waits this long
// for it to listen, and as long for its answer, before it tells its user itself.
constexpr std::chrono::seconds kCallPatience{2};
constexpr std::chrono::milliseconds kCallRetry{10};

// Where later copies call the copy that runs: a name among the system's abstract local sockets,
// made of the lock file's identity, so that copies on other folders never meet, and gone with
// the process however it ends.
struct CallAddress {
  sockaddr_un address{};
  socklen_t length = 0;
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

std::optional<CallAddress> callAddress(int lockDescriptor) {
  struct stat file {};
  if (::fstat(lockDescriptor, &file) != 0) return std::nullopt;
  const std::string name = "morvantile/tessivane/" + std::to_string(file.st_dev) + "/" + std::to_string(file.st_ino);
  CallAddress call;
  call.address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: the name is abstract, not a file.
  std::memcpy(call.address.sun_path + 1, name.data(), name.size());
  call.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return call;
}

enum class Call { Answered, NotListening, NotAnswering, Failed };

// The byte the running copy answers a call with, once it has taken it.
constexpr char kAnswer = 'F';

// Whether the running copy answers the call on `caller` within `patience`: its byte, or the call
// closed, as a copy of an earlier version closes it once it has come forward.
bool answered(int caller, std::chrono::milliseconds patience) {
  pollfd reply{caller, POLLIN, 0};
  if (::poll(&reply, 1, static_cast<int>(patience.count())) <= 0) return false;
  char answer = 0;
  return ::recv(caller, &answer, 1, 0) >= 0;
}

Call callOnce(const CallAddress& address) {
  const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (caller < 0) return Call::Failed;
  Call call = Call::Failed;
  ucred listener{};
  socklen_t size = sizeof listener;
  if (::connect(caller, address.get(), address.length) != 0) {
    if (errno == ECONNREFUSED) call = Call::NotListening;
  } else if (::getsockopt(caller, SOL_SOCKET, SO_PEERCRED, &listener, &size) == 0 && listener.uid == ::geteuid()) {
    // Any process may take a name of the abstract namespace: only one of this user is this copy.
    // The system takes the call for a listening copy even while it is stopped: only its answer
    // tells that it runs.
    call = answered(caller, kCallPatience) ? Call::Answered : Call::NotAnswering;
  }
  ::close(caller);
  return call;
}

}  // namespace

// The calls of later copies, answered by a thread of its own as they come, whatever the event
// loop is doing (a start not in its loop yet, a handler that takes long): a copy that answers
// runs, and comes forward from its event loop once for all the calls it finds. A copy stopped
// answers nothing, and the later copy tells its user itself.
class SingleInstance::CallWatch : public wxEvtHandler {
 public:
  CallWatch(int listener, std::function<void()> comeForward)
      : listener_(listener), comeForward_(std::move(comeForward)) {
    if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    answering_ = std::thread([this] { answerCalls(); });
  }
  ~CallWatch() override {
    ::close(stop_[1]);  // the thread's wait ends
    answering_.join();
    ::close(stop_[0]);
    ::close(listener_);
  }
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;

 private:
  void answerCalls() {
    for (;;) {
      pollfd watched[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
      if (watched[1].revents != 0) return;
      if (watched[0].revents != 0) answerWaitingCalls();
    }
  }

  void answerWaitingCalls() {
    bool called = false;
    for (int caller; (caller = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      ::send(caller, &kAnswer, 1, MSG_NOSIGNAL);
      ::close(caller);
      called = true;
    }
    if (called) CallAfter([this] { comeForward_(); });
  }

  int listener_;
  std::function<void()> comeForward_;
  int stop_[2] = {-1, -1};
  std::thread answering_;
};

SingleInstance::SingleInstance(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "tessivane.lock";
  // Not inherited: a program this copy starts (the connector) must not keep the folder locked
  // once the copy has ended.
  descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  if (descriptor_ >= 0 && errno == EWOULDBLOCK) {
    anotherIsRunning_ = true;
    return;
  }
  failure_ = file.string() + ": " + std::strerror(errno);
}

// The file stays: were it removed, a copy that had just opened it could lock the removed file
// while another copy locked a new one, and both would run.
SingleInstance::~SingleInstance() {
  calls_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Later copies that cannot call this one show their own message instead: so a failure here
// only costs that.
void SingleInstance::answerLaterCopies(std::function<void()> comeForward) {
  if (anotherIsRunning_ || !failure_.empty()) return;
  const std::optional<CallAddress> address = callAddress(descriptor_);
  if (!address) return;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return;
  if (::bind(listener, address->get(), address->length) != 0 || ::listen(listener, SOMAXCONN) != 0) {
    ::close(listener);
    return;
  }
  try {
    calls_ = std::make_unique<CallWatch>(listener, std::move(comeForward));
  } catch (const std::system_error&) {
    ::close(listener);
  }
}

bool SingleInstance::callRunningCopy() const {
  const std::optional<CallAddress> address = anotherIsRunning_ ? callAddress(descriptor_) : std::nullopt;
  if (!address) return false;
  const auto deadline = std::chrono::steady_clock::now() + kCallPatience;
  for (;;) {
    const Call call = callOnce(*address);
    if (call != Call::NotListening) return call == Call::Answered;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kCallRetry);
  }
}
