// Feeds arbitrary bytes to the readers of an imported StarDict dictionary's files: as an ".ifo"
// file to the name reader, as dictzip'd data or a gzip'd index to the inflater, as a compressed tar
// archive to the decompression and the extraction, in memory and streamed (into folders of the
// process's own, which must hold nothing but plain files and folders afterwards), and as entries to
// the HTML formatting, whose output must be free of markup but for its own line breaks.

#include "FuzzDataFolder.h"

#include "dictionary/stardict/ArchiveExtraction.h"
#include "dictionary/stardict/DictZip.h"
#include "dictionary/stardict/StarDictDataParsingController.h"
#include "dictionary/stardict/StarDictEntryFormat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

constexpr qint64 kFuzzSizeCap = 1 << 24;

void checkExtractedFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_regular_file(ignored) && !it->is_directory(ignored))
            __builtin_trap(); // a link or a device was made
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFuzzFile("fuzz.ifo", data, size);
    writeFuzzFile("fuzz.tar.bz2", data, size);
    const QString folder = QString::fromStdString(fuzzDataFolder().string());

    StarDictDataParsingController controller;
    ErrorPtr error;
    controller.dictionaryNameFromIfoFile(folder + QStringLiteral("/fuzz.ifo"), &error);

    QString failure;
    DictZip::inflateFile(
        folder + QStringLiteral("/fuzz.ifo"), folder + QStringLiteral("/fuzz.dict"), &failure, kFuzzSizeCap);

    const QString archive = folder + QStringLiteral("/fuzz.tar.bz2");
    if (const std::optional<QByteArray> tar = ArchiveExtraction::decompressedFile(archive, &failure, kFuzzSizeCap))
        ArchiveExtraction::extractTar(*tar, folder + QStringLiteral("/out"), {}, &failure, kFuzzSizeCap);
    ArchiveExtraction::extractCompressedTar(archive, folder + QStringLiteral("/streamed"), {}, &failure, kFuzzSizeCap);
    ArchiveExtraction::extractTar(bytes, folder + QStringLiteral("/raw"), {}, &failure, kFuzzSizeCap);
    checkExtractedFolder(fuzzDataFolder());

    const QString html = StarDictEntryFormat::htmlOfEntries(QString::fromUtf8(bytes).split(QChar(u'\0')));
    if (QString(html).remove(QStringLiteral("<br>")).contains(u'<'))
        __builtin_trap();
    removeFuzzFiles();
    return 0;
}
