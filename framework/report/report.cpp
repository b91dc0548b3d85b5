/*
 * Builds report designs through chained setters and turns them into output. A band's `add` creates
 * each item, keeps it as an owned base pointer and returns it with its real type, so builder calls
 * can chain. A report owns its fixed bands, its page headers and footers, and its groups. Name
 * lookups walk all of them and descend into sub-reports. `prepare` lays the pages out once and
 * caches the `Document`; the paper setters drop that cache. Printing, PDF export and page
 * rendering all go through `prepare` and then `paintPage`.
 */
#include "framework/report/report.h"

#include "framework/report/document.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <stdexcept>

namespace korva::report {

// ---- items

TextItem& TextItem::bold(bool on)
{
    bold_ = on;
    return *this;
}

TextItem& TextItem::italic(bool on)
{
    italic_ = on;
    return *this;
}

TextItem& TextItem::size(double points)
{
    size_ = points;
    return *this;
}

// If the alignment carries no vertical part, the current one is kept. With the default
// Left|VCenter, `alignToBand(Qt::AlignRight)` gives Right|VCenter.
TextItem& TextItem::alignToBand(Qt::Alignment alignment)
{
    spansBand_ = true;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= align_ & Qt::AlignVertical_Mask;
    align_ = alignment;
    return *this;
}

// Starts from the item's own font, else the report's, and applies only the overrides that were
// set. So `bold(false)` clears bold even when the report font is bold.
QFont TextItem::resolvedFont(const QFont& reportFont) const
{
    QFont f = font_.value_or(reportFont);
    if (size_)
        f.setPointSizeF(*size_);
    if (bold_)
        f.setBold(*bold_);
    if (italic_)
        f.setItalic(*italic_);
    return f;
}

// Tests run in order: invalid or null, then checkedValue compared as text (so 1 matches "1"), then
// bool, then strings trimmed and uppercased (" sim " becomes "SIM", true), then any other type
// counts as checked when nonzero as a number.
bool CheckBoxItem::isChecked(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return false;
    if (checkedValue_.isValid())
        return value.toString() == checkedValue_.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        static const QStringList yes{QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("1"),
                                     QStringLiteral("SIM"), QStringLiteral("TRUE")};
        return yes.contains(value.toString().trimmed().toUpper());
    }
    return value.toDouble() != 0;
}

ImageItem& ImageItem::setImageData(const QByteArray& data)
{
    // `QImage::fromData` gives a null image for unreadable data.
    image_ = QImage::fromData(data);
    return *this;
}

// The child report has its own owned `Report`, reading its rows from the given pipeline.
SubReportItem::SubReportItem(std::shared_ptr<Pipeline> pipeline, const QString& masterField,
                             const QString& detailField, const QRectF& mm)
    : Item(mm), report_(std::make_unique<Report>()), master_(masterField), detail_(detailField)
{
    report_->setPipeline(std::move(pipeline));
}

SubReportItem::~SubReportItem() = default;

// ---- bands

template <class T, class... Args> T& Band::add(Args&&... args)
{
    items_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*items_.back());
}

TextItem& Band::label(const QString& text, const QRectF& mm)
{
    return add<TextItem>(TextItem::Source::Literal, mm).setText(text);
}

TextItem& Band::field(const QString& field, const QRectF& mm)
{
    return add<TextItem>(TextItem::Source::Field, mm).setText(field);
}

TextItem& Band::system(SystemVariable variable, const QRectF& mm)
{
    TextItem& item = add<TextItem>(TextItem::Source::System, mm);
    item.variable_ = variable;
    return item;
}

// Right alignment is set before the item is returned, so a chained `align()` afterwards overrides
// it.
TextItem& Band::summary(Aggregate aggregate, const QString& field, const QRectF& mm)
{
    TextItem& item = add<TextItem>(TextItem::Source::Summary, mm).setText(field);
    item.aggregate_ = aggregate;
    item.align_ = Qt::AlignRight | Qt::AlignVCenter;
    return item;
}

LineItem& Band::line(QPointF from, QPointF to)
{
    return add<LineItem>(from, to);
}

LineItem& Band::hline(double y)
{
    // Both ends sit at x 0; `spansBand_` marks the line to run across the band.
    LineItem& item = add<LineItem>(QPointF(0, y), QPointF(0, y));
    item.spansBand_ = true;
    return item;
}

ShapeItem& Band::shape(const QRectF& mm, ShapeKind kind)
{
    return add<ShapeItem>(mm, kind);
}

CheckBoxItem& Band::checkBox(const QString& field, const QRectF& mm)
{
    return add<CheckBoxItem>(field, mm);
}

ImageItem& Band::image(const QRectF& mm, const QImage& image)
{
    return add<ImageItem>(mm).setImage(image);
}

SubReportItem& Band::subReport(std::shared_ptr<Pipeline> pipeline, const QString& masterField,
                               const QString& detailField, double indent, double width)
{
    SubReportItem& item = add<SubReportItem>(std::move(pipeline), masterField, detailField,
                                             QRectF(indent, 0, width, 0));
    // The parent's font is copied now, so a later `setFont` on the parent does not reach the
    // child.
    item.report().setFont(owner_.font());
    return item;
}

// An item's own name is checked before its sub-report is searched, depth first.
Item* Band::item(const QString& name) const
{
    for (const auto& item : items_) {
        if (item->name() == name)
            return item.get();
        if (item->kind() == Item::Kind::SubReport)
            if (Item* inner = static_cast<SubReportItem&>(*item).report().item(name))
                return inner;
    }
    return nullptr;
}

// ---- report

