/*
 * Takes StarDict dictionaries from import to answer with the program's own index code behind the
 * engine. The fixture writes small dictionaries to a work folder, archives and imports them; the
 * identifier it gets back is then passed with a look-up or made the controller's current
 * dictionary. The installed word services and the OCR engine's state are global to the process, so
 * they are set up before each fixture test and reset after it. Two further tests check the HTML of
 * entries and the base forms without the fixture.
 */
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"

#include "StarDictTestSupport.h"
#include "dictionary/core/PrototypeWordController.h"
#include "dictionary/stardict/StarDictDataParsingController.h"
#include "dictionary/stardict/StarDictEntryFormat.h"
#include "foundation/storage/CXSettingsController.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/words/StarDictIndex.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(StarDictEntries, BecomeEscapedHtml)
{
    struct Case {
        QStringList entries;
        QString html;
    };
    // Doubled angle brackets become square ones, a newline becomes a break, other markup is
    // escaped, and each entry ends with a break. Tagged entries give the text of each item and a
    // break, then the entry's own: go, the explanation, and two breaks at the end. Their text is
    // escaped once in the result, not twice. Markup with an unclosed tag leaves only the final
    // break.
    const Case cases[] = {
        {{QStringLiteral("<<x>>")}, QStringLiteral("[x]<br>")},
        {{QStringLiteral("see <<go>>\nrun")}, QStringLiteral("see [go]<br>run<br>")},
        {{QStringLiteral("a < b & <script>alert(1)</script>")},
            QStringLiteral("a &lt; b &amp; &lt;script&gt;alert(1)&lt;/script&gt;<br>")},
        {{QStringLiteral("one"), QStringLiteral("two")}, QStringLiteral("one<br>two<br>")},
        {{QStringLiteral(
             "<单词解释块><基本词义><单词项>go</单词项><解释项>to &lt;move&gt;</解释项></基本词义></单词解释块>")},
            QStringLiteral("go<br>to &lt;move&gt;<br><br>")},
        {{QStringLiteral("<word>go</word><type>v</type>")}, QStringLiteral("go<br>v<br><br>")},
        {{QStringLiteral("<单词解释块><基本词义>unclosed</单词解释块>")}, QStringLiteral("<br>")},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarDictEntryFormat::htmlOfEntries(c.entries), c.html) << c.entries.join(u'|').toStdString();
}

// Holds the whole chain from settings to engine. Controller and engine refer to each other: the
// engine is built on the controller, and the controller reaches the engine through the registered
// function.
class StarDictEngineTest : public ::testing::Test {
protected:
    // The settings carry the running test's name, so tests do not see each other's current
    // dictionary.
    StarDictEngineTest()
        : m_settings(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Removes what an earlier run of the same test may have left under that name.
        m_settings.removeAllSettings();
        // The English word list that base forms are checked against.
        wordfixtures::buildDictionary(m_work.fsPath(), "dict_eng.dat", "english", {"stop\t5"});
        // Made first, as its making points the engine at the program's data folder.
        OcrWordServices::install(&CXOCRController::sharedInstance());
        OcrSetDataFolder(m_work.fsPath().c_str());
        // The repository points at the work folder, so the engine looks for dictionaries where
        // imported() puts them.
        m_controller.setClassOfDataSourceRepository(&m_repository);
        m_controller.registerEngineClass(
            m_engine.className(), [this]() -> BaseDictionaryTranslationEngine& { return m_engine; });
    }
    ~StarDictEngineTest() override
    {
        // Both are global and would otherwise reach into the next test, with a data folder that is
        // gone along with this fixture.
        OcrWordServices::install(nullptr);
        ocrEngineState().reset();
    }

