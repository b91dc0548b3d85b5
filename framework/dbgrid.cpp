/*
 * Qt views that show a dataset model either as a flat table (DBGrid) or as a tree of groups
 * (DBGroupedGrid); both share one styling routine, a header that can draw a row of band captions
 * above the column titles, and a delegate that paints check boxes and "..." buttons and edits
 * through a line edit or a combo box. The flat grid can also carry a footer of column summaries,
 * which is recomputed lazily after every row change. Both views keep their current row and the
 * dataset's current record in step in both directions: currentChanged moves the dataset, the
 * DataSource's currentChanged signal calls followDataset, and a syncing_ flag stops either
 * direction from re-triggering the other. On every model reset, applyColumns reapplies the column
 * widths, column visibility and the DataSource connection.
 */
#include "framework/dbgrid.h"

#include "framework/dbcontrols.h"
#include "module/U_DataModule_Library.h"
#include "module/errors.h"
#include "module/library.h"
#include "module/stylerepository.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <set>

namespace korva::framework {

// Resolves the localizer in two steps: the one given, else the session's cxLocalizer when a data
// module library exists; with neither, the text comes back unchanged.
QString gridText(const QString& original, const module::GridLocalizer* localizer)
{
    if (!localizer)
        if (const TDataModule_Library* session = module::dataModuleLibrary())
            localizer = &session->cxLocalizer;
    return localizer ? localizer->text(original) : original;
}

namespace {

// An empty grid says so in the user's language: the plant's grid
// translation file when it words it, the module's own text otherwise.
QString textoVazio(const module::GridLocalizer* localizer)
{
    const QString original = QStringLiteral("<No data to display>");
    const QString localizado = gridText(original, localizer);
    // A localizer that returns the text unchanged counts as having no wording for it, so the
    // fallback goes through QCoreApplication::translate in the "DBGrid" context.
    return localizado != original ? localizado
                                  : QCoreApplication::translate("DBGrid", "<Nenhum registro para exibir>");
}

} // namespace

namespace {

// A row holds its text or a check box with three pixels above and below.
int rowHeightOf(const QWidget* view)
{
    const int box = view->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view);
    // Example: a font 16 pixels high and a 13-pixel indicator give max(16, 13) + 6 = 22.
    return std::max(view->fontMetrics().height(), box) + 6;
}

// A column is at least as wide as its caption, up to a limit past which
// the caption is cut and the header's tooltip gives it whole.
int columnWidthOf(const QWidget* view, const GridColumn& column)
{
    constexpr int larguraMaxima = 150;
    // Without a caption the configured width is used as it is.
    if (column.caption.isEmpty())
        return column.width;
    const int caption = view->fontMetrics().horizontalAdvance(column.caption) + 12;
    // Example with 12 pixels of padding: a caption 80 pixels wide on a 60-pixel column gives 92; a
    // 200-pixel caption is capped at 150; a configured width of 180 always wins over the capped
    // caption.
    return std::max(column.width, std::min(caption, larguraMaxima));
}

void applyGridStyle(QAbstractItemView* view)
{
    // The style set is fetched once per call and copied into the view's font and palette; later
    // changes to the repository do not reach a grid that is already styled.
    const module::StyleRepository styles = module::windowsStandardStyles();
    view->setFont(styles.Content.font);
    QPalette palette = view->palette();
    // A grid without the focus keeps its selection colours (the "Inactive" style).
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, styles.Content.background);
        palette.setColor(group, QPalette::Text, styles.Content.text);
        palette.setColor(group, QPalette::AlternateBase, styles.ContentEven.background);
        palette.setColor(group, QPalette::Highlight, styles.Selection.background);
        palette.setColor(group, QPalette::HighlightedText, styles.Selection.text);
    }
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is parented to the view, so it is deleted along with it.
    auto* delegate = new GridDelegate(view);
    view->setItemDelegate(delegate);
    // The grid reports a cell's button by dataset row and column.
    QObject::connect(delegate, &GridDelegate::buttonClicked, view, [view](const QModelIndex& index) {
        const int row = index.data(DatasetRowRole).toInt();
        // A negative DatasetRowRole means the cell has no dataset row, and no signal is sent.
        if (row < 0)
            return;
        if (auto* grade = qobject_cast<DBGrid*>(view))
            emit grade->buttonClicked(row, index.column());
        else if (auto* agrupada = qobject_cast<DBGroupedGrid*>(view))
            emit agrupada->buttonClicked(row, agrupada->groupedModel()->sourceColumn(index.column()));
    });
    // A click on an already selected cell, the platform edit key, or any typed character opens the
    // editor; a double click is not in the list.
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    // With tab navigation off, Tab leaves the grid instead of walking its cells.
    view->setTabKeyNavigation(false);
}

