#pragma once

// The translation window's layout engine: the window's height for the panel's layout and where the
// panel's boxes go in each layout. Sizes are in pixels; the window's top edge stays where it is when
// its height changes. Within the panel y grows downwards: the tool row on top, the source area
// below it, and in the translation layout a header band and the translation area under that.
//
// Main thread only; the window is not owned.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class TranslationViewController;
class ORVXTranslationWindowController;

class ORVXTranslationViewModel {
public:
    static constexpr int kTextAreaWidth = 412;
    static constexpr int kTextAreaHeight = 216;
    static constexpr int kLargeTextAreaHeight = 371;
    // What a layout adds to its text areas: the tool row and the margins (70 per area).
    static constexpr int kAreaExtra = 70;
    static constexpr int kScreenGap = 50;

    QWidget* translationWindow() const { return m_translationWindow; }
    void setTranslationWindow(QWidget* window) { m_translationWindow = window; }

    // 412 wide; 216 high, or 371 with the large work area.
    static QSize sourceTextAreaSize();
    static int windowHeightForLayout(qint64 layout);
    // The text areas' size in the window as it is now: both areas share what a short screen leaves.
    QSize preferTextAreaSize() const;

    void simpleModeFromViewController(TranslationViewController& panel, QWidget& window);
    void detectFullOrSimpleModeFromViewController(TranslationViewController& panel, QWidget& window);
    void updateTranslationLayout(TranslationViewController& panel, QWidget& window, QSize textAreaSize);
    // Hangs the window below the tool-bar window, when the application's tool bar is its first window.
    void windowMoveOriginToAttachMainWindow(ORVXTranslationWindowController& controller);
    void showAlertMsg(const QString& message, const QString& title);

private:
    static void setWindowHeightKeepingTop(QWidget& window, int height);
    static void hideHeader(TranslationViewController& panel);

    QPointer<QWidget> m_translationWindow;
};
