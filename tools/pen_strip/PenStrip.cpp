/*
 * Draws a synthetic grey picture of three printed text lines as a pen camera would see them,
 * together with the middle line's text and a map of which line owns each pixel. Words are picked
 * at random and rendered as 1-bit line images at twice the size; each picture pixel is then traced
 * back through curl and turn into those images, and the result is blurred, lit unevenly and made
 * noisy. One generator feeds every choice, so the order of the draws is part of what a seed means.
 * Opened fonts are kept between calls.
 */
#include "tools/pen_strip/PenStrip.h"

#include "ocr/core/OcrModeMask.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>

namespace {

// Lines are drawn at twice the camera's resolution and sampled down, so edges come out grey.
constexpr int32_t kSupersample = 2;
// In camera pixels: the border that the fitting of the pen's line leaves free.
constexpr int32_t kMargin = 6;

// The lists are built on the first call and live as long as the program, so the reference stays
// valid. Adding, removing or reordering words changes the strips that existing seeds give.
const std::vector<std::u32string>& wordsOf(StripScript script)
{
    static const std::vector<std::u32string> latin {U"the", U"quick", U"brown", U"fox", U"jumps", U"over", U"lazy",
        U"dog", U"while", U"reading", U"printed", U"pages", U"with", U"light", U"strokes", U"every", U"line", U"holds",
        U"words", U"figures", U"joy", U"quiet", U"library", U"journal", U"height", U"of", U"paper", U"system", U"right",
        U"margin", U"typing", U"camera", U"window", U"signal", U"kept", U"simply", U"august", U"plain", U"visible",
        U"edge"};
    static const std::vector<std::u32string> arabic {U"كتاب", U"مدرسة", U"القلم", U"الطالب", U"يقرأ", U"النص", U"على",
        U"الصفحة", U"في", U"من", U"إلى", U"هذا", U"العربية", U"اللغة", U"جميلة", U"كل", U"يوم", U"الكاميرا", U"سطر",
        U"الكلمات", U"بسرعة", U"مع", U"الضوء", U"المكتبة", U"الجديدة", U"نحن", U"نتعلم", U"الشمس", U"البحر", U"العلم"};
    static const std::vector<std::u32string> hindi {U"यह", U"एक", U"किताब", U"है", U"हम", U"हिंदी", U"भाषा", U"पढ़ते", U"हैं",
        U"कलम", U"से", U"लिखना", U"अच्छा", U"लगता", U"विद्यालय", U"में", U"बच्चे", U"खेलते", U"पानी", U"सूरज", U"आज", U"मौसम",
        U"सुंदर", U"घर", U"दोस्त", U"समाचार", U"पत्र", U"कैमरा", U"पंक्ति", U"शब्द"};
    static const std::vector<std::u32string> thai {U"ภาษาไทย", U"หนังสือ", U"โรงเรียน", U"นักเรียน", U"อ่าน", U"เขียน",
        U"ปากกา", U"กล้อง", U"บรรทัด", U"ข้อความ", U"วันนี้", U"อากาศ", U"ดี", U"มาก", U"ที่", U"บ้าน", U"น้ำ", U"ใน", U"ตลาด",
        U"ผลไม้", U"สวย", U"เมือง", U"ประเทศ", U"ความรู้", U"คำ", U"ทุกวัน", U"เรียน", U"สนุก", U"ครู", U"พูด"};
    static const std::vector<std::u32string> turkish {U"bir", U"üç", U"göz", U"dağ", U"kalem", U"kitap", U"okul",
        U"çocuk", U"şehir", U"ışık", U"güzel", U"yazı", U"satır", U"kelime", U"bugün", U"hava", U"deniz", U"öğrenci",
        U"sayfa", U"çiçek", U"değil", U"iyi", U"her", U"gün", U"okuyor", U"yeni", U"kütüphane", U"düşünce", U"ağaç",
        U"sabah"};
    static const std::vector<std::u32string> polish {U"łódź", U"może", U"książka", U"szkoła", U"dziecko", U"miasto",
        U"światło", U"pióro", U"słowo", U"wiersz", U"dzisiaj", U"pogoda", U"morze", U"uczeń", U"strona", U"kwiat",
        U"dobry", U"każdy", U"dzień", U"czyta", U"nowy", U"biblioteka", U"myśl", U"drzewo", U"rano", U"źródło",
        U"żółty", U"gęś", U"ręka", U"ćma"};
    // Japanese runs without spaces: each entry is one character.
    static const std::vector<std::u32string> japanese = [] {
        // In char32_t one element is one whole character, so the split below cannot cut a
        // character apart.
        const std::u32string text = U"今日は天気がとても良いので公園へ散歩に行きましたペンのカメラで文字を読み取ります"
                                    U"日本語の文章を正しく認識することが大切です図書館で新しい本を借りて読みました";
        std::vector<std::u32string> characters;
        for (char32_t c : text)
            characters.emplace_back(1, c);
        return characters;
    }();
    switch (script) {
    case StripScript::Latin:
        return latin;
    case StripScript::Arabic:
        return arabic;
    case StripScript::Hindi:
        return hindi;
    case StripScript::Thai:
        return thai;
    case StripScript::Japanese:
        return japanese;
    case StripScript::Turkish:
        return turkish;
    case StripScript::Polish:
        return polish;
    }
    return latin;
}

// The font size in camera pixels (the em) per script; the line pitch is 1.6 of it (1.8 where marks
// stand far above and below the letters).
int32_t emOf(StripScript script)
{
    return script == StripScript::Japanese ? 36 : 40;
}

double pitchOf(StripScript script)
{
    // In units of the em: at 40 pixels the lines lie 72 apart with 1.8 and 64 apart with 1.6.
    return script == StripScript::Arabic || script == StripScript::Hindi || script == StripScript::Thai ? 1.8 : 1.6;
}

// A line of words drawn from the list, as one 1-bit image (engine palette, rows bottom-up).
struct DrawnLine {
    BitmapPTR image {};
    // The ink box includes both its ends, and right below left, or bottom above top, means no ink.
    int32_t inkLeft = 0;
    int32_t inkRight = -1;
    int32_t inkTop = 0; // rows from the top
    int32_t inkBottom = -1;
    std::u32string text;

