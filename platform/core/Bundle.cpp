/*
 * Finds resource files and localized texts in a folder whose translations sit in ".lproj"
 * subfolders. A process-wide registry keeps one bundle per normalized path. Each bundle picks its
 * language on first need and parses a string table on first use, then keeps both results, so later
 * changes on disk go unnoticed. Files are searched in the root before the language folders, texts
 * in the language folders before the root. The registry has its own lock, and m_mutex guards each
 * bundle's language choice and tables.
 */
#include "platform/core/Bundle.h"

#include "platform/core/PreferredLanguages.h"
#include "platform/core/StringsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>

namespace {

const QString kLanguageFolderSuffix = QStringLiteral(".lproj");

// Gives the registry one spelling per folder: "/a/b/../c" and "/a/c" share a bundle. Symbolic
// links are not resolved, so a link and its target get separate bundles.
QString normalizedPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The environment variable wins without a check that its folder exists, then a "resources" folder
// beside the program, then the installed layout: a program in "/opt/x/bin" ends up with
// "/opt/x/share/ailorimel/resources" once normalized.
QString mainResourcesFolder()
{
    const QString overridden = qEnvironmentVariable("LORIMEL_RESOURCES_DIR");
    if (!overridden.isEmpty())
        return overridden;
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString buildTree = programFolder + QStringLiteral("/resources");
    if (QFileInfo(buildTree).isDir())
        return buildTree;
    return programFolder + QStringLiteral("/../share/ailorimel/resources");
}

// Bundles live until the process ends (callers keep references), so the registry is never freed.
struct Registry {
    QMutex mutex;
    QHash<QString, Bundle*> bundles;
};

Registry& registry()
{
    // Created on first use, under the language's guarantee that a local static is initialized once
    // even when threads race.
    static Registry* instance = new Registry;
    return *instance;
}

QString canonicalTag(const QString& tag)
{
    QString out = tag;
    out.replace(u'_', u'-');
    return out.toLower();
}

// The names under which a preference may find a language folder, most exact first.
QStringList candidateNames(const QString& preference)
{
    QStringList names {canonicalTag(preference)};
    // QLocale fills in the likely script and territory. "zh_CN" gives "zh-cn", "zh-hans-cn",
    // "zh-hans" and "zh", so a "zh-Hans" folder is found although the preference names no script.
    const QLocale locale(QString(preference).replace(u'_', u'-'));
    // A tag QLocale does not know falls back to the C locale, whose codes say nothing about the
    // preference, so only the literal name is tried.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return names;
    const QString language = QLocale::languageToCode(locale.language()).toLower();
    const QString script = QLocale::scriptToCode(locale.script()).toLower();
    const QString territory = QLocale::territoryToCode(locale.territory()).toLower();
    for (const QString& name : {language + u'-' + script + u'-' + territory, language + u'-' + script,
             language + u'-' + territory, language}) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Names are joined to folder paths, so separators and dot names are refused to keep a lookup
// inside its folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

} // namespace

Bundle::Bundle(const QString& path)
    : m_path(path)
{
}

Bundle& Bundle::mainBundle()
{
    const QString path = normalizedPath(mainResourcesFolder());
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // A new path gets a null slot, filled through the reference while the lock is held, so two
    // threads cannot create two bundles for one path.
    Bundle*& bundle = r.bundles[path];
    if (!bundle)
        bundle = new Bundle(path);
    return *bundle;
}

Bundle* Bundle::bundleWithPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return nullptr;
    const QString normalized = normalizedPath(path);
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    Bundle*& bundle = r.bundles[normalized];
    if (!bundle)
        bundle = new Bundle(normalized);
    return bundle;
}

