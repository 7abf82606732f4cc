#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/hint/hintwindow.h"
#include "app/infowindow.h"
#include "app/services.h"
#include "app/ui/fitlabel.h"
#include "app/ui/windows.h"
#include "masters/customerwindow.h"
#include "support/testsupport.h"
#include "workbench/historypage.h"
#include "app/ui/geometry.h"
#include "workbench/invoicepage.h"
#include "workbench/linesmodel.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSqlDatabase>
#include <QtTest>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// A program folder with a data folder of fresh template files.
struct ProgramFolder {
    QTemporaryDir dir;
    explicit ProgramFolder(const QString& parent = QDir::tempPath()) : dir(parent + "/marvs-XXXXXX")
    {
        CreateMissingDataFiles(dir.path() + "/data");
    }
    QString path() const { return dir.path(); }
};

// Whether every folder on the way to path lets others pass.
bool OthersReach(const QString& path)
{
    for (QDir d(QFileInfo(path).canonicalFilePath());; d.cdUp()) {
        if (!(QFile::permissions(d.path()) & QFile::ExeOther))
            return false;
        if (d.isRoot())
            return true;
    }
}

// Root writes whatever the permissions say: a test of them runs as the user
// nobody while this lives, over files that nobody owns then. Root stays the
// saved id, to come back.
class AsNobody {
public:
    static bool Own(const QString& folder)
    {
        bool ok = ::chown(QFile::encodeName(folder).constData(), Uid(), Gid()) == 0;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ok = ::lchown(QFile::encodeName(it.next()).constData(), Uid(), Gid()) == 0 && ok;
        return ok;
    }
    explicit AsNobody(bool when) : active_(when)
    {
        if (!active_)
            return;
        groups_.resize(std::max(0, ::getgroups(0, nullptr)));
        groups_.resize(std::max(0, ::getgroups(groups_.size(), groups_.data())));
        ok_ = ::setgroups(0, nullptr) == 0 && ::setresgid(Gid(), Gid(), 0) == 0 && ::setresuid(Uid(), Uid(), 0) == 0;
    }
    ~AsNobody()
    {
        if (active_ && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0))
            qFatal("could not become root again");
    }
    bool ok() const { return ok_; }

private:
    static uid_t Uid()
    {
        const passwd* pw = ::getpwnam("nobody");
        return pw ? pw->pw_uid : 65534;
    }
    static gid_t Gid()
    {
        const passwd* pw = ::getpwnam("nobody");
        return pw ? pw->pw_gid : 65534;
    }
    bool active_;
    std::vector<gid_t> groups_;
    bool ok_ = true;
};

// Runs statements on a file through a connection of its own.
bool RunOn(const QString& path, const QStringList& statements, const QVariantList& binds = {})
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& st : statements)
            ok = ok && SqlExec(db, st, binds);
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok;
}

// The first column of each row a statement gives on a file, through a
// connection of its own.
bool RunQuery(const QString& path, const QString& statement, QStringList* rows)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q = SqlQuery(db, statement);
        ok = ok && q.isActive();
        while (ok && q.next())
            *rows << q.value(0).toString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok;
}

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};
FileState StateOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return {f.readAll(), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

// Where a picture's ink lies: the pixels at least half way from the
// background's lightness to the ink's.
QRect InkOf(const QImage& picture, const QColor& background, const QColor& ink)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int bg = background.lightness(), mid = (bg + ink.lightness()) / 2;
    QRect out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (std::abs(QColor(img.pixel(x, y)).lightness() - bg) >= std::abs(mid - bg))
                out |= QRect(x, y, 1, 1);
    return out;
}

// The ink of a label as it is painted, and of its text drawn whole in the font
// it claims, on a sheet with room to spare at the label's resolution.
struct PaintedInk {
    QRect painted, whole;
};
PaintedInk InkOfLabel(FitLabel* label)
{
    const QColor bg = label->palette().color(label->backgroundRole()), fg = label->palette().color(label->foregroundRole());
    QImage sheet(label->width() * 4 + 40, label->height() * 4 + 40, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(label->logicalDpiX() / 0.0254));
    sheet.setDotsPerMeterY(qRound(label->logicalDpiY() / 0.0254));
    sheet.fill(bg);
    {
        QPainter p(&sheet);
        p.setFont(label->shownFont());
        p.setPen(fg);
        p.drawText(sheet.rect().adjusted(20, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop, label->shownText());
    }
    return {InkOf(label->grab().toImage(), bg, fg), InkOf(sheet, bg, fg)};
}

void Leave(QWidget* from, QWidget* to)
{
    from->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    to->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}
}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsOverFreshData();
    void missingDataFileStopsLoad();
    void unusableFileStopsLoad_data();
    void unusableFileStopsLoad();
    void loadNamesFieldItCannotCreate();
    void damagedFileToldAtStart_data();
    void damagedFileToldAtStart();
    void damageToldOnceNoDialogIsOpen();
    void storedTextShownPlain();
    void eraFormats_data();
    void eraFormats();
    void labelFonts();
    void companyFontListNamesFamilies();
    void companyLabelsShowWhole_data();
    void companyLabelsShowWhole();
    void decimalFormats_data();
    void decimalFormats();
    void registerSettingsRoundTrip();
    void registerFailureReported();
    void silentSaveWritesOneColumn();
    void registerWithFocusInBox_data();
    void registerWithFocusInBox();
    void linkPathChooser();
    void resetReloadsScreen();
    void hintAndInfoWindows();
    void closeButtonEndsAtOnce();
    void closeUnloadsOthers();

