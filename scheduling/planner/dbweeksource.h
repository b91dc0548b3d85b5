#pragma once

#include "framework/dataaware.h"
#include "scheduling/planner/weekplanner.h"

#include <QObject>
#include <QPointer>

#include <functional>


namespace korva::scheduling {

// Feeds a week planner from the rows of a dataset, through its data source:
// one item per row, rebuilt when the rows are replaced, inserted or removed
// and item by item when a row changes. Picking an item moves the dataset to
// its row first. Rows without a start date stay off the board.
class DBWeekSource : public QObject, public PlannerItemSource {
    Q_OBJECT
public:
    // Names of the dataset's fields; a name the dataset lacks reads as null.
    struct Fields {
        QString key;      // ID_TABELA_PCP
        QString start;    // DATA_PROGRAMACAO; the item's day
        QString position; // CAMPO_RESOURCE; null as 0
        QString text;     // NUMERO_DESCRICAO_OP
    };
    using Look = std::function<ItemLook(const db::Dataset& dataset, int row)>;

    explicit DBWeekSource(QObject* parent = nullptr);
    ~DBWeekSource() override;

    void setPlanner(WeekPlanner* planner);
    WeekPlanner* planner() const { return planner_; }
    void setDataSource(framework::DataSource* source);
    framework::DataSource* dataSource() const { return source_; }
    void setFields(const Fields& fields);
    const Fields& fields() const { return fields_; }
    // Without a look every item takes the planner's plain one.
    void setLook(Look look);

    // An inactive source leaves the planner empty (industrialised lines).
    void setActive(bool active);
    bool isActive() const { return active_; }
    // Builds every item again from the dataset.
    void refresh();
    // The item a row of the dataset becomes.
    PlannerItem itemOf(const db::Dataset& dataset, int row) const;

    // Moves the dataset to the item's row; false when it could not (a pending
    // edit was refused), the failure having gone to the error handling.
    bool followSelection(const PlannerItem& item) override;

private:
    db::Dataset* dataset() const;
    void rowChanged(int row);

    QPointer<WeekPlanner> planner_;
    QPointer<framework::DataSource> source_;
    Fields fields_;
    Look look_;
    bool active_ = true;
};

} // namespace korva::scheduling
