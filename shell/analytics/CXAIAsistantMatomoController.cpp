/*
 * Turns assistant and chat events into slash-separated paths and sends them through the base
 * controller's request. A feature number selects a text, baseUrlStringWithFeature() puts the
 * product, platform and version in front, and the sendLogWithFeature() overloads fill any
 * placeholders before requestSendMatomoLogWithUrl() chooses the site. Site and product should
 * therefore be set on an instance before it logs.
 */
#include "shell/analytics/CXAIAsistantMatomoController.h"

#include "platform/core/StringFormat.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace {

// The order is the contract: entry n - 1 belongs to feature number n, so a new text goes at the
// end together with a new enum value. The "%@" marks are filled in by the overloads that take more
// arguments.
constexpr std::array<const char16_t*, 11> kFeatures {
    u"開啟柯瓦AI助理",
    u"Enable「送出或複製後自動關閉」",
    u"Disable「送出或複製後自動關閉」",
    u"送出",
    u"複製",
    u"字體大小/%@/%@",
    u"%@",
    u"/TranslationChat/Launch",
    u"/TranslationChat/CreateChat",
    u"/TranslationChat/EnterLastChat",
    u"/TranslationChat/JoinChat",
};

constexpr std::array<const char16_t*, 6> kStyles {
    u"General", u"Formal", u"Funny", u"Friendly", u"Neutral", u"Critical"};

} // namespace

CXAIAsistantMatomoController& CXAIAsistantMatomoController::sharedController()
{
    static CXAIAsistantMatomoController instance;
    return instance;
}

QString CXAIAsistantMatomoController::featureText(qint64 feature)
{
    // Features count from 1 and the array from 0, so feature 4 reads index 3, "送出", while 0 and 12
    // give the empty text.
    if (feature < 1 || feature > static_cast<qint64>(kFeatures.size()))
        return QStringLiteral("");
    return QString::fromUtf16(kFeatures[static_cast<std::size_t>(feature - 1)]);
}

QString CXAIAsistantMatomoController::baseUrlStringWithFeature(qint64 feature) const
{
    const QString text = featureText(feature);
    if (text.isEmpty())
        return QStringLiteral("");
    QStringList parts;
    if (m_userDefineIDSite == kAssistantIDSite)
        parts << QStringLiteral("http://AiAssistant") << sharedController().productID();
    else
        parts << QStringLiteral("http://") + m_productID;
    parts << QStringLiteral("Mac") << u'v' + QCoreApplication::applicationVersion() << text;
    return parts.join(u'/');
}

void CXAIAsistantMatomoController::requestSendMatomoLogWithUrl(const QString& url) const
{
    // The not-set marker is the largest qint64 and must not go out as a site number, so this
    // branch leaves the site to the base method's default argument.
    if (m_userDefineIDSite == kIDSiteNotSet)
        sendMatomoRequestWithUrl(url);
    else
        sendMatomoRequestWithUrl(url, m_userDefineIDSite);
}

void CXAIAsistantMatomoController::sendLogWithFeature(qint64 feature) const
{
    requestSendMatomoLogWithUrl(baseUrlStringWithFeature(feature));
}

void CXAIAsistantMatomoController::sendLogWithFeature(qint64 feature, const QString& fontSize, qint64 pageNum) const
{
    const QString page = pageNum == 1 ? QStringLiteral("第一頁") : QStringLiteral("第二頁");
    // The page fills the first placeholder and the size the second, so page 1 with size "Large"
    // ends in "字體大小/第一頁/Large".
    requestSendMatomoLogWithUrl(StringFormat::format(baseUrlStringWithFeature(feature), page, fontSize));
}

void CXAIAsistantMatomoController::sendLogWithFeature(
    qint64 feature, const QString& task, const QMap<QString, QString>& taskParameters) const
{
    QString url = StringFormat::format(baseUrlStringWithFeature(feature), task);
    // Iterating a QMap yields its values sorted by key. Values "Formal", "" and "Children" add
    // "/Formal/Children", with no empty segment for the middle one.
    for (const QString& value : taskParameters) {
        if (!value.isEmpty())
            url += u'/' + value;
    }
    requestSendMatomoLogWithUrl(url);
}

QString CXAIAsistantMatomoController::textForStyle(qint64 style)
{
    // Styles count from 0, unlike features. An unknown number falls back to "Friendly", the same
    // text as style 3.
    if (style < 0 || style >= static_cast<qint64>(kStyles.size()))
        return QStringLiteral("Friendly");
    return QString::fromUtf16(kStyles[static_cast<std::size_t>(style)]);
}

QString CXAIAsistantMatomoController::textForAudience(qint64 audience)
{
    if (audience == 0)
        return QStringLiteral("General");
    if (audience == 1)
        return QStringLiteral("Children");
    // Any number other than 0 and 1 ends up here, negative ones included.
    return QStringLiteral("Professional");
}
