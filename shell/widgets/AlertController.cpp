/*
 * Shows the application's alerts through one replaceable presenter. The static calls build an
 * AlertSpec and hand it to the shared controller by one of two paths: plain messages go through a
 * queue, while the other variants run modally at once, and most give back the button pressed. Both
 * paths meet in runModal, which keeps the visible flag and tells ModalWindows when no further
 * queued alert is waiting.
 */
#include "shell/widgets/AlertController.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ControlAdditions.h"
#include "platform/core/DispatchQueue.h"
#include "shell/widgets/MessageBoxAlertPresenter.h"
#include "shell/widgets/ModalWindows.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr qint64 kFirst = AlertPresenter::kFirstButtonResponse;

// escapeButton is an index into buttons, not a response value: 1 means the second button, whose
// response is 1001, and -1 names none.
AlertSpec alertWith(const QString& message, const QStringList& buttons, int escapeButton = -1)
{
    AlertSpec alert;
    alert.messageText = message;
    alert.informativeText = QStringLiteral("");
    alert.buttonTitles = buttons;
    alert.escapeButton = escapeButton;
    return alert;
}

} // namespace

AlertController::AlertController()
    : m_presenter(std::make_unique<MessageBoxAlertPresenter>())
{
}

AlertController& AlertController::sharedController()
{
    static AlertController instance;
    return instance;
}

void AlertController::setPresenter(std::unique_ptr<AlertPresenter> presenter)
{
    // The assignment destroys the old presenter, so it must not be swapped while that presenter is
    // running an alert.
    m_presenter = presenter ? std::move(presenter) : std::make_unique<MessageBoxAlertPresenter>();
}

bool AlertController::showAlertWithMessage(const QString& message, const QString& informativeText)
{
    AlertSpec alert = alertWith(message, {StringAdditions::localized(QStringLiteral("MLS_OK"))});
    alert.informativeText = informativeText;
    return sharedController().canShowAlert(alert);
}

bool AlertController::canShowAlert(const AlertSpec& alert)
{
    // A non-empty queue means that an alert is on screen or the next one is already posted, so the
    // new alert just joins the list and the call returns before it is shown.
    if (!m_alerts.isEmpty()) {
        // Only the last entry's message text counts, not the informative text. With A and B
        // queued, another B is dropped but another A is added.
        if (m_alerts.last().messageText == alert.messageText)
            return false;
        m_alerts.append(alert);
        return true;
    }
    // Appended before it runs, so that a request made while the alert is up finds the list
    // non-empty and waits instead of opening a second one.
    m_alerts.append(alert);
    nextShowAlert();
    return true;
}

void AlertController::nextShowAlert()
{
    if (m_alerts.isEmpty())
        return;
    // A copy: alerts queued while this one runs grow the list.
    const AlertSpec alert = m_alerts.first();
    runModal(alert);
    // The entry leaves the list only after its alert has ended; later alerts were appended behind
    // it, so the first entry is still the one just shown.
    m_alerts.removeFirst();
    // The next alert is posted rather than called directly, so this call can return to its caller
    // before that alert opens.
    if (!m_alerts.isEmpty())
        MainQueue::async([this] { nextShowAlert(); });
}

// With two alerts queued, the first ends at size 2 and sends no notice; the second ends at size 1
// and sends it. A modal alert run with an empty queue sends it too.
qint64 AlertController::runModal(const AlertSpec& alert)
{
    m_alertWindowVisible = true;
    const qint64 response = m_presenter->runModal(alert);
    m_alertWindowVisible = false;
    // Work that waits for the alerts goes on once the last queued one (still first in the queue
    // while it runs) is done.
    if (m_alerts.size() <= 1)
        ModalWindows::modalWindowClosed();
    return response;
}

bool AlertController::showAlertWithMessageOkTitle(const QString& message, const QString& okTitle)
{
    return sharedController().runModal(alertWith(message, {okTitle})) == kFirst;
}

