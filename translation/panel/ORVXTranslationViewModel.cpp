/*
 * Turns one text area height into a window height and places the panel's boxes to match.
 * detectFullOrSimpleModeFromViewController chooses the path: the translation layout shows the
 * header and two areas, the others hide the header and end in the one-area layout. Both paths set
 * the window's height first, fit the panel to the window and then place the boxes. The centre
 * box's x and width are mostly read back from the widget, so they carry over from one pass to the
 * next.
 */
#include "translation/panel/ORVXTranslationViewModel.h"

#include "assistant/chat/TQChatLanguageBtn.h"
#include "foundation/storage/CXLogController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"
#include "translation/panel/ORVXTranslationWindowController.h"
#include "translation/panel/TranslationViewController.h"

#include <cmath>

namespace {

// The gap between the source area and the tool row, and below the translation area.
constexpr int kAreaMargin = 10;
// The rewrite tools' inset from the source area's sides.
constexpr int kToolInset = 10;

} // namespace

QSize ORVXTranslationViewModel::sourceTextAreaSize()
{
    // The preference is read on each call, so a changed work area takes effect at the next layout
    // pass.
    return QSize(
        kTextAreaWidth, PreferenceController::workAreaSizeDefine() == 1 ? kLargeTextAreaHeight : kTextAreaHeight);
}

int ORVXTranslationViewModel::windowHeightForLayout(qint64 layout)
{
    const int h = sourceTextAreaSize().height();
    // With 216-high areas this gives 286 for one area and 572 for two; with 371-high areas, 441
    // and 882.
    return layout == TranslationViewController::LayoutTranslation ? 2 * (h + kAreaExtra) : h + kAreaExtra;
}

QSize ORVXTranslationViewModel::preferTextAreaSize() const
{
    QSize size = sourceTextAreaSize();
    const int full = 2 * (size.height() + kAreaExtra);
    // Without a window, or with one tall enough, the preferred size stands unchanged.
    if (m_translationWindow && m_translationWindow->height() < full) {
        const int old = size.height();
        // The inverse of the two-area height: a window 500 high gives (500 - 140) / 2 = 180 per
        // area. An odd pixel is dropped, so 501 gives 180 too.
        size.setHeight(int(std::floor((m_translationWindow->height() - 2 * kAreaExtra) / 2.0)));
        CXLogController::shareLogController().logWithMask(
            1, QStringLiteral("text area height %ld -> %ld"), qint64(old), qint64(size.height()));
    }
    return size;
}

// setFixedHeight pins both the minimum and the maximum. Code that wants another height must come
// through here or lift both limits first, as the window controller does before fitting to the
// screen.
void ORVXTranslationViewModel::setWindowHeightKeepingTop(QWidget& window, int height)
{
    // The window's top-left corner stays; only its bottom edge moves.
    window.setFixedHeight(height);
    window.resize(window.width(), height);
    window.update();
}

// These are the four widgets that updateTranslationLayout shows again; a header widget added to
// one list belongs in the other.
void ORVXTranslationViewModel::hideHeader(TranslationViewController& panel)
{
    panel.translationTTSButton()->hide();
    panel.translationTextLabel()->hide();
    panel.destTranslationLangButton()->hide();
    panel.pullDownImgView()->hide();
}

// Leaves the header's visibility alone; a caller coming from the translation layout has to hide it
// first.
void ORVXTranslationViewModel::simpleModeFromViewController(TranslationViewController& panel, QWidget& window)
{
    const int h = sourceTextAreaSize().height();
    panel.rewriteToolScrollView()->setVisible(panel.layoutMode() == TranslationViewController::LayoutRewrite);
    const int height = windowHeightForLayout(panel.layoutMode());
    setWindowHeightKeepingTop(window, height);
    // Must follow the height change, because window.rect() supplies the new height.
    panel.setGeometry(window.rect());
    panel.bottomContentBox()->hide();
    QFrame* center = panel.centerContentBox();
    const int top = TranslationViewController::kTopBoxHeight;
    // Centres the area in the space below the tool row. In a one-area window height - h is 70, so
    // the gaps above and below share 70 - kTopBoxHeight, whatever the area's height.
    center->setGeometry(center->x(), top + (height - top - h) / 2, center->width(), h);
    panel.rewriteToolScrollView()->setGeometry(
        center->x() + kToolInset, center->y(), center->width() - 2 * kToolInset, h);
}