    DrawnLine() = default;
    // The destructor releases the image, so a copy would lead to the same block being released
    // twice.
    DrawnLine(const DrawnLine&) = delete;
    DrawnLine& operator=(const DrawnLine&) = delete;
    ~DrawnLine() { releaseBitmapBlock(image); }

    bool inkAt(int32_t x, int32_t yFromTop) const
    {
        // Outside the image there is simply no ink, so callers may probe any position, and a line
        // that was never drawn reads as blank.
        if (image.bits == nullptr || x < 0 || yFromTop < 0 || x >= image.header->width
            || yFromTop >= image.header->height)
            return false;
        const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
        // Rows are stored from the bottom: in an image 50 rows high, row 0 from the top is stored
        // row 49.
        const uint8_t* row = image.bits + static_cast<size_t>(image.header->height - 1 - yFromTop) * stride;
        // The leftmost pixel is the highest bit and a clear bit is ink. For x = 10 that is byte 1,
        // bit 0x20.
        return (row[x / 8] & (0x80 >> (x % 8))) == 0;
    }

    bool draw(FontFace& face, const std::u32string& line, int32_t pixelSize)
    {
        // The fitting loop draws the same line repeatedly, so the previous image goes first.
        // Clearing the struct as well keeps the destructor from releasing the old block again if
        // rendering fails.
        releaseBitmapBlock(image);
        image = {};
        RenderStyle style;
        style.pixelSize = pixelSize;
        if (!face.renderLine(line, style, image))
            return false;
        text = line;
        // The box starts inside out, so the first ink pixel sets all four sides through min and
        // max.
        inkLeft = image.header->width;
        inkRight = -1;
        inkTop = image.header->height;
        inkBottom = -1;
        for (int32_t y = 0; y < image.header->height; ++y) {
            for (int32_t x = 0; x < image.header->width; ++x) {
                if (inkAt(x, y)) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        }
        // An image without a single ink pixel counts as a failure, since its box would be
        // meaningless.
        return inkRight >= 0;
    }
};

std::u32string joinWords(const std::vector<std::u32string>& words, StripScript script)
{
    std::u32string text;
    for (const std::u32string& word : words) {
        if (!text.empty() && script != StripScript::Japanese)
            text += U' ';
        text += word;
    }
    return text;
}

std::vector<std::u32string> pickWords(StripScript script, size_t count, std::mt19937& random)
{
    const auto& words = wordsOf(script);
    // Both ends are inclusive, hence the minus one; words may repeat within a line.
    std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
    std::vector<std::u32string> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(words[pick(random)]);
    return out;
}

// A separable Gaussian blur of the picture in place.
void blur(std::vector<double>& picture, int32_t width, int32_t height, double sigma)
{
    // The kernel reaches 2.5 sigma to each side: sigma 1.0 gives radius 3 and seven weights. At
    // least one neighbour is always included.
    const int32_t radius = std::max(1, static_cast<int32_t>(std::ceil(2.5 * sigma)));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int32_t i = -radius; i <= radius; ++i) {
        kernel[static_cast<size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
        sum += kernel[static_cast<size_t>(i + radius)];
    }
    // Weights that sum to 1 leave an evenly inked area at its value.
    for (double& k : kernel)
        k /= sum;
    // The row pass needs its own buffer, because writing in place would feed blurred pixels into
    // their right-hand neighbours.
    std::vector<double> pass(picture.size());
    // Beyond the border the nearest edge pixel is repeated, so the edges do not fade towards zero.
    auto at = [&](const std::vector<double>& p, int32_t x, int32_t y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return p[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            double v = 0.0;
            for (int32_t i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] * at(picture, x + i, y);
            pass[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
        }
    }
    // The column pass reads the row pass's result, so the picture can now be overwritten.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            double v = 0.0;
            for (int32_t i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] * at(pass, x, y + i);
            picture[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
        }
    }
}

} // namespace

// draw_pen_strip compares its first argument with these names exactly, so their spelling is part
// of its command line. A value outside the enum gives an empty name.
const char* stripScriptName(StripScript script)
{
    switch (script) {
    case StripScript::Latin:
        return "Latin";
    case StripScript::Arabic:
        return "Arabic";
    case StripScript::Hindi:
        return "Hindi";
    case StripScript::Thai:
        return "Thai";
    case StripScript::Japanese:
        return "Japanese";
    case StripScript::Turkish:
        return "Turkish";
    case StripScript::Polish:
        return "Polish";
    }
    return "";
}

uint16_t stripLanguageCode(StripScript script)
{
    switch (script) {
    case StripScript::Latin:
        return OcrEnglish;
    case StripScript::Arabic:
        return OcrArabic;
    case StripScript::Hindi:
        return OcrHindi;
    case StripScript::Thai:
        return OcrThai;
    case StripScript::Japanese:
        return OcrJapanese;
    case StripScript::Turkish:
        return OcrTurkish;
    case StripScript::Polish:
        return OcrPolish;
    }
    return OcrLanguageNone;
}

// Returns the first candidate that exists on this machine. An empty path means none does, which
// drawPenStrip reports as failure.
std::string stripFontPath(StripScript script)
{
    std::vector<std::string> candidates;
    switch (script) {
    case StripScript::Latin:
    case StripScript::Turkish:
    case StripScript::Polish:
        candidates = heldOutFontPaths();
        break;
    case StripScript::Arabic:
        candidates = {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"};
        break;
    case StripScript::Hindi:
        candidates = {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"};
        break;
    case StripScript::Thai:
        candidates = {"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"};
        break;
    case StripScript::Japanese:
        candidates = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
        break;
    }
    for (const std::string& path : candidates) {
        if (std::filesystem::exists(path))
            return path;
    }
    return {};
}

// On success the caller owns the block and has to release it, as draw_pen_strip does with
// releaseBitmapBlock.
bool PenStrip::toBitmap(BitmapPTR& bitmap) const
{
    if (!allocateBitmapPTR(bitmap, width, height, 8, 0, 0, kEnginePaletteRule))
        return false;
    const auto stride = static_cast<size_t>(dibStride(width, 8));
    // The strip's rows run from the top and the bitmap's from the bottom, so row 0 is copied to
    // the last stored row. Rows are copied one by one because the stride can be wider than the
    // picture.
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(bitmap.bits + static_cast<size_t>(height - 1 - y) * stride,
            grey.data() + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
    }
    return true;
}

bool drawPenStrip(StripScript script, uint32_t seed, PenStrip& strip)
{
    // Each failing return comes before the first field is filled, so a false result leaves the
    // strip in its default state.
    strip = PenStrip {};
    const std::string fontPath = stripFontPath(script);
    if (fontPath.empty())
        return false;
    static std::array<std::unique_ptr<FontFace>, std::size(kStripScripts)> faces;
    // The enum value is the index, so it has to stay below the length of kStripScripts. A font
    // that failed to open leaves a null entry and is tried again on the next call.
    auto& face = faces[static_cast<size_t>(script)];
    if (face == nullptr)
        face = FontFace::open(fontPath);
    if (face == nullptr)
        return false;

    // Unsigned arithmetic wraps, and as the multiplier is odd, different seeds stay different
    // after it. Adding the script keeps one seed from giving all scripts the same sequence. The
    // standard leaves the distributions' algorithms open, so a seed repeats its strip only with
    // the same standard library.
    std::mt19937 random(seed * 2654435761u + static_cast<uint32_t>(script));
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    // The cast cuts towards zero, so a draw of -3.7 takes 3 pixels off: an em of 40 becomes 37.
    const int32_t em = emOf(script) + static_cast<int32_t>(uniform(-4.0, 4.0));
    const double turn = uniform(-15.0, 15.0) * std::numbers::pi / 180.0;
    const double curlAmplitude = uniform(0.0, 5.0);
    const double curlPhase = uniform(0.0, 2.0 * std::numbers::pi);
    // The period is longer than the picture is wide, so less than one full wave shows.
    const double curlPeriod = uniform(1.2, 2.5) * kStripWidth;
    const double pitch = pitchOf(script) * em;

    // The pen is set down at the start of its line, in the middle of the picture's height, and the
    // page turns about that point: the pen's line starts near the middle row (at the left edge, at
    // the right edge for right-to-left text) and gets as many words as fit whole into the turned,
    // curled picture. The neighbours run past both sides of the picture.
    DrawnLine lines[3];
    // The neighbours are drawn once and never shortened; the pen's line between them is fitted
    // below.
    for (int k : {0, 2}) {
        if (!lines[k].draw(*face, joinWords(pickWords(script, 16, random), script), em * kSupersample))
            return false;
    }
    const bool rightToLeft = script == StripScript::Arabic;
    const double start = kMargin + uniform(4.0, 30.0);
    // The room above or below the middle row, less the margin and the furthest the curl can push
    // the line.
    const double halfHeight = kStripHeight / 2.0 - kMargin - curlAmplitude;
    std::vector<std::u32string> words = pickWords(script, script == StripScript::Japanese ? 24 : 12, random);
    for (;;) {
        if (words.empty() || !lines[1].draw(*face, joinWords(words, script), em * kSupersample))
            return false;
        // Ink size in camera pixels, both ends counted: ink from column 10 to 609 is 600 columns,
        // so 300 pixels.
        const double w = (lines[1].inkRight - lines[1].inkLeft + 1) / static_cast<double>(kSupersample);
        const double h = (lines[1].inkBottom - lines[1].inkTop + 1) / static_cast<double>(kSupersample);
        const double c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
        // The far end of the turned line must stay inside the picture. With w = 300, h = 30 and a
        // turn of 15 degrees it reaches about 294 pixels along from the start and 92 up or down.
        if (start + w * c + h / 2 * s <= kStripWidth - kMargin && w * s + h / 2 * c <= halfHeight)
            break;
        // The last word in reading order goes, so the line shrinks at its far end while its start
        // stays put.
        words.pop_back();
    }
    // Taken after the fitting, so it holds just the words that are really in the picture.
    strip.penText = lines[1].text;

    // Page frame: camera pixels with the start of the pen's line's ink at the origin and rows growing
    // downwards; line k lies (k - 1) pitches below it. Lines of one font and size share their
    // baseline row, so the pen's line's centre row serves every line image; the neighbours start
    // before the picture's edge with a random shift.
    const double midY = (lines[1].inkTop + lines[1].inkBottom) / 2.0;
    const double direction = rightToLeft ? -1.0 : 1.0;
    double lineX[3];
    for (int k = 0; k < 3; ++k) {
        const double inkStart = rightToLeft ? lines[k].inkRight : lines[k].inkLeft;
        // The pen's line has its ink start at the origin; a neighbour is moved so that its text is
        // already running at the edge. With start 20 and a shift of 30, its image is entered 100
        // columns past the ink's start, and 20 pixels before the origin it is still 60 columns, or
        // 30 pixels, into the ink.
        lineX[k] = inkStart + (k == 1 ? 0.0 : direction * (start + uniform(10.0, 90.0)) * kSupersample);
    }
    // Moves the whole page, so the three lines keep their places relative to each other.
    const double offsetX = uniform(-10.0, 10.0);
    const double offsetY = uniform(-4.0, 4.0);

    strip.width = kStripWidth;
    strip.height = kStripHeight;
    strip.turnDegrees = turn * 180.0 / std::numbers::pi;
    const size_t pixels = static_cast<size_t>(kStripWidth) * static_cast<size_t>(kStripHeight);
    std::vector<double> ink(pixels, 0.0);
    strip.owner.assign(pixels, StripOwner::Ground);
    const double cosT = std::cos(turn), sinT = std::sin(turn);
    constexpr int32_t kSamples = 2;
    // The curl depends on the column alone, so it is worked out once per column: the number of
    // pixels by which the page is shifted down there.
    std::vector<double> curl(static_cast<size_t>(kStripWidth));
    for (int32_t x = 0; x < kStripWidth; ++x)
        curl[static_cast<size_t>(x)] = curlAmplitude * std::sin(2.0 * std::numbers::pi * x / curlPeriod + curlPhase);
    for (int32_t y = 0; y < kStripHeight; ++y) {
        for (int32_t x = 0; x < kStripWidth; ++x) {
            // Going from picture to page gives every pixel a value, where drawing the page
            // forwards could leave holes. Each line counts how many of the pixel's four samples
            // hit its ink.
            int32_t hits[3] = {0, 0, 0};
            for (int32_t sy = 0; sy < kSamples; ++sy) {
                for (int32_t sx = 0; sx < kSamples; ++sx) {
                    // Right-to-left text starts at the right edge, so the pivot is measured from
                    // there.
                    const double pivotX = rightToLeft ? kStripWidth - start : start;
                    // Samples sit at a quarter and three quarters of the pixel: x = 100 with a
                    // pivot of 20 and no offset gives 80.25 and 80.75.
                    const double px = x + (sx + 0.5) / kSamples - pivotX - offsetX;
                    const double py
                        = y + (sy + 0.5) / kSamples - kStripHeight / 2.0 - offsetY - curl[static_cast<size_t>(x)];
                    // Turns the sample back into the page frame, u along the line and v across it.
                    // As rows grow downwards, a positive turn lowers the right-hand end.
                    const double u = px * cosT + py * sinT;
                    const double v = -px * sinT + py * cosT;
                    for (int k = 0; k < 3; ++k) {
                        const double ix = u * kSupersample + lineX[k];
                        // Shifts v by the line's distance from the pen's line: for k = 2 and a
                        // pitch of 64, v = 64 lands on the centre row midY.
                        const double iy = (v - (k - 1) * pitch) * kSupersample + midY;
                        // Floor, because a plain cast would turn -0.5 into 0 and smear the first
                        // row or column beyond the image.
                        if (lines[k].inkAt(static_cast<int32_t>(std::floor(ix)), static_cast<int32_t>(std::floor(iy))))
                            ++hits[k];
                    }
                }
            }
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(kStripWidth) + static_cast<size_t>(x);
            const int32_t total = hits[0] + hits[1] + hits[2];
            // The share of samples on ink, so three of four give 0.75. Ink of two lines can meet
            // in one sample, which takes the total above four and makes the cap necessary.
            ink[index] = std::min(1.0, total / static_cast<double>(kSamples * kSamples));
            // A tie goes to the pen's line. Owners are set before the blur, so the grey fringe
            // that the blur adds still counts as ground.
            if (total > 0)
                strip.owner[index] = hits[1] >= hits[0] + hits[2] ? StripOwner::PenLine : StripOwner::Neighbour;
        }
    }

    // Blur, uneven light (a slope across the picture and a dim corner), print contrast and sensor noise.
    blur(ink, kStripWidth, kStripHeight, uniform(0.4, 1.1));
    const double ground = uniform(190.0, 235.0);
    // The two ranges lie at least 120 levels apart, so ink is darker than paper in every strip.
    const double inkLevel = uniform(20.0, 70.0);
    const double slopeX = uniform(-0.2, 0.2);
    const double slopeY = uniform(-0.15, 0.15);
    // The dim spot may fall anywhere in the picture, and it fades with distance measured as a
    // share of the width and height.
    const double cornerX = uniform(0.0, kStripWidth), cornerY = uniform(0.0, kStripHeight);
    const double cornerDepth = uniform(0.0, 0.2);
    std::normal_distribution<double> noise(0.0, uniform(2.0, 7.0));
    strip.grey.resize(pixels);
    for (int32_t y = 0; y < kStripHeight; ++y) {
        for (int32_t x = 0; x < kStripWidth; ++x) {
            // Runs from -0.5 to just under 0.5, so a slope of 0.2 changes the light by a tenth at
            // either side.
            const double nx = x / static_cast<double>(kStripWidth) - 0.5;
            const double ny = y / static_cast<double>(kStripHeight) - 0.5;
            const double dx = (x - cornerX) / kStripWidth, dy = (y - cornerY) / kStripHeight;
            double light = 1.0 + slopeX * nx + slopeY * ny - cornerDepth * std::exp(-4.0 * (dx * dx + dy * dy));
            // Both slopes at their strongest could bring the light to about 1.175, which is cut to
            // 1.15.
            light = std::clamp(light, 0.6, 1.15);
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(kStripWidth) + static_cast<size_t>(x);
            // Mixes paper and ink by coverage before the light is applied: ground 210, ink level
            // 50 and coverage 0.75 give 90, and a light of 0.9 makes that 81 before noise.
            const double value = (ground + (inkLevel - ground) * ink[index]) * light + noise(random);
            // Bright paper can pass the range of a byte: 235 times 1.15 is about 270, which would
            // wrap round to 14 without the clamp.
            strip.grey[index] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return true;
}
