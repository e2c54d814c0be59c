#pragma once

// The window in which the user pairs the pen with the application; it blocks no other window. It shows the pairing QR
// code, guides a user without the companion app to its download (whose QR code carries the hub connection's identifier,
// so the window learns through the hub when the phone followed it), and keeps trying to reach the pen through the pen
// service until it answers. A try that finds the pen stores the paired identifier, tells the analytics, closes the
// window and posts "TQ_NotificationName_FinishConnection".
//
// Failed tries are spaced out, from one second growing to ten, so that a pen that is switched off is
// not asked hundreds of times in a few seconds; after 300 failures the window says so and stops,
// except on the connecting page, where it counts again.
//
// Main thread only: the pen service's answers are brought back to it.

#include "penlink/SignalRWrapper.h"
#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QLabel;
class QPushButton;
class QRCodeConnectionView;
class QRCodeDownloadAppView;
class QRCodeDownloadGuideView;

class QRCodeConnectWindowController : public QDialog, private SignalRWrapperDelegate {
    Q_OBJECT

public:
    static inline const QString kFinishConnection = QStringLiteral("TQ_NotificationName_FinishConnection");
    static constexpr quint64 kMaximumTries = 300;

    struct Timing {
        std::chrono::milliseconds firstRetryDelay {1000};
        std::chrono::milliseconds maximumRetryDelay {10000};
        quint64 maximumTries = kMaximumTries; // failed find-device tries before the time-out alert
        QList<std::chrono::milliseconds> hubReconnectDelays = SignalRWrapper::kReconnectDelays;
    };

    // The pages, as the window names them.
    enum class Page { QRCode, Reconnect, DownloadGuide, DownloadApp, Connection };

    QRCodeConnectWindowController(const QImage& image, const QString& serialNumber, QWidget* parent = nullptr);
    QRCodeConnectWindowController(
        const QImage& image, const QString& serialNumber, Timing timing, QWidget* parent = nullptr);
    ~QRCodeConnectWindowController() override;

    // "VoiceID : %@-%@": the identifier split after its first half (the length halved, rounded down).
    static QString voiceIDText(const QString& serialNumber);
    // How long to wait after the given number of failed tries (at least one).
    static std::chrono::milliseconds retryDelay(quint64 failures, const Timing& timing);

    // The page in front.
    Page currentPage() const;
    quint64 retryCount() const { return m_retryCount; }
    bool triesActive() const { return m_triesActive; }
    bool retryEnabled() const;
    QRCodeDownloadGuideView* guideView() const { return m_guideView; }
    QRCodeDownloadAppView* downloadView() const { return m_downloadView; }
    QRCodeConnectionView* connectionView() const { return m_connectionView; }
    QPushButton* retryButton() const { return m_retryButton; }
    QPushButton* showQRCodeButton() const { return m_showQRCodeButton; }
    // The text of the download QR code; empty while none is shown.
    QString downloadQRText() const { return m_downloadQRText; }

    void startConnection();
    void stopConnection();
    // Closes; posts kFinishConnection once after a successful find-device try.
    void closeWindow();
    void startSingalR();
    void stopSingalR();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void prepareUI();
    void updateWindowTitle();
    void installPageHandlers();
    void choosePage();
    void showPage(QWidget* page);
    void removePage(QWidget* page);
    void enableRetryBtn();
    void disableRetryBtn();
    // A status line: its image and its text, both set by showStatus on every page at once.
    QWidget* statusLine();
    void showStatus(const QString& textKey, const QString& colour, const QString& imageName);
    void tryFinished(quint64 generation, const ErrorPtr& error);
    void handleTimeout();
    void showTimeoutAlert();
    void onClickRetryConnectionBtn();
    void onClickNextBtn(bool dontShowAgain);
    void windowWillClose();
    void showHubFailure(const ErrorPtr& error);
    // Moves the download page's QR code to the connection's identifier; none before there is one.
    void showDownloadQRCode(const QString& connectionID);

    void signalRWrapperPassWithConnectionID(const QString& connectionID) override;
    void signalRWrapperFailToOpenWithError(const ErrorPtr& error) override;
    void signalRWrapperDidCloseWithError(const ErrorPtr&) override { }
    void signalRWrapperWillReconnectWithError(const ErrorPtr& error) override;
    void signalRWrapperDidAppStoreRedirected() override;

    const Timing m_timing;
    QImage m_qrcodeImage;
    QString m_serialNumber;
    SignalRWrapper m_signalR;
    quint64 m_retryCount = 0;
    bool m_triesActive = false; // from startConnection until stopped or closed
    quint64 m_tryGeneration = 0; // answers of tries from before a stop are not retried
    bool m_sendCompletionNotification = false;
    QString m_fromClassName;
    QString m_downloadQRText;
    QTimer m_retryTimer;
    NotificationObserver m_connectStatusObserver;

    QWidget* m_qrPage = nullptr;
    QWidget* m_reconnectPage = nullptr;
    QRCodeDownloadGuideView* m_guideView = nullptr;
    QRCodeDownloadAppView* m_downloadView = nullptr;
    QRCodeConnectionView* m_connectionView = nullptr;
    QList<QPointer<QWidget>> m_pages; // shown pages over the QR page, in front last
    QPushButton* m_retryButton = nullptr;
    QPushButton* m_reconnectRetryButton = nullptr;
    QPushButton* m_showQRCodeButton = nullptr;
    QList<QLabel*> m_statusLabels;
    QList<QLabel*> m_statusImages; // the image beside each status label
};
