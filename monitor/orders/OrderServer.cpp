/*
 * Accepts till connections on a listening socket and serves their requests in rounds on the event
 * loop. Each accepted socket takes a numbered slot whose number is the event id and the request's
 * Canal. Input goes through readRequest into requests_, and scheduleServing runs Tmr_Timer, which
 * answers every queued request. finishRound then commits the added orders before sending the
 * replies held for them. Requests stopped by a database lock come back in the next round through
 * lockRetry_. When the connection limit is reached, makeRoom closes connections that
 * ConnectionRoom chooses; if none can go, tillWaitsForRoom_ keeps the new till in the listener's
 * queue for a later retry.
 */
#include "monitor/orders/OrderServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include <wx/socket.h>

#include "monitor/foundation/BusyWait.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/Cp1252.h"
#include "platform/Sockets.h"

namespace {

constexpr int kListenerId = 0;
constexpr std::size_t kReadChunk = 4096;

// The limits are read with the other settings: at start, and again when the settings window
// saves. A slot's number must fit a request's channel.
std::size_t connectionLimit() {
  // Capped at the int16 maximum because a slot number becomes the request's int16 Canal.
  return static_cast<std::size_t>(std::min<long>(GlobalVars::configuracio().builtIn.orderServerMaxConnections,
                                                 std::numeric_limits<std::int16_t>::max()));
}

std::chrono::milliseconds firstRequestTime() {
  return std::chrono::milliseconds(GlobalVars::configuracio().builtIn.orderServerFirstRequestMs);
}

std::size_t maxRequestBytes() {
  return static_cast<std::size_t>(GlobalVars::configuracio().builtIn.orderServerMaxRequestBytes);
}

// All the bytes received so far, or up to one byte more than `limit`.
std::string readAvailable(wxSocketBase& socket, std::size_t limit) {
  std::string bytes;
  char chunk[kReadChunk];
  // Reads until a read comes back short, or until more than limit bytes are held. With a limit of
  // 4096, one full chunk leads to another read, and any further byte makes the size exceed the
  // limit so the caller can tell.
  while (bytes.size() <= limit) {
    socket.Read(chunk, sizeof chunk);
    const std::size_t count = socket.LastCount();
    bytes.append(chunk, count);
    if (count < sizeof chunk) break;
  }
  return bytes;
}

}  // namespace

// Starting with one slot reserves index 0 for the listener's event id, so till slots begin at 1.
OrderServer::OrderServer(dades& store) : store_(store), slots_(1), lockRetry_(this), roomRetry_(this) {
  Bind(wxEVT_SOCKET, &OrderServer::onSocket, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tmr_Timer(); }, lockRetry_.GetId());
  Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        // The timer can fire after another path already let the till in, so it acts only if one
        // still waits.
        if (tillWaitsForRoom_) WS_ConnectionRequest();
      },
      roomRetry_.GetId());
}

OrderServer::~OrderServer() {
  closeListener();
  for (Slot& slot : slots_) {
    if (slot.socket) slot.socket->Destroy();
  }
}

void OrderServer::closeListener() {
  tillWaitsForRoom_ = false;  // a till in the listener's queue goes with it
  roomRetry_.Stop();
  if (!listener_) return;
  // Notifications are turned off before Destroy, so no further connection event reaches this
  // handler for it.
  listener_->Notify(false);
  listener_->Destroy();
  listener_ = nullptr;
}

