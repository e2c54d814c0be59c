#pragma once

// The fixed vocabulary of the AI assistant: the five tasks with their titles and icons, the title
// lists of every task option (AIAsistantTitleKeys gives their keys and order, which the stored
// preferences depend on) and the sample prompts. Titles are the texts of the keys in the table
// "CXAIAsistantFlowController"; the lists are built anew at every call, in the interface language of
// that moment, while an instance keeps the task titles of the language at its making.

#include "aiservice/AIAsistantTitleKeys.h"

#include <QString>
#include <QStringList>

class CXAIAsistantTaskDataController {
public:
    using CXAIAsistantTaskMode = AIAsistantTitleKeys::CXAIAsistantTaskMode;
    static constexpr quint64 kTaskCount = 5;

    CXAIAsistantTaskDataController();

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList& titles) { m_titles = titles; }
    // The title of the row (row and task number are one); "NOT FOUND" beyond the titles.
    QString titleAtRow(quint64 row) const;
    // The image name of the row; the summary's for every row past the rewrite.
    static QString imageNameAtRow(quint64 row);

    static QStringList styleTitlesWithMode(quint64 mode);
    static QStringList contentLengthTitles();
    static QStringList AIoutputLangaugeTitles();
    static QStringList replyDifficultyTitles();
    static QStringList audienceTitles();
    static QStringList summaryFormats();

    // The sample prompt of the task. Outside Hong Kong (region 85) the plain sample in the interface
    // language; there, the Hong Kong sample from the language folder the output-language title picks
    // ("en", "zh-Hant", "zh-Hans", else "zh-hk"), or from the main bundle without that folder.
    static QString sampleWithMode(quint64 mode, const QString& language);
    static QString sampleWithModeInRegion(quint64 mode, const QString& language, qint64 region);

private:
    QStringList m_titles;
};
