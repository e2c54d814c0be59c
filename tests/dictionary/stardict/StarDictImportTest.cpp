/*
 * Runs whole StarDict imports through the controller and checks the status, the result map and the
 * files left on disk. Most tests write source dictionaries into a work folder, pack them into a
 * tar archive, sometimes after damaging or removing a file, and pass its path to the fixture's
 * import helper. The helper gathers the progress and completion callbacks into one Outcome, which
 * the assertions then read. The imports write to "dest" in the work folder, so the tests can count
 * the files there or prove that the folder was never left behind. Two further tests call the
 * controller directly, for the book name reader and the description strings.
 */
#include "dictionary/stardict/StarDictDataParsingController.h"

#include "StarDictTestSupport.h"
#include "foundation/storage/CXPathController.h"
#include "foundation/text/StringAdditions.h"
#include "ocr/interface/CXOCRController.h"

#include <gtest/gtest.h>

namespace {

using stardictwriter::ArchiveEntry;
using stardictwriter::Compression;

// What one import reported. The tests below tie the status to how the import ended: 6 when at
// least one dictionary came through, 1 for a refused file name, 2 for a failed unpacking, 3 when
// no complete dictionary was found, 4 for duplicates and 5 for data that could not be expanded.
// The initial 0 is none of these, so a completion that never ran fails the checks.
struct Outcome {
    unsigned status = 0;
    std::optional<QVariantMap> result;
    ErrorPtr error;
    // Statuses in the order the progress callback gave them, so back() is the last step reached.
    std::vector<unsigned> progressStatuses;

    // A missing result and a missing key both give an empty list, so a test comparing against
    // expected names fails cleanly and does not dereference an empty optional.
    QStringList list(const QString& key) const { return result ? result->value(key).toStringList() : QStringList(); }
    StarDictDataParsingController::ModelList dictionaries() const
    {
        return result ? result->value(StarDictDataParsingController::kKeyDictionary)
                            .value<StarDictDataParsingController::ModelList>()
                      : StarDictDataParsingController::ModelList();
    }
    // The error's text sits in its user info under this key. Without an error the string is null.
    QString detail() const
    {
        return error ? error->userInfo().value(QStringLiteral("NSErrorCustom_Key_Object")).toString() : QString();
    }
};

// Answers true whatever name it is asked about, so any dictionary offered counts as already
// present.
class DuplicateNames : public StarDictDataParsingControllerDelegate {
public:
    std::optional<bool> starDictDataParsingController(StarDictDataParsingController&, const QString&) override
    {
        return true;
    }
};

class StarDictImportTest : public ::testing::Test {
protected:
    // The word services are installed through a static call and so outlast the fixture object. The
    // destructor puts back null to keep them from reaching later tests, and its body runs while
    // the controller still exists.
    StarDictImportTest() { OcrWordServices::install(&CXOCRController::sharedInstance()); }
    ~StarDictImportTest() override { OcrWordServices::install(nullptr); }

    // Returns right after the call, with callbacks that hold references to the local outcome. This
    // works only while the controller finishes the import, completion included, before it returns.
    Outcome import(const QString& archive)
    {
        Outcome outcome;
        m_controller.phraseModelImportFromTarballBZ2File(
            archive, m_work.path(QStringLiteral("dest")),
            [&](unsigned status, unsigned, double) { outcome.progressStatuses.push_back(status); },
            [&](unsigned status, const std::optional<QVariantMap>& result, const ErrorPtr& error) {
                // The braces build a new Outcome first, copying the progress statuses gathered so
                // far, and only then replace the old one. Leaving them out would reset the list to
                // empty.
                outcome = {status, result, error, outcome.progressStatuses};
            });
        return outcome;
    }

    // An archive of one dictionary ("animals") under a folder, plus extra entries.
    QString archiveWith(const QString& name, Compression compression, std::vector<ArchiveEntry> extra = {})
    {
        stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "animals", "Animals", animalEntries());
        // The folder entry comes first, then the dictionary's files under it, and the extra
        // entries last. An unpacker that works in order has therefore already met good files when
        // it reaches an extra one.
        std::vector<ArchiveEntry> entries {{"stardict-animals", "", ArchiveEntry::Folder}};
        stardictwriter::addDictionaryFiles(
            entries, m_work.fsPath(QStringLiteral("src")), "animals", "stardict-animals/");
        entries.insert(entries.end(), extra.begin(), extra.end());
        stardictwriter::writeArchive(m_work.fsPath(name), entries, compression);
        return m_work.path(name);
    }

