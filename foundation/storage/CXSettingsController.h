#pragma once

// The application's one typed key-value store of preferences, kept in an INI file in the user's
// config folder (~/.config/Corvalis/AI Lorimel.conf). Every setter changes the value in memory and
// has the file's writer thread write it at once (foundation/storage/SettingsFile.h), so a setter
// costs microseconds and the file on disk is always whole; synchronize() waits until the disk has
// every change, and the end of the process writes what is pending. Registered defaults live in
// memory only, for the rest of the process, and answer while no value is stored under their key.
// Missing values read as nil (a null QString or QByteArray, an invalid QVariant) or, for integers,
// as kNoIntegerValue (-99), which is never stored.
//
// Values keep their types across restarts: numbers, flags and lists are written in QSettings' typed
// form, texts as plain text. A value of a type the getter does not expect is answered as the table
// of each getter says; bad input (an empty key, a nil value, the integer -99) is ignored silently.
//
// All members may be called from any thread. Instances of the same file (the shared one and those a
// subclass makes) share its values and its writer.
// Subclasses add named getters and setters over sharedInstance() and no state of their own.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <memory>

class SettingsFile;

class CXSettingsController {
public:
    static constexpr qint64 kNoIntegerValue = -99;

    // The application's own settings file.
    CXSettingsController();
    // The settings file of the named suite, beside the application's own.
    explicit CXSettingsController(const QString& suiteName);
    virtual ~CXSettingsController();
    CXSettingsController(const CXSettingsController&) = delete;
    CXSettingsController& operator=(const CXSettingsController&) = delete;

    // Created on first use; lives until the process ends.
    static CXSettingsController& sharedInstance();

    // Arrays (a QVariantList or QStringList) and dictionaries (a QVariantMap): the getters answer
    // whatever is stored under the key, of any type.
    void setArrayValue(const QVariant& value, const QString& key);
    void setDefaultArrayValue(const QVariant& value, const QString& key);
    QVariant arrayValueWithKey(const QString& key) const;

    void setDictionaryValue(const QVariant& value, const QString& key);
    void setDefaultDictionaryValue(const QVariant& value, const QString& key);
    QVariant dictionaryValueWithKey(const QString& key) const;

    // A null QByteArray is nil. The getter answers stored bytes only, else nil.
    void setDataValue(const QByteArray& value, const QString& key);
    void setDefaultDataValue(const QByteArray& value, const QString& key);
    QByteArray dataValueWithKey(const QString& key) const;

    // The getter answers a stored number's integer value (a fraction cut towards zero, a flag as 1
    // or 0), a stored text's leading decimal integer (0 when it has none), and kNoIntegerValue when
    // nothing is stored or the value is neither a number nor a text.
    void setIntegerValue(qint64 value, const QString& key);
    void setDefaultIntegerValue(qint64 value, const QString& key);
    qint64 integerValueWithKey(const QString& key) const;

    // A null QString is nil. The getter answers stored text unchanged, a stored number as its decimal
    // text, else nil.
    void setStringValue(const QString& value, const QString& key);
    void setDefaultStringValue(const QString& value, const QString& key);
    QString stringValueWithKey(const QString& key) const;

    // An invalid QDateTime is nil. The getter answers whatever is stored.
    void setDateValue(const QDateTime& value, const QString& key);
    void setDefaultDateValue(const QDateTime& value, const QString& key);
    QVariant dateValueWithKey(const QString& key) const;

    // A number is a QVariant holding a bool, an integer or a double; an invalid QVariant is nil. The
    // getter answers whatever is stored.
    void setNumberValue(const QVariant& value, const QString& key);
    void setDefaultNumberValue(const QVariant& value, const QString& key);
    QVariant numberValueWithKey(const QString& key) const;

    // Removes the stored value and writes at once; a registered default of the key answers again.
    void removeValueWithKey(const QString& key);

    // The stored values (no defaults); empty when there are none. These three leave the writing to
    // the next setter or to the end of the instance.
    QVariantMap allSettingsDict() const;
    void setAllSettingsWithDict(const QVariantMap& settings);
    void removeAllSettings();

    // Waits until every change made before the call is on the disk, or its write failed (a full
    // disk); true when nothing is left unwritten. Unwritten changes are kept and tried again by every
    // later write, this one included.
    bool synchronize();

    // The file behind this instance.
    QString fileName() const;

    // How long the writer of every settings file waits after a change for more before it writes;
    // 0, the default, writes at once. Tests set it to see changes coalesced.
    static void setWriteBackDelay(std::chrono::milliseconds delay);

private:
    void storeValue(const QVariant& value, const QString& key);
    void registerDefault(const QVariant& value, const QString& key);
    QVariant lookUp(const QString& key) const;

    const std::shared_ptr<SettingsFile> m_file;
};
