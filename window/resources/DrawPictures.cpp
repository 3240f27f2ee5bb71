// Draws the application icon (in every size of the desktop's icon theme, and
// as SVG) and the two folder pictures of the directory tree, and writes them
// into the folder given on the command line.
// The pictures are committed; run this again only to change them.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <QTextStream>
#include <array>
#include <utility>
#include <vector>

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

// The application icon, in the units of its 32 x 32 picture: a flat grey box
// seen from above at an angle, a green stripe along the far part of its top
// face ending in a small red light, and a shadow below and to the right. The
// PNG pictures and the scalable SVG are drawn from these shapes alike.
struct TShape {
    QPolygonF Polygon; // empty for the light, a circle
    QPointF Centre;
    double Radius = 0;
    QColor Fill;
    bool Outlined = false;
};

const QColor IconOutline(60, 60, 60);
constexpr double IconOutlineWidth = 0.8;

std::vector<TShape> IconShapes() {
    const QPolygonF top{{2, 17}, {23, 17}, {30, 9}, {9, 9}};
    const QPolygonF front{{2, 17}, {23, 17}, {23, 23}, {2, 23}};
    const QPolygonF side{{23, 17}, {30, 9}, {30, 15}, {23, 23}};
    const QPolygonF silhouette{{2, 17}, {9, 9}, {30, 9}, {30, 15}, {23, 23}, {2, 23}};
    // The stripe follows the slant of the top face's left edge.
    const auto leftEdge = [](double Y) { return 9 - (Y - 9) * 7.0 / 8.0; };
    const double y0 = 10.5, y1 = 12.5;
    const QPolygonF stripe{{leftEdge(y0) + 2, y0}, {24.5, y0}, {24.5, y1}, {leftEdge(y1) + 2, y1}};
    return {
        {silhouette.translated(2, 3), {}, 0, QColor(96, 96, 96), false},
        {top, {}, 0, QColor(206, 206, 206), true},
        {front, {}, 0, QColor(158, 158, 158), true},
        {side, {}, 0, QColor(118, 118, 118), true},
        {stripe, {}, 0, QColor(30, 160, 40), false},
        {{}, {27, 11.5}, 1.5, QColor(235, 20, 20), false},
    };
}

// Size x Size pixels. Smoothed pictures have soft edges; the 32 x 32 one is
// drawn without smoothing, so that 256 colours hold it exactly.
QImage DrawApplicationIcon(int Size, bool Smooth) {
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, Smooth);
    p.scale(Size / 32.0, Size / 32.0);
    for (const TShape& shape : IconShapes()) {
        p.setPen(shape.Outlined ? QPen(IconOutline, IconOutlineWidth) : QPen(Qt::NoPen));
        p.setBrush(shape.Fill);
        if (shape.Polygon.isEmpty())
            p.drawEllipse(shape.Centre, shape.Radius, shape.Radius);
        else
            p.drawPolygon(shape.Polygon);
    }
    p.end();
    return Smooth ? image : ToPalette(image);
}

// The same shapes as a scalable picture for the desktop's icon theme.
QByteArray ApplicationIconSvg() {
    const auto number = [](double Value) { return QString::number(Value, 'g', 6); };
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\">\n"
        << "  <title>Kelvatar</title>\n";
    for (const TShape& shape : IconShapes()) {
        const QString outline = shape.Outlined
                                    ? QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                                          .arg(IconOutline.name(), number(IconOutlineWidth))
                                    : QString();
        if (shape.Polygon.isEmpty()) {
            out << "  <circle cx=\"" << number(shape.Centre.x()) << "\" cy=\""
                << number(shape.Centre.y()) << "\" r=\"" << number(shape.Radius) << "\" fill=\""
                << shape.Fill.name() << '"' << outline << "/>\n";
            continue;
        }
        QStringList points;
        for (const QPointF& point : shape.Polygon)
            points << number(point.x()) + ',' + number(point.y());
        out << "  <polygon points=\"" << points.join(' ') << "\" fill=\"" << shape.Fill.name()
            << '"' << outline << "/>\n";
    }
    out << "</svg>\n";
    out.flush();
    return svg.toUtf8();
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

// The sizes of the icon theme besides 32 x 32, which is the program's own
// picture.
constexpr std::array<int, 7> IconSizes{16, 22, 24, 48, 64, 128, 256};

} // namespace

// Painting into images needs no application object, and so no display.
int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kelvatar-draw-pictures <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::vector<std::pair<QString, QImage>> pictures{
        {"application.png", DrawApplicationIcon(32, false)},
        {"folder-expanded.png", DrawFolder(TOutline::Even)},
        {"folder-collapsed.png", DrawFolder(TOutline::Shaded)},
    };
    for (const int size : IconSizes)
        pictures.emplace_back(QStringLiteral("application-%1.png").arg(size),
                              DrawApplicationIcon(size, true));
    for (const auto& [name, image] : pictures) {
        if (!image.save(folder + "/" + name)) {
            err << "cannot write " << folder << "/" << name << "\n";
            return 1;
        }
    }
    QFile svg(folder + "/application.svg");
    if (!svg.open(QIODevice::WriteOnly) || svg.write(ApplicationIconSvg()) < 0) {
        err << "cannot write " << svg.fileName() << "\n";
        return 1;
    }
    return 0;
}