void ORVXTranslationViewModel::updateTranslationLayout(
    TranslationViewController& panel, QWidget& window, QSize textAreaSize)
{
    // Only the height of textAreaSize is used; the width comes from the centre box.
    const int h = textAreaSize.height();
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* header :
        {static_cast<QWidget*>(panel.translationTTSButton()), static_cast<QWidget*>(panel.translationTextLabel()),
            static_cast<QWidget*>(panel.destTranslationLangButton()), static_cast<QWidget*>(panel.pullDownImgView())})
        header->show();
    const int height = 2 * (kAreaExtra + h);
    setWindowHeightKeepingTop(window, height);
    panel.setGeometry(window.rect());
    QFrame* center = panel.centerContentBox();
    center->setGeometry(center->x(), TranslationViewController::kTopBoxHeight + kAreaMargin, center->width(), h);
    panel.rewriteToolScrollView()->setGeometry(
        center->x() + kToolInset, center->y(), center->width() - 2 * kToolInset, h);
    QFrame* bottom = panel.bottomContentBox();
    // Measured up from the window's bottom edge: with h = 216 the window is 572 high and this area
    // starts at 346. The header band between the areas is then 120 - kTopBoxHeight high for any h.
    bottom->setGeometry(center->x(), height - kAreaMargin - h, center->width(), h);
    QPushButton* speech = panel.translationTTSButton();
    // QRect::bottom() is the last row inside the rectangle, so the band starts one below it.
    const int bandTop = center->geometry().bottom() + 1;
    // Centres the button in the band: for a band from 300 to 346 and a button 24 high, y is 311,
    // with 11 pixels free on either side.
    speech->move(speech->x(), (bandTop + bottom->y() - speech->height()) / 2);
    const int middle = speech->y() + speech->height() / 2;
    for (QWidget* header :
        {static_cast<QWidget*>(panel.translationTextLabel()), static_cast<QWidget*>(panel.destTranslationLangButton())})
        header->move(header->x(), middle - header->height() / 2);
    bottom->show();
}

void ORVXTranslationViewModel::detectFullOrSimpleModeFromViewController(
    TranslationViewController& panel, QWidget& window)
{
    panel.rewriteToolScrollView()->setVisible(panel.layoutMode() == TranslationViewController::LayoutRewrite);
    switch (panel.layoutMode()) {
    case TranslationViewController::LayoutTranslation:
        updateTranslationLayout(panel, window, sourceTextAreaSize());
        return;
    case TranslationViewController::LayoutRewrite:
        hideHeader(panel);
        simpleModeFromViewController(panel, window);
        return;
    default: {
        hideHeader(panel);
        QFrame* center = panel.centerContentBox();
        // Restores the full width from x = 0; the one-area layout that follows keeps the x and
        // width it finds.
        center->setGeometry(0, center->y(), kTextAreaWidth, center->height());
        panel.rewriteToolScrollView()->setGeometry(
            kToolInset, center->y(), kTextAreaWidth - 2 * kToolInset, center->height());
        simpleModeFromViewController(panel, window);
    }
    }
}

void ORVXTranslationViewModel::windowMoveOriginToAttachMainWindow(ORVXTranslationWindowController& controller)
{
    QWidget* toolBar = controller.parentWidget();
    // The class is matched by its meta-object name, which needs no header of that window. With no
    // parent, or another one, the window stays where it is.
    if (!toolBar || !toolBar->inherits("MainWindowController"))
        return;
    const QRect frame = toolBar->frameGeometry();
    controller.move(frame.left(), frame.bottom() + 1);
}

void ORVXTranslationViewModel::showAlertMsg(const QString& message, const QString& title)
{
    AlertController::showAlertWithMessage(message, title);
}
