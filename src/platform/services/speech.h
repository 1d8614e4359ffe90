#pragma once
// Reading aloud: what the app says goes to the desktop's speech service, never holding a frame.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace augur {

class Speech {
 public:
  enum class State {
    Idle,        // nothing asked yet: no connection is opened before it is needed
    Connecting,  // the connection is being opened
    Ready,       // utterances reach the speech service
    NoService,   // no speech service could be reached; utterances are only logged
  };
  virtual ~Speech() = default;
  // Opens the connection ahead of the first utterance; never blocks.
  virtual void Connect() = 0;
  // Speaks `text`, cutting off what is still being said; never blocks.
  virtual void Say(const std::string& text) = 0;
  // The language of what follows, as a language code ("es"); "" leaves the service's default.
  virtual void SetLanguage(const std::string& language) { (void)language; }
  virtual State state() const = 0;
};

// What a switch says of a speech service that cannot speak; "" while it can or is not asked yet.
std::string SpeechStateNote(Speech::State state);

// speech-dispatcher through libspeechd, loaded when first needed, on a thread of its own: the
// connection is opened there, and each utterance cancels the one before it. With a log file,
// every utterance is also written there as a line, whether a server speaks it or not.
class DispatcherSpeech final : public Speech {
 public:
  // `autospawn`: the client may start the user's speech server when none runs (the window).
  DispatcherSpeech(std::filesystem::path logFile, bool autospawn);
  ~DispatcherSpeech() override;  // says what is queued, then closes
  DispatcherSpeech(const DispatcherSpeech&) = delete;
  DispatcherSpeech& operator=(const DispatcherSpeech&) = delete;

  void Connect() override;
  void Say(const std::string& text) override;
  void SetLanguage(const std::string& language) override;
  State state() const override { return state_.load(); }

 private:
  void Loop();
  struct Client;
  std::filesystem::path logFile_;
  bool autospawn_;
  std::atomic<State> state_{State::Idle};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> toLog_;
  std::optional<std::string> toSay_;     // only the newest one waits
  std::optional<std::string> language_;  // set when changed, until the speech thread passes it on
  bool connect_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace augur
