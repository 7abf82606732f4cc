#pragma once
#include "layout/printlayout.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QRadioButton;
class NumberBox;

// The four text blocks with a font picker each.
enum LayoutFontBlock { Block自社名, Block自社情報, Block顧客名, Block顧客情報 };

// One print layout window (SetPrnSA4, SetPrnSB5, SetPrnSA4B, SetPrnSA4C,
// SetPrnSA5): the controls of its paper's 印刷フォーム row with the colour and
// font pickers. Loading runs Clear印刷設定 and then Read印刷設定.
class PrintLayoutWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintLayoutWindow(const PaperLayout& paper, QWidget* parent = nullptr);

    const PaperLayout& paper() const { return editor_.paper(); }

    // The controls as values, and back.
    PrintLayoutValues values() const;
    void setValues(const PrintLayoutValues& v);

    void Clear印刷設定();
    void Read印刷設定();
    // 登録: the save question and the store, then the printing's reload. A size
    // or margin the layout cannot print is refused first: the message names
    // the box and its range, the box keeps its text, nothing is stored.
    void Entry印刷設定();
    // The size and margin boxes against their rules; false after the message.
    bool CheckBoxes();

    // The font picker of a block (the gesture on either of its boxes).
    void PickFont(LayoutFontBlock block);
    // The colour picker of the rule colour (false) or the title colour (true).
    void PickColour(bool titleColour);

    QFrame* Picture1;
    QLineEdit* txtタイトル1;
    QLabel* lblT1;
    NumberBox* numT1;
    QRadioButton* Opt左;
    QRadioButton* Opt中央;
    QRadioButton* Opt右;
    NumberBox* numTM;
    NumberBox* numLM;
    QLabel* Pic罫線色;
    NumberBox* num白紙罫線色;
    QLabel* Picタイトル文字色 = nullptr;
    NumberBox* numタイトル文字色 = nullptr;
    QLineEdit* txt自社名サイズ;
    QLineEdit* txt自社名フォント;
    QCheckBox* chk自社名太字;
    QLineEdit* txt自社情報サイズ;
    QLineEdit* txt自社情報フォント;
    QLineEdit* txt顧客名サイズ;
    QLineEdit* txt顧客名フォント;
    QCheckBox* chk顧客名太字;
    QLineEdit* txt顧客情報サイズ;
    QLineEdit* txt顧客情報フォント;
    QCheckBox* chk自社情報印刷;
    QList<QLineEdit*> txt印鑑;  // SetPrnSA5 only; never shown
    QToolButton* cmdHint;
    QToolButton* cmdクリア;
    QToolButton* cmd登録;
    QToolButton* cmd読込;
    QToolButton* cmd閉じる;

private:
    void createControls();
    void setColour(QLabel* box, NumberBox* number, qint64 bgr);
    void setPosition(const QString& position);

    PrintLayoutEditor editor_;
    QButtonGroup* positions_ = nullptr;
    // The one dialog object that every picker of the window shares: what one
    // picker leaves is where the next dialog starts.
    struct CommonDialog {
        int Flags = 0;
        qint64 Color = 0;
        QString FontName;
        double FontSize = 0;
        bool FontBold = false;
    } CommonDialog1;
};

// The paper buttons of the settings page: shows the window of that 型番 on its
// single instance (an open one only comes to the front).
PrintLayoutWindow* ShowPrintLayoutWindow(const QString& 型番);
