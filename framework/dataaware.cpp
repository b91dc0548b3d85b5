/*
 * Forwards a dataset's signals through DataSource to the controls bound to it, adding dataChanged
 * wherever what a control shows may differ. It also finds the data-aware edit behind a focused
 * widget. attach stores the seven connections and detach cuts them all. This lets setDataSet swap
 * datasets without the old one reaching the controls, and then emit the full set of reset signals.
 */
#include "framework/dataaware.h"

#include "db/dataset.h"

#include <QWidget>

namespace korva::framework {

DataSource::DataSource(db::Dataset* dataset, QObject* parent) : QObject(parent)
{
    attach(dataset);
}

void DataSource::setDataSet(db::Dataset* dataset)
{
    // Setting the same dataset again emits nothing.
    if (dataset == dataset_)
        return;
    detach();
    attach(dataset);
    emit dataReset();
    // The row is -1 when no dataset is attached.
    emit currentChanged(dataset_ ? dataset_->currentRow() : -1);
    emit stateChanged();
    emit dataChanged();
}

void DataSource::detach()
{
    for (auto& c : connections_)
        QObject::disconnect(c);
    dataset_ = nullptr;
}

void DataSource::attach(db::Dataset* dataset)
{
    dataset_ = dataset;
    if (!dataset)
        return;
    using db::Dataset;
    connections_[0] = connect(dataset, &Dataset::stateChanged, this, [this] {
        emit stateChanged();
        emit dataChanged();
    });
    connections_[1] = connect(dataset, &Dataset::currentChanged, this, [this](int row) {
        emit currentChanged(row);
        emit dataChanged();
    });
    connections_[2] = connect(dataset, &Dataset::dataReset, this, [this] {
        emit dataReset();
        emit dataChanged();
    });
    connections_[3] = connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        emit rowChanged(row);
        // Only a change to the current row raises dataChanged, since single-record controls show
        // only that row; grids listen to rowChanged.
        if (dataset_ && row == dataset_->currentRow())
            emit dataChanged();
    });
    // Insertions and removals pass straight through without dataChanged. The dataset's own
    // currentChanged reports where the current record went.
    connections_[4] = connect(dataset, &Dataset::rowInserted, this, &DataSource::rowInserted);
    connections_[5] = connect(dataset, &Dataset::rowRemoved, this, &DataSource::rowRemoved);
    // A dataset freed before its source leaves the controls showing nothing.
    connections_[6] = connect(dataset, &QObject::destroyed, this, [this] {
        detach();
        emit dataReset();
        emit currentChanged(-1);
        emit dataChanged();
    });
}

DataAwareEdit* asDataAwareEdit(QWidget* widget)
{
    // Walks up the parents, so the line inside a date edit yields the date edit. It stops at the
    // first window, so an edit in an outer window is never returned.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* edit = dynamic_cast<DataAwareEdit*>(w))
            return edit;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace korva::framework
