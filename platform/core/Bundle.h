#pragma once

// A folder of resources with string tables per language, as the application bundle of the
// platform the application was designed for. The main bundle is the program's resources folder:
// the folder named by the environment variable LORIMEL_RESOURCES_DIR when it is set, else
// "resources" beside the program (the build tree), else "../share/ailorimel/resources" from the
// program's folder (an installed program).
//
// Non-localised resources lie in the folder itself; localised ones in language folders
// "<language>.lproj" inside it. String tables are "<Table>.strings" files (see StringsFile.h).
// A bundle chooses its language once, at its first look-up, from the preferred languages
// (PreferredLanguages.h) and the language folders it has; like the platform, it keeps that choice
// for the life of the process.
//
// Bundles are made once per folder and live until the process ends, so pointers and references
// to them stay valid. Every member may be called from any thread.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class Bundle {
public:
    // The language whose folder answers keys that the chosen language's table lacks.
    static inline const QString kDevelopmentLocalization = QStringLiteral("en");

    // The program's resources folder. It is found anew at each call, so a change of
    // LORIMEL_RESOURCES_DIR takes effect at once.
    static Bundle& mainBundle();

    // The bundle of a folder; nullptr when the folder does not exist.
    static Bundle* bundleWithPath(const QString& path);

    // Of the given language folder names, the one that serves the preferences best: the first
    // preference that names a folder exactly, by its script ("zh-HK" finds "zh-Hant") or by its
    // language alone ("en-GB" finds "en"); else the development language when present, else the
    // first folder. Empty only for an empty list. Names compare without regard to case or to "_"
    // against "-".
    static QString preferredLocalization(const QStringList& localizations, const QStringList& preferences);

    QString bundlePath() const { return m_path; }
    QString resourcePath() const { return m_path; }

    // The names of the language folders, without ".lproj", sorted.
    QStringList localizations() const;
    // The language chosen for this bundle; empty when it has no language folders.
    QString localization() const;

    // The path of the resource "<name>.<type>" (or "<name>" for an empty type): first among the
    // non-localised resources, then in the chosen language's folder, then in the development
    // language's. Empty when there is none, and for names that would leave the bundle.
    QString pathForResource(const QString& name, const QString& type) const;

    // The text for the key in the table ("Localizable" when empty): from the chosen language's
    // table, else the development language's, else the non-localised table. A key that none
    // holds gives the value, or the key itself when the value is empty.
    QString localizedStringForKey(const QString& key, const QString& value, const QString& table) const;

private:
    explicit Bundle(const QString& path);

    struct Languages {
        QStringList available;
        QString chosen;
    };

    // Read once, at first use; the reference stays valid for the bundle's life.
    const Languages& languages() const;
    QStringList lookupFolders() const;
    std::optional<QString> lookUp(const QString& folder, const QString& table, const QString& key) const;

    const QString m_path;
    mutable QMutex m_mutex;
    mutable std::optional<Languages> m_languages; // guarded by m_mutex; set once
    mutable QHash<QString, QHash<QString, QString>> m_tables; // by table file path; guarded by m_mutex
};
