#include "testsupport.h"

#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPointer>
#include <QRegularExpression>

TempDataStore::TempDataStore(bool open) : dir_(std::make_unique<QTemporaryDir>())
{
    SetDataPaths(dir_->path());
    ok_ = CreateMissingDataFiles(DataFolder, &error_);
    if (ok_ && open)
        ok_ = OpenDataStore(&error_);
    // The code lists start empty here, so that each test sets the slots it
    // means; the template's free slots have tests of their own.
    if (ok_ && open)
        ok_ = SqlExec(DataDb(), QStringLiteral("delete from コードマスタ"), {}, &error_);
}

TempDataStore::~TempDataStore() { CloseDataStore(); }

QString TempDataStore::folder() const { return DataFolder; }

TempProgramFolder::TempProgramFolder()
{
    SetDataPaths(dir_.path() + "/data");
    ok_ = CreateMissingDataFiles(DataFolder, &error_) && OpenDataStore(&error_);
}

ScriptedMessages* ScriptMessages()
{
    auto* s = new ScriptedMessages;
    SetMessagePresenter(s);
    return s;
}

bool RenameInAccessFile(const QString& path, const QString& name, const QString& other)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const QByteArray from(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    const QByteArray to(reinterpret_cast<const char*>(other.utf16()), other.size() * 2);
    const qsizetype at = bytes.indexOf(from);
    if (at < 0 || from.size() != to.size())
        return false;
    bytes.replace(at, to.size(), to);
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

QString CopyFixture(const QString& source, const QString& dir)
{
    if (!QFileInfo(source).isFile())
        return {};
    const QString target = dir + '/' + QFileInfo(source).fileName();
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return {};
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool DamageTableRoot(const QString& path, const QString& table)
{
    qint64 root = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(path);
        if (db.open()) {
            root = SqlScalar(db, "select rootpage from sqlite_master where type = 'table' and name = ?", {table}).toLongLong();
            pageSize = SqlScalar(db, "pragma page_size").toLongLong();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase("damage");
    QFile f(path);
    if (root < 2 || pageSize <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek((root - 1) * pageSize))
        return false;
    return f.write(QByteArray(64, '\xff')) == 64;
}

bool FlipIndexKey(const QString& path, const QString& index, const QList<qint64>& key, qint64 rowid, char bit)
{
    // A whole number's serial type and bytes (big-endian) in a record of the
    // file format of today: 0 and 1 take no bytes.
    QByteArray types, values;
    int firstSize = 0;
    QList<qint64> entry = key;
    entry << rowid;
    for (qint64 v : entry) {
        int size = 0;
        if (v == 0 || v == 1) {
            types += char(8 + v);
        } else {
            const int serial = v >= -128 && v < 128 ? 1 : v >= -32768 && v < 32768 ? 2 : v >= -8388608 && v < 8388608 ? 3 : 4;
            size = serial == 4 ? 4 : serial;
            types += char(serial);
            for (int b = size - 1; b >= 0; --b)
                values += char((v >> (8 * b)) & 0xff);
        }
        if (firstSize == 0 && types.size() == 1)
            firstSize = size;
    }
    const QByteArray record = char(1 + types.size()) + types + values;
    if (firstSize == 0 || record.size() >= 128)  // sizes of one byte each
        return false;
    const QByteArray cell = char(record.size()) + record;

    QList<qint64> leaves;
    qint64 pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "flip");
        db.setDatabaseName(path);
        if (db.open()) {
            pageSize = SqlScalar(db, "pragma page_size").toLongLong();
            QSqlQuery q = SqlQuery(db, "select pageno from dbstat where name = ? and pagetype = 'leaf' order by pageno", {index});
            while (q.next())
                leaves << q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("flip");
    QFile f(path);
    if (leaves.isEmpty() || pageSize <= 0 || !f.open(QIODevice::ReadWrite))
        return false;
    qint64 found = -1;
    for (qint64 page : leaves) {
        if (!f.seek((page - 1) * pageSize))
            return false;
        const QByteArray bytes = f.read(pageSize);
        for (qsizetype at = bytes.indexOf(cell); at >= 0; at = bytes.indexOf(cell, at + 1)) {
            if (found >= 0)
                return false;
            found = (page - 1) * pageSize + at;
        }
    }
    const qint64 flipped = found + 1 + 1 + types.size() + firstSize - 1;
    char byte = 0;
    if (found < 0 || !f.seek(flipped) || !f.getChar(&byte) || !f.seek(flipped))
        return false;
    return f.putChar(char(byte ^ bit));
}

namespace {
// Notes that a dialog was hidden (closed) since it was watched.
class HideWatch : public QObject {
public:
    explicit HideWatch(QDialog* dialog) : QObject(dialog) { dialog->installEventFilter(this); }
    bool hidden = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            hidden = true;
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

std::shared_ptr<const bool> WhenDialogShows(std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    auto ran = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act, ran] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            const std::shared_ptr<bool> flag = ran;  // the lambda goes with the timer
            const QPointer<QDialog> shown(dialog);
            const QPointer<HideWatch> watch(new HideWatch(dialog));
            act(dialog);
            *flag = true;
            // The act was to close it. One still open would hold the test
            // until the CTest timeout: it is closed, and the test fails. What
            // the act queued runs first.
            QMetaObject::invokeMethod(
                qApp,
                [shown, watch] {
                    const bool left = shown && watch && !watch->hidden && shown->isVisible();
                    delete watch.data();
                    if (!left)
                        return;
                    shown->reject();
                    if (shown && shown->isVisible())
                        shown->hide();
                    QTest::qFail("the dialog stayed open after the test's action on it", __FILE__, __LINE__);
                },
                Qt::QueuedConnection);
        } else if (++*waited > 500) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
        }
    });
    timer->start(10);
    return ran;
}