qint64 AlertController::showModalAlert(const AlertSpec& alert)
{
    return sharedController().runModal(alert);
}

bool AlertController::showConfirmAlertWithOkTitle(
    const QString& okTitle, const QString& cancelTitle, const QString& message)
{
    return sharedController().runModal(alertWith(message, {okTitle, cancelTitle}, 1)) == kFirst;
}

qint64 AlertController::showConfirmAlertWithOkTitle(
    const QString& okTitle, const QString& cancelTitle, const QString& otherTitle, const QString& message)
{
    return sharedController().runModal(alertWith(message, {okTitle, cancelTitle, otherTitle}, 1));
}

bool AlertController::showConfirmCheckBoxAlertWithOkTitle(const QString& okTitle, const QString& cancelTitle,
    const QString& message, const std::function<void(bool checked)>& checkBoxAction)
{
    // The box lives on this stack frame and the spec holds only its address, which is enough
    // because runModal returns after the alert has ended. The action runs at each toggle, before a
    // button is chosen, so it may be called even when the user then cancels.
    QCheckBox checkBox(StringAdditions::localized(QStringLiteral("MLS_NoQueryAgain")));
    if (checkBoxAction)
        QObject::connect(&checkBox, &QCheckBox::toggled, checkBoxAction);
    AlertSpec alert = alertWith(message, {okTitle, cancelTitle}, 1);
    alert.accessory = &checkBox;
    return sharedController().runModal(alert) == kFirst;
}

qint64 AlertController::showTextFieldAlertWithOkTitle(const QString& okTitle, const QString& cancelTitle,
    const QString& otherTitle, const QString& message, const QString& textFieldString,
    const std::function<void(const QString& text)>& textFieldDelegate)
{
    QLineEdit field(textFieldString);
    // Connected after the field has received its starting text, so the delegate hears only later
    // edits.
    if (textFieldDelegate)
        QObject::connect(&field, &QLineEdit::textChanged, textFieldDelegate);
    // Cancel stands last here, so its index is 2 and its response 1002, unlike the three-button
    // confirmation, where cancel gives 1001.
    AlertSpec alert = alertWith(message, {okTitle, otherTitle, cancelTitle}, 2);
    alert.accessory = &field;
    return sharedController().runModal(alert);
}

void AlertController::showAlertWithNumberingMessage(const QString& text)
{
    QLabel field;
    QFont font = field.font();
    font.setPointSizeF(13);
    field.setFont(font);
    field.setAttribute(Qt::WA_TranslucentBackground);
    TextFieldAdditions::setNumberingText(&field, text, 0, 5);
    // The label is measured only after its font and numbered text are set, with 220 as the
    // greatest width.
    field.setFixedSize(TextFieldAdditions::sizeOfNumberingTextWithMaxWidth(&field, 220));
    AlertSpec alert = alertWith(QStringLiteral(""), {StringAdditions::localized(QStringLiteral("MLS_OK"))});
    alert.accessory = &field;
    sharedController().runModal(alert);
}

void AlertController::showErrorIfNeeded(const ErrorPtr& error)
{
    if (!error)
        return;
    const QVariant object = error->userInfo().value(ErrorCustom::kKeyObject);
    // A string under the key wins even when it is empty: the alert message is then not tried, and
    // no alert appears.
    const QString text = object.typeId() == QMetaType::QString ? object.toString() : ErrorCustom::alertMessage(error);
    if (text.isEmpty())
        return;
    AlertSpec alert = alertWith(text, {StringAdditions::localized(QStringLiteral("MLS_OK"))});
    alert.style = AlertSpec::Style::Critical;
    sharedController().runModal(alert);
}

bool AlertController::alertWindowVisible()
{
    return sharedController().m_alertWindowVisible;
}

void AlertController::closeAlertWindow()
{
    // Only the alert on screen is closed; the queue is not cleared, so waiting alerts still
    // follow.
    if (alertWindowVisible())
        sharedController().m_presenter->closeVisible();
}
