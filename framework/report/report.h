#pragma once

#include "framework/report/pipeline.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace korva::report {

class Band;
class Report;
struct Document;

// Pages on which a page header or footer prints. Headers know no last page.
enum class PrintOn { AllPages, FirstPageOnly, LastPageOnly, NotFirstPage, NotLastPage };
// PageNofM prints "Página: 1 de 3"; dates and times are those of the print.
enum class SystemVariable { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };
enum class Aggregate { Count, Sum, Min, Max, Average };
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };

// Something printed on a band; geometry in millimetres from the band's
// top-left corner.
class Item {
public:
    enum class Kind { Text, Line, Shape, CheckBox, Image, SubReport };
    virtual ~Item() = default;
    virtual Kind kind() const = 0;

    QRectF geometry() const { return rect_; }
    const QString& name() const { return name_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    void setGeometry(const QRectF& mm) { rect_ = mm; }
    // Lines and shapes may follow a band that stretched below its design height.
    bool stretchesWithBand() const { return stretchWithBand_; }

protected:
    explicit Item(const QRectF& mm) : rect_(mm) {}
    QRectF rect_;
    QString name_;
    bool visible_ = true;
    bool stretchWithBand_ = false;
};

// Label, data field, system variable or summary: one piece of text.
class TextItem : public Item {
public:
    enum class Source { Literal, Field, System, Summary };
    TextItem(Source source, const QRectF& mm) : Item(mm), source_(source) {}
    Kind kind() const override { return Kind::Text; }

    TextItem& named(const QString& name) { name_ = name; return *this; }
    TextItem& setText(const QString& text) { text_ = text; return *this; }
    TextItem& font(const QFont& font) { font_ = font; return *this; }
    TextItem& bold(bool on = true);
    TextItem& italic(bool on = true);
    TextItem& size(double points);
    TextItem& align(Qt::Alignment alignment) { align_ = alignment; return *this; }
    // Spans the whole width of the band, placed there by the alignment.
    TextItem& alignToBand(Qt::Alignment alignment);
    // The item grows to its text, on one line (left anchored, or right
    // anchored when right-aligned).
    TextItem& autoSize(bool on = true) { autoSize_ = on; return *this; }
    // Breaks the text into lines at the item's width and grows the item
    // and its band downwards to hold them all.
    TextItem& wordWrap(bool on = true) { wordWrap_ = on; return *this; }
    // Delphi display format (see format.h) for fields and summaries.
    TextItem& format(const QString& displayFormat) { format_ = displayFormat; return *this; }
    TextItem& color(const QColor& color) { color_ = color; return *this; }
    TextItem& background(const QColor& color) { background_ = color; return *this; }
    TextItem& frame(bool on = true) { frame_ = on; return *this; }

    Source source() const { return source_; }
    const QString& text() const { return text_; } // literal text, or the field's name
    const std::optional<QFont>& fontOverride() const { return font_; }
    Qt::Alignment alignment() const { return align_; }
    bool spansBand() const { return spansBand_; }
    bool isAutoSize() const { return autoSize_; }
    bool isWordWrap() const { return wordWrap_; }
    const QString& displayFormat() const { return format_; }
    const QColor& textColor() const { return color_; }
    const QColor& backgroundColor() const { return background_; }
    bool hasFrame() const { return frame_; }
    SystemVariable variable() const { return variable_; }
    Aggregate aggregate() const { return aggregate_; }

