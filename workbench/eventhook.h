#pragma once
#include <QEvent>
#include <QObject>
#include <functional>

// An event filter made of a function: returns true to consume the event.
class EventHook : public QObject {
    Q_OBJECT
public:
    using Fn = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* target, Fn fn) : QObject(target), fn_(std::move(fn)) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return fn_ && fn_(watched, event); }

private:
    Fn fn_;
};
