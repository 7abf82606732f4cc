/*
 * Encodes and decodes the frames exchanged with the reader process. A Writer appends fields to one
 * buffer whose first four bytes are a length, patched in by finish. A Reader walks a payload field
 * by field; the first short read zero-fills its output and latches ok_ false, so the caller can
 * check ok() once at the end. Each value carries a one-byte tag ahead of its data. NextFrame cuts
 * a byte stream into frames, asking for more bytes or rejecting a length no frame can have.
 */
#include "accessreader/wire.h"

#include <QDateTime>
#include <cstring>

namespace AccessWire {

namespace {
// Tags go out as single bytes and are read back by the same switch, so their order is part of the
// format shared by both ends.
enum ValueTag : quint8 { TagNull, TagFalse, TagTrue, TagInt, TagDouble, TagText, TagDateTime, TagBytes };
}

Writer::Writer(char kind)
{
    buf_.reserve(256);
    // The length placeholder comes first and the kind byte right after it, so the length counts
    // the kind plus the payload: kind 'K' with a 3-byte payload gets length 4.
    u32(0);
    buf_.append(kind);
}

QByteArray Writer::frame() { return finish().toByteArray(); }

QByteArrayView Writer::finish()
{
    // Only the four length bytes are subtracted, so the length covers the kind byte and the
    // payload; NextFrame adds the 4 back.
    const quint32 n = quint32(buf_.size() - 4);
    std::memcpy(buf_.data(), &n, 4);
    return QByteArrayView(buf_.constData(), buf_.size());
}

void Writer::reset(char kind)
{
    // Keeps the four length bytes, which finish patches again, and drops the kind and payload, so
    // the buffer's allocation is reused.
    buf_.resize(4);
    buf_.append(kind);
}

void Writer::string(const QString& s)
{
    // The count is in UTF-16 units, not bytes: "abc" goes out as 3 followed by 6 bytes.
    u32(quint32(s.size()));
    raw(s.constData(), s.size() * qsizetype(sizeof(QChar)));
}

void Writer::strings(const QStringList& list)
{
    u32(quint32(list.size()));
    for (const QString& s : list)
        string(s);
}

void Writer::value(const QVariant& v)
{
    // A null QVariant of any type other than QString, such as a null QDateTime, goes out as Null.
    if (!v.isValid() || v.isNull()) {
        // An empty text is a value of its own, apart from Null.
        if (v.typeId() == QMetaType::QString) {
            // Written as a text of count 0, which Reader::string turns back into a non-null empty
            // QString.
            u8(TagText);
            u32(0);
            return;
        }
        u8(TagNull);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        u8(v.toBool() ? TagTrue : TagFalse);
        return;
    // Every integer type widens to 64 bits; UInt fits without loss.
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        u8(TagInt);
        i64(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        u8(TagDouble);
        f64(v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // The Julian day number and the milliseconds since midnight are written; the zone is not,
        // and the reader rebuilds the value in UTC.
        u8(TagDateTime);
        i64(dt.date().toJulianDay());
        u32(quint32(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        u8(TagBytes);
        u32(quint32(b.size()));
        raw(b.constData(), b.size());
        return;
    }
    // Any other type goes out as its toString text, so it arrives as a QString.
    default:
        u8(TagText);
        string(v.toString());
        return;
    }
}

void Writer::columns(const QList<AccessColumn>& cols)
{
    u32(quint32(cols.size()));
    for (const AccessColumn& c : cols) {
        string(c.name);
        u8(quint8(c.type));
        u32(quint32(c.size));
    }
}

bool Reader::take(void* out, qsizetype n)
{
    // Once ok_ is false every later take fails as well and zeroes its output, so a reader that has
    // failed stays failed.
    if (!ok_ || end_ - p_ < n) {
        ok_ = false;
        if (out)
            std::memset(out, 0, size_t(n));
        return false;
    }
    if (out)
        std::memcpy(out, p_, size_t(n));
    p_ += n;
    return true;
}

quint8 Reader::u8()
{
    quint8 v = 0;
    take(&v, 1);
    return v;
}

quint32 Reader::u32()
{
    quint32 v = 0;
    take(&v, 4);
    return v;
}

qint64 Reader::i64()
{
    qint64 v = 0;
    take(&v, 8);
    return v;
}

double Reader::f64()
{
    double v = 0;
    take(&v, 8);
    return v;
}

QString Reader::string()
{
    const quint32 n = u32();
    // Checked in 64 bits, so a huge count can't overflow the byte size; a count larger than the
    // bytes left fails the reader instead of reading past the end.
    if (!ok_ || quint64(end_ - p_) < quint64(n) * sizeof(QChar)) {
        ok_ = false;
        return {};
    }
    QString s(reinterpret_cast<const QChar*>(p_), qsizetype(n));
    // A zero count gives a non-null empty string, so an empty text stays apart from Null once it
    // is back in a QVariant.
    if (n == 0)
        s = QString(QLatin1String(""));
    p_ += qsizetype(n) * qsizetype(sizeof(QChar));
    return s;
}

QStringList Reader::strings()
{
    const quint32 n = u32();
    QStringList out;
    // Stops as soon as the reader fails, so a damaged, huge count doesn't keep looping.
    for (quint32 i = 0; ok_ && i < n; ++i)
        out << string();
    return out;
}

QVariant Reader::value()
{
    switch (u8()) {
    case TagNull: return {};
    case TagFalse: return QVariant(false);
    case TagTrue: return QVariant(true);
    case TagInt: return QVariant(i64());
    case TagDouble: return QVariant(f64());
    case TagText: return QVariant(string());
    case TagDateTime: {
        const qint64 day = i64();
        const quint32 ms = u32();
        // Built in UTC, so the stored wall-clock date and time come back unchanged.
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
    }
    case TagBytes: {
        const quint32 n = u32();
        if (!ok_ || quint64(end_ - p_) < n) {
            ok_ = false;
            return {};
        }
        QByteArray b(p_, qsizetype(n));
        p_ += n;
        return b;
    }
    // An unknown tag fails the reader, because the size of what follows it can't be known.
    default:
        ok_ = false;
        return {};
    }
}

QList<AccessColumn> Reader::columns()
{
    const quint32 n = u32();
    QList<AccessColumn> out;
    for (quint32 i = 0; ok_ && i < n; ++i) {
        AccessColumn c;
        c.name = string();
        const quint8 t = u8();
        // A type number above Other from the far side becomes Other rather than an out-of-range
        // enum value.
        c.type = t <= quint8(AccessType::Other) ? AccessType(t) : AccessType::Other;
        c.size = int(u32());
        out << c;
    }
    return out;
}

qsizetype NextFrame(QByteArrayView buf, char* kind, QByteArrayView* payload)
{
    // Fewer than five bytes can't hold both the length and the kind, so more are needed.
    if (buf.size() < 5)
        return 0;
    quint32 n = 0;
    std::memcpy(&n, buf.data(), 4);
    // A zero length would leave no room for the kind byte; a length above MaxFrame means the
    // stream is broken.
    if (n < 1 || n > MaxFrame)
        return -1;
    if (buf.size() < qsizetype(n) + 4)
        return 0;
    *kind = buf.data()[4];
    *payload = QByteArrayView(buf.data() + 5, qsizetype(n) - 1);
    // A length of 10 means the frame takes 14 bytes: the kind at offset 4 and a 9-byte payload
    // from offset 5.
    return qsizetype(n) + 4;
}

}  // namespace AccessWire
