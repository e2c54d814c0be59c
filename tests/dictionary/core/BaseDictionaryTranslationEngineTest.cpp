/*
 * Checks what the engine base class does for every engine: it reads language lists and codes from
 * a property list and builds the HTML page of a result. The page tests call the engine through
 * page and compare with defaultPage, which puts the expected text together from the same template
 * files, so editing a template does not break them. When a template cannot be found, the page is
 * null and the reason is in the error slot.
 */
#include "dictionary/core/BaseDictionaryTranslationEngine.h"

#include "DictionaryTestSupport.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/Bundle.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const QString kEnglish = QStringLiteral("MLS_English");

TestEngine yahooLists()
{
    return TestEngine(TestEngineFacts::withPlist(QStringLiteral("YahooEngine")));
}

TEST(EngineLanguageLists, ComeFromThePropertyList)
{
    const TestEngine engine = yahooLists();
    EXPECT_TRUE(engine.supportDictionaryFromLanguages().contains(QStringLiteral("MLS_Japanese(Portrait)")));
    // Targets are stored for each source language, so a source the list does not have gives an
    // empty list and not the targets of another source.
    EXPECT_EQ(engine.supportDictionaryToLanguagesWithFromLanguage(kEnglish),
        (QStringList {QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_Japanese")}));
    EXPECT_TRUE(engine.supportDictionaryToLanguagesWithFromLanguage(QStringLiteral("MLS_German")).isEmpty());
    EXPECT_TRUE(engine.supportTranslationFromLanguages().isEmpty()) << "Yahoo offers no translation";
    // The code belongs to the full name with its layout suffix: the portrait form of Japanese maps
    // to the plain one. A language without a code gives null.
    EXPECT_EQ(engine.codeWithLanguage(QStringLiteral("MLS_Japanese(Portrait)")), QStringLiteral("MLS_Japanese"));
    EXPECT_TRUE(engine.codeWithLanguage(QStringLiteral("MLS_German")).isNull());
}

TEST(EngineLanguageLists, EveryEngineListNamesKnownLanguages)
{
    // Goes through the real property lists to catch an entry that is misspelled or lacks the
    // prefix the other code relies on.
    for (const char* name : {"AppleEngine", "BaiduEngine", "DefaultOnlineEngine", "GoogleEngine", "YahooEngine"}) {
        const TestEngine engine(TestEngineFacts::withPlist(QString::fromLatin1(name)));
        // Fatal, since without the property list the language lists would be empty and the checks
        // would say nothing about it.
        ASSERT_TRUE(engine.engineDictionary().has_value()) << name;
        QStringList languages = engine.supportDictionaryFromLanguages() + engine.supportTranslationFromLanguages()
            + engine.supportTextToSpeechLanguages();
        for (const QString& source : engine.supportDictionaryFromLanguages())
            languages += engine.supportDictionaryToLanguagesWithFromLanguage(source);
        // The loop below would pass on an empty list, so emptiness is checked first.
        EXPECT_FALSE(languages.isEmpty()) << name;
        for (const QString& language : languages)
            EXPECT_TRUE(language.startsWith(QStringLiteral("MLS_"))) << name << ": " << language.toStdString();
    }
    EXPECT_EQ(TestEngine(TestEngineFacts::withPlist(QStringLiteral("BaiduEngine")))
                  .codeWithLanguage(QStringLiteral("MLS_ChineseTraditional(Landscape)")),
        QStringLiteral("cht"));
}

TEST(EngineLanguageLists, AreEmptyWithoutAPropertyList)
{
    // Having no property list name and naming a file that does not exist must give the same
    // result: empty lists and null codes, without a failure.
    for (const QString& plist : {QString(), QStringLiteral("NoSuchEngine")}) {
        const TestEngine engine(TestEngineFacts::withPlist(plist));
        EXPECT_FALSE(engine.engineDictionary().has_value());
        EXPECT_TRUE(engine.supportDictionaryFromLanguages().isEmpty());
        EXPECT_TRUE(engine.supportTextToSpeechLanguages().isEmpty());
        EXPECT_TRUE(engine.codeWithLanguage(kEnglish).isNull());
    }
}

// A file that does not open is reported by name and gives empty text, since a function with a
// return value cannot use the fatal ASSERT macros.
QString resourceText(const QString& name)
{
    QFile file(Bundle::mainBundle().pathForResource(name, QStringLiteral("html")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The page the default templates make of a content that is already safe.
QString defaultPage(const QString& content)
{
    // The header is used as it is. The "%@" in the body takes the content and the one in the
    // footer is replaced by nothing.
    return QStringLiteral("<!DOCTYPE html><html>") + resourceText(QStringLiteral("Header_Default"))
        + QString(resourceText(QStringLiteral("BodyDictionary_Default"))).replace(QStringLiteral("%@"), content)
        + QString(resourceText(QStringLiteral("Footer"))).replace(QStringLiteral("%@"), QString())
        + QStringLiteral("</html>");
}

// The language pair is fixed because these tests look only at the results, and the error slot may
// be left out.
QString page(const TestEngine& engine, const QString& dictionaryResult, const QString& translationResult,
    ErrorPtr* error = nullptr)
{
    return engine.styledHTMLResultWithDictionaryResult(
        dictionaryResult, translationResult, kEnglish, QStringLiteral("MLS_ChineseTraditional"), error);
}

// The dictionary result comes before the translation. With neither, the page shows a fixed
// sentence, which still counts as a page, so no error is set.
TEST(EnginePage, ShowsTheFirstResultThereIs)
{
    const TestEngine engine(TestEngineFacts {});
    ErrorPtr error;
    EXPECT_EQ(page(engine, QStringLiteral("entry"), QStringLiteral("translation"), &error),
        defaultPage(QStringLiteral("entry")));
    EXPECT_EQ(page(engine, QString(), QStringLiteral("abc"), &error), defaultPage(QStringLiteral("abc")));
    EXPECT_EQ(page(engine, QStringLiteral(""), QString(), &error), defaultPage(QStringLiteral("No results found.")));
    EXPECT_EQ(error, nullptr);
}

TEST(EnginePage, KeepsOnlyTheMarkupOfAnEntry)
{
    const TestEngine engine(TestEngineFacts {});
    // The script goes together with its text, the image goes entirely, and the bold tag stays but
    // loses its onclick. The "&amp;" is not escaped a second time, while the bare "<" becomes
    // "&lt;".
    const QString result = page(engine,
        QStringLiteral("<div class=\"dict_title\">go</div><script>steal()</script><img src=x onerror=steal()>"
                       "<b onclick=\"steal()\">went</b> &amp; 5 < 6"),
        QString());
    EXPECT_EQ(result, defaultPage(QStringLiteral("<div class=\"dict_title\">go</div><b>went</b> &amp; 5 &lt; 6")));
}

TEST(EnginePage, AnAddressIsShownAsAPageOnlyWhenTheEngineSaysSo)
{
    const QString address = QStringLiteral("https://translate.example/?sl=en&tl=zh-TW&text=go");
    const TestEngine linking(TestEngineFacts::givingPageAddresses());
    {
        ScopedResourcesFolder empty; // no templates are read for an address
        ErrorPtr error;
        EXPECT_EQ(page(linking, address, QString(), &error), address);
        EXPECT_EQ(error, nullptr);
    }
    // The same address from an engine that does not give page addresses is ordinary text, so each
    // "&" in it is escaped and the templates are used.
    const TestEngine plain(TestEngineFacts {});
    EXPECT_EQ(page(plain, address, QString()),
        defaultPage(QStringLiteral("https://translate.example/?sl=en&amp;tl=zh-TW&amp;text=go")));
    // Even an engine that gives page addresses gets a "javascript:" result shown as text on a
    // page.
    EXPECT_EQ(page(linking, QStringLiteral("javascript:alert(1)"), QString()),
        defaultPage(QStringLiteral("javascript:alert(1)")));
}

TEST(EnginePage, AMissingTemplateGivesNoPage)
{
    // Each case writes two of the three templates, and detail is the text expected for the one
    // left out.
    struct Case {
        QStringList present;
        QString detail;
    };
    const QList<Case> cases {
        {{QStringLiteral("BodyDictionary_Default"), QStringLiteral("Footer")}, QStringLiteral("headerHTML not found")},
        {{QStringLiteral("Header_Default"), QStringLiteral("Footer")},
            QStringLiteral("bodyDictionaryName.html not found")},
        {{QStringLiteral("Header_Default"), QStringLiteral("BodyDictionary_Default")},
            QStringLiteral("footer html not found")},
    };
    for (const Case& c : cases) {
        // The folder is made anew for each case, so templates written for the case before cannot
        // fill the gap.
        ScopedResourcesFolder resources;
        for (const QString& name : c.present)
            resources.write(name + QStringLiteral(".html"), "<p>%@</p>");
        const TestEngine engine(TestEngineFacts::withClassName(QStringLiteral("YahooDictionaryTranslationEngine")));
        // An earlier error in the slot is replaced.
        ErrorPtr error = ErrorCustom::errorWithDomain(QStringLiteral("Earlier"), 7, __LINE__, QStringLiteral("x"));
        EXPECT_TRUE(page(engine, QStringLiteral("entry"), QString(), &error).isNull()) << c.detail.toStdString();
        // Fatal, because the error is dereferenced below. Its domain is the class name of the
        // engine, the failure reason is the same for all three templates, and only the user info
        // tells which one was missing.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), QStringLiteral("YahooDictionaryTranslationEngine"));
        EXPECT_EQ(error->code(), 1);
        EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("Operation Failed"));
        EXPECT_EQ(error->userInfo().value(ErrorCustom::kKeyObject).toString(), c.detail);
    }
}

} // namespace