Report::Report() : font_(QStringLiteral("Arial"))
{
    font_.setPointSizeF(8);
}

Report::~Report() = default;

Report& Report::setOrientation(QPageLayout::Orientation orientation)
{
    orientation_ = orientation;
    // Paper changes alter the layout, so the cached document is dropped and the next `prepare`
    // lays out again.
    invalidate();
    return *this;
}

Report& Report::setPageSize(const QPageSize& size)
{
    pageSize_ = size;
    invalidate();
    return *this;
}

Report& Report::setMargins(const QMarginsF& mm)
{
    margins_ = mm;
    invalidate();
    return *this;
}

Report& Report::setPipeline(std::shared_ptr<Pipeline> pipeline)
{
    pipeline_ = std::move(pipeline);
    return *this;
}

Report& Report::setDataset(db::Dataset& dataset)
{
    return setPipeline(std::make_shared<DatasetPipeline>(dataset));
}

Band& Report::pageHeader()
{
    // Returns the first page header, creating one when there is none yet.
    return headers_.empty() ? addPageHeader() : *headers_.front();
}

Band& Report::addPageHeader()
{
    headers_.push_back(std::make_unique<Band>(*this));
    return *headers_.back();
}

Band& Report::pageFooter()
{
    return footers_.empty() ? addPageFooter() : *footers_.front();
}

Band& Report::addPageFooter()
{
    footers_.push_back(std::make_unique<Band>(*this));
    return *footers_.back();
}

Group& Report::addGroup(const QString& field)
{
    groups_.push_back(std::make_unique<Group>(*this, field));
    return *groups_.back();
}

Item* Report::item(const QString& name) const
{
    // Search order: title, column header, detail, summary, page headers, page footers, then each
    // group's header and footer. With duplicate names, the first in this order wins.
    std::vector<const Band*> bands{&titleBand_, &columnHeader_, &detail_, &summary_};
    for (const auto& b : headers_)
        bands.push_back(b.get());
    for (const auto& b : footers_)
        bands.push_back(b.get());
    for (const auto& g : groups_) {
        bands.push_back(&g->header());
        bands.push_back(&g->footer());
    }
    for (const Band* band : bands)
        if (Item* found = band->item(name))
            return found;
    return nullptr;
}

QPageLayout Report::pageLayout() const
{
    // With zero margins the layout's paint rect is the whole paper.
    return QPageLayout(pageSize_, orientation_, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QSizeF Report::paperSize() const
{
    const QSizeF size = pageSize_.size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4 210×297 becomes 297×210.
    return orientation_ == QPageLayout::Landscape ? size.transposed() : size;
}

const Document& Report::prepare()
{
    // Built once and reused until `invalidate` resets `document_`.
    if (!document_)
        document_ = std::make_unique<Document>(layoutReport(*this));
    return *document_;
}

void Report::invalidate()
{
    document_.reset();
}

size_t Report::prepareCount()
{
    return prepare().pages.size();
}

namespace {

// Paints pages first..last (from 0) on a device already set to the paper.
bool paintPages(QPagedPaintDevice& device, const Document& doc, QPointF origin, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // At 1200 dpi this is about 47.24 dots per millimetre.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int page = first; page <= last; ++page) {
        // The device already stands on a fresh page, so `newPage` is called only between pages.
        if (page > first)
            device.newPage();
        paintPage(painter, doc, page, dotsPerMm, origin);
    }
    return painter.end();
}

} // namespace

void Report::print(QPagedPaintDevice& device)
{
    const Document& doc = prepare();
    // With no pages `last` is -1, so nothing prints and nothing throws.
    int first = 0, last = int(doc.pages.size()) - 1;
    QPointF origin;
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        // The paper's corner is our origin; printers that cannot print to
        // the edge simply lose what lies in their margins.
        printer->setFullPage(true);
        printer->setPageLayout(doc.layout);
        // A `fromPage` of 0 means no range. Page numbers from 1 become indexes from 0: pages 2 to
        // 3 of 5 give first 1, last 2.
        if (printer->fromPage() > 0) {
            first = std::max(first, printer->fromPage() - 1);
            last = std::min(last, printer->toPage() - 1);
        }
    } else {
        device.setPageLayout(doc.layout);
        // The device may keep margins, so the origin moves back by the paint rect's corner to keep
        // positions measured from the paper's corner.
        origin = -device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    }
    if (first <= last && !paintPages(device, doc, origin, first, last))
        throw std::runtime_error("Não foi possível imprimir o relatório.");
}

void Report::exportPdf(const QString& path)
{
    const Document& doc = prepare();
    QPdfWriter writer(path);
    // Painting is scaled from the writer's dpi, so the resolution sets how fine the coordinates
    // are.
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Korva - Sistemas Corporativos"));
    writer.setPageLayout(doc.layout);
    // The painter fails to begin when the file cannot be opened, which leads to the throw.
    if (!paintPages(writer, doc, {}, 0, int(doc.pages.size()) - 1))
        throw std::runtime_error("Não foi possível gravar o arquivo " + path.toStdString());
}

QImage Report::renderPage(int index, double dpi)
{
    const Document& doc = prepare();
    const double dotsPerMm = dpi / 25.4;
    // A4 at 96 dpi: 210 × 3.7795 ≈ 793.7 and 297 × 3.7795 ≈ 1122.5, rounded to 794 × 1123 pixels.
    QImage image((doc.paper * dotsPerMm).toSize(), QImage::Format_RGB32);
    // 96 dpi divided by 0.0254 m per inch gives about 3780 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc, index, dotsPerMm);
    return image;
}

} // namespace korva::report
