#pragma once

// A plain X11 text window, as a user's editor would be: it takes the keyboard focus and turns the key
// presses it receives into text. Control-V pastes what the paste source answers (the desktop's
// clipboard as the test process sees it). Its own display connection; one thread.

#include <QString>

#include <functional>

class XTextWindow {
public:
    using PasteSource = std::function<QString()>;

    explicit XTextWindow(PasteSource pasteSource);
    ~XTextWindow();
    XTextWindow(const XTextWindow&) = delete;
    XTextWindow& operator=(const XTextWindow&) = delete;

    // Opens on DISPLAY, maps the window and gives it the input focus; false when that fails.
    bool open();
    // Reads the events that have arrived; answers whether any key press was among them.
    bool readEvents();

    const QString& text() const { return m_text; }
    int keyPresses() const { return m_keyPresses; }
    void clear();

private:
    PasteSource m_pasteSource;
    void* m_display = nullptr; // Display*
    unsigned long m_window = 0;
    QString m_text;
    int m_keyPresses = 0;
};
