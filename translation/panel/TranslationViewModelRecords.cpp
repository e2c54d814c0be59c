// The panel's bookmark of its sentence and its usage analytics.

#include "translation/panel/TranslationViewModel.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "translation/bookmarks/XKBookmarkDataController.h"

namespace {

// Speech sources of the analytics: the source text and the translation.
constexpr qint64 kSpeakFromSource = 1;
constexpr qint64 kSpeakFromTarget = 4;
// Feature numbers are a separate series from the speech sources above: 4 occurs in both with
// different meanings.
constexpr qint64 kFeatureTranslate = 4;
constexpr qint64 kFeatureSendText = 12;

} // namespace

XKBookmarkDataModel TranslationViewModel::bookmarkRecord(const QString& sentence, const QString& translation)
{
    XKBookmarkDataModel record;
    record.bookmarkType = XKBookmarkDataModel::kTypeSentence;
    const std::shared_ptr<CXLanguagePreference> preference
        = CXDictionaryTranslationController::sharedInstance().translationLanguagePreference();
    // Without a preference the source type and both languages keep the record's defaults; the
    // phrases are still filled in.
    if (preference) {
        // The source type depends on the engine and the language pair together, and is worked out
        // from the preference's unaltered fromLanguage, not from the form stored in
        // sourceLanguage.
        record.translateSourceType = UniversalLanguageIDTranslateController::dataSourceTypeFromEngineType(
            preference->engineType(), preference->fromLanguage(), preference->toLanguage());
        record.sourceLanguage = mlsLangIDWithoutDirection(preference->fromLanguage());
        record.targetLanguage = preference->toLanguage();
    }
    record.sourcePhrase = sentence;
    record.targetPhrase = translation;
    return record;
}

void TranslationViewModel::searchBookmarkWithSentence(
    const QString& sentence, const QString& translation, const BookmarkLookUp& completion)
{
    XKBookmarkDataController* store = XKBookmarkDataController::sharedInstance();
    // An empty ID stands both for no store and for no matching bookmark.
    const QString bookmarkID
        = store ? store->isBookmarkModelDuplicateWithBookmarkRecord(bookmarkRecord(sentence, translation)) : QString();
    // A non-empty ID can only have come from the store, so the pointer needs no second null check
    // here or below.
    const std::optional<XKBookmarkDataModel> stored
        = bookmarkID.isEmpty() ? std::nullopt : store->bookmarkModelFromBookmarkID(bookmarkID);
    if (!completion)
        return;
    // The completion runs before this method returns. An ID whose record cannot be read is also
    // reported as not bookmarked: empty ID, rating 0, no tags.
    if (!stored)
        completion(QString(), 0, {});
    else
        completion(bookmarkID, stored->rating, store->tagIDListOfBookmark(*stored));
}

bool TranslationViewModel::addBookmarkWithSentence(
    const QString& sentence, const QString& translation, qint64 rating, const QList<qint64>& tagIDs)
{
    XKBookmarkDataController* store = XKBookmarkDataController::sharedInstance();
    // Both phrases are required, so a sentence cannot be bookmarked before its translation is
    // there.
    if (!store || sentence.isEmpty() || translation.isEmpty())
        return false;
    XKBookmarkDataModel record = bookmarkRecord(sentence, translation);
    record.rating = rating;
    // The store stamps a record without a time with the current one.
    record.BookmarkAddTime = 0;
    // Tags are attached only once the record is stored; a failed add leaves none behind.
    if (!store->addBookmark(record))
        return false;
    // The result speaks for the record alone: true is returned whatever comes of the individual
    // tags.
    for (const qint64 tagID : tagIDs)
        store->addTagID(tagID, record);
    return true;
}

bool TranslationViewModel::updateBookmarkWithID(const QString& bookmarkID, qint64 rating, const QList<qint64>& tagIDs)
{
    XKBookmarkDataController* store = XKBookmarkDataController::sharedInstance();
    // No store and an unknown ID both end as an empty optional, and the method answers false
    // without writing.
    std::optional<XKBookmarkDataModel> record = store ? store->bookmarkModelFromBookmarkID(bookmarkID) : std::nullopt;
    if (!record)
        return false;
    // The record is rewritten only when the rating differs. With a stored rating of 3 and a new
    // rating of 3, only the tags are written.
    if (record->rating != rating) {
        record->rating = rating;
        store->updateBookmark(*record);
    }
    // The tags are passed on even when the rating is unchanged or the list is empty; the second
    // argument is a list of bookmarks, here just one.
    store->updateTagIDs(tagIDs, {bookmarkID});
    return true;
}

void TranslationViewModel::sendMatomoOpenTranslationLog()
{
    // The panel's general usage goes through this shared controller, while proofread and rewrite
    // log through m_matomoController with its own site and product ID.
    LorimelMacMatomoController::sharedController().sendLogWithFeature(kFeatureTranslate);
}

void TranslationViewModel::sendMatomoDoTranslationLogWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage)
{
    LorimelMacMatomoController::sharedController().sendTranslationFeatureLogWithFromLanguage(fromLanguage, toLanguage);
}

void TranslationViewModel::sendMatomoBufferSpeakLogWithLanguage(const QString& language)
{
    // The panel names languages by MLS ID, but the speech log takes the CX ID, hence the
    // conversion.
    LorimelMacMatomoController::sharedController().sendSpeakFeatureLogWithLanguage(
        UniversalLanguageIDTranslateController::cxLanguageIDbyMLSLanguageID(language), kSpeakFromSource);
}

void TranslationViewModel::sendMatomoTargetSpeakLogWithLanguage(const QString& language)
{
    // Differs from the source-text log only in the speech source, 4 instead of 1.
    LorimelMacMatomoController::sharedController().sendSpeakFeatureLogWithLanguage(
        UniversalLanguageIDTranslateController::cxLanguageIDbyMLSLanguageID(language), kSpeakFromTarget);
}

void TranslationViewModel::sendMatomoSendTextLog()
{
    LorimelMacMatomoController::sharedController().sendLogWithFeature(kFeatureSendText);
}
