#pragma once

#include "platform/FileSystem.h"

namespace korvane {

// Gives the file open as `to` every extended attribute of the file open as `from`, its POSIX ACLs
// among them; `copied` when it set any (an ACL changes the file's permission bits). One the
// destination cannot hold (a volume without them, a value too large for it), or that this process
// may not set (a namespace only root sets), is left out, as the owner is where it may not be
// given; any other failure is the copy's.
ErrorCode CopyExtendedAttributes(int from, int to, bool& copied);

}  // namespace korvane
