#include "app/datastore/accessfile.h"

#include "collation/japanesecollation.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <mdbtools.h>

// libmdb 1.0 exports its row cracker but leaves it out of the public header.
// It is the one way to learn a text column's Null bit, which the bound
// buffers lose (Null and '' both come back as an empty string there).
extern "C" int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields);

namespace {

constexpr int RowOffsetMask = 0x1fff;
constexpr int RowDeletedFlag = 0x4000;

AccessType TypeOf(int colType)
{
    switch (colType) {
    case MDB_BOOL: return AccessType::Boolean;
    case MDB_BYTE: return AccessType::Byte;
    case MDB_INT: return AccessType::Integer;
    case MDB_LONGINT: return AccessType::Long;
    case MDB_MONEY: return AccessType::Currency;
    case MDB_FLOAT: return AccessType::Single;
    case MDB_DOUBLE: return AccessType::Double;
    case MDB_DATETIME: return AccessType::DateTime;
    case MDB_BINARY: return AccessType::Binary;
    case MDB_TEXT: return AccessType::Text;
    case MDB_OLE: return AccessType::Ole;
    case MDB_MEMO: return AccessType::Memo;
    case MDB_REPID: return AccessType::ReplicationId;
    case MDB_NUMERIC: return AccessType::Decimal;
    default: return AccessType::Other;
    }
}

// Jet keeps a date as days since 1899-12-30; the fraction is the time of day,
// counted forward even for days before that date.
QVariant JetDate(double serial)
{
    if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958465.0)
        return {};
    const double day = std::trunc(serial);
    qint64 secs = std::llround(std::fabs(serial - day) * 86400.0);
    QDate d = QDate(1899, 12, 30).addDays(qint64(day));
    if (secs >= 86400) {
        d = d.addDays(1);
        secs -= 86400;
    }
    // Kept as UTC: the stored wall-clock time, with no zone rules (and no
    // time-zone look-up per value).
    return QDateTime(d, QTime(0, 0).addSecs(int(secs)), Qt::UTC);
}

qint64 LittleEndian64(const unsigned char* p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return qint64(v);
}

}  // namespace

struct AccessFile::Handle {
    MdbHandle* mdb = nullptr;
};

AccessFile::AccessFile() = default;

AccessFile::~AccessFile() { close(); }

bool AccessFile::isOpen() const { return h_ && h_->mdb; }

bool AccessFile::isJet3() const { return isOpen() && h_->mdb->f->jet_version == MDB_VER_JET3; }

void AccessFile::close()
{
    if (h_) {
        if (h_->mdb)
            mdb_close(h_->mdb);
        delete h_;
        h_ = nullptr;
    }
    tables_.clear();
    path_.clear();
}

bool AccessFile::open(const QString& path, QString* error)
{
    close();
    auto fail = [&](const QString& why) {
        close();
        if (error)
            *error = QStringLiteral("%1 を開けません。%2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("ファイルがありません。"));
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(f.errorString());
    }
    // libmdb takes the text encodings from the environment when it opens a
    // file: Japanese Access 97 files hold CP932, and we want UTF-8 back.
    qputenv("MDB_JET3_CHARSET", "CP932");
    if (qEnvironmentVariableIsSet("MDB_ICONV"))
        qputenv("MDB_ICONV", "UTF-8");
    if (qEnvironmentVariableIsSet("MDBICONV"))
        qputenv("MDBICONV", "UTF-8");

    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return fail(QStringLiteral("Access のデータファイルではないか、壊れています。"));
    h_ = new Handle;
    h_->mdb = mdb;
    path_ = path;
    // A file cut short reads as fewer rows without complaint; refuse it here.
    const qint64 pageSize = mdb->fmt->pg_size;
    if (pageSize <= 0 || info.size() % pageSize != 0 || info.size() < 3 * pageSize)
        return fail(QStringLiteral("ファイルが壊れています。"));
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return fail(QStringLiteral("ファイルが壊れています（テーブル一覧を読めません）。"));
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            tables_ << QString::fromUtf8(entry->object_name);
    }
    return true;
}

QStringList AccessFile::tables() const { return tables_; }

QString AccessFile::tableName(const QString& name) const
{
    for (const QString& t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

namespace {

MdbTableDef* ReadTableDef(MdbHandle* mdb, const QString& name)
{
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == name) {
            MdbTableDef* table = mdb_read_table(entry);
            if (!table)
                return nullptr;
            if (!mdb_read_columns(table)) {
                mdb_free_tabledef(table);
                return nullptr;
            }
            return table;
        }
    }
    return nullptr;
}

QList<AccessColumn> ColumnsOf(MdbTableDef* table)
{
    QList<AccessColumn> cols;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        cols << AccessColumn{QString::fromUtf8(col->name), TypeOf(col->col_type), col->col_size};
    }
    return cols;
}