// The column Enter moves to: the next visible one in display order, the
// first after the last.
int nextVisibleColumn(const QHeaderView* header, int column, int skipped = -1)
{
    // Works on visual positions, so moved columns are followed in the order they are shown; a
    // column of -1 starts before position 0, so the first step lands on the first visible column.
    const int count = header->count();
    const int visual = column < 0 ? -1 : header->visualIndex(column);
    for (int step = 1; step <= count; ++step) {
        // Example with 4 sections: from visual position 3, step 1 gives (3 + 1 + 4) % 4 = 0,
        // wrapping to the first column; step == count lands back on the starting column itself.
        const int logical = header->logicalIndex((visual + step + count) % count);
        if (!header->isSectionHidden(logical) && logical != skipped)
            return logical;
    }
    // -1 when every section is hidden, or when the only visible one is the skipped one.
    return -1;
}

bool isEnter(const QKeyEvent* event)
{
    // Keypad Enter counts once its KeypadModifier is masked off; any other modifier, such as
    // Shift+Enter, does not match.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The cell editor of a view, when one is open and has the focus.
QWidget* openEditor(const QAbstractItemView* view, bool editing)
{
    QWidget* focus = QApplication::focusWidget();
    // The caller passes whether the view is in EditingState, because state() is protected in
    // QAbstractItemView; the editor is whatever focused widget sits inside the viewport.
    return editing && focus && view->viewport()->isAncestorOf(focus)
        ? focus
        : nullptr;
}

void paintEmptyText(QAbstractItemView* view, const QString& text)
{
    QPainter painter(view->viewport());
    painter.setPen(view->palette().color(QPalette::Text));
    // The text is centred horizontally, 6 pixels below the top of the viewport, in the palette's
    // Text colour.
    painter.drawText(view->viewport()->rect().adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
}

// Moves the dataset to a row the user reached in the grid; false when the
// dataset refused (a record that failed to post), reported already.
bool moveDataset(db::Dataset* ds, int row)
{
    // With no dataset, a negative row, or the row that is already current, there is nothing to
    // move, and that counts as success.
    if (!ds || row < 0 || row == ds->currentRow())
        return true;
    bool moved = false;
    module::guardSlot([&] {
        // setRecNo counts from 1 while grid rows count from 0: grid row 4 becomes record 5.
        ds->setRecNo(row + 1);
        // moved turns true only when setRecNo has returned inside the lambda; if the lambda does
        // not finish, the result stays false.
        moved = true;
    });
    return moved;
}

db::FieldType typeOfValue(const QVariant& value)
{
    // Picks the field type that db::displayText formats a value with; integers, strings and every
    // other type are formatted as String.
    switch (value.typeId()) {
    case QMetaType::Double: return db::FieldType::Float;
    case QMetaType::QDate: return db::FieldType::Date;
    case QMetaType::QDateTime: return db::FieldType::DateTime;
    case QMetaType::QTime: return db::FieldType::Time;
    default: return db::FieldType::String;
    }
}

// F3 in a button-edit cell presses its button.
bool pressionaBotao(QAbstractItemView* view, QKeyEvent* event)
{
    const QModelIndex current = view->currentIndex();
    // Uses the same conditions the delegate checks before drawing a button (ButtonRole set and the
    // cell editable), so F3 does nothing where no button is shown.
    if (event->key() != Qt::Key_F3 || !current.isValid() || !current.data(ButtonRole).toBool()
        || !(current.flags() & Qt::ItemIsEditable))
        return false;
    // The cast relies on the delegate that applyGridStyle installs on every grid.
    emit static_cast<GridDelegate*>(view->itemDelegate())->buttonClicked(current);
    event->accept();
    return true;
}

} // namespace

// --- GridHeaderView -----------------------------------------------------------

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps narrow sections resizable down to 12 pixels.
    setMinimumSectionSize(12);
    setFont(module::windowsStandardStyles().Header.font);
}

void GridHeaderView::setBands(const QStringList& captions)
{
    bands_ = captions;
    if (count() > 0)
        headerDataChanged(orientation(), 0, count() - 1);
    // updateGeometry lets the owning view lay out again for the new header height.
    updateGeometry();
    viewport()->update();
}

