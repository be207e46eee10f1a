// Draws the program's pictures: the main window's side picture (baseline JPEG), the task list's
// state pictures, the task editor's arrows and the program icon.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <numbers>

namespace {

// Draws each picture on its own in-memory image and writes it to the folder given on the command
// line. The main function sets outDir, the one piece of shared state, before it calls the drawing
// functions, because both save functions build their paths from it. Each drawing function makes a
// canvas, paints from back to front, ends the painter and then saves. A file that cannot be opened
// or saved ends the program with status 1, so the pictures after it are not written.
QString outDir;

QImage canvas(int w, int h, QColor ground = Qt::transparent)
{
    // A new QImage holds uninitialised pixels, so the fill is needed even for a transparent
    // ground.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    return image;
}

void savePng(const QImage &image, const char *name)
{
    const QString path = outDir + QLatin1Char('/') + QLatin1String(name);
    // The format is named outright, so it does not depend on the file name's ending.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Written through libjpeg itself so the file is a plain baseline JPEG whatever Qt's plugins do.
void saveBaselineJpeg(const QImage &image, const char *name)
{
    const QString path = outDir + QLatin1Char('/') + QLatin1String(name);
    FILE *file = std::fopen(qPrintable(path), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    // Three packed bytes per pixel, matching input_components and JCS_RGB below. Alpha is dropped
    // here, so callers should paint an opaque ground.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors. The standard one prints a message and exits the process.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = rgb.width();
    cinfo.image_height = rgb.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to 8-bit values, which baseline JPEG requires.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes: 182
        // pixels take 546 bytes but occupy 548. The cast only satisfies libjpeg's non-const type.
        // jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what libjpeg still buffers, so it must come before fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// A film strip standing upright between x0 and x1, from y0 to y1.
void drawFilmStrip(QPainter &p, QRectF strip, QColor base, QColor frame)
{
    // All sizes derive from the strip's width, so the same code serves the side picture and the
    // small icon. The pen and brush are left changed for the caller.
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawRect(strip);
    const qreal holeW = strip.width() * 0.12;
    const qreal holeH = holeW * 0.8;
    p.setBrush(QColor(235, 235, 225));
    // Holes repeat at twice their height, and one that would cross the bottom edge is left out.
    for (qreal y = strip.top() + holeH * 0.6; y + holeH < strip.bottom(); y += holeH * 2) {
        p.drawRoundedRect(QRectF(strip.left() + holeW * 0.4, y, holeW, holeH), 1.5, 1.5);
        p.drawRoundedRect(QRectF(strip.right() - holeW * 1.4, y, holeW, holeH), 1.5, 1.5);
    }
    // A hole column ends 1.4 hole widths from the edge, so starting at 2.2 leaves a gap. For a
    // strip 84 wide, holeW is 10.08 and the frames are about 39.6 by 29.7; a height of 260 then
    // fits six.
    const qreal frameX = strip.left() + holeW * 2.2;
    const qreal frameW = strip.width() - holeW * 4.4;
    const qreal frameH = frameW * 0.75;
    for (qreal y = strip.top() + 6; y + frameH < strip.bottom(); y += frameH + 8) {
        QLinearGradient g(frameX, y, frameX + frameW, y + frameH);
        g.setColorAt(0, frame.lighter(140));
        g.setColorAt(1, frame.darker(130));
        p.setBrush(g);
        p.drawRect(QRectF(frameX, y, frameW, frameH));
    }
}

void sidePicture()
{
    // The ground is opaque because the picture ends up as a JPEG, which has no alpha.
    const int w = 182, h = 374;
    QImage image = canvas(w, h, QColor(92, 10, 14));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient ground(w / 2.0, h / 3.0, h * 0.8);
    ground.setColorAt(0, QColor(128, 18, 24));
    ground.setColorAt(1, QColor(60, 4, 8));
    p.fillRect(image.rect(), ground);

    // The film strip, running down from under the clock and a little aslant.
    p.save();
    // The strip's rectangle is relative to this pivot. Before the turn it spans y 155 to 415: the
    // clock, painted later, covers the middle of its top edge, and the image border cuts off the
    // bottom.
    p.translate(w / 2.0, 250);
    p.rotate(-8);
    drawFilmStrip(p, QRectF(-42, -95, 84, 260), QColor(20, 20, 22), QColor(70, 110, 160));
    p.restore();

    // The clock face.
    const QPointF c(w / 2.0 - 2, 92);
    const qreal r = 66;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(4, 5), r + 6, r + 6);
    // The face, painted next, covers the rim out to 66/72, about 0.92 of this gradient, so only
    // its outermost part shows.
    QRadialGradient rim(c, r + 6);
    rim.setColorAt(0.85, QColor(40, 120, 50));
    rim.setColorAt(1, QColor(10, 60, 20));
    p.setBrush(rim);
    p.drawEllipse(c, r + 6, r + 6);
    QRadialGradient face(c - QPointF(r / 3, r / 3), r * 1.4);
    face.setColorAt(0, QColor(170, 235, 150));
    face.setColorAt(1, QColor(50, 160, 60));
    p.setBrush(face);
    p.drawEllipse(c, r, r);

    for (int i = 0; i < 60; ++i) {
        // Steps of 6 degrees, clockwise from twelve: x takes the sine and y the negated cosine
        // because y grows downwards. For i = 15 the mark points right, at three o'clock.
        const double a = i * std::numbers::pi / 30;
        const bool hour = i % 5 == 0;
        const qreal inner = hour ? r - 12 : r - 6;
        p.setPen(QPen(QColor(10, 50, 15), hour ? 3.5 : 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(std::sin(a) * inner, -std::cos(a) * inner),
                   c + QPointF(std::sin(a) * (r - 3), -std::cos(a) * (r - 3)));
    }
    // `turns` is a fraction of a full clockwise turn, so 0.25 points at three. Each hand also
    // reaches 8 pixels behind the centre.
    auto hand = [&](double turns, qreal length, qreal width, QColor color) {
        const double a = turns * 2 * std::numbers::pi;
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(std::sin(a) * 8, -std::cos(a) * 8),
                   c + QPointF(std::sin(a) * length, -std::cos(a) * length));
    };
    // The hour and minute hands agree: 10.2 hours is 10:12, and 0.17 of a turn is 10.2 minutes.
    hand(10.2 / 12, r * 0.5, 6, QColor(10, 40, 12));
    hand(0.17, r * 0.8, 4, QColor(10, 40, 12));
    hand(0.62, r * 0.85, 1.5, QColor(170, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 40, 12));
    p.drawEllipse(c, 5, 5);
    p.end();
    saveBaselineJpeg(image, "sidePicture.jpg");
}

void runningArrow()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow;
    // Edges on half pixels let the one-pixel pen fill whole pixels, which keeps the straight sides
    // sharp.
    arrow << QPointF(1.5, 5.5) << QPointF(8, 5.5) << QPointF(8, 1.5) << QPointF(14.5, 8) << QPointF(8, 14.5)
          << QPointF(8, 10.5) << QPointF(1.5, 10.5);
    QLinearGradient g(0, 2, 0, 14);
    g.setColorAt(0, QColor(255, 190, 60));
    g.setColorAt(1, QColor(235, 120, 0));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 70, 0), 1));
    p.drawPolygon(arrow);
    p.end();
    savePng(image, "ImageList1_running.png");
}