private:
    MainWindow* load(ProgramFolder& folder);
    ScriptedMessages* msgs = nullptr;
    QPointer<MainWindow> main;
};

void MainWindowTest::init()
{
    ResetServices();
    msgs = ScriptMessages();
}

void MainWindowTest::cleanup()
{
    if (main)
        main->close();
    delete main.data();
    for (QWidget* w : LoadedWindows())
        delete w;
    CloseDataStore();
    ResetServices();
}

MainWindow* MainWindowTest::load(ProgramFolder& folder)
{
    main = new MainWindow;
    RegisterWindow(main);
    if (!main->Load(folder.path()))
        return nullptr;
    return main;
}

void MainWindowTest::loadsOverFreshData()
{
    ProgramFolder folder;
    MainWindow* w = load(folder);
    QVERIFY(w);
    QVERIFY(msgs->shown.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("MarvS請求書 Pro Ver 2.40"));
    QCOMPARE(DataFilePath, QDir(folder.path()).filePath("data/MarvSData2K.db"));
    QCOMPARE(w->SSTab1->currentIndex(), 0);
    QCOMPARE(w->SSTab1->tabText(2), QStringLiteral("設定"));
    SettingsPage* s = w->settings;
    QCOMPARE(s->LblVersion->text(), QStringLiteral("Ver 2.40 LastUpdate 2006/05/27"));
    // The upgrade's row without values reads as the Null defaults.
    QCOMPARE(s->cmb年号->text(), QStringLiteral("和暦"));
    QCOMPARE(s->cmb自社名サイズ->text(), QStringLiteral("12"));
    QCOMPARE(s->cmb自社情報サイズ->text(), QStringLiteral("10"));
    QCOMPARE(s->cmb商品表示順->text(), QStringLiteral("品名順"));
    QCOMPARE(s->cmb商品表示順->count(), 2);
    QCOMPARE(s->cmb商品表示順->itemText(1), QStringLiteral("ふりがな順"));
    QCOMPARE(s->cmb印刷用紙->count(), 5);
    QCOMPARE(g年号, QStringLiteral("和暦"));
    QCOMPARE(g税区分, QStringLiteral("内税"));
    QCOMPARE(w->invoice->cmd閉じる->toolTip(), QStringLiteral("Marv請求書を終了します。伝票の登録は忘れてませんか"));
    QCOMPARE(w->invoice->cmd単位->text(), QStringLiteral("コード"));
    QCOMPARE(w->history->cmd履歴削除->toolTip(), QStringLiteral("チェックマークのある伝票を削除します。マークは複数可能です。"));
    QCOMPARE(s->cmdデータ変換->toolTip(), QStringLiteral("Ver 2.00 より前の旧形式のMarv請求データを変換します。"));
    QCOMPARE(w->invoice->Cn印刷選択->pos(), QPoint(8520 / 15, 3420 / 15));
    QVERIFY(!w->invoice->Cn印刷選択->isVisible());
    QCOMPARE(w->size(), QSize(820, 600));
    QCOMPARE(w->invoice->Line1->frameShadow(), QFrame::Plain);
    QCOMPARE(w->invoice->Line1->palette().color(QPalette::WindowText), BgrColor(0x4A5F32));
}

void MainWindowTest::missingDataFileStopsLoad()
{
    ProgramFolder folder;
    QVERIFY(QFile::remove(folder.path() + "/data/MarvSData2K.db"));
    main = new MainWindow;
    QVERIFY(!main->Load(folder.path()));
    QCOMPARE(msgs->shown.size(), 1);
    QVERIFY2(msgs->lastText().contains("MarvSData2K.db を開けません。ファイルがありません。保存しておいたコピー") &&
                 msgs->lastText().endsWith("に戻してから、もう一度起動してください。"),
             qPrintable(msgs->lastText()));
    QVERIFY(!QFile::exists(folder.path() + "/data/MarvSData2K.db"));
    QVERIFY(!WorkDb().isOpen());
}

// A file that is not this program's or can't be written stops the start with
// a message naming it, and nothing is written into either file.
void MainWindowTest::unusableFileStopsLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("says");
    for (const char* file : {"MarvSData2K.db", "MarvSWork2K.db"}) {
        const QString what = QString(file).contains("Data") ? "データファイル" : "作業ファイル";
        const auto row = [&](const char* fault, const QString& says) {
            QTest::addRow("%s %s", file, fault) << QString(file) << QString(fault) << says;
        };
        row("empty", "空のファイル");
        row("foreign", "このプログラムの" + what + "ではありません");
        row("table missing", "このプログラムの" + what + "ではありません");
        // Holds also for root: a file format of a later engine version is
        // opened read-only whoever runs the program.
        row("read-only format", "に書き込めません。読み取り専用でしか開けないファイルです。書き込めるコピーに置き換えてから");
        row("read-only permission", "ファイルとフォルダに書き込めるようにしてから、もう一度起動してください");
        row("unopenable", "ファイルとフォルダを読み書きできることを確かめて");
    }
    // Both files share the folder; the data file is opened first.
    QTest::newRow("read-only folder") << "MarvSData2K.db" << "read-only folder"
                                      << "ファイルとフォルダに書き込めるようにしてから";
}