bool OrderServer::AbrirFast(std::string* error) {
  closeListener();
  const Configuracio& settings = GlobalVars::configuracio();
  // With the server switched off, having no listener counts as success.
  if (!settings.zeViveActive) return true;
  // A fixed port of 0 lets the system choose one, which listeningPort then reports.
  const std::optional<std::uint16_t> port = fixedPort_ ? fixedPort_ : platform::parsePort(settings.qzZEVivePort);
  const std::string& address = settings.builtIn.orderServerBindAddress;
  if (!port) {
    if (error) *error = "ZEVivePort \"" + settings.qzZEVivePort + "\" is not a port (1 to 65535)";
    return false;
  }
  wxIPV4address local;
  if (!local.Hostname(wxString::FromUTF8(address)) || !local.Service(*port)) {
    if (error) *error = "order_server_bind_address \"" + address + "\" is not an IPv4 address";
    return false;
  }
  auto* listener = new wxSocketServer(local, wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR);
  if (!listener->IsOk()) {
    listener->Destroy();
    if (error) *error = "cannot listen on " + address + ":" + std::to_string(*port);
    return false;
  }
  // The toolkit listens with a queue of five. Connections beyond it are not refused but
  // dropped, and their systems try again only seconds later: while other connections come and
  // go without pause, a till could wait minutes for its turn.
  ::listen(listener->GetSocket(), SOMAXCONN);
  // Listener events carry id 0, which onSocket routes to WS_ConnectionRequest.
  listener->SetEventHandler(*this, kListenerId);
  listener->SetNotify(wxSOCKET_CONNECTION_FLAG);
  listener->Notify(true);
  listener_ = listener;
  return true;
}

std::uint16_t OrderServer::listeningPort() const {
  if (!listener_) return 0;
  wxIPV4address local;
  listener_->GetLocal(local);
  return local.Service();
}

void OrderServer::onSocket(wxSocketEvent& event) {
  if (event.GetId() == kListenerId) {
    WS_ConnectionRequest();
    return;
  }
  const auto slot = static_cast<std::int16_t>(event.GetId());
  // Drops events for ids out of range, or for a slot whose socket was closed or replaced after the
  // event was queued.
  if (slot <= 0 || static_cast<std::size_t>(slot) >= slots_.size() || slots_[slot].socket != event.GetSocket()) return;
  // Input is handled before loss, so a request that arrived just before the till hung up is still
  // queued.
  if (event.GetSocketEvent() == wxSOCKET_INPUT) WS_DataArrival(slot);
  if (event.GetSocketEvent() == wxSOCKET_LOST) {
    WS_Close(slot);
    // A closed connection frees a place, so a till waiting in the queue can be let in now.
    if (tillWaitsForRoom_) WS_ConnectionRequest();
  }
}

int OrderServer::connectedTills() const {
  int count = 0;
  for (const Slot& slot : slots_) count += slot.socket ? 1 : 0;
  return count;
}

std::int16_t OrderServer::freeSlot() {
  for (std::size_t index = 1; index < slots_.size(); ++index) {
    if (!slots_[index].socket) return static_cast<std::int16_t>(index);
  }
  // Grows the table only when every slot is taken; the connection limit is enforced before Accept,
  // not here.
  slots_.emplace_back();
  return static_cast<std::int16_t>(slots_.size() - 1);
}

void OrderServer::WS_ConnectionRequest() {
  // The flag is cleared so each path below decides it again; waitedAlready keeps the "EN ESPERA"
  // line from repeating on every retry of the same wait.
  const bool waitedAlready = std::exchange(tillWaitsForRoom_, false);
  if (!listener_) return;
  if (!makeRoom()) {
    if (!waitedAlready) {
      LogFast("EN ESPERA: ninguna de las " + std::to_string(connectedTills()) +
              " conexiones puede dejar su sitio: esperan su respuesta o acaban de conectar");
    }
    tillWaitsForRoom_ = true;
    retryWhenAPlaceFrees();
    return;
  }
  // A non-blocking Accept returns null when the queue is empty, for example when the waiting till
  // gave up.
  wxSocketBase* socket = listener_->Accept(false);
  if (!socket) return;
  const std::int16_t slot = freeSlot();
  socket->SetFlags(wxSOCKET_NOWAIT);
  socket->SetEventHandler(*this, slot);
  socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
  socket->Notify(true);
  wxIPV4address peer;
  socket->GetPeer(peer);
  const std::string host = peer.IPAddress().ToStdString();
  const auto now = std::chrono::steady_clock::now();
  // The connection counter gives each accepted till its own number, and keptUntil protects it for
  // the configured first-request time.
  slots_[slot] = {socket, ++connections_, now, now + firstRequestTime(), host};
  LogFast("CONECTADA " + std::to_string(slot) + " " + host + ":" + std::to_string(peer.Service()));
}

