// Lines drawn at test time in the font family kept out of training, read by every module of the
// table; and the classifier's identity on prototypes taken from drawn glyphs. Accuracy is counted
// strictly (a look-alike read is an error) and up to look-alikes; each reading is recorded as a
// property of its test. The lines of the modules' languages are read with their word dictionaries,
// as the program reads them, and hold strict floors at every size drawn, noisy lines too.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/ClassifierFiles.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kSizes[] = {20, 32, 48};

struct Tally {
    int right = 0;
    int total = 0;

    bool reaches(int percent) const { return 100 * right >= percent * total; }
    std::string percent() const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f%%", total > 0 ? 100.0 * right / total : 0.0);
        return text;
    }
};

// Strictly right, and right up to a look-alike (o O 0, l I 1 |, c C ...): the line geometry tells
// the case of c o s v w x z, the context passes (a later stage) the strokes l I 1 |.
struct LineReading {
    Tally all;
    Tally spaces;
    int falseSpaces = 0;
    Tally lookAlike;
    // Drawn character and what was read for it (0 for nothing), by count.
    std::map<std::pair<char32_t, char32_t>, int> confusions;
    // The codes of one line's records, in order (an added reading keeps its own).
    std::vector<uint16_t> codes;

    static void append(std::string& utf8, char32_t c)
    {
        if (c == 0) {
            utf8 += "nothing";
        } else if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    void add(const LineReading& other)
    {
        all.right += other.all.right;
        all.total += other.all.total;
        spaces.right += other.spaces.right;
        spaces.total += other.spaces.total;
        falseSpaces += other.falseSpaces;
        lookAlike.right += other.lookAlike.right;
        lookAlike.total += other.lookAlike.total;
        for (const auto& [pair, n] : other.confusions)
            confusions[pair] += n;
    }

    std::string summary() const
    {
        std::string utf8;
        for (const auto& [pair, n] : confusions) {
            append(utf8, pair.first);
            utf8 += " as ";
            append(utf8, pair.second);
            utf8 += n > 1 ? " x" + std::to_string(n) + ", " : ", ";
        }
        return std::to_string(all.total) + " characters " + all.percent() + " (look-alikes " + lookAlike.percent()
            + "), spaces " + std::to_string(spaces.right) + "/" + std::to_string(spaces.total) + " and "
            + std::to_string(falseSpaces) + " false; missed: " + utf8;
    }
};

// Flips the given share (in per mille) of the line's pixels, black to white and white to black.
void addSaltAndPepper(BitmapPTR& image, int perMille)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> draw(0, 999);
    const int32_t width = image.header->width;
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    for (int32_t y = 0; y < image.header->height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (draw(random) < perMille)
                image.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]
                    ^= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

// Draws the text, reads it with the module of the row and scores each inked character against the
// record that overlaps its ink the most; a drawn space is right when a space record stands between
// its neighbours, and a space record inside a word is an error of its own.
LineReading readLine(
    FontFace& face, const std::u32string& text, int pixelSize, size_t row, int16_t variant, int noisePerMille = 0)
{
    const ModuleConstants& module = *kFirstFrameModules[row];
    FirstFrameModule& recogniser = firstFrameModule(row);
    const ClassTables& tables = recogniser.tables();
    LineReading reading;
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = pixelSize;
    EXPECT_TRUE(face.renderLine(text, style, image, &glyphs));
    if (noisePerMille > 0)
        addSaltAndPepper(image, noisePerMille);
    LineResultBlock block {};
    const int ok = recogniser.recognizeLine(block, 7, variant, image);
    releaseBitmapBlock(image);
    EXPECT_EQ(ok, 1);
    auto codeOf = [&](int r) {
        return module.codeForm == CodeForm::Utf16 ? block.sixField[r].code : uint16_t {block.fiveField[r].code()};
    };
    auto columns = [&](int r) {
        return module.codeForm == CodeForm::Utf16 ? std::pair {block.sixField[r].left, block.sixField[r].right}
                                                  : std::pair {block.fiveField[r].left, block.fiveField[r].right};
    };
    auto isSpace = [&](int r) { return codeOf(r) == ' '; };
    for (int r = 0; r < block.count; ++r)
        reading.codes.push_back(codeOf(r));
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const LineGlyph& g = glyphs[k];
        if (g.character == U' ' && k > 0 && k + 1 < glyphs.size()) {
            const int32_t from = glyphs[k - 1].right;
            const int32_t to = glyphs[k + 1].left;
            bool found = false;
            for (int r = 0; r < block.count; ++r)
                found = found || (isSpace(r) && columns(r).first >= from && columns(r).second <= to);
            reading.spaces.total += 1;
            reading.spaces.right += found ? 1 : 0;
            continue;
        }
        if (g.left < 0 || g.character == U' ')
            continue;
        if (k + 1 < glyphs.size() && glyphs[k + 1].character != U' ' && glyphs[k + 1].left >= 0) {
            // A space record that starts and ends between two letters of one word.
            for (int r = 0; r < block.count; ++r)
                reading.falseSpaces
                    += isSpace(r) && columns(r).first > g.left && columns(r).second < glyphs[k + 1].right ? 1 : 0;
        }
        int best = -1;
        int bestOverlap = 0;
        for (int r = 0; r < block.count; ++r) {
            const auto [left, right] = columns(r);
            const int overlap = std::min<int>(right, g.right) - std::max<int>(left, g.left) + 1;
            if (overlap > bestOverlap && codeOf(r) != ' ') {
                bestOverlap = overlap;
                best = r;
            }
        }
        const std::optional<uint16_t> expected = tables.codeOf(g.character);
        const uint16_t read = best >= 0 ? codeOf(best) : 0;
        const bool right = expected && read == *expected;
        const bool alike
            = right || (expected && IsLookAlikePair(tables, tables.classOfCode(*expected), tables.classOfCode(read)));
        auto count = [](Tally& t, bool isRight) {
            t.total += 1;
            t.right += isRight ? 1 : 0;
        };
        if (!right) {
            const uint16_t cls = best >= 0 ? tables.classOfCode(read) : kNoClass;
            reading.confusions[{g.character, cls != kNoClass ? module.classCharacter(cls) : char32_t {0}}] += 1;
        }
        count(reading.all, right);
        count(reading.lookAlike, alike);
    }
    return reading;
}