void doneTick()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    // The same path is stroked twice. The wider dark stroke stays visible as an edge of (4.2 -
    // 2.4) / 2 = 0.9 pixels around the lighter one.
    p.setPen(QPen(QColor(0, 90, 0), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(QColor(40, 190, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.end();
    savePng(image, "ImageList1_done.png");
}

void failedTriangle()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF triangle;
    triangle << QPointF(8, 1.2) << QPointF(15, 14.5) << QPointF(1, 14.5);
    p.setPen(QPen(QColor(210, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 220, 0));
    p.drawPolygon(triangle);
    // Without a pen, the bar and dot of the exclamation mark keep their exact size, centred on x =
    // 8.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(7.1, 5, 1.8, 5.5));
    p.drawRect(QRectF(7.1, 11.5, 1.8, 1.7));
    p.end();
    savePng(image, "ImageList1_failed.png");
}

// A red arrow pointing down; turned by `degrees` clockwise.
void redArrow(const char *name, qreal degrees)
{
    QImage image = canvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the centre first makes the arrow turn in place. At 90 degrees the tip
    // goes from (24, 45) to (3, 24), so it points left.
    p.translate(24, 24);
    p.rotate(degrees);
    QPolygonF arrow;
    arrow << QPointF(-7, -21) << QPointF(7, -21) << QPointF(7, 2) << QPointF(17, 2) << QPointF(0, 21)
          << QPointF(-17, 2) << QPointF(-7, 2);
    // The gradient lies in the turned coordinates, so the shading rotates with the arrow.
    QLinearGradient g(-17, 0, 17, 0);
    g.setColorAt(0, QColor(240, 60, 50));
    g.setColorAt(1, QColor(170, 0, 0));
    p.setBrush(g);
    p.setPen(QPen(QColor(110, 0, 0), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolygon(arrow);
    p.end();
    savePng(image, name);
}

// The program icon: a blue film strip, a disc and a red spanner, in at most 256 colours.
void programIcon()
{
    QImage image = canvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate(14, 24);
    p.rotate(-12);
    drawFilmStrip(p, QRectF(-9, -23, 18, 46), QColor(20, 60, 150), QColor(140, 190, 240));
    p.restore();

    const QPointF c(29, 25);
    QConicalGradient shine(c, 30);
    // The first and last stops share a colour, otherwise a seam would show where the sweep closes.
    shine.setColorAt(0, QColor(230, 230, 240));
    shine.setColorAt(0.25, QColor(150, 200, 230));
    shine.setColorAt(0.5, QColor(235, 215, 240));
    shine.setColorAt(0.75, QColor(170, 230, 190));
    shine.setColorAt(1, QColor(230, 230, 240));
    p.setPen(QPen(QColor(100, 100, 120), 1));
    p.setBrush(shine);
    p.drawEllipse(c, 16, 16);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4, 4);

    // No save and restore here, since the spanner is the last thing painted.
    p.translate(30, 32);
    p.rotate(-45);
    QPainterPath spanner;
    spanner.addRoundedRect(QRectF(-2.6, -2, 5.2, 18), 2, 2);
    QPainterPath head;
    head.addEllipse(QPointF(0, -4), 6.5, 6.5);
    QPainterPath jaw;
    jaw.addRect(QRectF(-2.4, -12, 4.8, 8));
    // Joining head and handle before cutting the jaw gives one outline with no line between them.
    // The jaw starts above the head's top, so the cut is open at that end.
    spanner = spanner.united(head).subtracted(jaw);
    p.setPen(QPen(QColor(110, 0, 0), 1));
    p.setBrush(QColor(215, 30, 30));
    p.drawPath(spanner);
    p.end();

    // The flags ask for the nearest palette colours instead of dither patterns, and for alpha to
    // be decided by a threshold.
    savePng(image.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither | Qt::ThresholdAlphaDither),
            "Image1.png");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Must run before the first drawing call. The folder has to exist, as nothing here creates it.
    outDir = QString::fromLocal8Bit(argv[1]);
    sidePicture();
    runningArrow();
    doneTick();
    failedTriangle();
    // Three identical pictures under separate names; only the chapter arrow is turned.
    redArrow("ImDemuxArrow.png", 0);
    redArrow("ImRemuxArrow.png", 0);
    redArrow("ImAuthorArrow.png", 0);
    redArrow("ImChapterArrow.png", 90);
    programIcon();
    return 0;
}
