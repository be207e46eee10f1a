#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Keeps controls at their designed distances from the edges of a window's client area that they
// are anchored to. In each direction a control anchored to both edges stretches with the client
// area, one anchored to the far edge only (right, bottom) moves with it, and one anchored to the
// near edge only stays where it is. Sizes never go below zero.
//
// The anchors follow the client widget's resize events by themselves; they are its child.
class Anchors : public QObject
{
    Q_OBJECT

public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Edges, Edge)

    // designed: the client area's size that the controls' present geometry was drawn for.
    Anchors(QWidget *client, QSize designed);

    // Records the control's present geometry as its designed one. The control may sit inside
    // another anchored control; it then follows the client area as that one does.
    void Add(QWidget *control, Edges edges);

    // Places every control for a client area of this size.
    void Apply(QSize clientSize) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchored
    {
        QWidget *control;
        QRect designed;
        Edges edges;
    };
    QWidget *client;
    QSize designedSize;
    std::vector<Anchored> controls;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors::Edges)
