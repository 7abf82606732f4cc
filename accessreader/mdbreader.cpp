#include "accessreader/mdbreader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include <mdbtools.h>

// libmdb 1.0 exports its row cracker but leaves it out of the public header.
// It is the one way to learn a text column's Null bit, which the bound
// buffers lose (Null and '' both come back as an empty string there).
extern "C" int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields);

namespace {

constexpr int RowOffsetMask = 0x1fff;
// The two high bits of a row-table entry. A row that grew past its page
// keeps its place as a pointer to its data on another row, which is marked
// so that a scan passes over it; a deleted row carries both marks.
constexpr int RowFlags = 0xc000;
constexpr int RowMovedFlag = 0x4000;  // holds the place of the row's data
constexpr int RowMovedDataFlag = 0x8000;  // the data of a moved row
constexpr int RowDeleted = RowMovedFlag | RowMovedDataFlag;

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

quint32 LittleEndian32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

int LittleEndian16(const unsigned char* p) { return int(p[0]) | int(p[1]) << 8; }

qint64 LittleEndian64(const unsigned char* p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return qint64(v);
}

}  // namespace

struct MdbReader::Handle {
    MdbHandle* mdb = nullptr;
};

MdbReader::MdbReader() = default;

MdbReader::~MdbReader() { close(); }

bool MdbReader::isOpen() const { return h_ && h_->mdb; }

bool MdbReader::isJet3() const { return isOpen() && h_->mdb->f->jet_version == MDB_VER_JET3; }

void MdbReader::close()
{
    if (h_) {
        if (h_->mdb)
            mdb_close(h_->mdb);
        delete h_;
        h_ = nullptr;
    }
    tables_.clear();
    path_.clear();
    fileSize_ = 0;
}

QString MdbReader::OpenFailedText(const QString& path, const QString& why)
{
    return QStringLiteral("%1 を開けません。%2").arg(QFileInfo(path).fileName(), why);
}

QString MdbReader::DamagedFileText(const QString& path)
{
    return OpenFailedText(path, QStringLiteral("ファイルが壊れています。"));
}

QString MdbReader::DamagedTableText(const QString& table)
{
    return QStringLiteral("テーブル %1 が壊れています。").arg(table);
}

