/*
 * Turns a Report into a Document: pages of marks placed in millimetres. run fires the report
 * handler, takes every pipeline row in order, then runBody and runGroups walk the title, column
 * header, group, detail and summary bands. Each band goes through printBand, which prepares its
 * marks, breaks the page if the band does not fit, places it and runs any sub-reports over rows
 * filtered by a master key. startPage and finishPage frame each page with headers, repeated bands
 * and footers, sharing y_, limit_, bodyTop_ and the repeats_ stack.
 */
#include "framework/report/document.h"
#include "framework/report/format.h"

#include <functional>

namespace korva::report {
namespace {

// Tolerance in millimetres, so rounding in summed positions does not push a band that fits exactly
// onto a new page.
constexpr double Epsilon = 0.001;

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// Group breaks and master keys compare numbers by value (the database gives
// doubles where a table of test rows gives integers) and the rest as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b);
    // Int 3 and double 3.0 match here; int 3 and the text "3" match below, compared as strings.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// The rows a summary adds up: a slice of a report's rows.
struct Scope {
    // Non-owning; the scope covers the half-open range [begin, end) of indices into rows.
    const Pipeline* pipeline = nullptr;
    const std::vector<int>* rows = nullptr;
    size_t begin = 0, end = 0;
};

QVariant aggregate(Aggregate kind, const QString& field, const Scope& scope)
{
    // Count counts every row in the scope, nulls included; the other kinds skip nulls.
    if (kind == Aggregate::Count)
        return int(scope.end - scope.begin);
    double sum = 0;
    int count = 0;
    QVariant best;
    // A null pipeline gives an empty loop: Sum is 0, while Average, Min and Max are null.
    for (size_t i = scope.begin; scope.pipeline && i < scope.end; ++i) {
        const QVariant v = scope.pipeline->value(scope.rows->at(i), field);
        if (isNull(v))
            continue;
        sum += v.toDouble();
        ++count;
        // Min and Max keep the first non-null value and replace it only on a strict ordering, so
        // an unordered pair leaves it in place.
        const auto order = QVariant::compare(v, best);
        if (isNull(best) || (kind == Aggregate::Min && order == QPartialOrdering::Less)
            || (kind == Aggregate::Max && order == QPartialOrdering::Greater))
            best = v;
    }
    switch (kind) {
    case Aggregate::Sum:
        return sum;
    case Aggregate::Average:
        // Divides by the number of non-null values: 2, null, 4 gives 3.
        return count ? QVariant(sum / count) : QVariant();
    default:
        return best;
    }
}

// Horizontal room of the report being printed: a sub-report is narrower.
struct Frame {
    // left is absolute on the paper; width is what band-spanning items and fills stretch to.
    double left = 0, width = 0;
};

// A band made ready for one row: its marks relative to the band's top-left corner, its grown
// height, and the sub-reports to run once it is placed.
struct Prepared {
    bool visible = true;
    double height = 0;
    std::vector<Mark> marks;
    std::vector<SubReportItem*> subs;
};

// A band reprinted under the page headers on each new page while its section is open, with the
// row, scope and frame it first printed with.
struct Repeat {
    Band* band;
    RowRef row;
    Scope scope;
    Frame frame;
};

class Layout {
public:
    explicit Layout(Report& root) : root_(root) {}
    Document run();

private:
    double paperBottom() const { return doc_.paper.height() - root_.margins().bottom(); }
    static bool printsOn(const Band& band, int page, bool last);
    double reservedFooters(int page, bool last) const;
    void startPage();
    void finishPage(bool last);
    void newPage();

    Prepared prepare(Band& band, const RowRef& row, const Scope& scope, const Frame& frame);
    Mark textMark(const TextItem& item, const RowRef& row, const Scope& scope, const Frame& frame,
                  const QFont& font) const;
    Mark itemMark(const Item& item, const RowRef& row, const Scope& scope, const Frame& frame,
                  const QFont& font) const;
    void place(const Prepared& p, const Frame& frame, double y);
    void printBand(Band& band, const RowRef& row, const Scope& scope, const Frame& frame);
    void runSubReports(const Prepared& p, const RowRef& row, const Frame& frame);

