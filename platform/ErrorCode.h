#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace korvane {

// What went wrong, as the program tells failures apart. Each kind is distinct on every system,
// even where the system gives two of them the same code.
enum ErrorKind : std::uint8_t {
  kSuccess,
  kOutOfMemory,
  kLockHeld,  // another holder has the lock
  kInvalidData,
  kNameTooLong,
  kNotFound,
  kPathNotFound,  // a folder on the way is missing
  kFileExists,
  kIsLink,  // the reason a linked file is not rewritten
  kDiskFull,
  kInputOutput,
  kCrossVolume,
  kIsFolder,
  kNotRegular,
  kNotFolder,
  kTooLarge,
  kOtherError  // a code of the system's that no kind above stands for
};

// How a call ended: its kind, and the system's own code (errno on POSIX, GetLastError on
// Windows), whose text it gives.
class ErrorCode {
 public:
  constexpr ErrorCode() = default;
  // The kind, with the code the system has for it.
  constexpr ErrorCode(ErrorKind kind)
      : kind_(kind), native_(kind == kSuccess ? 0 : NativeOf(kind)) {}
  // The system's own code, of whatever kind it stands for.
  static ErrorCode FromSystem(int native);

  // True for a failure.
  explicit operator bool() const { return kind_ != kSuccess; }
  ErrorKind Kind() const { return kind_; }
  // Nothing is there: the entry, or a folder on its way.
  bool Missing() const { return kind_ == kNotFound || kind_ == kPathNotFound; }
  int Native() const { return native_; }
  // The system's text for the code, with no line end after it: each caller ends the line as its
  // output needs.
  std::string Text() const;

  friend bool operator==(const ErrorCode& code, ErrorKind kind) { return code.kind_ == kind; }
  friend bool operator==(const ErrorCode&, const ErrorCode&) = default;

 private:
  static int NativeOf(ErrorKind kind);

  ErrorKind kind_ = kSuccess;
  int native_ = 0;
};

// Its code and text, for a test's message.
std::ostream& operator<<(std::ostream& out, const ErrorCode& code);

// What each system gives (platform/posix, platform/win32): its code for each kind, a kind the
// system gives the same code as an earlier one coming after it, so that the earlier one is the
// code's kind.
struct SystemErrorCode {
  ErrorKind kind;
  int native;
};
std::span<const SystemErrorCode> SystemErrorCodes();
// The system's own text for its code, with no line end.
std::string SystemErrorText(int native);

}  // namespace korvane
