#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace korva::test {

// Poppler's command-line readers, so that the tests read the PDFs as any
// other program would. Each throws std::runtime_error when the tool fails.
struct PdfInfo {
    int pages = 0;
    double widthPt = 0, heightPt = 0; // of the first page
    QString title;
};
PdfInfo pdfInfo(const QString& path);
// The text of one page (from 1), in reading layout.
QString pdfText(const QString& path, int page);
// The names and "emb" flags of the fonts, one line each.
QStringList pdfFonts(const QString& path);
// One page (from 1) rendered at the given resolution; kept beside the PDF
// as NAME-pN.png so that a developer can look at it.
QImage pdfPage(const QString& path, int page, int dpi = 60);

// Share of the pixels in a rectangle that are not near white.
double inkShare(const QImage& image, const QRect& rect);

} // namespace korva::test
