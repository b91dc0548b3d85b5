#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace korva::db {
class Dataset;
}

namespace korva::framework {

// Connects data-aware controls and grids to a dataset and tells them when to
// show something else: the dataset was opened, closed, scrolled, changed
// state or a row changed.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::Dataset* dataset = nullptr, QObject* parent = nullptr);

    db::Dataset* dataSet() const { return dataset_; }
    void setDataSet(db::Dataset* dataset);

signals:
    // Anything a control shows may have changed.
    void dataChanged();
    // The dataset's rows were replaced (opened, closed, reloaded).
    void dataReset();
    // The current record moved.
    void currentChanged(int row);
    void stateChanged();
    // Single rows, for grids: a row's values changed, a row came in or went
    // out (the current record follows with currentChanged).
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);

private:
    void attach(db::Dataset* dataset);
    void detach();

    db::Dataset* dataset_ = nullptr;
    QMetaObject::Connection connections_[7];
};

// What every data-aware edit offers the forms: writing the text being typed
// to its field without running the exit handler, and the exit handler
// itself (the control's "OnExit"), which the control runs when it loses the
// focus after a change or not.
class DataAwareEdit {
public:
    virtual ~DataAwareEdit() = default;
    // Writes the control's pending text or state to its field; nothing when
    // nothing is pending or the dataset is not editing.
    virtual void commitPending() = 0;
    virtual QWidget* widget() = 0;
    std::function<void(QWidget* sender)> onExit;
};

// The data-aware edit a widget is, if it is one. A part of a control (the
// button of a radio group, the line of a date edit) stands for its control,
// since that is what has the focus when a form asks.
DataAwareEdit* asDataAwareEdit(QWidget* widget);

} // namespace korva::framework
