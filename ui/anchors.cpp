/*
 * Moves and stretches controls as their client area changes size. Add records a control's
 * geometry. Each resize of the client then reaches Apply through the event filter, and Apply runs
 * Follow once per direction.
 */
#include "ui/anchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

// One direction of a control: its start and length for a client area grown by delta.
void Follow(int &start, int &length, bool nearEdge, bool farEdge, int delta)
{
    // With start 10, length 100 and delta 50, both edges give length 150, the far edge alone start
    // 60.
    if (farEdge) {
        if (nearEdge)
            length += delta;
        else
            start += delta;
    }
    length = std::max(0, length);
}

} // namespace

Anchors::Anchors(QWidget *client, QSize designed) : QObject(client), client(client), designedSize(designed)
{
    client->installEventFilter(this);
}

void Anchors::Add(QWidget *control, Edges edges)
{
    controls.push_back({control, control->geometry(), edges});
}

void Anchors::Apply(QSize clientSize) const
{
    const int dw = clientSize.width() - designedSize.width();
    const int dh = clientSize.height() - designedSize.height();
    for (const Anchored &a : controls) {
        // Starts from the recorded geometry, not the current one, so a control clamped to zero
        // regains its size when the window grows.
        int x = a.designed.x(), y = a.designed.y(), w = a.designed.width(), h = a.designed.height();
        Follow(x, w, a.edges & Left, a.edges & Right, dw);
        Follow(y, h, a.edges & Top, a.edges & Bottom, dh);
        a.control->setGeometry(x, y, w, h);
    }
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == client && event->type() == QEvent::Resize)
        Apply(client->size());
    return QObject::eventFilter(watched, event);
}
