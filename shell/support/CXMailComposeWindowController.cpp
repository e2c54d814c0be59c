/*
 * Joins the stored message parts into one mailto: link and passes it to DesktopLinks, so a
 * replacement opener set there receives mail as well.
 */
#include "shell/support/CXMailComposeWindowController.h"

#include "shell/support/DesktopLinks.h"

#include <QGuiApplication>

namespace {

// Encodes one part on its own, before the separators are added, so an & or = inside it cannot
// split the query: "a&b" becomes "a%26b".
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

bool CXMailComposeWindowController::canSendMail()
{
    // A replacement opener takes links without a desktop, so the platform name is not asked then.
    if (DesktopLinks::hasReplacementOpener())
        return true;
    // Without a desktop session nothing can take the link.
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

QUrl CXMailComposeWindowController::mailtoURL() const
{
    QStringList recipients;
    for (const QString& recipient : m_mailToRecipients)
        recipients.append(encoded(recipient));
    QStringList fields;
    if (!m_mailSubject.isEmpty())
        fields.append(QStringLiteral("subject=") + encoded(m_mailSubject));
    // The body goes in even when empty, so the question mark is always followed by a field.
    fields.append(QStringLiteral("body=") + encoded(m_mailMessageBody));
    for (const QUrl& attachment : m_attachFileURLs)
        fields.append(QStringLiteral("attach=") + encoded(attachment.toString()));
    return QUrl(QStringLiteral("mailto:") + recipients.join(u',') + u'?' + fields.join(u'&'), QUrl::StrictMode);
}

bool CXMailComposeWindowController::openComposeWindow() const
{
    return DesktopLinks::openURL(mailtoURL());
}
