#pragma once

// The application's one door into the OCR engine. The engine keeps its data folder, language data,
// mapped files and StarDict index process-wide and is not reentrant; the shared controller turns
// the engine's buffers and result codes into strings, lists and errors, and holds its engine lock
// for every call into the engine. It is also the dictionary's word services (OcrWordServices),
// which start-up installs (installOcrEngine in OcrEngineSetup.h).
//
// Threads: any thread may call any member. Every operation that reaches the engine holds
// engineLock() from entry to return, the recognition operations on files and pen-camera pictures
// too, since the engine's state is process-wide; the lock is recursive, so an operation may run
// another under it. The language-table operations read constant data and take no lock. Only the
// cancel request (OcrRequestCancel) is made without the lock.
//
// Recognition: an image is handed to the engine as its RGBA pixels at its pixel size, rows bottom
// first; results are rectangles in image pixels, rows from the top. A failing entry point gives an
// empty answer (false for the binarisation), as does a null image. While a page model is
// recognised, kRecognizeImageProcessNotification is posted on the default notification centre for
// every block and line, in order, on the recognising thread with the lock held.
//
// Errors: domain "CXOCRController", code 2, the message as failure reason and the reporting source
// line; an error already in the slot is replaced. The word services report failure by an empty
// answer without an error.

#include "dictionary/core/OcrWordServices.h"
#include "foundation/core/BitmapPTR.h"
#include "ocr/interface/OcrRecognitionEntries.h"
#include "ocr/interface/pagemodel/CXPhraseInfo.h"
#include "ocr/interface/pagemodel/ContextModel.h"
#include "ocr/interface/pagemodel/LineModel.h"
#include "ocr/interface/pagemodel/WordModel.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <optional>

class CXOCRController final : public OcrWordServices {
public:
    // Created on first use, which points the engine's data folder at dataFolderPath(); lives until
    // the process ends.
    static CXOCRController& sharedInstance();

    // The folder the engine reads its data files from (word dictionaries, root-word lists, code
    // tables, phrase data): the resources shipped beside the program, ending in "/".
    static QString dataFolderPath();

    // Held for every call into the engine, also by callers outside the controller that change the
    // engine's state (the assembly of its stages at start-up).
    std::recursive_mutex& engineLock() { return m_lock; }

    // Language table: "MLS_" key -> mode mask of the 37 languages the engine offers.
    const QMap<QString, uint32_t>& dictionaryOfAvailableOCRLanguages() const;
    // Its keys, sorted ordinally ("MLS_Arabic" first, "MLS_Vietnamese" last).
    static const QStringList& arrayOfAvailableOCRLanguages();
    // The language table's mask of a key; 5 (English) for a key the table lacks.
    static uint32_t modeMaskFromLanguageID(const QString& mlsLanguageID);
    // The "MLS_" key of a mode mask; empty for a language code without a key.
    static QString stringFromModeMask(uint32_t modeMask);
    // The mask of the first of 41 keys whose display name equals the given key's; 0 when none does.
    // Takes no lock.
    qint32 modeMaskFromString(const QString& mlsLanguageID) override;

    // The base form of a word in the mode's language (loading its language data and releasing it
    // again); empty when the word has none or the language data cannot be loaded.
    std::optional<QString> prototypeWordFromString(const QString& word, qint32 modeMask) override;
    // Words that begin with the prefix, shortest first, at most maxPredictionCount of them (a count
    // above 32,767 asks for 32,767, one below 1 for none); empty when the language data cannot be
    // loaded or the prefix cannot be predicted.
    std::optional<QStringList> prefixStringWithString(
        const QString& prefix, quint32 modeMask, qint64 maxPredictionCount);
    // The text of a character code: a code of the engine's private-use table becomes its
    // supplementary character (two UTF-16 units), any other code itself; 0 gives an empty text.
    std::optional<QString> stringConvertedToSurrogateFromWord(char16_t word);
    // "OcrEngine Version : " and the engine's version.
    QString versionNumber();

