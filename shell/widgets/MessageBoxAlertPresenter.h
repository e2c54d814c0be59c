#pragma once

// Alerts as Qt message boxes, run modally on the main thread.

#include "shell/widgets/AlertPresenter.h"

#include <QPointer>

class QMessageBox;

class MessageBoxAlertPresenter : public AlertPresenter {
public:
    qint64 runModal(const AlertSpec& alert) override;
    void closeVisible() override;

private:
    QPointer<QMessageBox> m_visible;
};
