/*
 * Turns an Object tree into tagged bytes and back. Writer and Reader are mirror images that
 * recurse over the same shapes: a tag byte, then a payload whose variable-length parts start with
 * a 32-bit count or length. A change to one side needs the same change to the other, and to the
 * format version when the layout changes. Both keep the first error message, which the two public
 * functions pass on when they answer empty.
 */
#include "platform/core/KeyedArchive.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>

#include <algorithm>
#include <utility>

namespace KeyedArchive {
namespace {

constexpr char kMagic[4] = {'L', 'K', 'A', 'R'};
// Bounds the reader's recursion, so that deeply nested input ends in a message instead of
// exhausting the stack.
constexpr int kMaxDepth = 64;

// The numbers are the bytes stored in archives. Renumbering or reusing one makes existing archives
// unreadable or misread; a new kind of value takes a new number.
enum class Tag : quint8 {
    Null = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    Double = 4,
    String = 5,
    Data = 6,
    Date = 7,
    List = 8,
    StringList = 9,
    Map = 10,
    Object = 11,
};

// Writer and Reader both call this before touching the stream. Fixing the version keeps the
// encoding independent of the Qt release the program is built with, whose newest version would
// otherwise be the default.
void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

class Writer {
public:
    explicit Writer(QByteArray* out)
        : m_stream(out, QIODevice::WriteOnly)
    {
        prepare(m_stream);
    }

    // Success is judged at the end by the absence of an error message. After a failure the buffer
    // already holds the header and part of the tree, so the caller has to discard it.
    bool writeArchive(const Object& root)
    {
        m_stream.writeRawData(kMagic, sizeof kMagic);
        m_stream << kFormatVersion;
        writeObject(root);
        return m_error.isEmpty();
    }

    const QString& error() const { return m_error; }

private:
    void writeTag(Tag tag) { m_stream << static_cast<quint8>(tag); }

    // Length and bytes are written separately rather than with the stream's own operator for byte
    // arrays, which gives the reader a plain length to test before it allocates. The bytes "abc"
    // become 00 00 00 03 61 62 63.
    void writeBytes(const QByteArray& bytes)
    {
        m_stream << static_cast<quint32>(bytes.size());
        m_stream.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
    }

    void writeText(const QString& text) { writeBytes(text.toUtf8()); }

    void writeCount(qsizetype count) { m_stream << static_cast<quint32>(count); }

    // Shared by objects and maps. The path exists for the error message alone and is not stored:
    // the third item of a list under the key "items" of the root is reported as "/items[2]".
    // Fields go out in the map's key order, so equal maps give equal bytes.
    void writeFields(const QVariantMap& fields, const QString& path)
    {
        writeCount(fields.size());
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            writeText(it.key());
            writeValue(it.value(), path + u'/' + it.key());
        }
    }

    void writeObject(const Object& object, const QString& path = {})
    {
        writeTag(Tag::Object);
        writeText(object.className);
        writeFields(object.fields, path);
    }

    void writeValue(const QVariant& value, const QString& path)
    {
        // Once a value has failed, the loops further up still run to their end, but the values
        // they pass are skipped here and the first message survives.
        if (!m_error.isEmpty())
            return;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            writeTag(Tag::Null);
            return;
        case QMetaType::Bool:
            writeTag(Tag::Bool);
            m_stream << static_cast<quint8>(value.toBool());
            return;
        // Signed types of different widths share one tag and are widened to 64 bits, so an int 5
        // takes nine bytes with its tag and is read back as a qint64. Unsigned types have their
        // own tag, since values above the signed maximum would not fit.
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            writeTag(Tag::Int);
            m_stream << static_cast<qint64>(value.toLongLong());
            return;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            writeTag(Tag::UInt);
            m_stream << static_cast<quint64>(value.toULongLong());
            return;
        case QMetaType::Float:
        case QMetaType::Double:
            writeTag(Tag::Double);
            m_stream << value.toDouble();
            return;
        case QMetaType::QString:
            writeTag(Tag::String);
            writeText(value.toString());
            return;
        case QMetaType::QByteArray:
            writeTag(Tag::Data);
            writeBytes(value.toByteArray());
            return;
        // A date is a validity byte, followed by milliseconds since the epoch if it is valid. The
        // instant is kept but the time zone is not.
        case QMetaType::QDateTime: {
            const QDateTime date = value.toDateTime();
            writeTag(Tag::Date);
            m_stream << static_cast<quint8>(date.isValid());
            if (date.isValid())
                m_stream << static_cast<qint64>(date.toMSecsSinceEpoch());
            return;
        }
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            writeTag(Tag::List);
            writeCount(list.size());
            for (qsizetype i = 0; i < list.size(); ++i)
                writeValue(list.at(i), path + u'[' + QString::number(i) + u']');
            return;
        }
        case QMetaType::QStringList: {
            const QStringList list = value.toStringList();
            writeTag(Tag::StringList);
            writeCount(list.size());
            for (const QString& text : list)
                writeText(text);
            return;
        }
        // A map differs from an object in its tag and in having no class name.
        case QMetaType::QVariantMap:
            writeTag(Tag::Map);
            writeFields(value.toMap(), path);
            return;
        default:
            // The type id of Object is assigned at run time, so it cannot be a case label and is
            // compared here instead.
            if (value.metaType() == QMetaType::fromType<Object>()) {
                writeObject(value.value<Object>(), path);
                return;
            }
            m_error = QStringLiteral("The value at \"%1\" has the type %2, which an archive cannot hold")
                          .arg(path, QString::fromLatin1(value.typeName()));
        }
    }

    QDataStream m_stream;
    QString m_error;
};

