#pragma once

// Turns a reply of the Baidu web translator's interface ("/v2transapi") into what the engine hands
// back: plain text for a translation, and for a dictionary look-up an HTML fragment of one block per
// dictionary section of the reply, in a fixed order. The class names of the blocks are the contract
// with the style sheet of "Header_Baidu".
//
// The reply is outside input: a member of the wrong kind counts as missing, an array entry of the
// wrong kind is skipped, and every value written into the fragment is HTML-escaped, so a reply can
// add text but no markup. Stateless and reentrant.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace BaiduJsonFormatter {

// The dictionary view: the translation block, then the brief meanings, Chinese-English, Chinese-Chinese,
// Oxford, Collins, English-English, example sentence, synonym and usage blocks and last the word
// summary, each when the reply has it. Empty (never null) when the reply has none.
QString baiduResultWithJsonDict(const QJsonObject& reply);
// The translation view: the "dst" texts of "trans_result"."data" joined by line feeds; null when none.
QString baiduTranslateTextWithJsonDict(const QJsonObject& reply);

// How many entries of the array carry each "tag" text.
QMap<QString, int> tagCountDictWithDictionaryArray(const QJsonArray& entries);
// The texts of the "grs" entries of an Oxford "before" array, joined with single blanks (not escaped).
QString oxfordBeforeStringWithBeforeArray(const QJsonArray& before);

// The Oxford block; null when "oxford" is not an object (BaiduOxfordBlock.cpp).
QString oxfordResultWithDict(const QJsonObject& reply);

} // namespace BaiduJsonFormatter
