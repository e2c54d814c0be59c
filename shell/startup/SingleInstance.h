#pragma once

// One running program per user: the first start listens on a local socket in the user's data folder; a
// later start hands its "aitq:" link (or nothing) to the running one and ends. Only the user can reach
// the socket.
//
// Main thread only.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
public:
    // name: the socket's name; tests give their own.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // Hands the message to a running program; true when one took it.
    bool sendToRunningInstance(const QString& message) const;
    // Becomes the running program; each message a later start sends goes to the handler.
    bool listen(std::function<void(const QString& message)> handler);

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString& message)> m_handler;
};
