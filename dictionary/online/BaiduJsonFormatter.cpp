/*
 * Turns a decoded JSON reply into HTML, and also extracts the plain translation and a few smaller
 * values from such replies. Each section function gets the whole reply, picks out its own member
 * and returns nothing when that member is missing or of the wrong kind, so baiduResultWithJsonDict
 * can simply append the sections in a fixed order. Nested arrays are walked with forEachObject,
 * whose blocks add to one body string captured by reference. Reply texts are escaped as they are
 * written, and empty ones leave no element behind. The functions share no state, so they can be
 * called in any order.
 */
#include "dictionary/online/BaiduJsonFormatter.h"

#include "dictionary/online/BaiduHtmlWriter.h"

#include <QJsonDocument>
#include <QStringList>

using namespace BaiduHtmlWriter;

namespace {

// Non-empty texts of a member of each object in the array.
QStringList texts(const QJsonValue& array, const QString& key)
{
    // Skipped entries leave no gap, so positions here need not match those in the array: with the
    // key "dst", [{"dst":"a"},{"dst":""},"b",{"dst":"c"}] gives a and c. A value that is no array
    // gives an empty list.
    QStringList found;
    forEachObject(array, [&](const QJsonObject& entry) {
        const QString value = text(entry, key);
        if (!value.isEmpty())
            found.append(value);
    });
    return found;
}

// Shows either the phonetic texts or the translation, not both: the "dst" texts are a fallback for
// a reply without a usable "phonetic" array. With neither there is no frame at all.
QString transResult(const QJsonObject& reply)
{
    if (!reply.value(u"trans_result").isObject())
        return QString();
    const QJsonObject trans = reply.value(u"trans_result").toObject();
    QString body;
    bool phoneticShown = false;
    const QJsonValue phonetic = trans.value(u"phonetic");
    if (phonetic.isArray() && !phonetic.toArray().isEmpty()) {
        const QString source = texts(phonetic, QStringLiteral("src_str")).join(u' ');
        const QString spoken = texts(phonetic, QStringLiteral("trg_str")).join(u' ');
        // Trimmed because texts() drops empty strings but keeps blank ones. An array whose
        // "trg_str" values are only blanks counts as no phonetic, and the translation is shown
        // instead.
        if (!spoken.trimmed().isEmpty()) {
            div(body, QStringLiteral("phonetic"), spoken);
            // Written by hand because div() always adds a class attribute, so the escaping has to
            // be done here too.
            if (!source.isEmpty())
                body += QStringLiteral("<div>") + source.toHtmlEscaped() + kDivisionEnd;
            phoneticShown = true;
        }
    }
    if (!phoneticShown) {
        QString destination;
        // Each text is followed by a blank, so "a" and "b" become "a b " in a single element.
        // baiduTranslateTextWithJsonDict reads the same texts but puts them on separate lines.
        for (const QString& dst : texts(trans.value(u"data"), QStringLiteral("dst")))
            destination += dst + u' ';
        div(body, QStringLiteral("trans_result_dst"), destination);
    }
    return body.isEmpty() ? QString() : block(QStringLiteral("trans_result"), body);
}

// Writes one run of lines per symbol: the word, its pronunciations, then its parts with their
// meanings. Once "simple_means" is an object the title and the list are written, even if no symbol
// follows.
QString simpleMeansResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"simple_means");
    if (!value.isObject())
        return QString();
    const QJsonObject means = value.toObject();
    const QString wordName = text(means, QStringLiteral("word_name"));
    QString body = bodyStart(QStringLiteral("簡明釋義")) + kList;
    forEachObject(means.value(u"symbols"), [&](const QJsonObject& symbol) {
        // The word name belongs to the whole reply but is repeated for each symbol, so that every
        // set of pronunciations stands under its word.
        div(body, QStringLiteral("simple_mean_word_name"), wordName);
        div(body, QStringLiteral("simple_mean_mean_pinyin"), text(symbol, QStringLiteral("word_symbol")));
        div(body, QStringLiteral("simple_mean_ph_en"), text(symbol, QStringLiteral("ph_en")));
        div(body, QStringLiteral("simple_mean_ph_am"), text(symbol, QStringLiteral("ph_am")));
        body += kClearLine;
        forEachObject(symbol.value(u"parts"), [&](const QJsonObject& part) {
            div(body, QStringLiteral("simple_mean_part"), text(part, QStringLiteral("part")));
            const QJsonArray partMeans = part.value(u"means").toArray();
            // Ends this part only, as it returns from the block and not from the function; the
            // part's label above is already written.
            if (partMeans.isEmpty())
                return;
            // "means" comes in two shapes, and its first entry decides which one is read. Entries
            // of the other kind are then passed over: ["good", {"text":"x"}, "well"] gives "good,
            // well".
            if (partMeans.first().isObject()) {
                div(body, QStringLiteral("simple_mean_part"), text(part, QStringLiteral("part_name")));
                div(body, QStringLiteral("simple_mean_means"), texts(partMeans, QStringLiteral("text")).join(u", "));
                body += kClearLine;
            } else if (partMeans.first().isString()) {
                QStringList words;
                for (const QJsonValue& word : partMeans) {
                    if (word.isString())
                        words.append(word.toString());
                }
                const QString joined = words.join(u", ");
                // A list that joins to nothing, such as one empty string, gets no clearing line
                // either. The branch for objects writes its clearing line in any case.
                if (!joined.isEmpty()) {
                    div(body, QStringLiteral("simple_mean_means"), joined);
                    body += kClearLine;
                }
            }
        });
    });
    // The origin is written once, after the last symbol, and only when the "symbols" array has
    // entries.
    if (!means.value(u"symbols").toArray().isEmpty())
        div(body, QStringLiteral("simple_mean_from"), text(means, QStringLiteral("from")));
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("dict_result"), body);
}

