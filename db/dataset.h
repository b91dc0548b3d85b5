#pragma once

#include "db/query.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class FieldType { String, Float, Date, DateTime, Time, Boolean, Blob };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// The row version a select reads with every row of a table it writes,
// as "cast(x.xmin as text) as versao_registro"; a row read without it (a
// mother order in the order list) is never written.
inline const QString kVersaoRegistro = QStringLiteral("VERSAO_REGISTRO");

// The statements that write a cached dataset back. Parameters named after a
// field take its new value; "OLD_" + a field's name takes the value as the
// database holds it (as read, or as this session wrote it in the open
// transaction). An empty statement writes nothing for that kind of change.
//
// An update object naming a table (see forTable) has its modify and delete
// built per row: the modify sets only the columns whose values changed and
// sends nothing when none did; both touch the row only while it still has
// the version read, so a row another session changed, deleted or re-keyed
// meanwhile is refused (StaleRecord) instead of overwritten. Every modify
// and delete, also a hand-written one, must touch exactly one row.
struct UpdateObject {
    QString modifySql;
    QString insertSql;
    QString deleteSql;

    struct Column {
        QString name;  // the table's column
        QString value; // what it is set to; empty means ":" + name
    };
    QString table; // schema.table; empty for hand-written statements
    QString tag;   // program tag, put behind the first keyword
    QStringList keys;
    std::vector<Column> columns;
    bool deletes = true; // false: deleted rows leave the cache without a statement

    // tag: "/*PRG# 7173*/" or empty; keys and columns are named as the
    // dataset's fields; insertSql stays as written.
    static UpdateObject forTable(const QString& tag, const QString& table, const QStringList& keys,
                                 std::vector<Column> columns, const QString& insertSql);
    // The columns from a comma-separated list of names, each set from the field of its name.
    static std::vector<Column> columnsNamed(const QString& names);
};

class Dataset;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A field of the current record (the one being edited, while editing).
class Field {
public:
    Field(Dataset* dataset, int index) : ds_(dataset), index_(index) {}

    int index() const { return index_; }
    const QString& fieldName() const;
    FieldType dataType() const;

    QVariant value() const;
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    // The value as read from the database, before any change of this session.
    QVariant oldValue() const;

    // A value the screen derives for showing (from a line, a rule): the row
    // takes it as if it had been read, so it neither makes the row modified
    // nor is ever written by itself.
    void setDerived(const QVariant& value);

    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    void setAsString(const QString& text);

private:
    Dataset* ds_;
    int index_;
};

// The module's query component: SQL lines with named parameters, the rows of
// the last open, a current record, browse/edit/insert states, and cached
// updates written back through an update object.
class Dataset : public QObject {
    Q_OBJECT
public:
    using Bookmark = quint64;
    using Handler = std::function<void(Dataset&)>;

    struct Events {
        Handler beforeOpen, afterOpen, beforeClose, afterClose;
        Handler beforeInsert, afterInsert, onNewRecord;
        Handler beforeEdit, afterEdit;
        Handler beforePost, afterPost;
        Handler beforeCancel, afterCancel;
        Handler beforeDelete, afterDelete;
        Handler beforeScroll, afterScroll;
        Handler onStateChange;
    };

