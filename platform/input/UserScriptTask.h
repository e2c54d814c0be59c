#pragma once

// A key-press script of the user's scripts folder, run as a task: read once when made, pressed through
// the session's key injection when executed.
//
// Threads: execute blocks while it presses; callers run it off the main thread.

#include "platform/input/KeyChordScript.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class UserScriptTask {
public:
    // None when the file cannot be read (a missing script runs nothing).
    static std::optional<UserScriptTask> taskWithURL(const QString& path);

    const QString& path() const { return m_path; }

    // Presses the script's chords in order. The empty text on success, else why nothing (or not
    // everything) was pressed: a script the reader refuses presses nothing.
    QString execute() const;

private:
    UserScriptTask(QString path, QByteArray script)
        : m_path(std::move(path))
        , m_script(std::move(script))
    {
    }

    QString m_path;
    QByteArray m_script;
};
