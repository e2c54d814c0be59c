#pragma once

// What the tests that draw pictures with draw_text_picture and read them with ocr_read share: the
// face of a font collection by family, and a tool run to its end.

#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>

// The index of the collection's face of that family; none when it holds none.
inline std::optional<int> faceIndexOf(const char* path, const char* family)
{
    for (int index = 0;; ++index) {
        const std::unique_ptr<FontFace> face = FontFace::open(path, index);
        if (!face)
            return std::nullopt;
        if (face->familyName() == family)
            return index;
    }
}

// The program's standard output; a run that does not end within ten minutes or fails is a failure.
inline QString runTool(const char* program, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(program), arguments);
    EXPECT_TRUE(process.waitForFinished(600000)) << program;
    EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
