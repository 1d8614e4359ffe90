#pragma once
// The app's one way of saying that something failed: a Result holds either the value or an
// Error, which carries what the user is told and what the log gets.
//
//   Result<Picture> Load(std::string_view name) {
//     TRY_ASSIGN(auto bytes, data.ReadAll(name));
//     if (bytes.empty()) return Fail("the file is empty", "Load: " + std::string(name) + " has 0 bytes");
//     return Decode(bytes);
//   }
//
// Failures travel upward as values; an exception is caught where a library throws it.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace augur {

struct Error {
  // What the screen may say, in the user's words ("the disk is full"); a caller puts it in its
  // own sentence ("Could not save the card: the disk is full").
  std::string message;
  // What happened, for the log: file names, library messages, codes.
  std::string detail;
};

// An Error whose detail is `message` too, when there is nothing more to log.
inline Error Fail(std::string message) {
  Error e{std::move(message), {}};
  e.detail = e.message;
  return e;
}
inline Error Fail(std::string message, std::string detail) { return Error{std::move(message), std::move(detail)}; }

// The error of a caught exception: the user hears `message`, the log gets what it said.
Error FailFromException(std::string message, const std::exception_ptr& caught);

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Error>);

 public:
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  // Anything T is made from ("text" for a std::string), so `return "text";` reads naturally.
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result> && std::is_constructible_v<T, U&&>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  // The value, or `fallback` on failure.
  T ValueOr(T fallback) const& { return ok() ? **this : std::move(fallback); }
  T ValueOr(T fallback) && { return ok() ? std::move(**this) : std::move(fallback); }

  // The failure; only when !ok().
  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }
  const std::string& message() const { return error().message; }
  const std::string& detail() const { return error().detail; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }
  const std::string& message() const { return error_.message; }
  const std::string& detail() const { return error_.detail; }

 private:
  bool failed_ = false;
  Error error_;
};

inline Error FailFromException(std::string message, const std::exception_ptr& caught) {
  std::string what = "an unknown error";
  try {
    if (caught) std::rethrow_exception(caught);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {}
  return Fail(std::move(message), std::move(what));
}

}  // namespace augur

// Ends the enclosing function (which returns a Result of any type) with the failure of `expr`,
// a Result; goes on when it succeeded. `TRY_ASSIGN(auto x, expr)` also declares (or assigns)
// its value. Each is a statement of its own: not the lone body of an `if` without braces.
#define AUGUR_RESULT_CAT2(a, b) a##b
#define AUGUR_RESULT_CAT(a, b) AUGUR_RESULT_CAT2(a, b)
#define AUGUR_RESULT_TMP AUGUR_RESULT_CAT(augurTried_, __LINE__)

#define TRY(expr)                                                          \
  do {                                                                     \
    auto&& augurTried = (expr);                                            \
    if (!augurTried) return ::augur::Error(std::move(augurTried).error()); \
  } while (false)

#define TRY_ASSIGN(lhs, expr)                                                        \
  auto AUGUR_RESULT_TMP = (expr);                                                    \
  if (!AUGUR_RESULT_TMP) return ::augur::Error(std::move(AUGUR_RESULT_TMP).error()); \
  lhs = std::move(*AUGUR_RESULT_TMP)