void MainWindowTest::unusableFileStopsLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, fault);
    QFETCH(QString, says);
    // Root runs the permission rows as nobody, in a folder nobody can reach.
    const bool asNobody = ::geteuid() == 0 && (fault == "read-only permission" || fault == "read-only folder");
    const QString parent = !asNobody || OthersReach(QDir::tempPath()) ? QDir::tempPath() : QStringLiteral("/tmp");
    if (asNobody && !OthersReach(parent))
        QSKIP("neither TMPDIR nor /tmp lets the user nobody pass");
    ProgramFolder folder(parent);
    const QString data = folder.path() + "/data/";
    const QString path = data + file;
    if (fault == "empty") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (fault == "foreign") {
        QVERIFY(QFile::remove(path));
        QVERIFY(RunOn(path, {"create table 顧客 (名前 text)", "insert into 顧客 values ('x')"}));
    } else if (fault == "table missing") {
        QVERIFY(RunOn(path, {file.contains("Data") ? "drop table 請求書" : "drop table w明細"}));
    } else if (fault == "read-only format") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(18));
        QVERIFY(f.putChar(3));  // write version of the file header
    } else if (fault == "unopenable") {
        // Its write-ahead log's shared-memory file is a link to nowhere,
        // which the engine may not open (root neither).
        QVERIFY(RunOn(path, {"pragma journal_mode = wal"}));
        QVERIFY(QFile::link(data + "nowhere", path + "-shm"));
    } else if (fault == "read-only folder") {
        // As a program that ran before leaves it: with a write-ahead log.
        QVERIFY(RunOn(path, {"pragma journal_mode = wal"}));
        QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    QVERIFY(!asNobody || AsNobody::Own(folder.path()));
    const FileState dataBefore = StateOf(data + "MarvSData2K.db");
    const FileState workBefore = StateOf(data + "MarvSWork2K.db");
    QTest::qWait(20);  // a write would now show in the time of change

    main = new MainWindow;
    bool loaded = true;
    {
        const AsNobody nobody(asNobody);
        QVERIFY(nobody.ok());
        loaded = main->Load(folder.path());
    }
    QVERIFY(!loaded);
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("注意"));
    QVERIFY2(msgs->lastText().count(path) == 1 && msgs->lastText().contains(says), qPrintable(msgs->lastText()));
    QVERIFY(!DataDb().isOpen() && !WorkDb().isOpen());
    QVERIFY(StateOf(data + "MarvSData2K.db") == dataBefore);
    QVERIFY(StateOf(data + "MarvSWork2K.db") == workBefore);
    // No log holds a write (an engine that could not open the log's shared
    // memory may leave the log empty).
    QVERIFY(QFileInfo(path + "-wal").size() == 0 && !QFile::exists(path + "-journal"));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// The start goes on over a file the upgrade could not complete, and says
// which field is missing.
void MainWindowTest::loadNamesFieldItCannotCreate()
{
    ProgramFolder folder;
    const QString data = folder.path() + "/data/";
    QVERIFY(RunOn(data + "MarvSData2K.db",
                  {"insert into 自社情報 (Version) values ('2.30')", "alter table 商品マスタ drop column 単価"}));
    QVERIFY(RunOn(data + "MarvSWork2K.db",
                  {"update テーブル更新情報 set 型 = 'dbSingle' where テーブル名 = '商品マスタ' and フィールド名 = '単価'"}));
    QVERIFY(load(folder));
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("注意"));
    QVERIFY2(msgs->lastText().contains(QStringLiteral("商品マスタ.単価")), qPrintable(msgs->lastText()));
    QCOMPARE(SqlScalar(DataDb(), "select Version from 自社情報").toString(), QStringLiteral("2.30"));
}

// Damage that the engine finds is told at the start, naming the file, with
// what to do; the start goes on. The check runs after the window shows and
// sees an index that misses a row of its table too (the engine's quick
// check does not), in a file of any size.
void MainWindowTest::damagedFileToldAtStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("engineSays");
    QTest::newRow("data file") << "MarvSData2K.db" << "table 請求書" << "";
    QTest::newRow("work file") << "MarvSWork2K.db" << "table VexHint" << "";
    QTest::newRow("number index") << "MarvSData2K.db" << "index" << "row 21 missing from index 請求書ヘッダ_伝票番号";
    QTest::newRow("number index, file over 64 MiB") << "MarvSData2K.db" << "index, large"
                                                    << "row 21 missing from index 請求書ヘッダ_伝票番号";
}

void MainWindowTest::damagedFileToldAtStart()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, engineSays);
    ProgramFolder folder;
    const QString path = folder.path() + "/data/" + file;
    if (damage.startsWith("table ")) {
        QVERIFY(DamageTableRoot(path, damage.mid(6)));
    } else {
        for (int no = 1; no <= 30; ++no)
            QVERIFY(RunOn(path, {"insert into 請求書ヘッダ (伝票番号, 日付, 顧客名) values (?, '2024-01-01', '顧客')"}, {no}));
        if (damage.endsWith("large")) {
            QVERIFY(RunOn(path, {"insert into 請求書ヘッダ (伝票番号, メモ) values (31, zeroblob(65 * 1024 * 1024))"}));
            QVERIFY(QFileInfo(path).size() > (64 << 20));
        }
        // Invoice 21's entry (rowid 21) reads as 20's.
        QVERIFY(FlipIndexKey(path, "請求書ヘッダ_伝票番号", {21}, 21, 0x01));
        QStringList quick;
        QVERIFY(RunQuery(path, "pragma quick_check", &quick));
        QCOMPARE(quick, QStringList{"ok"});
    }
    QVERIFY(load(folder));
    QVERIFY(main->isVisible());
    QTRY_VERIFY(!DamageCheckRunning());
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("注意"));
    QVERIFY2(msgs->lastText().startsWith(path + QStringLiteral(" は壊れています。保存しておいたコピーから戻してください。（")),
             qPrintable(msgs->lastText()));
    QVERIFY2(msgs->lastText().contains(engineSays), qPrintable(msgs->lastText()));
    QVERIFY(!msgs->lastText().contains("***"));  // the engine's heading
    QVERIFY(DataDb().isOpen() && WorkDb().isOpen());
}

