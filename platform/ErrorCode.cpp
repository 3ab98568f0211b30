/*
 * Translates between system codes and kinds by searching the system's table in order, the first
 * match winning either way.
 */
#include "platform/ErrorCode.h"

#include <ostream>

namespace korvane {

ErrorCode ErrorCode::FromSystem(int native) {
  ErrorCode code;
  code.native_ = native;
  if (native == 0) return code;
  code.kind_ = kOtherError;
  for (const SystemErrorCode& known : SystemErrorCodes())
    if (known.native == native) {
      code.kind_ = known.kind;
      break;
    }
  return code;
}

int ErrorCode::NativeOf(ErrorKind kind) {
  for (const SystemErrorCode& known : SystemErrorCodes())
    if (known.kind == kind) return known.native;
  // A kind without a system code gets 0 yet remains a failure, since the bool test looks at the
  // kind.
  return 0;
}

std::string ErrorCode::Text() const { return SystemErrorText(native_); }

std::ostream& operator<<(std::ostream& out, const ErrorCode& code) {
  return out << code.Native() << " (" << code.Text() << ")";
}

}  // namespace korvane
