#pragma once

#include <QWidget>

// A horizontal progress gauge: a green bar on white, growing from the left, with the percentage
// written across it.
class TGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TGauge(QWidget *parent = nullptr);

    int MinValue() const { return minValue; }
    int MaxValue() const { return maxValue; }
    int Progress() const { return progress; }
    // Kept within MinValue..MaxValue.
    void SetProgress(int value);
    // The whole percentage the gauge shows.
    int PercentDone() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int minValue = 0;
    int maxValue = 100;
    int progress = 0;
};