bool OrderServer::makeRoom() {
  if (static_cast<std::size_t>(connectedTills()) < connectionLimit()) return true;
  // A request that has arrived unread is no silence.
  readWaitingRequests();
  // A round is scheduled because the input events for requests read here may now find nothing to
  // read.
  scheduleServing();
  while (static_cast<std::size_t>(connectedTills()) >= connectionLimit()) {
    const std::vector<connectionRoom::Held> held = heldConnections();
    const auto now = std::chrono::steady_clock::now();
    // No choice means every connection left is protected, and the new till keeps waiting.
    const std::optional<std::int16_t> chosen = connectionRoom::toClose(held, now);
    if (!chosen) return false;
    // The slot's host and silence are logged before WS_Close clears the slot.
    const Slot& closing = slots_[*chosen];
    const auto silence = std::chrono::duration_cast<std::chrono::seconds>(now - closing.heard);
    const auto sameHost = std::count_if(held.begin(), held.end(),
                                        [&](const connectionRoom::Held& other) { return other.host == closing.host; });
    LogFast("CERRADA " + std::to_string(*chosen) + ": sin peticiones desde hace " + std::to_string(silence.count()) +
            " s, su sitio es para una conexión nueva (" + closing.host + " tiene " + std::to_string(sameHost) +
            " conexiones)");
    WS_Close(*chosen);
  }
  return true;
}

void OrderServer::retryWhenAPlaceFrees() {
  const auto now = std::chrono::steady_clock::now();
  const std::optional<connectionRoom::TimePoint> freed = connectionRoom::nextFreed(heldConnections(), now);
  // No time comes back when no protection is due to end; a round that answers a waiting request
  // retries through Tmr_Timer instead.
  if (!freed) return;
  // Rounded up and one more millisecond, so the timer fires after the moment and not just before
  // it: 2.3 ms gives 3, and the timer waits 4.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*freed - now);
  roomRetry_.StartOnce(static_cast<int>(wait.count()) + 1);
}

std::vector<connectionRoom::Held> OrderServer::heldConnections() const {
  std::vector<bool> awaitingReply(slots_.size(), false);
  for (const Request& request : requests_) {
    const std::int16_t slot = request.message.Canal;
    // A request from a till that has left does not protect the newer connection that took its
    // slot.
    if (slots_[slot].connection == request.connection) awaitingReply[slot] = true;
  }
  std::vector<connectionRoom::Held> held;
  for (std::size_t index = 1; index < slots_.size(); ++index) {
    const Slot& slot = slots_[index];
    if (!slot.socket) continue;
    held.push_back({static_cast<std::int16_t>(index), slot.host, slot.heard, slot.keptUntil, awaitingReply[index]});
  }
  return held;
}

void OrderServer::WS_DataArrival(std::int16_t slot) {
  if (readRequest(slot)) scheduleServing();
}

void OrderServer::scheduleServing() {
  // While requests wait for a lock, a new one joins them at the next try.
  if (requests_.empty() || servingScheduled_ || lockRetry_.IsRunning()) return;
  // CallAfter runs the round after the current event, so requests that arrive in the same burst
  // are served together; the flag keeps to one pending call.
  servingScheduled_ = true;
  CallAfter([this] {
    servingScheduled_ = false;
    Tmr_Timer();
  });
}

