// The OCR engine as the program starts it, with the program's own dictionary classes: a StarDict
// archive imported through the importer and looked up through the shared dictionary controller,
// and an inflected word found through its base form, which the engine derives from the English word
// list among the program's resources.

#include "ocr/interface/OcrEngineSetup.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "dictionary/core/OrvantaMacRepository.h"
#include "dictionary/stardict/StarDictDataParsingController.h"
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/interface/CXOCRController.h"
#include "platform/core/Bundle.h"
#include "tools/dictionary_fixtures/DictionaryWorkFolder.h"
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

TEST(OcrEngineSetupTest, AnImportedStarDictArchiveAnswersThroughTheProgramsClasses)
{
    installOcrEngine();
    CXOCRController& facade = CXOCRController::sharedInstance();
    EXPECT_EQ(OcrWordServices::installed(), &facade);
    // The engine reads the resources shipped beside the program, among them the English word list
    // that the build makes.
    const QString dataFolder = CXOCRController::dataFolderPath();
    EXPECT_EQ(dataFolder, Bundle::mainBundle().resourcePath() + u'/');
    EXPECT_EQ(QFile::decodeName(ocrEngineState().values.dataFolder), dataFolder);
    ASSERT_TRUE(QFileInfo::exists(dataFolder + QStringLiteral("dict_eng.dat")));

    // The dictionary as start-up and the tool-bar window's first configuration leave it.
    CXDictionaryTranslationController& dictionary = CXDictionaryTranslationController::sharedInstance();
    StarDictDictionaryTranslationEngine::registerEngineClass(dictionary);
    const OrvantaMacRepository& repository = OrvantaMacRepository::sharedInstance();
    dictionary.setClassOfDataSourceRepository(&repository);

    WorkFolder work;
    stardictwriter::writeDictionary(work.fsPath(), "animals", "Animals",
        {{"cat", "a small feline"}, {"dog", "a domestic canine"}, {"stop", "to halt"}});
    std::vector<stardictwriter::ArchiveEntry> entries {{"stardict-animals", "", stardictwriter::ArchiveEntry::Folder}};
    stardictwriter::addDictionaryFiles(entries, work.fsPath(), "animals", "stardict-animals/");
    stardictwriter::writeArchive(
        work.fsPath(QStringLiteral("animals.tar.bz2")), entries, stardictwriter::Compression::Bzip2);

    ErrorPtr error;
    const QString starDictFolder
        = QFileInfo(repository.dbPathOfStarDictWithDictionaryID(QStringLiteral("x"), &error)).path();
    ASSERT_FALSE(starDictFolder.isEmpty());
    StarDictDataParsingController::ModelList imported;
    StarDictDataParsingController().phraseModelImportFromTarballBZ2File(work.path(QStringLiteral("animals.tar.bz2")),
        starDictFolder, {}, [&](unsigned, const std::optional<QVariantMap>& result, const ErrorPtr& importError) {
            EXPECT_FALSE(importError);
            if (result)
                imported = result->value(StarDictDataParsingController::kKeyDictionary)
                               .value<StarDictDataParsingController::ModelList>();
        });
    ASSERT_EQ(imported.size(), 1);
    const std::shared_ptr<CXSpecialDictionaryPreference> preference = dictionary.starDictPreference();
    preference->setDictionaryModelArray(imported);
    preference->setCurrentDictionaryID(imported.front()->dictionaryID());

    const auto lookUp = [&](const char* word) {
        ErrorPtr lookUpError;
        const QString html = dictionary.dictionaryWithString(
            QString::fromLatin1(word), QStringLiteral("MLS_English"), QString(), &lookUpError, EngineTypeStarDict);
        EXPECT_FALSE(lookUpError) << word;
        return html;
    };
    EXPECT_TRUE(lookUp("cat").contains(QStringLiteral("a small feline"))) << lookUp("cat").toStdString();
    EXPECT_TRUE(lookUp("stopped").contains(QStringLiteral("to halt"))) << "found through its base form";
    EXPECT_TRUE(lookUp("horse").isEmpty());
}

} // namespace