    void runBody(Report& report, const std::vector<int>& rows, const Frame& frame);
    void runGroups(Report& report, const std::vector<int>& rows, size_t level, size_t begin, size_t end,
                   const Frame& frame);
    void keepTogether(const std::function<void()>& body);

    Report& root_;
    Document doc_;
    Frame rootFrame_;
    Scope rootScope_;
    RowRef current_; // the row the page header and footer speak of
    // y_ is the next free position on the page; limit_ is the lowest point a body band may reach;
    // bodyTop_ is where the body starts below the headers and repeated bands.
    double y_ = 0, limit_ = 0, bodyTop_ = 0;
    // A stack: each section pushes its band when it opens and pops it when it ends, so nested
    // repeats print outermost first.
    std::vector<Repeat> repeats_;
};

bool Layout::printsOn(const Band& band, int page, bool last)
{
    switch (band.pages()) {
    case PrintOn::AllPages: return true;
    case PrintOn::FirstPageOnly: return page == 1;
    case PrintOn::LastPageOnly: return last;
    case PrintOn::NotFirstPage: return page > 1;
    case PrintOn::NotLastPage: return !last;
    }
    return true;
}

// Room kept at the bottom of a page for its footers. While a page is being
// filled nobody knows whether it is the last, so last-page footers are
// checked once the rows end.
double Layout::reservedFooters(int page, bool last) const
{
    double total = 0;
    for (const auto& f : root_.pageFooters())
        if (f->isVisible() && printsOn(*f, page, last))
            total += f->designHeight();
    return total;
}

void Layout::startPage()
{
    doc_.pages.emplace_back();
    const int page = int(doc_.pages.size());
    y_ = root_.margins().top();
    for (const auto& h : root_.pageHeaders()) {
        // Headers are chosen as if the page were not the last, since that is unknown when a page
        // starts.
        if (!printsOn(*h, page, false))
            continue;
        const Prepared p = prepare(*h, current_, rootScope_, rootFrame_);
        if (!p.visible)
            continue;
        place(p, rootFrame_, y_);
        y_ += p.height;
    }
    // Body bands may reach down to the bottom margin, less the footers that print on a page that
    // is not the last.
    limit_ = paperBottom() - reservedFooters(page, false);
    for (const Repeat& r : repeats_) {
        const Prepared p = prepare(*r.band, r.row, r.scope, r.frame);
        if (!p.visible)
            continue;
        place(p, r.frame, y_);
        y_ += p.height;
    }
    bodyTop_ = y_;
}

void Layout::finishPage(bool last)
{
    const int page = int(doc_.pages.size());
    std::vector<Prepared> footers;
    double total = 0;
    for (const auto& f : root_.pageFooters()) {
        if (!printsOn(*f, page, last))
            continue;
        Prepared p = prepare(*f, current_, rootScope_, rootFrame_);
        if (p.visible) {
            total += p.height;
            footers.push_back(std::move(p));
        }
    }
    // Footers stack downward from this point in their declared order, so the last one ends on the
    // bottom margin.
    double y = paperBottom() - total;
    for (const Prepared& p : footers) {
        place(p, rootFrame_, y);
        y += p.height;
    }
}

void Layout::newPage()
{
    finishPage(false);
    startPage();
}

Document Layout::run()
{
    doc_.title = root_.title();
    doc_.layout = root_.pageLayout();
    doc_.paper = root_.paperSize();
    doc_.printed = root_.printDateTime().value_or(QDateTime::currentDateTime());
    rootFrame_ = {root_.margins().left(), doc_.paper.width() - root_.margins().left() - root_.margins().right()};
    if (root_.handler())
        root_.handler()(root_);
    std::vector<int> rows;
    if (Pipeline* p = root_.pipeline()) {
        p->open();
        for (int r = 0; r < p->rowCount(); ++r)
            rows.push_back(r);
    }
    rootScope_ = {root_.pipeline(), &rows, 0, rows.size()};
    // current_ starts at the first row so that the first page's headers can read it; with no rows
    // it stays invalid.
    if (!rows.empty())
        current_ = RowRef(root_.pipeline(), rows.front());
    startPage();
    runBody(root_, rows, rootFrame_);
    const int page = int(doc_.pages.size());
    // The last-page footers may need more room than was reserved, for example a LastPageOnly
    // footer. If the body overran that room, the final footers go on a fresh page.
    if (y_ > paperBottom() - reservedFooters(page, true) + Epsilon)
        newPage();
    finishPage(true);
    return std::move(doc_);
}

// ---- bands

Mark Layout::textMark(const TextItem& item, const RowRef& row, const Scope& scope, const Frame& frame,
                      const QFont& font) const
{
    Mark m;
    m.font = item.resolvedFont(font);
    m.rect = item.geometry();
    m.align = item.alignment();
    m.color = item.textColor();
    m.fill = item.backgroundColor();
    m.frame = item.hasFrame();
    m.lineHeight = lineHeightMm(m.font);
    // A band-spanning text takes the whole frame width, starting at the band's left edge.
    if (item.spansBand()) {
        m.rect.setLeft(0);
        m.rect.setWidth(frame.width);
    }
    QString text;
    switch (item.source()) {
    case TextItem::Source::Literal: text = item.text(); break;
    case TextItem::Source::Field: text = formatValue(row.value(item.text()), item.displayFormat()); break;
    case TextItem::Source::Summary:
        text = formatValue(aggregate(item.aggregate(), item.text(), scope), item.displayFormat());
        break;
    // A system variable keeps no text here; painting fills it in once the page count is known.
    case TextItem::Source::System: m.variable = item.variable(); break;
    }
    // The width becomes the measured text plus 0.5 mm. Right-aligned text keeps its right edge and
    // grows leftward; other text keeps its left edge.
    if (item.isAutoSize() && !m.variable) {
        const double w = textWidthMm(m.font, text) + 0.5;
        if (item.alignment() & Qt::AlignRight)
            m.rect.setLeft(m.rect.right() - w);
        else
            m.rect.setWidth(w);
    }
    m.lines = item.isWordWrap() ? wrapText(text, m.font, m.rect.width()) : QStringList{text};
    if (item.isWordWrap())
        m.rect.setHeight(std::max(m.rect.height(), m.lines.size() * m.lineHeight));
    return m;
}


Mark Layout::itemMark(const Item& item, const RowRef& row, const Scope& scope, const Frame& frame,
                      const QFont& font) const
{
    Mark m;
    m.rect = item.geometry();
    switch (item.kind()) {
    case Item::Kind::Text:
        return textMark(static_cast<const TextItem&>(item), row, scope, frame, font);
    case Item::Kind::Line: {
        const auto& line = static_cast<const LineItem&>(item);
        m.kind = Mark::Kind::Line;
        // A spanning line runs horizontally across the frame at the height of its start point; its
        // end point is not used.
        m.line = line.spansBand() ? QLineF(0, line.from().y(), frame.width, line.from().y())
                                  : QLineF(line.from(), line.to());
        m.pen = line.penWidth();
        m.color = line.penColor();
        break;
    }
    case Item::Kind::Shape: {
        const auto& shape = static_cast<const ShapeItem&>(item);
        m.kind = Mark::Kind::Shape;
        m.shape = shape.shape();
        m.pen = shape.pen();
        m.color = shape.penColour();
        m.fill = shape.fillColour();
        break;
    }
    case Item::Kind::CheckBox: {
        const auto& box = static_cast<const CheckBoxItem&>(item);
        m.kind = Mark::Kind::CheckBox;
        m.checked = box.isChecked(row.value(box.field()));
        m.pen = 0.25;
        break;
    }
    case Item::Kind::Image: {
        const auto& image = static_cast<const ImageItem&>(item);
        m.kind = Mark::Kind::Image;
        m.image = image.image();
        m.align = image.alignment();
        break;
    }
    case Item::Kind::SubReport:
        break;
    }
    return m;
}

Prepared Layout::prepare(Band& band, const RowRef& row, const Scope& scope, const Frame& frame)
{
    Prepared p;
    // The handler runs before visibility and items are read, so what it sets applies to this
    // print. A repeated band is prepared again on every page, so its handler runs each time.
    if (band.handler())
        band.handler()(band, row);
    p.visible = band.isVisible();
    if (!p.visible)
        return p;
    std::vector<std::pair<Mark, const Item*>> marks;
    for (const auto& item : band.items()) {
        if (!item->isVisible())
            continue;
        if (item->kind() == Item::Kind::SubReport)
            p.subs.push_back(static_cast<SubReportItem*>(item.get()));
        else
            marks.emplace_back(itemMark(*item, row, scope, frame, band.report().font()), item.get());
    }
    // The band grows to hold its wrapped texts, keeping the room it had below them.
    p.height = band.designHeight();
    for (const auto& [m, item] : marks)
        if (m.kind == Mark::Kind::Text)
            p.height = std::max(p.height, m.rect.bottom() + std::max(0.0, band.designHeight() - item->geometry().bottom()));
    const double extra = p.height - band.designHeight();
    if (band.backgroundColor().isValid() && p.height > 0) {
        Mark fill;
        fill.kind = Mark::Kind::Fill;
        fill.rect = QRectF(0, 0, frame.width, p.height);
        fill.fill = band.backgroundColor();
        p.marks.push_back(fill);
    }
    for (auto& [m, item] : marks) {
        // Stretching items grow by the band's extra height; for a line, only its second point
        // moves down.
        if (item->stretchesWithBand() && extra > 0) {
            m.rect.setBottom(m.rect.bottom() + extra);
            m.line.setP2(m.line.p2() + QPointF(0, extra));
        }
        p.marks.push_back(std::move(m));
    }
    return p;
}

void Layout::place(const Prepared& p, const Frame& frame, double y)
{
    auto& page = doc_.pages.back();
    for (Mark m : p.marks) {
        // Copies each mark and moves it from band-relative to absolute paper coordinates.
        m.rect.translate(frame.left, y);
        m.line.translate(frame.left, y);
        page.push_back(std::move(m));
    }
}

void Layout::printBand(Band& band, const RowRef& row, const Scope& scope, const Frame& frame)
{
    // Only rows of the root report update current_, so page headers and footers follow the main
    // report even while a sub-report prints.
    if (&band.report() == &root_ && row.isValid())
        current_ = row;
    const Prepared p = prepare(band, row, scope, frame);
    if (!p.visible)
        return;
    // Breaks only when a band with height overruns the limit and something already sits below the
    // body top. A band taller than the page is therefore placed on an empty page instead of
    // breaking again and again.
    if (p.height > 0 && y_ + p.height > limit_ + Epsilon && y_ > bodyTop_ + Epsilon)
        newPage();
    place(p, frame, y_);
    y_ += p.height;
    // Sub-reports start at the current y_, below the band; their item's vertical position is not
    // used.
    runSubReports(p, row, frame);
}

void Layout::runSubReports(const Prepared& p, const RowRef& row, const Frame& frame)
{
    for (SubReportItem* sub : p.subs) {
        Report& child = sub->report();
        if (child.handler())
            child.handler()(child);
        Pipeline* pipeline = child.pipeline();
        std::vector<int> rows;
        if (pipeline) {
            pipeline->open();
            // With no master field, every child row is kept. Otherwise only rows whose detail
            // field equals the parent row's master value under sameValue are kept.
            const QVariant key = sub->masterField().isEmpty() ? QVariant() : row.value(sub->masterField());
            for (int r = 0; r < pipeline->rowCount(); ++r)
                if (sub->masterField().isEmpty() || sameValue(pipeline->value(r, sub->detailField()), key))
                    rows.push_back(r);
        }
        const QRectF g = sub->geometry();
        // The child frame starts at the item's left inside the parent frame; a width of zero or
        // less takes the rest of the parent's width.
        const Frame inner{frame.left + g.left(), g.width() > 0 ? g.width() : frame.width - g.left()};
        runBody(child, rows, inner);
    }
}

// ---- the rows

void Layout::runBody(Report& report, const std::vector<int>& rows, const Frame& frame)
{
    const Scope all{report.pipeline(), &rows, 0, rows.size()};
    const RowRef first = rows.empty() ? RowRef() : RowRef(report.pipeline(), rows.front());
    const RowRef last = rows.empty() ? RowRef() : RowRef(report.pipeline(), rows.back());
    printBand(report.titleBand(), first, all, frame);
    Band& heads = report.columnHeader();
    // The column header repeats only when it has height or items. It is pushed after its first
    // print, so it reappears only on later pages, and popped after the summary.
    const bool repeat = heads.designHeight() > 0 || !heads.items().empty();
    printBand(heads, first, all, frame);
    if (repeat)
        repeats_.push_back({&heads, first, all, frame});
    runGroups(report, rows, 0, 0, rows.size(), frame);
    printBand(report.summaryBand(), last, all, frame);
    if (repeat)
        repeats_.pop_back();
}

void Layout::runGroups(Report& report, const std::vector<int>& rows, size_t level, size_t begin, size_t end,
                       const Frame& frame)
{
    Pipeline* pipeline = report.pipeline();
    // Past the last group level each row prints a detail band. Its scope is every row of the
    // report, not just the group.
    if (level == report.groups().size()) {
        const Scope all{pipeline, &rows, 0, rows.size()};
        for (size_t i = begin; i < end; ++i)
            printBand(report.detail(), RowRef(pipeline, rows[i]), all, frame);
        return;
    }
    Group& group = *report.groups()[level];
    for (size_t i = begin; i < end;) {
        const QVariant key = pipeline->value(rows[i], group.field());
        size_t j = i + 1;
        // A group is a run of consecutive equal keys, so the rows must arrive sorted by the group
        // field; a key that reappears later starts a new group.
        while (j < end && sameValue(pipeline->value(rows[j], group.field()), key))
            ++j;
        const Scope scope{pipeline, &rows, i, j};
        const RowRef head(pipeline, rows[i]);
        // Captures by reference; i and j stay fixed while body runs, and keepTogether may call it
        // twice.
        auto body = [&] {
            // No break before the first row of the whole row list, or while the page body is still
            // empty.
            if (group.startsNewPage() && i > 0 && y_ > bodyTop_ + Epsilon)
                newPage();
            printBand(group.header(), head, scope, frame);
            if (group.reprintsHeader())
                repeats_.push_back({&group.header(), head, scope, frame});
            runGroups(report, rows, level + 1, i, j, frame);
            if (group.reprintsHeader())
                repeats_.pop_back();
            printBand(group.footer(), RowRef(pipeline, rows[j - 1]), scope, frame);
        };
        if (group.keepsTogether())
            keepTogether(body);
        else
            body();
        i = j;
    }
}

// Lays the group out where it stands; when it crossed a page after starting
// below the top of one, takes it back and lays it out again on a new page.
// Its handlers then run twice.
void Layout::keepTogether(const std::function<void()>& body)
{
    const size_t pages = doc_.pages.size();
    const size_t marks = doc_.pages.back().size();
    const double y = y_, limit = limit_, top = bodyTop_;
    const RowRef current = current_;
    body();
    // Nothing to redo if the group stayed on its page or began at the body top, where a new page
    // would not help.
    if (doc_.pages.size() == pages || y <= top + Epsilon)
        return;
    // Drops the pages and marks the group added, then restores the position, limits and current_
    // before breaking.
    doc_.pages.resize(pages);
    doc_.pages.back().resize(marks);
    y_ = y;
    limit_ = limit;
    bodyTop_ = top;
    current_ = current;
    newPage();
    body();
}

} // namespace

Document layoutReport(Report& report)
{
    return Layout(report).run();
}

} // namespace korva::report