    // The font this item prints with, given the report's.
    QFont resolvedFont(const QFont& reportFont) const;

private:
    friend class Band;
    Source source_;
    QString text_;
    std::optional<QFont> font_;
    std::optional<double> size_;
    std::optional<bool> bold_, italic_;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool spansBand_ = false, autoSize_ = false, wordWrap_ = false, frame_ = false;
    QString format_;
    QColor color_ = Qt::black, background_;
    SystemVariable variable_ = SystemVariable::PageNumber;
    Aggregate aggregate_ = Aggregate::Sum;
};

class LineItem : public Item {
public:
    LineItem(QPointF from, QPointF to) : Item(QRectF(from, to)) {}
    Kind kind() const override { return Kind::Line; }
    LineItem& named(const QString& name) { name_ = name; return *this; }
    LineItem& width(double mm) { width_ = mm; return *this; }
    LineItem& color(const QColor& color) { color_ = color; return *this; }
    LineItem& stretchWithBand(bool on = true) { stretchWithBand_ = on; return *this; }
    QPointF from() const { return rect_.topLeft(); }
    QPointF to() const { return rect_.bottomRight(); }
    double penWidth() const { return width_; }
    const QColor& penColor() const { return color_; }
    bool spansBand() const { return spansBand_; }

private:
    friend class Band;
    double width_ = 0.25;
    QColor color_ = Qt::black;
    bool spansBand_ = false;
};

class ShapeItem : public Item {
public:
    ShapeItem(const QRectF& mm, ShapeKind shape) : Item(mm), shape_(shape) {}
    Kind kind() const override { return Kind::Shape; }
    ShapeItem& named(const QString& name) { name_ = name; return *this; }
    ShapeItem& penWidth(double mm) { pen_ = mm; return *this; }
    ShapeItem& penColor(const QColor& color) { color_ = color; return *this; }
    ShapeItem& fill(const QColor& color) { fill_ = color; return *this; }
    ShapeItem& stretchWithBand(bool on = true) { stretchWithBand_ = on; return *this; }
    ShapeKind shape() const { return shape_; }
    double pen() const { return pen_; }
    const QColor& penColour() const { return color_; }
    const QColor& fillColour() const { return fill_; }

private:
    ShapeKind shape_;
    double pen_ = 0.25;
    QColor color_ = Qt::black, fill_;
};

// A drawn box, ticked when the field holds a true value: 1, true, "S",
// "T", "1" (or exactly checkedValue, when set).
class CheckBoxItem : public Item {
public:
    CheckBoxItem(const QString& field, const QRectF& mm) : Item(mm), field_(field) {}
    Kind kind() const override { return Kind::CheckBox; }
    CheckBoxItem& named(const QString& name) { name_ = name; return *this; }
    CheckBoxItem& checkedValue(const QVariant& value) { checkedValue_ = value; return *this; }
    const QString& field() const { return field_; }
    bool isChecked(const QVariant& value) const;

private:
    QString field_;
    QVariant checkedValue_;
};

// A picture scaled to the item keeping its aspect, placed by the alignment.
class ImageItem : public Item {
public:
    explicit ImageItem(const QRectF& mm) : Item(mm) {}
    Kind kind() const override { return Kind::Image; }
    ImageItem& named(const QString& name) { name_ = name; return *this; }
    ImageItem& setImage(const QImage& image) { image_ = image; return *this; }
    // Any format Qt reads; data that is no picture leaves the item empty.
    ImageItem& setImageData(const QByteArray& data);
    ImageItem& align(Qt::Alignment alignment) { align_ = alignment; return *this; }
    const QImage& image() const { return image_; }
    Qt::Alignment alignment() const { return align_; }

private:
    QImage image_;
    Qt::Alignment align_ = Qt::AlignCenter;
};

// A child report printed right below its band, indented by the item's left
// position and as wide as the item (0: to the right margin), flowing over
// as many pages as it needs. With a master and a detail field it prints
// only the rows whose detail field equals the band row's master field.
// Its title, column header (repeated on the pages it continues on), groups,
// detail and summary print; its page headers and footers do not.
class SubReportItem : public Item {
public:
    SubReportItem(std::shared_ptr<Pipeline> pipeline, const QString& masterField, const QString& detailField,
                  const QRectF& mm);
    ~SubReportItem() override;
    Kind kind() const override { return Kind::SubReport; }
    SubReportItem& named(const QString& name) { name_ = name; return *this; }
    Report& report() { return *report_; }
    const Report& report() const { return *report_; }
    const QString& masterField() const { return master_; }
    const QString& detailField() const { return detail_; }

private:
    std::unique_ptr<Report> report_;
    QString master_, detail_;
};

using BandHandler = std::function<void(Band& band, const RowRef& row)>;

// A horizontal strip of a page. Bands never split: one that does not fit
// in what is left of a page moves to the next.
class Band {
public:
    explicit Band(Report& owner) : owner_(owner) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Band& height(double mm) { height_ = mm; return *this; }
    Band& printOn(PrintOn pages) { printOn_ = pages; return *this; }
    Band& background(const QColor& color) { background_ = color; return *this; }
    Band& setVisible(bool on) { visible_ = on; return *this; }
    // Runs before each print of the band, with the row it prints for; a
    // handler may change texts, images and visibility.
    Band& beforePrint(BandHandler handler) { beforePrint_ = std::move(handler); return *this; }

    TextItem& label(const QString& text, const QRectF& mm);
    TextItem& field(const QString& field, const QRectF& mm);
    TextItem& system(SystemVariable variable, const QRectF& mm);
    // Over the rows of the group whose header or footer holds it, else of
    // the whole report. Count counts rows; the others skip nulls.
    TextItem& summary(Aggregate aggregate, const QString& field, const QRectF& mm);
    LineItem& line(QPointF from, QPointF to);
    // A horizontal line across the band.
    LineItem& hline(double y);
    ShapeItem& shape(const QRectF& mm, ShapeKind kind = ShapeKind::Rectangle);
    CheckBoxItem& checkBox(const QString& field, const QRectF& mm);
    ImageItem& image(const QRectF& mm, const QImage& image = {});
    // The child report starts with this report's font.
    SubReportItem& subReport(std::shared_ptr<Pipeline> pipeline, const QString& masterField = {},
                             const QString& detailField = {}, double indent = 0, double width = 0);

