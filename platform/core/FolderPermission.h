#pragma once

// Stand-in of the platform's folder permission: the open panel through which a sandboxed
// application asks the user's leave to write into a folder. On Linux a program needs no leave to
// write into the user's own folders, so a request is answered at once, without a dialog: the folder
// asked for is granted when it exists and this user may write into it, and refused (as a cancelled
// panel) otherwise. Any thread.

#include <QString>

namespace FolderPermission {

// Whether a request shows the user anything; callers that would explain the request first skip that.
inline constexpr bool kAsksUser = false;

// The folder granted for the request: the one asked for, or the empty text when it is refused.
QString requestFolder(const QString& folder);

} // namespace FolderPermission
