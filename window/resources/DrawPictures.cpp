// Draws the application icon and the two folder pictures of the directory
// tree and writes them as PNG files into the folder given on the command line.
// The pictures are committed; run this again only to change them.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <QTextStream>
#include <array>

namespace {

// Drawn without smoothing, a picture's pixels are opaque or transparent (the
// mask) and use far fewer than 256 colours, so a palette holds them exactly.
// Qt's own conversion would dither them.
QImage ToPalette(const QImage& Image) {
    QList<QRgb> palette;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (!palette.contains(Image.pixel(x, y)))
                palette.append(Image.pixel(x, y));
    if (palette.size() > 256)
        return {};
    QImage result(Image.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            result.setPixel(x, y, uint(palette.indexOf(Image.pixel(x, y))));
    return result;
}

// 32 x 32 in 256 colours: a flat grey box seen from above at an angle, a green
// stripe along the far part of its top face ending in a small red light, and a
// shadow below and to the right.
QImage DrawApplicationIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);

    const QPolygonF top{{2, 17}, {23, 17}, {30, 9}, {9, 9}};
    const QPolygonF front{{2, 17}, {23, 17}, {23, 23}, {2, 23}};
    const QPolygonF side{{23, 17}, {30, 9}, {30, 15}, {23, 23}};
    const QPolygonF silhouette{{2, 17}, {9, 9}, {30, 9}, {30, 15}, {23, 23}, {2, 23}};

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 96));
    p.drawPolygon(silhouette.translated(2, 3));

    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(206, 206, 206));
    p.drawPolygon(top);
    p.setBrush(QColor(158, 158, 158));
    p.drawPolygon(front);
    p.setBrush(QColor(118, 118, 118));
    p.drawPolygon(side);

    // The stripe follows the slant of the top face's left edge.
    const auto leftEdge = [](double Y) { return 9 - (Y - 9) * 7.0 / 8.0; };
    const double y0 = 10.5, y1 = 12.5;
    const QPolygonF stripe{{leftEdge(y0) + 2, y0}, {24.5, y0}, {24.5, y1}, {leftEdge(y1) + 2, y1}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 160, 40));
    p.drawPolygon(stripe);
    p.setBrush(QColor(235, 20, 20));
    p.drawEllipse(QPointF(27, 11.5), 1.5, 1.5);
    p.end();
    return ToPalette(image);
}

// The folder's outline of 16 x 16 pixels: the tab at the upper left, the body
// below it.
bool InFolder(int X, int Y) {
    if (Y == 2)
        return X >= 2 && X <= 5;
    if (Y == 3)
        return X >= 1 && X <= 6;
    return Y >= 4 && Y <= 13 && X >= 1 && X <= 13;
}

bool OnOutline(int X, int Y) {
    return InFolder(X, Y) &&
           !(InFolder(X - 1, Y) && InFolder(X + 1, Y) && InFolder(X, Y - 1) && InFolder(X, Y + 1));
}

QColor Mix(const QColor& A, const QColor& B, double T) {
    return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * T),
                            float(A.greenF() + (B.greenF() - A.greenF()) * T),
                            float(A.blueF() + (B.blueF() - A.blueF()) * T));
}

enum class TOutline { Even, Shaded };

// A yellow folder, its front graded from pale to deeper yellow, with a grey
// drop shadow along the bottom and right edges. The two pictures differ in
// the outline only.
QImage DrawFolder(TOutline Outline) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor pale(255, 248, 190), deep(238, 186, 30);
    const QColor golden(204, 154, 24), goldenDark(150, 102, 8);
    const QColor goldenBrown(186, 128, 32), darkBrown(84, 48, 10);
    const QColor shadow(128, 128, 128);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QColor c;
            if (OnOutline(x, y)) {
                if (Outline == TOutline::Even)
                    c = y == 13 ? goldenDark : golden;
                else
                    c = Mix(goldenBrown, darkBrown, double(x - 1 + y - 2) / (13 - 1 + 13 - 2));
            } else if (InFolder(x, y)) {
                c = Mix(pale, deep, double(y - 3) / (12 - 3));
            } else if ((x == 14 && y >= 5 && y <= 14) || (y == 14 && x >= 2 && x <= 14)) {
                c = shadow;
            } else {
                continue;
            }
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

} // namespace

// Painting into images needs no application object, and so no display.
int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kelvatar-draw-pictures <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::array<std::pair<QString, QImage>, 3> pictures{{
        {"application.png", DrawApplicationIcon()},
        {"folder-expanded.png", DrawFolder(TOutline::Even)},
        {"folder-collapsed.png", DrawFolder(TOutline::Shaded)},
    }};
    for (const auto& [name, image] : pictures) {
        if (!image.save(folder + "/" + name)) {
            err << "cannot write " << folder << "/" << name << "\n";
            return 1;
        }
    }
    return 0;
}
