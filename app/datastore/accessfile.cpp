/*
 * Opens an Access file and reads its tables either through MdbReader in this process or through a
 * MarvAccessReader child that speaks AccessWire frames over stdin and stdout, and offers lookups
 * and sorts over the rows read. Each request sends one frame, then reads reply frames under a
 * ceiling for the whole request and a silence limit per wait. A timeout, a crash or a malformed
 * frame stops the child for good, so later requests on the same AccessFile fail as damaged. open
 * must succeed before columns or readTable, and close keeps how the child ended before freeing it.
 */
#include "app/datastore/accessfile.h"

#include "accessreader/mdbreader.h"
#include "accessreader/wire.h"
#include "collation/japanesecollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

// Fills AccessRows from the reader run in this process.
class RowsSink : public MdbReader::Sink {
public:
    explicit RowsSink(AccessRows* out) : out_(out) {}
    void begin(const QList<AccessColumn>& columns, quint32 expectedRows) override
    {
        out_->columns = columns;
        // The reservation is capped at 1u << 20 rows, so a damaged row count can't force a huge
        // allocation: a stated 5,000,000 reserves 1,048,576.
        out_->rows.reserve(std::min<quint32>(expectedRows, 1u << 20));
    }
    void row(QVariantList&& values) override { out_->rows.push_back(std::move(values)); }

private:
    AccessRows* out_;
};

}  // namespace

namespace {
// The reader program, named with its place, could not be started; detail
// says why.
QString ReaderNotStartedText(const QString& detail)
{
    // Names the program by its file name and its folder in native separators.
    const QFileInfo program(AccessFile::ReaderProgram());
    return QStringLiteral("Access のファイルを読むプログラム %1（%2）を起動できませんでした。%3"
                          "プログラムを入れ直してください。")
        .arg(program.fileName(), QDir::toNativeSeparators(program.absolutePath()), detail);
}
}  // namespace

// The child and the bytes it has sent that are not yet taken.
struct AccessFile::Child {
    QProcess proc;
    // Bytes received from the child; frames are parsed in place from pos onward.
    QByteArray buf;
    // Offset in buf of the first byte not yet taken.
    qsizetype pos = 0;
    // Set once the child has been stopped or finished; send and next then fail at once.
    bool dead = false;
    bool answered = false;  // a whole frame has come
    // Why the child was stopped; only the first reason is kept.
    ReaderEnd end = ReaderEnd::None;
    // Ceiling for one whole request, set from the file size at open.
    qint64 requestLimitMs = 0;

    bool start(QString* why)
    {
        const QString program = ReaderProgram();
        const QFileInfo info(program);
        if (!info.exists()) {
            *why = ReaderNotStartedText(QStringLiteral("そのフォルダにありません。"));
            return false;
        }
        if (!info.isFile() || !info.isExecutable()) {
            *why = ReaderNotStartedText(QStringLiteral("そのファイルを実行する許可がありません。"));
            return false;
        }
        proc.setProgram(program);
        // The memory limit is passed to the child as its --memory-mb argument.
        proc.setArguments({QStringLiteral("--memory-mb"), QString::number(Limits().memoryMb)});
        proc.start(QIODevice::ReadWrite);
        // The silence limit also bounds how long starting may take.
        if (!proc.waitForStarted(Limits().silenceMs)) {
            *why = ReaderNotStartedText(QStringLiteral("（%1）").arg(proc.errorString()));
            stop(ReaderEnd::Exited);
            return false;
        }
        return true;
    }

    // The child ended on its own before it answered anything: it could not
    // run (a library missing, no room to load). A crash of libmdb on the
    // file ends it by a signal; a child that hangs is stopped by a signal.
    bool endedBeforeAnswering() const
    {
        // A normal exit without a whole frame means the child ran and quit by itself; a crash or a
        // kill has CrashExit status and is not counted here.
        return !answered && proc.state() == QProcess::NotRunning && proc.exitStatus() == QProcess::NormalExit;
    }

