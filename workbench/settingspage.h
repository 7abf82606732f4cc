#pragma once
#include "app/ui/inputs.h"
#include "workbench/settings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class MainWindow;

// Tab 2 of the main window: the business's own data and the program's options.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(MainWindow* main, QWidget* parent = nullptr);
    MainWindow* mainWindow() const { return main_; }

    QFrame* con1811;
    QFrame* imContainer3D7;
    QLabel* Label2;
    QLineEdit* txt自社名;
    QLabel* Label3;
    QPlainTextEdit* txt自社情報;
    QLabel* Label21;
    PickCombo* cmb自社名サイズ;
    QLabel* Label38;
    PickCombo* cmb自社情報サイズ;
    QLabel* Label35;
    PickCombo* cmb自社名フォント;
    QLabel* Label4;
    PickCombo* cmb年号;
    QLabel* Label5;
    PickCombo* cmb税端数;
    QLabel* Label6;
    PickCombo* cmb税区分;
    QLabel* Label7;
    PickCombo* cmb小数;
    QLabel* Label8;
    PickCombo* cmb行端数;
    QFrame* imContainer3D5;
    QLabel* Label20;
    QLabel* Label19;
    QLabel* Label22;
    PickCombo* cmb印刷用紙;
    QPushButton* cmdA4;
    QPushButton* cmdA4B;
    QPushButton* cmdA4C;
    QPushButton* cmdA5;
    QPushButton* cmdB5;
    QLabel* Label26;
    PickCombo* cmb商品表示順;
    QLabel* Label1;
    PickCombo* cmb顧客リンクアプリ;
    QLabel* Label17;
    QLineEdit* txt顧客リンクパス;
    QPushButton* cmd顧客リンクパス;
    QLabel* Label14;
    PickCombo* cmb商品リンクアプリ;
    QLabel* Label18;
    QLineEdit* txt商品リンクパス;
    QPushButton* cmd商品リンクパス;
    QFrame* imContainer3D8;
    QPushButton* cmd設定登録;
    QPushButton* cmd設定削除;
    QPushButton* cmd設定クリア;
    QPushButton* cmd情報;
    QPushButton* cmd初期化;
    QPushButton* cmdデータ変換;
    QPushButton* cmdHint3;
    QLabel* LblVersion;

    // Lists and factory texts of the page; no data and no settings value change.
    void Clear設定();
    // The settings row into the page and the settings values; nothing changes
    // when there is no row.
    // keepTyped: values typed and not registered stay in their boxes.
    void Read設定(bool keepTyped = false);
    // The page into the settings row; ask: confirm first and report completion.
    // False when nothing was written; failed tells a failure (reported) from a No.
    bool Entry設定(bool ask, bool* failed = nullptr);
    // Empties every stored invoice, master and the settings row after a question.
    void Data初期化();

    // Before a command: the page's boxes as the user sees them, the one that
    // still has the focus left as by the user; false when an entry is refused.
    bool TakeEntries();

    // The page's texts as a settings row.
    SettingsRow pageRow() const;
    // The page shows values the user changed that are not stored.
    bool HasUnstoredValues() const { return pageRow() != shown_; }
    // The one way a settings row comes into effect: shown on the page and
    // made the settings values.
    void Put設定(const SettingsRow& row);

signals:
    // The tax rounding shown or the settings values changed by the program.
    void inEffectChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectCommands();
    void chooseLinkPath(PickCombo* app, QLineEdit* path, const QString& what);
    void silentSave(const QString& column, const QString& text, QLabel* label);
    // What leaving txt自社名, txt自社情報 or cmb自社名フォント does.
    void leave(QObject* box);
    void showRow(const SettingsRow& row);
    MainWindow* main_;
    // The page as the program last put the stored row there.
    SettingsRow shown_;
};