// The damage found while a dialog is open waits for it to close: the message
// never comes up over a question or a window the user is answering.
void MainWindowTest::damageToldOnceNoDialogIsOpen()
{
    ProgramFolder folder;
    const QString path = folder.path() + "/data/MarvSData2K.db";
    QVERIFY(DamageTableRoot(path, "請求書"));
    QVERIFY(load(folder));
    bool shownWhileOpen = true;
    QDialog dialog(main);
    WhenDialogShows([&](QDialog* d) {
        QTRY_VERIFY(!DamageCheckRunning());
        QTest::qWait(300);  // past a retry or two
        shownWhileOpen = !msgs->shown.isEmpty();
        d->accept();
    });
    dialog.exec();
    QVERIFY(!shownWhileOpen);
    QTRY_COMPARE(msgs->shown.size(), 1);
    QVERIFY2(msgs->lastText().startsWith(path + QStringLiteral(" は壊れています")), qPrintable(msgs->lastText()));
}

void MainWindowTest::eraFormats_data()
{
    QTest::addColumn<QString>("era");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<int>("dateLeft");
    QTest::addColumn<int>("dateWidth");
    QTest::addColumn<QString>("rangeFormat");
    QTest::addColumn<int>("fromLeft");
    QTest::addColumn<int>("toLeft");
    QTest::addColumn<int>("rangeWidth");
    QTest::addColumn<int>("dashLeft");
    QTest::newRow("和暦") << "和暦" << "gggee年mm月dd日" << 8400 << 2235 << "ggg ee年mm月dd日" << 945 << 3780 << 2370 << 3450;
    QTest::newRow("西暦") << "西暦" << "yyyy年mm月dd日" << 8660 << 1980 << "yyyy年mm月dd日" << 1065 << 3540 << 2030 << 3200;
    QTest::newRow("other") << "平成" << "yyyy年mm月dd日" << 8660 << 1980 << "yyyy年mm月dd日" << 1065 << 3540 << 2030 << 3200;
}

void MainWindowTest::eraFormats()
{
    QFETCH(QString, era);
    QFETCH(QString, dateFormat);
    QFETCH(int, dateLeft);
    QFETCH(int, dateWidth);
    QFETCH(QString, rangeFormat);
    QFETCH(int, fromLeft);
    QFETCH(int, toLeft);
    QFETCH(int, rangeWidth);
    QFETCH(int, dashLeft);
    ProgramFolder folder;
    QVERIFY(load(folder));
    g年号 = era;
    main->FormInit();
    QCOMPARE(main->invoice->dt日付->format(), dateFormat);
    QCOMPARE(main->invoice->dt日付->x(), dateLeft / 15);
    QCOMPARE(main->invoice->dt日付->width(), dateWidth / 15);
    QCOMPARE(main->history->txt開始->format(), rangeFormat);
    QCOMPARE(main->history->txt終了->format(), rangeFormat);
    QCOMPARE(main->history->txt終了->x(), toLeft / 15);
    QCOMPARE(main->history->txt開始->width(), rangeWidth / 15);
    QCOMPARE(main->history->Lblから->x(), dashLeft / 15);
    if (era == "和暦")
        QCOMPARE(main->history->txt開始->x(), fromLeft / 15);
}

void MainWindowTest::labelFonts()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    SettingsPage* s = main->settings;
    s->cmb自社名サイズ->setText(QString());
    s->cmb自社情報サイズ->setText(QString());
    s->cmb自社名フォント->setText(QString());
    const QString family = main->invoice->lbl自社名->font().family();
    main->FormInit();
    QCOMPARE(main->invoice->lbl自社名->font().pointSizeF(), 20.0);
    QCOMPARE(main->invoice->lbl自社情報->font().pointSizeF(), 12.0);
    QCOMPARE(main->invoice->lbl自社名->font().family(), family);
    s->cmb自社名サイズ->setText("26");
    s->cmb自社情報サイズ->setText("abc");
    s->cmb自社名フォント->setText("IPAPMincho");
    main->FormInit();
    QCOMPARE(main->invoice->lbl自社名->font().pointSizeF(), 26.0);
    QCOMPARE(main->invoice->lbl自社情報->font().pointSizeF(), 12.0);  // not a number: unchanged
    QCOMPARE(main->invoice->lbl自社名->font().family(), QStringLiteral("IPAPMincho"));
}

// The company font list names each family once, as the user knows it:
// without the foundry Qt appends ("C059 [urw]", "C059 [UKWN]").
void MainWindowTest::companyFontListNamesFamilies()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    PickCombo* list = main->settings->cmb自社名フォント;
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->itemText(i);
    const QString fault = FontFamilyListFault(listed);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The business's name and five-line block at their stored sizes show whole
