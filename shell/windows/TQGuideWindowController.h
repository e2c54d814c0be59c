#pragma once

// The application guide: the help centre's guide article in a web view, an OK button and a check box
// that stops the guide from being shown again. Whether it shows again is stored as the window closes,
// however it closes. The view stays on the help centre; other links open in the desktop's browser.
// When the article cannot be loaded (no connection, or the server answers an error) the window says
// that the guide cannot be reached, with a button that tries again, in place of the server's reply.
//
// Main thread only.

#include <QDialog>
#include <QUrl>

class QCheckBox;
class QLabel;
class QStackedLayout;
class QWebEngineLoadingInfo;
class QWebEngineView;

class TQGuideWindowController : public QDialog {
    Q_OBJECT

public:
    // The help centre's origin is a setting; the guide is one of its articles.
    static inline const QString kKeyHelpCenterOrigin = QStringLiteral("SettingKey_HelpCenterOrigin");
    static inline const QString kDefaultHelpCenterOrigin = QStringLiteral("https://help.lorimel.example");
    static inline const QString kGuidePath = QStringLiteral("/hc/articles/36753718667161");

    static QUrl helpCenterOrigin();
    static QUrl guidePageAddress();

    explicit TQGuideWindowController(QWidget* parent = nullptr);

    QCheckBox* dontShowAgainCheckBtn() const { return m_dontShowAgainCheckBtn; }
    QWebEngineView* webView() const { return m_webView; }
    // Whether the window shows that the guide cannot be reached.
    bool showsUnreachable() const;
    // What the page shown in place of the guide says.
    QString unreachableMessage() const;

    void onClickDoneBtn();
    // Loads the guide article again.
    void onClickRetryBtn();

protected:
    void done(int result) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineView* m_webView = nullptr;
    QWidget* m_unreachablePage = nullptr;
    QLabel* m_unreachableText = nullptr;
    QStackedLayout* m_pages = nullptr;
    QCheckBox* m_dontShowAgainCheckBtn = nullptr;
};
