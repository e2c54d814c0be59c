/*
 * Answers typed reads and writes of preferences from two sources: the values held by a
 * SettingsFile, and a process-wide registry of defaults keyed by the file's path. The typed
 * setters drop nil input and hand the rest to storeValue() or registerDefault(). The typed getters
 * go through lookUp(), which prefers the file's value and falls back to the registry; the integer,
 * text and data getters then check or convert the type they got. Because the registry is keyed by
 * path, a default registered through one instance also answers in another instance of the same
 * file.
 */
#include "foundation/storage/CXSettingsController.h"

#include "foundation/storage/SettingsFile.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// Both names are part of the path on disk: a new kApplication leaves the application's existing
// file unread, and a new kOrganization does the same to the files of the suites.
const QString kOrganization = QStringLiteral("Corvalis");
const QString kApplication = QStringLiteral("AI Lorimel");

// <config folder>/Corvalis/<name>.conf, an INI file.
QString settingsFilePath(const QString& name)
{
    // GenericConfigLocation carries no organization or application part, so the folder is added
    // here. The name goes in unchanged, spaces included.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + kOrganization + u'/' + name
        + QStringLiteral(".conf");
}

// Registered defaults, per settings file, shared by every instance of that file for the whole run.
struct DefaultsRegistry {
    // Held for every access to byFile, since one thread may register a default while another looks
    // one up.
    QMutex mutex;
    QHash<QString, QVariantMap> byFile;
};

DefaultsRegistry& defaultsRegistry()
{
    // A function-local static is initialized once even when several threads arrive together, so
    // the mutex inside it exists before anyone locks it.
    static DefaultsRegistry registry;
    return registry;
}

// Flags count as numbers, texts do not; integerOf() and stringValueWithKey() therefore test for a
// QString before they ask this.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isFloatingPoint(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Lets decimalText() print values above the signed 64-bit maximum: 18446744073709551615 read as a
// qint64 would come out as -1.
bool isUnsigned(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Cuts towards zero and clamps, because casting a NaN or an out-of-range double to an integer is
// undefined: 3.9 gives 3, -3.9 gives -3, 1e300 gives the maximum.
qint64 truncatedInteger(double number)
{
    if (std::isnan(number))
        return 0;
    // A double cannot hold this literal exactly; it rounds up to 2^63, one past the maximum. The
    // test must therefore be >=, or 2^63 itself would reach the cast.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

// The leading decimal integer of a text, after leading blanks, with an optional sign; saturates on
// overflow, 0 when there are no digits.
qint64 leadingInteger(const QString& text)
{
    qsizetype at = 0;
    // Line breaks are not skipped, and neither are blanks after the sign, so "\n5" and "- 5" both
    // give 0.
    while (at < text.size() && (text.at(at) == u'\t' || text.at(at).category() == QChar::Separator_Space))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    constexpr quint64 kLimit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    bool overflow = false;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        const auto digit = static_cast<quint64>(text.at(at).unicode() - u'0');
        // Tests before multiplying, so that magnitude never passes 2^63. With magnitude
        // 922337203685477580, a digit 8 gives the bound 922337203685477580 and is accepted, making
        // exactly 2^63; a digit 9 gives 922337203685477579 and sets overflow.
        if (magnitude > (kLimit + 1 - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // A magnitude of exactly 2^63 is the minimum itself, but it has no positive qint64 to
        // negate, so it is answered here instead of below.
        if (overflow || magnitude > kLimit)
            return std::numeric_limits<qint64>::min();
        return -static_cast<qint64>(magnitude);
    }
    if (overflow || magnitude > kLimit)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(magnitude);
}

// Texts are parsed first because isNumber() refuses them; a list, map, date or byte array then
// gives kNoIntegerValue. For example "12 apples" gives 12, 3.9 gives 3 and true gives 1.
qint64 integerOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    if (!isNumber(value))
        return CXSettingsController::kNoIntegerValue;
    if (isFloatingPoint(value))
        return truncatedInteger(value.toDouble());
    if (isUnsigned(value))
        return static_cast<qint64>(value.toULongLong());
    return value.toLongLong();
}

// A number's decimal text as the platform writes it: integers and flags in full, doubles with the
// fewest digits that read back the same, in exponent form only when very large or small.
QString decimalText(const QVariant& number)
{
    if (number.typeId() == QMetaType::Bool)
        return number.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isUnsigned(number))
        return QString::number(number.toULongLong());
    if (!isFloatingPoint(number))
        return QString::number(number.toLongLong());
    const double value = number.toDouble();
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The decimal exponent picks the form: 0.0001 has -4 and stays plain, 0.00001 has -5 and
    // becomes "1e-05", and 1e17 becomes "1e+17". Zero is singled out because its logarithm is
    // minus infinity, which cannot be cast to int.
    const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const char form = exponent < -4 || exponent >= 17 ? 'e' : 'f';
    return QString::number(value, form, QLocale::FloatingPointShortest);
}

} // namespace

CXSettingsController::CXSettingsController()
    : m_file(SettingsFile::open(settingsFilePath(kApplication)))
{
}

CXSettingsController::CXSettingsController(const QString& suiteName)
    : m_file(SettingsFile::open(settingsFilePath(suiteName)))
{
}

CXSettingsController::~CXSettingsController() = default;

CXSettingsController& CXSettingsController::sharedInstance()
{
    static CXSettingsController instance;
    return instance;
}

QString CXSettingsController::fileName() const
{
    return m_file->path();
}

void CXSettingsController::setWriteBackDelay(std::chrono::milliseconds delay)
{
    SettingsFile::setWriteBackDelay(delay);
}

bool CXSettingsController::synchronize()
{
    return m_file->synchronize();
}

