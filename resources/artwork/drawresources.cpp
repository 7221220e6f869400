// Draws the program's images and icon into a resources folder, and the desktop icon into the
// Linux packaging folder when it is given:
//     drawresources <resources folder> [<Linux packaging folder>]
// The images are committed; run this again only to change the artwork.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace {

// The two blues make up every gradient, lighter at the top and darker at the bottom, and the blue
// accents; the greys colour the logo text and the drop-down arrow.
const QColor Blue(0, 108, 177);
const QColor LightBlue(42, 147, 207);
const QColor DarkText(0x33, 0x33, 0x33);
const QColor ArrowGrey(0x55, 0x55, 0x55);

// A new QImage holds undefined pixels, so it is cleared to full transparency before anything is
// drawn on it.
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The maker's mark: a blue rounded square with a rising level meter of five white bars.
void drawMark(QPainter &painter, const QRectF &box)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, LightBlue);
    fill.setColorAt(1, Blue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The corner radius is a fifth of the width: 11.2 pixels for the 56-pixel mark in the logo.
    const qreal radius = box.width() * 0.2;
    painter.drawRoundedRect(box, radius, radius);

    const int bars = 5;
    // The bars share the middle 64 % of the width and stand on a baseline a fifth of the height
    // above the bottom. For a 56-pixel box that gives a 7.168 pitch per bar, 4.44 of it drawn,
    // with 10.08 pixels free on each side.
    const qreal inner = box.width() * 0.64;
    const qreal left = box.left() + (box.width() - inner) / 2;
    const qreal bottom = box.bottom() - box.height() * 0.2;
    const qreal pitch = inner / bars;
    const qreal barWidth = pitch * 0.62;
    painter.setBrush(Qt::white);
    for (int i = 0; i < bars; ++i) {
        // Heights rise from 18 % to 62 % of the box in steps of 11 %, which is 10.08 up to 34.72
        // pixels in a 56-pixel box; each bar is centred in its pitch slot.
        const qreal height = box.height() * (0.18 + 0.11 * i);
        painter.drawRect(QRectF(left + i * pitch + (pitch - barWidth) / 2, bottom - height,
                                barWidth, height));
    }
}

QImage logo()
{
    QImage image = transparentImage(250, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The mark takes the left 56 pixels and leaves 4 pixels above and below it in the
    // 64-pixel-high image.
    drawMark(painter, QRectF(2, 4, 56, 56));

    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(44);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(font);
    painter.setPen(DarkText);
    // The text box runs from x 72 to the image's right edge at 250. Its 56-pixel height matches
    // the mark, so the name is centred beside it.
    painter.drawText(QRectF(72, 0, 178, 56), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("TOVEL"));
    // A 4-pixel blue rule under the name, ending 6 pixels short of the right edge.
    painter.fillRect(QRectF(74, 52, 170, 4), Blue);
    return image;
}

// Stretched over the width of the window, so it carries no detail that scaling would distort.
QImage titleBar()
{
    // No transparent fill is needed here, because the gradient below covers every pixel.
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, LightBlue);
    fill.setColorAt(1, Blue);
    painter.fillRect(image.rect(), fill);
    // One-pixel edge lines: a lighter one along the top and a darker one along the bottom.
    painter.fillRect(QRect(0, 0, image.width(), 1), QColor(120, 190, 230));
    painter.fillRect(QRect(0, image.height() - 1, image.width(), 1), QColor(0, 80, 135));
    return image;
}

// The callers put their corner points on half pixels inside the canvas, so the antialiased edges
// are not clipped.
QImage triangle(int width, int height, const QPolygonF &points, const QColor &colour)
{
    QImage image = transparentImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(points);
    return image;
}

QImage subBullet()
{
    // A right-pointing triangle, 7.5 pixels wide and 9 high.
    return triangle(9, 10, QPolygonF({{1, 0.5}, {8.5, 5}, {1, 9.5}}), Blue);
}

QImage downArrow()
{
    // A downward triangle in the upper part of its canvas, with its top edge at 2.5 and its tip at
    // 8.
    return triangle(10, 10, QPolygonF({{0.5, 2.5}, {9.5, 2.5}, {5, 8}}), ArrowGrey);
}