bool MdbReader::open(const QString& path, QString* error)
{
    close();
    auto fail = [&](const QString& why) {
        close();
        if (error)
            *error = OpenFailedText(path, why);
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
    fileSize_ = info.size();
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

QString MdbReader::tableName(const QString& name) const
{
    for (const QString& t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

namespace {

// What libmdb needs of a table definition before it walks the table: a
// usage map of a known kind inside the file, and sizes a file can hold.
// libmdb checks none of this and crashes or reads past its buffers.
bool Walkable(MdbHandle* mdb, const MdbTableDef* t, qint64 fileSize)
{
    const qint64 pageSize = mdb->fmt->pg_size;
    const qint64 pages = fileSize / pageSize;
    if (!t->usage_map || t->map_sz < 5 || qint64(t->map_sz) > pageSize)
        return false;
    const unsigned char kind = t->usage_map[0];
    if (kind == 0) {
        const quint32 first = mdb_get_int32(t->usage_map, 1);
        if (first >= pages)
            return false;
    } else if (kind == 1) {
        for (size_t at = 1; at + 4 <= t->map_sz; at += 4) {
            const quint32 page = mdb_get_int32(t->usage_map, int(at));
            if (page >= pages)
                return false;
        }
    } else {
        return false;
    }
    if (t->num_cols >= MDB_MAX_COLS || t->num_var_cols > t->num_cols)
        return false;
    if (t->num_real_idxs > 256 || t->num_idxs > 256)
        return false;
    if (t->first_data_pg >= pages)
        return false;
    // A row takes at least its two-byte offset and a byte of its own.
    if (qint64(t->num_rows) > pages * (pageSize / 3))
        return false;
    return true;
}

bool ColumnsWalkable(MdbHandle* mdb, const MdbTableDef* t)
{
    if (!t->columns || t->columns->len != t->num_cols)
        return false;
    const int pageSize = int(mdb->fmt->pg_size);
    for (unsigned i = 0; i < t->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (col->col_size < 0 || col->col_size > pageSize)
            return false;
        if (col->is_fixed && (col->fixed_offset < 0 || col->fixed_offset + col->col_size > pageSize))
            return false;
    }
    return true;
}

// The table's definition and columns; null with why set when it can't be
// read or walked.
MdbTableDef* ReadTableDef(MdbHandle* mdb, const QString& name, qint64 fileSize, QString* why)
{
    const qint64 pages = fileSize / mdb->fmt->pg_size;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || QString::fromUtf8(entry->object_name) != name)
            continue;
        if (qint64(entry->table_pg) >= pages) {
            *why = MdbReader::DamagedTableText(name);
            return nullptr;
        }
        MdbTableDef* table = mdb_read_table(entry);
        if (!table) {
            *why = QStringLiteral("テーブル %1 を読めません。").arg(name);
            return nullptr;
        }
        if (!Walkable(mdb, table, fileSize) || !mdb_read_columns(table) || !ColumnsWalkable(mdb, table)) {
            mdb_free_tabledef(table);
            *why = MdbReader::DamagedTableText(name);
            return nullptr;
        }
        return table;
    }
    *why = QStringLiteral("テーブル %1 がありません。").arg(name);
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

// What a row of a table holds, from the table's definition.
struct RowShape {
    bool jet3 = false;
    int countSize = 2;  // bytes of the row's column count
    int columns = 0;  // what a row written under the table's present columns counts
    int varSlots = 0;  // the variable-column slots such a row holds at least
    bool hasVar = false;  // rows carry a table of variable-column offsets
    int fixedEnd = 0;  // where the fixed columns end, from the row's start
};

// The shape of the table's rows; false when the definition contradicts
// itself (a column numbered past the count a row holds).
bool ShapeOf(MdbHandle* mdb, const MdbTableDef* t, RowShape* s)
{
    s->jet3 = mdb->f->jet_version == MDB_VER_JET3;
    s->countSize = s->jet3 ? 1 : 2;
    if (mdb_read_alt_pg(mdb, t->entry->table_pg) != mdb->fmt->pg_size)
        return false;
    // The columns a row holds, deleted ones included, stand just before the
    // table's column count in its definition.
    s->columns = LittleEndian16(mdb->alt_pg_buf + mdb->fmt->tab_num_cols_offset - 4);
    if (s->columns < int(t->num_cols) || s->columns > (s->jet3 ? 255 : MDB_MAX_COLS))
        return false;
    s->hasVar = t->num_var_cols > 0;
    int fixedEnd = 0;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (col->col_num >= s->columns)
            return false;
        if (col->is_fixed) {
            if (col->col_type != MDB_BOOL)  // a Yes/No value lives in the Null mask
                fixedEnd = std::max(fixedEnd, col->fixed_offset + col->col_size);
        } else if (!s->hasVar) {
            return false;
        } else {
            s->varSlots = std::max(s->varSlots, int(col->var_col_num) + 1);
        }
    }
    s->fixedEnd = s->countSize + fixedEnd;
    return s->varSlots <= s->columns;
}

// A row's place on its page and the marks of its row-table entry.
struct RowPlace {
    int start = 0;
    int size = 0;
    int flags = 0;
};

// The row table of the data page: rows are laid from the page's end down,
// each ending where the one before it starts. False when a row starts
// outside the data area or inside the row before it.
bool ReadRowTable(const unsigned char* page, int pageSize, int countAt, std::vector<RowPlace>* rows)
{
    const int n = LittleEndian16(page + countAt);
    const int dataStart = countAt + 2 + 2 * n;
    if (dataStart > pageSize)
        return false;
    rows->resize(size_t(n));
    int end = pageSize;
    for (int r = 0; r < n; ++r) {
        const int entry = LittleEndian16(page + countAt + 2 + 2 * r);
        const int start = entry & RowOffsetMask;
        if (start < dataStart || start > end)
            return false;
        (*rows)[size_t(r)] = {start, end - start, entry & RowFlags};
        end = start;
    }
    return true;
}

// True when the row holds what a row of the table holds: its column count,
// a Null mask of that count, and a table of variable-column offsets that
// rise from the end of the fixed columns to its own place. A row may hold
// fewer columns when it was written before variable columns were added:
// exactly those columns, which read as Null.
bool RowWhole(const unsigned char* row, int size, const RowShape& s, const MdbTableDef* t)
{
    if (size < s.countSize + 1)
        return false;
    const int cols = s.jet3 ? row[0] : LittleEndian16(row);
    const int mask = (cols + 7) / 8;
    if (cols < 1 || cols > s.columns)
        return false;
    if (!s.hasVar)
        return cols == s.columns && s.fixedEnd + mask <= size;
    // Where the variable columns' offsets are, and where they must end.
    int varLen = 0;
    int eodAt = 0;
    std::array<int, MDB_MAX_COLS + 1> offsets;
    if (s.jet3) {
        // One byte per offset; each 256-byte step past is told by a jump
        // table, sized by the row's length (its last entry may be a dummy).
        if (size < s.countSize + mask + 2)
            return false;
        varLen = row[size - 1 - mask];
        int jumps = (size - 1) / 256;
        const int last = size - 1 - mask - jumps - 1;  // the first offset read
        eodAt = last - varLen;
        if (varLen > cols || eodAt < s.countSize)
            return false;
        if (eodAt / 256 < jumps)
            --jumps;
        int used = 0;
        for (int i = 0; i <= varLen; ++i) {
            while (used < jumps && i == row[size - 1 - mask - used - 1])
                ++used;
            offsets[size_t(i)] = row[last - i] + used * 256;
        }
    } else {
        if (size < s.countSize + mask + 4)
            return false;
        varLen = LittleEndian16(row + size - mask - 2);
        eodAt = size - mask - 4 - 2 * varLen;
        if (varLen > cols || eodAt < s.countSize)
            return false;
        for (int i = 0; i <= varLen; ++i)
            offsets[size_t(i)] = LittleEndian16(row + size - mask - 4 - 2 * i);
    }
    if (cols == s.columns) {
        if (varLen < s.varSlots)
            return false;
    } else {
        if (s.columns - cols != s.varSlots - varLen || varLen >= s.varSlots)
            return false;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            if (col->col_num >= cols && (col->is_fixed || int(col->var_col_num) < varLen))
                return false;
        }
    }
    int at = s.fixedEnd;
    for (int i = 0; i <= varLen; ++i) {
        if (offsets[size_t(i)] < at)
            return false;
        at = offsets[size_t(i)];
    }
    return at <= eodAt;
}

class ValueDecoder {
public:
    ValueDecoder(MdbHandle* mdb, qint64 fileSize) : mdb_(mdb), fileSize_(fileSize) {}

    // A long text of the last row could not be read whole: the file is damaged.
    bool damaged() const { return damaged_; }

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
        // An empty long text takes no room; any other starts with its head.
        if (siz == 0)
            return QString(QLatin1String(""));
        if (siz < MDB_MEMO_OVERHEAD) {
            damaged_ = true;
            return {};
        }
        const std::optional<QByteArray> bytes = memoBytes(start, siz);
        if (!bytes) {
            damaged_ = true;
            return {};
        }
        QVariant value = text(reinterpret_cast<const unsigned char*>(bytes->constData()), int(bytes->size()));
        // Access's boxes take no NUL; the property lists of its system tables
        // are full of them. A long text holding one points at such bytes.
        if (static_cast<const QString*>(value.constData())->contains(QChar(0))) {
            damaged_ = true;
            return {};
        }
        return value;
    }

    // The bytes of a long text: in the row itself, in one row of a
    // long-value page, or in a chain of such rows. A sound file states each
    // size exactly: the room after the head in the row, or the one row, holds
    // the stated length, the rows of a chain add up to it and the last points
    // nowhere. nullopt for anything else (a page that is no long-value page,
    // a row missing or deleted, a chain in a circle), which is a damaged
    // table, never a shorter or longer text.
    std::optional<QByteArray> memoBytes(int start, int siz)
    {
        const unsigned char* pg = mdb_->pg_buf;
        const quint32 head = LittleEndian32(pg + start);
        const qint64 length = head & 0x3fffffffu;
        if (length > fileSize_)
            return std::nullopt;
        switch (head & 0xc0000000u) {
        case 0x80000000u:  // in the row, after the 12-byte header
            if (length != siz - MDB_MEMO_OVERHEAD)
                return std::nullopt;
            return QByteArray(reinterpret_cast<const char*>(pg + start + MDB_MEMO_OVERHEAD), qsizetype(length));
        case 0x40000000u: {  // one row of a long-value page
            std::optional<QByteArray> row = longValueRow(LittleEndian32(pg + start + 4));
            if (!row || row->size() != length)
                return std::nullopt;
            return row;
        }
        case 0:  // a chain of rows, each starting with the next one's place
            break;
        default:
            return std::nullopt;
        }
        QByteArray out;
        std::set<quint32> seen;
        quint32 next = LittleEndian32(pg + start + 4);
        while (next != 0) {
            if (!seen.insert(next).second)
                return std::nullopt;
            const std::optional<QByteArray> row = longValueRow(next);
            if (!row || row->size() <= 4 || out.size() + row->size() - 4 > length)
                return std::nullopt;
            next = LittleEndian32(reinterpret_cast<const unsigned char*>(row->constData()));
            out.append(row->constData() + 4, row->size() - 4);
        }
        if (out.size() != length)
            return std::nullopt;
        return out;
    }

    // Row pageRow & 0xff of long-value page pageRow >> 8; nullopt when the
    // page is none or the row is not there.
    std::optional<QByteArray> longValueRow(quint32 pageRow)
    {
        const qint64 pageSize = mdb_->fmt->pg_size;
        const quint32 page = pageRow >> 8;
        const int row = int(pageRow & 0xff);
        if (page == 0 || qint64(page) >= fileSize_ / pageSize || mdb_read_alt_pg(mdb_, page) != pageSize)
            return std::nullopt;
        const unsigned char* p = mdb_->alt_pg_buf;
        if (p[0] != 0x01 || std::memcmp(p + 4, "LVAL", 4) != 0)
            return std::nullopt;
        const int countAt = mdb_->fmt->row_count_offset;
        const int rows = LittleEndian16(p + countAt);
        if (row >= rows || countAt + 2 + 2 * rows > pageSize)
            return std::nullopt;
        const int offset = LittleEndian16(p + countAt + 2 + 2 * row);
        if (offset & 0xc000)  // deleted, or pointing elsewhere
            return std::nullopt;
        const int begin = offset & RowOffsetMask;
        const int end = row == 0 ? int(pageSize) : (LittleEndian16(p + countAt + 2 * row) & RowOffsetMask);
        if (begin < countAt + 2 + 2 * rows || end > pageSize || begin >= end)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(p + begin), end - begin);
    }

    MdbHandle* mdb_;
    qint64 fileSize_;
    bool damaged_ = false;
    QByteArray buf_;
};

}  // namespace

