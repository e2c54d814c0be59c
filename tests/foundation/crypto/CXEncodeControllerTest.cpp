/*
 * Covers four helpers: reading hex text, a keyed scrambler with a checksum, the RC4 stream cipher
 * and a byte logger. The scrambler makes its output two bytes longer than the source and uses them
 * to notice a wrong key or changed data. RC4 works in place on the caller's buffer and moves its
 * state forward, so decoding needs a state set up again from the same key.
 */
#include "foundation/crypto/CXEncodeController.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

namespace {

TEST(CXEncodeController, HexCharacterValues)
{
    // Letters are valued past f as well, up to 35 for z, and a character that is neither digit nor
    // letter comes back unchanged, as # does.
    const struct {
        char character;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'z', 35}, {'A', 10}, {'F', 15}, {'Z', 35}, {'#', '#'}};
    for (const auto& c : cases)
        EXPECT_EQ(CXEncodeController::intValueOfHexChar(static_cast<quint8>(c.character)), c.value) << c.character;
    EXPECT_EQ(CXEncodeController::intValueOfHexChar(0xE9), 0xE9);
}

TEST(CXEncodeController, HexTextToBytes)
{
    EXPECT_EQ(CXEncodeController::allocHexBytesFromHexCharData("0aFf"), QByteArray("\x0A\xFF"));
    EXPECT_EQ(CXEncodeController::allocHexBytesFromHexCharData("0123456789abcdefABCDEF"),
        QByteArray::fromHex("0123456789abcdefABCDEF"));
    // Odd length, letters past f, a space and empty input are all refused. Here g is an error
    // although intValueOfHexChar values such letters, so validity has to be tested separately.
    for (const QByteArrayView text :
        {QByteArrayView("0aF"), QByteArrayView("0g"), QByteArrayView("z0"), QByteArrayView("0 "), QByteArrayView()}) {
        EXPECT_FALSE(CXEncodeController::isValidHexCharData(text)) << text.toByteArray().toStdString();
        EXPECT_FALSE(CXEncodeController::allocHexBytesFromHexCharData(text));
    }
}

TEST(CXEncodeController, ScramblerRoundTripsAndAddsAChecksum)
{
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end.
    const QByteArray source("The quick brown fox\x00\xFF", 21);
    for (const QByteArray& key : {QByteArray("k"), QByteArray("a longer key with \x00 inside", 27)}) {
        const std::optional<QByteArray> encoded = CXEncodeController::allocEncodeDataWithSource(source, key);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(encoded->size(), source.size() + 2);
        EXPECT_NE(encoded->left(source.size()), source);
        EXPECT_EQ(CXEncodeController::allocDecodeDataWithSource(*encoded, key), source);
    }
    // The shortest source, a single byte, must survive the round trip too.
    EXPECT_EQ(CXEncodeController::allocDecodeDataWithSource(
                  *CXEncodeController::allocEncodeDataWithSource("x", "key"), "key"),
        QByteArray("x"));
}

TEST(CXEncodeController, ScrambledFormIsStable)
{
    // Scrambled texts outlive the program: the masks and the chaining must never change.
    EXPECT_EQ(CXEncodeController::allocEncodeDataWithSource("hello", "key")->toHex(), "e41f1525e709f6");
}

TEST(CXEncodeController, ScramblerReportsAWrongKeyOrDamagedData)
{
    const QByteArray source("secret message");
    const QByteArray encoded = *CXEncodeController::allocEncodeDataWithSource(source, "right key");
    EXPECT_FALSE(CXEncodeController::allocDecodeDataWithSource(encoded, "wrong key"));
    // The encoded form has 14 + 2 = 16 bytes; one bit is flipped in the first, the sixth and the
    // last of them.
    for (qsizetype position : {qsizetype(0), qsizetype(5), encoded.size() - 1}) {
        QByteArray damaged = encoded;
        damaged[position] = static_cast<char>(damaged[position] ^ 0x10);
        EXPECT_FALSE(CXEncodeController::allocDecodeDataWithSource(damaged, "right key")) << position;
    }
    EXPECT_FALSE(CXEncodeController::allocEncodeDataWithSource("", "key"));
    EXPECT_FALSE(CXEncodeController::allocEncodeDataWithSource("data", ""));
    // A single byte is too short to hold even the two added bytes.
    EXPECT_FALSE(CXEncodeController::allocDecodeDataWithSource("x", "key"));
    EXPECT_FALSE(CXEncodeController::allocDecodeDataWithSource(encoded, ""));
}