    // Ends the child at once; it is not asked again.
    void stop(ReaderEnd why)
    {
        // Only the first stop records its reason, so a later cleanup stop doesn't overwrite why
        // the child ended.
        if (!dead)
            end = why;
        dead = true;
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
        }
        // Read after the child has ended, so its whole report is there.
        takeErrorOutput();
    }

    void finish()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.closeWriteChannel();  // the child ends at the end of its input
            // The child gets one second to end after its input closes, then it is killed.
            if (!proc.waitForFinished(1000)) {
                proc.kill();
                proc.waitForFinished(2000);
            }
        }
        dead = true;
        takeErrorOutput();
    }

    // The child's error output, passed on. It holds nothing but a sanitized
    // build's reports: a fault found in the reader halts that run, as one in
    // this process does, instead of reading as a damaged file. A crash of
    // libmdb on a damaged file ends the child by its signal, with no report.
    void takeErrorOutput()
    {
        const QByteArray report = proc.readAllStandardError();
        if (report.isEmpty())
            return;
        std::fwrite(report.constData(), 1, size_t(report.size()), stderr);
#ifdef MARV_SANITIZE
        if (report.contains("Sanitizer") || report.contains("runtime error"))
            qFatal("MarvAccessReader ended with a sanitizer report (above)");
#endif
    }

    bool send(char kind, const QString& arg)
    {
        if (dead)
            return false;
        AccessWire::Writer w(kind);
        w.string(arg);
        proc.write(w.frame());
        // A write that can't drain within the silence limit counts as a stalled child.
        if (proc.bytesToWrite() > 0 && !proc.waitForBytesWritten(Limits().silenceMs)) {
            stop(ReaderEnd::Stalled);
            return false;
        }
        return true;
    }

    // The next frame of the reply; its payload stays valid until the next
    // call. False when the child crashed, ran out of memory, stayed silent
    // or took too long (it is then stopped), or sent something that is no
    // frame.
    bool next(char* kind, QByteArrayView* payload, QElapsedTimer& request)
    {
        // When every byte has been taken the buffer is emptied in place; once more than 4 MiB at
        // the front have been taken they are dropped. A long read then doesn't grow buf without
        // bound, and the data isn't moved after every frame.
        if (pos == buf.size()) {
            buf.resize(0);  // keeps its memory for the next bytes
            pos = 0;
        } else if (pos > (4 << 20)) {
            buf.remove(0, pos);
            pos = 0;
        }
        bool exited = false;
        for (;;) {
            if (dead)
                return false;
            // Looks for a frame only in the part of buf not yet taken.
            const qsizetype n = AccessWire::NextFrame(QByteArrayView(buf.constData() + pos, buf.size() - pos), kind,
                                                      payload);
            if (n > 0) {
                pos += n;
                answered = true;
                return true;
            }
            // Time left in the whole request: with a limit of 30000 ms and 29500 ms elapsed, the
            // next wait is at most 500 ms.
            const qint64 left = requestLimitMs - request.elapsed();
            if (n < 0 || exited || left <= 0) {
                // A bad length is Garbled, a child that ended without sending a whole frame is
                // Exited, and running out of request time is Ceiling.
                stop(n < 0 ? ReaderEnd::Garbled : exited ? ReaderEnd::Exited : ReaderEnd::Ceiling);
                return false;
            }
            const qint64 wait = std::min<qint64>(left, Limits().silenceMs);
            // When the child has ended or nothing came within the wait, exited is set, but what is
            // already buffered is still read and parsed once more before the loop gives up.
            if (proc.state() == QProcess::NotRunning || !proc.waitForReadyRead(int(wait))) {
                // What a child sent before it ended still counts; then it is over.
                exited = true;
                if (proc.state() != QProcess::NotRunning) {
                    // A running child that stayed silent for the full silence limit is Stalled; if
                    // the wait was cut short by the request ceiling it is Ceiling.
                    stop(wait < left ? ReaderEnd::Stalled : ReaderEnd::Ceiling);
                    return false;
                }
            }
            // buf grows by what is available, then shrinks to the count read returned.
            const qint64 ready = proc.bytesAvailable();
            if (ready > 0) {
                const qsizetype at = buf.size();
                buf.resize(at + ready);
                buf.resize(at + proc.read(buf.data() + at, ready));
            }
        }
    }
};

int ReaderMemoryMbSetting()
{
    bool ok = false;
    const int mb = qEnvironmentVariable("MARV_READER_MEMORY_MB").trimmed().toInt(&ok);
    // An unset, non-numeric or negative value gives 256; 0 is accepted as it is.
    return ok && mb >= 0 ? mb : 256;
}