int GridHeaderView::bandOf(int logicalIndex) const
{
    // Each column's band index comes from the model's header data under BandRole; with no model or
    // no such data the column belongs to no band (-1).
    const QVariant band = model() ? model()->headerData(logicalIndex, orientation(), BandRole) : QVariant();
    return band.isValid() ? band.toInt() : -1;
}

int GridHeaderView::rowHeight() const
{
    return fontMetrics().height() + 6;
}

int GridHeaderView::bandRowHeight() const
{
    // The band row takes space only when band captions are set.
    return bands_.isEmpty() ? 0 : rowHeight();
}

QRect GridHeaderView::bandRect(int band) const
{
    QRect rect;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i) || bandOf(i) != band)
            continue;
        // Joins the viewport rectangles of the band's visible columns; a band with no visible
        // column yields an empty rectangle.
        rect |= QRect(sectionViewportPosition(i), 0, sectionSize(i), bandRowHeight());
    }
    return rect;
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Example: a font 15 pixels high gives a 21-pixel title row, and 42 pixels in total once bands
    // are set.
    size.setHeight(rowHeight() + bandRowHeight());
    return size;
}

void GridHeaderView::paintBandPart(QPainter* painter, const QRect& rect, int section) const
{
    const module::GridStyle style = module::windowsStandardStyles().BandHeader;
    const int band = bandOf(section);
    // Neighbours in display order tell where the band's cell begins and ends.
    auto neighbourBand = [&](int step) {
        // Walks outward in display order, skipping hidden sections, and returns the band of the
        // first visible neighbour.
        for (int v = visualIndex(section) + step; v >= 0 && v < count(); v += step)
            if (const int l = logicalIndex(v); !isSectionHidden(l))
                return bandOf(l);
        // -2 marks "no neighbour" and can never match a real band or the "no band" value -1.
        return -2;
    };
    // A column outside any band is drawn as its own cell, with edges on both sides.
    const bool first = band < 0 || neighbourBand(-1) != band;
    const bool last = band < 0 || neighbourBand(1) != band;
    painter->fillRect(rect, style.background);
    painter->setPen(Qt::white);
    // White top and left edges over grey bottom and right edges give a raised look; the inner
    // edges between columns of one band are left out, so the band reads as a single cell.
    painter->drawLine(rect.topLeft(), rect.topRight());
    if (first)
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(QColor(0x80, 0x80, 0x80));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (last)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    // A band index past the end of the caption list gives an empty caption, and nothing is drawn.
    const QString caption = band >= 0 ? bands_.value(band) : QString();
    if (caption.isEmpty())
        return;
    // Each column draws its slice of the caption centred over the whole band.
    painter->save();
    // Each section clips to its own rectangle but draws the caption in the whole band's rectangle;
    // once every column has painted, the caption reads whole and centred across the band.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setPen(style.text);
    painter->drawText(bandRect(band), Qt::AlignCenter, caption);
    painter->restore();
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    const module::GridStyle style = module::windowsStandardStyles().Header;
    const int bandHeight = bandRowHeight();
    if (bandHeight > 0)
        paintBandPart(painter, QRect(rect.left(), rect.top(), rect.width(), bandHeight), logicalIndex);
    const QRect title = rect.adjusted(0, bandHeight, 0, 0);
    painter->fillRect(title, style.background);
    painter->setPen(Qt::white);
    painter->drawLine(title.topLeft(), title.topRight());
    painter->drawLine(title.topLeft(), title.bottomLeft());
    painter->setPen(QColor(0x80, 0x80, 0x80));
    painter->drawLine(title.bottomLeft(), title.bottomRight());
    painter->drawLine(title.topRight(), title.bottomRight());
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QRect text = title.adjusted(4, 0, -4, 0);
    painter->setPen(style.text);
    // The caption is cut with an ellipsis to fit the section, less 4 pixels of padding on each
    // side.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    painter->restore();
}

// --- GridDelegate -------------------------------------------------------------

