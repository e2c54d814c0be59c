/*
 * Tests the settings store by setting values through its public setters and reading them back
 * twice: live from the same store, and from a copy of the file opened as a second store. The first
 * fixture gives each test its own suite name and file, so a test can count keys or replace
 * everything without disturbing the others. Tests of the write-back delay change a setting that
 * holds for the whole process, so a guard sets it back when they end. The last fixture runs the
 * setting program as a child process, which can be killed or left to quit, and then inspects the
 * file it leaves behind.
 */
#include "foundation/storage/CXSettingsController.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A copy of a settings file, opened under a new suite name as the next start of the program would
// read it: the store keeps the files it has read in memory for the rest of the process. No file (no
// value was ever written) opens an empty store.
std::unique_ptr<CXSettingsController> openedCopy(const QString& path, const QString& copySuite)
{
    // The temporary store only turns the suite name into a path. It is gone at the end of the
    // statement, before the copy is put in place and opened.
    const QString copyPath = CXSettingsController(copySuite).fileName();
    QFile::remove(copyPath); // left by an earlier run of the test in this process
    // QFile::copy neither creates folders nor overwrites an existing file, so the folder has to
    // exist and the old copy has to be gone before it runs.
    QDir().mkpath(QFileInfo(copyPath).path());
    // A missing source passes and leads to an empty store. A failed copy is reported here, and the
    // caller still gets a store it can dereference.
    EXPECT_TRUE(!QFile::exists(path) || QFile::copy(path, copyPath)) << path.toStdString();
    return std::make_unique<CXSettingsController>(copySuite);
}

// Sets the write-back delay of every settings file for the length of a test.
struct WriteBackDelay {
    explicit WriteBackDelay(std::chrono::milliseconds delay) { CXSettingsController::setWriteBackDelay(delay); }
    // Puts the delay to zero, not to the value it had before, so two guards must not overlap: the
    // end of the inner one would end the outer one's delay too.
    ~WriteBackDelay() { CXSettingsController::setWriteBackDelay(0ms); }
    // A copy would reset the delay at its own end, while the first guard is still in use.
    WriteBackDelay(const WriteBackDelay&) = delete;
    WriteBackDelay& operator=(const WriteBackDelay&) = delete;
};

// Each test works on a settings file of its own; reopened() waits for the writer and reads a copy of
// the file as a new process would.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A fresh file for every run of the test, also when a run repeats tests in one process.
        static int runs = 0;
        // The counter is shared by the tests of this fixture: the second test to run gets a name
        // ending in -2, whatever it is called. Together with the test's name this keeps each file
        // distinct within the process.
        m_suite = QStringLiteral("test-%1-%2").arg(QString::fromLatin1(info->name())).arg(++runs);
        m_store = std::make_unique<CXSettingsController>(m_suite);
    }

    CXSettingsController& store() { return *m_store; }

    // The synchronize call has to come first: without it the copy could be taken before the writer
    // has put the latest values in the file.
    std::unique_ptr<CXSettingsController> reopened()
    {
        store().synchronize();
        return copyOfFile();
    }

    // The file as it is on the disk now, without waiting for the writer.
    std::unique_ptr<CXSettingsController> copyOfFile()
    {
        // Each call counts up, so a test that reopens twice gets the suites ending in -reopened-1
        // and -reopened-2. With one name for both, the second store could answer from what the
        // first had read.
        return openedCopy(
            store().fileName(), m_suite + QStringLiteral("-reopened-") + QString::number(++m_reopenCount));
    }

    // Ends the store as the end of the program would.
    void release() { m_store.reset(); }

private:
    QString m_suite;
    int m_reopenCount = 0;
    // Null after release(), so store() must not be called from then on. A test that still needs
    // the path has to ask for it before.
    std::unique_ptr<CXSettingsController> m_store;
};