// The first variant that allows the module's national letters (0 when it has none), so that they
// compete with the letters read.
int16_t lettersVariant(const ModuleConstants& module)
{
    return module.variantRows.empty() ? int16_t {0} : module.variantRows.front().variant;
}

std::string propertyName(std::string label, int size)
{
    std::replace(label.begin(), label.end(), ' ', '_');
    return label + "_" + std::to_string(size) + "px";
}

class HeldOutFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front()); // Liberation Sans
        ASSERT_NE(m_face, nullptr);
    }
    std::unique_ptr<FontFace> m_face;
};

// Each module of the table, by its row.
class ModuleReading : public HeldOutFont, public ::testing::WithParamInterface<size_t> { };

std::string moduleName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name = kFirstFrameModules[info.param]->name;
    std::erase(name, ' ');
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    FirstFrameModules, ModuleReading, ::testing::Range<size_t>(0, kFirstFrameModules.size()), moduleName);

// The share of letters and digits every module reads at least, up to look-alikes, with its national
// letters competing; a module that reads more keeps its own, higher floor.
constexpr int kLettersFloor = 90;

struct RaisedFloor {
    EngineRecognizer recognizer;
    int percent;
};

constexpr RaisedFloor kRaisedLettersFloors[] = {{EngineRecognizer::Turkish, 95}};

TEST_P(ModuleReading, LettersAndDigits)
{
    const ModuleConstants& module = *kFirstFrameModules[GetParam()];
    const auto* raised = std::find_if(std::begin(kRaisedLettersFloors), std::end(kRaisedLettersFloors),
        [&](const RaisedFloor& f) { return f.recognizer == module.recognizer; });
    const int floor = raised != std::end(kRaisedLettersFloors) ? raised->percent : kLettersFloor;
    const std::u32string text = U"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
    for (const int size : kSizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const LineReading r = readLine(*m_face, text, size, GetParam(), lettersVariant(module));
        RecordProperty(propertyName("letters and digits", size), r.summary());
        EXPECT_TRUE(r.lookAlike.reaches(floor)) << r.summary();
    }
}