bool OrderServer::readRequest(std::int16_t slot) {
  const std::size_t limit = maxRequestBytes();
  const std::string received = readAvailable(*slots_[slot].socket, limit);
  // Nothing to read, for example when readWaitingRequests already took the bytes, leaves the
  // silence timing untouched.
  if (received.empty()) return false;
  slots_[slot].heard = std::chrono::steady_clock::now();
  slots_[slot].keptUntil = {};  // it has spoken: from now on only its silence counts
  // An oversized request is logged up to the limit and then dropped with its connection, without a
  // reply.
  if (received.size() > limit) {
    LogFast("R: " + platform::cp1252ToUtf8(std::string_view(received).substr(0, limit)));
    LogFast("CERRADA: petición de más de " + std::to_string(limit) + " bytes cortada");
    WS_Close(slot);
    return false;
  }
  LogFast("R: " + platform::cp1252ToUtf8(received));
  std::optional<Missatge> request = readMissatge(received, slot);
  // A text with fewer than two fields gets no reply, but it still counts as hearing from the till.
  if (!request) return false;
  // The lock deadline runs from arrival, so a request waits at most the busy time-out over all the
  // rounds it spends waiting.
  const auto lockDeadline = std::chrono::steady_clock::now() + modQZ::kBusyTimeout;
  requests_.push_back({std::move(*request), slots_[slot].connection, lockDeadline});
  return true;
}

void OrderServer::WS_Close(std::int16_t slot) {
  Slot& closed = slots_[slot];
  if (!closed.socket) return;
  closed.socket->Notify(false);
  closed.socket->Destroy();
  // Resetting the slot clears its connection number, so replies to requests still queued from it
  // no longer match and are dropped.
  closed = {};
  LogFast("DESCONECTADA " + std::to_string(slot));
}

void OrderServer::Tmr_Timer() {
  const modQZ::BusyWait slice(modQZ::kBusySlice);
  // Picks up requests whose input events have not been handled yet, so they join this round.
  readWaitingRequests();
  Round round;
  while (!requests_.empty()) {
    Request request = std::move(requests_.front());
    requests_.pop_front();
    serve(std::move(request), round);
  }
  finishRound(round);
  // Requests stopped by the lock become the next queue, tried again one busy slice later.
  requests_ = std::move(round.waiting);
  if (!requests_.empty()) lockRetry_.StartOnce(static_cast<int>(modQZ::kBusySlice.count()));
  // This round's replies may have lifted the protection that made a till wait for a place.
  if (tillWaitsForRoom_) WS_ConnectionRequest();
}

// Once an order is added, the replies wait for the commit that keeps it; the requests waiting
// meanwhile join it, so the tills that sent together share one lock and one commit.
void OrderServer::serve(Request request, Round& round) {
  std::optional<std::string> reply = answer(request.message, round.lock);
  if (!reply) {
    waitForLock(std::move(request), round);
  } else if (store_.addingOpen()) {
    round.held.emplace_back(std::move(request), std::move(*reply));
  } else {
    send(request, *reply);
  }
}

void OrderServer::finishRound(Round& round) {
  std::optional<DatabaseError> failure;
  // The held replies are sent only after a successful commit, in the order they were served.
  if (store_.finishAdding(failure)) {
    for (const auto& [request, reply] : round.held) send(request, reply);
  } else if (failure && failure->locked()) {
    // The orders went with their commit: each request is served again once the lock lets it,
    // before those that came after it.
    round.lock = failure;
    std::deque<Request> later = std::exchange(round.waiting, {});
    // Requests past their deadline are answered "NOK|Failed" here, and the rest go back to
    // waiting.
    for (auto& [request, reply] : round.held) waitForLock(std::move(request), round);
    std::move(later.begin(), later.end(), std::back_inserter(round.waiting));
  } else {
    if (failure) logDatabaseError(*failure);
    // Every reply of a failed commit becomes a failure, even for orders that were added.
    for (const auto& [request, reply] : round.held) send(request, "NOK|Failed");
  }
}

void OrderServer::waitForLock(Request request, Round& round) {
  // Every path that reaches here has set round.lock, which is logged if the deadline has passed.
  if (std::chrono::steady_clock::now() < request.lockDeadline) {
    round.waiting.push_back(std::move(request));
    return;
  }
  logDatabaseError(*round.lock);
  send(request, "NOK|Failed");
}

