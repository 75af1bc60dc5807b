#include "net/link.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "net/link_socket.h"
#include "net/text_limits.h"

#include <utility>

namespace vaun::client {

namespace {

namespace key = wire::key;

// The most the inbox holds before the link stops reading: a few seconds of the
// busiest real play, and two of the largest frames, whether large by their texts or
// by their count of values (the frame that fills it is kept, so it may hold one
// frame more than that).
constexpr std::size_t kInboxMessages = 1000;
constexpr std::size_t kInboxBytes = 2 * wire::kMaxMessageBytes;
constexpr std::size_t kInboxValues = 2 * kMaxJsonValues;

Json hello() { return Json{{key::t, wire::msg::hello}, {key::client, wire::kClientName}, {key::v, wire::kVersion}}; }

Json dev_login(const std::string& account) {
  return Json{{key::t, wire::msg::login}, {key::method, wire::method::dev}, {key::name, account}};
}

}  // namespace

Link::Link() : Link(LinkSettings{}) {}

Link::Link(LinkSettings settings) : settings_(std::move(settings)) {}

Link::~Link() { stop(); }

void Link::start(const std::string& url, const std::string& account, double now) {
  stop();
  account_ = account;
  url_ = url;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (login_.is_null() && !login_set_) login_ = dev_login(account);
  }
  started_at_ = now;
  auto parsed = parse_ws_url(url);
  if (!parsed) {
    log_line(url_has_credentials(url) ? "link: credentials in the server URL are not supported; not connecting"
                                      : "link: the server address is not a ws:// or wss:// URL; not connecting");
    return;
  }
  socket_ = std::make_unique<LinkSocket>(std::move(*parsed), settings_,
                                         LinkSocketEvents{[this] { on_open(); },
                                                          [this](std::string_view text) { on_text(text); },
                                                          [this] { on_closed(); }, [this] { return has_room(); }});
  socket_->begin();
}

void Link::set_login(Json login) {
  std::lock_guard<std::mutex> guard(lock_);
  login_ = std::move(login);
  login_set_ = true;
  if (socket_ && connected && !login_.is_null()) {
    socket_->send(dump_json(login_));
    unanswered_.push_back(login_);
  }
}

void Link::set_reconnect_login(Json login) {
  std::lock_guard<std::mutex> guard(lock_);
  login_ = std::move(login);
  login_set_ = true;
}

Json Link::login() const {
  std::lock_guard<std::mutex> guard(lock_);
  return login_;
}

void Link::set_wake(std::function<void()> wake) { wake_ = std::move(wake); }

void Link::send(const Json& message) {
  if (socket_ && connected) socket_->send(dump_json(message));
}

std::vector<Link::Incoming> Link::take_incoming(std::size_t most) {
  std::vector<Incoming> taken;
  bool more = false;
  bool resume = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    while (!inbox_.empty() && taken.size() < most) {
      taken.push_back(std::move(inbox_.front().incoming));
      inbox_bytes_ -= inbox_.front().bytes;
      inbox_values_ -= inbox_.front().values;
      inbox_.pop_front();
    }
    more = !inbox_.empty();
    resume = held_back_ && inbox_has_room();
    if (resume) held_back_ = false;
  }
  if (resume && socket_) socket_->resume_reading();
  if (more && wake_) wake_();
  return taken;
}

std::vector<Json> Link::take_messages(std::size_t most) {
  std::vector<Json> messages;
  for (Incoming& incoming : take_incoming(most)) messages.push_back(std::move(incoming.message));
  return messages;
}

double Link::seconds_unconnected(double now) const { return connected ? 0.0 : now - started_at_; }

void Link::stop() {
  if (socket_) {
    socket_->close();
    socket_.reset();
  }
  connected = false;
}

// "hello" and the login are queued, and only then is the link called connected, all
// under the lock: a login set or a message sent meanwhile can never overtake "hello".
void Link::on_open() {
  std::lock_guard<std::mutex> guard(lock_);
  socket_->send(dump_json(hello()));
  unanswered_.clear();
  if (!login_.is_null()) {
    socket_->send(dump_json(login_));
    unanswered_.push_back(login_);
  }
  connected = true;
  if (wake_) wake_();
}

void Link::on_text(std::string_view text) {
  // A frame of small values would cost twenty times its size once parsed; the
  // budget stops the parse at the first value past it, and the whole frame goes.
  JsonBudget budget;
  Json message = parse_json(text, budget);
  if (message.is_discarded()) {
    log_line("link: dropped a frame of %zu bytes: %s", text.size(), json_fault_text(budget).c_str());
    return;
  }
  if (const std::size_t cut = clip_texts(message, kMaxStoryTextBytes)) {
    log_line("link: %zu texts longer than %zu bytes were cut in a frame", cut, kMaxStoryTextBytes);
  }
  const bool answer = is_text(member(message, key::t), wire::msg::auth_ok) ||
                      is_text(member(message, key::t), wire::msg::auth_fail);
  {
    std::lock_guard<std::mutex> guard(lock_);
    Received received{Incoming{std::move(message), Json()}, text.size(), budget.values};
    if (answer && !unanswered_.empty()) {
      received.incoming.answered_login = std::move(unanswered_.front());
      unanswered_.pop_front();
    }
    inbox_bytes_ += text.size();
    inbox_values_ += budget.values;
    inbox_.push_back(std::move(received));
  }
  if (wake_) wake_();
}

// Asked by the network thread before each read.
bool Link::has_room() {
  std::lock_guard<std::mutex> guard(lock_);
  held_back_ = !inbox_has_room();
  return !held_back_;
}

bool Link::inbox_has_room() const {
  return inbox_.size() < kInboxMessages && inbox_bytes_ < kInboxBytes && inbox_values_ < kInboxValues;
}

void Link::on_closed() {
  connected = false;
  if (wake_) wake_();
}

}  // namespace vaun::client
