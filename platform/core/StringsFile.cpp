/*
 * Parses a table of key and value texts in one forward pass over the decoded characters. parse
 * picks the encoding and hands the text to a Reader, whose steps share the position m_at and
 * advance it as they accept input. The first syntax error is recorded by fail and ends the parse
 * through a chain of false results; readInto then copies the message and its line into the table.
 * Entries completed before the error stay in the table.
 */
#include "platform/core/StringsFile.h"

#include "platform/core/HexDigit.h"

#include <QStringDecoder>

namespace StringsFile {
namespace {

// The value of a digit in the base (8 or 16), or -1.
int digitValue(QChar c, int base)
{
    const int value = hexDigitValue(c);
    return value < base ? value : -1;
}

bool isWordCharacter(QChar c)
{
    // Slashes belong to words, so a comment is recognised only between tokens: a//b without quotes
    // is a single word.
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'_' || c == u'$' || c == u'+' || c == u'/' || c == u':'
        || c == u'.' || c == u'-';
}

class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text)
    {
    }

    void readInto(Table& table)
    {
        if (readEntries(table))
            return;
        table.error = m_error;
        table.errorLine = static_cast<int>(QStringView(m_text).left(m_errorAt).count(u'\n')) + 1;
    }

private:
    // Each step answers false after a syntax error, which it has recorded.
    bool readEntries(Table& table)
    {
        if (!skipSpaceAndComments())
            return false;
        const bool braced = peek() == u'{';
        if (braced) {
            ++m_at;
            if (!skipSpaceAndComments())
                return false;
        }
        // A closing brace ends the entries only if an opening one was read; without it, the brace
        // fails as a missing key.
        while (!atEnd() && !(braced && peek() == u'}')) {
            QString key;
            if (!readString(key, QString()) || !skipSpaceAndComments())
                return false;
            // An entry without '=' stands for itself: "Hello"; maps Hello to Hello.
            QString value = key;
            if (peek() == u'=') {
                ++m_at;
                if (!skipSpaceAndComments() || !readString(value, key) || !skipSpaceAndComments())
                    return false;
            }
            if (peek() != u';')
                return fail(QStringLiteral("expected ';' after the entry \"%1\"").arg(key));
            ++m_at;
            table.entries.insert(key, value);
            if (!skipSpaceAndComments())
                return false;
        }
        if (!braced)
            return true;
        if (atEnd())
            return fail(QStringLiteral("expected '}' at the end"));
        ++m_at;
        if (!skipSpaceAndComments())
            return false;
        return atEnd() || fail(QStringLiteral("unexpected text after '}'"));
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // Past the end this gives a null character, which equals none of the delimiters, so callers
    // can compare without a bounds check.
    QChar peek(qsizetype ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar(); }

    bool fail(const QString& message)
    {
        m_error = message;
        m_errorAt = m_at;
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                ++m_at;
            } else if (peek() == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    ++m_at;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype close = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
                if (close < 0)
                    return fail(QStringLiteral("unterminated comment"));
                m_at = close + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Reads a key (for a null ofKey) or the value of the key ofKey.
    bool readString(QString& out, const QString& ofKey)
    {
        const QChar quote = peek();
        if (quote == u'"' || quote == u'\'')
            return readQuoted(quote, out);
        const qsizetype start = m_at;
        while (!atEnd() && isWordCharacter(peek()))
            ++m_at;
        if (m_at == start) {
            return fail(ofKey.isNull() ? QStringLiteral("expected a key")
                                       : QStringLiteral("expected a value for \"%1\"").arg(ofKey));
        }
        out = m_text.mid(start, m_at - start);
        return true;
    }

    bool readQuoted(QChar quote, QString& out)
    {
        const qsizetype opening = m_at++;
        out.clear();
        while (!atEnd()) {
            const QChar c = m_text[m_at++];
            if (c == quote)
                return true;
            // An escaped quote is consumed by readEscape and so does not end the text. A backslash
            // as the very last character falls through to the unterminated error.
            if (c != u'\\')
                out += c;
            else if (!atEnd())
                out += readEscape();
        }
        // Steps back so that the error names the line where the quote opened, not the end of the
        // file.
        m_at = opening;
        return fail(QStringLiteral("unterminated quoted text"));
    }

    // Reads one escape behind its backslash.
    QChar readEscape()
    {
        const QChar c = m_text[m_at++];
        switch (c.unicode()) {
        case u'a':
            return QChar(0x07);
        case u'b':
            return QChar(0x08);
        case u'f':
            return QChar(0x0C);
        case u'n':
            return QChar(0x0A);
        case u'r':
            return QChar(0x0D);
        case u't':
            return QChar(0x09);
        case u'v':
            return QChar(0x0B);
        case u'U':
        case u'u':
            // Gives one UTF-16 unit; a character beyond U+FFFF takes two escapes in a row, one for
            // each surrogate.
            return readNumber(16, 4);
        default:
            break;
        }
        if (digitValue(c, 8) >= 0) {
            // The digit is already consumed, so it is given back for readNumber to count. \101
            // becomes 1, then 8, then 65, the letter A.
            --m_at;
            return readNumber(8, 3);
        }
        return c; // \" \' \\ and any other character stand for themselves
    }

    QChar readNumber(int base, int maxDigits)
    {
        unsigned value = 0;
        for (int i = 0; i < maxDigits && !atEnd() && digitValue(peek(), base) >= 0; ++i)
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(m_text[m_at++], base));
        return QChar(static_cast<char16_t>(value));
    }

    // A reference, so the text must outlive the reader; in parse it is a local that does.
    const QString& m_text;
    qsizetype m_at = 0;
    QString m_error;
    qsizetype m_errorAt = 0;
};

} // namespace

Table parse(const QByteArray& bytes)
{
    Table table;
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    // The explicit QString matters: decode returns a lazy result, and only its conversion does the
    // decoding that hasError reports on.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        table.error = QStringLiteral("the table is neither UTF-8 nor UTF-16 with a byte-order mark");
        return table;
    }
    Reader(text).readInto(table);
    return table;
}

} // namespace StringsFile
