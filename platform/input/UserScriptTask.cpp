#include "platform/input/UserScriptTask.h"

#include "platform/input/KeyInjection.h"

#include <QFile>

std::optional<UserScriptTask> UserScriptTask::taskWithURL(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a script may hold, so that the reader sees a file that is too large.
    return UserScriptTask(path, file.read(KeyChordScript::kMaxScriptBytes + 1));
}

QString UserScriptTask::execute() const
{
    QString failure;
    const std::optional<QList<KeyChord>> chords = KeyChordScript::parse(m_script, &failure);
    if (!chords)
        return QStringLiteral("%1: %2").arg(m_path, failure);
    const std::unique_ptr<KeyInjection> injection = KeyInjection::create();
    for (const KeyChord& chord : *chords) {
        if (!injection->press(chord, &failure))
            return failure;
    }
    return {};
}
