#include "shell/widgets/MessageBoxAlertPresenter.h"

#include <QGridLayout>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

qint64 MessageBoxAlertPresenter::runModal(const AlertSpec& alert)
{
    QMessageBox box;
    box.setIcon(alert.style == AlertSpec::Style::Critical ? QMessageBox::Critical : QMessageBox::Information);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < alert.buttonTitles.size(); ++i) {
        QPushButton* button = box.addButton(alert.buttonTitles.at(i), QMessageBox::ActionRole);
        button->setVisible(!alert.hiddenButtons.contains(static_cast<int>(i)));
        buttons.append(button);
    }
    if (alert.returnButton >= 0 && alert.returnButton < buttons.size())
        box.setDefaultButton(buttons.at(alert.returnButton));
    if (alert.escapeButton >= 0 && alert.escapeButton < buttons.size())
        box.setEscapeButton(buttons.at(alert.escapeButton));
    if (alert.accessory) {
        // The message box's grid holds the icon and the texts; the accessory goes below them.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(alert.accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // An alert is for now: it stands above other applications' windows and takes the keyboard, so
    // that it is never found half hidden behind the window the user works in.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    m_visible = &box;
    box.exec();
    m_visible = nullptr;
    if (alert.accessory)
        alert.accessory->setParent(nullptr);
    const auto clicked = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return clicked < 0 ? kStopResponse : kFirstButtonResponse + clicked;
}

void MessageBoxAlertPresenter::closeVisible()
{
    if (m_visible)
        m_visible->done(0);
}