QImage applicationIcon(int size)
{
    // The mark fills the whole square; drawMark scales every proportion with the box, so one
    // drawing serves every size.
    QImage image = transparentImage(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, QRectF(0, 0, size, size));
    return image;
}

// Qt writes one image per .ico file; a Windows icon carries several sizes, so the single-image
// files are joined into one directory: a 6-byte header, a 16-byte entry per image, the images.
QByteArray multiSizeIcon(const QList<int> &sizes)
{
    QList<QByteArray> entries;
    QList<QByteArray> bodies;
    for (int size : sizes) {
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        // One size that cannot be written abandons the whole icon, and main reports the empty
        // result as a failure.
        if (!writer.write(applicationIcon(size).convertToFormat(QImage::Format_ARGB32))) {
            std::fprintf(stderr, "drawresources: %s\n", qPrintable(writer.errorString()));
            return {};
        }
        // A one-image file is a 6-byte header, its single 16-byte entry and then the image data,
        // so the entry and the body can be cut out by position.
        entries.append(single.mid(6, 16));
        bodies.append(single.mid(6 + 16));
    }
    QByteArray header(6, '\0');
    // The header holds two reserved zero bytes, then type 1 for an icon, then the image count, all
    // little-endian as the ICO format requires.
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(sizes.size()), header.data() + 4);
    QByteArray result = header;
    // Image data starts after the header and all the entries: 6 + 16 × 3 = 54 for sizes 16, 32 and
    // 48. Each later body starts where the one before it ends.
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (int i = 0; i < entries.size(); ++i) {
        // Bytes 12 to 15 of an entry hold where its image starts in the file. The value copied
        // from the one-image file points into that file, not into the joined one.
        qToLittleEndian<quint32>(offset, entries[i].data() + 12);
        result += entries[i];
        offset += quint32(bodies[i].size());
    }
    // The bodies follow in the same order as their entries, which matches the offsets just
    // written.
    for (const QByteArray &body : qAsConst(bodies))
        result += body;
    return result;
}

bool save(const QImage &image, const QString &path)
{
    // On failure the path is reported and false is returned, so main still tries the remaining
    // files.
    if (image.save(path, "PNG", 9))
        return true;
    std::fprintf(stderr, "drawresources: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before any drawing, because fonts and text rendering need a GUI application object.
    QGuiApplication app(argc, argv);
    // A usage error exits with 2; a failed write exits with 1.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: drawresources <resources folder> [<Linux packaging folder>]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Both output folders are created first; if either cannot be made, nothing is drawn.
    if (!dir.mkpath(QStringLiteral("images")) || !dir.mkpath(QStringLiteral("res")))
        return 1;

    bool ok = save(logo(), dir.filePath(QStringLiteral("images/tovel-logo.png")));
    // save runs before `&& ok` is evaluated, so every file is still attempted after an earlier one
    // failed.
    ok = save(titleBar(), dir.filePath(QStringLiteral("images/title-bar.png"))) && ok;
    ok = save(subBullet(), dir.filePath(QStringLiteral("images/subbullet.png"))) && ok;
    ok = save(downArrow(), dir.filePath(QStringLiteral("images/down-arrow.png"))) && ok;

    const QByteArray icon = multiSizeIcon({16, 32, 48});
    QFile iconFile(dir.filePath(QStringLiteral("res/ApplicationIcon.ico")));
    // An empty icon means an ico write failed; a short write also counts as a failure.
    if (icon.isEmpty() || !iconFile.open(QIODevice::WriteOnly)
        || iconFile.write(icon) != icon.size()) {
        std::fprintf(stderr, "drawresources: cannot write the icon\n");
        ok = false;
    }
    // The desktop's icon of the program on Linux.
    if (argc == 3)
        ok = save(applicationIcon(256), QDir(QString::fromLocal8Bit(argv[2])).filePath(
                                                QStringLiteral("kmv7.png")))
                && ok;
    return ok ? 0 : 1;
}
