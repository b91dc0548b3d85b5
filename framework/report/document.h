#pragma once

#include "framework/report/report.h"

#include <QLineF>
#include <QStringList>

#include <vector>

namespace korva::report {

// One thing drawn on a page, in millimetres from the paper's top-left
// corner. Page numbers and counts are left as variables until painting,
// when the number of pages is known.
struct Mark {
    enum class Kind { Text, Line, Shape, CheckBox, Image, Fill };
    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;
    QStringList lines;
    double lineHeight = 0;
    QFont font;
    Qt::Alignment align;
    QColor color = Qt::black;
    QColor fill;
    std::optional<SystemVariable> variable;
    double pen = 0;
    ShapeKind shape = ShapeKind::Rectangle;
    bool checked = false;
    bool frame = false;
    QImage image;
};

// A report laid out: what each page holds.
struct Document {
    QString title;
    QPageLayout layout;
    QSizeF paper; // mm, as oriented
    QDateTime printed;
    std::vector<std::vector<Mark>> pages;
};

// Lays the report out: runs its handlers, reads its rows, breaks pages.
Document layoutReport(Report& report);

// The text of a system variable on a page (index from 0).
QString systemText(SystemVariable variable, const Document& doc, int page);

// Paints one page; dotsPerMm is the device's resolution, origin where the
// paper's corner lies in device pixels.
void paintPage(QPainter& painter, const Document& doc, int page, double dotsPerMm, QPointF origin = {});

// Text measures in millimetres, the same whatever device prints later, so
// that a page holds the same lines on screen, on paper and in the PDF.
double lineHeightMm(const QFont& font);
double textWidthMm(const QFont& font, const QString& text);
QStringList wrapText(const QString& text, const QFont& font, double widthMm);

} // namespace korva::report
