/*
 * Implements the two row sources. The in-memory table finds columns through an index of
 * upper-cased names; the dataset wrapper opens its dataset if needed and reads by row position.
 * Both give null for an unknown field or a row out of range.
 */
#include "framework/report/pipeline.h"

#include "db/dataset.h"

namespace korva::report {

TablePipeline::TablePipeline(const QStringList& fields, std::vector<QVariantList> rows)
    : rows_(std::move(rows))
{
    setFields(fields);
}

void TablePipeline::setFields(const QStringList& fields)
{
    index_.clear();
    for (int i = 0; i < fields.size(); ++i)
        index_.insert(fields.at(i).toUpper(), i);
}

void TablePipeline::addRow(const QVariantList& values)
{
    rows_.push_back(values);
}

QVariant TablePipeline::value(int row, const QString& field) const
{
    const auto it = index_.constFind(field.toUpper());
    if (it == index_.cend() || row < 0 || row >= rowCount())
        return {};
    const QVariantList& values = rows_.at(size_t(row));
    // A row shorter than the field list reads as null in its missing columns.
    return *it < values.size() ? values.at(*it) : QVariant();
}

void DatasetPipeline::open()
{
    if (!ds_.active())
        ds_.open();
}

int DatasetPipeline::rowCount() const
{
    return ds_.active() ? ds_.recordCount() : 0;
}

QVariant DatasetPipeline::value(int row, const QString& field) const
{
    const int column = ds_.active() ? ds_.fieldIndex(field) : -1;
    if (column < 0 || row < 0 || row >= ds_.recordCount())
        return {};
    return ds_.value(row, column);
}

} // namespace korva::report
