/*
 * Builds the about dialog and carries out its hidden developer switches. Triple clicks on four
 * labels lead either to a menu, whose chosen title popUpMenu passes to a member function, or to an
 * alert with a text field. Menu titles are turned back into stored values by their position, so
 * titles and values are read from the same constant table. The language, relay server and protocol
 * switches store their preference first and then go through announceAndQuit. The service address
 * is handed to the data controller and stored once that reports no error.
 */
#include "shell/windows/AboutPanelController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/IconNamed.h"
#include "penlink/TQSocketPackageHelper.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "shell/preferences/AIServiceEndpoints.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"
#include "shell/widgets/ApplicationTerminate.h"
#include "shell/windows/TripleClickRecognizer.h"
#include "shell/windows/WindowSize.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kLogoSize = 96;

// One menu entry and the code it stores. Titles must differ from each other, as the code is found
// through the first entry with the chosen title.
struct LanguageChoice {
    const char* title; // UTF-8
    const char* code;
};

// Developer menus are not localised: their titles are shown as they stand.
constexpr std::array<LanguageChoice, 11> kLanguages {{
    {"系統語系", ""},
    {"英文", "en"},
    {"繁中", "zh-Hant"},
    {"簡中", "zh-Hans"},
    {"日文", "ja"},
    {"韓文", "ko"},
    {"法文", "fr"},
    {"德文", "de"},
    {"義大利文", "it"},
    {"西班牙文", "es"},
    {"瑞典文", "sv"},
}};

// Each format is filled with the version beside it, so the last entry reads "最大版號 (9999)".
constexpr std::array<std::pair<const char*, quint64>, 3> kProtocolChoices {{
    {"預設 (%td)", 3},
    {"最小版號 (%td)", 0},
    {"最大版號 (%td)", 9999},
}};

QString localizedText(const char* key)
{
    return StringAdditions::localized(QString::fromLatin1(key));
}

} // namespace

QStringList AboutPanelController::languageTitles()
{
    QStringList titles;
    for (const LanguageChoice& choice : kLanguages)
        titles.append(QString::fromUtf8(choice.title));
    return titles;
}

QStringList AboutPanelController::languageCodes()
{
    QStringList codes;
    for (const LanguageChoice& choice : kLanguages)
        codes.append(QString::fromLatin1(choice.code));
    return codes;
}

QStringList AboutPanelController::protocolVersionTitles()
{
    // changeProtocolVersion calls this again to find the chosen title, so the same table must give
    // the same texts each time.
    QStringList titles;
    for (const auto& [format, version] : kProtocolChoices)
        titles.append(StringFormat::format(QString::fromUtf8(format), static_cast<qint64>(version)));
    return titles;
}

QList<quint64> AboutPanelController::protocolVersions()
{
    QList<quint64> versions;
    for (const auto& choice : kProtocolChoices)
        versions.append(choice.second);
    return versions;
}

void AboutPanelController::openAboutWindow()
{
    // The dialog lives on the stack: exec() returns when it is closed, and the dialog is destroyed
    // with this call.
    AboutPanelController about;
    WindowSize::center(&about);
    about.exec();
}

