/*
 * Shows one web article in a dialog and swaps it for a message with a retry button when the load
 * fails. The constructor builds both pages, connects the load signals and then starts the first
 * load through the method the retry button uses. A load brings the web view to the front and marks
 * it busy; loadFinished clears the mark, while loadingChanged picks the message and switches
 * pages. GuidePage asks a policy what to do with an address before the view goes there. Closing
 * ends in done, which stores the check box's state.
 */
#include "shell/windows/TQGuideWindowController.h"

#include "foundation/storage/CXSettingsController.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ViewBusy.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/DialogButtonStyle.h"
#include "shell/windows/GuideNavigationPolicy.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Keeps the guide on the help centre: the guide page and its own links load in the view, other
// links go to the desktop's browser.
class GuidePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        switch (GuideNavigationPolicy::decide(url, TQGuideWindowController::helpCenterOrigin())) {
        case GuideNavigationPolicy::Decision::Allow:
            return true;
        case GuideNavigationPolicy::Decision::OpenExternally:
            QDesktopServices::openUrl(url);
            return false;
        case GuideNavigationPolicy::Decision::Refuse:
            return false;
        }
        // Reached only with a decision the switch does not name; the navigation is then dropped,
        // as for Refuse.
        return false;
    }
    // A link that asks for a new window is a link like any other.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

} // namespace

QUrl TQGuideWindowController::helpCenterOrigin()
{
    const QString stored = CXSettingsController::sharedInstance().stringValueWithKey(kKeyHelpCenterOrigin);
    // A setting that is missing or stored empty both read as empty here, and both give the
    // default.
    return QUrl(stored.isEmpty() ? kDefaultHelpCenterOrigin : stored);
}

QUrl TQGuideWindowController::guidePageAddress()
{
    QUrl url = helpCenterOrigin();
    // Replaces only the path, so the scheme, host and port of a configured origin are kept.
    url.setPath(kGuidePath);
    return url;
}

TQGuideWindowController::TQGuideWindowController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(StringAdditions::localized(QStringLiteral("MLS_TitleTutorialAiTq")));
    resize(800, 600);

    m_webView = new QWebEngineView;
    // The view does not take ownership of a page set on it; having the view as its parent is what
    // deletes the page.
    m_webView->setPage(new GuidePage(m_webView));
    // Created without a parent, like the view; the dialog becomes the parent of both when m_pages
    // joins its layout below.
    m_unreachablePage = new QWidget;
    m_unreachablePage->setObjectName(QStringLiteral("guideUnreachable"));
    m_unreachableText = new QLabel(StringAdditions::localized(QStringLiteral("MLS_GuideUnreachable")));
    m_unreachableText->setAlignment(Qt::AlignCenter);
    m_unreachableText->setWordWrap(true);
    auto* retryBtn = new QPushButton(StringAdditions::localized(QStringLiteral("MLS_BtnRetry")));
    retryBtn->setObjectName(QStringLiteral("retry"));
    DialogButtonStyle::styleOkButton(retryBtn);
    connect(retryBtn, &QPushButton::clicked, this, &TQGuideWindowController::onClickRetryBtn);
    auto* unreachableLayout = new QVBoxLayout(m_unreachablePage);
    unreachableLayout->addStretch();
    unreachableLayout->addWidget(m_unreachableText);
    unreachableLayout->addWidget(retryBtn, 0, Qt::AlignHCenter);
    unreachableLayout->addStretch();
    m_dontShowAgainCheckBtn = new QCheckBox(StringAdditions::localized(QStringLiteral("MLS_TutorialDontShowAgain")));
    auto* okBtn = new QPushButton(StringAdditions::localized(QStringLiteral("MLS_BtnOK")));
    DialogButtonStyle::styleOkButton(okBtn);
    connect(okBtn, &QPushButton::clicked, this, &TQGuideWindowController::onClickDoneBtn);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_dontShowAgainCheckBtn);
    bottom->addStretch();
    bottom->addWidget(okBtn);
    m_pages = new QStackedLayout;
    m_pages->addWidget(m_webView);
    m_pages->addWidget(m_unreachablePage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_pages, 1);
    layout->addLayout(bottom);

    // A failed load ends the overlay as a finished one does.
    connect(m_webView, &QWebEngineView::loadFinished, this, [this](bool) { ViewBusy::setBusy(m_webView, false); });
    // This connects to the page and not the view, so it must follow setPage; a page set later
    // would not be heard.
    connect(m_webView->page(), &QWebEnginePage::loadingChanged, this, &TQGuideWindowController::loadingChanged);
    // Comes last because it needs m_pages filled and the load signals connected.
    onClickRetryBtn();
}

bool TQGuideWindowController::showsUnreachable() const
{
    return m_pages->currentWidget() == m_unreachablePage;
}

QString TQGuideWindowController::unreachableMessage() const
{
    return m_unreachableText->text();
}

void TQGuideWindowController::onClickRetryBtn()
{
    m_pages->setCurrentWidget(m_webView);
    ViewBusy::setBusy(m_webView, true);
    // The address is built again for each load, so a retry follows an origin changed in the
    // settings meanwhile.
    m_webView->load(guidePageAddress());
}

void TQGuideWindowController::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // The server's own error page (or the engine's) means nothing to the user; the guide's does.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    // A help centre that answered with an error status was reached: the user's connection is fine.
    const bool answered = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    // A 503 reply gives the "unavailable" text, a failed host lookup the "unreachable" one. The
    // text is set on each failure, since a retry can fail for another reason than the load before
    // it.
    m_unreachableText->setText(StringAdditions::localized(
        answered ? QStringLiteral("MLS_GuideUnavailable") : QStringLiteral("MLS_GuideUnreachable")));
    m_pages->setCurrentWidget(m_unreachablePage);
}

void TQGuideWindowController::onClickDoneBtn()
{
    // Calls the virtual done, so the check box is stored by the override below.
    accept();
}

void TQGuideWindowController::done(int result)
{
    // Stored before the base class hides the dialog and emits finished, so a slot on that signal
    // already reads the new value. A ticked box stores false.
    PreferenceController::setAppGuide(!m_dontShowAgainCheckBtn->isChecked());
    QDialog::done(result);
}
