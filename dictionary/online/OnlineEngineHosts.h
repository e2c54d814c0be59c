#pragma once

// Where the online engines find the outside services: one setting per site, an origin
// ("https://host[:port]") whose default is the service's own address. The paths, query keys and
// markers the engines rely on are fixed; only the origins move, so an installation (or a test) can
// point an engine at another server. A site is reachable when its origin's host name is.

#include <QString>
#include <QUrl>

namespace OnlineEngineHosts {

// The Google translation pages: the translation page, its mobile form and the dictionary address.
inline const QString kKeyGoogleTranslate = QStringLiteral("SettingKey_GoogleTranslateHost");
inline const QString kDefaultGoogleTranslate = QStringLiteral("https://translate.google.com");
// The Baidu web translator: its home page "/" and its interface "/v2transapi".
inline const QString kKeyBaiduTranslator = QStringLiteral("SettingKey_BaiduTranslatorHost");
inline const QString kDefaultBaiduTranslator = QStringLiteral("https://fanyi.baidu.com");
// Yahoo's Japanese dictionary site.
inline const QString kKeyYahooJapanDictionary = QStringLiteral("SettingKey_YahooJapanDictionaryHost");
inline const QString kDefaultYahooJapanDictionary = QStringLiteral("https://dic.search.yahoo.co.jp");
// Yahoo's Chinese (Taiwan) dictionary site.
inline const QString kKeyYahooTaiwanDictionary = QStringLiteral("SettingKey_YahooTaiwanDictionaryHost");
inline const QString kDefaultYahooTaiwanDictionary = QStringLiteral("https://tw.dictionary.search.yahoo.com");

// The origin stored under the key, or the default when none is stored. Always without a trailing "/".
QString origin(const QString& key, const QString& defaultOrigin);
// The origin followed by the path and query (which begins with "/"); invalid when the origin is not
// an http or https address.
QUrl address(const QString& key, const QString& defaultOrigin, const QString& pathAndQuery);
// The host name the reachability check tests for the site.
QString reachabilityHost(const QString& key, const QString& defaultOrigin);

} // namespace OnlineEngineHosts
