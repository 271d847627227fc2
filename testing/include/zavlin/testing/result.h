/// @file
/// How the testing kit reports: a check gives a `Result` (passed, or failed with a readable
/// message) that any test framework can assert on; a step that cannot go on (a wait that timed
/// out, a key name that names no key) throws `Failure`, whose message every framework prints.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Zavlin::Testing {

/// The outcome of a check: true when it passed; otherwise `Message()` says what was wrong.
class Result {
  public:
    /// A pass, with an optional note.
    static Result Pass(std::string note = {}) { return Result(true, std::move(note)); }
    /// A failure, with what was wrong.
    static Result Fail(std::string message) { return Result(false, std::move(message)); }

    /// Whether the check passed.
    explicit operator bool() const { return passed; }
    /// Whether the check passed.
    bool Passed() const { return passed; }
    /// Why it failed; for a pass, a note (such as a snapshot written for the first time).
    const std::string& Message() const { return message; }

  private:
    Result(bool ok, std::string text) : passed(ok), message(std::move(text)) {}
    bool passed;
    std::string message;
};

/// A scripted step that cannot go on. Its what() is the whole report, the screen included.
class Failure : public std::runtime_error {
  public:
    /// A failure whose report is `message`.
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

/// Throws Failure with the result's message when it failed.
inline void Require(const Result& result) {
    if (!result) throw Failure(result.Message());
}

}  // namespace Zavlin::Testing