// Lines of the modules' languages, read with the language's word dictionary as the program reads
// them (the build makes the dictionaries from the hunspell packages), with the strict floor each
// size holds.
struct LanguageLine {
    const char* label;
    const ModuleConstants& module;
    int16_t variant;
    const char* dictionary;
    std::u32string text;
    int floors[std::size(kSizes)]; // strict, in percent, at 20, 32 and 48 px
};

class LanguageReading : public HeldOutFont, public ::testing::WithParamInterface<LanguageLine> {
protected:
    void SetUp() override
    {
        HeldOutFont::SetUp();
        if (IsSkipped())
            return;
        const LanguageLine& line = GetParam();
        SKIP_UNLESS_INSTALLED(
            std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / line.dictionary), "hunspell");
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        while (m_row < kFirstFrameModules.size() && kFirstFrameModules[m_row] != &line.module)
            ++m_row;
        ASSERT_LT(m_row, kFirstFrameModules.size()) << "the line's module is not in the table";
        FirstFrameModule& module = firstFrameModule(m_row);
        module.init(static_cast<uint16_t>(line.variant));
        m_initialised = true;
        ASSERT_TRUE(module.wordDictionary().available());
    }
    void TearDown() override
    {
        if (m_initialised)
            firstFrameModule(m_row).release();
        ocrEngineState().reset();
    }

    // The line read at every size, each against its strict floor.
    void expectStrictAtEverySize();

    size_t m_row = 0;
    bool m_initialised = false;
};

const LanguageLine kLanguageLines[] = {
    {"Turkish", kTurkishModule, 2, "dict_tky.dat",
        U"Pijamalı hasta yağız şoföre çabucak güvendi. PİJAMALI ŞOFÖR GÜVENDİ 1923", {98, 98, 98}},
    {"TurkishCircumflex", kTurkishModule, 2, "dict_tky.dat", U"Hâlâ dâhil, kâğıt ve millî mahkûm; kâr ve kâbus 1938",
        {100, 100, 100}},
    {"Polish", kCentralEuropeanModule, 2, "dict_po.dat",
        U"Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig 1410", {96, 100, 100}},
    {"Czech", kCentralEuropeanModule, 6, "dict_cz.dat", U"Příliš žluťoučký kůň úpěl ďábelské ódy. ŽLUŤOUČKÝ KŮŇ 1348",
        {98, 100, 100}},
    // Slovak: ď ľ ť, whose caron stands beside the letter as an apostrophe, two of them in one word,
    // and the short words its hunspell list writes with morphological fields (so, mnou, na).
    {"Slovak", kCentralEuropeanModule, 7, "dict_sk.dat",
        U"Kŕdeľ šťastných ďatľov učí pri ústí Váhu. Pôjdeš so mnou na obed? ĽUBOŠ 1918", {96, 100, 100}},
    // Russian and Greek: every letter of each script, Ё and the accented letters, digits, a Latin
    // name, and an e-mail address on a line of its own (a line with an address has its commas
    // read as dots and its narrow spaces dropped). The floors are what each size holds.
    {"Russian", kRussianModule, 2, "dict_ru.dat", U"Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЖ 1945",
        {98, 96, 98}},
    {"RussianNames", kRussianModule, 2, "dict_ru.dat", U"ПИШИТЕ Ивану Smith, ЁЛКИ 2024", {96, 96, 96}},
    {"RussianAddress", kRussianModule, 2, "dict_ru.dat", U"ivanpetrov@mail.ru", {95, 95, 95}},
    {"Greek", kGreekModule, 2, "dict_gr.dat", U"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. ΤΑΧΙΣΤΗ ΑΛΩΠΗΞ 1821", {96, 98, 98}},
    {"GreekAccents", kGreekModule, 2, "dict_gr.dat",
        U"Άννα, Έλενα, Ήρα, Ίδα, Όλγα, Ύδρα, Ώρα: προϊόν, πρωτεΐνη, Ταΰγετος, Maria 2026", {90, 95, 92}},
    {"GreekAddress", kGreekModule, 2, "dict_gr.dat", U"maria.papadopoulou@mail.gr", {95, 95, 95}},
};