namespace {
// Process-wide limits shared by every AccessFile; SetLimits changes them for the requests and
// starts that follow.
AccessReadLimits& CurrentLimits()
{
    static AccessReadLimits limits;
    return limits;
}

QString& ReaderProgramOverride()
{
    static QString program;
    return program;
}
}  // namespace

AccessReadLimits AccessFile::Limits() { return CurrentLimits(); }

// After close the child's reason survives in end_.
AccessFile::ReaderEnd AccessFile::readerEnd() const { return child_ ? child_->end : end_; }

void AccessFile::SetLimits(const AccessReadLimits& limits) { CurrentLimits() = limits; }

void AccessFile::SetReaderProgram(const QString& program) { ReaderProgramOverride() = program; }

QString AccessFile::ReaderProgram()
{
    if (!ReaderProgramOverride().isEmpty())
        return ReaderProgramOverride();
    // Without a QCoreApplication, the folder of the running executable comes from /proc/self/exe.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(dir).filePath(QStringLiteral("MarvAccessReader"));
}

AccessFile::AccessFile(Where where) : where_(where) {}

AccessFile::~AccessFile() { close(); }

bool AccessFile::isOpen() const
{
    if (where_ == Where::InProcess)
        return local_ && local_->isOpen();
    // A child stopped by a failed request makes the file count as closed, though tables_ is still
    // kept.
    return child_ && !child_->dead;
}

bool AccessFile::isJet3() const { return isOpen() && jet3_; }

void AccessFile::close()
{
    if (child_) {
        // end_ keeps why the child ended, so readerEnd can still report it after close.
        end_ = child_->end;
        child_->finish();
        delete child_;
        child_ = nullptr;
    }
    delete local_;
    local_ = nullptr;
    tables_.clear();
    path_.clear();
    jet3_ = false;
}

bool AccessFile::open(const QString& path, QString* error)
{
    close();
    end_ = ReaderEnd::None;
    // Until told otherwise, a file that can't be opened is damaged.
    failure_ = Failure::Damaged;
    // close runs before the error text is set, so a failed open leaves nothing half open; close
    // doesn't touch failure_, which keeps its reason.
    auto fail = [&](const QString& text) {
        close();
        if (error)
            *error = text;
        return false;
    };
    if (where_ == Where::InProcess) {
        local_ = new MdbReader;
        QString why;
        // Set before opening, so a missing file is NoFile while every other failure stays Damaged.
        if (!QFileInfo(path).isFile())
            failure_ = Failure::NoFile;
        if (!local_->open(path, &why))
            return fail(why);
        path_ = path;
        tables_ = local_->tables();
        jet3_ = local_->isJet3();
        failure_ = Failure::None;
        return true;
    }
    // What needs no libmdb is told here, in the texts of the reader.
    const QFileInfo info(path);
    if (!info.isFile()) {
        failure_ = Failure::NoFile;
        return fail(MdbReader::OpenFailedText(path, QStringLiteral("ファイルがありません。")));
    }
    {
        // The file is opened here only to tell an unreadable file from a damaged one, and it is
        // closed at the end of this block, before the child opens it.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            failure_ = Failure::Unreadable;
            return fail(MdbReader::OpenFailedText(path, f.errorString()));
        }
    }
    child_ = new Child;
    // The whole-request ceiling depends on the file's size and is worked out once per open.
    child_->requestLimitMs = Limits().requestMs(info.size());
    QString why;
    if (!child_->start(&why)) {
        failure_ = Failure::ReaderNotStarted;
        return fail(MdbReader::OpenFailedText(path, why));
    }
    QElapsedTimer request;
    request.start();
    char kind = 0;
    QByteArrayView payload;
    if (!child_->send(AccessWire::Open, QFileInfo(path).absoluteFilePath()) || !child_->next(&kind, &payload, request)) {
        // A child that ended normally without answering is reported as not started, with its exit
        // code.
        if (child_->endedBeforeAnswering()) {
            failure_ = Failure::ReaderNotStarted;
            return fail(MdbReader::OpenFailedText(
                path, ReaderNotStartedText(QStringLiteral("終了コード %1。").arg(child_->proc.exitCode()))));
        }
        // Any other failure, whether a crash, silence, a timeout or a garbled frame, is reported
        // as a damaged file.
        return fail(MdbReader::DamagedFileText(path));
    }
    AccessWire::Reader in(payload);
    // A Failed reply carries the child's own error text; if that text is itself cut short, the
    // generic damaged-file text is used.
    if (kind == AccessWire::Failed) {
        const QString text = in.string();
        return fail(in.ok() ? text : MdbReader::DamagedFileText(path));
    }
    // Fields are read before the kind is checked; a wrong kind or a short payload fails as damaged
    // either way.
    const bool jet3 = in.u8() != 0;
    const QStringList tables = in.strings();
    if (kind != AccessWire::Opened || !in.ok())
        return fail(MdbReader::DamagedFileText(path));
    path_ = path;
    tables_ = tables;
    jet3_ = jet3;
    failure_ = Failure::None;
    return true;
}