class ValueDecoder {
public:
    explicit ValueDecoder(MdbHandle* mdb) : mdb_(mdb), defaultBind_(mdb->bind_size) {}
    ~ValueDecoder() { mdb_set_bind_size(mdb_, defaultBind_); }

    QVariant decode(MdbColumn* col, const MdbField& f)
    {
        if (col->col_type == MDB_BOOL)  // a Yes/No value lives in the Null bit
            return QVariant(!f.is_null);
        if (f.is_null)
            return {};
        const unsigned char* pg = mdb_->pg_buf;
        const int start = f.start;
        const int siz = f.siz;
        if (start < 0 || siz < 0 || start + siz > int(mdb_->fmt->pg_size))
            return {};
        auto fixed = [&](int n) { return siz >= n; };
        switch (col->col_type) {
        case MDB_BYTE:
            return fixed(1) ? QVariant(qint64(pg[start])) : QVariant();
        case MDB_INT:
            return fixed(2) ? QVariant(qint64(qint16(mdb_get_int16(mdb_->pg_buf, start)))) : QVariant();
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return fixed(4) ? QVariant(qint64(qint32(mdb_get_int32(mdb_->pg_buf, start)))) : QVariant();
        case MDB_FLOAT:
            return fixed(4) ? QVariant(double(mdb_get_single(mdb_->pg_buf, start))) : QVariant();
        case MDB_DOUBLE:
            return fixed(8) ? QVariant(mdb_get_double(mdb_->pg_buf, start)) : QVariant();
        case MDB_DATETIME:
            return fixed(8) ? JetDate(mdb_get_double(mdb_->pg_buf, start)) : QVariant();
        case MDB_MONEY: {
            if (!fixed(8))
                return {};
            const qint64 v = LittleEndian64(pg + start);  // ten-thousandths
            if (v % 10000 == 0)
                return QVariant(v / 10000);
            return QVariant(double(v) / 10000.0);
        }
        case MDB_TEXT:
            return text(pg + start, siz);
        case MDB_MEMO:
            return memo(start, siz);
        case MDB_BINARY:
            return QByteArray(reinterpret_cast<const char*>(pg + start), siz);
        case MDB_REPID: {
            if (!fixed(16))
                return {};
            char* s = mdb_uuid_to_string(mdb_->pg_buf, start);
            const QString out = QString::fromUtf8(s);
            g_free(s);
            return out;
        }
        case MDB_NUMERIC: {
            if (!fixed(17))
                return {};
            char* s = mdb_numeric_to_string(mdb_, start, col->col_scale, col->col_prec);
            bool ok = false;
            const double d = QByteArray(s).toDouble(&ok);
            g_free(s);
            return ok ? QVariant(d) : QVariant();
        }
        default:
            // OLE objects and unknown kinds are not read; the value is present but empty.
            return QByteArray();
        }
    }

private:
    QVariant text(const unsigned char* src, int siz)
    {
        if (siz == 0)
            return QString(QLatin1String(""));
        // UTF-8 takes at most three bytes for each source byte.
        const qsizetype need = qsizetype(siz) * 3 + 4;
        if (buf_.size() < need)
            buf_.resize(need);
        const int n = mdb_unicode2ascii(mdb_, reinterpret_cast<const char*>(src), size_t(siz), buf_.data(),
                                        size_t(buf_.size() - 1));
        return QString::fromUtf8(buf_.constData(), std::clamp(n, 0, int(buf_.size() - 1)));
    }

    QVariant memo(int start, int siz)
    {
        if (siz < MDB_MEMO_OVERHEAD)
            return QString(QLatin1String(""));
        // The stored length sits in the low bits of the memo's first word.
        const quint32 stored = quint32(mdb_get_int32(mdb_->pg_buf, start)) & 0x3fffffffu;
        const size_t need = std::max<size_t>(defaultBind_, size_t(stored) * 3 + 16);
        mdb_set_bind_size(mdb_, need);
        char* s = mdb_col_to_string(mdb_, mdb_->pg_buf, start, MDB_MEMO, siz);
        const QString out = QString::fromUtf8(s ? s : "");
        g_free(s);
        return out;
    }

    MdbHandle* mdb_;
    size_t defaultBind_;
    QByteArray buf_;
};

}  // namespace