std::string lineLabel(const ::testing::TestParamInfo<LanguageLine>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(FirstFrameModules, LanguageReading, ::testing::ValuesIn(kLanguageLines), lineLabel);

void LanguageReading::expectStrictAtEverySize()
{
    const LanguageLine& line = GetParam();
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        SCOPED_TRACE(std::to_string(kSizes[i]) + " px");
        const LineReading r = readLine(*m_face, line.text, kSizes[i], m_row, line.variant);
        RecordProperty(propertyName(line.label, kSizes[i]), r.summary());
        EXPECT_TRUE(r.all.reaches(line.floors[i])) << r.summary();
    }
}

TEST_P(LanguageReading, StrictlyAtEverySize)
{
    expectStrictAtEverySize();
}

// The signs and letters Windows-1252 adds to Latin-1 in Western European lines: the euro sign, œ and
// Œ, typographic quotes, dashes and the ellipsis; a double quote drawn as two marks, a dash between
// words with its spaces, an en dash between numbers beside hyphens inside words; guillemets with and
// without their spaces, the é of German loan words, the Spanish ¿ and ¡ that open a sentence, and
// no guillemet where a word the list lacks starts with an o (Finnish "osti"); a ’ between letters
// and a ” keep their shape where the straight ' and " read almost as close. Small print can still
// misread an accent or an opening quote: the floors are what each size holds today.
class SignReading : public LanguageReading { };

const LanguageLine kSignLines[] = {
    {"French", kWesternEuropeanModule, 2, "dict_fr.dat", U"L’œuvre coûte 12 € – c’est “très” cher… ŒUVRE 1889",
        {95, 97, 100}},
    {"German", kWesternEuropeanModule, 3, "dict_ger.dat", U"„Grüß Gott“, sagte er — der Kaffee kostet 3 €.",
        {100, 100, 100}},
    {"GermanDashes", kWesternEuropeanModule, 3, "dict_ger.dat", U"Seiten 12–18 der Nord-Süd-Studie, Heft A-2048 …",
        {100, 92, 100}},
    {"FrenchGuillemets", kWesternEuropeanModule, 2, "dict_fr.dat", U"Il dit « Bonjour » et part, «vite» 1905",
        {100, 100, 100}},
    {"GermanLoanWords", kWesternEuropeanModule, 3, "dict_ger.dat", U"Das Café und das Varieté am Boulevard 1908",
        {100, 100, 100}},
    {"SpanishInvertedMarks", kWesternEuropeanModule, 6, "dict_sp.dat", U"¿Dónde está el tren? ¡Qué alegría! 1492",
        {100, 100, 100}},
    {"FinnishNoGuillemet", kWesternEuropeanModule, 11, "dict_fi.dat",
        U"Äiti osti kaupasta leipää, maitoa ja öljyä. ÄITI 1917", {95, 100, 100}},
};

INSTANTIATE_TEST_SUITE_P(WesternSigns, SignReading, ::testing::ValuesIn(kSignLines), lineLabel);

TEST_P(SignReading, StrictlyAtEverySize)
{
    expectStrictAtEverySize();
}

// A line reads the same the first time the process reads it (when the module's trained values are
// parsed) as after the other lines: nothing of one read may carry into the next.
class RepeatedReading : public LanguageReading { };

INSTANTIATE_TEST_SUITE_P(WesternSigns, RepeatedReading, ::testing::ValuesIn(kSignLines), lineLabel);

TEST_P(RepeatedReading, ReadsTheSameFirstAndAfterTheOtherLines)
{
    const LanguageLine& line = GetParam();
    const LineReading first = readLine(*m_face, line.text, 32, m_row, line.variant);
    ASSERT_FALSE(first.codes.empty()) << first.summary();
    for (const LanguageLine& other : kSignLines)
        readLine(*m_face, other.text, 32, m_row, other.variant);
    const LineReading again = readLine(*m_face, line.text, 32, m_row, line.variant);
    EXPECT_EQ(again.codes, first.codes) << first.summary() << " then " << again.summary();
}

// The Russian and Greek lines read at 32 px in every held-out face, Liberation Mono among them, at
// least as strictly as the floor their languages hold.
constexpr int kHeldOutFaceFloor = 90;

