#pragma once

// Addresses handed to the desktop (web pages, mailto: links) go through here, so that tests can see
// them instead of starting the user's browser or mail program.
//
// Every function may be called from any thread; the desktop's handler runs on the caller's.

#include <QUrl>

#include <functional>

namespace DesktopLinks {

// Answers whether the address was handed on.
using Opener = std::function<bool(const QUrl& url)>;

bool openURL(const QUrl& url);
// Replaces the desktop's handler for the whole process; an empty opener restores it.
void setOpener(Opener opener);
bool hasReplacementOpener();

} // namespace DesktopLinks
