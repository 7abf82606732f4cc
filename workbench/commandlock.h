#pragma once
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// Disables the command buttons of a window while a store, read or delete
// runs, so nothing can be pressed twice. busy is set for the lock's life:
// leave handlers ignore the focus moves that disabling and restoring cause.
class CommandLock {
public:
    CommandLock(QWidget* anyWidgetOfWindow, bool& busy) : busy_(busy), wasBusy_(busy)
    {
        busy_ = true;
        QWidget* window = anyWidgetOfWindow ? anyWidgetOfWindow->window() : nullptr;
        if (!window)
            return;
        focus_ = window->focusWidget();
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isEnabled()) {
                b->setEnabled(false);
                disabled_ << b;
            }
    }
    ~CommandLock()
    {
        for (const QPointer<QPushButton>& b : disabled_)
            if (b)
                b->setEnabled(true);
        if (focus_ && focus_->isVisible() && focus_->isEnabled())
            focus_->setFocus();
        busy_ = wasBusy_;
    }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    bool& busy_;
    bool wasBusy_;
    QPointer<QWidget> focus_;
    QList<QPointer<QPushButton>> disabled_;
};