// The getter answers -99 for a key without a value, so a stored -99 could not be told from a
// missing one. The integer setter therefore ignores it.
TEST_F(SettingsTest, IntegerSentinelForMissingValuesIsNeverStored)
{
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("never")), -99);
    EXPECT_EQ(store().integerValueWithKey(QString()), -99);

    store().setIntegerValue(7, QStringLiteral("count"));
    // This set neither overwrites the 7 nor removes it: both the live store and the reopened file
    // still answer 7 below. The set with a null key after it must not disturb the key either.
    store().setIntegerValue(-99, QStringLiteral("count"));
    store().setIntegerValue(8, QString());
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("count")), 7);
    EXPECT_EQ(reopened()->integerValueWithKey(QStringLiteral("count")), 7);

    // A default of -99 reads the same as no default at all, so the first check below holds in both
    // cases. The second shows that an ordinary default is answered without a value being stored.
    store().setDefaultIntegerValue(-99, QStringLiteral("registered"));
    store().setDefaultIntegerValue(3, QStringLiteral("other"));
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("registered")), -99);
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("other")), 3);
}

// One row of the conversion table: how to store a value and what three getters must then answer
// for it. The name is also the key, so it has to be unique within the table.
struct ConversionCase {
    const char* name;
    std::function<void(CXSettingsController&, const QString&)> store;
    // An empty string in here is a real answer and differs from nullopt, which stands for a null
    // QString.
    std::optional<QString> text; // what stringValueWithKey answers; nullopt for nil
    // Types without an integer reading, such as data, arrays and dates, answer -99 as if the key
    // were missing. Text always has a reading, 0 if it has no digits.
    qint64 integer;
    bool isData;
};

TEST_F(SettingsTest, GettersConvertWhatIsStoredLiveAndAfterRestart)
{
    // Integer reading drops the fraction towards zero (5.7 gives 5, -5.7 gives -5) and clamps what
    // does not fit, so 1e20 gives the largest qint64. Text is read past leading spaces, through a
    // sign and digits, up to the first other character: "  -17 km" gives -17 and "42abc" gives 42.
    // The text "-99" is kept, unlike the integer, though its integer reading looks like a missing
    // value.
    const std::vector<ConversionCase> cases {
        {"int", [](auto& s, auto& k) { s.setIntegerValue(5, k); }, QStringLiteral("5"), 5, false},
        {"number 5", [](auto& s, auto& k) { s.setNumberValue(5, k); }, QStringLiteral("5"), 5, false},
        {"double", [](auto& s, auto& k) { s.setNumberValue(5.7, k); }, QStringLiteral("5.7"), 5, false},
        {"negative double", [](auto& s, auto& k) { s.setNumberValue(-5.7, k); }, QStringLiteral("-5.7"), -5, false},
        {"whole double", [](auto& s, auto& k) { s.setNumberValue(123456789012.0, k); }, QStringLiteral("123456789012"),
            123456789012, false},
        {"huge double", [](auto& s, auto& k) { s.setNumberValue(1e20, k); }, QStringLiteral("1e+20"),
            std::numeric_limits<qint64>::max(), false},
        {"flag", [](auto& s, auto& k) { s.setNumberValue(true, k); }, QStringLiteral("1"), 1, false},
        {"unsigned", [](auto& s, auto& k) { s.setNumberValue(quint64(3), k); }, QStringLiteral("3"), 3, false},
        {"text with digits", [](auto& s, auto& k) { s.setStringValue(QStringLiteral("42abc"), k); },
            QStringLiteral("42abc"), 42, false},
        {"signed text", [](auto& s, auto& k) { s.setStringValue(QStringLiteral("  -17 km"), k); },
            QStringLiteral("  -17 km"), -17, false},
        {"text without digits", [](auto& s, auto& k) { s.setStringValue(QStringLiteral("abc"), k); },
            QStringLiteral("abc"), 0, false},
        {"empty text", [](auto& s, auto& k) { s.setStringValue(QStringLiteral(""), k); }, QStringLiteral(""), 0, false},
        {"overflowing text", [](auto& s, auto& k) { s.setStringValue(QStringLiteral("-99999999999999999999"), k); },
            QStringLiteral("-99999999999999999999"), std::numeric_limits<qint64>::min(), false},
        {"text of -99", [](auto& s, auto& k) { s.setStringValue(QStringLiteral("-99"), k); }, QStringLiteral("-99"),
            -99, false},
        {"data", [](auto& s, auto& k) { s.setDataValue(QByteArray("x\0y", 3), k); }, std::nullopt, -99, true},
        {"empty data", [](auto& s, auto& k) { s.setDataValue(QByteArray(""), k); }, std::nullopt, -99, true},
        {"array", [](auto& s, auto& k) { s.setArrayValue(QVariantList {1}, k); }, std::nullopt, -99, false},
        {"date", [](auto& s, auto& k) { s.setDateValue(QDateTime::currentDateTimeUtc(), k); }, std::nullopt, -99,
            false},
    };
    // Every value is stored before the first check, so the reopened file has to hold all the types
    // side by side.
    for (const ConversionCase& c : cases)
        c.store(store(), QString::fromLatin1(c.name));

    // The same expectations run against both stores. The second run catches types or characters
    // that are right in memory but lost when the file is written and parsed.
    const auto check = [&](const CXSettingsController& settings, const char* when) {
        for (const ConversionCase& c : cases) {
            const QString key = QString::fromLatin1(c.name);
            const QString text = settings.stringValueWithKey(key);
            if (c.text) {
                // Qt treats a null and an empty QString as equal, so the comparison alone would
                // let a nil answer pass for the empty text.
                EXPECT_FALSE(text.isNull()) << c.name << ' ' << when;
                EXPECT_EQ(text, *c.text) << c.name << ' ' << when;
            } else {
                EXPECT_TRUE(text.isNull()) << c.name << ' ' << when;
            }
            EXPECT_EQ(settings.integerValueWithKey(key), c.integer) << c.name << ' ' << when;
            // Tests for null, not for empty: the row with empty data must still answer as data.
            EXPECT_EQ(!settings.dataValueWithKey(key).isNull(), c.isData) << c.name << ' ' << when;
        }
    };
    check(store(), "live");
    check(*reopened(), "after restart");
}