QRect GridDelegate::buttonRect(const QRect& cell)
{
    // The button is a square at the right edge of the cell, at most 20 pixels on a side.
    const int lado = std::min(cell.height(), 20);
    // Example: a cell whose right edge is at 199 and which is 24 pixels high gives a 20-pixel
    // square whose left edge is at 180, 2 pixels below the cell's top.
    return QRect(cell.right() - lado + 1, cell.top() + (cell.height() - lado) / 2, lado, lado);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        // A cell gets a button only when ButtonRole is set and the cell is editable; a read-only
        // cell is drawn plainly.
        if (!index.data(ButtonRole).toBool() || !(index.flags() & Qt::ItemIsEditable)) {
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            // The value keeps clear of the button.
            QStyleOptionViewItem valor(option);
            // The value ends one pixel left of the button.
            valor.rect.setRight(buttonRect(option.rect).left() - 1);
            QStyledItemDelegate::paint(painter, valor, index);
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            QStyleOptionButton botao;
            botao.rect = buttonRect(option.rect);
            botao.text = QStringLiteral("...");
            botao.state = QStyle::State_Enabled | QStyle::State_Raised;
            botao.palette = option.palette;
            style->drawControl(QStyle::CE_PushButton, &botao, painter, widget);
        }
        return;
    }
    // A check-state cell draws its background and selection through the style with the text and
    // the standard indicator removed, then draws its own check box centred in the cell.
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QStyleOptionButton box;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    // Only Qt::Checked draws as checked; a partial state is drawn as unchecked.
    box.state = QStyle::State_Enabled | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are never lower than rowHeightOf, so a check box always fits in them.
    if (option.widget)
        size.setHeight(std::max(size.height(), rowHeightOf(option.widget)));
    return size;
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (index.data(ButtonRole).toBool() && (model->flags(index) & Qt::ItemIsEditable)
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Both the press and the release inside the button are consumed, so neither reaches the
        // base class; the signal fires on the release only.
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                emit buttonClicked(index);
            return true;
        }
    }
    const QVariant state = index.data(Qt::CheckStateRole);
    // Cells without a check state get the default handling.
    if (!state.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    // Returning false on a cell that cannot be checked or is disabled lets the view handle the
    // event.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts only for the left button inside the cell.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // the second click of a double click is no second toggle
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the box from the keyboard.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool checked = state.toInt() == Qt::Checked;
    // Checked becomes Unchecked and any other state becomes Checked; the result is whatever the
    // model's setData reports.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // ChoicesRole holds a list of [value, text] pairs; example: a pair of 5 and "Five" shows
    // "Five" and stores 5 as the item's data.
    const QVariantList choices = index.data(ChoicesRole).toList();
    if (!choices.isEmpty()) {
        auto* combo = new QComboBox(parent);
        for (const QVariant& choice : choices)
            combo->addItem(choice.toList().value(1).toString(), choice.toList().value(0));
        // A choice is the edit: it goes to the record as soon as it is made.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const while the signals are not, hence the const_cast; committing
            // and closing on activated means the choice is saved without waiting for the editor to
            // lose focus.
            emit const_cast<GridDelegate*>(this)->commitData(combo);
            emit const_cast<GridDelegate*>(this)->closeEditor(combo);
        });
        return combo;
    }
    auto* editor = new QLineEdit(parent);
    // Any other cell is edited as text in a frameless line edit.
    editor->setFrame(false);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Choices are matched by their displayed text, each formatted by its own type, so values
        // of different variant types that show the same text still match; with several matches the
        // last one wins, and with none the combo keeps the item it already shows.
        for (int i = 0; i < combo->count(); ++i)
            if (db::displayText(combo->itemData(i), typeOfValue(combo->itemData(i)))
                == db::displayText(value, typeOfValue(value)))
                combo->setCurrentIndex(i);
        return;
    }
    // Any editor that is not a combo box is the QLineEdit made by createEditor.
    static_cast<QLineEdit*>(editor)->setText(db::displayText(value, typeOfValue(value)));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Only a different choice edits the record.
        if (combo->currentIndex() >= 0
            && db::displayText(combo->currentData(), typeOfValue(combo->currentData()))
                   != db::displayText(index.data(Qt::EditRole), typeOfValue(index.data(Qt::EditRole))))
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    // The text is written as a string, and the model is left to convert it.
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

// --- GridFooter ---------------------------------------------------------------

// The summary row under a grid's rows, one sunken cell per summed column.
class GridFooter : public QWidget {
public:
    // The footer is a child of the grid, and DBGrid::updateGeometries places it.
    explicit GridFooter(DBGrid* grid) : QWidget(grid), grid_(grid)
    {
        setFont(module::windowsStandardStyles().Footer.font);
    }

    void setSummaries(std::vector<FooterSummary> summaries)
    {
        summaries_ = std::move(summaries);
        invalidate();
    }
    bool empty() const { return summaries_.empty(); }
    // Marks the sums stale; they are recomputed on the next call to text(), not here.
    void invalidate()
    {
        dirty_ = true;
        update();
    }
    // Only the height is used by the grid: the font height plus 10.
    QSize sizeHint() const override { return {0, fontMetrics().height() + 10}; }
    QString text(int column) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString compute(const FooterSummary& summary) const;

