#pragma once
#include "accessreader/accesstypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the program and MarvAccessReader say to each other through the
// child's stdin and stdout: frames of a length (4 bytes), a kind (1 byte)
// and a payload. Both ends are the same build on the same machine, so
// numbers go in the machine's own byte order.
namespace AccessWire {

enum Kind : char {
    // program to reader
    Open = 'O',     // path
    Columns = 'C',  // table
    Read = 'R',     // table
    // reader to program
    Opened = 'K',   // Jet 3 flag, table names
    Failed = 'E',   // error text
    Header = 'H',   // columns, row count of the table definition
    Rows = 'D',     // some rows
    Alive = 'P',    // still reading (no payload)
    End = 'Z',      // the table's last row was sent
};

class Writer {
public:
    explicit Writer(char kind);
    void u8(quint8 v) { raw(&v, 1); }
    void u32(quint32 v) { raw(&v, 4); }
    void i64(qint64 v) { raw(&v, 8); }
    void f64(double v) { raw(&v, 8); }
    void string(const QString& s);
    void strings(const QStringList& list);
    void value(const QVariant& v);
    void columns(const QList<AccessColumn>& cols);
    qsizetype size() const { return buf_.size(); }
    // The whole frame, its length filled in.
    QByteArray frame();
    // The same without a copy; valid until the writer changes.
    QByteArrayView finish();
    // Starts a new frame of the kind, keeping the memory of the last.
    void reset(char kind);

private:
    void raw(const void* p, qsizetype n) { buf_.append(static_cast<const char*>(p), n); }
    QByteArray buf_;
};

class Reader {
public:
    explicit Reader(QByteArrayView payload) : p_(payload.data()), end_(payload.data() + payload.size()) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }
    quint8 u8();
    quint32 u32();
    qint64 i64();
    double f64();
    QString string();
    QStringList strings();
    QVariant value();
    QList<AccessColumn> columns();

private:
    bool take(void* out, qsizetype n);
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

// The first complete frame at the start of buf: its kind and payload, and
// how many bytes it took; 0 while more bytes are needed, -1 for a length no
// frame can have.
qsizetype NextFrame(QByteArrayView buf, char* kind, QByteArrayView* payload);

// Largest frame either side sends or accepts.
constexpr quint32 MaxFrame = 64u << 20;

}  // namespace AccessWire
