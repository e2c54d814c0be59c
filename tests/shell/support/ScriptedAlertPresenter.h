#pragma once

// An alert presenter for the shell's window tests: answers each alert at once with the next scripted
// answer (the first button when none is left), types the scripted text into a text-field alert, runs
// a block while an alert is up, and records what it was asked to show. Installed for the life of the
// object.

#include "shell/widgets/AlertController.h"

#include <QLineEdit>

#include <functional>
#include <utility>

class ScriptedAlertPresenter : public AlertPresenter {
public:
    QList<AlertSpec> shown;
    QList<qint64> answers;
    QString typed; // written into a text-field alert's field when not null
    std::function<void()> whileShown;

    qint64 runModal(const AlertSpec& alert) override
    {
        shown.append(alert);
        if (auto* field = qobject_cast<QLineEdit*>(alert.accessory); field && !typed.isNull())
            field->setText(typed);
        if (auto run = std::exchange(whileShown, nullptr))
            run();
        return answers.isEmpty() ? kFirstButtonResponse : answers.takeFirst();
    }
    void closeVisible() override { }

    QStringList messages() const
    {
        QStringList texts;
        for (const AlertSpec& alert : shown)
            texts.append(alert.messageText);
        return texts;
    }
};

// Installs a scripted presenter into the shared alert controller and restores the message boxes.
class ScopedAlertPresenter {
public:
    ScopedAlertPresenter()
    {
        auto presenter = std::make_unique<ScriptedAlertPresenter>();
        m_presenter = presenter.get();
        AlertController::sharedController().setPresenter(std::move(presenter));
    }
    ~ScopedAlertPresenter() { AlertController::sharedController().setPresenter(nullptr); }
    ScopedAlertPresenter(const ScopedAlertPresenter&) = delete;
    ScopedAlertPresenter& operator=(const ScopedAlertPresenter&) = delete;

    ScriptedAlertPresenter* operator->() const { return m_presenter; }

private:
    ScriptedAlertPresenter* m_presenter;
};