// The common gate of the storing setters: an empty key or an invalid value leaves the file's
// values as they were, so passing nil does not remove a key; removeValueWithKey() does that.
void CXSettingsController::storeValue(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || !value.isValid())
        return;
    m_file->set(key, value);
}

void CXSettingsController::registerDefault(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || !value.isValid())
        return;
    const QString file = fileName();
    DefaultsRegistry& registry = defaultsRegistry();
    QMutexLocker lock(&registry.mutex);
    // Registering the same key again replaces the earlier default.
    registry.byFile[file].insert(key, value);
}

QVariant CXSettingsController::lookUp(const QString& key) const
{
    if (key.isEmpty())
        return {};
    // The file is asked before the registry is locked, so the registry's mutex is not held during
    // that call.
    const QVariant stored = m_file->value(key);
    if (stored.isValid())
        return stored;
    DefaultsRegistry& registry = defaultsRegistry();
    QMutexLocker lock(&registry.mutex);
    // value() answers an empty map for a file without defaults, and that map an invalid QVariant,
    // so a miss adds nothing to the registry.
    return registry.byFile.value(m_file->path()).value(key);
}

void CXSettingsController::setArrayValue(const QVariant& value, const QString& key)
{
    storeValue(value, key);
}

void CXSettingsController::setDefaultArrayValue(const QVariant& value, const QString& key)
{
    registerDefault(value, key);
}

QVariant CXSettingsController::arrayValueWithKey(const QString& key) const
{
    return lookUp(key);
}

void CXSettingsController::setDictionaryValue(const QVariant& value, const QString& key)
{
    storeValue(value, key);
}

void CXSettingsController::setDefaultDictionaryValue(const QVariant& value, const QString& key)
{
    registerDefault(value, key);
}

QVariant CXSettingsController::dictionaryValueWithKey(const QString& key) const
{
    return lookUp(key);
}

void CXSettingsController::setDataValue(const QByteArray& value, const QString& key)
{
    // A null QByteArray wrapped in a QVariant is still a valid QVariant and would pass
    // storeValue()'s check, so nil has to be caught here. The text and date setters test their
    // values for the same reason.
    if (!value.isNull())
        storeValue(value, key);
}

void CXSettingsController::setDefaultDataValue(const QByteArray& value, const QString& key)
{
    if (!value.isNull())
        registerDefault(value, key);
}

QByteArray CXSettingsController::dataValueWithKey(const QString& key) const
{
    const QVariant value = lookUp(key);
    // Checked because toByteArray() would also convert texts and numbers, which this getter must
    // answer as nil.
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    QByteArray data = value.toByteArray();
    // Stored empty data is a value, not nil.
    return data.isNull() ? QByteArray("") : data;
}

void CXSettingsController::setIntegerValue(qint64 value, const QString& key)
{
    // Storing the marker would make a present value look like a missing one to
    // integerValueWithKey().
    if (value != kNoIntegerValue)
        storeValue(QVariant::fromValue(value), key);
}

// Lets kNoIntegerValue through, unlike setIntegerValue(); integerValueWithKey() then answers the
// same as with no default at all.
void CXSettingsController::setDefaultIntegerValue(qint64 value, const QString& key)
{
    registerDefault(QVariant::fromValue(value), key);
}

qint64 CXSettingsController::integerValueWithKey(const QString& key) const
{
    const QVariant value = lookUp(key);
    return value.isValid() ? integerOf(value) : kNoIntegerValue;
}

void CXSettingsController::setStringValue(const QString& value, const QString& key)
{
    if (!value.isNull())
        storeValue(value, key);
}

void CXSettingsController::setDefaultStringValue(const QString& value, const QString& key)
{
    if (!value.isNull())
        registerDefault(value, key);
}

// Text is returned as it is, numbers go through decimalText(), so a stored true reads as "1" and
// 2.5 as "2.5". Lists, maps, dates and bytes read as nil.
QString CXSettingsController::stringValueWithKey(const QString& key) const
{
    const QVariant value = lookUp(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Stored empty text is a value, not nil.
        return text.isNull() ? QStringLiteral("") : text;
    }
    if (isNumber(value))
        return decimalText(value);
    return {};
}

void CXSettingsController::setDateValue(const QDateTime& value, const QString& key)
{
    if (value.isValid())
        storeValue(value, key);
}

void CXSettingsController::setDefaultDateValue(const QDateTime& value, const QString& key)
{
    if (value.isValid())
        registerDefault(value, key);
}

QVariant CXSettingsController::dateValueWithKey(const QString& key) const
{
    return lookUp(key);
}

void CXSettingsController::setNumberValue(const QVariant& value, const QString& key)
{
    storeValue(value, key);
}

void CXSettingsController::setDefaultNumberValue(const QVariant& value, const QString& key)
{
    registerDefault(value, key);
}

QVariant CXSettingsController::numberValueWithKey(const QString& key) const
{
    return lookUp(key);
}

void CXSettingsController::removeValueWithKey(const QString& key)
{
    if (!key.isEmpty())
        m_file->remove(key);
}

QVariantMap CXSettingsController::allSettingsDict() const
{
    return m_file->values();
}

// Bad entries are left out one by one instead of refusing the whole map, so a map holding nothing
// but bad entries has the same effect as removeAllSettings(). Registered defaults are not touched.
void CXSettingsController::setAllSettingsWithDict(const QVariantMap& settings)
{
    QVariantMap values;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        if (!it.key().isEmpty() && it.value().isValid())
            values.insert(it.key(), it.value());
    }
    m_file->replaceAll(values);
}

// Only the file's values go; registered defaults keep answering afterwards.
void CXSettingsController::removeAllSettings()
{
    m_file->replaceAll({});
}