TEST_F(SettingsTest, ValuesKeepTheirTypesAcrossRestarts)
{
    const QVariantList array {1, QStringLiteral("a"), 2.5, true};
    const QVariantMap dictionary {
        {QStringLiteral("index"), 3}, {QStringLiteral("texts"), QStringList {QStringLiteral("x")}}};
    // The time has 123 milliseconds, so a format that keeps whole seconds only would fail the
    // comparison.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
    store().setArrayValue(array, QStringLiteral("array"));
    store().setArrayValue(QVariantList {}, QStringLiteral("empty array"));
    store().setArrayValue(QStringList {QStringLiteral("zh_tw"), QStringLiteral("en")}, QStringLiteral("texts"));
    store().setDictionaryValue(dictionary, QStringLiteral("dictionary"));
    store().setDateValue(date, QStringLiteral("date"));
    store().setNumberValue(true, QStringLiteral("flag"));
    store().setNumberValue(0.5, QStringLiteral("double"));
    // 2 to the power of 40 does not fit in 32 bits, so a narrower integer anywhere on the way
    // would show.
    store().setIntegerValue(qint64(1) << 40, QStringLiteral("large"));
    // QSettings marks encoded values with text of this form, so a plain string that looks like one
    // has to be escaped in the file to come back as text.
    store().setStringValue(QStringLiteral("@Variant(not really)"), QStringLiteral("tricky text"));
    store().setStringValue(QStringLiteral("5"), QStringLiteral("digit text"));

    const std::unique_ptr<CXSettingsController> again = reopened();
    EXPECT_EQ(again->arrayValueWithKey(QStringLiteral("array")), QVariant(array));
    // QVariant compares numbers by value across types, so a true that came back as 1 would pass
    // the comparison above. Only the type tells them apart.
    EXPECT_EQ(again->arrayValueWithKey(QStringLiteral("array")).toList().at(3).typeId(), QMetaType::Bool);
    const QVariant empty = again->arrayValueWithKey(QStringLiteral("empty array"));
    // An empty list has to come back as a list, not as an invalid value, which toList() would also
    // turn into an empty one.
    EXPECT_EQ(empty.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(empty.toList().isEmpty());
    // Only the strings and their order are checked here, since the list may come back as a general
    // list of variants.
    EXPECT_EQ(again->arrayValueWithKey(QStringLiteral("texts")).toStringList(),
        (QStringList {QStringLiteral("zh_tw"), QStringLiteral("en")}));
    EXPECT_EQ(again->dictionaryValueWithKey(QStringLiteral("dictionary")), QVariant(dictionary));
    EXPECT_EQ(again->dateValueWithKey(QStringLiteral("date")).toDateTime(), date);
    EXPECT_EQ(again->numberValueWithKey(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(again->numberValueWithKey(QStringLiteral("double")).typeId(), QMetaType::Double);
    EXPECT_EQ(again->integerValueWithKey(QStringLiteral("large")), qint64(1) << 40);
    EXPECT_EQ(again->stringValueWithKey(QStringLiteral("tricky text")), QStringLiteral("@Variant(not really)"));
    // The text "5" has to stay text: a reader that guessed types from the characters would answer
    // a number.
    EXPECT_EQ(again->numberValueWithKey(QStringLiteral("digit text")).typeId(), QMetaType::QString);
}

// A null value given to a setter is not a removal: the stored value stays. Only removeValueWithKey
// takes it away, and then the registered default shows again.
TEST_F(SettingsTest, NilValuesAreIgnoredAndRemovalBringsBackTheDefault)
{
    store().setDefaultStringValue(QStringLiteral("8C-59-8B-01-00-00"), QStringLiteral("address"));
    EXPECT_EQ(store().stringValueWithKey(QStringLiteral("address")), QStringLiteral("8C-59-8B-01-00-00"));
    store().setStringValue(QStringLiteral("stored"), QStringLiteral("address"));
    store().setStringValue(QString(), QStringLiteral("address"));
    store().setArrayValue(QVariant(), QStringLiteral("address"));
    store().setNumberValue(QVariant(), QStringLiteral("address"));
    store().setDataValue(QByteArray(), QStringLiteral("address"));
    store().setDateValue(QDateTime(), QStringLiteral("address"));
    EXPECT_EQ(store().stringValueWithKey(QStringLiteral("address")), QStringLiteral("stored"));
    // None of the five null sets added, replaced or removed anything.
    EXPECT_EQ(store().allSettingsDict().keys(), QStringList {QStringLiteral("address")});

    store().removeValueWithKey(QStringLiteral("address"));
    EXPECT_EQ(store().stringValueWithKey(QStringLiteral("address")), QStringLiteral("8C-59-8B-01-00-00"));
    EXPECT_TRUE(store().allSettingsDict().isEmpty());
    // The default belongs to the running store and is not written to the file, so the copy, opened
    // under another suite, has no answer.
    EXPECT_TRUE(reopened()->stringValueWithKey(QStringLiteral("address")).isNull());
}

// The array and dictionary getters pass on a stored value of another type unchanged, so callers
// have to check what they get. The data getter answers null for anything but data.
TEST_F(SettingsTest, ArrayGetterAnswersWhateverIsStoredAndDataGetterOnlyData)
{
    store().setStringValue(QStringLiteral("text"), QStringLiteral("k"));
    EXPECT_EQ(store().arrayValueWithKey(QStringLiteral("k")), QVariant(QStringLiteral("text")));
    EXPECT_EQ(store().dictionaryValueWithKey(QStringLiteral("k")), QVariant(QStringLiteral("text")));
    EXPECT_TRUE(store().dataValueWithKey(QStringLiteral("k")).isNull());
    EXPECT_FALSE(store().arrayValueWithKey(QString()).isValid());
}

TEST_F(SettingsTest, WholeDomainOperations)
{
    store().setDefaultIntegerValue(1, QStringLiteral("registered"));
    store().setIntegerValue(2, QStringLiteral("stored"));
    // Defaults are left out of the dictionary: "registered" has one but was never stored.
    EXPECT_EQ(store().allSettingsDict(), (QVariantMap {{QStringLiteral("stored"), qint64(2)}}));

    // Replaces the whole content instead of merging into it, so "stored" is gone afterwards and,
    // having no default, reads as -99.
    store().setAllSettingsWithDict(
        {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QVariantList {}}});
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("stored")), -99);
    EXPECT_EQ(store().stringValueWithKey(QStringLiteral("a")), QStringLiteral("x"));
    EXPECT_EQ(store().arrayValueWithKey(QStringLiteral("b")).typeId(), QMetaType::QVariantList);

    store().removeAllSettings();
    EXPECT_TRUE(store().allSettingsDict().isEmpty());
    // Removing all settings takes the stored values only; the default registered at the start
    // still answers.
    EXPECT_EQ(store().integerValueWithKey(QStringLiteral("registered")), 1);
}

