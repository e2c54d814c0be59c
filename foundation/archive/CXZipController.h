#pragma once

// Packs a folder into a password-protected archive, unpacks such an archive, and measures what a
// folder would contribute to one.
//
// Two families of entry points: the zip entry points write and read nothing (they only report
// completion), and the 7z entry points write and extract real 7z archives (LZMA2, solid, level 9,
// data and entry names encrypted with AES-256 under a non-empty password, no times stored).
// Entry names are the archive's base name followed by the item's path below the source folder with
// every "/" replaced by "<++>": logs/a.txt packed into Report.7z is the entry "Reportlogs<++>a.txt".
//
// Every operation runs on the calling thread (packing compresses on worker threads of its own);
// progress handlers are called on the calling thread. The cancel flags are process-wide and may be
// set from any thread; each entry point clears its own family's flag when it starts, so one
// operation of each family runs at a time.

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CXZipController {
public:
    // A fraction from 0.0 to 1.0.
    using ProgressHandler = std::function<void(double progress)>;

    // The bytes of the files a 7z archive of the folder would hold; 0 for an empty or missing folder.
    static double contentSizeWithSrcDir(const QString& srcDir, const QStringList& excludeDirPatterns);

    // Clears the zip cancel flag, calls the handler once with 1.0 and answers false: no archive is written.
    static bool zipWithSrcDir(const QString& srcDir, const QStringList& excludeDirPatterns, const QString& dstFile,
        const QString& password, const ProgressHandler& progressHandler = {});
    // Calls the handler once with 1.0 and answers no list: nothing is extracted.
    static std::optional<QStringList> unzipWithSrcFile(const QString& srcFile, const QString& dstDir,
        const QString& password, const ProgressHandler& progressHandler = {});
    static void cancel();

    // Clear the 7z cancel flag and run the instance operation on a new controller.
    static bool zip7WithSrcDir(const QString& srcDir, const QStringList& excludeDirPatterns, const QString& dstFile,
        const QString& password, const ProgressHandler& progressHandler, ErrorPtr* error = nullptr);
    static ErrorPtr unzip7WithSrcFile(
        const QString& srcFile, const QString& dstDir, const QString& password, const ProgressHandler& progressHandler);
    // A running 7z operation stops at its next check: packing answers false and leaves no file,
    // extraction answers an error and leaves the destination as it was.
    static void cancelZip7();

    // Writes the archive at dstFile (replacing an earlier one only on success), compressing on every
    // core. A relative source folder is taken from the working folder; entry names hold only the
    // paths below it. False for an empty source or destination, a missing source, an entry name
    // longer than 255 bytes (refused before anything is written), a file that cannot be read or
    // written, or a cancel; the error slot, when given, receives the reason (domain
    // "CXZipController", code 2 for a missing argument, 1 otherwise, the reason as the detail text).
    // The handler receives 0.0, the share of bytes packed, and 1.0 once the archive is complete.
    bool zip7WithSrcDirExcludeDirPatterns(const QString& srcDir, const QStringList& excludeDirPatterns,
        const QString& dstFile, const QString& password, const ProgressHandler& progressHandler,
        ErrorPtr* error = nullptr);
    // Extracts every entry into dstDir with its full path. Entries that carry a Unix mode get it
    // without the set-id bits; of the others, extension-less items get the mode 755.
    // Answers nullptr on success, else an error of the domain "CXZipController": code 2 for a missing
    // argument, code 1 for everything else (with the reason as the error's detail text). Entries
    // are written into a new folder beside dstDir and moved in only when all of them succeeded.
    // Once the archive is open the handler receives 0.0, the share of bytes extracted, and 1.0 at the
    // end, whether the extraction succeeded or not; a cancel before the extraction began answers at once.
    ErrorPtr unzip7WithSrcFileDstDir(
        const QString& srcFile, const QString& dstDir, const QString& password, const ProgressHandler& progressHandler);

private:
    // The running operation's handler receives 0.0 at the beginning and 1.0 at the end.
    void beginProgress(const ProgressHandler& progressHandler);
    void endProgress();
    // Forwards a fraction to the running operation's handler when it moved on noticeably, and
    // answers whether the operation may go on.
    bool forwardProgress(double fraction);

    ProgressHandler m_progressHandler;
    double m_lastProgress = 0.0;
};
