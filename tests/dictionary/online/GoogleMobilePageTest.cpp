/*
 * Translated text is taken from two page shapes, with entities decoded and line breaks turned into
 * newlines; a page with no translation in it gives a null string.
 */
#include "dictionary/online/GoogleMobilePage.h"
#include "tests/support/WebPagePeer.h"

#include <gtest/gtest.h>

TEST(GoogleMobilePage, TranslationShapes)
{
    EXPECT_EQ(GoogleMobilePage::translatedText(
                  QString::fromUtf8(WebPagePeer::googleMobilePage({"one&amp;", "two<br>three"}))),
        u"one&two\nthree");
    EXPECT_EQ(GoogleMobilePage::translatedText(
                  QStringLiteral("<span id=result_box class=\"short_text\" lang=\"de\">Hallo<br>Welt &lt;3</span>")),
        u"Hallo\nWelt <3");
    EXPECT_TRUE(GoogleMobilePage::translatedText(QStringLiteral("<p>nothing</p>")).isNull());
}
