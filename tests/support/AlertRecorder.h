#pragma once

// Installs an alert presenter that answers every alert at once with a chosen button and records the
// messages, for tests of windows that show alerts; the message boxes come back when it goes.

#include "shell/widgets/AlertController.h"

#include <QStringList>

#include <memory>

class AlertRecorder {
public:
    AlertRecorder()
    {
        auto presenter = std::make_unique<Presenter>();
        m_presenter = presenter.get();
        AlertController::sharedController().setPresenter(std::move(presenter));
    }
    ~AlertRecorder() { AlertController::sharedController().setPresenter(nullptr); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    // The message texts shown so far, in order.
    const QStringList& messages() const { return m_presenter->messages; }
    // The response of later alerts (AlertPresenter::kFirstButtonResponse is the first button).
    void setAnswer(qint64 answer) { m_presenter->answer = answer; }

private:
    struct Presenter : AlertPresenter {
        QStringList messages;
        qint64 answer = kFirstButtonResponse;
        qint64 runModal(const AlertSpec& alert) override
        {
            messages.append(alert.messageText);
            return answer;
        }
        void closeVisible() override { }
    };

    Presenter* m_presenter;
};
