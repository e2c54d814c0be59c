#pragma once

// The room window: closing it by hand asks its delegate, which decides whether and when it really
// closes (forceClose). Without a delegate it closes as any window.
//
// Main thread only.

#include <QWidget>

class TZChatWindowDelegate {
public:
    virtual ~TZChatWindowDelegate() = default;
    virtual void chatWindowClickCloseBtn() = 0;
};

class TZChatWindow : public QWidget {
    Q_OBJECT
public:
    explicit TZChatWindow(QWidget* parent = nullptr);

    // Not owned.
    TZChatWindowDelegate* chatWindowDelegate() const { return m_chatWindowDelegate; }
    void setChatWindowDelegate(TZChatWindowDelegate* delegate) { m_chatWindowDelegate = delegate; }

    // Closes the window without asking.
    void forceClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TZChatWindowDelegate* m_chatWindowDelegate = nullptr;
    bool m_forceClosing = false;
    bool m_askingDelegate = false; // within the delegate's decision on a close
    bool m_closeDecided = false; // the delegate closed the window while deciding
};