// Reads an archive front to back, once. Each read step answers an empty optional on failure, and
// its callers return at once, so nothing is built from a partly read value.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : m_stream(data)
    {
        prepare(m_stream);
    }

    std::optional<Object> readArchive()
    {
        char magic[sizeof kMagic] = {};
        // A short read answers fewer bytes than asked, so data shorter than the magic, empty data
        // included, is refused here.
        if (m_stream.readRawData(magic, sizeof magic) != sizeof magic
            || !std::equal(std::begin(magic), std::end(magic), std::begin(kMagic)))
            return fail(QStringLiteral("The data is not a keyed archive"));
        quint16 version = 0;
        m_stream >> version;
        if (!ok())
            return fail(QStringLiteral("The archive ends before its format version"));
        if (version != kFormatVersion)
            return fail(QStringLiteral("The archive has the unknown format version %1").arg(version));
        quint8 tag = 0;
        m_stream >> tag;
        if (!ok() || static_cast<Tag>(tag) != Tag::Object)
            return fail(QStringLiteral("The archive holds no root object"));
        // The root counts as level 1; its tag was consumed above, as readObject() starts at the
        // class name.
        std::optional<Object> root = readObject(1);
        if (!root)
            return std::nullopt;
        if (!m_stream.atEnd())
            return fail(QStringLiteral("The archive has bytes after its root object"));
        return root;
    }

    const QString& error() const { return m_error; }

