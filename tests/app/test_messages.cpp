/*
 * Checks that ShowMsg turns a kind, a detail and a subject into the expected text, title and
 * style, and that it returns the right value for each scripted reply. ScriptMessages hands back a
 * ScriptedMessages that records the messages shown in shown and takes replies from answers, so no
 * dialog appears and each test reads the result back. The last test makes sure the one-kind
 * handler ShowMsg登録 and the dispatcher ShowMsg produce the same text.
 */
#include "app/messages/msg.h"
#include "support/testsupport.h"

#include <QtTest>

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void answers_data();
    void answers();
    void directHandlerMatchesDispatcher();
};

void MessagesTest::rows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");
    // Turns the UTF-8 literals into QString columns; the first argument is only the row's tag.
    auto row = [](const char* name, const char* k, const char* d, const char* s, const char* t, const char* ti, int st) {
        QTest::newRow(name) << QString::fromUtf8(k) << QString::fromUtf8(d) << QString::fromUtf8(s)
                            << QString::fromUtf8(t) << QString::fromUtf8(ti) << st;
    };
    // The subject goes into the text as given, leading space included: " 山田商店" gives " 山田商店
    // を登録します。よろしいですか".
    row("登録確認", "登録", "確認", " 山田商店", " 山田商店 を登録します。よろしいですか", "登録の確認", 36);
    row("登録完了", "登録", "完了", "設定", "設定 を登録しました。", "登録完了", 64);
    // The subject 無視 appears nowhere in the expected text: for this detail, as for 削除/確認, the
    // subject is ignored.
    row("登録チェック", "登録", "チェック", "無視", "入力必須項目が空白です。", "入力項目のチェック", 64);
    row("必須空白", "登録", "必須空白", "顧客名", "入力必須項目が空白です。顧客名を入力してください。", "入力項目のチェック", 64);
    row("削除確認", "削除", "確認", "無視", "すべてのデータを削除します。よろしいですか", "削除の確認", 292);
    // An empty subject still keeps both spaces around it, giving "伝票  を削除します。よろしいですか".
    row("伝票確認 empty", "削除", "伝票確認", "", "伝票  を削除します。よろしいですか", "削除の確認", 292);
    row("伝票確認", "削除", "伝票確認", "1001", "伝票 1001 を削除します。よろしいですか", "削除の確認", 292);
    row("伝票確認2", "削除", "伝票確認2", "O'Brien", "O'Brien を削除します。よろしいですか", "削除の確認", 292);
    row("指定確認", "削除", "指定確認", "請求書", "指定された 請求書 を削除します。よろしいですか", "削除の確認", 292);
    row("削除完了", "削除", "完了", "1001", "データ 1001 を削除しました。", "削除の完了", 64);
    row("必須入力なし", "入力", "必須入力なし", "顧客リンクアプリ名が", "顧客リンクアプリ名が指定されていません。確認してください", "入力注意", 48);
    row("数字のみ", "入力", "数字のみ", "伝票番号", "伝票番号には数字以外使用できません", "入力注意", 48);
    // An empty subject gives an empty text, but a message is still shown, since rows() expects
    // exactly one.
    row("メッセージ empty", "その他", "メッセージ", "", "", "キーチェック", 64);
    row("注意", "その他", "注意", "保存できません", "保存できません", "注意", 48);
    row("ファイルなし", "その他", "ファイルなし", "郵便番号辞書", "郵便番号辞書がありません。確認してください。", "キーチェック", 64);
    row("その他確認", "その他", "確認", "初期化します", "初期化します、よろしいですか", "確認", 36);
    row("破棄確認", "その他", "破棄確認", "すべてのデータを初期化します", "すべてのデータを初期化します、よろしいですか", "確認", 292);
}

void MessagesTest::rows()
{
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, style);
    ScriptedMessages* msgs = ScriptMessages();
    ShowMsg(kind, detail, subject);
    // Exactly one message per call: a second dialog from one ShowMsg fails here.
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].text, text);
    QCOMPARE(msgs->shown[0].title, title);
    QCOMPARE(int(msgs->shown[0].style), style);
}

void MessagesTest::answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("shown");
    // answer is the scripted reply, result what ShowMsg returns, shown whether a message appeared.
    // Only questions pass the reply on, so the information and warning rows return false even
    // though the reply is true.
    QTest::newRow("question yes") << "登録" << "確認" << true << true << true;
    QTest::newRow("question no") << "登録" << "確認" << false << false << true;
    QTest::newRow("delete yes") << "削除" << "伝票確認" << true << true << true;
    QTest::newRow("information ok") << "登録" << "完了" << true << false << true;
    QTest::newRow("warning ok") << "入力" << "数字のみ" << true << false << true;
    // An unknown kind, the 印刷 kind or an unknown detail shows nothing and returns false.
    QTest::newRow("unknown kind") << "転記" << "確認" << true << false << false;
    QTest::newRow("print kind") << "印刷" << "完了" << true << false << false;
    QTest::newRow("unknown detail") << "削除" << "全部" << true << false << false;
    // Details match exactly: the half-width ﾒｯｾｰｼﾞ does not match the full-width メッセージ.
    QTest::newRow("case and width count") << "その他" << "ﾒｯｾｰｼﾞ" << true << false << false;
}

void MessagesTest::answers()
{
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    QFETCH(bool, answer);
    QFETCH(bool, result);
    QFETCH(bool, shown);
    ScriptedMessages* msgs = ScriptMessages();
    // One reply is queued even for rows that show nothing; it is then never taken.
    msgs->answers << answer;
    QCOMPARE(ShowMsg(kind, detail, "x"), result);
    QCOMPARE(msgs->shown.size(), shown ? 1 : 0);
}

void MessagesTest::directHandlerMatchesDispatcher()
{
    ScriptedMessages* msgs = ScriptMessages();
    msgs->answers << true << true;
    QVERIFY(ShowMsg登録("確認", " 顧客"));
    QVERIFY(ShowMsg("登録", "確認", " 顧客"));
    // shown[0] comes from ShowMsg登録 and shown[1] from ShowMsg.
    QCOMPARE(msgs->shown[0].text, msgs->shown[1].text);
    QCOMPARE(msgs->shown[0].text, QStringLiteral(" 顧客 を登録します。よろしいですか"));
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "test_messages.moc"
