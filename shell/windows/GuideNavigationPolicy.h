#pragma once

// Where the guide's web view may go: pages of the help centre open in the view; links to anywhere
// else open in the desktop's browser, never inside the guide; addresses that are neither web pages
// nor the help centre's go nowhere.

#include <QUrl>

namespace GuideNavigationPolicy {

enum class Decision { Allow, OpenExternally, Refuse };

// The help centre's pages: the origin's scheme, host and port. Links the user follows to other
// http and https pages open outside; every other kind of address is refused.
Decision decide(const QUrl& target, const QUrl& helpCenterOrigin);

} // namespace GuideNavigationPolicy
