#pragma once

// The full-width comma and colon of a Chinese line. Their ink is the ASCII marks' ink, and the
// classifier holds one class for each shape, so it reads them as "," and ":"; beside a double-byte
// reading they are the full-width forms (Big5 ， ：, GB ， ：), between single-byte readings the ASCII
// ones ("TEL: 02", "1,200").

#include "ocr/cjk/chinese/ChineseLineWork.h"

void WidenMarksBesideChinese(ChineseLineWork& work);
