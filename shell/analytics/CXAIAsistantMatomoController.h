#pragma once

// The analytics events of the AI assistant and of the translated chat, sent with the first request
// form. Paths are "http://<product>/Mac/v<version>/<feature>" for site 15 and
// "http://AiAssistant/<shared product>/Mac/v<version>/<feature>" for site 14 (the shared controller's,
// set when the assistant opens). The window coordinator, the translation panel and the chat
// preparation each own an instance set to site 15 and product "AiLorimel".
//
// Main thread, as its callers.

#include "shell/analytics/CXMatomoController.h"

#include <QMap>
#include <QString>

#include <limits>

class CXAIAsistantMatomoController : public CXMatomoController {
public:
    // The site number of an instance whose site was never set; it sends to site 15.
    static constexpr qint64 kIDSiteNotSet = std::numeric_limits<qint64>::max();
    static constexpr qint64 kAssistantIDSite = 14;

    enum Feature : qint64 {
        FeatureOpenAssistant = 1,
        FeatureEnableLeaveAfterSend = 2,
        FeatureDisableLeaveAfterSend = 3,
        FeatureSend = 4,
        FeatureCopy = 5,
        FeatureFontSize = 6,
        FeatureTask = 7,
        FeatureChatLaunch = 8,
        FeatureChatCreate = 9,
        FeatureChatEnterLast = 10,
        FeatureChatJoin = 11,
    };

    CXAIAsistantMatomoController() = default;

    // Created on first use; lives until the process ends.
    static CXAIAsistantMatomoController& sharedController();

    qint64 userDefineIDSite() const { return m_userDefineIDSite; }
    void setUserDefineIDSite(qint64 idSite) { m_userDefineIDSite = idSite; }
    QString productID() const { return m_productID; }
    void setProductID(const QString& productID) { m_productID = productID; }

    // The feature's text ("%@" placeholders left in); the empty text outside 1-11.
    static QString featureText(qint64 feature);
    // The base path, or the empty text when the feature has no text.
    QString baseUrlStringWithFeature(qint64 feature) const;

    void requestSendMatomoLogWithUrl(const QString& url) const;
    void sendLogWithFeature(qint64 feature) const;
    // Feature 6: the base path formatted with the page text ("第一頁" for page 1, else "第二頁") and the
    // size title.
    void sendLogWithFeature(qint64 feature, const QString& fontSize, qint64 pageNum) const;
    // The base path formatted with the task name, then "/" and each parameter value that is not empty,
    // in key order.
    void sendLogWithFeature(qint64 feature, const QString& task, const QMap<QString, QString>& taskParameters) const;

    static QString textForStyle(qint64 style);
    static QString textForAudience(qint64 audience);

private:
    qint64 m_userDefineIDSite = kIDSiteNotSet;
    QString m_productID;
};