    StarDictDataParsingController m_controller;
    WorkFolder m_work;
};

TEST_F(StarDictImportTest, ImportsCompressedArchivesByTheirNames)
{
    struct Case {
        const char* name;
        Compression compression;
    };
    // The second name is in capitals, so the extension has to match without regard to case. All
    // three archives hold the same dictionary and no delegate is set, so the repeated name is no
    // obstacle.
    for (const Case& c : {Case {"animals.tar.bz2", Compression::Bzip2}, Case {"ANIMALS.TAR.BZ2", Compression::Bzip2},
             Case {"animals.tar.gz", Compression::Gzip}}) {
        const Outcome outcome = import(archiveWith(QString::fromLatin1(c.name), c.compression));
        EXPECT_EQ(outcome.status, 6u) << c.name << " " << outcome.detail().toStdString();
        ASSERT_EQ(outcome.dictionaries().size(), 1) << c.name;
        EXPECT_EQ(outcome.dictionaries().front()->displayName(), QStringLiteral("Animals"));
        EXPECT_FALSE(outcome.error);
    }
    // Three imports with three files each (dict.dict, dict.idx and dict.ifo) make 9, which also
    // shows that no import overwrote an earlier one.
    EXPECT_EQ(m_work.filesUnder(QStringLiteral("dest")).size(), 9);
    EXPECT_TRUE(QDir(CXPathController::documentsDirectory()).isEmpty()) << "the temporary folders are gone";

    // The content is the same gzip tar that was imported a moment ago, so the name alone causes
    // the refusal.
    const Outcome refused = import(archiveWith(QStringLiteral("animals.zip"), Compression::Gzip));
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.detail(), QStringLiteral("filePath does not match extension:.bz2"));
    EXPECT_EQ(
        refused.list(StarDictDataParsingController::kKeyErrorFileNames), QStringList {QStringLiteral("animals.zip")});
}

TEST_F(StarDictImportTest, ImportsTwoDictionariesIntoTwoFolders)
{
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "animals", "Animals", animalEntries());
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "colours", "Colours\r", {{"red", "rouge"}});
    // Neither file belongs to a dictionary. The second shares the base name "animals" with a real
    // one, so grouping files by base name alone must not be misled by it.
    std::vector<ArchiveEntry> entries {{"README", "two dictionaries"}, {"notes/animals.txt", "not a dictionary"}};
    stardictwriter::addDictionaryFiles(entries, m_work.fsPath(QStringLiteral("src")), "animals", "a/");
    stardictwriter::addDictionaryFiles(entries, m_work.fsPath(QStringLiteral("src")), "colours", "b/");
    stardictwriter::writeArchive(m_work.fsPath(QStringLiteral("two.tar.bz2")), entries, Compression::Bzip2);

    const Outcome outcome = import(m_work.path(QStringLiteral("two.tar.bz2")));
    EXPECT_EQ(outcome.status, 6u);
    const StarDictDataParsingController::ModelList dictionaries = outcome.dictionaries();
    ASSERT_EQ(dictionaries.size(), 2);
    // The order of the list is relied on here. Animals comes first both in the archive and by
    // name, so the test does not settle which of the two decides.
    EXPECT_EQ(dictionaries[0]->displayName(), QStringLiteral("Animals"));
    EXPECT_EQ(dictionaries[1]->displayName(), QStringLiteral("Colours")) << "the carriage return is trimmed";
    for (const auto& dictionary : dictionaries) {
        const QDir folder(m_work.path(QStringLiteral("dest/") + dictionary->dictionaryID()));
        EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
            (QStringList {QStringLiteral("dict.dict"), QStringLiteral("dict.idx"), QStringLiteral("dict.ifo")}));
        // A StarDict index normally opens with its first headword, "red" for the colours. Starting
        // with these four bytes shows that the import writes an index of its own and does not copy
        // the source.
        QFile index(folder.filePath(QStringLiteral("dict.idx")));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        EXPECT_EQ(index.read(4), QByteArray("DE10"));
    }
    // The imported data file is plain: the single definition, with no compression and no separator
    // around it.
    QFile data(m_work.path(QStringLiteral("dest/") + dictionaries[1]->dictionaryID() + QStringLiteral("/dict.dict")));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("rouge"));
}