// beside the customer: drawn at that size where it fits (by hand: 5 letters
// of 22 pt are about 150 px of the 256 the page has; five short lines of 9 pt
// about 75 px high), smaller where it does not (13 letters of 26 pt are about
// 450 px; five lines of 24 pt about 160 px of the 128 the name and the block
// share), never over the subtotal buttons.
void MainWindowTest::companyLabelsShowWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nameSize");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<bool>("nameAtSize");
    QTest::addColumn<bool>("blockAtSize");
    QTest::newRow("name 22 pt, block 9 pt") << "テスト商店" << 22 << 9 << true << true;
    QTest::newRow("long name 26 pt") << "株式会社テスト商事サンプル" << 26 << 9 << false << true;
    QTest::newRow("block 24 pt") << "テスト商店" << 22 << 24 << true << false;
}

void MainWindowTest::companyLabelsShowWhole()
{
    QFETCH(QString, name);
    QFETCH(int, nameSize);
    QFETCH(int, blockSize);
    QFETCH(bool, nameAtSize);
    QFETCH(bool, blockAtSize);
    ProgramFolder folder;
    QVERIFY(load(folder));
    InvoicePage* page = main->invoice;
    main->settings->cmb自社名サイズ->setText(QString::number(nameSize));
    main->settings->cmb自社情報サイズ->setText(QString::number(blockSize));
    main->FormInit();
    const QStringList block = {"〒100-0001", "東京都千代田区", "テストビル5階", "TEL 03-1234-5678", "FAX 03-1234-5679"};
    page->lbl自社名->setText(name);
    page->lbl自社情報->setText(block.join("\r\n"));
    QCOMPARE(page->lbl自社名->font().pointSize(), nameSize);
    QCOMPARE(page->lbl自社情報->font().pointSize(), blockSize);

    const QFont nameFont = page->lbl自社名->shownFont();
    QCOMPARE(nameFont.pointSizeF() == nameSize, nameAtSize);
    const QRect nameRoom = page->lbl自社名->contentsRect();
    QVERIFY(QFontMetricsF(nameFont).horizontalAdvance(name) <= nameRoom.width());
    QVERIFY(QFontMetricsF(nameFont).height() <= nameRoom.height());

    const QFont blockFont = page->lbl自社情報->shownFont();
    QCOMPARE(blockFont.pointSizeF() == blockSize, blockAtSize);
    const QFontMetricsF fm(blockFont);
    const QRect blockRoom = page->lbl自社情報->contentsRect();
    for (const QString& line : block)
        QVERIFY2(fm.horizontalAdvance(line) <= blockRoom.width(), qPrintable(line));
    QVERIFY(fm.lineSpacing() * (block.size() - 1) + fm.height() <= blockRoom.height());
    QCOMPARE(page->lbl自社情報->shownText().split('\n'), block);

    // What is painted is the whole text in that font: the label's ink is as
    // wide and tall as the text drawn whole, and lies inside the label.
    for (FitLabel* label : {page->lbl自社名, page->lbl自社情報}) {
        const PaintedInk ink = InkOfLabel(label);
        QVERIFY2(!ink.whole.isEmpty(), qPrintable(label->objectName()));
        QVERIFY2(label->contentsRect().contains(ink.painted), qPrintable(label->objectName()));
        QVERIFY2(std::abs(ink.painted.width() - ink.whole.width()) <= 1 && std::abs(ink.painted.height() - ink.whole.height()) <= 1,
                 qPrintable(QStringLiteral("%1 painted %2 × %3, whole %4 × %5")
                                .arg(label->objectName())
                                .arg(ink.painted.width())
                                .arg(ink.painted.height())
                                .arg(ink.whole.width())
                                .arg(ink.whole.height())));
    }

    // Name above the block, the block above the subtotal buttons.
    QVERIFY(page->lbl自社名->geometry().bottom() < page->lbl自社情報->geometry().top());
    QVERIFY(page->lbl自社情報->geometry().bottom() < page->imContainer3D9->geometry().top());
}

void MainWindowTest::decimalFormats_data()
{
    // Line 1 holds 1.5 × 1,234.5, line 2 2 × 1,234: a value shows the
    // decimals of the setting, or all it holds where it holds more.
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("wholeQuantity");
    QTest::addColumn<QString>("wholePrice");
    QTest::newRow("使用しない") << "使用しない" << "1.5" << "1,234.5" << "2" << "1,234";
    QTest::newRow("数量+単価") << "数量+単価" << "1.50" << "1,234.50" << "2.00" << "1,234.00";
    QTest::newRow("数量") << "数量" << "1.50" << "1,234.5" << "2.00" << "1,234";
    QTest::newRow("単価") << "単価" << "1.5" << "1,234.50" << "2" << "1,234.00";
    QTest::newRow("other") << "x" << "1.5" << "1,234.5" << "2" << "1,234";
}

void MainWindowTest::decimalFormats()
{
    QFETCH(QString, decimals);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, wholeQuantity);
    QFETCH(QString, wholePrice);
    ProgramFolder folder;
    QVERIFY(load(folder));
    g小数 = decimals;
    main->FormInit();
    auto* model = qobject_cast<LinesModel*>(main->invoice->Grid明細->model());
    QVERIFY(model);
    EntryLine line;
    line.品名 = QStringLiteral("ペン");
    line.数量 = 1.5;
    line.単価 = 1234.5;
    line.金額 = 1852;
    QVERIFY(model->setLine(0, line));
    QCOMPARE(model->index(0, Col数量).data().toString(), quantity);
    QCOMPARE(model->index(0, Col単価).data().toString(), price);
    QCOMPARE(model->index(0, Col金額).data().toString(), QStringLiteral("1,852"));  // never decimals
    line.数量 = 2;
    line.単価 = 1234;
    line.金額 = 2468;
    QVERIFY(model->setLine(1, line));
    QCOMPARE(model->index(1, Col数量).data().toString(), wholeQuantity);
    QCOMPARE(model->index(1, Col単価).data().toString(), wholePrice);
}

