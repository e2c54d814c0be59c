/*
 * Formats a word as text and turns it into a keyed archive object and back, reading with the same
 * keys it writes and giving up on the first field that cannot be read.
 */
#include "ocr/interface/pagemodel/WordModel.h"

#include "ocr/interface/pagemodel/PageModelCoding.h"
#include "platform/core/StringFormat.h"

namespace {

const QString kPrefix = QStringLiteral("WordModelKey_");
const QString kWord = QStringLiteral("WordModelKey_Word");

} // namespace

QString WordModel::description() const
{
    return StringFormat::format(QStringLiteral("WordModel:%@ Frame(x:%f y:%f w:%f h:%f)\n"), word, frame.x(), frame.y(),
        frame.width(), frame.height());
}

KeyedArchive::Object WordModel::encodeWithCoder() const
{
    KeyedArchive::Object coder {kClassName, {}};
    // A null word is left out, so it reads back as null; an empty but non-null one is stored.
    if (!word.isNull())
        coder.fields.insert(kWord, word);
    PageModelCoding::putFrame(coder.fields, kPrefix, frame);
    return coder;
}

std::optional<WordModel> WordModel::initWithCoder(const KeyedArchive::Object& coder)
{
    WordModel model;
    if (coder.className != kClassName || !PageModelCoding::takeText(coder.fields, kWord, model.word)
        || !PageModelCoding::takeFrame(coder.fields, kPrefix, model.frame))
        return std::nullopt;
    return model;
}
