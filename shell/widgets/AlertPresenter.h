#pragma once

// How AlertController puts an alert on screen and runs it modally. The program uses the message-box
// presenter; tests install one that answers at once and records what it was asked to show.

#include <QString>
#include <QStringList>

class QWidget;

// One alert as the user sees it. Buttons answer kFirstButtonResponse plus their position.
struct AlertSpec {
    enum class Style { Informational, Critical };

    QString messageText;
    QString informativeText;
    QStringList buttonTitles;
    int returnButton = 0; // position of the button Return presses; -1 for none
    int escapeButton = -1; // position of the button Escape presses; -1 for none
    QList<int> hiddenButtons; // positions of buttons that are not shown
    QWidget* accessory = nullptr; // shown under the texts; owned by the caller
    Style style = Style::Informational;
};

class AlertPresenter {
public:
    static constexpr qint64 kFirstButtonResponse = 1000;
    // The answer of a run that closeVisible ended.
    static constexpr qint64 kStopResponse = -1000;

    virtual ~AlertPresenter() = default;
    // Shows the alert and returns when it was answered; main thread.
    virtual qint64 runModal(const AlertSpec& alert) = 0;
    // Ends the alert now on screen with kStopResponse; nothing when none is.
    virtual void closeVisible() = 0;
};
