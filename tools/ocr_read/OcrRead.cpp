#include "tools/ocr_read/OcrRead.h"

#include "ocr/interface/CXOCRController.h"
#include "tools/ocr_read/ImageFileReader.h"

#include <QStringList>

namespace {

OcrReadOutcome outcomeOf(const std::optional<QString>& text, const QString& nothing)
{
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
        return outcomeOf(model ? std::optional<QString>(model->contextString()) : std::nullopt,
            QStringLiteral("no text found on the page"));
    }
    case OcrReadMode::Line: {
        // Interpolation on: small text is read at twice its size, as the engine finds it small.
        const auto phrases = CXOCRController::recogPhraseWithImage(image, request.modeMask, 1);
        QStringList texts;
        for (const CXPhraseInfo& phrase : phrases.value_or(QList<CXPhraseInfo>()))
            texts.append(phrase.phraseString);
        return outcomeOf(texts.join(u' '), QStringLiteral("no text found on the line"));
    }
    case OcrReadMode::Barcode:
        return outcomeOf(controller.recognizeImage(image, request.barcodeMask), QStringLiteral("no barcode found"));
    }
    return {OcrReadOutcome::Failed, QStringLiteral("unknown mode")};
}
