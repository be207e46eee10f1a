/*
 * Keeps a progress value within its range and paints it as a bar with a percentage. SetProgress
 * stores the value and asks for a repaint. paintEvent then works out the bar and the text afresh
 * from the stored fields.
 */
#include "ui/gauge.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
}

void TGauge::SetProgress(int value)
{
    value = std::clamp(value, minValue, maxValue);
    if (value == progress)
        return;
    progress = value;
    update();
}

int TGauge::PercentDone() const
{
    const int range = maxValue - minValue;
    if (range <= 0)
        return 0;
    // The division truncates, so 100 appears only at the maximum.
    return (progress - minValue) * 100 / range;
}

QSize TGauge::sizeHint() const
{
    return {100, 20};
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, Qt::white);
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    const int range = maxValue - minValue;
    // A gauge 100 pixels wide has 98 inside its frame, so progress 50 fills 49.
    const int filled = range > 0 ? inner.width() * (progress - minValue) / range : 0;
    const QRect bar(inner.left(), inner.top(), filled, inner.height());
    painter.fillRect(bar, QColor(0, 160, 0));

    // The text is drawn twice, clipped to each part, so it stays readable over both colours.
    const QString text = QStringLiteral("%1%").arg(PercentDone());
    painter.setPen(Qt::black);
    painter.setClipRect(QRect(bar.right() + 1, inner.top(), inner.width() - filled, inner.height()));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.setClipRect(bar);
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setClipping(false);

    painter.setPen(palette().color(QPalette::Mid));
    // The outline reaches one pixel past the rectangle's width and height, hence the smaller
    // rectangle.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}