// Uses no fixture because the shared instance has one fixed file. The keys set here stay in it, so
// they have names of their own.
TEST(SettingsStore, InstancesOfOneFileShareValuesAndDefaults)
{
    CXSettingsController& shared = CXSettingsController::sharedInstance();
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Corvalis/AI Lorimel.conf");
    EXPECT_EQ(shared.fileName().toStdString(), expected.toStdString());

    // A subclass's own instance works over the same file.
    class PreferenceLike : public CXSettingsController { };
    PreferenceLike own;
    shared.setIntegerValue(41, QStringLiteral("SharedKey"));
    EXPECT_EQ(own.integerValueWithKey(QStringLiteral("SharedKey")), 41);
    own.setStringValue(QStringLiteral("from own"), QStringLiteral("OwnKey"));
    EXPECT_EQ(shared.stringValueWithKey(QStringLiteral("OwnKey")), QStringLiteral("from own"));
    // Defaults are shared like values: one registered through one instance is answered by the
    // other.
    shared.setDefaultNumberValue(2, QStringLiteral("SharedDefault"));
    EXPECT_EQ(own.numberValueWithKey(QStringLiteral("SharedDefault")).toInt(), 2);
    own.synchronize();
    EXPECT_TRUE(QFile::exists(expected));
}

TEST_F(SettingsTest, SettersOnSeveralThreadsAllReachTheDisk)
{
    // Four threads of 50 keys make 200 entries. The value is t * 1000 + i, so the last key of the
    // last thread holds 3 * 1000 + 49 = 3049, and no two keys share a value.
    constexpr int kThreads = 4;
    constexpr int kKeys = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kKeys; ++i)
                store().setIntegerValue(t * 1000 + i, QStringLiteral("k%1-%2").arg(t).arg(i));
        });
    }
    // All sets have to be over before reopened() takes its copy, or the count below could miss
    // some.
    for (auto& thread : threads)
        thread.join();

    const std::unique_ptr<CXSettingsController> again = reopened();
    EXPECT_EQ(again->allSettingsDict().size(), kThreads * kKeys);
    EXPECT_EQ(again->integerValueWithKey(QStringLiteral("k3-49")), 3049);
}

