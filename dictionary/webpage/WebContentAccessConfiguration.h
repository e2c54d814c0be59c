#pragma once

// One outside page that the web page driver works: where it lives, where the text goes, what to click
// and which element shows the result.

#include <QString>

struct WebContentAccessConfiguration {
    QString userAgent; // "User-Agent" of the page load; empty: the web engine's own
    // The page's address: a format whose %1 and %2 take the source and target codes.
    QString urlTemplate;
    QString inputTextAreaClassName; // the first element of this class receives the text
    QString inputClickButtonID; // the class of the element clicked after typing; empty: no click
    QString observeElementClassName; // the class of the element whose changes mean a result
    qint64 observeElementIndex = 0; // which element of that class (0: the first)
};