    // Imports a dictionary of the entries, written in the layout and archived, into the repository's
    // StarDict folder; its identifier.
    QString imported(
        const std::string& name, const std::vector<stardictwriter::Entry>& entries, stardictwriter::Layout layout = {})
    {
        const std::filesystem::path source = m_work.fsPath(QStringLiteral("src-") + QString::fromStdString(name));
        stardictwriter::writeDictionary(source, name, name, entries, layout);
        std::vector<stardictwriter::ArchiveEntry> files;
        // The files sit in a folder inside the archive, named after the dictionary.
        stardictwriter::addDictionaryFiles(files, source, name, name + "/");
        const std::filesystem::path archive = source.string() + ".tar.bz2";
        stardictwriter::writeArchive(archive, files, stardictwriter::Compression::Bzip2);
        QString dictionaryID;
        // The callback writes to a local variable that is returned right after, so this relies on
        // the import calling it before it returns.
        StarDictDataParsingController().phraseModelImportFromTarballBZ2File(QString::fromStdString(archive.string()),
            m_work.path(QStringLiteral("StarDict")), {},
            [&](unsigned, const std::optional<QVariantMap>& result, const ErrorPtr&) {
                // A call without a result is read as an empty list, so the identifier stays empty
                // if the import fails. Callers can test for that with isEmpty().
                const auto models = result ? result->value(StarDictDataParsingController::kKeyDictionary)
                                                 .value<StarDictDataParsingController::ModelList>()
                                           : StarDictDataParsingController::ModelList();
                if (!models.isEmpty())
                    dictionaryID = models.front()->dictionaryID();
            });
        return dictionaryID;
    }

    // Makes the dictionary the only one listed and the one used when a look-up names none. The
    // display name plays no part in the tests.
    void makeCurrent(const QString& dictionaryID)
    {
        const auto preference = m_controller.starDictPreference();
        preference->setDictionaryModelArray(
            {StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("x"), dictionaryID)});
        preference->setCurrentDictionaryID(dictionaryID);
    }

    // The order of these members matters: the folder comes first because the repository takes its
    // path, then settings, controller and engine, each built on the one before. Destruction runs
    // backwards, so the folder goes last.
    WorkFolder m_work;
    FolderRepository m_repository {m_work.path()};
    CXSettingsController m_settings;
    CXDictionaryTranslationController m_controller {m_settings};
    StarDictDictionaryTranslationEngine m_engine {m_controller};
};

TEST_F(StarDictEngineTest, LooksWordsUpInTheCurrentDictionary)
{
    const QString dictionaryID = imported("animals", animalEntries());
    ASSERT_FALSE(dictionaryID.isEmpty());
    makeCurrent(dictionaryID);
    ErrorPtr error;
    // No dictionary is named here; the empty strings are the languages, and the current dictionary
    // answers.
    EXPECT_EQ(m_engine.dictionaryWithString(QStringLiteral("cat"), QString(), QString(), &error),
        QStringLiteral("a small feline<br>"));
    EXPECT_EQ(m_engine.dictionaryWithString(QStringLiteral("Go"), QString(), QString(), &error),
        QStringLiteral("to move<br>the board game<br>"))
        << "the entry in the query's case comes first";
    // The translation is the plain text of the entry, without the break that ends its HTML form.
    EXPECT_EQ(m_engine.translationWithString(QStringLiteral("dog"), QString(), QString(), &error),
        QStringLiteral("a domestic canine"));
    EXPECT_FALSE(error);

    EXPECT_TRUE(m_engine.dictionaryWithString(QStringLiteral("horse"), QString(), QString(), &error).isNull());
    EXPECT_FALSE(error) << "a word the dictionary lacks is no failure";
}

TEST_F(StarDictEngineTest, EveryLayoutImportsAndAnswers)
{
    for (const bool dictZip : {true, false}) {
        for (const bool idxGzip : {false, true}) {
            // Gives the four combinations the names dz, dz-gz, plain and plain-gz, so each import
            // has its own source folder and archive.
            const std::string name = std::string(dictZip ? "dz" : "plain") + (idxGzip ? "-gz" : "");
            const QString dictionaryID = imported(name, animalEntries(), {.dictZip = dictZip, .idxGzip = idxGzip});
            ASSERT_FALSE(dictionaryID.isEmpty()) << name;
            ErrorPtr error;
            // The identifier is passed along, so none of these dictionaries has to be made
            // current.
            EXPECT_EQ(m_engine.dictionaryWithString(QStringLiteral("dog"), dictionaryID, &error),
                QStringLiteral("a domestic canine<br>"))
                << name;
        }
    }
}

