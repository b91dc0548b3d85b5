#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace korva::db {
class Dataset;
}

namespace korva::report {

// Where a report reads its rows: a row count and values by field name, read
// by position so that printing never moves anybody's cursor.
class Pipeline {
public:
    virtual ~Pipeline() = default;
    // Called each time a report or sub-report starts reading; a pipeline
    // over a closed query opens it here.
    virtual void open() {}
    virtual int rowCount() const = 0;
    // Null for an unknown field or a row out of range; names in any case.
    virtual QVariant value(int row, const QString& field) const = 0;
};

// Rows kept in memory: the values of each row in the order of the fields.
class TablePipeline : public Pipeline {
public:
    TablePipeline() = default;
    TablePipeline(const QStringList& fields, std::vector<QVariantList> rows);

    void setFields(const QStringList& fields);
    void addRow(const QVariantList& values);
    void clear() { rows_.clear(); }

    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, const QString& field) const override;

private:
    QHash<QString, int> index_; // by upper-case name
    std::vector<QVariantList> rows_;
};

// A dataset as the report sees it. The dataset stays where its caller left
// it; a row being edited is read as edited. A closed dataset is opened when
// the report starts reading, and left open.
class DatasetPipeline : public Pipeline {
public:
    explicit DatasetPipeline(db::Dataset& dataset) : ds_(dataset) {}

    void open() override;
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;
    db::Dataset& dataset() const { return ds_; }

private:
    db::Dataset& ds_;
};

// The row a band prints for, as its handlers and items read it.
class RowRef {
public:
    RowRef() = default;
    RowRef(const Pipeline* pipeline, int row) : pipeline_(pipeline), row_(row) {}

    bool isValid() const { return pipeline_ && row_ >= 0 && row_ < pipeline_->rowCount(); }
    int row() const { return row_; }
    const Pipeline* pipeline() const { return pipeline_; }
    QVariant value(const QString& field) const { return isValid() ? pipeline_->value(row_, field) : QVariant(); }

private:
    const Pipeline* pipeline_ = nullptr;
    int row_ = -1;
};

} // namespace korva::report