// Neither a waiting caller nor the end of the store waits out the write-back delay.
TEST_F(SettingsTest, SynchronizeAndReleaseWriteAtOnceWhateverTheDelay)
{
    // With an hour's delay, a value found on the disk during the test can only have come from
    // synchronize() or from the release.
    const WriteBackDelay hour(1h);
    store().setIntegerValue(1, QStringLiteral("synchronised"));
    EXPECT_EQ(reopened()->integerValueWithKey(QStringLiteral("synchronised")), 1);

    store().setIntegerValue(2, QStringLiteral("released"));
    // Replaces both the pending "released" and the "synchronised" already on the disk. The release
    // therefore has to write the last state, with "replaced" alone in it.
    store().setAllSettingsWithDict({{QStringLiteral("replaced"), 3}});
    // Taken now because the store no longer exists after release().
    const QString path = store().fileName();
    release();
    const std::unique_ptr<CXSettingsController> next
        = openedCopy(path, QFileInfo(path).completeBaseName() + QStringLiteral("-next"));
    EXPECT_EQ(next->allSettingsDict(), (QVariantMap {{QStringLiteral("replaced"), 3}}));
}

// A reader racing the writer finds the file absent (before the first write) or whole: every read
// holds a complete value, its number at both ends.
TEST_F(SettingsTest, NoReaderEverSeesATornFile)
{
    const QString path = store().fileName();
    std::atomic<bool> stop {false};
    std::atomic<int> wholeReads {0};
    // Not atomic, unlike the two above: only the reader touches it until the join, and the test
    // looks at it afterwards.
    std::vector<QByteArray> tornReads;
    std::thread reader([&] {
        while (!stop) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const qsizetype start = bytes.indexOf("payload=begin-");
            // 14 is the length of "payload=begin-", so the number runs from there to the next
            // dash: for begin-7-xxx...-end-7 it is 7.
            const qsizetype numberEnd = bytes.indexOf('-', start + 14);
            const QByteArray number = bytes.mid(start + 14, numberEnd - start - 14);
            // The line's end is part of the search, so that "-end-1" is not found in "-end-12". A
            // file cut short lacks the end, and a mix of two writes has different numbers.
            if (start < 0 || numberEnd < 0 || !bytes.contains("-end-" + number + '\n'))
                tornReads.push_back(bytes.left(200));
            else
                ++wholeReads;
        }
    });
    // A large value makes a write take longer, which gives the reader a better chance to meet a
    // half-written file.
    const QString filler(100000, u'x');
    // The first arg() fills both places of %1, so each value carries the same number at its start
    // and its end.
    for (int i = 0; i < 60; ++i)
        store().setStringValue(QStringLiteral("begin-%1-%2-end-%1").arg(i).arg(filler), QStringLiteral("payload"));
    store().synchronize();
    // The reader goes on until it has read the file whole once more after the last write.
    const int wholeReadsBeforeTheEnd = wholeReads;
    const bool readAfterTheEnd = spinEventLoopUntil([&] { return wholeReads > wholeReadsBeforeTheEnd; });
    // The thread is stopped and joined before any check, since destroying a thread that is still
    // joinable ends the program.
    stop = true;
    reader.join();
    // The message is built only when the check fails, that is when there is a first torn read, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(tornReads.empty()) << tornReads.size() << " torn reads, the first: " << tornReads.front().toStdString();
    EXPECT_TRUE(readAfterTheEnd);
}

