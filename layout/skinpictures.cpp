// Renders the skin's SVG pictures into the PNG files the skin names, at the
// size the SVG declares. Runs at build time:
//   skinpictures OUT_FOLDER a.svg b.svg ...
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: skinpictures OUT_FOLDER FILE.svg...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString in = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(in);
        if (!svg.isValid()) {
            std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[i]);
            return 1;
        }
        QImage img(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString target = out + QLatin1Char('/') + QFileInfo(in).completeBaseName() + QStringLiteral(".png");
        if (!img.save(target, "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