QList<AccessColumn> MdbReader::columns(const QString& table, QString* error) const
{
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        if (error)
            *error = QStringLiteral("テーブル %1 がありません。").arg(table);
        return {};
    }
    QString why;
    MdbTableDef* def = ReadTableDef(h_->mdb, name, fileSize_, &why);
    if (!def) {
        if (error)
            *error = why;
        return {};
    }
    const QList<AccessColumn> cols = ColumnsOf(def);
    mdb_free_tabledef(def);
    return cols;
}

bool MdbReader::readTable(const QString& table, Sink& sink, QString* error) const
{
    const QString name = tableName(table);
    if (!isOpen() || name.isEmpty()) {
        if (error)
            *error = QStringLiteral("テーブル %1 がありません。").arg(table);
        return false;
    }
    MdbHandle* mdb = h_->mdb;
    QString why;
    MdbTableDef* def = ReadTableDef(mdb, name, fileSize_, &why);
    if (!def) {
        if (error)
            *error = why;
        return false;
    }
    RowShape shape;
    if (!ShapeOf(mdb, def, &shape)) {
        mdb_free_tabledef(def);
        if (error)
            *error = DamagedTableText(name);
        return false;
    }
    const unsigned numCols = def->num_cols;
    std::vector<MdbColumn*> cols(numCols);
    for (unsigned i = 0; i < numCols; ++i)
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
    std::vector<MdbField> fields(std::max(numCols, 256u));
    const unsigned expected = def->num_rows;
    sink.begin(ColumnsOf(def), expected);

    // The scan of mdb_fetch_row, cracking each row once so that the Null bits
    // are seen along with the values, and taking a row only when it is whole.
    const int pageSize = int(mdb->fmt->pg_size);
    const int countAt = mdb->fmt->row_count_offset;
    const qint64 pages = fileSize_ / pageSize;
    quint64 read = 0;
    QString damage;  // what makes the table damaged
    const QString damagedRows = QStringLiteral("テーブル %1 が壊れています（行を読めません）。").arg(name);
    {
        ValueDecoder decoder(mdb, fileSize_);
        std::vector<RowPlace> places;
        std::vector<RowPlace> dataPlaces;
        std::set<quint32> movedTaken;  // each moved row's data is read once
        // The place of a moved row's data: a row of a data page of this
        // table marked as such. False, with pg_buf on another page, when the
        // pointer leads anywhere else.
        auto follow = [&](RowPlace* place) {
            if (place->size < 4)
                return false;
            const unsigned char* p = mdb->pg_buf + place->start;
            const int row = p[0];
            const quint32 page = quint32(p[1]) | quint32(p[2]) << 8 | quint32(p[3]) << 16;
            if (page == 0 || qint64(page) >= pages || !movedTaken.insert(page << 8 | quint32(row)).second ||
                mdb_read_pg(mdb, page) != pageSize)
                return false;
            const unsigned char* pg = mdb->pg_buf;
            if (pg[0] != MDB_PAGE_DATA || LittleEndian32(pg + 4) != def->entry->table_pg ||
                !ReadRowTable(pg, pageSize, countAt, &dataPlaces) || size_t(row) >= dataPlaces.size() ||
                dataPlaces[size_t(row)].flags != RowMovedDataFlag)
                return false;
            *place = dataPlaces[size_t(row)];
            return true;
        };
        mdb_rewind_table(def);
        while (numCols > 0 && damage.isEmpty() && mdb_read_next_dpg(def)) {
            const quint32 page = def->cur_phys_pg;
            if (!ReadRowTable(mdb->pg_buf, pageSize, countAt, &places)) {
                damage = damagedRows;
                break;
            }
            for (RowPlace place : places) {
                if (place.flags == RowDeleted || place.flags == RowMovedDataFlag)
                    continue;  // gone, or read through the place it was moved from
                if (place.flags == RowMovedFlag) {
                    if (!follow(&place)) {
                        damage = damagedRows;
                        break;
                    }
                } else if (mdb->cur_pg != page && mdb_read_pg(mdb, page) != pageSize) {
                    damage = damagedRows;
                    break;
                }
                if (!RowWhole(mdb->pg_buf + place.start, place.size, shape, def) ||
                    mdb_crack_row(def, place.start, size_t(place.size), fields.data()) < 0) {
                    damage = damagedRows;
                    break;
                }
                QVariantList values;
                values.resize(numCols);
                for (unsigned i = 0; i < numCols; ++i) {
                    const int c = fields[i].colnum;
                    if (c < 0 || unsigned(c) >= numCols)
                        continue;
                    values[c] = decoder.decode(cols[c], fields[i]);
                }
                if (decoder.damaged()) {
                    damage = QStringLiteral("テーブル %1 が壊れています（長いテキストを読めません）。").arg(name);
                    break;
                }
                sink.row(std::move(values));
                ++read;
            }
            if (damage.isEmpty())
                sink.page();
        }
    }
    mdb_free_tabledef(def);
    // The table's own row count tells a scan that ran into damaged pages,
    // or a page that stands in another's place.
    if (damage.isEmpty() && read < expected)
        damage = QStringLiteral("テーブル %1 が壊れています（%2 行のうち %3 行しか読めません）。")
                     .arg(name)
                     .arg(expected)
                     .arg(read);
    else if (damage.isEmpty() && read > expected)
        damage = QStringLiteral("テーブル %1 が壊れています（%2 行のはずが %3 行あります）。")
                     .arg(name)
                     .arg(expected)
                     .arg(read);
    if (!damage.isEmpty()) {
        if (error)
            *error = damage;
        return false;
    }
    return true;
}
