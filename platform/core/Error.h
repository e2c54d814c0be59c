#pragma once

// The platform's error object: a domain, a code and a user-info dictionary, immutable once made.
// Errors travel as ErrorPtr; an "error slot" is an ErrorPtr* that an operation may fill. Build them
// through ErrorCustom (foundation/errors/ErrorCustom.h) so that every error carries the same entries.

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <memory>

inline const QString NSLocalizedFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");
inline const QString NSLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString NSLocalizedRecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
inline const QString NSURLErrorDomain = QStringLiteral("NSURLErrorDomain");

class Error final {
public:
    Error(QString domain, qint64 code, QVariantMap userInfo = {});

    const QString& domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The failure reason entry of the user info; empty when there is none.
    QString localizedFailureReason() const;
    // The description entry when present, else the platform's generic sentence with domain and code.
    QString localizedDescription() const;
    // "Error Domain=<domain> Code=<code> \"<localized description>\" UserInfo={...}".
    QString description() const;

private:
    QString m_domain;
    qint64 m_code;
    QVariantMap m_userInfo;
};

using ErrorPtr = std::shared_ptr<const Error>;
Q_DECLARE_METATYPE(ErrorPtr)

// The error a QVariant holds, or nullptr when it holds something else.
ErrorPtr errorFromVariant(const QVariant& value);