bool WriteWorkLines(const QList<WorkLine>& lines)
{
    if (!SqlExec(WorkDb(), "delete from w明細"))
        return false;
    for (int n = 1; n <= 99; ++n) {
        const WorkLine l = n <= lines.size() ? lines[n - 1] : WorkLine{};
        if (!SqlExec(WorkDb(), "insert into w明細 (行番号, 品名, 数量, 単位, 単価, 金額, 非課税, 小計) values (?, ?, ?, ?, ?, ?, 0, ?)",
                     {n, l.品名, l.数量, l.単位, l.単価, l.金額, BoolToDb(l.小計)}))
            return false;
    }
    return true;
}

QList<WorkLine> FilledWorkLines(int count, int quantity, int price, int amount)
{
    QList<WorkLine> lines;
    for (int i = 1; i <= count; ++i)
        lines << WorkLine{QStringLiteral("品物%1").arg(i), quantity, QStringLiteral("個"), price, amount};
    return lines;
}

EntryLine AmountLine(const QString& name, std::optional<qint64> yen, bool subtotal)
{
    EntryLine l;
    l.品名 = name;
    l.金額 = yen;
    l.小計 = subtotal;
    return l;
}

QStringList RowTexts(QSqlQuery query)
{
    QStringList out;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        out << cells.join('|');
    }
    return out;
}

QStringList TableRows(const QSqlDatabase& db, const QString& table)
{
    return RowTexts(SqlQuery(db, QStringLiteral("select * from %1 order by rowid").arg(QuoteIdent(table))));
}

bool RunQueuedCalls()
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; });
}

QString FontFamilyListFault(const QStringList& listed)
{
    if (listed.isEmpty())
        return QStringLiteral("the list is empty");
    for (const QString& name : listed)
        if (name.contains('['))
            return QStringLiteral("named with its foundry: ") + name;
    if (QStringList(listed).removeDuplicates() > 0)
        return QStringLiteral("a family is listed twice");
    for (QString family : QFontDatabase::families()) {
        family.remove(QRegularExpression(" \\[[^]]*\\]$"));
        if (!listed.contains(family))
            return QStringLiteral("missing: ") + family;
    }
    return QString();
}