// The program that sets the values runs in a child process with a config folder of its own.
class SettingsDurability : public ::testing::Test {
protected:
    static constexpr int kValues = 300;

    void start(const char* mode, std::chrono::milliseconds writeBackDelay)
    {
        ASSERT_TRUE(m_home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // On Linux Qt takes the general config folder from this variable, so the child's shared
        // instance writes below the temporary folder and not to the user's settings.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_child.setProcessEnvironment(environment);
        // The order is the one the child expects: mode, number of values, delay in milliseconds,
        // for example "quit 300 3600000".
        m_child.start(QStringLiteral(LORIMEL_SETTINGS_CHILD),
            {QString::fromLatin1(mode), QString::number(kValues), QString::number(writeBackDelay.count())});
        ASSERT_TRUE(m_child.waitForStarted(30000));
    }

    QString childFile() const { return m_home.path() + QStringLiteral("/Corvalis/AI Lorimel.conf"); }

    void expectEveryValue(const char* suite)
    {
        const std::unique_ptr<CXSettingsController> copy = openedCopy(childFile(), QString::fromLatin1(suite));
        // The child sets "last" after all the numbered keys, so its presence shows that the child
        // got through them. The loop then stops at the first value that is missing or wrong.
        EXPECT_EQ(copy->stringValueWithKey(QStringLiteral("last")), QStringLiteral("done"));
        for (int i = 0; i < kValues; ++i)
            ASSERT_EQ(copy->integerValueWithKey(QStringLiteral("key%1").arg(i)), i) << i;
    }

    QTemporaryDir m_home;
    // Declared after the folder and so destroyed before it: a child still running after a failed
    // check is killed before its folder is removed.
    QProcess m_child;
};

TEST_F(SettingsDurability, KillAfterTheWriteKeepsEveryValue)
{
    start("hang", 50ms);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_child.canReadLine(); }));
    // The child prints this line after its last set, which says nothing yet about the disk; the
    // wait below covers that.
    ASSERT_EQ(m_child.readLine().trimmed(), "set");
    // No one asks the child to write: its writer does within the delay. Once the file holds the
    // last value, the child dies without a chance to write anything more.
    const auto lastIsOnDisk = [&] {
        // Opens the file anew for each look and counts a missing file as not yet written, so the
        // wait can start before the first write.
        QFile file(childFile());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("last=done");
    };
    ASSERT_TRUE(spinEventLoopUntil(lastIsOnDisk));
    m_child.kill();
    ASSERT_TRUE(m_child.waitForFinished(30000));
    // Confirms that the child was ended by the kill and did not leave by itself, which would have
    // given it a chance to write on its way out.
    EXPECT_EQ(m_child.exitStatus(), QProcess::CrashExit);
    expectEveryValue("durability-killed");
}

// The child quits right after its last set, with a write-back delay far longer than its life.
TEST_F(SettingsDurability, QuitRightAfterASetKeepsEveryValue)
{
    // The delay cannot run out during the child's life, so what the file holds was written on its
    // way out.
    start("quit", 1h);
    ASSERT_TRUE(m_child.waitForFinished(30000));
    EXPECT_EQ(m_child.exitStatus(), QProcess::NormalExit);
    // The child returns 2 when its arguments are wrong, so 0 also shows that it went through its
    // sets.
    EXPECT_EQ(m_child.exitCode(), 0);
    expectEveryValue("durability-quit");
}

} // namespace
