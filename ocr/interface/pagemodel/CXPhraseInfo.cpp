/*
 * Converts a phrase and its rectangle to a property-list map and back, and compares and describes
 * phrases. Writing goes through rectText, whose text form rectOfText parses again, so the two must
 * agree on the format. Reading never fails as a whole: each unusable entry falls back to its own
 * default while the other is kept.
 */
#include "ocr/interface/pagemodel/CXPhraseInfo.h"

#include "platform/core/StringFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <utility>

namespace {

const QString kPhraseString = QStringLiteral("phraseString");
const QString kPhraseRect = QStringLiteral("phraseRect");

// The shortest text that reads back as the same number.
QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Shortest-form numbers let a finite rectangle survive the round trip exactly: x 10, y 20.5, width
// 30, height 40 becomes "{{10, 20.5}, {30, 40}}".
QString rectText(const QRectF& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()), numberText(rect.height()));
}

// The four numbers of "{{x, y}, {width, height}}"; a zero rectangle when the text does not hold
// four finite numbers in that form.
QRectF rectOfText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*,\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QRectF();
    std::array<double, 4> values {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Capture 0 is the whole match, so the four numbers are captures 1 to 4.
        values[static_cast<size_t>(i)] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[static_cast<size_t>(i)]))
            return QRectF();
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

} // namespace

CXPhraseInfo::CXPhraseInfo(QString string, const QRectF& rect)
    : phraseString(std::move(string))
    , phraseRect(rect)
{
}

CXPhraseInfo CXPhraseInfo::initWithSerialization(const QVariantMap& serialization)
{
    const QVariant string = serialization.value(kPhraseString);
    const QVariant rect = serialization.value(kPhraseRect);
    // The stored type is tested first because QVariant would otherwise convert, turning a number
    // under the key into a text.
    return CXPhraseInfo(string.typeId() == QMetaType::QString ? string.toString() : QString(),
        rect.typeId() == QMetaType::QString ? rectOfText(rect.toString()) : QRectF());
}

QVariantMap CXPhraseInfo::serialize() const
{
    QVariantMap serialization {{kPhraseRect, rectText(phraseRect)}};
    // Tests for null, not for empty: an empty but non-null string is still written, so it stays
    // distinct from a missing one.
    if (!phraseString.isNull())
        serialization.insert(kPhraseString, phraseString);
    return serialization;
}

QString CXPhraseInfo::description() const
{
    return StringFormat::format(QStringLiteral("x:%.1f y:%.1f w:%.1f h:%.1f (Phrase:%@)"), phraseRect.x(),
        phraseRect.y(), phraseRect.width(), phraseRect.height(), phraseString);
}

bool CXPhraseInfo::isEqualToCXPhraseInfo(const CXPhraseInfo& other) const
{
    // Exact, unlike QRectF's comparison, which allows for rounding.
    const auto exact = [](const QRectF& a, const QRectF& b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    };
    // QString treats two null strings as equal, so without the null test phrases lacking a text
    // would match whenever their rectangles did.
    return !phraseString.isNull() && exact(phraseRect, other.phraseRect) && phraseString == other.phraseString;
}
