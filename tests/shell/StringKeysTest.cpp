// Every "MLS_" key the program's code names has an English text in the table it is read from, so
// that no window shows a raw key. The code is read as a user of the tree would grep it: each key
// literal of a source file, and the tables its folder reads (a table named in one of the folder's
// files as a literal or through a constant declared to hold its name: a folder's files share the
// helper that names their table).

#include "penlink/ORVPenService.h"
#include "platform/core/StringsFile.h"
#include "shell/toolbar/MainViewModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kSourceDir = QStringLiteral(LORIMEL_SOURCE_DIR);
const QString kDefaultTable = QStringLiteral("Localizable");

// The folders of the program's code (tests, benchmarks and tools are not the program).
const QStringList kCodeFolders {QStringLiteral("platform"), QStringLiteral("foundation"), QStringLiteral("aiservice"),
    QStringLiteral("shell"), QStringLiteral("penlink"), QStringLiteral("dictionary"), QStringLiteral("translation"),
    QStringLiteral("assistant"), QStringLiteral("ocr")};

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

StringsFile::Table englishTable(const QString& table)
{
    QFile file(kSourceDir + QStringLiteral("/resources/en.lproj/") + table + QStringLiteral(".strings"));
    return file.open(QIODevice::ReadOnly) ? StringsFile::parse(file.readAll()) : StringsFile::Table {};
}

// Source file path -> its text.
QHash<QString, QString> codeFiles()
{
    QHash<QString, QString> files;
    for (const QString& folder : kCodeFolders) {
        QDirIterator it(kSourceDir + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(kSourceDir).relativeFilePath(path), readText(path));
        }
    }
    return files;
}

// The names of the English tables the bundle ships.
QStringList tableNames()
{
    QStringList names;
    for (const QFileInfo& info : QDir(kSourceDir + QStringLiteral("/resources/en.lproj"))
                                     .entryInfoList({QStringLiteral("*.strings")}, QDir::Files))
        names.append(info.completeBaseName());
    return names;
}

// Constant name -> the tables it is declared to hold ("kTable = QStringLiteral("Table")").
QHash<QString, QSet<QString>> tableConstants(const QHash<QString, QString>& files, const QStringList& tables)
{
    static const QRegularExpression declaration(QStringLiteral(R"re((\w+)\s*=\s*QStringLiteral\("(\w+)"\))re"));
    QHash<QString, QSet<QString>> constants;
    for (const QString& text : files) {
        for (const QRegularExpressionMatch& match : declaration.globalMatch(text)) {
            if (tables.contains(match.captured(2)))
                constants[match.captured(1)].insert(match.captured(2));
        }
    }
    return constants;
}

// The tables a file reads: the default one and those it names.
QSet<QString> tablesReadBy(
    const QString& text, const QStringList& tables, const QHash<QString, QSet<QString>>& constants)
{
    QSet<QString> read {kDefaultTable};
    for (const QString& table : tables) {
        if (text.contains(u'"' + table + u'"'))
            read.insert(table);
    }
    for (auto it = constants.cbegin(); it != constants.cend(); ++it) {
        if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(it.key()))))
            read.unite(it.value());
    }
    return read;
}

TEST(StringKeysTest, EveryKeyTheCodeReadsHasAnEnglishText)
{
    const QHash<QString, QString> files = codeFiles();
    ASSERT_FALSE(files.isEmpty()) << "no code under " << kSourceDir.toStdString();
    const QStringList tables = tableNames();
    QHash<QString, QHash<QString, QString>> texts;
    for (const QString& table : tables) {
        const StringsFile::Table parsed = englishTable(table);
        EXPECT_TRUE(parsed.error.isEmpty())
            << table.toStdString() << " line " << parsed.errorLine << ": " << parsed.error.toStdString();
        texts.insert(table, parsed.entries);
    }
    const QHash<QString, QSet<QString>> constants = tableConstants(files, tables);
    QHash<QString, QSet<QString>> folderTables;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        folderTables[QFileInfo(file.key()).path()].unite(tablesReadBy(file.value(), tables, constants));

    static const QRegularExpression keyLiteral(QStringLiteral(R"re("(MLS_[A-Za-z0-9_]+)")re"));
    qsizetype checked = 0;
    QStringList missing;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QSet<QString> read = folderTables.value(QFileInfo(file.key()).path());
        for (const QRegularExpressionMatch& match : keyLiteral.globalMatch(file.value())) {
            const QString key = match.captured(1);
            const bool found = std::any_of(read.cbegin(), read.cend(),
                [&](const QString& table) { return !texts.value(table).value(key).isEmpty(); });
            if (!found)
                missing.append(key + QStringLiteral(" (") + file.key() + u')');
            ++checked;
        }
    }
    // The scan found the keys: a broken pattern must not pass as a clean tree.
    EXPECT_GT(checked, 200);
    missing.sort();
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without an English text:\n"
                                   << missing.join(u'\n').toStdString();
}

TEST(StringKeysTest, EveryPenLanguageTitleHasAnEnglishText)
{
    const QHash<QString, QString> english = englishTable(kDefaultTable).entries;
    const QVariantMap languages = ORVPenService::speechRecognitionLanguages();
    ASSERT_FALSE(languages.isEmpty());
    qsizetype shortForms = 0;
    for (auto it = languages.cbegin(); it != languages.cend(); ++it) {
        const QString key = MainViewModel::titleKeyForRecogLangEntry(it.value().toMap());
        shortForms += key.endsWith(QStringLiteral("_Abbr"));
        EXPECT_FALSE(english.value(key).isEmpty()) << it.key().toStdString() << ": " << key.toStdString();
    }
    EXPECT_GT(shortForms, 0);
    EXPECT_EQ(english.value(QStringLiteral("MLS_PL_PL")), QStringLiteral("Polish"));
}

} // namespace