private:
    // The stream's status stays at its first failure, so one test after several reads covers them
    // together.
    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    qint64 remaining() const { return m_stream.device()->bytesAvailable(); }

    // Answers nullopt so that a function returning any kind of optional can fail in one statement.
    // A later message does not replace the first, which lies closest to the cause.
    std::nullopt_t fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

    // A count of items that each take at least one byte, so a count past the remaining bytes is a lie.
    std::optional<quint32> readCount()
    {
        quint32 count = 0;
        m_stream >> count;
        if (!ok() || count > remaining())
            return fail(QStringLiteral("The archive is cut short or has a count past its end"));
        return count;
    }

    std::optional<QByteArray> readBytes()
    {
        quint32 size = 0;
        m_stream >> size;
        // The test comes before the allocation: a length of 4,000,000,000 with ten bytes left is
        // refused without reserving memory for it.
        if (!ok() || size > remaining())
            return fail(QStringLiteral("The archive is cut short or has a length past its end"));
        QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (m_stream.readRawData(bytes.data(), static_cast<int>(size)) != static_cast<int>(size))
            return fail(QStringLiteral("The archive is cut short"));
        return bytes;
    }

    std::optional<QString> readText()
    {
        std::optional<QByteArray> bytes = readBytes();
        if (!bytes)
            return std::nullopt;
        // Malformed UTF-8 does not fail the archive; the decoder puts replacement characters in
        // its place.
        return QString::fromUtf8(*bytes);
    }

    // The depth is that of the object or map that owns the fields; their values lie one level
    // deeper. If a key occurs twice, the later value replaces the earlier one.
    std::optional<QVariantMap> readFields(int depth)
    {
        const std::optional<quint32> count = readCount();
        if (!count)
            return std::nullopt;
        QVariantMap fields;
        for (quint32 i = 0; i < *count; ++i) {
            std::optional<QString> key = readText();
            if (!key)
                return std::nullopt;
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            fields.insert(*key, *value);
        }
        return fields;
    }

    std::optional<Object> readObject(int depth)
    {
        std::optional<QString> className = readText();
        if (!className)
            return std::nullopt;
        std::optional<QVariantMap> fields = readFields(depth);
        if (!fields)
            return std::nullopt;
        return Object {std::move(*className), std::move(*fields)};
    }

    template <typename T> std::optional<QVariant> readNumber()
    {
        T number {};
        m_stream >> number;
        if (!ok())
            return fail(QStringLiteral("The archive is cut short"));
        // The variant takes its type from T, which is why integers come back as qint64 or quint64
        // whatever width they had when written.
        return QVariant::fromValue(number);
    }

    // Depth is the level of the value being read. A field of the root is at level 2, and a field
    // of an object held there at level 3; a value at level 64 is still read, one at level 65 is
    // refused.
    std::optional<QVariant> readValue(int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("The archive nests deeper than %1 levels").arg(kMaxDepth));
        quint8 tag = 0;
        m_stream >> tag;
        if (!ok())
            return fail(QStringLiteral("The archive is cut short"));
        switch (static_cast<Tag>(tag)) {
        case Tag::Null:
            return QVariant();
        case Tag::Bool: {
            quint8 flag = 0;
            m_stream >> flag;
            // Bytes other than 0 and 1 are refused, so a boolean has one encoding for each value.
            if (!ok() || flag > 1)
                return fail(QStringLiteral("The archive holds a malformed boolean"));
            return QVariant(flag == 1);
        }
        case Tag::Int:
            return readNumber<qint64>();
        case Tag::UInt:
            return readNumber<quint64>();
        case Tag::Double:
            return readNumber<double>();
        case Tag::String: {
            std::optional<QString> text = readText();
            return text ? std::optional<QVariant>(*text) : std::nullopt;
        }
        case Tag::Data: {
            std::optional<QByteArray> bytes = readBytes();
            return bytes ? std::optional<QVariant>(*bytes) : std::nullopt;
        }
        case Tag::Date: {
            quint8 valid = 0;
            qint64 milliseconds = 0;
            m_stream >> valid;
            // The milliseconds are present just for a valid date. Reading them regardless would
            // swallow the first eight bytes of whatever follows an invalid one.
            if (valid == 1)
                m_stream >> milliseconds;
            if (!ok() || valid > 1)
                return fail(QStringLiteral("The archive holds a malformed date"));
            return QVariant(valid ? QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()) : QDateTime());
        }
        case Tag::List: {
            const std::optional<quint32> count = readCount();
            if (!count)
                return std::nullopt;
            QVariantList list;
            for (quint32 i = 0; i < *count; ++i) {
                std::optional<QVariant> item = readValue(depth + 1);
                if (!item)
                    return std::nullopt;
                list.append(std::move(*item));
            }
            return QVariant(list);
        }
        case Tag::StringList: {
            const std::optional<quint32> count = readCount();
            if (!count)
                return std::nullopt;
            QStringList list;
            for (quint32 i = 0; i < *count; ++i) {
                std::optional<QString> text = readText();
                if (!text)
                    return std::nullopt;
                list.append(std::move(*text));
            }
            return QVariant(list);
        }
        case Tag::Map: {
            // The map's own depth is passed on, because readFields() adds the level for the
            // values.
            std::optional<QVariantMap> fields = readFields(depth);
            return fields ? std::optional<QVariant>(*fields) : std::nullopt;
        }
        case Tag::Object: {
            std::optional<Object> object = readObject(depth);
            return object ? std::optional<QVariant>(QVariant::fromValue(*object)) : std::nullopt;
        }
        }
        // Reached when the byte matches none of the tags; the cases above all return.
        return fail(QStringLiteral("The archive holds the unknown value tag %1").arg(tag));
    }

    QDataStream m_stream;
    QString m_error;
};

} // namespace

std::optional<QByteArray> archivedData(const Object& root, QString* errorMessage)
{
    QByteArray data;
    Writer writer(&data);
    // The partly filled buffer is dropped on failure. The message is written just then, so on
    // success the caller's text keeps what it held.
    if (!writer.writeArchive(root)) {
        if (errorMessage)
            *errorMessage = writer.error();
        return std::nullopt;
    }
    return data;
}

std::optional<Object> unarchivedObject(const QByteArray& data, QString* errorMessage)
{
    Reader reader(data);
    std::optional<Object> root = reader.readArchive();
    // As in archivedData(), a successful read leaves the caller's message untouched.
    if (!root && errorMessage)
        *errorMessage = reader.error();
    return root;
}

} // namespace KeyedArchive