TEST_F(StarDictEngineTest, EveryHeadwordIsFoundWhateverItsLength)
{
    const std::string sixty = "a phrase of sixty characters that no sorted index can cut !!";
    // The checks below depend on these lengths, so a changed sentence fails here first.
    ASSERT_EQ(sixty.size(), 60u);
    const std::string fortyFive = std::string(40, 'z') + "zzzzz";
    // The first two headwords share their first 50 characters, and the second ends there. An index
    // that compared only a shortened key could not tell them apart.
    const QString dictionaryID = imported("phrases",
        {{sixty, "found whole"}, {sixty.substr(0, 50), "the shorter one"}, {fortyFive, "forty-five"},
            {"\u00e9t\u00e9", "summer"}});
    const auto lookUp = [&](const std::string& word) {
        ErrorPtr error;
        return m_engine.dictionaryWithString(QString::fromStdString(word), dictionaryID, &error);
    };
    EXPECT_EQ(lookUp(sixty), QStringLiteral("found whole<br>"));
    // The capitalised start is 17 characters long, so with the rest from position 17 the phrase
    // has the same 60 characters and differs only in case.
    EXPECT_EQ(lookUp("A Phrase Of Sixty" + sixty.substr(17)), QStringLiteral("found whole<br>"));
    EXPECT_EQ(lookUp(sixty.substr(0, 50)), QStringLiteral("the shorter one<br>"));
    EXPECT_EQ(lookUp(fortyFive), QStringLiteral("forty-five<br>"));
    EXPECT_EQ(lookUp("\u00e9t\u00e9"), QStringLiteral("summer<br>"));
    EXPECT_TRUE(lookUp(sixty + " more").isNull());
    // These 55 characters lie between the two headwords: longer than the one of 50 and only the
    // beginning of the one of 60. A match would mean that a prefix was enough.
    EXPECT_TRUE(lookUp(sixty.substr(0, 55)).isNull());
}

TEST_F(StarDictEngineTest, ThePlainTextKeepsTheEntrysLines)
{
    const QString dictionaryID = imported("lines", {{"house", "house\n/haus/\nmaison"}, {"go", "one"}, {"Go", "two"}});
    ErrorPtr error;
    // The line breaks of the definition stay as they are, whereas the HTML form would turn them
    // into tags.
    EXPECT_EQ(m_engine.translationWithString(QStringLiteral("house"), dictionaryID, &error),
        QStringLiteral("house\n/haus/\nmaison"));
    // The entries for go and Go both answer, joined by a newline, with the one in the query's case
    // first.
    EXPECT_EQ(m_engine.translationWithString(QStringLiteral("go"), dictionaryID, &error), QStringLiteral("one\ntwo"));
}

TEST_F(StarDictEngineTest, TheFilesStayMappedUntilTheyChangeOrGo)
{
    const QString animals = imported("animals", animalEntries());
    const QString colours = imported("colours", {{"cat", "a colour of cats"}});
    ErrorPtr error;
    // This look-up opens the files; the steps below depend on them being mapped already.
    ASSERT_EQ(
        m_engine.dictionaryWithString(QStringLiteral("cat"), animals, &error), QStringLiteral("a small feline<br>"));
    EXPECT_TRUE(starDictIndexIsOpen()) << "kept for the next look-up";

    // Replaced the way a new import would be placed: new files renamed over the old.
    const std::filesystem::path from = m_work.fsPath(QStringLiteral("StarDict/") + colours);
    const std::filesystem::path to = m_work.fsPath(QStringLiteral("StarDict/") + animals);
    for (const char* name : {"dict.idx", "dict.dict"}) {
        // Copied into the target folder first, so that the rename stays within one folder and
        // swaps the file in a single step.
        std::filesystem::copy_file(from / name, to / (std::string(name) + ".new"));
        std::filesystem::rename(to / (std::string(name) + ".new"), to / name);
    }
    // The identifier and paths are the same as before, so the engine has to notice by itself that
    // the files behind them are new. An old mapping would still answer "a small feline".
    EXPECT_EQ(
        m_engine.dictionaryWithString(QStringLiteral("cat"), animals, &error), QStringLiteral("a colour of cats<br>"));

    ASSERT_TRUE(QDir(m_work.path(QStringLiteral("StarDict/") + animals)).removeRecursively());
    // The release happens during this look-up, which finds the folder gone, so it has to come
    // before the check of the index.
    EXPECT_TRUE(m_engine.dictionaryWithString(QStringLiteral("cat"), animals, &error).isNull());
    EXPECT_TRUE(error);
    EXPECT_FALSE(starDictIndexIsOpen()) << "a removed dictionary is released";
}