void MainWindowTest::registerSettingsRoundTrip()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    SettingsPage* s = main->settings;
    s->txt自社名->setText(QStringLiteral("有限会社マーブ"));
    s->cmb年号->setCurrentIndex(1);  // 西暦
    s->cmb小数->setText(QStringLiteral("数量"));
    s->cmb顧客リンクアプリ->setText(QStringLiteral("Tesmo顧客管理"));

    msgs->answers = {false};  // No: nothing written, the stored settings come back
    s->cmd設定登録->click();
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(s->cmb年号->text(), QStringLiteral("和暦"));
    QCOMPARE(s->txt自社名->text(), QString());

    s->txt自社名->setText(QStringLiteral("有限会社マーブ"));
    s->cmb年号->setCurrentIndex(1);
    s->cmb小数->setText(QStringLiteral("数量"));
    msgs->answers = {true};
    s->cmd設定登録->click();
    QCOMPARE(msgs->shown.size(), 3);
    QCOMPARE(msgs->lastText(), QStringLiteral("設定 を登録しました。"));
    QCOMPARE(g年号, QStringLiteral("西暦"));
    QCOMPARE(g小数, QStringLiteral("数量"));
    QCOMPARE(g自社名, QStringLiteral("有限会社マーブ"));
    QCOMPARE(SqlScalar(DataDb(), "select 年号 from 自社情報 order by rowid limit 1").toString(), QStringLiteral("西暦"));
    QVERIFY(SqlScalar(DataDb(), "select 顧客リンクアプリ from 自社情報 order by rowid limit 1").isNull());

    // Clear shows the factory texts; the settings values stay.
    s->cmd設定クリア->click();
    QCOMPARE(s->cmb年号->text(), QStringLiteral("和暦"));
    QCOMPARE(s->cmb自社名サイズ->text(), QStringLiteral("14"));
    QCOMPARE(s->cmb商品表示順->text(), QStringLiteral("品名順"));
    QCOMPARE(g年号, QStringLiteral("西暦"));
}

void MainWindowTest::registerFailureReported()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    SettingsPage* s = main->settings;
    s->txt自社名->setText(QStringLiteral("未保存の名前"));
    QVERIFY(SqlExec(DataDb(), "create trigger nowrite before update on 自社情報 begin select raise(abort, 'locked'); end"));
    msgs->answers = {true};
    s->cmd設定登録->click();
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(msgs->shown.last().title, QStringLiteral("注意"));
    QVERIFY(!msgs->lastText().contains(QStringLiteral("登録しました")));
    QCOMPARE(s->txt自社名->text(), QStringLiteral("未保存の名前"));  // the page keeps what was typed
}

void MainWindowTest::silentSaveWritesOneColumn()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    main->SSTab1->setCurrentIndex(2);
    main->activateWindow();
    SettingsPage* s = main->settings;
    QVERIFY(QTest::qWaitForWindowActive(main));
    s->cmb年号->setCurrentIndex(1);  // not registered
    // Typed into the box, then left.
    s->txt自社名->setFocus(Qt::MouseFocusReason);
    s->txt自社名->setText(QStringLiteral("新しい名前"));
    Leave(s->txt自社名, s->txt自社情報);
    QCOMPARE(main->invoice->lbl自社名->text(), QStringLiteral("新しい名前"));
    QCOMPARE(SqlScalar(DataDb(), "select 自社名 from 自社情報 order by rowid limit 1").toString(), QStringLiteral("新しい名前"));
    QVERIFY(SqlScalar(DataDb(), "select 年号 from 自社情報 order by rowid limit 1").isNull());
    QVERIFY(msgs->shown.isEmpty());

    // Leaving unchanged writes nothing.
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 自社名 = 'stored'"));
    Leave(s->txt自社名, s->txt自社情報);
    QCOMPARE(SqlScalar(DataDb(), "select 自社名 from 自社情報 order by rowid limit 1").toString(), QStringLiteral("stored"));

    // After クリア the boxes are empty; passing through them by a click and
    // Tab twice stores nothing, and the labels keep what is stored.
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 自社情報 = 'stored info'"));
    s->Read設定();
    const QString nameShown = main->invoice->lbl自社名->text();
    const QString infoShown = main->invoice->lbl自社情報->text();
    s->cmd設定クリア->click();
    QCOMPARE(s->txt自社名->text(), QString());
    QCOMPARE(s->txt自社情報->toPlainText(), QString());
    QTest::mouseClick(s->txt自社名, Qt::LeftButton);
    QTRY_VERIFY(s->txt自社名->hasFocus());
    QTest::keyClick(s->txt自社名, Qt::Key_Tab);
    QVERIFY(s->txt自社情報->hasFocus());
    QTest::keyClick(s->txt自社情報, Qt::Key_Tab);
    QVERIFY(!s->txt自社情報->hasFocus());
    QCOMPARE(SqlScalar(DataDb(), "select 自社名 from 自社情報 order by rowid limit 1").toString(), QStringLiteral("stored"));
    QCOMPARE(SqlScalar(DataDb(), "select 自社情報 from 自社情報 order by rowid limit 1").toString(), QStringLiteral("stored info"));
    QCOMPARE(main->invoice->lbl自社名->text(), nameShown);
    QCOMPARE(main->invoice->lbl自社情報->text(), infoShown);
    QVERIFY(msgs->shown.isEmpty());

    // A chosen face reaches the company label when the box is left.
    s->cmb自社名フォント->setFocus(Qt::MouseFocusReason);
    s->cmb自社名フォント->setText(QStringLiteral("IPAPMincho"));
    Leave(s->cmb自社名フォント, s->txt自社名);
    QCOMPARE(main->invoice->lbl自社名->font().family(), QStringLiteral("IPAPMincho"));

    // A double click on the company information label opens its box.
    main->SSTab1->setCurrentIndex(0);
    QTest::mouseDClick(main->invoice->lbl自社情報, Qt::LeftButton);
    QCOMPARE(main->SSTab1->currentIndex(), 2);
    QTRY_VERIFY(s->txt自社情報->hasFocus());
}

