#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG held in memory through libjpeg itself (never through Qt's image plugins).
// Gives a null image when the data is not a JPEG libjpeg can read.
QImage DecodeJpeg(const QByteArray &data);
