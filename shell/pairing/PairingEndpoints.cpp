/*
 * Builds the download code's text in two steps: the service URL in use is cut down to its origin,
 * then the redirect path with the encoded identifier is appended.
 */
#include "shell/pairing/PairingEndpoints.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "platform/core/StringFormat.h"
#include "shell/preferences/PreferenceController.h"

namespace PairingEndpoints {

QString testServiceURL()
{
    const QString stored = CXSettingsController::sharedInstance().stringValueWithKey(kKeyTestServiceURL);
    return stored.isEmpty() ? kDefaultTestServiceURL : stored;
}

QString downloadOrigin()
{
    const QUrl service(PreferenceController::connectionByTestSocketServer()
            ? testServiceURL()
            : CXAIAsistantPreferenceController::connectURLLink());
    // The default test URL loses its /lorimel path here; kDownloadFormat brings its own leading
    // slash.
    return service.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString downloadQRText(const QString& connectionID)
{
    // Percent-encoding leaves plain ASCII, so fromLatin1 loses nothing: "a+b=" becomes "a%2Bb%3D".
    return downloadOrigin()
        + StringFormat::format(kDownloadFormat, QString::fromLatin1(QUrl::toPercentEncoding(connectionID)));
}

} // namespace PairingEndpoints
