/*
 * Builds the pairing pages' widgets without a parent, so the caller must put each one into a
 * layout or delete it. The outlined button extends the round one's style sheet, and the help link
 * wraps the link button. The test marker reads the settings once, when it is built, and does not
 * follow later changes.
 */
#include "shell/pairing/PairingStyle.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/text/StringAdditions.h"
#include "shell/pairing/PairingEndpoints.h"
#include "shell/preferences/PreferenceController.h"

#include <QDesktopServices>

namespace PairingStyle {

QPushButton* roundButton(const QString& title, const QString& fill, const QString& textColor, int radius)
{
    auto* button = new QPushButton(title);
    // Twice the radius leaves room for the corners above and below: 40 pixels for the default 20.
    button->setMinimumHeight(2 * radius);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: %3px; padding: 0 24px; }"
                       "QPushButton:disabled { background: %4; }")
            .arg(fill, textColor, QString::number(radius), kDisabledGrey));
    return button;
}

QPushButton* outlinedButton(const QString& title)
{
    QPushButton* button = roundButton(title, QStringLiteral("white"), kBlue);
    // The border rule is appended to the existing sheet, since setStyleSheet replaces the whole of
    // it and would drop the fill and the radius.
    button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { border: 2px solid %1; }").arg(kBlue));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

QPushButton* linkButton(const QString& title, int pointSize)
{
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSize(pointSize);
    font.setUnderline(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(kBlue));
    return button;
}

QLabel* labelWithColouredPart(const QString& text, const QString& part, const QString& colour, int pointSize)
{
    // Text and part are escaped alike before the search, so a part with & or < still matches.
    QString html = text.toHtmlEscaped();
    const QString escapedPart = part.toHtmlEscaped();
    // An empty part would match at 0 and insert an empty span; -1 leaves the text in one colour.
    const qsizetype at = escapedPart.isEmpty() ? -1 : html.indexOf(escapedPart);
    if (at >= 0)
        html.replace(
            at, escapedPart.size(), QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, escapedPart));
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

QPushButton* helpLink(const QString& titleKey)
{
    QPushButton* link = linkButton(StringAdditions::localized(titleKey), 16);
    QObject::connect(link, &QPushButton::clicked, link, [] { QDesktopServices::openUrl(kHelpArticle); });
    return link;
}

QString testMarkerText()
{
    const bool relay = PreferenceController::connectionByTestSocketServer();
    // Whole strings are compared, so a service URL that differs by a trailing slash does not count
    // as the test one.
    const bool api = CXAIAsistantPreferenceController::connectURLLink() == PairingEndpoints::testServiceURL();
    if (relay && api)
        return QStringLiteral("Test WebSocket + API");
    if (relay)
        return QStringLiteral("Test WebSocket");
    if (api)
        return QStringLiteral("Test API");
    return QString();
}

QLabel* testMarker()
{
    auto* marker = new QLabel(testMarkerText());
    marker->setStyleSheet(QStringLiteral("color: %1;").arg(kRed));
    marker->setVisible(!marker->text().isEmpty());
    return marker;
}

} // namespace PairingStyle