TEST_P(LanguageReading, InEveryHeldOutFaceAt32Px)
{
    const LanguageLine& line = GetParam();
    std::vector<std::string> faces = heldOutFontPaths();
    faces.push_back("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");
    for (const std::string& path : faces) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr) << path;
        const std::string name = std::filesystem::path(path).stem().string();
        SCOPED_TRACE(name);
        const LineReading r = readLine(*face, line.text, 32, m_row, line.variant);
        RecordProperty(propertyName(std::string(line.label) + " " + name, 32), r.summary());
        if (line.module.recognizer == EngineRecognizer::Russian || line.module.recognizer == EngineRecognizer::Greek)
            EXPECT_TRUE(r.all.reaches(kHeldOutFaceFloor)) << r.summary();
    }
}

TEST_P(LanguageReading, WordSpacesComeOutWhereTheLineHasThem)
{
    const LanguageLine& line = GetParam();
    const LineReading r = readLine(*m_face, line.text, 32, m_row, line.variant);
    EXPECT_EQ(r.spaces.right, r.spaces.total) << r.summary();
    EXPECT_EQ(r.falseSpaces, 0) << r.summary();
}

// Every held-out face at every size, read through the engine with the dictionary; strict (a wrong
// mark, a wrong case or a Latin twin is an error) over the lines of one language, face and size, and
// over every face of a size.
struct FaceReading {
    const char* label;
    size_t row; // of the module table
    const char* dictionary;
    const char* package;
    std::vector<std::u32string> lines;
    // At 20, 32 and 48 px: the least any held-out face holds, and the language over every face.
    int faceFloors[std::size(kSizes)];
    int languageFloors[std::size(kSizes)];
};

// Vietnamese: every vowel with every tone mark (over a breve and a circumflex too), the marked
// capitals, digits and signs.
// Russian and Greek: the lines of their languages above, every letter of each script in both cases,
// the accented Greek letters, names, digits and an address.
const FaceReading kFaceReadings[] = {
    {"Vietnamese", FirstFrameModuleRow(EngineRecognizer::Vietnamese), "dict_vn.dat", "hunspell-vi",
        {U"Người Việt có sáu thanh: ngang, huyền, sắc, hỏi, ngã, nặng. Năm 2026",
            U"bà cá cây xã bè sét dê bì ít bò có cô ngõ rùa tú lý ăn đi bĩ cũ mơ ưu lạ bảy ấy cầu",
            U"ẩm bẫm ậm lắm nằm bẳn ẵm mặn mẹ hẻm sẽ ghế về để dễ việt khỉ chị học cỏ tố buồn hổ",
            U"bỗ hộ lớn chờ phở ỡm sợ bụi tủ hứa từ sử bữa tự kỳ kỵ quỷ kỹ",
            U"ĐẸP LẮM, TIẾNG VIỆT! Ở HÀ NỘI 1945 ƯỚC MƠ ỔN ĐỊNH"},
        {95, 97, 97}, {95, 98, 98}},
    {"Russian", FirstFrameModuleRow(EngineRecognizer::Russian), "dict_ru.dat", "hunspell-ru",
        {U"Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЖ 1945", U"ПИШИТЕ Ивану Smith, ЁЛКИ 2024",
            U"ivanpetrov@mail.ru"},
        {90, 98, 98}, {95, 97, 97}},
    {"Greek", FirstFrameModuleRow(EngineRecognizer::Greek), "dict_gr.dat", "hunspell-el",
        {U"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. ΤΑΧΙΣΤΗ ΑΛΩΠΗΞ 1821",
            U"Άννα, Έλενα, Ήρα, Ίδα, Όλγα, Ύδρα, Ώρα: προϊόν, πρωτεΐνη, Ταΰγετος, Maria 2026",
            U"maria.papadopoulou@mail.gr"},
        {94, 95, 96}, {95, 97, 97}},
};

class EveryFaceReading : public ::testing::TestWithParam<FaceReading> { };

INSTANTIATE_TEST_SUITE_P(FirstFrameLanguages, EveryFaceReading, ::testing::ValuesIn(kFaceReadings),
    [](const ::testing::TestParamInfo<FaceReading>& info) { return std::string(info.param.label); });

