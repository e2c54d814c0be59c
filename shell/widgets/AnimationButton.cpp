/*
 * Steps through the frames of a GIF as the button's icon. The constructor loads the frames and
 * connects the timer to updateImage, but the timer first runs when startAnimating finds frames.
 * The tool tip doubles as state: isRetryTip compares it with the localized retry text to decide
 * whether enter and leave events switch the gradient flag that paintEvent reads.
 */
#include "shell/widgets/AnimationButton.h"

#include "foundation/text/StringAdditions.h"
#include "platform/core/Bundle.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

AnimationButton::AnimationButton(QWidget* parent)
    : QPushButton(parent)
{
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationButton::updateImage);
    const QString gif = Bundle::mainBundle().pathForResource(QStringLiteral("img_sound-wave"), QStringLiteral("gif"));
    if (!gif.isEmpty())
        setGIFWithURL(QUrl::fromLocalFile(gif));
}

void AnimationButton::setGIFWithURL(const QUrl& url)
{
    // The index goes back to 0 along with the old frames, so a shorter new list is not read past
    // its end.
    m_gifImages.clear();
    m_currentFrameIndex = 0;
    QImageReader reader(url.toLocalFile());
    // read gives a null image after the last frame or on an error; either ends the loop and keeps
    // the frames read so far.
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        m_gifImages.append(frame);
}

void AnimationButton::startAnimating()
{
    m_btnTooltip = toolTip();
    setToolTip(QString());
    m_timer.stop();
    if (!m_gifImages.isEmpty())
        m_timer.start();
}

void AnimationButton::stopAnimation()
{
    setToolTip(m_btnTooltip);
    m_timer.stop();
}

void AnimationButton::updateImage()
{
    // Without frames the modulo below would divide by zero.
    if (m_gifImages.isEmpty())
        return;
    const QImage& frame = m_gifImages.at(m_currentFrameIndex);
    setIcon(QIcon(QPixmap::fromImage(frame)));
    setIconSize(frame.size());
    m_currentFrameIndex = (m_currentFrameIndex + 1) % m_gifImages.size();
}

bool AnimationButton::isRetryTip() const
{
    return toolTip() == StringAdditions::localized(QStringLiteral("MLS_BtnRetry"));
}

void AnimationButton::enterEvent(QEnterEvent* event)
{
    if (isRetryTip()) {
        m_showsGradient = false;
        setCursor(Qt::PointingHandCursor);
        update();
    }
    QPushButton::enterEvent(event);
}

void AnimationButton::leaveEvent(QEvent* event)
{
    if (isRetryTip()) {
        m_showsGradient = true;
        setCursor(Qt::ArrowCursor);
        update();
    }
    QPushButton::leaveEvent(event);
}

void AnimationButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (m_showsGradient) {
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, QColor(QStringLiteral("#FFFFFF")));
        gradient.setColorAt(1, QColor(QStringLiteral("#4BA1DF")));
        painter.fillRect(rect(), gradient);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // Drawing just the label, marked flat, leaves the gradient visible where a button frame would
    // cover it.
    option.features |= QStyleOptionButton::Flat;
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