    DBGrid* grid_;
    std::vector<FooterSummary> summaries_;
    // Cache filled from the const text(); one text per summary, in the same order as summaries_.
    mutable std::vector<QString> texts_;
    mutable bool dirty_ = true;
};

QString GridFooter::compute(const FooterSummary& s) const
{
    const DatasetModel* model = grid_->datasetModel();
    if (!model)
        return {};
    // Example: the values 4, null and 10 give 14 over 2 values for Average, so 7; Count gives 3,
    // because it counts every row, nulls included.
    const int rows = model->rowCount();
    double result = 0;
    int counted = 0;
    for (int row = 0; row < rows; ++row) {
        const QVariant value = model->value(row, s.column);
        // Count skips the loop body entirely; the other kinds skip null or invalid values.
        if (s.kind == SummaryKind::Count || value.isNull() || !value.isValid())
            continue;
        const double d = value.toDouble();
        // Min and Max start from the first counted value, so negative data is not compared against
        // the initial 0.
        if (counted == 0 && (s.kind == SummaryKind::Min || s.kind == SummaryKind::Max))
            result = d;
        else if (s.kind == SummaryKind::Min)
            result = std::min(result, d);
        else if (s.kind == SummaryKind::Max)
            result = std::max(result, d);
        else
            result += d;
        ++counted;
    }
    if (s.kind == SummaryKind::Count)
        result = rows;
    else if (s.kind == SummaryKind::Average)
        result = counted ? result / counted : 0;
    return formatFloat(s.format, result);
}

QString GridFooter::text(int column) const
{
    // A single call after invalidate recomputes every summary, not just the one asked for.
    if (dirty_) {
        texts_.clear();
        for (const FooterSummary& s : summaries_)
            texts_.push_back(compute(s));
        dirty_ = false;
    }
    // A column with several summaries shows the first one's text; a column with none gets empty
    // text.
    for (size_t i = 0; i < summaries_.size(); ++i)
        if (summaries_[i].column == column)
            return texts_[i];
    return {};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    const module::GridStyle style = module::windowsStandardStyles().Footer;
    QPainter painter(this);
    painter.fillRect(rect(), style.background);
    for (const FooterSummary& s : summaries_) {
        // A hidden column leaves no cell in the footer.
        if (grid_->isColumnHidden(s.column))
            continue;
        // Cells follow the columns' viewport positions, so they scroll and resize along with the
        // header through the updates connected in setFooterSummaries.
        const QRect cell(grid_->columnViewportPosition(s.column) + 1, 2, grid_->columnWidth(s.column) - 3, height() - 5);
        // Grey top and left edges over white bottom and right edges draw the cell sunken, the
        // reverse of the raised header.
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(Qt::white);
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(style.text);
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text(s.column));
    }
}

// --- DBGrid -------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), header_(new GridHeaderView(this))
{
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    applyGridStyle(this);
    setWordWrap(false);
    // One default height for every row, taken from rowHeightOf, so a check box fits without
    // measuring each row.
    verticalHeader()->setDefaultSectionSize(rowHeightOf(this));
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        // The click reports the column together with the field name that the model gives under
        // FieldNameRole.
        emit titleClicked(column, header_->model()->headerData(column, Qt::Horizontal, FieldNameRole).toString());
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::setDatasetModel(DatasetModel* model)
{
    // Drops every connection from the previous model to this grid, so its resets and row changes
    // stop reaching this grid.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (model) {
        // The grid's read-only flag is pushed into each new model, so setReadOnly may come before
        // or after this call.
        model->setReadOnly(readOnly_);
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // After a reset, the columns are set up again before the current row is followed,
            // since the row's target column depends on which columns are hidden.
            applyColumns();
            followDataset(model_->dataset() ? model_->dataset()->currentRow() : -1);
        });
        // Sums follow every change of the rows.
        const auto invalidate = [this] {
            if (footer_)
                footer_->invalidate();
        };
        connect(model, &QAbstractItemModel::modelReset, this, invalidate);
        connect(model, &QAbstractItemModel::rowsInserted, this, invalidate);
        connect(model, &QAbstractItemModel::rowsRemoved, this, invalidate);
        connect(model, &QAbstractItemModel::dataChanged, this, invalidate);
    }
    applyColumns();
    // Without this, a freshly set model would show no current row until the dataset moves.
    if (model_ && model_->dataset())
        followDataset(model_->dataset()->currentRow());
}

