#pragma once

// A web page that loads and runs its scripts without being shown, for the engines that drive outside
// pages. It goes only where the engine sends it: the loads and reloads of its page and their redirects, and
// frames inside the page; a link, form, history step or script that would move the page elsewhere is
// refused, and so is every new window. Its requests carry the given "User-Agent" when one is set.
//
// Main thread only.

#include <QWebEnginePage>

class HiddenWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit HiddenWebPage(QObject* parent = nullptr);

    // Loads the address with a GET; the user agent stays for later loads of this page.
    void loadAddress(const QUrl& url, const QString& userAgent = QString());

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceID) override;
};
