/*
 * Measures text in millimetres on a fixed 1200-dpi device and paints a laid-out page onto any
 * painter. Layout calls lineHeightMm, textWidthMm and wrapText while building marks. paintPage
 * later maps each mark's millimetre geometry to device pixels with a scale and an origin, then
 * dispatches on the mark kind. System variables are resolved only here, through systemText, from
 * the document's final page count and print time.
 */
#include "framework/report/document.h"
#include "framework/report/format.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace korva::report {
namespace {

// Texts are measured as the PDF prints them, at 1200 dots per inch, where
// hinting no longer bends the widths.
constexpr double MeasureDpi = 1200;

const QImage& measureDevice()
{
    // A 1x1 image that is never drawn on; it serves only as the paint device whose resolution the
    // fonts are measured at.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 1200 dots per inch divided by 0.0254 metres per inch gives about 47244 dots per metre.
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

double toMm(double dots)
{
    // 1200 dots come back as 25.4 mm.
    return dots * 25.4 / MeasureDpi;
}

// Millimetres of the page to device pixels.
struct Mapper {
    double k;
    QPointF origin;
    double len(double mm) const { return mm * k; }
    // Scales first, then shifts, so the origin is in device pixels rather than millimetres.
    QPointF pt(QPointF mm) const { return origin + mm * k; }
    QRectF rect(const QRectF& mm) const { return QRectF(pt(mm.topLeft()), mm.size() * k); }
};

void paintText(QPainter& p, const Mark& m, const Mapper& map, const QStringList& lines)
{
    if (m.fill.isValid())
        p.fillRect(map.rect(m.rect), m.fill);
    if (m.frame) {
        p.setPen(QPen(Qt::black, map.len(0.2)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(map.rect(m.rect));
    }
    p.setFont(m.font);
    p.setPen(m.color);
    // Vertical alignment moves the whole block of lines. In a 10 mm rect, two 4 mm lines with
    // AlignVCenter start 1 mm below the top.
    const double block = lines.size() * m.lineHeight;
    double top = m.rect.top();
    if (m.align & Qt::AlignVCenter)
        top += (m.rect.height() - block) / 2;
    else if (m.align & Qt::AlignBottom)
        top += m.rect.height() - block;
    // Each line gets its own single-line strip, with clipping off so a line wider than the rect
    // still shows.
    const int flags = int(m.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(m.rect.left(), top + i * m.lineHeight, m.rect.width(), m.lineHeight);
        p.drawText(map.rect(line), flags, lines.at(i));
    }
}

void paintShape(QPainter& p, const Mark& m, const Mapper& map)
{
    p.setPen(m.pen > 0 ? QPen(m.color, map.len(m.pen)) : QPen(Qt::NoPen));
    p.setBrush(m.fill.isValid() ? QBrush(m.fill) : QBrush(Qt::NoBrush));
    const QRectF r = map.rect(m.rect);
    switch (m.shape) {
    case ShapeKind::Rectangle: p.drawRect(r); break;
    case ShapeKind::RoundedRectangle: p.drawRoundedRect(r, map.len(1.5), map.len(1.5)); break;
    case ShapeKind::Ellipse: p.drawEllipse(r); break;
    }
}

void paintCheckBox(QPainter& p, const Mark& m, const Mapper& map)
{
    // The box is the largest square centred in the rect; the tick's points are fractions of its
    // side, so the tick scales with it.
    const double side = std::min(m.rect.width(), m.rect.height());
    const QRectF box(m.rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, map.len(0.25)));
    p.drawRect(map.rect(box));
    if (!m.checked)
        return;
    QPainterPath tick;
    tick.moveTo(map.pt(box.topLeft() + QPointF(side * 0.2, side * 0.5)));
    tick.lineTo(map.pt(box.topLeft() + QPointF(side * 0.42, side * 0.75)));
    tick.lineTo(map.pt(box.topLeft() + QPointF(side * 0.8, side * 0.22)));
    p.setPen(QPen(Qt::black, map.len(side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void paintImage(QPainter& p, const Mark& m, const Mapper& map)
{
    if (m.image.isNull())
        return;
    // Fits the image inside the rect, keeping its aspect ratio, then positions it by the alignment
    // flags, top-left by default.
    QSizeF size = QSizeF(m.image.size()).scaled(m.rect.size(), Qt::KeepAspectRatio);
    QRectF r(m.rect.topLeft(), size);
    if (m.align & Qt::AlignHCenter)
        r.moveLeft(m.rect.left() + (m.rect.width() - size.width()) / 2);
    else if (m.align & Qt::AlignRight)
        r.moveRight(m.rect.right());
    if (m.align & Qt::AlignVCenter)
        r.moveTop(m.rect.top() + (m.rect.height() - size.height()) / 2);
    else if (m.align & Qt::AlignBottom)
        r.moveBottom(m.rect.bottom());
    p.drawImage(map.rect(r), m.image);
}

void paintMark(QPainter& p, const Mark& m, const Mapper& map, const Document& doc, int page)
{
    switch (m.kind) {
    case Mark::Kind::Text:
        // A system-variable mark carries no lines; its text is made here from the page index and
        // the page count.
        paintText(p, m, map, m.variable ? QStringList{systemText(*m.variable, doc, page)} : m.lines);
        break;
    case Mark::Kind::Fill:
        p.fillRect(map.rect(m.rect), m.fill);
        break;
    case Mark::Kind::Line:
        p.setPen(QPen(m.color, map.len(m.pen), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QLineF(map.pt(m.line.p1()), map.pt(m.line.p2())));
        break;
    case Mark::Kind::Shape:
        paintShape(p, m, map);
        break;
    case Mark::Kind::CheckBox:
        paintCheckBox(p, m, map);
        break;
    case Mark::Kind::Image:
        paintImage(p, m, map);
        break;
    }
}

} // namespace

double lineHeightMm(const QFont& font)
{
    return toMm(QFontMetricsF(font, &measureDevice()).lineSpacing());
}

double textWidthMm(const QFont& font, const QString& text)
{
    return toMm(QFontMetricsF(font, &measureDevice()).horizontalAdvance(text));
}

QStringList wrapText(const QString& text, const QFont& font, double widthMm)
{
    QStringList out;
    // The width is converted to measuring-device dots so the breaks fall where layout measured
    // them.
    const double width = widthMm * MeasureDpi / 25.4;
    QString normal = text;
    // CRLF and lone CR become LF, so paragraphs split on one character.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : normal.split(u'\n')) {
        QTextLayout layout(paragraph, font, &measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Drops whitespace left at either end of a wrapped line.
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            any = true;
        }
        layout.endLayout();
        // An empty paragraph still gives one empty line, so blank lines keep their height.
        if (!any)
            out << QString();
    }
    return out;
}

QString systemText(SystemVariable variable, const Document& doc, int page)
{
    const int count = int(doc.pages.size());
    switch (variable) {
    // page counts from 0, so the first page prints as 1.
    case SystemVariable::PageNumber: return QString::number(page + 1);
    case SystemVariable::PageCount: return QString::number(count);
    case SystemVariable::PageNofM: return QStringLiteral("Página: %1 de %2").arg(page + 1).arg(count);
    case SystemVariable::PrintDate: return formatDateTime(QStringLiteral("dd/mm/yyyy"), doc.printed);
    case SystemVariable::PrintTime: return formatDateTime(QStringLiteral("hh:nn:ss"), doc.printed);
    case SystemVariable::PrintDateTime: return formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), doc.printed);
    }
    return {};
}

void paintPage(QPainter& painter, const Document& doc, int page, double dotsPerMm, QPointF origin)
{
    if (page < 0 || page >= int(doc.pages.size()))
        return;
    const Mapper map{dotsPerMm, origin};
    // save and restore keep the pens, fonts and hints set per mark out of the caller's painter
    // state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Mark& m : doc.pages[size_t(page)])
        paintMark(painter, m, map, doc, page);
    painter.restore();
}

} // namespace korva::report