TEST_F(StarDictEngineTest, AnInflectedWordIsFoundThroughItsBaseForm)
{
    makeCurrent(imported("animals", animalEntries()));
    ErrorPtr error;
    // Goes through the controller with the StarDict engine chosen. The query stopped is answered
    // with the entry for stop, the one word in the fixture's English list.
    EXPECT_EQ(m_controller.dictionaryWithString(
                  QStringLiteral("stopped"), QStringLiteral("MLS_English"), QString(), &error, EngineTypeStarDict),
        QStringLiteral("to halt<br>"));
    EXPECT_FALSE(error);
}

TEST(ProgramWordData, BaseFormsComeFromTheWordListAmongTheResources)
{
    // As the program sets the engine up at its start.
    ocrEngineState().reset();
    // Uses the program's own word list, not the one-word list that the fixture builds. The call
    // returns 1 on success.
    ASSERT_EQ(OcrSetDataFolder(QFile::encodeName(CXOCRController::dataFolderPath()).constData()), 1);
    OcrWordServices::install(&CXOCRController::sharedInstance());
    ErrorPtr error;
    // Each word needs a different change: a doubled consonant dropped in stopped and running, a
    // plural s in cats, ies to y in studies, and an e kept in baked.
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString(
                  QStringLiteral("stopped cats running studies baked"), QStringLiteral("MLS_English"), &error),
        QStringLiteral("stop cat run study bake"));
    // This test has no fixture to clean up after it, so it puts the global state back itself.
    OcrWordServices::install(nullptr);
    ocrEngineState().reset();
}

TEST_F(StarDictEngineTest, AMissingDictionaryIsAnError)
{
    ErrorPtr error;
    // No folder has this identifier. The result is null as for an unknown word, so the error is
    // what tells the two apart.
    EXPECT_TRUE(m_engine.dictionaryWithString(QStringLiteral("cat"), QStringLiteral("0a1b"), &error).isNull());
    ASSERT_TRUE(error);
    // Only the start is compared, since the path that follows changes with the work folder.
    EXPECT_TRUE(error->userInfo()
                    .value(QStringLiteral("NSErrorCustom_Key_Object"))
                    .toString()
                    .startsWith(QStringLiteral("dictionary directory path does not exist:")));
}

TEST_F(StarDictEngineTest, ParallelLookUpsKeepToTheirOwnDictionaries)
{
    // Both dictionaries have an entry for cat but with different texts, so an answer read from the
    // other thread's files shows up as wrong.
    const QString animals = imported("animals", animalEntries());
    const QString colours = imported("colours", {{"cat", "a colour of cats"}, {"red", "rouge"}});
    // Counts wrong answers instead of checking each one, so both threads leave the checks to the
    // test's own thread. With 200 look-ups each, the two have many chances to get between each
    // other's steps.
    const auto lookUps = [this](const QString& dictionaryID, const QString& expected) {
        int wrong = 0;
        for (int i = 0; i < 200; ++i) {
            ErrorPtr error;
            wrong += m_engine.dictionaryWithString(QStringLiteral("cat"), dictionaryID, &error) == expected ? 0 : 1;
        }
        return wrong;
    };
    int wrongAnimals = 0;
    std::thread other([&] { wrongAnimals = lookUps(animals, QStringLiteral("a small feline<br>")); });
    const int wrongColours = lookUps(colours, QStringLiteral("a colour of cats<br>"));
    // The other thread writes wrongAnimals, so it may be read only after this join.
    other.join();
    EXPECT_EQ(wrongAnimals, 0);
    EXPECT_EQ(wrongColours, 0);
}

} // namespace