    explicit Dataset(Connection* connection = nullptr, const QString& name = {}, QObject* parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }
    QString name() const { return objectName(); }

    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text) { sql_ = text.split(QLatin1Char('\n')); }
    Params& params() { return params_; }
    QVariant& param(const QString& name) { return params_[name]; }

    Events events;
    // Runs after a field of the current record got a new value.
    void setFieldChangeHandler(const QString& field, std::function<void(Field)> handler);

    // Lifecycle.
    void open();
    void close();
    bool active() const { return state_ != DatasetState::Inactive; }
    // Runs the SQL as a statement, without rows; returns the rows touched.
    long execSql();

    // Fields: names are unique (repeats become NAME_1, NAME_2) and found in any case.
    int fieldCount() const { return int(fields_.size()); }
    Field field(int index);
    Field fieldByName(const QString& name);
    std::optional<Field> findField(const QString& name);
    int fieldIndex(const QString& name) const;
    const QString& fieldName(int index) const { return fields_.at(size_t(index)).name; }
    FieldType fieldType(int index) const { return fields_.at(size_t(index)).type; }
    // What the column read allows, when the statement reads a table's column
    // as it is: characters of a text, digits and decimals of a number; -1
    // when unknown (an expression).
    int fieldSize(int index) const { return fields_.at(size_t(index)).size; }
    int fieldPrecision(int index) const { return fields_.at(size_t(index)).precision; }
    int fieldScale(int index) const { return fields_.at(size_t(index)).scale; }

    // Navigation; moving while editing posts the record first.
    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    int recNo() const { return current_ + 1; }
    void setRecNo(int recNo);
    int currentRow() const { return current_; }
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark);

    // Editing.
    DatasetState state() const { return state_; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    // Posts when editing; what the component library called CheckBrowseMode.
    void checkBrowseMode();

    // Cached updates.
    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);
    UpdateObject* updateObject() const { return updateObject_; }
    void setUpdateObject(UpdateObject* update) { updateObject_ = update; }
    // Sends the pending changes: inside the caller's transaction when one is
    // open, otherwise as one transaction of their own (a single statement
    // needs none). They count as applied only once that transaction
    // committed; a rollback or a failed COMMIT leaves them pending, so the
    // next apply sends them again.
    void applyUpdates();
    // Forgets the pending changes; those applied in a transaction still
    // open are forgotten when it commits, and stay pending if it does not.
    void commitUpdates();
    void cancelUpdates();
    bool updatesPending() const { return !pending_.empty(); }
    UpdateStatus updateStatus() const;

    // Controls observing the dataset stop following it until enabled again.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Read access for grids: the edit buffer stands in for the current row.
    QVariant value(int row, int column) const;

signals:
    void stateChanged();
    void currentChanged(int row);
    void dataReset();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);

private:
    friend class Field;
    struct FieldDef {
        QString name;
        QString upper;
        FieldType type;
        int size = -1, precision = -1, scale = -1;
    };
    // Refuses a value its column cannot take, naming the field.
    void checkValue(int column, const QVariant& value) const;
    struct Row {
        quint64 id;
        std::vector<QVariant> values;
        std::vector<QVariant> original; // as read; kept while the row has pending changes
        UpdateStatus status = UpdateStatus::Unmodified;
        int position = 0; // where a deleted row stood, to put it back on cancel
        // Written in the open transaction: what the database holds until it ends.
        bool inTransaction = false;
        std::vector<QVariant> written;
    };
    struct Write {
        std::string sql;
        std::vector<QVariant> values;
        bool oneRow = false;       // a modify or delete: exactly one row or the row is stale
        bool returnsVersion = false;
    };

    void requireActive() const;
    void requireRecord() const;
    bool editing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    void setState(DatasetState state);
    void moveTo(int row);
    void fire(const Handler& handler) { if (handler) handler(*this); }
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant& value);
    void setDerivedValue(int column, const QVariant& value);
    void beginInsert(int position);
    std::optional<Write> statementFor(const Row& row) const;
    std::optional<Write> tableStatement(const Row& row, const std::vector<QVariant>& base) const;
    bool hasWrite(const Row& row) const noexcept;
    void send(Row& row, const Write& write);
    void applyRow(Row& row);
    void transactionEnded(bool committed);
    // Drops from the pending list the rows that no longer hold a change.
    void forgetSettled();
    void takeVersion(Row& row, const QVariant& version);
    Row* findPending(quint64 id);
    void notifyReset();

    Connection* connection_;
    QStringList sql_;
    Params params_;
    std::vector<FieldDef> fields_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    std::vector<quint64> pending_; // ids of changed rows, in the order they changed
    std::vector<QVariant> buffer_;
    QHash<QString, std::function<void(Field)>> fieldHandlers_; // by upper-case name
    DatasetState state_ = DatasetState::Inactive;
    int current_ = -1;
    bool bof_ = true, eof_ = true;
    bool cachedUpdates_ = false;
    UpdateObject* updateObject_ = nullptr;
    int controlsDisabled_ = 0;
    quint64 nextId_ = 1;
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0); // for callbacks that may outlive the dataset
};

// Texts of values as the screens show them: numbers with the locale's
// decimal separator and no grouping, dates "dd/MM/yyyy", date-times with
// the time when it is not midnight.
QString displayText(const QVariant& value, FieldType type);

} // namespace korva::db