// The "ly" and "ls" lines of each object of the "ljs" member.
void exampleLines(QString& body, const QJsonObject& owner, const QString& lyClass, const QString& lsClass)
{
    // The caller names the classes because the same two members occur both under "cys" and under
    // "parts", and the two places are marked differently.
    forEachObject(owner.value(u"ljs"), [&](const QJsonObject& example) {
        div(body, lyClass, text(example, QStringLiteral("ly")));
        div(body, lsClass, text(example, QStringLiteral("ls")));
    });
}

// Reads two separate branches of each symbol: the meanings below "cys" go straight into the outer
// list, those below "parts" into a numbered list of their own. Both use exampleLines for the
// examples under a meaning.
QString synthesizeMeansResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"synthesize_means");
    if (!value.isObject())
        return QString();
    QString body = bodyStart(QStringLiteral("漢英大詞典")) + kList;
    forEachObject(value.toObject().value(u"symbols"), [&](const QJsonObject& symbol) {
        forEachObject(symbol.value(u"cys"), [&](const QJsonObject& cy) {
            forEachObject(cy.value(u"means"), [&](const QJsonObject& mean) {
                div(body, QStringLiteral("synthesize_means_word_mean"), text(mean, QStringLiteral("word_mean")));
                exampleLines(body, mean, QStringLiteral("synthesize_means_ly"), QStringLiteral("synthesize_means_ls"));
            });
        });
        forEachObject(symbol.value(u"parts"), [&](const QJsonObject& part) {
            div(body, QStringLiteral("synthesize_means_parts_name"), text(part, QStringLiteral("part_name")));
            // Keeps an empty numbered list out of the page. The part's name, written just before,
            // remains.
            if (part.value(u"means").toArray().isEmpty())
                return;
            body += kNumberedList;
            forEachObject(part.value(u"means"), [&](const QJsonObject& mean) {
                li(body, QStringLiteral("synthesize_means_parts_word_mean"), text(mean, QStringLiteral("word_mean")));
                exampleLines(body, mean, QStringLiteral("synthesize_means_parts_means_ly"),
                    QStringLiteral("synthesize_means_parts_means_ls"));
            });
            body += kListEnd;
        });
    });
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("synthesize_means"), body);
}

