#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <utility>

// A window drawn at its design size can't be made smaller than that; a
// larger window gives its room to its list: the list, and the panels that
// hold it, grow by what the window is larger than its design, and the
// controls right of the list keep their distance from the right edge.
class GrowingLayout : public QObject {
    Q_OBJECT
public:
    // The window as it stands now is its design: its least size from now on.
    explicit GrowingLayout(QWidget* window);
    // Grows with the window, from its place at the design size.
    void grow(QWidget* w);
    // Keeps its distance from the window's right edge.
    void keepRight(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* window_;
    QSize design_;
    QList<std::pair<QPointer<QWidget>, QRect>> growing_;
    QList<std::pair<QPointer<QWidget>, QRect>> right_;
};