void DBGrid::applyColumns()
{
    // The DataSource connection is remade on every call, so a reset that brings a different data
    // source leaves exactly one connection.
    disconnect(currentConnection_);
    if (!model_)
        return;
    if (DataSource* source = model_->dataSource())
        currentConnection_ = connect(source, &DataSource::currentChanged, this, &DBGrid::followDataset);
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Widths are reset from the column definitions on every model reset, which replaces any
        // width the user dragged.
        setColumnWidth(c, columnWidthOf(this, model_->column(c)));
        setColumnHidden(c, !model_->column(c).visible);
    }
}

void DBGrid::setBands(const QStringList& captions)
{
    header_->setBands(captions);
    // The header's height changes with bands, so the viewport is laid out again.
    updateGeometries();
}

void DBGrid::setReadOnly(bool readOnly)
{
    // The flag is kept for models set later.
    readOnly_ = readOnly;
    if (model_)
        model_->setReadOnly(readOnly);
    viewport()->update();
}

void DBGrid::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
    // Leaving multi-select collapses the selection to the current row.
    if (!multiSelect && selectionModel() && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> DBGrid::selectedRows() const
{
    // A set drops rows covered by more than one selection range and returns them in ascending
    // order.
    std::set<int> rows;
    if (selectionModel())
        for (const QItemSelectionRange& range : selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.insert(row);
    return {rows.begin(), rows.end()};
}

void DBGrid::setFooterSummaries(std::vector<FooterSummary> summaries)
{
    // The footer is created once; horizontal scrolling, resizing or moving a section repaints it
    // so its cells stay under their columns.
    if (!footer_) {
        footer_ = new GridFooter(this);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
        connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
        connect(header_, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    }
    footer_->setSummaries(std::move(summaries));
    footer_->setVisible(!footer_->empty());
    // updateGeometries only sets the bottom margin while the footer is visible, so hiding it
    // resets the margin here.
    if (footer_->empty()) {
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), 0);
    }
    updateGeometries();
}

bool DBGrid::footerVisible() const
{
    return footer_ && !footer_->empty();
}

QString DBGrid::footerText(int column) const
{
    // Without a footer every column's text is empty.
    return footer_ ? footer_->text(column) : QString();
}

void DBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!footerVisible())
        return;
    // The table lays out its margins for the header alone; the footer takes
    // a strip under the rows, above the scroll bar.
    const int height = footer_->sizeHint().height();
    const QMargins m = viewportMargins();
    // The margin is set only when it differs, so repeated layout passes do not keep resetting it.
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    // Example: a footer 23 pixels high sits right under the viewport's last pixel, just as wide as
    // the viewport, in the 23-pixel bottom margin.
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}

void DBGrid::setLocalizer(const module::GridLocalizer* localizer)
{
    localizer_ = localizer;
    // Repaints so the empty-grid text uses the new localizer.
    viewport()->update();
}

void DBGrid::commitPending()
{
    // Writes the open editor's text to the model and closes it; nothing happens when no editor is
    // open or the focus is outside the viewport.
    if (QWidget* editor = openEditor(this, state() == EditingState)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QString DBGrid::emptyText() const
{
    return textoVazio(localizer_);
}

void DBGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The message is painted over the empty viewport after the table's own painting.
    if (model() && model()->rowCount() == 0)
        paintEmptyText(this, emptyText());
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (pressionaBotao(this, event))
        return;
    // Enter outside editing only moves the current cell to the next visible column of the same
    // row, wrapping to the first; the row and the selection stay as they are.
    if (isEnter(event) && state() != EditingState && model_ && model_->rowCount() > 0) {
        const QModelIndex current = currentIndex();
        // Without a current cell, the row is the dataset's current row, raised to 0 when that is
        // -1.
        const int row = current.isValid() ? current.row() : std::max(0, model_->dataset()->currentRow());
        const int column = nextVisibleColumn(header_, current.isValid() ? current.column() : -1);
        if (column >= 0)
            selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid() || !model_)
        return;
    // While syncing_ is set, the dataset's currentChanged signal reaches followDataset and returns
    // at once, so the grid is not moved back mid-move.
    syncing_ = true;
    const bool moved = moveDataset(model_->dataset(), current.row());
    syncing_ = false;
    if (!moved)
        followDataset(model_->dataset()->currentRow());
}

void DBGrid::followDataset(int row)
{
    if (syncing_ || !model_ || !selectionModel())
        return;
    syncing_ = true;
    // A row outside the model, such as -1 from an empty dataset, leaves the grid with no current
    // cell.
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        const QModelIndex current = currentIndex();
        // The current column is kept when it is visible, otherwise the first visible column is
        // used; max(column, 0) covers the -1 given when every column is hidden.
        const int column = current.isValid() && !isColumnHidden(current.column()) ? current.column()
                                                                                   : nextVisibleColumn(header_, -1);
        const QModelIndex target = model_->index(row, std::max(column, 0));
        // A row already among several selected keeps the selection as it is.
        const auto command = selectionMode() == ExtendedSelection && selectionModel()->isRowSelected(row, {})
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        // syncing_ is still set here, so the currentChanged this triggers does not move the
        // dataset back.
        selectionModel()->setCurrentIndex(target, command);
        scrollTo(target);
    }
    syncing_ = false;
}

