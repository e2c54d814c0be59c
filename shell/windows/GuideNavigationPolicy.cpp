/*
 * Decides in steps where a link may open: unsuitable addresses are refused first, and what remains
 * is compared with the help centre's origin.
 */
#include "shell/windows/GuideNavigationPolicy.h"

namespace GuideNavigationPolicy {

Decision decide(const QUrl& target, const QUrl& helpCenterOrigin)
{
    if (!target.isValid())
        return Decision::Refuse;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return Decision::Refuse;
    // A user name before the "@" can make a foreign host look like the help centre.
    if (!target.userInfo().isEmpty())
        return Decision::Refuse;
    // A port counts as written: ":443" differs from no port, which reads as -1.
    const bool onHelpCenter = scheme == helpCenterOrigin.scheme().toLower()
        && target.host().compare(helpCenterOrigin.host(), Qt::CaseInsensitive) == 0
        && target.port(-1) == helpCenterOrigin.port(-1);
    return onHelpCenter ? Decision::Allow : Decision::OpenExternally;
}

} // namespace GuideNavigationPolicy