TEST_F(StarDictImportTest, ADictionaryThatLacksAFileIsNamed)
{
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "animals", "Animals", animalEntries());
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "colours", "Colours", {{"red", "rouge"}});
    // The index is deleted after writing and before packing, so colours reaches the archive with
    // its other files but without this one.
    std::filesystem::remove(m_work.fsPath(QStringLiteral("src/colours.idx")));
    std::vector<ArchiveEntry> entries;
    stardictwriter::addDictionaryFiles(entries, m_work.fsPath(QStringLiteral("src")), "animals", "");
    stardictwriter::addDictionaryFiles(entries, m_work.fsPath(QStringLiteral("src")), "colours", "");
    stardictwriter::writeArchive(m_work.fsPath(QStringLiteral("one.tar.bz2")), entries, Compression::Bzip2);

    const Outcome outcome = import(m_work.path(QStringLiteral("one.tar.bz2")));
    EXPECT_EQ(outcome.status, 6u);
    ASSERT_EQ(outcome.dictionaries().size(), 1);
    EXPECT_EQ(outcome.dictionaries().front()->displayName(), QStringLiteral("Animals"));
    // The list names the file that is missing, not the dictionary. One incomplete dictionary does
    // not fail the import: the status stays 6 and no error is set.
    EXPECT_EQ(
        outcome.list(StarDictDataParsingController::kKeyErrorFileNames), QStringList {QStringLiteral("colours.idx")});
    EXPECT_FALSE(outcome.error);

    // With only the incomplete dictionary left nothing can be imported, so the same gap now ends
    // in status 3 with an error. The missing file is still named.
    std::vector<ArchiveEntry> incomplete;
    stardictwriter::addDictionaryFiles(incomplete, m_work.fsPath(QStringLiteral("src")), "colours", "");
    incomplete.push_back({"README", "no index"});
    stardictwriter::writeArchive(m_work.fsPath(QStringLiteral("none.tar.bz2")), incomplete, Compression::Bzip2);
    const Outcome nothing = import(m_work.path(QStringLiteral("none.tar.bz2")));
    EXPECT_EQ(nothing.status, 3u);
    EXPECT_EQ(nothing.detail(), QStringLiteral("validPathArray is nil or count 0"));
    EXPECT_EQ(
        nothing.list(StarDictDataParsingController::kKeyErrorFileNames), QStringList {QStringLiteral("colours.idx")});
}

TEST_F(StarDictImportTest, DuplicatesAreNamedAndNotImported)
{
    DuplicateNames duplicates;
    // The controller is given a pointer to a local object, so the import has to happen within this
    // scope.
    m_controller.setDelegate(&duplicates);
    const Outcome outcome = import(archiveWith(QStringLiteral("animals.tar.bz2"), Compression::Bzip2));
    EXPECT_EQ(outcome.status, 4u);
    // Duplicates are listed by display name, "Animals", and not by the file name "animals".
    EXPECT_EQ(outcome.list(StarDictDataParsingController::kKeyDuplicatedDictionaryNames),
        QStringList {QStringLiteral("Animals")});
    EXPECT_TRUE(outcome.dictionaries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_work.path(QStringLiteral("dest"))));
}

TEST_F(StarDictImportTest, DamagedDataSkipsTheDictionaryAndLeavesNoFolder)
{
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "animals", "Animals", animalEntries());
    std::vector<ArchiveEntry> entries;
    stardictwriter::addDictionaryFiles(entries, m_work.fsPath(QStringLiteral("src")), "animals", "");
    // A gzip stream ends with 8 bytes of checksum and length. Cutting 12 removes those and the
    // last 4 bytes of compressed data, so the expansion itself fails and not just the final check.
    for (ArchiveEntry& entry : entries) {
        if (entry.name.ends_with(".dict.dz"))
            entry.content.resize(entry.content.size() - 12); // cut inside the deflate data
    }
    stardictwriter::writeArchive(m_work.fsPath(QStringLiteral("cut.tar.bz2")), entries, Compression::Bzip2);

    const Outcome outcome = import(m_work.path(QStringLiteral("cut.tar.bz2")));
    EXPECT_EQ(outcome.status, 5u);
    EXPECT_EQ(outcome.list(StarDictDataParsingController::kKeyErrorFileNames),
        QStringList {QStringLiteral("animals.dict.dz")});
    EXPECT_FALSE(QFileInfo::exists(m_work.path(QStringLiteral("dest"))));
    // The expansion step is reported whether or not it succeeded, and nothing follows it.
    ASSERT_FALSE(outcome.progressStatuses.empty());
    EXPECT_EQ(outcome.progressStatuses.back(), 5u);
}