// The order of preferences outranks the order of folders. With folders "en" and "zh-Hans" and
// preferences "zh-CN", "en", the result is "zh-Hans". The folder's own spelling is returned, not
// the lowercased one, because lookupFolders() builds a path from it.
QString Bundle::preferredLocalization(const QStringList& localizations, const QStringList& preferences)
{
    for (const QString& preference : preferences) {
        for (const QString& name : candidateNames(preference)) {
            for (const QString& localization : localizations) {
                if (canonicalTag(localization) == name)
                    return localization;
            }
        }
    }
    if (localizations.contains(kDevelopmentLocalization))
        return kDevelopmentLocalization;
    // Null when there are no language folders at all, which lookupFolders() takes as nothing to
    // add.
    return localizations.value(0);
}

const Bundle::Languages& Bundle::languages() const
{
    QMutexLocker lock(&m_mutex);
    // Filled once and not replaced afterwards, which is why the returned reference can be used
    // after the lock is released.
    if (!m_languages) {
        Languages found;
        const QStringList folders
            = QDir(m_path).entryList({u'*' + kLanguageFolderSuffix}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& folder : folders)
            found.available.append(folder.chopped(kLanguageFolderSuffix.size()));
        found.chosen = preferredLocalization(found.available, PreferredLanguages::forApplication());
        m_languages = std::move(found);
    }
    return *m_languages;
}

QStringList Bundle::localizations() const
{
    return languages().available;
}

QString Bundle::localization() const
{
    return languages().chosen;
}

QStringList Bundle::lookupFolders() const
{
    const Languages& known = languages();
    QStringList folders;
    if (!known.chosen.isEmpty())
        folders.append(m_path + u'/' + known.chosen + kLanguageFolderSuffix);
    // The development language backs up a translation that lacks a file or key; it is skipped when
    // already chosen, so no folder is searched twice.
    if (known.chosen != kDevelopmentLocalization && known.available.contains(kDevelopmentLocalization))
        folders.append(m_path + u'/' + kDevelopmentLocalization + kLanguageFolderSuffix);
    return folders;
}

// An empty type means the name is already the whole file name. The result is null when a name is
// refused or no folder has the file.
QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    if (!isPlainName(name) || (!type.isEmpty() && !isPlainName(type)))
        return QString();
    const QString file = type.isEmpty() ? name : name + u'.' + type;
    QStringList folders {m_path};
    folders.append(lookupFolders());
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + file;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

std::optional<QString> Bundle::lookUp(const QString& folder, const QString& table, const QString& key) const
{
    const QString path = folder + u'/' + table + QStringLiteral(".strings");
    // Held while the file is read, so a table is parsed once, and until the text is copied out,
    // because another insert could invalidate the iterator.
    QMutexLocker lock(&m_mutex);
    auto loaded = m_tables.constFind(path);
    if (loaded == m_tables.constEnd()) {
        QHash<QString, QString> entries;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            StringsFile::Table parsed = StringsFile::parse(file.readAll());
            if (!parsed.error.isEmpty())
                qWarning("String table %s, line %d: %s", qPrintable(path), parsed.errorLine, qPrintable(parsed.error));
            entries = std::move(parsed.entries);
        }
        // A file that cannot be opened is stored as an empty table, so it is not tried again for
        // each key. After a parse error, the entries the parser returned are still used.
        loaded = m_tables.insert(path, std::move(entries));
    }
    const auto found = loaded->constFind(key);
    if (found == loaded->constEnd())
        return std::nullopt;
    return *found;
}

// Falls back to the value, or to the key itself when the value is empty. A key found with an empty
// text returns that empty text, not the fallback.
QString Bundle::localizedStringForKey(const QString& key, const QString& value, const QString& table) const
{
    const QString fallback = value.isEmpty() ? key : value;
    if (key.isEmpty())
        return fallback;
    const QString tableName = table.isEmpty() ? QStringLiteral("Localizable") : table;
    if (!isPlainName(tableName))
        return fallback;
    // lookupFolders() takes and releases m_mutex before lookUp() locks it, so the two locks do not
    // nest.
    QStringList folders = lookupFolders();
    folders.append(m_path);
    for (const QString& folder : folders) {
        if (std::optional<QString> text = lookUp(folder, tableName, key))
            return *text;
    }
    return fallback;
}