void MainWindowTest::registerWithFocusInBox_data()
{
    // 登録 pressed while the edited box still has the focus (a shortcut, a
    // button that takes no focus): the page stores and shows what the box shows.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("label");
    QTest::newRow("自社名") << "txt自社名" << "自社名" << "lbl自社名";
    QTest::newRow("自社情報") << "txt自社情報" << "自社情報" << "lbl自社情報";
}

void MainWindowTest::registerWithFocusInBox()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, label);
    ProgramFolder folder;
    QVERIFY(load(folder));
    main->SSTab1->setCurrentIndex(2);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    SettingsPage* s = main->settings;
    auto* edit = s->findChild<QWidget*>(box);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    const QString typed = QStringLiteral("Marv Trading Co.");
    QTest::keyClicks(edit, typed);
    msgs->answers = {true};
    s->cmd設定登録->click();
    QVERIFY(edit->hasFocus());
    QCOMPARE(msgs->lastText(), QStringLiteral("設定 を登録しました。"));
    QCOMPARE(SqlScalar(DataDb(), QString("select %1 from 自社情報 order by rowid limit 1").arg(column)).toString(), typed);
    // The invoice page shows it as after leaving the box.
    QCOMPARE(main->invoice->findChild<QLabel*>(label)->text(), typed);
}

void MainWindowTest::linkPathChooser()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    SettingsPage* s = main->settings;
    QStringList filters;
    QString folderShown;
    Services().chooseOpenFile = [&](QWidget*, const QString& title, const QString& dir, const QString& filter,
                                    const QString&) {
        filters << title + "|" + filter;
        folderShown = dir;
        return QStringLiteral("/data/MarvMdata.mdb");
    };
    s->cmb商品リンクアプリ->setText(QString());
    s->cmd商品リンクパス->click();
    QCOMPARE(filters.size(), 0);
    QCOMPARE(msgs->lastText(), QStringLiteral("商品リンクアプリ名が指定されていません。確認してください"));
    s->cmb商品リンクアプリ->setCurrentIndex(0);
    s->cmd商品リンクパス->click();
    QCOMPARE(filters.value(0), QStringLiteral("商品リンクパスを指定する|MDB ファイル(*.mdb) (MarvMdata.mdb)"));
    QCOMPARE(s->txt商品リンクパス->text(), QStringLiteral("/data/MarvMdata.mdb"));
    // The dialog starts at the root of the file system.
    QCOMPARE(folderShown, QDir::rootPath());
    s->cmb顧客リンクアプリ->setText(QStringLiteral("Tesmo顧客管理"));
    Services().chooseOpenFile = [&](QWidget*, const QString&, const QString&, const QString& filter, const QString&) {
        filters << filter;
        return QString();
    };
    s->txt顧客リンクパス->setText("keep");
    s->cmd顧客リンクパス->click();
    QCOMPARE(filters.value(1), QString());
    QCOMPARE(s->txt顧客リンクパス->text(), QStringLiteral("keep"));
}

