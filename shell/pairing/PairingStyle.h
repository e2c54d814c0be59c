#pragma once

// The look the pairing window's pages share: colours, rounded buttons, labels with one coloured part,
// the help link, and the marker of the test endpoints.
//
// Main thread only, as every widget.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QUrl>

namespace PairingStyle {

inline const QString kBackground = QStringLiteral("#EFF9FF");
inline const QString kBlue = QStringLiteral("#4BA1DF");
inline const QString kLightBlue = QStringLiteral("#49AEF2");
inline const QString kGrey = QStringLiteral("#ACACAC");
inline const QString kDisabledGrey = QStringLiteral("#C3CED5");
inline const QString kGreen = QStringLiteral("#73AE4C");
inline const QString kRed = QStringLiteral("#D63636");

// The article on connecting the pen, opened by every page's help link.
inline const QUrl kHelpArticle = QUrl(QStringLiteral("https://support.lorimel.example/articles/connect-pen"));

// A button of the given title with rounded corners of the radius, filled with the colour.
QPushButton* roundButton(const QString& title, const QString& fill, const QString& textColor, int radius = 20);
// The white button of a pale page: bold blue title, a blue border, rounded like roundButton.
QPushButton* outlinedButton(const QString& title);
// A flat, underlined link-like button.
QPushButton* linkButton(const QString& title, int pointSize);
// The text with the first occurrence of part in the colour; centred, word-wrapped, plain text escaped.
QLabel* labelWithColouredPart(const QString& text, const QString& part, const QString& colour, int pointSize);
// The help link that opens kHelpArticle in the default browser.
QPushButton* helpLink(const QString& titleKey);
// "Test WebSocket + API", "Test WebSocket", "Test API", or empty while the regular endpoints serve.
QString testMarkerText();
// A small red label with testMarkerText(); hidden when that is empty.
QLabel* testMarker();

} // namespace PairingStyle
