/*
 * Cuts the translation out of a fetched page by searching for fixed markup, without parsing the
 * HTML. It collects the matching divisions one after another into one text, and only if there is
 * none does it look for the older result box. Both paths decode entities and turn breaks into line
 * feeds.
 */
#include "dictionary/online/GoogleMobilePage.h"

#include "dictionary/online/OnlineTextParsing.h"
#include "foundation/text/StringAdditions.h"

#include <array>

namespace {

const QString kDivisionEnd = QStringLiteral("</div>");
// The divisions of a mobile page that hold the translation, tried in this order at each step.
const std::array<QString, 3> kTranslationDivisions {QStringLiteral("<div dir=\"ltr\" class=\"t0\">"),
    QStringLiteral("<div dir=\"rtl\" class=\"t0\">"), QStringLiteral("<div class=\"result-container\">")};
const QString kBreak = QStringLiteral("<br>");

} // namespace

namespace GoogleMobilePage {

QString translatedText(const QString& page)
{
    Range range {0, page.size()};
    QString text;
    bool found = false;
    for (;;) {
        QString stretch;
        for (const QString& division : kTranslationDivisions) {
            // The loop ends only when no division matches, so it relies on this call moving the
            // shared range past each stretch it returns.
            stretch = OnlineTextParsing::parsingString(page, division, QString(), kDivisionEnd, range, true);
            if (!stretch.isNull())
                break;
        }
        if (stretch.isNull())
            break;
        text += StringAdditions::stringReplacingHtmlSpecialCharacters(stretch).replace(kBreak, QStringLiteral("\n"));
        // A flag is kept because a matched division may be empty, and a match of any length rules
        // out the older layout.
        found = true;
    }
    if (found)
        return text;

    // The second search needs a range of its own covering the whole page, as the first one was
    // handed to the searches above.
    Range whole {0, page.size()};
    const QString box = OnlineTextParsing::parsingString(
        page, QStringLiteral("<span id=result_box"), QStringLiteral(">"), QStringLiteral("</span>"), whole, true);
    if (box.isEmpty())
        return QString();
    // Breaks are replaced before decoding, so a "<br>" that the text itself spells with entities
    // stays as text.
    return StringAdditions::stringReplacingHtmlSpecialCharacters(QString(box).replace(kBreak, QStringLiteral("\n")));
}

} // namespace GoogleMobilePage
