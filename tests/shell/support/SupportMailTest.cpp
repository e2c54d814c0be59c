/*
 * Builds the support mail's body and its mailto link and checks them without starting a mail
 * program. The fixture replaces what the text depends on, namely the machine identifier's path,
 * the application version and the function that opens links, and that function collects the URLs
 * for the tests to take apart. These replacements are process-wide, so TearDown puts them back
 * along with the settings and system facts that single tests change.
 */
#include "shell/support/CXMailComposeWindowController.h"
#include "shell/support/CXSupportController.h"
#include "shell/support/DesktopLinks.h"

#include "foundation/storage/CXSettingsController.h"
#include "foundation/system/CXSystemInfoController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

class SupportMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Just a path: no file exists there until writeMachineID() makes one, so by default the
        // body has no UID line.
        m_machineID = m_folder.filePath(QStringLiteral("machine-id"));
        CXSupportController::setMachineIDPath(m_machineID);
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
        // Returning true reports the link as opened, which makes the report functions succeed.
        DesktopLinks::setOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture and must not outlive it.
        DesktopLinks::setOpener({});
        CXSupportController::setMachineIDPath(QString());
        CXSystemInfoController::setSystemFacts(std::nullopt);
        CXSettingsController::sharedInstance().removeValueWithKey(CXSupportController::kKeyOldAppVersion);
    }

    void writeMachineID(const QByteArray& id)
    {
        QFile file(m_machineID);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(id);
    }

    static QStringList lines(const QString& body) { return body.split(u'\n'); }

    QTemporaryDir m_folder;
    QString m_machineID;
    QList<QUrl> m_opened;
};

TEST_F(SupportMailTest, TheBodyLeavesRoomForTheQuestionThenListsTheFacts)
{
    QString body = CXSupportController::mailBodyWithAdditionalInfos({});
    EXPECT_TRUE(body.startsWith(QStringLiteral("Your Question: \n\n\n\n") + QString(39, u'-') + u'\n'));
    EXPECT_TRUE(lines(body).contains(QStringLiteral("OSType : Linux")));
    EXPECT_TRUE(lines(body).contains(QStringLiteral("SWV : 2.0.1")));
    EXPECT_TRUE(lines(body).contains(QStringLiteral("Product : ai lorimel")));
    // The body ends with a newline, so section -1 is the empty piece after it and -2 is the last
    // real line. That line being HWV shows that no UID line follows.
    EXPECT_TRUE(body.section(u'\n', -2, -2).startsWith(QStringLiteral("HWV : "))); // no machine identifier

    // The file's trailing newline must be trimmed; otherwise the body would end with two.
    writeMachineID("0123abcd\n");
    body = CXSupportController::mailBodyWithAdditionalInfos({});
    EXPECT_TRUE(body.endsWith(QStringLiteral("\nUID : 0123abcd\n")));
}

TEST_F(SupportMailTest, AnEarlierVersionAndAMissingCountryShowAsTheyShould)
{
    CXSettingsController::sharedInstance().setStringValue(
        QStringLiteral("1.2.0"), CXSupportController::kKeyOldAppVersion);
    // With the C locale and an empty second fact the Regional line still gets a value, "en". The
    // earlier version, 1.2.0, appears in brackets behind SWV but not behind Build.
    CXSystemInfoController::setSystemFacts(CXSystemInfoController::SystemFacts {QLocale::c(), QString()});
    const QStringList body = lines(CXSupportController::mailBodyWithAdditionalInfos({}));
    EXPECT_TRUE(body.contains(QStringLiteral("SWV : 2.0.1 (1.2.0)")));
    EXPECT_TRUE(body.contains(QStringLiteral("Build : 2.0.1")));
    EXPECT_TRUE(body.contains(QStringLiteral("Regional : en")));
}

TEST_F(SupportMailTest, LinesBeforeAndAfterTheFactsAreFramedBySeparators)
{
    const QString separator(39, u'-');
    // The first map's lines go above the question and the second's below the facts. QVariantMap
    // keeps its keys sorted, so Model comes before SN whatever order they are given in.
    const QVariantMap infos = CXSupportController::additionalInfosDictionaryWithPrevDictionary(
        {{QStringLiteral("Ticket"), QStringLiteral("7")}},
        {{QStringLiteral("Model"), QStringLiteral("X1")}, {QStringLiteral("SN"), QStringLiteral("123")}});
    const QString body = CXSupportController::mailBodyWithAdditionalInfos(infos);
    EXPECT_TRUE(body.startsWith(
        separator + QStringLiteral("\nTicket : 7\n") + separator + QStringLiteral("\n\nYour Question: ")));
    EXPECT_TRUE(body.endsWith(
        QStringLiteral("\n\n") + separator + QStringLiteral("\nModel : X1\nSN : 123\n") + separator + u'\n'));
    // Two empty maps give an empty result, so a caller with nothing to add gets a body without the
    // extra separators.
    EXPECT_TRUE(CXSupportController::additionalInfosDictionaryWithPrevDictionary({}, {}).isEmpty());
}

TEST_F(SupportMailTest, TheMessageOpensAsAMailtoLinkWithEveryPartEncoded)
{
    // The ampersand is the point of this value: left unencoded in the link, it would end the body
    // item after "A" and start a new item named "B".
    const QVariantMap post {{QStringLiteral("SN"), QStringLiteral("A&B")}};
    ASSERT_TRUE(CXSupportController::reportMailWithRecipients({QStringLiteral("support@lorimel.example")},
        {QStringLiteral("~/Caches/orv.zip")},
        CXSupportController::additionalInfosDictionaryWithPrevDictionary({}, post)));
    ASSERT_EQ(m_opened.size(), 1);
    const QUrl url = m_opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@lorimel.example"));
    const QUrlQuery query(url);
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("Corvalis Technical Support Request(")));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("\nSN : A&B\n")));
    // The leading ~ has to be replaced by the home folder before the path becomes a file URL,
    // since a URL gives ~ no such meaning.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded),
        QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Caches/orv.zip")).toString());
}

TEST_F(SupportMailTest, TheBareMessageHasOnlyTheTitleAndTheFacts)
{
    ASSERT_TRUE(CXSupportController::reportMail());
    ASSERT_EQ(m_opened.size(), 1);
    const QUrlQuery query(m_opened.first());
    EXPECT_TRUE(m_opened.first().path().isEmpty());
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("attach")));
    // The body is built a second time for the comparison; the facts haven't changed in between, so
    // the two texts must be equal.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        CXSupportController::mailBodyWithAdditionalInfos({}));
}

TEST_F(SupportMailTest, WithoutAMailHandlerNothingOpens)
{
    // An empty opener takes away the one set in SetUp, so the link would have to go to the real
    // desktop.
    DesktopLinks::setOpener({});
    // The tests run on the offscreen platform, which has no desktop to hand the link to.
    EXPECT_FALSE(CXMailComposeWindowController::canSendMail());
    EXPECT_FALSE(CXSupportController::reportMailWithRecipients({}, {}, {}));
}

} // namespace