QStringList AccessFile::tables() const { return tables_; }

QString AccessFile::tableName(const QString& name) const
{
    // Matched without regard to case against the names from open; an empty result means no such
    // table, which also covers every name after close.
    for (const QString& t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

QList<AccessColumn> AccessFile::columns(const QString& table, QString* error) const
{
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        if (error)
            *error = QStringLiteral("テーブル %1 がありません。").arg(table);
        return {};
    }
    // local_ is set only for an in-process file; otherwise the request goes to the child.
    if (local_)
        return local_->columns(name, error);
    QElapsedTimer request;
    request.start();
    char kind = 0;
    QByteArrayView payload;
    if (!child_->send(AccessWire::Columns, name) || !child_->next(&kind, &payload, request)) {
        if (error)
            *error = MdbReader::DamagedTableText(name);
        return {};
    }
    AccessWire::Reader in(payload);
    // A Failed reply leaves the child running, so it can still answer for other tables.
    if (kind == AccessWire::Failed) {
        const QString text = in.string();
        if (error)
            *error = in.ok() ? text : MdbReader::DamagedTableText(name);
        return {};
    }
    const QList<AccessColumn> cols = in.columns();
    // A reply of the wrong kind, or one cut short, leaves the stream's position unknown, so the
    // child is stopped and every later request fails as damaged.
    if (kind != AccessWire::Header || !in.ok()) {
        child_->stop(ReaderEnd::Garbled);
        if (error)
            *error = MdbReader::DamagedTableText(name);
        return {};
    }
    return cols;
}

bool AccessFile::readTable(const QString& table, AccessRows* out, QString* error) const
{
    // out is emptied first, so it is empty on every failure path.
    out->columns.clear();
    out->rows.clear();
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        // A child stopped by an earlier request: the file is damaged.
        if (error)
            *error = child_ && !name.isEmpty() ? MdbReader::DamagedTableText(name)
                                               : QStringLiteral("テーブル %1 がありません。").arg(table);
        return false;
    }
    auto fail = [&](const QString& text) {
        out->columns.clear();
        out->rows.clear();
        if (error)
            *error = text;
        return false;
    };
    if (local_) {
        RowsSink sink(out);
        QString why;
        if (!local_->readTable(name, sink, &why))
            return fail(why);
        return true;
    }
    QElapsedTimer request;
    request.start();
    if (!child_->send(AccessWire::Read, name))
        return fail(MdbReader::DamagedTableText(name));
    // header becomes true only after a whole Header frame; Rows before it, or End without it,
    // count as garbled.
    bool header = false;
    for (;;) {
        char kind = 0;
        QByteArrayView payload;
        if (!child_->next(&kind, &payload, request))
            return fail(MdbReader::DamagedTableText(name));
        AccessWire::Reader in(payload);
        switch (kind) {
        case AccessWire::Failed: {
            const QString text = in.string();
            return fail(in.ok() ? text : MdbReader::DamagedTableText(name));
        }
        case AccessWire::Header: {
            out->columns = in.columns();
            const quint32 expected = in.u32();
            // The same 1u << 20 cap as RowsSink applies to the row count the child states.
            out->rows.reserve(std::min<quint32>(expected, 1u << 20));
            header = in.ok();
            break;
        }
        case AccessWire::Rows:
            // A Rows frame packs several rows back to back, each a column count followed by that
            // many values, until its payload ends.
            while (header && in.ok() && !in.atEnd()) {
                const quint32 n = in.u32();
                // A row whose count differs from the header's column count breaks the stream.
                if (!in.ok() || n != quint32(out->columns.size())) {
                    header = false;
                    break;
                }
                QVariantList values;
                values.reserve(qsizetype(n));
                // Values are still read after a failure; they come back invalid, and in.ok() being
                // false makes the frame fail below.
                for (quint32 i = 0; i < n; ++i)
                    values << in.value();
                out->rows.push_back(std::move(values));
            }
            break;
        // Alive only shows the child is still working: it starts a new silence wait, while the
        // request ceiling keeps running.
        case AccessWire::Alive:
            break;
        case AccessWire::End:
            if (header)
                return true;
            // End without a header falls through to the check below and is treated as garbled.
            break;
        default:
            header = false;
            break;
        }
        // A failed parse or an unknown kind stops the child, because later frames could no longer
        // be found reliably.
        if (!header || !in.ok()) {
            child_->stop(ReaderEnd::Garbled);
            return fail(MdbReader::DamagedTableText(name));
        }
    }
}

