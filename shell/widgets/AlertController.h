#pragma once

// The one place where the application's windows show alerts: a queue of one-button alerts shown one
// after the other (a message that repeats the last queued one is dropped), modal confirmations with
// two or three buttons, a text-field alert, a numbered-list alert, an alert for an error object, and
// whether an alert is up. Modal variants do not pass through the queue.
//
// Main thread only. Responses: 1000 for the first button, 1001 the second, 1002 the third.

#include "platform/core/Error.h"
#include "shell/widgets/AlertPresenter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class AlertController {
public:
    // Created on first use with the message-box presenter; lives until the process ends.
    static AlertController& sharedController();

    // Replaces the presenter (tests); a null presenter restores the message boxes.
    void setPresenter(std::unique_ptr<AlertPresenter> presenter);

    // Queues a one-button alert; false when dropped as a repeat of the last queued message. With the
    // queue empty it runs at once, before the call returns.
    static bool showAlertWithMessage(const QString& message, const QString& informativeText = QStringLiteral(""));
    // A modal alert with one button of that title; true for it.
    static bool showAlertWithMessageOkTitle(const QString& message, const QString& okTitle);
    // Buttons ok, cancel; Return on ok, Escape on cancel; true for ok.
    static bool showConfirmAlertWithOkTitle(const QString& okTitle, const QString& cancelTitle, const QString& message);
    // Buttons ok, cancel, other; Return on ok, Escape on cancel; 1000, 1001 or 1002.
    static qint64 showConfirmAlertWithOkTitle(
        const QString& okTitle, const QString& cancelTitle, const QString& otherTitle, const QString& message);
    // As the two-button confirm, with a check box "MLS_NoQueryAgain" whose toggles go to the action.
    static bool showConfirmCheckBoxAlertWithOkTitle(const QString& okTitle, const QString& cancelTitle,
        const QString& message, const std::function<void(bool checked)>& checkBoxAction);
    // Buttons ok, other, cancel; Return on ok, Escape on cancel; a text field holding the text, whose
    // edits go to the delegate. 1000 (ok), 1001 (other) or 1002 (cancel).
    static qint64 showTextFieldAlertWithOkTitle(const QString& okTitle, const QString& cancelTitle,
        const QString& otherTitle, const QString& message, const QString& textFieldString,
        const std::function<void(const QString& text)>& textFieldDelegate);
    // An alert of the caller's own form, run modally; the response of its button.
    static qint64 showModalAlert(const AlertSpec& alert);
    // The text as a numbered list under an empty message.
    static void showAlertWithNumberingMessage(const QString& text);
    // An error alert with the error's text: its "NSErrorCustom_Key_Object" when that is a text, else
    // its alert message; nothing for no error or an empty text.
    static void showErrorIfNeeded(const ErrorPtr& error);

    static bool alertWindowVisible();
    // Ends the alert on screen; nothing when none is up.
    static void closeAlertWindow();

private:
    AlertController();

    bool canShowAlert(const AlertSpec& alert);
    void nextShowAlert();
    qint64 runModal(const AlertSpec& alert);

    std::unique_ptr<AlertPresenter> m_presenter;
    QList<AlertSpec> m_alerts; // the first one is on screen
    bool m_alertWindowVisible = false;
};
