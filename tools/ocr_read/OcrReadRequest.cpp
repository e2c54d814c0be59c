/*
 * Turns the command line into a request, or into a reason why it cannot be one. The parser walks
 * the arguments once, filling a request that starts from its defaults, and stops at the first bad
 * one. A language is resolved to its mask during that walk, against the controller's table of
 * offered languages, so an unknown one is refused before an image is opened.
 */
#include "tools/ocr_read/OcrReadRequest.h"

#include "ocr/core/LanguageRows.h"
#include "ocr/interface/CXOCRController.h"

namespace {

const QString kKeyPrefix = QStringLiteral("MLS_");
constexpr uint32_t kLanguageCodeBits = 0x7F;

// The whole text has to be a number: "0x1012" gives 4114, while "12a", "-1" and a lone "0x" give
// none. Without the prefix the base is ten, so "010" is 10 and not octal.
std::optional<uint32_t> numberOf(const QString& text)
{
    bool ok = false;
    const uint32_t value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                                      : text.toUInt(&ok, 10);
    return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

} // namespace

std::optional<uint32_t> languageModeMask(const QString& language)
{
    const QMap<QString, uint32_t>& offered = CXOCRController::sharedInstance().dictionaryOfAvailableOCRLanguages();
    // Numbers are tried first; only text that is not one is looked up as a key or name.
    if (const auto number = numberOf(language)) {
        // A bare code takes the mask the table gives its language (with its direction bits for
        // Chinese and Japanese); a whole mask stands as it is.
        const uint32_t code = *number & kLanguageCodeBits;
        // The low seven bits find the language. 16 is no larger than 0x7F, so the table's mask for
        // code 16 is returned; 0x1012 has code 18 and higher bits too, so it comes back unchanged
        // if code 18 is offered.
        for (auto it = offered.cbegin(); it != offered.cend(); ++it)
            if ((it.value() & kLanguageCodeBits) == code)
                return *number > kLanguageCodeBits ? *number : it.value();
        // Codes that no key offers (letters and digits, 26 and 29) stand as they are when a
        // recogniser reads them; whether it is installed is asked when the image is read.
        if (code < kLanguageRows.size() && kLanguageRows[code].recognizer)
            return *number;
        return std::nullopt;
    }
    // Both spellings meet in one key: "polish" becomes "MLS_polish", which matches "MLS_Polish"
    // because the comparison ignores case.
    const QString key = language.startsWith(kKeyPrefix, Qt::CaseInsensitive) ? language : kKeyPrefix + language;
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return std::nullopt;
}

std::optional<OcrReadRequest> parseOcrReadArguments(const QStringList& arguments, QString* error)
{
    OcrReadRequest request;
    // The error pointer may be null; the caller then learns only that parsing failed.
    auto fail = [error](const QString& reason) {
        if (error != nullptr)
            *error = reason;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool option = argument.startsWith(QStringLiteral("--"));
        if (argument == QStringLiteral("--list-languages")) {
            // The walk goes on, so later arguments are still checked even though no image is
            // needed.
            request.listLanguages = true;
            continue;
        }
        // Only a leading "--" marks an option; a word with a single dash is taken as the image
        // path.
        if (!option) {
            if (!request.imagePath.isEmpty())
                return fail(QStringLiteral("more than one image: %1").arg(argument));
            request.imagePath = argument;
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(argument));
        // The increment consumes the value, so the loop does not see it again as an argument. A
        // repeated option overwrites the earlier value.
        const QString value = arguments[++i];
        if (argument == QStringLiteral("--mode")) {
            if (value == QStringLiteral("page"))
                request.mode = OcrReadMode::Page;
            else if (value == QStringLiteral("line"))
                request.mode = OcrReadMode::Line;
            else if (value == QStringLiteral("barcode"))
                request.mode = OcrReadMode::Barcode;
            else
                return fail(QStringLiteral("unknown mode: %1 (page, line or barcode)").arg(value));
        } else if (argument == QStringLiteral("--language")) {
            const auto mask = languageModeMask(value);
            if (!mask)
                return fail(QStringLiteral("unknown language: %1").arg(value));
            request.modeMask = *mask;
            // Tells an explicit English from the default mask, which has the same code; without it
            // readAsAsked would replace the language asked for.
            request.languageGiven = true;
        } else if (argument == QStringLiteral("--barcodes")) {
            const auto mask = numberOf(value);
            // Zero would select no symbology, and 0x10000 is the first value refused at the upper
            // end.
            if (!mask || *mask == 0 || *mask > 0xFFFF)
                return fail(QStringLiteral("a barcode mask is a number from 1 to 0xFFFF: %1").arg(value));
            request.barcodeMask = *mask;
        } else {
            return fail(QStringLiteral("unknown option: %1").arg(argument));
        }
    }
    // Checked after the walk because the image and the options may come in any order.
    if (request.imagePath.isEmpty() && !request.listLanguages)
        return fail(QStringLiteral("no image given"));
    return request;
}

QString ocrReadUsage()
{
    return QStringLiteral(
        "usage: ocr_read [--mode page|line|barcode] [--language CODE|NAME] [--barcodes MASK] IMAGE\n"
        "       ocr_read --list-languages\n"
        "Reads the image (JPEG, BMP or any format Qt reads) through the OCR engine and prints its text.\n"
        "  --list-languages  prints the languages the engine reads today, one a line with its code;\n"
        "              a language it offers but does not read yet is refused\n"
        "  --mode      page: the page in reading order, a blank line between blocks and paragraphs\n"
        "              (default); line: the phrases of a one-line image;\n"
        "              barcode: a one-dimensional barcode\n"
        "  --language  a language code or mode mask (16, 0x1012; letters and digits by code: 26, 29),\n"
        "              a key (MLS_Polish) or a name (Polish);\n"
        "              English when not given (the first language listed while English does not read)\n"
        "  --barcodes  the symbologies to read, as a bit mask (default 0x7FF: all)\n"
        "Exit status: 0 text printed, 1 nothing read, 2 bad arguments or an image that cannot be read,\n"
        "3 a language the engine does not read yet.\n");
}