// Only the "simple" member is read for meanings. When it is no object, the section still appears,
// with its title and the word.
QString zDictResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"zdict");
    if (!value.isObject())
        return QString();
    const QJsonObject zdict = value.toObject();
    QString body = bodyStart(QStringLiteral("中中釋義")) + kList;
    div(body, QStringLiteral("zdict-word"), text(zdict, QStringLiteral("word")));
    if (zdict.value(u"simple").isObject()) {
        forEachObject(zdict.value(u"simple").toObject().value(u"means"), [&](const QJsonObject& mean) {
            const QString pinyin = text(mean, QStringLiteral("pinyin"));
            // The test ties the clearing line to the pinyin; div() alone would skip an empty
            // pinyin but leave the line after it.
            if (!pinyin.isEmpty()) {
                div(body, QStringLiteral("zdict-pinyin"), pinyin);
                body += kClearLine;
            }
            // Explanations hold descriptions, and each description's "main" text becomes an
            // element of its own. A level that is missing or no array ends the walk there without
            // output.
            forEachObject(mean.value(u"exp"), [&](const QJsonObject& explanation) {
                forEachObject(explanation.value(u"des"), [&](const QJsonObject& description) {
                    div(body, QStringLiteral("zdict-main"), text(description, QStringLiteral("main")));
                });
            });
        });
    }
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("zdict"), body);
}

// Opens two lists, one inside the other, around all entries, so the end has to close both before
// the body's division.
QString collinsResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"collins");
    if (!value.isObject())
        return QString();
    QString body = bodyStart(QStringLiteral("柯林斯字典")) + kList + kNumberedList;
    forEachObject(value.toObject().value(u"entry"), [&](const QJsonObject& entry) {
        // A missing "type" reads as a null text, which differs from "mean" too, so such an entry
        // is skipped like one of another type.
        if (text(entry, QStringLiteral("type")) != u"mean")
            return;
        forEachObject(entry.value(u"value"), [&](const QJsonObject& mean) {
            // The labels share one list item: "N" and "V" give "N V". Without labels there is no
            // item, and the translation and definition follow directly.
            li(body, QStringLiteral("collins_pops"), texts(mean.value(u"posp"), QStringLiteral("label")).join(u' '));
            div(body, QStringLiteral("collins_trans"), text(mean, QStringLiteral("tran")));
            div(body, QStringLiteral("collins_def"), text(mean, QStringLiteral("def")));
            forEachObject(mean.value(u"mean_type"), [&](const QJsonObject& info) {
                // Only information of the type "example" is written; other types under "mean_type"
                // are passed over.
                if (text(info, QStringLiteral("info_type")) != u"example")
                    return;
                forEachObject(info.value(u"example"), [&](const QJsonObject& example) {
                    div(body, QStringLiteral("collins_exsample_ex"), text(example, QStringLiteral("ex")));
                    div(body, QStringLiteral("collins_exsample_tran"), text(example, QStringLiteral("tran")));
                });
            });
        });
    });
    body += kListEnd + kListEnd + kDivisionEnd;
    return block(QStringLiteral("collins"), body);
}

// Writes its opening by hand because its body has the class "edict_dict_body", whereas bodyStart
// always writes "dict_body".
QString eDictResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"edict");
    if (!value.isObject())
        return QString();
    const QJsonArray items = value.toObject().value(u"item").toArray();
    QString body = QStringLiteral("<div class=\"edict_dict_body\"><div class=\"dict_title\">英英釋義</div>");
    // Depends on the array having entries, the same test as at the end of the function, so the
    // opening and closing tags stay paired even if no entry is an object.
    if (!items.isEmpty())
        body += kList;
    forEachObject(items, [&](const QJsonObject& item) {
        div(body, QStringLiteral("edict_pos"), text(item, QStringLiteral("pos")));
        if (item.value(u"tr_group").toArray().isEmpty())
            return;
        body += kNumberedList;
        forEachObject(item.value(u"tr_group"), [&](const QJsonObject& group) {
            QString senses;
            QStringList similar;
            // The senses of a group are run together with nothing between them into one list item:
            // "a; " and "b" give "a; b". Entries that are not strings add nothing.
            for (const QJsonValue& sense : group.value(u"tr").toArray())
                senses += text(sense);
            li(body, QStringLiteral("edict_item_tr_group_tr"), senses);
            for (const QJsonValue& example : group.value(u"example").toArray())
                div(body, QStringLiteral("edict_item_tr_group_example"), text(example));
            for (const QJsonValue& word : group.value(u"similar_word").toArray()) {
                if (word.isString())
                    similar.append(word.toString());
            }
            // The label "Synonym: " must not appear alone, so the joined words are tested first.
            // They are escaped here because this element is not written through div().
            if (!similar.join(u", ").isEmpty()) {
                body += QStringLiteral("<div class=\"edict_item_tr_group_similar_word\">Synonym: ")
                    + similar.join(u", ").toHtmlEscaped() + kDivisionEnd;
            }
        });
        body += kListEnd;
    });
    if (!items.isEmpty())
        body += kListEnd;
    body += kDivisionEnd;
    return block(QStringLiteral("edict"), body);
}

