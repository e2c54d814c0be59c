#pragma once

// The command line of ocr_read: what to read (a page, one line, or a barcode), in which language,
// from which image file.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

enum class OcrReadMode { Page, Line, Barcode };

struct OcrReadRequest {
    OcrReadMode mode = OcrReadMode::Page;
    uint32_t modeMask = 5; // English
    bool languageGiven = false; // else the default: English when it reads (defaultReadableLanguage)
    bool listLanguages = false; // --list-languages: no image is read
    uint32_t barcodeMask = 0x7FF; // every symbology
    QString imagePath;
};

// The mode mask of a language given by its number (a mode mask or a language code, decimal or
// "0x" hexadecimal), its key ("MLS_Turkish") or its name ("Turkish", "turkish"); none for a
// language the engine does not offer.
std::optional<uint32_t> languageModeMask(const QString& language);

// Reads the arguments (without the program's name): --list-languages, or [--mode page|line|barcode]
// [--language L] [--barcodes MASK] IMAGE. None with the reason in the error for arguments it cannot read.
std::optional<OcrReadRequest> parseOcrReadArguments(const QStringList& arguments, QString* error);

// The usage text.
QString ocrReadUsage();
