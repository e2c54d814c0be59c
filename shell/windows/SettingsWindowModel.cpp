/*
 * Turns fixed series of text keys into localised titles in the order given, so moving or inserting
 * a key changes which choice an already stored position means.
 */
#include "shell/windows/SettingsWindowModel.h"

#include "foundation/text/StringAdditions.h"

namespace {

QStringList localizedTitles(std::initializer_list<const char*> keys)
{
    QStringList titles;
    for (const char* key : keys)
        titles.append(StringAdditions::localized(QString::fromLatin1(key)));
    return titles;
}

} // namespace

namespace SettingsWindowModel {

QStringList wordSizeTitles()
{
    return localizedTitles({"MLS_SubtitleSizeLarge", "MLS_SubtitleSizeMedium", "MLS_SubtitleSizeSmall"});
}

QStringList workAreaSizeTitles()
{
    // Small comes first here, the reverse of the word sizes: 0 is small in this list and large in
    // that one.
    return localizedTitles({"MLS_SubtitleSizeSmall", "MLS_SubtitleSizeLarge"});
}

QStringList buttonActionTitles()
{
    return localizedTitles({"MLS_KeyNone", "MLS_BtnAiAssistant", "MLS_KeyEnter", "MLS_KeySpace", "MLS_KeyTab"});
}

} // namespace SettingsWindowModel