void MainWindowTest::resetReloadsScreen()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    SettingsPage* s = main->settings;
    s->txt自社名->setText(QStringLiteral("消える会社"));
    s->cmb年号->setCurrentIndex(1);
    msgs->answers = {true};
    s->cmd設定登録->click();
    QCOMPARE(g年号, QStringLiteral("西暦"));
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名) values ('A')"));
    ShowWindow<CustomerWindow>(QStringLiteral("Frm顧客情報"));

    msgs->shown.clear();
    msgs->answers = {false};
    s->cmd初期化->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 1);
    // One sentence, and Enter alone answers No.
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].text, QStringLiteral("すべてのデータを初期化します、よろしいですか"));
    QCOMPARE(msgs->shown[0].style, MsgQuestionNoDefault);

    // A failure reports and keeps everything.
    QVERIFY(SqlExec(DataDb(), "create trigger nodelete before delete on 商品マスタ begin select raise(abort, 'locked'); end"));
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名) values ('P')"));
    msgs->shown.clear();
    msgs->answers = {true};
    s->cmd初期化->click();
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(msgs->shown.last().title, QStringLiteral("注意"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 1);
    QCOMPARE(s->txt自社名->text(), QStringLiteral("消える会社"));
    QCOMPARE(g年号, QStringLiteral("西暦"));

    QVERIFY(SqlExec(DataDb(), "drop trigger nodelete"));
    msgs->shown.clear();
    msgs->answers = {true};
    s->cmd初期化->click();
    QCOMPARE(msgs->lastText(), QStringLiteral("すべてのデータを初期化しました"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 自社情報").toInt(), 0);
    QCOMPARE(s->txt自社名->text(), QString());
    QCOMPARE(s->cmb年号->text(), QStringLiteral("和暦"));
    QCOMPARE(g年号, QStringLiteral("和暦"));
    QCOMPARE(g自社名, QString());
    QCOMPARE(main->invoice->dt日付->format(), QStringLiteral("gggee年mm月dd日"));
    // The open customer window no longer lists the removed customer.
    auto* customers = qobject_cast<CustomerWindow*>(LoadedWindow(QStringLiteral("Frm顧客情報")));
    QVERIFY(customers);
    QCOMPARE(customers->model()->storedRows(), 0);
}

void MainWindowTest::hintAndInfoWindows()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    main->invoice->cmdHint->click();
    auto* hint = qobject_cast<HintWindow*>(LoadedWindow("Hint"));
    QVERIFY(hint);
    QCOMPARE(hint->lblFormName->text(), QStringLiteral("MarvS"));
    QCOMPARE(hint->lblCtlName->text(), QStringLiteral("cmdHint"));
    QCOMPARE(hint->lblFormTitle->text(), QStringLiteral("MarvS請求書 Pro Ver 2.40"));
    QVERIFY(hint->txtContents->toPlainText().startsWith(QStringLiteral("請求書画面")));
    main->settings->cmdHint3->click();
    QCOMPARE(LoadedWindow("Hint"), hint);
    QCOMPARE(hint->lblCtlName->text(), QStringLiteral("cmdHint3"));
    QVERIFY(hint->txtContents->toPlainText().startsWith(QStringLiteral("設定画面")));

    QList<QUrl> opened;
    Services().openUrl = [&](const QUrl& u) {
        opened << u;
        return false;
    };
    main->settings->cmd情報->click();
    auto* info = qobject_cast<InfoWindow*>(LoadedWindow("FrmInfo"));
    QVERIFY(info);
    QVERIFY(info->lblVersion->text().startsWith(QStringLiteral("MarvS請求書 Pro Ver 2.40 LastUpdate 2006/05/27\n")));
    QVERIFY(info->CnQuelb->isVisible());
    main->settings->cmd情報->click();
    QCOMPARE(LoadedWindow("FrmInfo"), info);
    QTest::mouseClick(info->Image2, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].isLocalFile());
    // The build puts the README beside the program (the tests run from there too).
    QCOMPARE(opened[0].toLocalFile(), QCoreApplication::applicationDirPath() + "/README.md");
    QVERIFY(QFileInfo(opened[0].toLocalFile()).isFile());
    QVERIFY(info->isVisible());
}

// Stored and typed texts are shown as they stand, never read as markup.
void MainWindowTest::storedTextShownPlain()
{
    ProgramFolder folder;
    const QString markup = QStringLiteral("<b>太字</b><br>改行 &amp;");
    QVERIFY(RunOn(folder.path() + "/data/MarvSData2K.db",
                  {"insert into 自社情報 (自社名, 自社情報) values (?, ?)"}, {markup, markup}));
    QVERIFY(load(folder));
    QCOMPARE(main->invoice->lbl自社名->text(), markup);
    for (QPushButton* b : {main->invoice->cmdHint, main->settings->cmd情報, main->invoice->cmd顧客マスタ,
                           main->invoice->cmd商品, main->invoice->cmd単位, main->settings->cmdA4})
        b->click();
    QVERIFY(LoadedWindow("Hint") && LoadedWindow("FrmInfo") && LoadedWindow("Frm顧客情報"));
    QVERIFY(LoadedWindows().size() >= 7);
    for (QWidget* window : LoadedWindows())
        for (QLabel* l : window->findChildren<QLabel*>())
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(window->objectName() + " " + l->objectName()));
}

void MainWindowTest::closeButtonEndsAtOnce()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    QList<int> codes;
    Services().endProcess = [&](int code) { codes << code; };
    main->invoice->cmd閉じる->click();
    QCOMPARE(codes, QList<int>{0});
    QVERIFY(DataDb().isOpen());  // no close handler ran
}

void MainWindowTest::closeUnloadsOthers()
{
    ProgramFolder folder;
    QVERIFY(load(folder));
    main->history->cmdHint2->click();
    main->settings->cmd情報->click();
    main->settings->cmdデータ変換->click();
    main->settings->cmdデータ変換->click();
    QPointer<QWidget> hint = LoadedWindow("Hint");
    QPointer<QWidget> info = LoadedWindow("FrmInfo");
    QPointer<QWidget> conversion = LoadedWindow(QStringLiteral("Frmデータ変換"));
    QVERIFY(hint && info && conversion);
    QCOMPARE(LoadedWindows().size(), 4);
    QVERIFY(main->close());
    QVERIFY(!DataDb().isOpen());
    QVERIFY(!WorkDb().isOpen());
    QVERIFY(!LoadedWindow("Hint"));
    QVERIFY(!LoadedWindow("FrmInfo"));
    QVERIFY(!LoadedWindow(QStringLiteral("Frmデータ変換")));
    QTRY_VERIFY(!hint && !info && !conversion && !main);
}

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