    double designHeight() const { return height_; }
    PrintOn pages() const { return printOn_; }
    const QColor& backgroundColor() const { return background_; }
    bool isVisible() const { return visible_; }
    const BandHandler& handler() const { return beforePrint_; }
    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }
    Item* item(const QString& name) const;
    Report& report() const { return owner_; }

private:
    template <class T, class... Args> T& add(Args&&... args);
    Report& owner_;
    double height_ = 0;
    PrintOn printOn_ = PrintOn::AllPages;
    QColor background_;
    bool visible_ = true;
    BandHandler beforePrint_;
    std::vector<std::unique_ptr<Item>> items_;
};

// Rows with the same value of a field, between a header and a footer.
// Nested in the order they were added, outer first.
class Group {
public:
    Group(Report& owner, const QString& field) : field_(field), header_(owner), footer_(owner) {}
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    // Each group but the report's first starts on a new page.
    Group& newPage(bool on = true) { newPage_ = on; return *this; }
    // A group that would cross a page starts on a new page instead (unless it
    // already starts at the top of one); its handlers then run twice.
    Group& keepTogether(bool on = true) { keepTogether_ = on; return *this; }
    // The header prints again at the top of each page the group continues on.
    Group& reprintHeader(bool on = true) { reprint_ = on; return *this; }

    const QString& field() const { return field_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }
    bool startsNewPage() const { return newPage_; }
    bool keepsTogether() const { return keepTogether_; }
    bool reprintsHeader() const { return reprint_; }

private:
    QString field_;
    Band header_, footer_;
    bool newPage_ = false, keepTogether_ = false, reprint_ = false;
};

// A band report built in code: page headers and footers, title, column
// header (repeated on each page), detail over a pipeline, groups,
// sub-reports and summary; millimetres on an A4 page by default.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Report& setTitle(const QString& title) { title_ = title; return *this; }
    Report& setOrientation(QPageLayout::Orientation orientation);
    Report& setPageSize(const QPageSize& size);
    Report& setMargins(const QMarginsF& mm);
    Report& setFont(const QFont& font) { font_ = font; return *this; }
    Report& setPipeline(std::shared_ptr<Pipeline> pipeline);
    Report& setDataset(db::Dataset& dataset);
    // The moment printed by the date and time variables; now when unset.
    Report& setPrintDateTime(const QDateTime& when) { printed_ = when; return *this; }
    // Runs before the report reads its rows, each time it is produced.
    Report& beforePrint(std::function<void(Report&)> handler) { beforePrint_ = std::move(handler); return *this; }

    Band& pageHeader();
    Band& addPageHeader();
    Band& pageFooter();
    Band& addPageFooter();
    Band& titleBand() { return titleBand_; }
    Band& columnHeader() { return columnHeader_; }
    Band& detail() { return detail_; }
    Band& summaryBand() { return summary_; }
    Group& addGroup(const QString& field);

    // The first item of that name on any band, or nullptr.
    Item* item(const QString& name) const;
    template <class T> T* itemAs(const QString& name) const { return dynamic_cast<T*>(item(name)); }

    const QString& title() const { return title_; }
    QPageLayout pageLayout() const;
    QSizeF paperSize() const; // mm, as oriented
    const QMarginsF& margins() const { return margins_; }
    const QFont& font() const { return font_; }
    Pipeline* pipeline() const { return pipeline_.get(); }
    const std::vector<std::unique_ptr<Band>>& pageHeaders() const { return headers_; }
    const std::vector<std::unique_ptr<Band>>& pageFooters() const { return footers_; }
    const Band& titleBand() const { return titleBand_; }
    const Band& columnHeader() const { return columnHeader_; }
    const Band& detail() const { return detail_; }
    const Band& summaryBand() const { return summary_; }
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    const std::function<void(Report&)>& handler() const { return beforePrint_; }
    std::optional<QDateTime> printDateTime() const { return printed_; }

    // Lays the pages out (running the handlers and reading the rows) unless
    // that was done already; invalidate() makes the next call read afresh.
    const Document& prepare();
    void invalidate();
    int pageCount() { return int(prepareCount()); }

    // Prints every page (a printer's page range when it has one); the
    // device takes the report's paper and orientation.
    void print(QPagedPaintDevice& device);
    // A PDF with embedded fonts and the report's title; throws
    // std::runtime_error when the file cannot be written.
    void exportPdf(const QString& path);
    // Page index from 0, at the given resolution, on white.
    QImage renderPage(int index, double dpi = 96);

private:
    size_t prepareCount();
    QString title_;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    QFont font_;
    std::shared_ptr<Pipeline> pipeline_;
    std::optional<QDateTime> printed_;
    std::function<void(Report&)> beforePrint_;
    std::vector<std::unique_ptr<Band>> headers_, footers_;
    Band titleBand_{*this}, columnHeader_{*this}, detail_{*this}, summary_{*this};
    std::vector<std::unique_ptr<Group>> groups_;
    std::unique_ptr<Document> document_;
};

} // namespace korva::report
