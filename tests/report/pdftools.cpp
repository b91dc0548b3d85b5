/*
 * Wraps Poppler's command-line tools for the report tests. run starts a program and waits up to 60
 * seconds. A timeout, crash or non-zero exit becomes a std::runtime_error carrying the command
 * line and its standard error; otherwise run returns standard output read as UTF-8. pdfInfo,
 * pdfText and pdfFonts parse or split that output. pdfPage renders one page to a PNG file beside
 * the PDF and loads it, and inkShare then measures dark pixels in a region of such an image.
 */
#include "tests/report/pdftools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace korva::test {
namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                                  + QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfInfo pdfInfo(const QString& path)
{
    // Each field comes from its own "Key: value" line, matched with multiline anchors. A missing
    // line leaves an empty capture, so pages, width and height become 0 and title becomes empty.
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                           .match(out);
    info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(out);
    info.widthPt = size.captured(1).toDouble();
    info.heightPt = size.captured(2).toDouble();
    info.title = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
                     .match(out)
                     .captured(1)
                     .trimmed();
    return info;
}

QString pdfText(const QString& path, int page)
{
    // The first and last page are both the same page, and "-" sends the text to standard output
    // for run to return.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

QStringList pdfFonts(const QString& path)
{
    // Empty lines are skipped, and mid(2) drops the two heading lines that pdffonts prints above
    // its table.
    return run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
}

QImage pdfPage(const QString& path, int page, int dpi)
{
    const QFileInfo pdf(path);
    // With -singlefile, pdftoppm adds only ".png" to the prefix. Page 2 of report.pdf therefore
    // becomes report-p2.png in the same folder.
    const QString prefix = pdf.absolutePath() + QLatin1Char('/') + pdf.completeBaseName() + QStringLiteral("-p")
                           + QString::number(page);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, prefix});
    QImage image(prefix + QStringLiteral(".png"));
    if (image.isNull())
        throw std::runtime_error("pdftoppm wrote no image for " + path.toStdString());
    return image;
}

double inkShare(const QImage& image, const QRect& rect)
{
    // The rect is clipped to the image. If nothing remains, 0 is returned before any division by
    // an empty area.
    const QRect r = rect & image.rect();
    if (r.isEmpty())
        return 0;
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
    return double(ink) / (r.width() * r.height());
}

} // namespace korva::test
