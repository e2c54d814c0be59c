#pragma once

// The web page driver for the Google translation page. Its look-up loads nothing: the result is the
// address of the translation page for the text, which the engine answers so that the caller can show
// that page. The collection step reads the page's transliteration, translation and dictionary elements
// for a driver that has typed into a loaded page.

#include "dictionary/webpage/WebContentAccessController.h"

class GoogleWebContentAccessController : public WebContentAccessController {
    Q_OBJECT
public:
    static inline const QString kUserAgent = QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13_6) "
                                                            "AppleWebKit/605.1.15 (KHTML, like Gecko) Version/12.0.2 "
                                                            "Safari/605.1.15");
    // The page's elements whose visible content makes the result, in order; an empty translation
    // element means no result.
    static const QStringList& resultClassNames();

    // The page on the Google translation host of the settings (OnlineEngineHosts.h).
    static WebContentAccessConfiguration configuration();

    explicit GoogleWebContentAccessController(WebContentAccessControllerDelegate* delegate);

    // Reports, on a pool thread, the translation page's address with the codes and the text (its "&"
    // sent as "%26").
    void lookupWithString(const QString& text, const QString& fromLang, const QString& toLang) override;
    void generateHTMLResultWithOperation(Operation& operation) override;

    // The address lookupWithString reports.
    static QString translationPageAddress(const QString& text, const QString& fromLang, const QString& toLang);
};