TEST_F(StarDictImportTest, AFolderIsImportedWithoutWritingIntoIt)
{
    stardictwriter::writeDictionary(m_work.fsPath(QStringLiteral("src")), "animals", "Animals", animalEntries());
    // Expanding the data or writing a new index beside the sources would add files, and the
    // listing taken afterwards would differ.
    const QStringList before = m_work.filesUnder(QStringLiteral("src"));
    const Outcome outcome = import(m_work.path(QStringLiteral("src")));
    EXPECT_EQ(outcome.status, 6u);
    EXPECT_EQ(outcome.dictionaries().size(), 1);
    EXPECT_EQ(m_work.filesUnder(QStringLiteral("src")), before);
}

TEST_F(StarDictImportTest, AHostileArchiveLeavesNothingOutsideItsFolder)
{
    const std::string outside = m_work.path(QStringLiteral("outside")).toStdString();
    // The folder must exist beforehand. Otherwise a write into it would fail by itself and the
    // empty listing below would prove nothing.
    QDir().mkpath(QString::fromStdString(outside));
    // Five ways to reach outside the unpacking folder: climbing directly, entering a folder and
    // climbing two levels (one more than it went down), an absolute path, a file written through a
    // symbolic link created just before it, and a hard link to an outside file.
    const std::vector<std::vector<ArchiveEntry>> hostile {
        {{"../escaped.txt", "out"}},
        {{"stardict-animals/../../escaped.txt", "out"}},
        {{outside + "/absolute.txt", "out"}},
        {{"link", outside, ArchiveEntry::SymbolicLink}, {"link/through-link.txt", "out"}},
        {{"hard", outside + "/victim.txt", ArchiveEntry::HardLink}},
    };
    int index = 0;
    for (const std::vector<ArchiveEntry>& extra : hostile) {
        const QString name = QStringLiteral("hostile%1.tar.bz2").arg(index++);
        const Outcome outcome = import(archiveWith(name, Compression::Bzip2, extra));
        // Each archive also holds the intact animals dictionary, so status 2 means that one such
        // entry rejects the whole archive and is not merely skipped.
        EXPECT_EQ(outcome.status, 2u) << extra.front().name;
        EXPECT_TRUE(outcome.detail().startsWith(QStringLiteral("UnTar Failed"))) << outcome.detail().toStdString();
    }
    EXPECT_TRUE(m_work.filesUnder(QStringLiteral("outside")).isEmpty());
    EXPECT_TRUE(QDir(CXPathController::documentsDirectory()).isEmpty());
    EXPECT_FALSE(
        QFileInfo::exists(QDir(CXPathController::documentsDirectory()).filePath(QStringLiteral("../escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(m_work.path(QStringLiteral("dest"))));
}

TEST_F(StarDictImportTest, ReadsTheBookNameAsWritten)
{
    struct Case {
        const char* ifo;
        const char* name; // nullptr: no name
    };
    // The cases fix the parsing rules: the key matches in any case, a carriage return is not part
    // of the name, and only the first equals sign separates, so "bookname=a=b" gives "a=b". The
    // header line is not required. A file without the key, even an empty one, gives a null name
    // and an error.
    for (const Case& c : {Case {"StarDict's dict ifo file\nbookname=Mixed Case\nwordcount=1\n", "Mixed Case"},
             Case {"StarDict's dict ifo file\r\nbookname=Windows Lines\r\nwordcount=1\r\n", "Windows Lines"},
             Case {"BOOKNAME=Loud\n", "Loud"}, Case {"bookname=a=b\n", "a=b"},
             Case {"version=2.4.2\nwordcount=1\n", nullptr}, Case {"", nullptr}}) {
        QFile file(m_work.path(QStringLiteral("x.ifo")));
        // Each case reuses the same path, so Truncate keeps the tail of a longer earlier case from
        // remaining behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ifo);
        file.close();
        ErrorPtr error;
        const QString name = m_controller.dictionaryNameFromIfoFile(file.fileName(), &error);
        if (c.name) {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        } else {
            EXPECT_TRUE(name.isNull()) << c.ifo;
            EXPECT_TRUE(error) << c.ifo;
        }
    }
}

} // namespace

TEST(StarDictDataParsingControllerTest, DescriptionsNameTheObject)
{
    const StarDictDataParsingController controller;
    // The address differs from run to run, so the expected strings are built from the live object.
    const QString address = StringAdditions::objectAddress(&controller);
    EXPECT_TRUE(address.startsWith(QStringLiteral("0x")));
    EXPECT_EQ(controller.description(), u'<' + address);
    EXPECT_EQ(controller.debugDescription(), QStringLiteral("<StarDictDataParsingController: ") + address + u'>');
}
