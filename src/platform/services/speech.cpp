#include "platform/services/speech.h"

#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/services/catalogue.h"
#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace augur {

std::string SpeechStateNote(Speech::State state) {
  return state == Speech::State::NoService
             ? std::string(UiText("No speech service is running, so nothing is read aloud."))
             : "";
}

// libspeechd is loaded on the speech thread when first needed: a start that never reads aloud
// loads neither it nor the libraries under it.
struct DispatcherSpeech::Client {
  std::unique_ptr<SharedLibrary> lib;
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_set_language) setLanguage = nullptr;
  SPDConnection* connection = nullptr;

  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (connection) close(connection);
  }

  // "" once connected, else why not.
  std::string Open(bool autospawn) {
    if (!lib) {
      auto loaded = std::make_unique<SharedLibrary>("libspeechd.so.2");
      if (!loaded->Loaded()) return "libspeechd could not be loaded: " + loaded->Why();
      lib = std::move(loaded);
      open = reinterpret_cast<decltype(open)>(lib->Symbol("spd_open2"));
      say = reinterpret_cast<decltype(say)>(lib->Symbol("spd_say"));
      cancel = reinterpret_cast<decltype(cancel)>(lib->Symbol("spd_cancel"));
      close = reinterpret_cast<decltype(close)>(lib->Symbol("spd_close"));
      setLanguage = reinterpret_cast<decltype(setLanguage)>(lib->Symbol("spd_set_language"));
      if (!open || !say || !cancel || !close) return "libspeechd lacks the functions it should have";
    }
    char* error = nullptr;
    // No address: the client reads SPEECHD_ADDRESS, else the user's own socket.
    connection = open("augur", "main", nullptr, SPD_MODE_THREADED, nullptr, autospawn ? 1 : 0, &error);
    std::string why;
    if (!connection) why = error ? error : "no answer";
    std::free(error);
    return why;
  }
};

DispatcherSpeech::DispatcherSpeech(std::filesystem::path logFile, bool autospawn)
    : logFile_(std::move(logFile)), autospawn_(autospawn), thread_([this] { Loop(); }) {}

DispatcherSpeech::~DispatcherSpeech() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DispatcherSpeech::Connect() {
  {
    std::lock_guard lock(mutex_);
    connect_ = true;
  }
  wake_.notify_all();
}

void DispatcherSpeech::Say(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  {
    std::lock_guard lock(mutex_);
    if (!logFile_.empty()) toLog_.push_back(line);
    toSay_ = std::move(line);
  }
  wake_.notify_all();
}

void DispatcherSpeech::SetLanguage(const std::string& language) {
  {
    std::lock_guard lock(mutex_);
    language_ = language;
  }
  wake_.notify_all();
}

void DispatcherSpeech::Loop() {
  std::ofstream log;
  std::unique_ptr<Client> client;
  bool connected = false;
  std::string language;  // what the service speaks in, once connected
  bool languageSent = true;
  for (;;) {
    std::deque<std::string> lines;
    std::optional<std::string> say;
    bool connect = false;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || connect_ || toSay_ || !toLog_.empty() || language_; });
      if (stopping_ && !toSay_ && toLog_.empty()) break;
      lines.swap(toLog_);
      say.swap(toSay_);
      connect = std::exchange(connect_, false);
      if (language_) {
        language = *std::exchange(language_, std::nullopt);
        languageSent = false;
      }
    }
    if (!lines.empty()) {
      if (!log.is_open()) log.open(logFile_, std::ios::app);
      for (const std::string& line : lines) log << line << '\n';
      log.flush();
      if (!log) log::Warning("The speech log " + logFile_.string() + " could not be written");
    }
    // A failed connection is tried again only when asked (the switch turned on again), not at
    // every utterance.
    const bool tryConnect = !connected && (connect || (say && state_ == State::Idle));
    if (tryConnect) {
      state_ = State::Connecting;
      if (!client) client = std::make_unique<Client>();
      const std::string why = client->Open(autospawn_);
      connected = why.empty();
      languageSent = language.empty();  // a new connection starts in the service's default
      state_ = connected ? State::Ready : State::NoService;
      if (connected)
        log::Info("Reading aloud through speech-dispatcher");
      else
        log::Warning("No speech service: " + why);
    }
    if (connected && !languageSent) {
      languageSent = true;
      // The service picks a voice of the language; one it lacks keeps the voice it had.
      if (!language.empty() && client->setLanguage && client->setLanguage(client->connection, language.c_str()) < 0)
        log::Warning("The speech service has no voice for " + language);
    }
    if (say && connected) {
      client->cancel(client->connection);
      if (client->say(client->connection, SPD_TEXT, say->c_str()) < 0) {
        log::Warning("The speech service stopped answering");
        client->close(client->connection);
        client->connection = nullptr;
        connected = false;
        state_ = State::NoService;
      }
    }
  }
}

}  // namespace augur
