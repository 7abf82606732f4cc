#pragma once
#include "app/ui/inputs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

class GridView;
class WorkTableModel;

// The code list window "Frmコード": the 30 slots of a kind of コードマスタ.
class CodeWindow : public QWidget {
    Q_OBJECT
public:
    explicit CodeWindow(QWidget* parent = nullptr);

    QFrame* imContainer3D1;
    QLabel* Label2;
    PickCombo* cmb区分;
    GridView* Gridコードマスタ;
    QFrame* imContainer3D2;
    QPushButton* cmd閉じる;
    QPushButton* cmd登録;
    QPushButton* cmd行削除;
    QPushButton* cmdクリア;

    WorkTableModel* model() const { return model_; }

    void Clearコード();
    void Readコード();
    void Entryコード();
    void delete行();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // 閉じる and the title bar ask before unstored names of the list go.
    void closeEvent(QCloseEvent* event) override;

private:
    // Every command, the kind box's choice included: the list's pending edit
    // committed first; a name the list refused stops it.
    void runCommand(const std::function<void()>& f);
    bool gridKey(QKeyEvent* e);
    WorkTableModel* model_ = nullptr;
    // The kind whose names the list shows.
    QString shownKind_;
};
using Frmコード = CodeWindow;
