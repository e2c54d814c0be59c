#pragma once

// The about window: the application's name, version and build, the maker's notice line and a link to
// the maker's web site. Four of its elements hide developer switches, each opened by three clicks in
// a row: the logo (the AI service's address), the version (the interface language), the notice line
// (the relay server, regular or test) and the protocol line (the relay protocol version expected of
// the pen). All but the AI service switch store a preference, say that the application closes, and
// quit, so that the new value takes effect at the next start.
//
// The AI service switch only moves between the configured regular and test addresses, or to an https
// address on the host of either: the address it sets receives the access token with every request.
//
// Main thread only.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class AboutPanelController : public QDialog {
    Q_OBJECT

public:
    static inline const QString kMakerSite = QStringLiteral("www.lorimel.example");
    static inline const QString kSwitchServerTitle = QStringLiteral("Lorimel伺服器正式測試切換");

    // The language menu's titles and the codes they store; the first removes the stored language.
    static QStringList languageTitles();
    static QStringList languageCodes();
    // The protocol menu's titles and the versions they store.
    static QStringList protocolVersionTitles();
    static QList<quint64> protocolVersions();

    // Makes an about window, centres it and runs it modally.
    static void openAboutWindow();

    explicit AboutPanelController(QWidget* parent = nullptr);

    // Replaces quitting the application after a switch (tests).
    void setTerminateHandler(std::function<void()> handler) { m_terminate = std::move(handler); }

    QLabel* logoImageView() const { return m_logoImageView; }
    QLabel* productVersion() const { return m_productVersion; }
    QLabel* versionDeclarationLabel() const { return m_versionDeclarationLabel; }
    QLabel* protocolVersionTextFieldLabel() const { return m_protocolVersionTextFieldLabel; }
    QPushButton* openURLButton() const { return m_openURLButton; }

    // The developer switches.
    void changeAPIURLLink();
    void showChangeUserDefineLangMenu();
    void changeUserDefineLang(const QString& title);
    void changeSocketConnectURL();
    void presentProtocolVersionMenu();
    void changeProtocolVersion(const QString& title);

private:
    void popUpMenu(const QString& title, const QStringList& items, QLabel* at,
        void (AboutPanelController::*choice)(const QString& title));
    void announceAndQuit(const QString& message);

    QLabel* m_logoImageView = nullptr;
    QLabel* m_productVersion = nullptr;
    QLabel* m_versionDeclarationLabel = nullptr;
    QLabel* m_protocolVersionTextFieldLabel = nullptr;
    QPushButton* m_openURLButton = nullptr;
    QString m_curEntryTextfieldValue;
    std::function<void()> m_terminate;
};
