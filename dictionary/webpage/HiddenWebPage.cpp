#include "dictionary/webpage/HiddenWebPage.h"

#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>

HiddenWebPage::HiddenWebPage(QObject* parent)
    : QWebEnginePage(parent)
{
}

void HiddenWebPage::loadAddress(const QUrl& url, const QString& userAgent)
{
    QWebEngineHttpRequest request(url);
    if (!userAgent.isEmpty())
        request.setHeader("User-Agent", userAgent.toUtf8());
    load(request);
}

bool HiddenWebPage::acceptNavigationRequest(const QUrl& /*url*/, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    return type == NavigationTypeTyped || type == NavigationTypeRedirect || type == NavigationTypeReload;
}

void HiddenWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel /*level*/, const QString& /*message*/,
    int /*lineNumber*/, const QString& /*sourceID*/)
{
    // Outside pages write what they like to their console; none of it concerns the program.
}
