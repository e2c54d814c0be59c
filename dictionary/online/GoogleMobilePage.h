#pragma once

// Reading the Google mobile translation page ("/m?...") that the Google engine fetches for each part of
// a text: its translation lies in "t0" divisions (either direction) or result containers, or, on older
// pages, in the element that begins "<span id=result_box". The page is outside input. Reentrant.

#include <QString>

namespace GoogleMobilePage {

// The translation on the page, entities decoded and "<br>" made line feeds; null when the page holds
// none.
QString translatedText(const QString& page);

} // namespace GoogleMobilePage
