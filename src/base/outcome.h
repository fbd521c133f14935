#pragma once
// One way for an operation to fail: an Outcome holds its value, or the message that
// says why there is none, in the program's words ("cannot draw the figure (out of
// memory)"). Operations whose callers branch on the kind of failure (the byte reader's
// "Truncated at 861", the link's no-answer, the file reader's "it is a folder") keep
// their typed errors.
//
// It is the lowest layer, so that the OS seam and the encoders below core return it
// too; core/outcome.h names it for the layers above as core::Outcome.

#include <string>
#include <utility>
#include <variant>

namespace base {

struct Failure {
  std::string message;
};

// The message of a success: empty.
const std::string& NoMessage();

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : held_(std::move(value)) {}  // NOLINT: a value is a success
  Outcome(Failure failure) : held_(std::move(failure)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(held_); }
  T& value() & { return std::get<0>(held_); }
  T&& value() && { return std::get<0>(std::move(held_)); }
  // Empty for a success.
  const std::string& message() const { return ok() ? NoMessage() : std::get<1>(held_).message; }

 private:
  std::variant<T, Failure> held_;
};

// What a writer gives: done, or why not.
struct Done {};
using Status = Outcome<Done>;
inline Status Succeeded() {
  return Done{};
}

}  // namespace base