// --- DBGroupedGrid --------------------------------------------------------

DBGroupedGrid::DBGroupedGrid(QWidget* parent) : QTreeView(parent), header_(new GridHeaderView(this))
{
    setHeader(header_);
    // Without stretching, the last column keeps the width applyColumns gives it.
    header_->setStretchLastSection(false);
    applyGridStyle(this);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // The group column's width in applyColumns is derived from this indentation.
    setIndentation(16);
    setWordWrap(false);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        const int source = grouped_ ? grouped_->sourceColumn(column) : -1;
        // A view column without a source column sends no titleClicked.
        if (source >= 0)
            emit titleClicked(source, source_->column(source).fieldName);
    });
}

void DBGroupedGrid::setDatasetModel(DatasetModel* model)
{
    GroupedDatasetModel* old = grouped_;
    source_ = model;
    // The new grouped model is a child of this view.
    grouped_ = model ? new GroupedDatasetModel(model, this) : nullptr;
    setModel(grouped_);
    // The old model is deleted only after the view points at the new one, so the view never holds
    // a deleted model.
    delete old;
    if (grouped_) {
        model->setReadOnly(readOnly_);
        // Group expansion is saved by path before a reset and restored by path after it, since the
        // tree's indexes do not survive the reset.
        connect(grouped_, &QAbstractItemModel::modelAboutToBeReset, this, &DBGroupedGrid::rememberExpanded);
        connect(grouped_, &QAbstractItemModel::modelReset, this, [this] {
            // Columns are set up first, then the groups are reopened, then the current row is
            // followed inside the reopened tree.
            applyColumns();
            restoreExpanded();
            followDataset(source_->dataset() ? source_->dataset()->currentRow() : -1);
        });
    }
    applyColumns();
    if (source_ && source_->dataset())
        followDataset(source_->dataset()->currentRow());
}

void DBGroupedGrid::applyColumns()
{
    disconnect(currentConnection_);
    if (!grouped_)
        return;
    if (DataSource* source = source_->dataSource())
        currentConnection_ = connect(source, &DataSource::currentChanged, this, &DBGroupedGrid::followDataset);
    // The group column is as wide as the deepest rows are indented.
    const int levels = grouped_->groupLevels();
    // With no group levels the tree draws no root decoration and hides the group column.
    setRootIsDecorated(levels > 0);
    setColumnHidden(0, levels == 0);
    // Example: an indentation of 16 and 2 levels give 16 * 3 + 2 = 50 pixels.
    setColumnWidth(0, indentation() * (levels + 1) + 2);
    for (int c = 1; c < grouped_->columnCount(); ++c) {
        // View column c maps to a dataset column through sourceColumn; view column 0 is the group
        // column and is handled above.
        const GridColumn& column = source_->column(grouped_->sourceColumn(c));
        setColumnWidth(c, columnWidthOf(this, column));
        setColumnHidden(c, !column.visible);
    }
    // Group rows are spanned again after every reset, because spans belong to rows that a reset
    // replaces.
    spanGroups({});
}

void DBGroupedGrid::spanGroups(const QModelIndex& parent)
{
    for (int row = 0; row < grouped_->rowCount(parent); ++row) {
        const QModelIndex index = grouped_->index(row, 0, parent);
        if (!grouped_->isGroup(index))
            return; // the rows of a group are all leaves
        // A group row spans every column, so its label is not cut to the group column's width; the
        // recursion goes one level deeper per group level.
        setFirstColumnSpanned(row, parent, true);
        spanGroups(index);
    }
}