// A sentence of an example pair: the first entry of each token, and its fifth when it has five.
QString lijuSentence(const QJsonValue& tokens)
{
    // Words bring their own spacing in the fifth entry: ["Good","","",""," "] followed by
    // ["day","","",""] gives "Good day". A token with an empty first entry is left out whole, its
    // fifth entry included.
    QString sentence;
    for (const QJsonValue& token : tokens.toArray()) {
        const QJsonArray parts = token.toArray();
        const QString word = parts.isEmpty() ? QString() : text(parts.at(0));
        if (word.isEmpty())
            continue;
        sentence += word;
        // Exactly five entries are needed; a token with four or six adds its word alone.
        if (parts.size() == 5)
            sentence += text(parts.at(4));
    }
    return sentence;
}

// The "double" member is a string that itself holds JSON, so it is parsed a second time here. A
// missing or empty string gives no section.
QString lijuResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"liju_result");
    if (!value.isObject())
        return QString();
    const QString pairsText = text(value.toObject(), QStringLiteral("double"));
    if (pairsText.isEmpty())
        return QString();
    // Text that cannot be parsed, or that holds no array, gives an empty array; the section then
    // shows its title over empty lists.
    const QJsonArray pairs = QJsonDocument::fromJson(pairsText.toUtf8()).array();
    QString body = bodyStart(QStringLiteral("雙語例句")) + kList + kNumberedList;
    for (const QJsonValue& entry : pairs) {
        const QJsonArray pair = entry.toArray();
        // A pair needs at least three entries: the two sentences and the source. An entry that is
        // no array counts as empty and is skipped here too.
        if (pair.size() <= 2)
            continue;
        li(body, QStringLiteral("liju_entext"), lijuSentence(pair.at(0)));
        div(body, QStringLiteral("liju_chtext"), lijuSentence(pair.at(1)));
        div(body, QStringLiteral("liju_from"), text(pair.at(2)));
    }
    body += kListEnd + kListEnd + kDivisionEnd;
    return block(QStringLiteral("liju_result"), body);
}

// A synonym's "d" array as one text: texts, and the tags and texts of objects, each followed by a blank.
QString synonymDescription(const QJsonValue& description)
{
    // Within an object the tag comes before the text: ["a", {"tag":"b","text":"c"}, 3] gives "a b
    // c ", and the number is ignored.
    QString result;
    for (const QJsonValue& entry : description.toArray()) {
        if (entry.isString()) {
            result += entry.toString() + u' ';
        } else if (entry.isObject()) {
            for (const QString& key : {QStringLiteral("tag"), QStringLiteral("text")}) {
                const QString part = text(entry.toObject(), key);
                if (!part.isEmpty())
                    result += part + u' ';
            }
        }
    }
    return result;
}

// Unlike most sections, this one reads an array directly from the reply, so the test is for
// entries and not for an object.
QString synonymResult(const QJsonObject& reply)
{
    const QJsonArray synonyms = reply.value(u"synonym").toArray();
    if (synonyms.isEmpty())
        return QString();
    QString body = bodyStart(QStringLiteral("同義詞辨析")) + kList;
    forEachObject(synonyms, [&](const QJsonObject& synonym) {
        // The guide text is written only together with a "words" array; the "synonyms" below do
        // not depend on either.
        if (synonym.value(u"words").isArray()) {
            QString words;
            for (const QJsonValue& word : synonym.value(u"words").toArray())
                words += text(word) + u' ';
            div(body, QStringLiteral("synonym_words"), words);
            div(body, QStringLiteral("synonym_guild"), text(synonym, QStringLiteral("guide")));
        }
        forEachObject(synonym.value(u"synonyms"), [&](const QJsonObject& entry) {
            if (entry.value(u"syn").isObject()) {
                const QJsonObject syn = entry.value(u"syn").toObject();
                div(body, QStringLiteral("synonym_synonyms_syn_word"), text(syn, QStringLiteral("word")));
                div(body, QStringLiteral("synonym_synonyms_syn_p"), text(syn, QStringLiteral("p")));
                div(body, QStringLiteral("synonym_synonyms_syn_d"), synonymDescription(syn.value(u"d")));
            }
            const QString analysis = text(entry, QStringLiteral("bx"));
            // The heading is a fixed text that div() would write in any case, hence the test: it
            // appears only above an analysis.
            if (!analysis.isEmpty()) {
                div(body, QStringLiteral("synonym_synonyms_bx_title"), QStringLiteral("辨析"));
                div(body, QStringLiteral("synonym_synonyms_bx"), analysis);
            }
            // This heading follows the array and not its contents, so an empty "ex" array still
            // gets one.
            if (entry.value(u"ex").isArray()) {
                div(body, QStringLiteral("synonym_synonyms_bx_ex_title"), QStringLiteral("例證"));
                forEachObject(entry.value(u"ex"), [&](const QJsonObject& example) {
                    div(body, QStringLiteral("synonym_synonyms_bx_ex_entext"), text(example, QStringLiteral("enText")));
                    div(body, QStringLiteral("synonym_synonyms_bx_ex_chtext"), text(example, QStringLiteral("chText")));
                });
            }
        });
    });
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("synonym"), body);
}