TEST_P(EveryFaceReading, AtEverySize)
{
    const FaceReading& language = GetParam();
    const std::vector<std::string> faces = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(faces.size() == 3, "fonts-liberation2");
    SKIP_UNLESS_INSTALLED(
        std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / language.dictionary), language.package);
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    const size_t row = language.row;
    FirstFrameModule& module = firstFrameModule(row);
    module.init(2);
    ASSERT_TRUE(module.wordDictionary().available());
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        LineReading size;
        for (const std::string& path : faces) {
            std::unique_ptr<FontFace> face = FontFace::open(path);
            ASSERT_NE(face, nullptr) << path;
            const std::string name = std::filesystem::path(path).stem().string();
            SCOPED_TRACE(name + " " + std::to_string(kSizes[i]) + " px");
            LineReading total;
            for (const std::u32string& line : language.lines)
                total.add(readLine(*face, line, kSizes[i], row, 2));
            RecordProperty(propertyName(std::string(language.label) + " " + name, kSizes[i]), total.summary());
            EXPECT_TRUE(total.all.reaches(language.faceFloors[i])) << total.summary();
            size.add(total);
        }
        RecordProperty(propertyName(std::string(language.label) + " every face", kSizes[i]), size.summary());
        EXPECT_TRUE(size.all.reaches(language.languageFloors[i])) << kSizes[i] << " px: " << size.summary();
    }
    module.release();
    ocrEngineState().reset();
}

// Every 1-bit line with 1% of its pixels flipped is read (its specks overrun the pool of a clean
// line) within 5 points of its clean twin.
TEST_P(LanguageReading, ANoisyLineReadsCloseToItsCleanTwin)
{
    const LanguageLine& line = GetParam();
    const LineReading clean = readLine(*m_face, line.text, 32, m_row, line.variant);
    const LineReading noisy = readLine(*m_face, line.text, 32, m_row, line.variant, 10);
    RecordProperty(propertyName(std::string(line.label) + " noisy", 32), noisy.summary());
    EXPECT_GE(100 * noisy.all.right + 5 * noisy.all.total, 100 * clean.all.right) << noisy.summary();
}

TEST_F(HeldOutFont, SingleCharactersFillASizedOutput)
{
    BitmapPTR cell;
    RenderStyle style;
    ASSERT_TRUE(m_face->renderLine(U"ş", style, cell));
    uint16_t output[12] = {};
    ASSERT_EQ(RecognizeTurkishChar(output, 7, 2, cell), 1);
    ASSERT_GE(output[0], 1);
    ASSERT_LE(output[0], 10);
    EXPECT_EQ(output[1], 254); // ş in Windows-1254
    EXPECT_LT(output[1 + output[0]], 255); // the distance byte of a clear reading
    uint16_t tooSmall[3] = {};
    EXPECT_EQ(RecognizeTurkishChar(std::span(tooSmall).first(output[0]), 7, 2, cell), 0);
    releaseBitmapBlock(cell);
}

// Prototypes made from drawn glyphs bring those glyphs back at rank 1 (ties with a class whose
// glyph projects to the same bytes allowed), in every module of the table.
class ClassifierIdentity : public ::testing::TestWithParam<size_t> { };

INSTANTIATE_TEST_SUITE_P(
    FirstFrameModules, ClassifierIdentity, ::testing::Range<size_t>(0, kFirstFrameModules.size()), moduleName);

// The module's trained classifier, with room for its candidates.
struct TrainedClassifier {
    explicit TrainedClassifier(const ModuleConstants& module)
        : tables(BuildClassTables(module))
        , data(*ParseClassifierData(EmbeddedClassifierFile(module.classifierFile), module.classCount()))
    {
        context.data = &data;
        context.tables = &tables;
        context.shift = module.projectionShift;
        context.candidateCapacity = module.candidateCapacity;
        context.candidates.reset(new ClassDistance[static_cast<size_t>(module.candidateCapacity)]);
    }
    const ClassTables tables;
    ClassifierData data;
    ClassifierContext context;
};