PaperOffsetLimits OffsetLimitsOf(const QString& 型番)
{
    // Every mark keeps 5 mm = 283.46 twips from the sheet's edges; a rule
    // reaches 7.5 twips (half its 0.26 mm pen) beyond its centre line and its
    // ends. A limit is the largest whole v whose v × 5.67 twips, rounded, fit
    // the room. Sheets: A4 11905.51 × 16837.80, A5 on its side 11905.51 ×
    // 8418.90, B5 10318.11 × 14570.08.
    if (型番 == QStringLiteral("SA4")) {
        // Top: the title's box at 1000, set 7.77 up clear of its rule:
        //   992.23 - 283.46 = 708.77; 124 → 703, 125 → 709.
        // Bottom: the row rules end at 15835:
        //   16837.80 - 283.46 - 15835 - 7.5 = 711.84; 125 → 709, 126 → 714.
        // Left: the top rule from 900: 900 - 7.5 - 283.46 = 609.04; 107 → 607, 108 → 612.
        // Right: the page number's box to 11530: 11905.51 - 283.46 - 11530 = 92.05; 16 → 91, 17 → 96.
        return {-124, 125, -107, 16};
    }
    if (型番 == QStringLiteral("SA4B") || 型番 == QStringLiteral("SA4C")) {
        // Top: the title's box at 700: 416.54; 73 → 414, 74 → 420.
        // Bottom: the memo's box to 16187.80: 16837.80 - 283.46 - 16187.80 = 366.54; 64 → 363, 65 → 369.
        // Left: the top rule from 800 + 71: 871 - 7.5 - 283.46 = 580.04; 102 → 578, 103 → 584.
        // Right: the company name's box to 11255: 11905.51 - 283.46 - 11255 = 367.05; 64 → 363.
        return {-73, 64, -102, 64};
    }
    if (型番 == QStringLiteral("SA5")) {
        // As Type B, but the memo's box ends at 7858.90: 8418.90 - 283.46 - 7858.90 = 276.54; 48 → 272, 49 → 278.
        return {-73, 48, -102, 64};
    }
    if (型番 == QStringLiteral("SB5")) {
        // Top: the title's box at 900, set 7.77 up: 892.23 - 283.46 = 608.77; 107 → 607, 108 → 612.
        // Bottom: the total's box to 13485.10: 14570.08 - 283.46 - 13485.10 = 801.52; 141 → 799, 142 → 805.
        // Left: the top rule from 800: 800 - 7.5 - 283.46 = 509.04; 89 → 505, 90 → 510.
        // Right: the company block's box to 10013: 10318.11 - 283.46 - 10013 = 21.65; 3 → 17, 4 → 23.
        return {-107, 141, -89, 3};
    }
    return {};
}

bool PickFromOpenList(QComboBox* box, const QString& text, ListPick how)
{
    const int row = box->findText(text, Qt::MatchExactly);
    if (row < 0)
        return false;
    QPointer<QWidget> window = box->window();
    box->showPopup();
    // A pick may close the box's cell editor: the box and its list go.
    QPointer<QAbstractItemView> view = box->view();
    if (!QTest::qWaitFor([view] { return view && view->isVisible(); }))
        return false;
    // What the window system makes of the list showing is taken while it shows.
    QCoreApplication::processEvents();
    if (!view || !view->isVisible())
        return false;
    const QModelIndex target = box->model()->index(row, box->modelColumn());
    if (how == ListPick::Click) {
        view->scrollTo(target);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(target).center());
    } else {
        for (int i = 0; i <= box->count() && view->currentIndex().row() != row; ++i)
            QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        if (view->currentIndex().row() != row)
            return false;
        QTest::keyClick(view, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    return (!view || !view->isVisible()) && window && QApplication::activeWindow() == window;
}