// Writes the entries of one idiom, whose heading the caller has already written. Only groups
// tagged "id-g" are used, and the tag of each entry inside chooses the elements and their order.
void idiomEntries(QString& body, const QJsonObject& idiom)
{
    const QJsonArray data = idiom.value(u"data").toArray();
    if (!data.isEmpty())
        body += kSquareList;
    forEachObject(data, [&](const QJsonObject& group) {
        if (text(group, QStringLiteral("tag")) != u"id-g")
            return;
        forEachObject(group.value(u"data"), [&](const QJsonObject& entry) {
            const QString tag = text(entry, QStringLiteral("tag"));
            const QString english = text(entry, QStringLiteral("enText"));
            const QString chinese = text(entry, QStringLiteral("chText"));
            if (tag == u"id") {
                li(body, QStringLiteral("ids-g-id-entext"), english);
                li(body, QStringLiteral("ids-g-id-chText"), chinese);
            } else if (tag == u"d") {
                // Here the Chinese text comes before the English one, the reverse of the "id"
                // entries above.
                div(body, QStringLiteral("ids-g-d-chtext"), chinese);
                div(body, QStringLiteral("ids-g-d-entext"), english);
            } else {
                div(body, QStringLiteral("x_entext"), english);
                div(body, QStringLiteral("x_entext"), chinese);
            }
        });
    });
    // Repeats the test made before the loop, so the list is closed exactly when it was opened,
    // whether or not a group matched.
    if (!data.isEmpty())
        body += kListEnd;
}

// Collocations and idioms are independent: either may be missing without affecting the other, and
// the title is written as soon as "usecase" is an object.
QString usecaseResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"usecase");
    if (!value.isObject())
        return QString();
    const QJsonObject usecase = value.toObject();
    QString body = bodyStart(QStringLiteral("詞語用例")) + kList;
    if (usecase.value(u"collocation").isObject()) {
        const QJsonObject collocation = usecase.value(u"collocation").toObject();
        const QString description = text(collocation, QStringLiteral("desc"));
        // Guards the fixed heading, which would otherwise stand without its description. The
        // collocation entries below are written either way.
        if (!description.isEmpty()) {
            div(body, QStringLiteral("usecase_collocation_title"), QStringLiteral("詞語搭配"));
            div(body, QStringLiteral("usecase_collocation_desc"), description);
        }
        forEachObject(collocation.value(u"data"), [&](const QJsonObject& entry) {
            div(body, QStringLiteral("usecase_collocation_data_p"), text(entry, QStringLiteral("p")));
            forEachObject(entry.value(u"ex"), [&](const QJsonObject& example) {
                div(body, QStringLiteral("usecase_collocation_data_ex_en"), text(example, QStringLiteral("en")));
                div(body, QStringLiteral("usecase_collocation_data_ex_en"), text(example, QStringLiteral("zh")));
            });
        });
    }
    if (usecase.value(u"idiom").isArray()) {
        div(body, QStringLiteral("usecase_collocation_title"), QStringLiteral("成語"));
        forEachObject(usecase.value(u"idiom"), [&](const QJsonObject& idiom) {
            div(body, QStringLiteral("usecase_idiom_p"), text(idiom, QStringLiteral("p")));
            // The idiom's "p" text is shown for any tag; only "ids-g" has the nested groups that
            // idiomEntries reads.
            if (text(idiom, QStringLiteral("tag")) == u"ids-g")
                idiomEntries(body, idiom);
        });
    }
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("usecase"), body);
}