void DBGroupedGrid::rememberExpanded()
{
    expanded_.clear();
    // std::function lets the lambda call itself; every expanded group is recorded at any depth,
    // even one inside a collapsed parent.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < grouped_->rowCount(parent); ++row) {
            const QModelIndex index = grouped_->index(row, 0, parent);
            if (!grouped_->isGroup(index))
                return;
            if (isExpanded(index))
                expanded_.push_back(grouped_->groupPath(index));
            walk(index);
        }
    };
    walk({});
}

void DBGroupedGrid::restoreExpanded()
{
    for (const QStringList& path : expanded_)
        if (const QModelIndex index = grouped_->indexOfGroupPath(path); index.isValid())
            expand(index);
    // Paths are cleared after use, so a later reset starts from a fresh record.
    expanded_.clear();
}

void DBGroupedGrid::setBands(const QStringList& captions)
{
    header_->setBands(captions);
    // The header's height changes with bands, so the view is laid out again.
    updateGeometries();
}

void DBGroupedGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The flag is kept for models set later.
    if (source_)
        source_->setReadOnly(readOnly);
    viewport()->update();
}

void DBGroupedGrid::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
    // Leaving multi-select collapses the selection to the current row.
    if (!multiSelect && selectionModel() && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> DBGroupedGrid::selectedRows() const
{
    std::set<int> rows;
    if (selectionModel() && grouped_)
        for (const QItemSelectionRange& range : selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (const int d = grouped_->datasetRow(grouped_->index(row, 0, range.parent())); d >= 0)
                    rows.insert(d);
    return {rows.begin(), rows.end()};
}

void DBGroupedGrid::commitPending()
{
    // Writes the open editor's text to the model and closes it; nothing happens when no editor is
    // open.
    if (QWidget* editor = openEditor(this, state() == EditingState)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QString DBGroupedGrid::emptyText() const
{
    return textoVazio(localizer_);
}

void DBGroupedGrid::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // Only top-level rows are counted: a tree with no rows at its root shows the empty text.
    if (model() && model()->rowCount() == 0)
        paintEmptyText(this, emptyText());
}

void DBGroupedGrid::keyPressEvent(QKeyEvent* event)
{
    if (pressionaBotao(this, event))
        return;
    const QModelIndex current = currentIndex();
    if (isEnter(event) && state() != EditingState && grouped_ && current.isValid()) {
        // Enter on a group row opens or closes it; on a data row it moves to the next visible
        // column, passing over the group column 0.
        if (grouped_->isGroup(current)) {
            setExpanded(current, !isExpanded(current));
        } else if (const int column = nextVisibleColumn(header_, current.column(), 0); column >= 0) {
            selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
        }
        event->accept();
        return;
    }
    // With no current cell, Enter falls through to the tree's own handling.
    QTreeView::keyPressEvent(event);
}

void DBGroupedGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (syncing_ || !grouped_)
        return;
    const int row = grouped_->datasetRow(current);
    // The dataset stays where it is.
    if (row < 0)
        return; // a group row: the dataset stays where it is
    syncing_ = true;
    // syncing_ stops the dataset's currentChanged from steering the tree back during the move.
    const bool moved = moveDataset(source_->dataset(), row);
    syncing_ = false;
    if (!moved)
        followDataset(source_->dataset()->currentRow());
}

void DBGroupedGrid::followDataset(int row)
{
    if (syncing_ || !grouped_ || !selectionModel())
        return;
    const QModelIndex current = currentIndex();
    // The current column is kept when it is a data column; otherwise the first visible column
    // after the group column is used.
    const int column = current.isValid() && current.column() > 0 ? current.column() : nextVisibleColumn(header_, 0, 0);
    const QModelIndex target = grouped_->indexOfRow(row, std::max(column, 0));
    // A row the tree cannot place leaves the current index as it is.
    if (!target.isValid())
        return;
    syncing_ = true;
    // In multi-select, a target that is already selected keeps the selection unchanged.
    const auto command = selectionMode() == ExtendedSelection && selectionModel()->isSelected(target)
        ? QItemSelectionModel::NoUpdate
        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // Collapsed groups stay collapsed (the view would open them to show the
    // current row); the screens expand what they want seen.
    const bool autoScrolling = hasAutoScroll();
    // Auto-scroll is switched off only around setCurrentIndex and then restored to what it was.
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(target, command);
    setAutoScroll(autoScrolling);
    bool visible = true;
    // The target counts as visible only when every one of its ancestors is expanded.
    for (QModelIndex p = target.parent(); p.isValid() && visible; p = p.parent())
        visible = isExpanded(p);
    if (visible)
        scrollTo(target);
    syncing_ = false;
}

} // namespace korva::framework