TEST_P(ClassifierIdentity, PrototypesFromDrawnGlyphsComeBackFirst)
{
    const ModuleConstants& module = *kFirstFrameModules[GetParam()];
    const std::vector<std::string> fonts = trainingFontPaths();
    ASSERT_FALSE(fonts.empty());
    std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ASSERT_NE(face, nullptr);
    TrainedClassifier trained(module);
    const ClassTables& tables = trained.tables;
    ClassifierData& data = trained.data;
    ClassifierContext& context = trained.context;

    std::vector<CharFeatureVector> features(static_cast<size_t>(tables.classCount));
    data.prototypeCounts.assign(features.size(), 1);
    data.prototypes.assign(features.size() * kProjectedLength, 0);
    for (size_t cls = 0; cls < features.size(); ++cls) {
        data.firstPrototype[cls] = static_cast<uint32_t>(cls);
        GlyphCell cell;
        NormalisedCharImage grid;
        RenderStyle style;
        ASSERT_TRUE(face->renderCell(module.classText(cls), style, cell)) << cls;
        ASSERT_TRUE(NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid));
        ComputeCharFeatures(grid, cell.width, cell.height, features[cls]);
        const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features[cls]);
        for (int j = 0; j < kProjectedLength; ++j) {
            const auto& deq = data.dequantisation;
            const auto nearest = std::min_element(deq.begin(), deq.end(), [&](int16_t a, int16_t b) {
                return std::abs(a - projected[static_cast<size_t>(j)])
                    < std::abs(b - projected[static_cast<size_t>(j)]);
            });
            data.prototypes[cls * kProjectedLength + static_cast<size_t>(j)]
                = static_cast<uint8_t>(nearest - deq.begin());
        }
    }
    std::vector<uint16_t> all(features.size());
    for (size_t cls = 0; cls < all.size(); ++cls)
        all[cls] = static_cast<uint16_t>(cls);
    int strictlyFirst = 0;
    for (size_t cls = 0; cls < features.size(); ++cls) {
        ASSERT_GT(MatchClasses(context, features[cls], all.data(), static_cast<int32_t>(all.size())), 0);
        const ClassDistance* found = std::find_if(context.candidates.get(),
            context.candidates.get() + context.candidateCount, [&](const ClassDistance& c) { return c.cls == cls; });
        ASSERT_NE(found, context.candidates.get() + context.candidateCount) << cls;
        EXPECT_EQ(found->distance, context.candidates[0].distance) << cls;
        // A letter drawn as its twin of another script (а a, Ο O) ties with it.
        const uint16_t first = context.candidates[0].cls;
        strictlyFirst += first == cls || IsLookAlikePair(tables, first, static_cast<uint16_t>(cls)) ? 1 : 0;
    }
    EXPECT_GE(strictlyFirst, static_cast<int>(features.size()) - 6);
}

// A solid stroke has the grid of every other and differs only in its proportions, which vary as
// much between faces as between l, I and |: it reads as one of the classes drawn so, and no bracket
// that a broken drawing once taught as a stroke stands before them. At the proportions of a
// common "l" they read at one distance (the line's geometry and context choose). Such a thin cell is
// matched against the narrow classes only, as the line pipeline matches it (a Vietnamese Ỉ whose
// hook ran into its stem at a small size is no candidate there).
TEST_P(ClassifierIdentity, ABareStrokeReadsAsAStrokeLetterNotABracket)
{
    const ModuleConstants& module = *kFirstFrameModules[GetParam()];
    TrainedClassifier trained(module);
    std::vector<uint16_t> all;
    for (size_t cls = 0; cls < static_cast<size_t>(trained.tables.classCount); ++cls) {
        if ((trained.tables.shapes[cls] & kShapeNarrow) != 0)
            all.push_back(static_cast<uint16_t>(cls));
    }
    for (const auto& [width, height] : {std::pair {2, 16}, {3, 23}, {3, 17}, {4, 26}, {5, 40}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::vector<uint8_t> stroke(static_cast<size_t>(width * height), 0);
        NormalisedCharImage grid;
        CharFeatureVector features;
        ASSERT_TRUE(NormaliseCharImage(width, height, stroke.data(), grid));
        ComputeCharFeatures(grid, width, height, features);
        const int32_t n = MatchClasses(trained.context, features, all.data(), static_cast<int32_t>(all.size()));
        ASSERT_GT(n, 0);
        const ClassDistance* candidates = trained.context.candidates.get();
        const char32_t first = module.classCharacter(candidates[0].cls);
        EXPECT_NE(std::u32string_view(U"lI|ıΙ").find(first), std::u32string_view::npos) << static_cast<uint32_t>(first);
        if (width == 3 && height == 23) {
            for (const char32_t letter : std::u32string_view(U"lI|")) {
                if (trained.tables.classOf(letter) == kNoClass)
                    continue; // a module of letters and digits only has no "|"
                const ClassDistance* found = std::find_if(candidates, candidates + n,
                    [&](const ClassDistance& c) { return c.cls == trained.tables.classOf(letter); });
                ASSERT_NE(found, candidates + n) << static_cast<uint32_t>(letter);
                EXPECT_EQ(found->distance, candidates[0].distance) << static_cast<uint32_t>(letter);
            }
        }
        for (const char32_t bracket : std::u32string_view(U"()[]")) {
            const ClassDistance* found = std::find_if(candidates, candidates + n,
                [&](const ClassDistance& c) { return c.cls == trained.tables.classOf(bracket); });
            EXPECT_TRUE(found == candidates + n || found->distance > candidates[0].distance)
                << static_cast<uint32_t>(bracket);
        }
    }
}

// A glyph whose thin strokes break up at a high threshold leaves a fragment that is not the
// character; the renderer gives none, so that the classifier is never trained on it.
TEST(GlyphRenderer, AGlyphWhoseStrokesBreakUpIsNotDrawn)
{
    const std::string serif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
    SKIP_UNLESS_INSTALLED(std::filesystem::exists(serif), "fonts-freefont-ttf");
    std::unique_ptr<FontFace> face = FontFace::open(serif);
    ASSERT_NE(face, nullptr);
    RenderStyle style;
    style.pixelSize = 16;
    GlyphCell cell;
    EXPECT_TRUE(face->renderCell(U')', style, cell));
    style.threshold = 192;
    EXPECT_FALSE(face->renderCell(U')', style, cell));
    style.pixelSize = 32;
    EXPECT_TRUE(face->renderCell(U')', style, cell));
}

} // namespace