// Collects pronunciations and meanings apart, so that the pronunciations can be edited as a whole
// and stand first. It has no title line, and gives nothing when both are empty.
QString contentMeanResult(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"dict_result");
    if (!value.isObject())
        return QString();
    const QJsonObject dictionary = value.toObject();
    QString pronunciations;
    forEachObject(dictionary.value(u"voice"), [&](const QJsonObject& voice) {
        div(pronunciations, QStringLiteral("simple_mean_ph_en"), text(voice, QStringLiteral("en_phonic")));
        div(pronunciations, QStringLiteral("simple_mean_ph_am"), text(voice, QStringLiteral("us_phonic")));
    });
    if (!pronunciations.isEmpty()) {
        // Works on finished HTML, which is possible because the elements written above contain no
        // square brackets themselves: a phonic "[gud]" is shown as "gud".
        pronunciations.remove(u'[').remove(u']');
        pronunciations += kClearLine;
    }
    QString meanings;
    forEachObject(dictionary.value(u"content"), [&](const QJsonObject& content) {
        forEachObject(content.value(u"mean"), [&](const QJsonObject& mean) {
            div(meanings, QStringLiteral("content_mean_part"), text(mean, QStringLiteral("pre")));
            if (mean.value(u"cont").isObject()) {
                // The meanings are the keys of the "cont" object; its values are not read.
                // QJsonObject returns its keys sorted, so {"b":1,"a":2} gives "a; b" whatever the
                // order in the reply.
                div(meanings, QStringLiteral("content_mean"), mean.value(u"cont").toObject().keys().join(u"; "));
                meanings += kClearLine;
            }
        });
    });
    const QString body = pronunciations + meanings;
    return body.isEmpty() ? QString() : block(QStringLiteral("dict_result"), body);
}

} // namespace

namespace BaiduJsonFormatter {

// Appends the sections one after the other; a section without data adds nothing, so a reply may
// hold any mix of members.
QString baiduResultWithJsonDict(const QJsonObject& reply)
{
    using Section = QString (*)(const QJsonObject&);
    // The order here is the order on the page. A new section has to take the whole reply and
    // return an empty text when its member is missing.
    static constexpr Section kSections[] {transResult, simpleMeansResult, synthesizeMeansResult, zDictResult,
        oxfordResultWithDict, collinsResult, eDictResult, lijuResult, synonymResult, usecaseResult, contentMeanResult};
    QString html = QStringLiteral("");
    for (Section section : kSections)
        html += section(reply);
    return html;
}

// The result is plain text, not HTML: nothing is escaped, so a caller has to do that before
// putting it into a page. Each non-empty "dst" gets its own line, and without one the result is
// null.
QString baiduTranslateTextWithJsonDict(const QJsonObject& reply)
{
    const QJsonValue trans = reply.value(u"trans_result");
    if (!trans.isObject())
        return QString();
    const QStringList translated = texts(trans.toObject().value(u"data"), QStringLiteral("dst"));
    return translated.isEmpty() ? QString() : translated.join(u'\n');
}

// Entries tagged "a", "a" and "b" give a = 2 and b = 1. Entries that are no object or have no text
// as their tag are not counted.
QMap<QString, int> tagCountDictWithDictionaryArray(const QJsonArray& entries)
{
    QMap<QString, int> counts;
    forEachObject(entries, [&](const QJsonObject& entry) {
        const QString tag = text(entry, QStringLiteral("tag"));
        // A tag seen for the first time is inserted by the map with 0 and then raised to 1.
        if (!tag.isNull())
            ++counts[tag];
    });
    return counts;
}

// Flattens three levels into one line: entries tagged "grs", the groups in their "data", and the
// texts in each group's own "data". Groups with the texts "a", "b" and "c" give "a b c" in reply
// order; without any the result is empty.
QString oxfordBeforeStringWithBeforeArray(const QJsonArray& before)
{
    QStringList notes;
    forEachObject(before, [&](const QJsonObject& entry) {
        if (text(entry, QStringLiteral("tag")) != u"grs")
            return;
        forEachObject(entry.value(u"data"),
            [&](const QJsonObject& group) { notes += texts(group.value(u"data"), QStringLiteral("text")); });
    });
    return notes.join(u' ');
}

} // namespace BaiduJsonFormatter