QStringList AccessRows::columnNames() const
{
    QStringList names;
    for (const AccessColumn& c : columns)
        names << c.name;
    return names;
}

QStringList MissingColumns(const QStringList& columns, const QStringList& wanted)
{
    QStringList missing;
    // Matched without regard to case; missing names are returned as wanted spelled them.
    for (const QString& w : wanted)
        if (!columns.contains(w, Qt::CaseInsensitive))
            missing << w;
    return missing;
}

int AccessRows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant AccessRows::value(int row, int column) const
{
    // An out-of-range row or column, including -1 from columnIndex for an unknown name, gives an
    // invalid QVariant.
    if (row < 0 || row >= size() || column < 0 || column >= rows[size_t(row)].size())
        return {};
    return rows[size_t(row)].at(column);
}

QVariant AccessRows::value(int row, const QString& column) const { return value(row, columnIndex(column)); }

QVariantMap AccessRows::rowMap(int row) const
{
    QVariantMap m;
    // Exactly equal column names leave only the last value in the map.
    for (int i = 0; i < columns.size(); ++i)
        m.insert(columns[i].name, value(row, i));
    return m;
}

int CompareAccessValues(const QVariant& a, const QVariant& b)
{
    // Null sorts before everything else, and two Nulls are equal: Null against 0 gives -1.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int at = a.typeId();
    const int bt = b.typeId();
    auto isNumber = [](int t) {
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::Bool ||
               t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    // Jet's True is -1, so it sorts before False.
    auto number = [](const QVariant& v) { return v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble(); };
    // Two LongLongs compare as integers, keeping precision that doubles lose above 2^53.
    if (at == QMetaType::LongLong && bt == QMetaType::LongLong) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed numbers compare as doubles: LongLong 3 against double 2.5 gives 1, and true against
    // false gives -1 because True counts as -1.
    if (isNumber(at) && isNumber(bt)) {
        const double x = number(a), y = number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QDateTime && bt == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Two texts compare by UTF-16 code units without regard to case, not by reading.
    if (at == QMetaType::QString && bt == QMetaType::QString)
        return static_cast<const QString*>(a.constData())
            ->compare(*static_cast<const QString*>(b.constData()), Qt::CaseInsensitive);
    // Any other mix, such as a date against a number, compares their text forms.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

void AccessRows::sortByReading(const QString& columnName)
{
    const int k = columnIndex(columnName);
    if (k < 0)
        return;
    // A row shorter than the key column reads as Null there.
    auto reading = [k](const QVariantList& r) { return k < r.size() ? r.at(k) : QVariant(); };
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        const QVariant a = reading(x), b = reading(y);
        const bool an = !a.isValid() || a.isNull();
        const bool bn = !b.isValid() || b.isNull();
        // Nulls go first; two Nulls are equal, so stable_sort keeps their order.
        if (an || bn)
            return an && !bn;
        // Non-null values compare by their text through CompareReadings.
        return CompareReadings(a.toString(), b.toString()) < 0;
    });
}

void AccessRows::sortBy(const QStringList& columnNames)
{
    QList<int> keys;
    // Unknown names are skipped; the keys apply in the order given, each later key only breaking
    // ties of the ones before it.
    for (const QString& n : columnNames) {
        const int i = columnIndex(n);
        if (i >= 0)
            keys << i;
    }
    if (keys.isEmpty())
        return;
    for (QVariantList& r : rows)  // every row as wide as the table, so at() is safe
        if (r.size() < columns.size())
            r.resize(columns.size());
    // stable_sort keeps the file order among rows that are equal on every key.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        for (int k : keys) {
            const int c = CompareAccessValues(x.at(k), y.at(k));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}