    // Writes the engine's sorted index of a StarDict ".idx" file.
    bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error) override;
    // Maps a sorted index and its ".dict" file engine-wide until closeStarDictFileMapping(); while
    // mapped, base forms consult it first and prediction predicts from it. A pair that cannot be
    // mapped is an error naming both files.
    bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error) override;
    void closeStarDictFileMapping() override;
    // The definition of the phrase in the mapped dictionary (zero bytes as line feeds); empty with
    // an error when the phrase is empty or not found.
    std::optional<QString> dictionaryResultFromStarDictWithSourcePhrase(const QString& sourcePhrase, ErrorPtr* error);
    // The definitions of up to three index words that match the phrase, the one in the phrase's own
    // case first; empty with an error when none matches.
    std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* error) override;

    // ---- Recognition ----

    static inline const QString kRecognizeImageProcessNotification
        = QStringLiteral("CXOCRController_RecognizeImageProcessNotification");

    // The page, phrase, snapshot and pen-camera entry points the operations call; installed at
    // start-up, replaced by tests.
    void setRecognitionEntries(const OcrRecognitionEntries& entries);

    // The characters of the one phrase of a pen-camera picture, with the turn that set its text
    // upright in the angle slot (0, 90, 180 or 270); rectangles of a quarter-turned text transposed.
    std::optional<QList<CXPhraseInfo>> recognizeSinglePhraseWithImage(
        const QImage& image, uint32_t modeMask, int32_t orientation, double* detectedImageRotateAngle);
    // The same for diagnostics: writes a description of the call into an empty detail slot and,
    // with the save flag, the RGBA pixels and the result buffer to the paths given; no angle,
    // rectangles transposed for the vertical orientation (1033).
    std::optional<QList<CXPhraseInfo>> recogSinglePhraseWithImage(const QImage& image, uint32_t modeMask,
        int32_t orientation, QString* parameterDetail, bool saveToFiles, const QString& pathOfImageRaw,
        const QString& pathOfSDKResult);
    // The phrase at point 1 (when its x is above 0 and point 2's x is not) or the phrases between
    // the two points; the chosen line's height and the first word's rectangle into the slots given.
    // With interpolation (above 0) the picture is read at twice its size: always for one point,
    // when its text is small for two; without it, at its own size.
    std::optional<QList<CXPhraseInfo>> recognizePhraseWithImage(const QImage& image, const QPointF& coordinate1,
        const QPointF& coordinate2, uint32_t modeMask, int32_t enableInterpolation, qint64* lineHeight,
        QRectF* firstWordRect);
    // Every phrase of the image; with interpolation (above 0) small text is read at twice its size,
    // without it the image is read at its own size.
    static std::optional<QList<CXPhraseInfo>> recogPhraseWithImage(
        const QImage& image, uint32_t modeMask, int32_t enableInterpolation);
    // The page model of the image, posting progress. A non-empty clip rectangle must lie inside the
    // image (else none); the whole image is recognised either way.
    std::optional<ContextModel> contextModelWithImage(const QImage& image, uint32_t modeMask, const QRectF& clipRect);
    std::optional<ContextModel> contextModelWithImage(const QImage& image, uint32_t modeMask);
    // The text of a one-dimensional barcode; the symbology bits are the mask's low 16 bits.
    std::optional<QString> recognizeImage(const QImage& image, uint32_t withBarcodeMode);
    // The characters of the first line of an outside box list, regrouped over the image.
    std::optional<QList<CXPhraseInfo>> extractLineRectDataFromImage(
        const QImage& image, int32_t orientation, uint32_t modeMask, const QList<uint16_t>& abbyyResult);

    // Snapshot and pen-camera operations over image files (JPEG or BMP, read by the engine).
    std::optional<QList<LineModel>> snapshptRecognizeFromImageFile(const QString& imageFile, uint32_t modeMask);
    std::optional<QString> snapshptRecognizeSinglePhraseFromImageFile(
        const QString& imageFile, const QPointF& corrdinate, uint32_t modeMask);
    std::optional<WordModel> penCameraCalibrateAndPracticeFromImageFilePath(const QString& path, uint32_t modeMask);
    std::optional<WordModel> penCameraCalibrateAndPracticeFromImageFilePath(
        const QString& path, uint32_t modeMask, const QPointF& corrdinate);
    // The angle slot receives 0: the entry point answers a line height, not a turn.
    std::optional<WordModel> penCameraCalibrateAndPracticeFromImageFilePath(
        const QString& path, uint32_t modeMask, const QPointF& corrdinate, double* rotateAngle);
    std::optional<WordModel> penCameraRecognizeSinglePhraseFromImageFilePath(
        const QString& path, uint32_t modeMask, const QPointF& corrdinate, QImage* binaryImageResult);
    std::optional<WordModel> penCameraRecognizeSinglePhraseFromImageFilePath(const QString& path, uint32_t modeMask,
        const QPointF& corrdinate, QImage* binaryImageResult, double* rotateAngle);

    // The same over images, through a private temporary JPEG file deleted after use, with the
    // image-source bits of the mode set (0x200000 snapshot, 0x100000 pen camera, 0x103000 pen
    // camera with lines of either direction).
    static std::optional<QList<LineModel>> snapshptRecognizeFromSnapshotFile(
        const QString& imageFile, uint32_t modeMask);
    static std::optional<QList<LineModel>> snapshptRecognizeFromImage(const QImage& image, uint32_t modeMask);
    static std::optional<QString> snapshotRecognizeSinglePhraseFromImageFile(
        const QString& imageFile, const QPointF& corrdinate, uint32_t modeMask);
    static std::optional<QString> snapshotRecognizeSinglePhraseFromImage(
        const QImage& image, const QPointF& corrdinate, uint32_t modeMask);
    static std::optional<WordModel> penCameraCalibrateAndPracticeFromImage(const QImage& image, uint32_t modeMask);
    static std::optional<WordModel> penCameraCalibrateAndPracticeFromImage(
        const QImage& image, uint32_t modeMask, const QPointF& corrdinate);
    static std::optional<WordModel> penCameraRecognizeSinglePhraseFromImage(const QImage& image, uint32_t modeMask,
        const QPointF& corrdinate, QImage* binaryImageResult, double* rotateAngle);
    // Writes the image as JPEG into a new private temporary file (its point size when its pixel
    // ratio is not 1) and answers its path; the caller deletes the file. Empty on failure.
    static QString imageFilePathStringFromNSImage(const QImage& image);

    // ---- Binarisation ----

    // Fills an empty record with a 1-bit bitmap of the clip (doubled each way with interpolation),
    // the image's pixels binarised; the caller releases it with freeBinarizationBitmap, also after
    // false when its header is set. False for a record that already holds a bitmap, a clip that is
    // empty or not inside the image, or data that does not hold imageSize's pixels.
    bool getBinarizationBitmap(BitmapPTR* bitmap, const QImage& image, const QRectF& clipRect, int32_t interpolation);
    bool getBinarizationBitmap(BitmapPTR* bitmap, const QByteArray& rgbaData, const QSizeF& imageSize,
        const QRectF& clipRect, int32_t interpolation);
    void freeBinarizationBitmap(BitmapPTR* bitmap);
    static QImage binarizeImageFromImage(const QImage& image);
    static QImage binarizeImageFromImage(const QImage& image, bool interpolation);

    // A new record holding a copy of the BMP file's picture, bottom-up, read by the engine's BMP
    // reader; the caller's bytes are not changed. None for bytes that are not a BMP file the engine
    // reads. Released with freeBinarizationBitmap.
    std::optional<BitmapPTR> imageMemoryFromImageData(const QByteArray& imageData);

    // Does nothing but take the lock.
    void saveImageToFile(const QVariant& image, const QVariant& phraseInfo, const QVariant& optionInfo);
    // 2 when the mode's low byte is below 5, else 1.
    static int16_t documentAnalysisLanguageByModeMask(uint32_t modeMask);

private:
    CXOCRController();

    std::recursive_mutex m_lock;
    OcrRecognitionEntries m_entries; // under m_lock
};
