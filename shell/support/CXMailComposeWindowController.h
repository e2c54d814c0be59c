#pragma once

// One e-mail message handed to the user's mail program: subject, body, recipients and attachments,
// opened as a mailto: link through the desktop. The user writes and sends it there; the application
// never sends mail itself. Attachments travel as "attach" entries, which the common mail programs
// (Thunderbird, Evolution, KMail) take; others ignore them.
//
// Main thread only.

#include <QString>
#include <QStringList>
#include <QUrl>

class CXMailComposeWindowController {
public:
    // Whether the session has a desktop that can hand a mailto: link to a mail program.
    static bool canSendMail();

    void setSubject(const QString& subject) { m_mailSubject = subject; }
    void setMessageBody(const QString& body) { m_mailMessageBody = body; }
    void setToRecipients(const QStringList& recipients) { m_mailToRecipients = recipients; }
    void addAttachmentFileURL(const QUrl& url) { m_attachFileURLs.append(url); }

    QString mailSubject() const { return m_mailSubject; }
    QString mailMessageBody() const { return m_mailMessageBody; }
    QStringList mailToRecipients() const { return m_mailToRecipients; }
    QList<QUrl> attachFileURLs() const { return m_attachFileURLs; }

    // The mailto: link of the message, every part percent-encoded.
    QUrl mailtoURL() const;
    // Opens the message in the mail program (DesktopLinks); false when nothing could open it.
    bool openComposeWindow() const;

private:
    QString m_mailSubject;
    QString m_mailMessageBody;
    QStringList m_mailToRecipients;
    QList<QUrl> m_attachFileURLs;
};
