#pragma once
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The conversion window: copies the earlier release's data into the data file
// when the user presses 実行.
class ConversionWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConversionWindow(QWidget* owner = nullptr);

    // The whole run of the 実行 button.
    void ExecChg97to2000();
    bool isRunning() const { return running_; }
    // Asked before a run: false runs nothing (typed work the reload after a
    // run would drop, and the user keeps it).
    void setRunCheck(std::function<bool()> check) { runCheck_ = std::move(check); }

    QFrame* imContainer3D1;
    QFrame* imContainer3D2;
    QLabel* Label1;
    QLabel* Lbl説明;
    QPushButton* cmd実行;
    QPushButton* cmd閉じる;

signals:
    // A run changed the data file: what other windows show is stale.
    void dataRewritten();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool running_ = false;
    std::function<bool()> runCheck_;
};
using Frmデータ変換 = ConversionWindow;

// Shows the conversion window modeless on its single instance, centred on its
// owner; an open one only comes to the front.
ConversionWindow* ShowFrmデータ変換(QWidget* owner = nullptr);
// The open instance, or nullptr.
ConversionWindow* OpenFrmデータ変換();
