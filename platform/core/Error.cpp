/*
 * Builds the texts of an error from its domain, code and user info, preferring an entry of the
 * user info over the generic sentence. description() includes localizedDescription() and recurses
 * into errors nested in the user info.
 */
#include "platform/core/Error.h"

#include <QStringList>

Error::Error(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

QString Error::localizedFailureReason() const
{
    return m_userInfo.value(NSLocalizedFailureReasonErrorKey).toString();
}

QString Error::localizedDescription() const
{
    const QString text = m_userInfo.value(NSLocalizedDescriptionKey).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QString Error::description() const
{
    QString text
        = QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(m_domain).arg(m_code).arg(localizedDescription());
    if (m_userInfo.isEmpty())
        return text;
    QStringList entries;
    // The map iterates in key order, so the same entries print in the same order.
    for (auto it = m_userInfo.cbegin(); it != m_userInfo.cend(); ++it) {
        const ErrorPtr nested = errorFromVariant(it.value());
        entries << it.key() + u'=' + (nested ? nested->description() : it.value().toString());
    }
    return text + QStringLiteral(" UserInfo={") + entries.join(QStringLiteral(", ")) + u'}';
}

ErrorPtr errorFromVariant(const QVariant& value)
{
    // The type must match exactly: without this test value() would try a conversion.
    if (value.metaType() != QMetaType::fromType<ErrorPtr>())
        return nullptr;
    return value.value<ErrorPtr>();
}
