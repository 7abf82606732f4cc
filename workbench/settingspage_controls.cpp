#include "app/ui/controls.h"
#include "workbench/settingspage.h"

SettingsPage::SettingsPage(MainWindow* main, QWidget* parent) : QWidget(parent), main_(main)
{
    createControls();
}

void SettingsPage::createControls()
{
    con1811 = MakeControl<QFrame>(this, "con1811");
    QWidget* p = con1811;
    imContainer3D7 = MakeControl<QFrame>(p, "imContainer3D7");
    Label2 = MakeControl<QLabel>(imContainer3D7, "Label2");
    txt自社名 = MakeControl<QLineEdit>(imContainer3D7, "txt自社名");
    Label3 = MakeControl<QLabel>(imContainer3D7, "Label3");
    txt自社情報 = MakeControl<QPlainTextEdit>(imContainer3D7, "txt自社情報");
    Label21 = MakeControl<QLabel>(p, "Label21");
    cmb自社名サイズ = MakeControl<PickCombo>(p, "cmb自社名サイズ");
    Label38 = MakeControl<QLabel>(p, "Label38");
    cmb自社情報サイズ = MakeControl<PickCombo>(p, "cmb自社情報サイズ");
    Label35 = MakeControl<QLabel>(p, "Label35");
    cmb自社名フォント = MakeControl<PickCombo>(p, "cmb自社名フォント");
    Label4 = MakeControl<QLabel>(p, "Label4");
    cmb年号 = MakeControl<PickCombo>(p, "cmb年号");
    Label5 = MakeControl<QLabel>(p, "Label5");
    cmb税端数 = MakeControl<PickCombo>(p, "cmb税端数");
    Label6 = MakeControl<QLabel>(p, "Label6");
    cmb税区分 = MakeControl<PickCombo>(p, "cmb税区分");
    Label7 = MakeControl<QLabel>(p, "Label7");
    cmb小数 = MakeControl<PickCombo>(p, "cmb小数");
    Label8 = MakeControl<QLabel>(p, "Label8");
    cmb行端数 = MakeControl<PickCombo>(p, "cmb行端数");
    imContainer3D5 = MakeControl<QFrame>(p, "imContainer3D5");
    Label20 = MakeControl<QLabel>(imContainer3D5, "Label20");
    Label19 = MakeControl<QLabel>(imContainer3D5, "Label19");
    Label22 = MakeControl<QLabel>(imContainer3D5, "Label22");
    cmb印刷用紙 = MakeControl<PickCombo>(imContainer3D5, "cmb印刷用紙");
    cmdA4 = MakeControl<QPushButton>(imContainer3D5, "cmdA4");
    cmdA4B = MakeControl<QPushButton>(imContainer3D5, "cmdA4B");
    cmdA4C = MakeControl<QPushButton>(imContainer3D5, "cmdA4C");
    cmdA5 = MakeControl<QPushButton>(imContainer3D5, "cmdA5");
    cmdB5 = MakeControl<QPushButton>(imContainer3D5, "cmdB5");
    Label26 = MakeControl<QLabel>(p, "Label26");
    cmb商品表示順 = MakeControl<PickCombo>(p, "cmb商品表示順");
    Label1 = MakeControl<QLabel>(p, "Label1");
    cmb顧客リンクアプリ = MakeControl<PickCombo>(p, "cmb顧客リンクアプリ");
    Label17 = MakeControl<QLabel>(p, "Label17");
    txt顧客リンクパス = MakeControl<QLineEdit>(p, "txt顧客リンクパス");
    cmd顧客リンクパス = MakeControl<QPushButton>(p, "cmd顧客リンクパス");
    Label14 = MakeControl<QLabel>(p, "Label14");
    cmb商品リンクアプリ = MakeControl<PickCombo>(p, "cmb商品リンクアプリ");
    Label18 = MakeControl<QLabel>(p, "Label18");
    txt商品リンクパス = MakeControl<QLineEdit>(p, "txt商品リンクパス");
    cmd商品リンクパス = MakeControl<QPushButton>(p, "cmd商品リンクパス");
    imContainer3D8 = MakeControl<QFrame>(p, "imContainer3D8");
    cmd設定登録 = MakeControl<QPushButton>(imContainer3D8, "cmd設定登録");
    cmd設定削除 = MakeControl<QPushButton>(imContainer3D8, "cmd設定削除");
    cmd設定クリア = MakeControl<QPushButton>(imContainer3D8, "cmd設定クリア");
    cmd情報 = MakeControl<QPushButton>(p, "cmd情報");
    cmd初期化 = MakeControl<QPushButton>(p, "cmd初期化");
    cmdデータ変換 = MakeControl<QPushButton>(p, "cmdデータ変換");
    cmdHint3 = MakeControl<QPushButton>(p, "cmdHint3");
    LblVersion = MakeControl<QLabel>(p, "LblVersion");
}