TEST(CXEncodeController, RC4MatchesPublishedVectors)
{
    const struct {
        QByteArray key, plain, cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        CXEncodeController::RC4State state;
        ASSERT_TRUE(CXEncodeController::RC4Init(state, c.key));
        QByteArray data = c.plain;
        // Encrypts data in place, so from here on it holds the cipher text.
        ASSERT_TRUE(CXEncodeController::RC4Works(data, state));
        EXPECT_EQ(data.toHex(), c.cipherHex);

        // The used state has moved on; only a fresh one restores the text.
        QByteArray again = data;
        CXEncodeController::RC4Works(again, state);
        EXPECT_NE(again, c.plain);
        // Setting up the state again restarts the key stream from its first byte; the same
        // operation then decrypts.
        ASSERT_TRUE(CXEncodeController::RC4Init(state, c.key));
        CXEncodeController::RC4Works(data, state);
        EXPECT_EQ(data, c.plain);
    }
}

TEST(CXEncodeController, RC4StreamContinuesAcrossCalls)
{
    CXEncodeController::RC4State whole, pieces;
    CXEncodeController::RC4Init(whole, "Secret");
    CXEncodeController::RC4Init(pieces, "Secret");
    QByteArray all("Attack at dawn");
    CXEncodeController::RC4Works(all, whole);
    // Splits the text after six bytes. The second call has to go on at the seventh key stream
    // byte, or the joined pieces would differ from the whole.
    QByteArray first("Attack"), second(" at dawn");
    CXEncodeController::RC4Works(first, pieces);
    CXEncodeController::RC4Works(second, pieces);
    EXPECT_EQ(first + second, all);
}

TEST(CXEncodeController, RC4RefusesMissingKeysAndData)
{
    CXEncodeController::RC4State state;
    EXPECT_FALSE(CXEncodeController::RC4Init(state, ""));
    // The explicit length keeps all four bytes in view, so this key is refused for its leading
    // zero and not for being empty.
    EXPECT_FALSE(CXEncodeController::RC4Init(state, QByteArrayView("\0key", 4)));
    ASSERT_TRUE(CXEncodeController::RC4Init(state, "key"));
    QByteArray empty;
    EXPECT_FALSE(CXEncodeController::RC4Works(empty, state));
}

TEST(CXEncodeController, RC4UsesTheFirst256KeyBytes)
{
    QByteArray key(300, 'k');
    // Values run from 1 to 251, so the key contains no zero byte.
    for (int i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(i % 251 + 1);
    CXEncodeController::RC4State full, cut;
    ASSERT_TRUE(CXEncodeController::RC4Init(full, key));
    ASSERT_TRUE(CXEncodeController::RC4Init(cut, key.left(256)));
    // Key setup takes 256 steps and reads one key byte in each, so bytes 256 to 299 cannot affect
    // the permutation.
    EXPECT_EQ(full.permutation, cut.permutation);
}

// Kept outside the test because a Qt message handler is a plain function pointer, and a lambda
// with captures cannot be one.
QStringList capturedLines;

TEST(CXEncodeController, LogBufWritesOneLinePerByte)
{
    capturedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { capturedLines.append(message); });
    CXEncodeController::logBuf(QByteArrayView("A\xFF", 2));
    // The previous handler goes back before the check, so later messages are no longer captured.
    qInstallMessageHandler(previous);
    // The byte 0xFF must be logged as 255 and not as a negative char.
    EXPECT_EQ(capturedLines, QStringList({"[0] 65", "[1] 255"}));
}

} // namespace