void OrderServer::readWaitingRequests() {
  // Asked of the sockets themselves: the toolkit's own test of a socket runs the event loop
  // when it finds nothing.
  std::vector<std::int16_t> tills;
  std::vector<int> sockets;
  for (std::size_t slot = 1; slot < slots_.size(); ++slot) {
    if (!slots_[slot].socket) continue;
    tills.push_back(static_cast<std::int16_t>(slot));
    sockets.push_back(slots_[slot].socket->GetSocket());
  }
  // One flag comes back for each socket, in order, so index pairs each flag with its slot.
  const std::vector<bool> readable = platform::readableNow(sockets);
  for (std::size_t index = 0; index < tills.size(); ++index) {
    if (readable[index]) readRequest(tills[index]);
  }
}

std::optional<std::string> OrderServer::answer(const Missatge& request, std::optional<DatabaseError>& lock) {
  // Commands are matched case-insensitively, so "c" and "s" work too.
  const std::string command = monitor::asciiUpper(request.Comanda);
  std::string state;
  try {
    if (command == "C") return addOrder(request, lock);
    if (command != "S") return "NOK|Unknown command";
    // Once a lock was met, a state request with an ID1 waits as well and stays behind the orders
    // queued before it; an empty ID1 is answered without waiting.
    if (lock && !request.ID1.empty()) return std::nullopt;
    return store_.EstatComanda(request, state) ? "OK|" + state : "NOK|Not found";
  } catch (const DatabaseError& error) {
    // A lock is kept for the round so the database is not asked again; any other database error is
    // logged and answered at once.
    if (error.locked()) {
      lock = error;
      return std::nullopt;
    }
    logDatabaseError(error);
    return "NOK|Failed";
  }
}

std::optional<std::string> OrderServer::addOrder(const Missatge& request, std::optional<DatabaseError>& lock) {
  // These checks come before the lock test, so a malformed order is answered at once even while
  // the database is locked.
  if (request.BigAmount) return "NOK|Amount too big";
  if (request.ID1.empty()) return "NOK|Invalid ID";
  if (lock) return std::nullopt;
  std::optional<DatabaseError> failure;
  switch (store_.insertNewOrder(request, failure)) {
    case dades::Outcome::Added:
      return "OK|Added";
    case dades::Outcome::AlreadyQueued:
    case dades::Outcome::AlreadyCharged:
      return "NOK|Already exists";
    case dades::Outcome::ReservedTerminal:
      return "NOK|Reserved terminal";
    case dades::Outcome::ReservedIdentifier:
      return "NOK|Reserved identifier";
    case dades::Outcome::Failed:
      break;
  }
  // Only an outcome of Failed reaches here: a lock makes the request wait, and any other failure
  // is logged.
  if (failure && failure->locked()) {
    lock = failure;
    return std::nullopt;
  }
  if (failure) logDatabaseError(*failure);
  return "NOK|Failed";
}

void OrderServer::logDatabaseError(const DatabaseError& error) {
  LogFast("ERROR_" + std::to_string(error.code()) + " - " + error.description());
}

void OrderServer::send(const Request& request, const std::string& reply) {
  Slot& slot = slots_[request.message.Canal];
  // A till that left (its slot closed, or taken by another till since) gets nothing; an order
  // it added stays added.
  if (!slot.socket || slot.connection != request.connection || !slot.socket->IsConnected()) return;
  // The reply goes back in the till's Windows-1252 encoding.
  const std::string bytes = platform::utf8ToCp1252(reply);
  slot.socket->Write(bytes.data(), static_cast<wxUint32>(bytes.size()));
  // Under wxSOCKET_NOWAIT a partial write counts as failure, and the connection is closed.
  if (slot.socket->LastCount() == bytes.size()) {
    LogFast("E: " + reply);
    return;
  }
  LogFast("CERRADA: la respuesta no se pudo enviar: " + reply);
  WS_Close(request.message.Canal);
}

void OrderServer::LogFast(std::string_view text) { fastLog_.Write(text); }
