/*
 * Binds a dataset to a week planner. The source registers itself as the planner's item source,
 * listens to the data source's signals, and turns each row into one item through the configured
 * field names and look. Every setter rebuilds all items, a changed row updates only its own item,
 * and picking an item moves the dataset's current record to that row.
 */
#include "scheduling/planner/dbweeksource.h"

#include "db/dataset.h"
#include "module/errors.h"

namespace korva::scheduling {

namespace {

// An empty or unknown field name gives a null value without reading the dataset.
QVariant read(const db::Dataset& dataset, int row, const QString& field)
{
    const int column = field.isEmpty() ? -1 : dataset.fieldIndex(field);
    return column < 0 ? QVariant() : dataset.value(row, column);
}

} // namespace

DBWeekSource::DBWeekSource(QObject* parent) : QObject(parent) {}

DBWeekSource::~DBWeekSource()
{
    // Unhooks from the planner so that it keeps no pointer to a destroyed source.
    if (planner_)
        planner_->setItemSource(nullptr);
}

void DBWeekSource::setPlanner(WeekPlanner* planner)
{
    // Releases the previous planner before the new one takes this source.
    if (planner_)
        planner_->setItemSource(nullptr);
    planner_ = planner;
    if (planner_)
        planner_->setItemSource(this);
    refresh();
}

void DBWeekSource::setDataSource(framework::DataSource* source)
{
    // Drops every connection from the old source to this object.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        using framework::DataSource;
        connect(source_, &DataSource::dataReset, this, &DBWeekSource::refresh);
        connect(source_, &DataSource::rowInserted, this, &DBWeekSource::refresh);
        connect(source_, &DataSource::rowRemoved, this, &DBWeekSource::refresh);
        connect(source_, &DataSource::rowChanged, this, &DBWeekSource::rowChanged);
    }
    refresh();
}

void DBWeekSource::setFields(const Fields& fields)
{
    fields_ = fields;
    refresh();
}

void DBWeekSource::setLook(Look look)
{
    look_ = std::move(look);
    refresh();
}

void DBWeekSource::setActive(bool active)
{
    // An unchanged state skips the rebuild.
    if (active_ == active)
        return;
    active_ = active;
    refresh();
}

db::Dataset* DBWeekSource::dataset() const
{
    return source_ ? source_->dataSet() : nullptr;
}

PlannerItem DBWeekSource::itemOf(const db::Dataset& dataset, int row) const
{
    PlannerItem item;
    item.row = row;
    item.key = read(dataset, row, fields_.key);
    item.date = read(dataset, row, fields_.start).toDate();
    const QVariant position = read(dataset, row, fields_.position);
    // A null position reads as 0, and a fractional one is truncated, so 2.7 becomes 2.
    item.position = position.isNull() ? 0 : int(position.toDouble());
    item.text = read(dataset, row, fields_.text).toString();
    if (look_)
        item.look = look_(dataset, row);
    return item;
}

// Rows are few hundred at most and change rarely; building them all again
// is simpler than following every insertion and removal.
void DBWeekSource::refresh()
{
    if (!planner_)
        return;
    const db::Dataset* ds = dataset();
    // An inactive source, a missing dataset or a closed dataset leaves the planner empty.
    if (!active_ || !ds || !ds->active()) {
        planner_->clearItems();
        return;
    }
    QList<PlannerItem> items;
    items.reserve(ds->recordCount());
    for (int row = 0; row < ds->recordCount(); ++row)
        items.append(itemOf(*ds, row));
    planner_->setItems(std::move(items));
}

void DBWeekSource::rowChanged(int row)
{
    const db::Dataset* ds = dataset();
    if (!planner_ || !active_ || !ds || row < 0 || row >= ds->recordCount())
        return;
    // A row that the planner has no item for yet forces a full rebuild.
    if (row >= planner_->items().size()) {
        refresh();
        return;
    }
    planner_->setItem(row, itemOf(*ds, row));
}

bool DBWeekSource::followSelection(const PlannerItem& item)
{
    db::Dataset* ds = dataset();
    if (!active_ || !ds || !ds->active() || item.row < 0 || item.row >= ds->recordCount())
        return true;
    bool moved = false;
    // Leaving a row being edited posts it, and the post may be refused.
    module::guardSlot([&] {
        // setRecNo counts from 1 while rows count from 0. Success is judged by the row where the
        // dataset actually ended up.
        ds->setRecNo(item.row + 1);
        moved = ds->currentRow() == item.row;
    });
    return moved;
}

} // namespace korva::scheduling