AboutPanelController::AboutPanelController(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_terminate(&ApplicationTerminate::terminate)
{
    setObjectName(QStringLiteral("AboutPanel"));
    setWindowTitle(localizedText("MLS_TitleAboutWindow"));

    // The labels and buttons start without a parent; adding them to the dialog's layout below
    // makes the dialog their owner.
    m_logoImageView = new QLabel;
    m_logoImageView->setPixmap(iconNamed(QStringLiteral("img_logo")).pixmap(kLogoSize, kLogoSize));
    m_logoImageView->setMinimumSize(kLogoSize, kLogoSize);
    m_logoImageView->setAlignment(Qt::AlignCenter);
    // The application's version fills both the version and the build place: version 1.2 is shown
    // as "V1.2(1.2)".
    const QString version = QCoreApplication::applicationVersion();
    m_productVersion = new QLabel(
        StringFormat::format(QStringLiteral("%@ V%@(%@)"), QCoreApplication::applicationName(), version, version));
    m_versionDeclarationLabel = new QLabel(localizedText("MLS_AboutCopyright"));
    m_protocolVersionTextFieldLabel = new QLabel(localizedText("MLS_ProtocolVersion")
        + StringFormat::format(QStringLiteral(": %td"), static_cast<qint64>(PreferenceController::protocolVersion())));
    m_openURLButton = new QPushButton(kMakerSite);
    m_openURLButton->setFlat(true);
    m_openURLButton->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; border: none;"));
    connect(m_openURLButton, &QPushButton::clicked, this, [this] {
        if (!m_openURLButton->text().isEmpty())
            QDesktopServices::openUrl(QUrl(StringFormat::format(QStringLiteral("http://%@"), m_openURLButton->text())));
    });
    auto* closedButton = new QPushButton(localizedText("MLS_Close"));
    connect(closedButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    for (QLabel* label :
        {m_logoImageView, m_productVersion, m_versionDeclarationLabel, m_protocolVersionTextFieldLabel}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(m_openURLButton, 0, Qt::AlignCenter);
    layout->addWidget(closedButton, 0, Qt::AlignCenter);

    new TripleClickRecognizer(m_logoImageView, [this] { changeAPIURLLink(); });
    new TripleClickRecognizer(m_productVersion, [this] { showChangeUserDefineLangMenu(); });
    new TripleClickRecognizer(m_versionDeclarationLabel, [this] { changeSocketConnectURL(); });
    new TripleClickRecognizer(m_protocolVersionTextFieldLabel, [this] { presentProtocolVersionMenu(); });
}

// Asks for the service address and acts on the button pressed: the first takes the typed text, the
// second swaps between the two configured addresses, and any other response changes nothing.
void AboutPanelController::changeAPIURLLink()
{
    const QString current = CXAIAsistantPreferenceController::connectURLLink();
    // Starts as the current address, so that pressing OK without an edit has a value even if the
    // callback was not called.
    m_curEntryTextfieldValue = current;
    const qint64 response = AlertController::showTextFieldAlertWithOkTitle(localizedText("MLS_OK"),
        localizedText("MLS_Cancel"), kSwitchServerTitle, QStringLiteral("API URL:"), current,
        [this](const QString& text) { m_curEntryTextfieldValue = text; });
    QString address;
    if (response == AlertPresenter::kFirstButtonResponse + 1) {
        // From the regular address this goes to the test one; from anything else, a typed address
        // on either host included, it goes back to the regular one.
        address = current == AIServiceEndpoints::regularBaseAddress() ? AIServiceEndpoints::testBaseAddress()
                                                                      : AIServiceEndpoints::regularBaseAddress();
    } else if (response == AlertPresenter::kFirstButtonResponse) {
        address = m_curEntryTextfieldValue.trimmed();
        // A text of blanks alone counts as no entry and ends without a message.
        if (address.isEmpty())
            return;
        // Must come before the address is handed over, because requests to it carry the access
        // token. The swapped addresses need no check, being the configured ones themselves.
        if (!AIServiceEndpoints::isAcceptableBaseAddress(address)) {
            AlertController::showAlertWithMessage(StringFormat::format(localizedText("MLS_APIAddressNotAccepted"),
                AIServiceEndpoints::regularOrigin(), AIServiceEndpoints::testOrigin()));
            return;
        }
    } else {
        return;
    }
    // The callback captures the address by value and not the dialog, so it does not depend on the
    // dialog still being open. Storing on success alone leaves the old preference in place after a
    // failure.
    CXAIAsistantRestDataController::shareDataController().changeURLAddress(address, [address](const ErrorPtr& error) {
        if (!error) {
            CXAIAsistantPreferenceController::setConnectURLLink(address);
            return;
        }
        const QString message = ErrorCustom::alertMessage(error);
        // Alerts belong to the main thread, so the message is sent there whichever thread reports
        // the error.
        MainQueue::async([message] { AlertController::showAlertWithMessage(message); });
    });
}

void AboutPanelController::popUpMenu(const QString& title, const QStringList& items, QLabel* at,
    void (AboutPanelController::*choice)(const QString& title))
{
    QMenu menu(title, this);
    for (const QString& item : items)
        menu.addAction(item);
    // Opens from the middle of the label, 5 pixels below it: for a label of 200 by 20 the local
    // point is (100, 25). A menu closed without a choice gives null. The chosen action belongs to
    // the menu, so its text is used while the menu still exists.
    const QAction* chosen = menu.exec(at->mapToGlobal(QPoint(at->width() / 2, at->height() + 5)));
    if (chosen)
        (this->*choice)(chosen->text());
}

void AboutPanelController::showChangeUserDefineLangMenu()
{
    popUpMenu(QStringLiteral("切換軟體語系"), languageTitles(), m_productVersion,
        &AboutPanelController::changeUserDefineLang);
}

void AboutPanelController::changeUserDefineLang(const QString& title)
{
    // The position in the titles is the position in the codes: "日文" is at index 4, which gives
    // "ja". An unknown title gives -1 and leaves the preference alone.
    const qsizetype index = languageTitles().indexOf(title);
    if (index < 0)
        return;
    PreferenceController::setPreferLang(languageCodes().at(index));
    announceAndQuit(
        StringFormat::format(QStringLiteral("系統已更新軟體語系:[%@]，按下確定會關閉程式，請重新執行"), title));
}

void AboutPanelController::changeSocketConnectURL()
{
    // The alert shows the address in use for information: no callback is passed, so an edited text
    // is ignored and OK simply flips between the two servers.
    const bool test = PreferenceController::connectionByTestSocketServer();
    const QString inUse
        = (test ? TQSocketPackageHelper::testServerURL() : TQSocketPackageHelper::serverURL()).toString();
    const qint64 response
        = AlertController::showTextFieldAlertWithOkTitle(localizedText("MLS_OK"), localizedText("MLS_Cancel"),
            QString(), QStringLiteral("dongle 連線伺服器正式測試切換, API URL:"), inUse, nullptr);
    if (response != AlertPresenter::kFirstButtonResponse)
        return;
    PreferenceController::setConnectionByTestSocketServer(!test);
    // The local flag still holds the old state, so its negation names the server just stored:
    // coming from the regular server, the message shows the test server's address.
    const QString chosen
        = (!test ? TQSocketPackageHelper::testServerURL() : TQSocketPackageHelper::serverURL()).toString();
    announceAndQuit(
        StringFormat::format(QStringLiteral("系統已更新Socket 連線URL:[%@]，按下確定會關閉程式，請重新執行"), chosen));
}

void AboutPanelController::presentProtocolVersionMenu()
{
    popUpMenu(QStringLiteral("切換Protocol版本"), protocolVersionTitles(), m_protocolVersionTextFieldLabel,
        &AboutPanelController::changeProtocolVersion);
}

void AboutPanelController::changeProtocolVersion(const QString& title)
{
    // Compares the filled-in title, not the format: "預設 (3)" is at index 0 and stores version 3.
    const qsizetype index = protocolVersionTitles().indexOf(title);
    if (index < 0)
        return;
    const quint64 version = protocolVersions().at(index);
    PreferenceController::setProtocolVersion(version);
    announceAndQuit(StringFormat::format(
        QStringLiteral("系統已更新Protocol版號:[%td]，按下確定會關閉程式，請重新執行"), static_cast<qint64>(version)));
}

// Ends the application through the handler, so callers must have stored their preference before
// this. The handler must not be empty, since calling an empty std::function throws.
void AboutPanelController::announceAndQuit(const QString& message)
{
    AlertController::showAlertWithMessage(message);
    m_terminate();
}