// Lines whose letters the line's geometry or the gap tests misjudge, read strictly right in every
// held-out face: a short Russian line whose only tall letter is its first (its small letters are
// measured against each other, not taken for capitals), and Greek capitals whose tonos stands apart
// (in Mono the accent stands too far for the gap tests, and the capital alone is no answer).
struct MisjudgedLine {
    const char* label;
    size_t row; // of the module table
    const char* dictionary;
    std::u32string text;
    std::vector<int> sizes;
};

const MisjudgedLine kMisjudgedLines[] = {
    {"RussianOneTallLetter", FirstFrameModuleRow(EngineRecognizer::Russian), "dict_ru.dat", U"Дети играли в саду",
        {20, 32}},
    {"GreekToneApart", FirstFrameModuleRow(EngineRecognizer::Greek), "dict_gr.dat", U"Ήρα, Ίδα, Ύδρα, Ώρα, Όλγα, Άννα",
        {20, 32, 48}},
    {"GreekEpsilonToneApart", FirstFrameModuleRow(EngineRecognizer::Greek), "dict_gr.dat", U"Έλενα", {20, 48}},
};

class MisjudgedLineReading : public ::testing::TestWithParam<MisjudgedLine> { };

INSTANTIATE_TEST_SUITE_P(FirstFrameLanguages, MisjudgedLineReading, ::testing::ValuesIn(kMisjudgedLines),
    [](const ::testing::TestParamInfo<MisjudgedLine>& info) { return std::string(info.param.label); });

TEST_P(MisjudgedLineReading, ReadsRightInEveryHeldOutFace)
{
    const MisjudgedLine& line = GetParam();
    const std::vector<std::string> faces = heldOutFontPaths();
    SKIP_UNLESS_INSTALLED(faces.size() == 3, "fonts-liberation2");
    SKIP_UNLESS_INSTALLED(
        std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / line.dictionary), "hunspell");
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    const size_t row = line.row;
    FirstFrameModule& module = firstFrameModule(row);
    module.init(2);
    for (const std::string& path : faces) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr) << path;
        for (const int size : line.sizes) {
            SCOPED_TRACE(std::filesystem::path(path).stem().string() + " " + std::to_string(size) + " px");
            const LineReading r = readLine(*face, line.text, size, row, 2);
            EXPECT_EQ(r.all.right, r.all.total) << r.summary();
        }
    }
    module.release();
    ocrEngineState().reset();
}
