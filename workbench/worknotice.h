#pragma once
#include <QLabel>
#include <QString>
#include <QWidget>

// A page's notice while a store or read runs: the work holds up the event
// loop, so the notice is painted at once; it goes when the object does.
class WorkNotice {
public:
    WorkNotice(QWidget* frame, QLabel* label, const QString& text) : frame_(frame)
    {
        label->setText(text);
        frame_->show();
        frame_->repaint();
    }
    ~WorkNotice() { frame_->hide(); }
    WorkNotice(const WorkNotice&) = delete;
    WorkNotice& operator=(const WorkNotice&) = delete;

private:
    QWidget* frame_;
};