QList<AccessColumn> AccessFile::columns(const QString& table, QString* error) const
{
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        if (error)
            *error = QStringLiteral("テーブル %1 がありません。").arg(table);
        return {};
    }
    MdbTableDef* def = ReadTableDef(h_->mdb, name);
    if (!def) {
        if (error)
            *error = QStringLiteral("テーブル %1 を読めません。").arg(name);
        return {};
    }
    const QList<AccessColumn> cols = ColumnsOf(def);
    mdb_free_tabledef(def);
    return cols;
}

bool AccessFile::readTable(const QString& table, AccessRows* out, QString* error) const
{
    out->columns.clear();
    out->rows.clear();
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        if (error)
            *error = QStringLiteral("テーブル %1 がありません。").arg(table);
        return false;
    }
    MdbHandle* mdb = h_->mdb;
    MdbTableDef* def = ReadTableDef(mdb, name);
    if (!def) {
        if (error)
            *error = QStringLiteral("テーブル %1 を読めません。").arg(name);
        return false;
    }
    out->columns = ColumnsOf(def);
    const unsigned numCols = def->num_cols;
    std::vector<MdbColumn*> cols(numCols);
    for (unsigned i = 0; i < numCols; ++i)
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
    std::vector<MdbField> fields(std::max(numCols, 256u));
    out->rows.reserve(def->num_rows);

    // The scan of mdb_fetch_row, cracking each row once so that the Null bits
    // are seen along with the values.
    {
        ValueDecoder decoder(mdb);
        mdb_rewind_table(def);
        while (numCols > 0 && mdb_read_next_dpg(def)) {
            const int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
            for (int r = 0; r < rows; ++r) {
                int rowStart = 0;
                size_t rowSize = 0;
                if (mdb_find_row(mdb, r, &rowStart, &rowSize) == -1 || rowSize == 0)
                    continue;
                if (rowStart & RowDeletedFlag)
                    continue;
                rowStart &= RowOffsetMask;
                if (mdb_crack_row(def, rowStart, rowSize, fields.data()) < 0)
                    continue;
                QVariantList values;
                values.resize(numCols);
                for (unsigned i = 0; i < numCols; ++i) {
                    const int c = fields[i].colnum;
                    if (c < 0 || unsigned(c) >= numCols)
                        continue;
                    values[c] = decoder.decode(cols[c], fields[i]);
                }
                out->rows.push_back(std::move(values));
            }
        }
    }
    const unsigned expected = def->num_rows;
    mdb_free_tabledef(def);
    // The table's own row count tells a scan that ran into damaged pages.
    if (out->rows.size() < expected) {
        if (error)
            *error = QStringLiteral("テーブル %1 が壊れています（%2 行のうち %3 行しか読めません）。")
                         .arg(name)
                         .arg(expected)
                         .arg(out->rows.size());
        out->rows.clear();
        return false;
    }
    return true;
}

QStringList AccessRows::columnNames() const
{
    QStringList names;
    for (const AccessColumn& c : columns)
        names << c.name;
    return names;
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
    if (row < 0 || row >= size() || column < 0 || column >= rows[size_t(row)].size())
        return {};
    return rows[size_t(row)].at(column);
}

QVariant AccessRows::value(int row, const QString& column) const { return value(row, columnIndex(column)); }

QVariantMap AccessRows::rowMap(int row) const
{
    QVariantMap m;
    for (int i = 0; i < columns.size(); ++i)
        m.insert(columns[i].name, value(row, i));
    return m;
}

int CompareAccessValues(const QVariant& a, const QVariant& b)
{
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
    if (at == QMetaType::LongLong && bt == QMetaType::LongLong) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(at) && isNumber(bt)) {
        const double x = number(a), y = number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QDateTime && bt == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QString && bt == QMetaType::QString)
        return static_cast<const QString*>(a.constData())
            ->compare(*static_cast<const QString*>(b.constData()), Qt::CaseInsensitive);
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

void AccessRows::sortByReading(const QString& columnName)
{
    const int k = columnIndex(columnName);
    if (k < 0)
        return;
    auto reading = [k](const QVariantList& r) { return k < r.size() ? r.at(k) : QVariant(); };
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        const QVariant a = reading(x), b = reading(y);
        const bool an = !a.isValid() || a.isNull();
        const bool bn = !b.isValid() || b.isNull();
        if (an || bn)
            return an && !bn;
        return CompareReadings(a.toString(), b.toString()) < 0;
    });
}

void AccessRows::sortBy(const QStringList& columnNames)
{
    QList<int> keys;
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
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        for (int k : keys) {
            const int c = CompareAccessValues(x.at(k), y.at(k));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}
