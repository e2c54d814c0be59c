/*
 * Reads an image through the OCR controller and turns whatever comes back into a status with a
 * text. A request enters at readAsAsked, which settles the language and then hands over to
 * readWithFacade, where the file is loaded and the mode picks the controller call. The language
 * list is rebuilt from the controller's table on each call, and the default language is chosen
 * from it.
 */
#include "tools/ocr_read/OcrRead.h"

#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "ocr/interface/OcrLanguageTables.h"
#include "tools/ocr_read/ImageFileReader.h"
#include "tools/ocr_read/PageText.h"

#include <algorithm>

#include <QStringList>

namespace {

constexpr uint32_t kLanguageCodeBits = 0x7F;
constexpr uint32_t kEnglish = 5;
const QString kKeyPrefix = QStringLiteral("MLS_");

// "Russian" for a mask of Russian; the key's name without its direction.
QString languageNameOf(uint32_t modeMask)
{
    // Masking first drops the direction bits, so 0x1012 is looked up as 0x12, which is 18.
    QString key = OcrLanguageTables::stringFromModeMask(modeMask & kLanguageCodeBits);
    if (key.startsWith(kKeyPrefix))
        key.remove(0, kKeyPrefix.size());
    return key.isEmpty() ? QStringLiteral("language %1").arg(modeMask & kLanguageCodeBits) : key;
}

OcrReadOutcome outcomeOf(const std::optional<QString>& text, const QString& nothing)
{
    // Text of nothing but white space counts as nothing read; other text is passed on untrimmed.
    if (!text || text->trimmed().isEmpty())
        return {OcrReadOutcome::NothingRead, nothing};
    return {OcrReadOutcome::Read, *text};
}

} // namespace

OcrReadOutcome readWithFacade(const OcrReadRequest& request)
{
    QString error;
    const QImage image = readImageFile(request.imagePath, &error);
    if (image.isNull())
        return {OcrReadOutcome::Failed, error};
    CXOCRController& controller = CXOCRController::sharedInstance();
    switch (request.mode) {
    case OcrReadMode::Page: {
        const auto model = controller.contextModelWithImage(image, request.modeMask);
        // A missing model and a model without text end in the same NothingRead outcome.
        return outcomeOf(model ? std::optional<QString>(pageTextOf(*model)) : std::nullopt,
            QStringLiteral("no text found on the page"));
    }
    case OcrReadMode::Line: {
        // Interpolation on: small text is read at twice its size, as the engine finds it small.
        const auto phrases = CXOCRController::recogPhraseWithImage(image, request.modeMask, 1);
        QStringList texts;
        // Absent phrases become an empty list, whose join is empty and so gives NothingRead.
        for (const CXPhraseInfo& phrase : phrases.value_or(QList<CXPhraseInfo>()))
            texts.append(phrase.phraseString);
        return outcomeOf(texts.join(u' '), QStringLiteral("no text found on the line"));
    }
    case OcrReadMode::Barcode:
        return outcomeOf(controller.recognizeImage(image, request.barcodeMask), QStringLiteral("no barcode found"));
    }
    // Reached only by a mode value outside the enum, since each case returns.
    return {OcrReadOutcome::Failed, QStringLiteral("unknown mode")};
}

QList<ReadableLanguage> readableLanguages()
{
    QList<ReadableLanguage> languages;
    const QMap<QString, uint32_t>& offered = CXOCRController::sharedInstance().dictionaryOfAvailableOCRLanguages();
    for (auto it = offered.cbegin(); it != offered.cend(); ++it) {
        const uint32_t code = it.value() & kLanguageCodeBits;
        const bool listed = std::any_of(languages.cbegin(), languages.cend(),
            [code](const ReadableLanguage& language) { return (language.modeMask & kLanguageCodeBits) == code; });
        // A code is taken once, from the first key in the map's order whose mask reads; a mask
        // that does not read leaves the code open for a later key.
        if (!listed && ocrLanguageReads(it.value()))
            languages.append({languageNameOf(it.value()), code, it.value()});
    }
    // The map is ordered by key, so the order by code has to be made here.
    std::sort(languages.begin(), languages.end(),
        [](const ReadableLanguage& a, const ReadableLanguage& b) { return a.code < b.code; });
    return languages;
}

std::optional<uint32_t> defaultReadableLanguage()
{
    const QList<ReadableLanguage> languages = readableLanguages();
    for (const ReadableLanguage& language : languages)
        if (language.code == kEnglish)
            return language.modeMask;
    // The list is sorted, so the front is the lowest code.
    return languages.isEmpty() ? std::nullopt : std::optional(languages.front().modeMask);
}

OcrReadOutcome readAsAsked(OcrReadRequest request)
{
    if (request.mode != OcrReadMode::Barcode) {
        // With no readable language the request keeps its own mask, which the next check then
        // judges.
        if (!request.languageGiven)
            request.modeMask = defaultReadableLanguage().value_or(request.modeMask);
        if (!ocrLanguageReads(request.modeMask))
            return {OcrReadOutcome::NotReadYet,
                QStringLiteral("%1 cannot be read yet: the engine has no recogniser for it "
                               "(ocr_read --list-languages prints the languages it reads)")
                    .arg(languageNameOf(request.modeMask))};
    }
    return readWithFacade(request);
}
