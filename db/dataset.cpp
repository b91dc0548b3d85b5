/*
 * Loads a query's result into an in-memory list of rows with a current position, an edit buffer
 * and an update status per row, and writes changes back through the same Connection. open()
 * streams the rows through Connection::execRows and converts the server's text with parseValue.
 * Field values are views that read and write through the dataset's currentValue and
 * setCurrentValue. post() either queues a change for applyUpdates (cached updates) or sends it at
 * once through applyRow, and statementFor and tableStatement turn a row into SQL. Rows written
 * inside a transaction stay marked until the Connection's transaction-end callback settles them in
 * transactionEnded, and table writes are checked against the row version compared with xmin.
 */
#include "db/dataset.h"

#include "core/typednumber.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

namespace korva::db {

namespace {

// Maps a column's type id from the server onto FieldType. Every id not listed, including unknown
// ones, reads as String, so its value stays the server's text. All the numeric ids land in Float,
// so integers also become doubles.
FieldType typeOf(Oid oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20: case 21: case 23: case 26: case 700: case 701: case 1700: return FieldType::Float;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    case 1083: case 1266: return FieldType::Time;
    case 17: return FieldType::Blob;
    default: return FieldType::String;
    }
}

// Adds up n ASCII digits with no check of any kind, so callers must pass fixed offsets into ISO
// text. For example, "0042" with n = 4 gives 42, and "05" with n = 2 gives 5.
int digits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// Values arrive as the server's text in ISO date style.
QVariant parseValue(const char* text, int length, FieldType type)
{
    switch (type) {
    case FieldType::Float: {
        double d = 0;
        // from_chars reads the C form whatever the QLocale is. Text it cannot read becomes a null
        // QVariant rather than 0.
        const auto r = std::from_chars(text, text + length, d);
        if (r.ec != std::errc())
            return QVariant();
        return d;
    }
    case FieldType::Boolean:
        // The server's text form of a boolean starts with 't' for true, so any other first
        // character reads as false.
        return text[0] == 't';
    case FieldType::Date:
        if (length < 10 || text[4] != '-')
            return QVariant(); // infinity and the like
        // Year, month and day sit at offsets 0, 5 and 8 of "YYYY-MM-DD".
        return QDate(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    case FieldType::DateTime: {
        if (length < 19 || text[4] != '-')
            return QVariant();
        // The date part uses the same offsets as Date. Hours, minutes and seconds follow at 11, 14
        // and 17.
        const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
        int ms = 0;
        // Only the first three digits of a fraction count, scaled to milliseconds. ".5" gives n =
        // 1 and 5 * 100 = 500 ms, while ".123456" stops at n = 3 and gives 123. Nothing after the
        // fraction is read.
        if (length > 20 && text[19] == '.') {
            int n = 0;
            while (20 + n < length && n < 3 && std::isdigit(static_cast<unsigned char>(text[20 + n])))
                ++n;
            ms = digits(text + 20, n) * (n == 1 ? 100 : n == 2 ? 10 : 1);
        }
        return QDateTime(date, QTime(digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2), ms));
    }
    case FieldType::Time:
        // Hours, minutes and seconds at fixed offsets. A fraction or zone after them is not read.
        return QTime(digits(text, 2), digits(text + 3, 2), digits(text + 6, 2));
    case FieldType::Blob:
        // Hex output that starts with a backslash and 'x' is decoded to bytes. Any other text is
        // kept byte for byte.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QByteArray::fromHex(QByteArray(text + 2, length - 2));
        return QByteArray(text, length);
    case FieldType::String:
        break;
    }
    // String and any type that falls through the switch arrive here as UTF-8 text.
    return QString::fromUtf8(text, length);
}

// The limits of a column as the server describes it: varchar(n) and
// char(n) carry n + 4, numeric(p, s) carries (p << 16 | s) + 4.
template <class Def>
Def describe(const QString& name, FieldType type, Oid oid, int fmod)
{
    // The name goes in twice, as both display name and lookup form. Names from uniqueFieldNames
    // are already upper case, which is what fieldIndex compares against.
    Def def{name, name, type};
    // A modifier below 4 (no declared limit) leaves the defaults. For numeric(10, 2), fmod is
    // 655366: minus 4 gives 655362, shifting it right by 16 gives precision 10, and masking gives
    // scale 2. A text column declared with 30 arrives as 34 and gets size 30.
    if (fmod < 4)
        return def;
    if (oid == 1043 || oid == 1042)
        def.size = fmod - 4;
    else if (oid == 1700) {
        def.precision = ((fmod - 4) >> 16) & 0xffff;
        def.scale = (fmod - 4) & 0x7ff;
    }
    return def;
}

// Names in capitals; a repeated name gets _1, _2... as the components did.
std::vector<QString> uniqueFieldNames(const PGresult* res)
{
    // A name already taken gets the lowest free suffix. Three columns id, ID and id become ID,
    // ID_1 and ID_2, because the third tries ID and ID_1 before settling on ID_2.
    std::vector<QString> names;
    for (int c = 0; c < PQnfields(res); ++c) {
        const QString base = QString::fromUtf8(PQfname(res, c)).toUpper();
        QString unique = base;
        for (int k = 1; std::find(names.begin(), names.end(), unique) != names.end(); ++k)
            unique = base + QLatin1Char('_') + QString::number(k);
        names.push_back(unique);
    }
    return names;
}

// Columns are read by position, so types must come from the same statement's columns. An SQL NULL
// becomes a default QVariant, as does text parseValue rejects.
std::vector<QVariant> readValues(const PGresult* res, int row, const std::vector<FieldType>& types)
{
    std::vector<QVariant> values;
    values.reserve(types.size());
    for (int c = 0; c < int(types.size()); ++c) {
        if (PQgetisnull(res, row, c))
            values.emplace_back();
        else
            values.push_back(parseValue(PQgetvalue(res, row, c), PQgetlength(res, row, c), types[size_t(c)]));
    }
    return values;
}

// to_chars gives the shortest text that reads back as the same double, so 3.0 prints as "3". The
// '.' is then swapped for the user's decimal point, so 1.5 shows as "1,5" under a comma locale.
QString formatNumber(double d)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        s.replace(QLatin1Char('.'), point);
    return s;
}

// Used by locate. A null matches only a null. With partialKey, the row's text x matches when it
// starts with the searched y: "ABC" matches "AB". Floats compare as doubles, and other types by
// QVariant equality.
bool sameValue(const QVariant& a, const QVariant& b, FieldType type, const LocateOptions& options)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    switch (type) {
    case FieldType::Float:
        return a.toDouble() == b.toDouble();
    case FieldType::String: {
        const QString x = a.toString(), y = b.toString();
        const auto cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.partialKey ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
    }
    default:
        return a == b;
    }
}

// Equal as stored: no text and empty text are one (both travel as NULL), and
// numbers compare by value whatever type a control handed in.
bool sameStored(const QVariant& a, const QVariant& b)
{
    // Null, invalid and empty QString count as one value, so a cleared field and a field typed
    // empty never differ.
    const auto blank = [](const QVariant& v) {
        return v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
    };
    if (blank(a) || blank(b))
        return blank(a) && blank(b);
    // Bool counts as a number here, so true equals an int 1 and a double 1.0.
    const auto numeric = [](const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    if (numeric(a) && numeric(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

// Rows of different length are never equal, so an empty original or written list never matches the
// row's values.
bool sameRow(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameStored(a[i], b[i]))
            return false;
    return true;
}

} // namespace

// Names a table, so statementFor builds updates and deletes through tableStatement from the keys
// and columns. Inserts still use insertSql.
UpdateObject UpdateObject::forTable(const QString& tag, const QString& table, const QStringList& keys,
                                    std::vector<Column> columns, const QString& insertSql)
{
    UpdateObject u;
    u.tag = tag;
    u.table = table;
    u.keys = keys;
    u.columns = std::move(columns);
    u.insertSql = insertSql;
    return u;
}

// Splits on commas and skips empty parts, so "A, B,,C" gives three columns A, B and C. Each has an
// empty value, which tableStatement turns into ":A" and so on.
std::vector<UpdateObject::Column> UpdateObject::columnsNamed(const QString& names)
{
    std::vector<Column> columns;
    for (const QString& n : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns.push_back({n.trimmed(), QString()});
    return columns;
}

// Null and invalid values show as empty text. A DateTime at exactly midnight shows as a date only,
// and booleans show as "True" or "False".
QString displayText(const QVariant& value, FieldType type)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case FieldType::Float:
        return formatNumber(value.toDouble());
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                         : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// --- Field ----------------------------------------------------------------

const QString& Field::fieldName() const { return ds_->fields_.at(size_t(index_)).name; }
// A Field keeps only its dataset and column index, and each accessor reads the dataset at call
// time. A Field taken before a reopen therefore refers to whatever column now has that index, and
// at() throws past the end.
FieldType Field::dataType() const { return ds_->fields_.at(size_t(index_)).type; }
QVariant Field::value() const { return ds_->currentValue(index_); }
// Goes through setCurrentValue, so it throws outside Edit or Insert state and runs the column's
// change handler.
void Field::setValue(const QVariant& value) { ds_->setCurrentValue(index_, value); }
bool Field::isNull() const { return value().isNull(); }
void Field::setDerived(const QVariant& value) { ds_->setDerivedValue(index_, value); }

// A row being inserted, or one inserted in the cache, has no old value. A cached Modified row
// gives its original. Otherwise the stored value is returned, not the edit buffer.
QVariant Field::oldValue() const
{
    ds_->requireRecord();
    const auto& row = ds_->rows_.at(size_t(ds_->current_));
    if (row.status == UpdateStatus::Inserted || ds_->state_ == DatasetState::Insert)
        return {};
    return row.status == UpdateStatus::Modified ? row.original.at(size_t(index_)) : row.values.at(size_t(index_));
}

QString Field::asString() const { return displayText(value(), dataType()); }

// Null reads as 0. Text is first read in the C form and must be consumed whole, so "1.5" passes
// here. "1,5" falls through to typedNumber, which reads the user's form. Anything else throws
// InvalidValue.
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        // Text the database gave is in its own form; text a user typed, in theirs.
        const std::string text = v.toString().trimmed().toStdString();
        double d = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty())
            return d;
        if (const auto typed = korva::core::typedNumber(v.toString()))
            return *typed;
        throw InvalidValue(QStringLiteral("\"%1\" não é um número válido para o campo %2.")
                               .arg(v.toString(), fieldName())
                               .toStdString());
    }
    return v.toDouble();
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int Field::asInteger() const { return int(std::llround(asFloat())); }
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A Date value is promoted to the start of that day in local time.
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}
bool Field::asBoolean() const
{
    const QVariant v = value();
    // A Float field is true when non-zero: 0.0 is false and 2 is true.
    return dataType() == FieldType::Float ? v.toDouble() != 0 : v.toBool();
}

void Field::setAsString(const QString& text)
{
    // Empty text clears the field instead of being parsed.
    if (text.isEmpty()) {
        clear();
        return;
    }
    switch (dataType()) {
    case FieldType::Float: {
        // typedNumber reads the number in the form a user types it. Text it cannot read throws
        // InvalidValue before anything is stored.
        const std::optional<double> d = korva::core::typedNumber(text);
        if (!d)
            throw InvalidValue(QStringLiteral("\"%1\" não é um número válido para o campo %2.")
                                   .arg(text, fieldName())
                                   .toStdString());
        // When fieldScale reports 0, a value with a fraction, such as 2.5, is refused rather than
        // rounded.
        if (ds_->fieldScale(index_) == 0 && *d != std::trunc(*d))
            throw InvalidValue(
                QStringLiteral("O campo %1 aceita apenas números inteiros.").arg(fieldName()).toStdString());
        setValue(*d);
        break;
    }
    case FieldType::Date:
        setValue(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
        break;
    case FieldType::DateTime: {
        // The full date and time form is tried first; on failure the text is read as a date only,
        // at the start of that day.
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
            dt = QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).startOfDay();
        setValue(dt);
        break;
    }
    default:
        setValue(text);
    }
}

// --- Dataset --------------------------------------------------------------

Dataset::Dataset(Connection* connection, const QString& name, QObject* parent)
    : QObject(parent), connection_(connection)
{
    // The object name is the dataset's name, which prefixes every error message.
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setFieldChangeHandler(const QString& field, std::function<void(Field)> handler)
{
    // Handlers are keyed by the upper-case name, as setCurrentValue looks them up. A second
    // handler for the same field replaces the first.
    fieldHandlers_.insert(field.toUpper(), std::move(handler));
}

void Dataset::requireActive() const
{
    if (!active())
        throw DatasetError(name().toStdString() + ": operação não permitida com o conjunto de dados fechado");
}

void Dataset::requireRecord() const
{
    requireActive();
    if (current_ < 0)
        throw DatasetError(name().toStdString() + ": nenhum registro corrente");
}

void Dataset::setState(DatasetState state)
{
    // Returns early so onStateChange fires only on a real change. The callback runs even while
    // controls are disabled; only the Qt signal is held back.
    if (state_ == state)
        return;
    state_ = state;
    fire(events.onStateChange);
    if (!controlsDisabled())
        emit stateChanged();
}

void Dataset::notifyReset()
{
    if (!controlsDisabled())
        emit dataReset();
}

void Dataset::enableControls()
{
    // Disabling nests as a counter, and only the call that brings it back to zero emits dataReset
    // and currentChanged so views catch up at once. Calls at zero do nothing.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) {
        emit dataReset();
        emit currentChanged(current_);
    }
}

void Dataset::open()
{
    // Opening an open dataset does nothing; close() first to run the SQL again.
    if (active())
        return;
    if (!connection_)
        throw DatasetError(name().toStdString() + ": sem conexão com o banco de dados");
    fire(events.beforeOpen);
    // Named parameters in the SQL become positional ones, bound by name from params_.
    const auto translated = translateParameters(sql_.join(QLatin1Char('\n')));
    // Rows are converted as they arrive, while the server works on the next
    // ones; the dataset takes them only once the statement succeeded.
    std::vector<FieldType> types;
    std::vector<FieldDef> fields;
    std::vector<Row> rows;
    bool described = false;
    connection_->execRows(translated.text, bindValues(translated, [this](const QString& n) { return params_.value(n); }),
                          [&](const PGresult* piece) {
                              // Every piece describes the columns, so only the first is used to
                              // build the field list and types.
                              if (!described) {
                                  described = true;
                                  const auto names = uniqueFieldNames(piece);
                                  for (int c = 0; c < PQnfields(piece); ++c) {
                                      types.push_back(typeOf(PQftype(piece, c)));
                                      fields.push_back(describe<FieldDef>(names[size_t(c)], types.back(),
                                                                          PQftype(piece, c), PQfmod(piece, c)));
                                  }
                              }
                              for (int r = 0; r < PQntuples(piece); ++r)
                                  rows.push_back({nextId_++, readValues(piece, r, types), {}, UpdateStatus::Unmodified, 0});
                          });
    // Members change only here, after execRows returned. A failed statement leaves the dataset
    // inactive and untouched.
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    deleted_.clear();
    pending_.clear();
    // An empty result leaves no current row and sets eof. bof is always true right after opening.
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    setState(DatasetState::Browse);
    notifyReset();
    fire(events.afterOpen);
    fire(events.afterScroll);
    if (!controlsDisabled())
        emit currentChanged(current_);
}

void Dataset::close()
{
    // Closing an inactive dataset does nothing. Pending cached changes and any edit buffer are
    // dropped without being written.
    if (!active())
        return;
    fire(events.beforeClose);
    rows_.clear();
    deleted_.clear();
    pending_.clear();
    buffer_.clear();
    fields_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    setState(DatasetState::Inactive);
    notifyReset();
    fire(events.afterClose);
}

long Dataset::execSql()
{
    if (!connection_)
        throw DatasetError(name().toStdString() + ": sem conexão com o banco de dados");
    // Runs the dataset's SQL and parameters as a separate Query on the same connection. Rows,
    // fields and state are left as they are.
    Query q(*connection_);
    q.sql() = sql_;
    q.params() = params_;
    return q.execSql();
}

int Dataset::fieldIndex(const QString& name) const
{
    const QString upper = name.toUpper();
    // Case-insensitive linear search over upper-case names. Returns -1 when no field matches.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].upper == upper)
            return int(i);
    return -1;
}

Field Dataset::field(int index)
{
    // Out-of-range indexes throw DatasetError rather than returning a Field that would fail later.
    if (index < 0 || index >= fieldCount())
        throw DatasetError(name().toStdString() + ": campo " + std::to_string(index) + " inexistente");
    return Field(this, index);
}

Field Dataset::fieldByName(const QString& fieldName)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DatasetError(name().toStdString() + ": Field '" + fieldName.toStdString() + "' not found");
    return Field(this, index);
}

std::optional<Field> Dataset::findField(const QString& fieldName)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return std::nullopt;
    return Field(this, index);
}

QVariant Dataset::value(int row, int column) const
{
    // While editing, the current row reads from the buffer, so controls show values not yet
    // posted. Other rows read their stored values.
    if (editing() && row == current_)
        return buffer_.at(size_t(column));
    return rows_.at(size_t(row)).values.at(size_t(column));
}

QVariant Dataset::currentValue(int column) const
{
    // An active dataset with no current row reads as null. An inactive one throws from
    // requireActive.
    if (current_ < 0) {
        requireActive();
        return {}; // an empty dataset reads as nulls, as the components did
    }
    return value(current_, column);
}

void Dataset::checkValue(int column, const QVariant& value) const
{
    // Null and invalid values are always accepted.
    if (value.isNull() || !value.isValid())
        return;
    const FieldDef& f = fields_[size_t(column)];
    if (f.type == FieldType::String && value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        // The server refuses a NUL byte in a text; a text cut there would
        // lose what follows it.
        if (text.contains(QChar(0)))
            throw InvalidValue(QStringLiteral("O campo %1 contém um caractere inválido.").arg(f.name).toStdString());
        // A negative size means no declared limit.
        if (f.size >= 0 && text.size() > f.size)
            throw InvalidValue(QStringLiteral("O campo %1 aceita no máximo %2 caracteres (informados %3).")
                                   .arg(f.name)
                                   .arg(f.size)
                                   .arg(text.size())
                                   .toStdString());
    }
    // Precision minus scale is the number of integer digits allowed. For numeric(5, 2) the bound
    // is 10^3, so 999.99 passes and 1000 throws. Digits past the scale are not checked.
    if (f.type == FieldType::Float && f.precision > 0) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok && std::fabs(d) >= std::pow(10.0, f.precision - f.scale))
            throw InvalidValue(
                QStringLiteral("O valor informado está fora do limite do campo %1.").arg(f.name).toStdString());
    }
}

void Dataset::setCurrentValue(int column, const QVariant& value)
{
    if (!editing())
        throw DatasetError(name().toStdString() + ": o conjunto de dados não está em modo de edição ou inclusão");
    // Checked before the buffer is touched, so a refused value leaves the edit as it was.
    checkValue(column, value);
    buffer_.at(size_t(column)) = value;
    if (!controlsDisabled())
        emit rowChanged(current_);
    // The handler runs after the buffer holds the new value, so the Field it gets already reads
    // it.
    const auto handler = fieldHandlers_.constFind(fields_[size_t(column)].upper);
    if (handler != fieldHandlers_.constEnd() && *handler)
        (*handler)(Field(this, column));
}

// Writes the stored values, the original and the written snapshot alike, so the column never
// counts as a change and is never sent. Unlike setCurrentValue, it needs no edit state.
void Dataset::setDerivedValue(int column, const QVariant& value)
{
    requireRecord();
    Row& row = rows_[size_t(current_)];
    row.values.at(size_t(column)) = value;
    if (!row.original.empty())
        row.original.at(size_t(column)) = value;
    if (!row.written.empty())
        row.written.at(size_t(column)) = value;
    if (editing())
        buffer_.at(size_t(column)) = value;
    if (!controlsDisabled())
        emit rowChanged(current_);
}

// --- navigation -------------------------------------------------------------

void Dataset::moveTo(int row)
{
    requireActive();
    // Any edit is posted first; if post throws, the position does not move.
    checkBrowseMode();
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    // Out-of-range targets are clamped: -5 becomes 0, and 100 on ten rows becomes 9. Moving to the
    // current row fires no scroll events.
    const int target = std::clamp(row, 0, recordCount() - 1);
    if (target == current_)
        return;
    fire(events.beforeScroll);
    current_ = target;
    fire(events.afterScroll);
    if (!controlsDisabled())
        emit currentChanged(current_);
}

void Dataset::first()
{
    moveTo(0);
    // moveTo leaves bof and eof alone when rows exist, so they are set afterwards.
    bof_ = true;
    eof_ = rows_.empty();
}

void Dataset::last()
{
    moveTo(recordCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Dataset::next()
{
    requireActive();
    // On the last row, next only posts any edit and sets eof; it does not move.
    if (current_ >= recordCount() - 1) {
        checkBrowseMode();
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
    bof_ = eof_ = false;
}

void Dataset::prior()
{
    requireActive();
    // On the first row, or with no rows, prior only sets bof.
    if (current_ <= 0) {
        checkBrowseMode();
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
    bof_ = eof_ = false;
}

void Dataset::setRecNo(int recNo)
{
    // Record numbers count from 1, so setRecNo(1) goes to row 0.
    moveTo(recNo - 1);
    bof_ = eof_ = false;
}

bool Dataset::locate(const QString& fieldList, const QVariantList& values, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    // Fields are separated by ';', with one value per field. An unknown field name throws from
    // fieldByName.
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DatasetError(name().toStdString() + ": Locate com quantidade de valores diferente da de campos");
    std::vector<int> columns;
    for (const QString& n : names)
        columns.push_back(fieldByName(n.trimmed()).index());
    // Searches stored values from the top, and the first match becomes current. With no match the
    // position stays where it was.
    for (int r = 0; r < recordCount(); ++r) {
        bool all = true;
        for (size_t k = 0; k < columns.size() && all; ++k)
            all = sameValue(rows_[size_t(r)].values[size_t(columns[k])], values[qsizetype(k)],
                            fields_[size_t(columns[k])].type, options);
        if (all) {
            moveTo(r);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    // 0 stands for no current row, and bookmarkValid rejects it.
    return current_ < 0 ? 0 : rows_[size_t(current_)].id;
}

bool Dataset::bookmarkValid(Bookmark bookmark) const
{
    return bookmark != 0 && std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == bookmark; });
}

void Dataset::gotoBookmark(Bookmark bookmark)
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == bookmark; });
    // A bookmark of a deleted row, or of an earlier open, throws.
    if (it == rows_.end())
        throw DatasetError(name().toStdString() + ": registro não encontrado");
    moveTo(int(it - rows_.begin()));
    bof_ = eof_ = false;
}

// --- editing ---------------------------------------------------------------

void Dataset::checkBrowseMode()
{
    if (editing())
        post();
}

void Dataset::edit()
{
    requireActive();
    if (editing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (rows_.empty()) {
        insert();
        return;
    }
    fire(events.beforeEdit);
    buffer_ = rows_[size_t(current_)].values;
    setState(DatasetState::Edit);
    fire(events.afterEdit);
}

void Dataset::beginInsert(int position)
{
    requireActive();
    checkBrowseMode();
    fire(events.beforeInsert);
    // The blank row enters rows_ at once, with status Unmodified, so that cancel can erase it and
    // post can tell an insert from an edit by state alone.
    Row row{nextId_++, std::vector<QVariant>(fields_.size()), {}, UpdateStatus::Unmodified, 0};
    rows_.insert(rows_.begin() + position, std::move(row));
    current_ = position;
    buffer_.assign(fields_.size(), QVariant());
    bof_ = eof_ = false;
    if (!controlsDisabled()) {
        emit rowInserted(position);
        emit currentChanged(current_);
    }
    // State turns to Insert before onNewRecord, so the callback can set defaults through fields.
    setState(DatasetState::Insert);
    fire(events.onNewRecord);
    fire(events.afterInsert);
}

void Dataset::insert()
{
    // Inserts at the current row, or at 0 when there is none.
    beginInsert(std::max(current_, 0));
}

void Dataset::append()
{
    beginInsert(recordCount());
}

void Dataset::post()
{
    requireActive();
    if (!editing())
        return;
    fire(events.beforePost);
    Row& row = rows_[size_t(current_)];
    const bool inserting = state_ == DatasetState::Insert;
    if (cachedUpdates_) {
        // A cached insert is queued once. A first real edit of an Unmodified row keeps its
        // original and is queued. Later edits of a row already Modified or Inserted only replace
        // its values.
        if (inserting) {
            row.status = UpdateStatus::Inserted;
            pending_.push_back(row.id);
        } else if (row.status == UpdateStatus::Unmodified && !sameRow(row.values, buffer_)) {
            row.original = row.values;
            row.status = UpdateStatus::Modified;
            pending_.push_back(row.id);
        }
        row.values = buffer_;
    } else {
        // Without a cache the change goes to the database at once.
        if (inserting || !sameRow(row.values, buffer_)) {
            Row change = row;
            change.values = buffer_;
            change.original = row.values;
            change.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
            applyRow(change);
            // Takes back the version that send stored in the copy.
            buffer_ = change.values;
        }
        row.values = buffer_;
    }
    buffer_.clear();
    setState(DatasetState::Browse);
    if (!controlsDisabled())
        emit rowChanged(current_);
    fire(events.afterPost);
}

void Dataset::cancel()
{
    if (!editing())
        return;
    fire(events.beforeCancel);
    // An insert being cancelled removes its blank row. The same index, or the new last row,
    // becomes current.
    if (state_ == DatasetState::Insert) {
        const int removed = current_;
        rows_.erase(rows_.begin() + removed);
        current_ = rows_.empty() ? -1 : std::min(removed, recordCount() - 1);
        if (!controlsDisabled())
            emit rowRemoved(removed);
    }
    buffer_.clear();
    setState(DatasetState::Browse);
    if (!controlsDisabled())
        emit currentChanged(current_);
    fire(events.afterCancel);
}

void Dataset::remove()
{
    requireActive();
    // Deleting during an insert just cancels it. During an edit, the edit is discarded before the
    // row goes.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    requireRecord();
    if (state_ == DatasetState::Edit)
        cancel();
    fire(events.beforeDelete);
    const int index = current_;
    Row row = std::move(rows_[size_t(index)]);
    if (cachedUpdates_) {
        // A cached insert not yet written is forgotten and dequeued. Any other row is kept in
        // deleted_ with its index, so that cancelUpdates can put it back.
        if (row.status == UpdateStatus::Inserted && !row.inTransaction) {
            pending_.erase(std::remove(pending_.begin(), pending_.end(), row.id), pending_.end());
        } else {
            // A Modified row keeps the original it had before its edits. An Unmodified one takes
            // its current values as original and is queued now.
            if (row.status == UpdateStatus::Unmodified) {
                row.original = row.values;
                pending_.push_back(row.id);
            }
            row.status = UpdateStatus::Deleted;
            row.position = index;
            deleted_.push_back(row);
        }
    } else {
        row.status = UpdateStatus::Deleted;
        if (row.original.empty())
            row.original = row.values;
        try {
            applyRow(row);
        } catch (...) {
            // On failure the row is moved back into its slot before rethrowing, so nothing is
            // lost.
            rows_[size_t(index)] = std::move(row);
            throw;
        }
    }
    rows_.erase(rows_.begin() + index);
    current_ = rows_.empty() ? -1 : std::min(index, recordCount() - 1);
    eof_ = rows_.empty();
    if (!controlsDisabled()) {
        emit rowRemoved(index);
        emit currentChanged(current_);
    }
    fire(events.afterDelete);
    fire(events.afterScroll);
}

// --- cached updates -------------------------------------------------------

void Dataset::setCachedUpdates(bool on)
{
    if (on == cachedUpdates_)
        return;
    // Cached updates cannot be turned off while changes wait to be applied.
    if (!on && updatesPending())
        throw DatasetError(name().toStdString() + ": há atualizações pendentes");
    cachedUpdates_ = on;
}

UpdateStatus Dataset::updateStatus() const
{
    if (current_ < 0)
        return UpdateStatus::Unmodified;
    return rows_[size_t(current_)].status;
}

// Looks in live rows first, then in deleted ones. Returns null once the id is in neither.
Dataset::Row* Dataset::findPending(quint64 id)
{
    for (auto& r : rows_)
        if (r.id == id)
            return &r;
    for (auto& r : deleted_)
        if (r.id == id)
            return &r;
    return nullptr;
}

std::optional<Dataset::Write> Dataset::statementFor(const Row& row) const
{
    if (!updateObject_)
        throw DatasetError(name().toStdString() + ": não é possível alterar um conjunto de dados somente leitura");
    // What the database holds for the row: what this session wrote in the
    // open transaction, or what was read.
    const std::vector<QVariant>& base = row.inTransaction ? row.written : row.original;
    // Only an insert not yet written counts as inserting. A written insert changed again becomes
    // an update against its written values.
    const bool inserting = row.status == UpdateStatus::Inserted && !row.inTransaction;
    if (row.status != UpdateStatus::Deleted && !inserting && sameRow(base, row.values))
        return std::nullopt;
    if (row.status == UpdateStatus::Unmodified)
        return std::nullopt;

    // With a table, updates and deletes are generated; inserts always use insertSql.
    if (!updateObject_->table.isEmpty() && !inserting) {
        if (row.status == UpdateStatus::Deleted && !updateObject_->deletes)
            return std::nullopt;
        return tableStatement(row, base);
    }

    const QString* sql = inserting                              ? &updateObject_->insertSql
                         : row.status == UpdateStatus::Deleted ? &updateObject_->deleteSql
                                                                : &updateObject_->modifySql;
    if (sql->trimmed().isEmpty())
        return std::nullopt;
    Write write;
    QString text = *sql;
    // With a table and a version column, the insert reads back the new row's xmin as its version.
    if (inserting && !updateObject_->table.isEmpty() && fieldIndex(kVersaoRegistro) >= 0) {
        text += QStringLiteral(" returning cast(xmin as text)");
        write.returnsVersion = true;
    }
    const auto translated = translateParameters(text);
    write.sql = translated.text;
    write.oneRow = !inserting;
    // OLD_ parameters bind the base values and are null for an insert. Names that match no field
    // bind null.
    write.values = bindValues(translated, [&](const QString& paramName) -> QVariant {
        if (paramName.startsWith(QLatin1String("OLD_"))) {
            const int c = fieldIndex(paramName.mid(4));
            if (c < 0 || inserting)
                return {};
            return base.at(size_t(c));
        }
        const int c = fieldIndex(paramName);
        return c < 0 ? QVariant() : row.values.at(size_t(c));
    });
    return write;
}

std::optional<Dataset::Write> Dataset::tableStatement(const Row& row, const std::vector<QVariant>& base) const
{
    const UpdateObject& u = *updateObject_;
    const bool deleting = row.status == UpdateStatus::Deleted;
    const QString tag = u.tag.isEmpty() ? QString() : u.tag + QLatin1Char(' ');
    QString sql;
    if (deleting) {
        sql = QStringLiteral("delete %1from %2").arg(tag, u.table);
    } else {
        QStringList sets;
        // A column's value defaults to ":name". A column is set only when a parameter in its value
        // changed against base. With columns A and B where only B changed, the statement is
        // "update T set B = :B where ...".
        for (const auto& column : u.columns) {
            const QString value = column.value.isEmpty() ? QLatin1Char(':') + column.name : column.value;
            bool changed = false;
            for (const QString& p : translateParameters(value).names) {
                const int c = fieldIndex(p);
                changed = changed || (c >= 0 && !sameStored(base.at(size_t(c)), row.values.at(size_t(c))));
            }
            if (changed)
                sets << column.name + QStringLiteral(" = ") + value;
        }
        // An update that changes no column sends nothing.
        if (sets.isEmpty())
            return std::nullopt;
        sql = QStringLiteral("update %1%2 set %3").arg(tag, u.table, sets.join(QStringLiteral(", ")));
    }
    const int version = fieldIndex(kVersaoRegistro);
    if (version < 0)
        throw DatasetError(name().toStdString() + ": a consulta não lê a versão do registro ("
                           + kVersaoRegistro.toStdString() + ")");
    // A row read without a version is not a row of this table.
    if (base.at(size_t(version)).isNull())
        throw StaleRecord();
    // Each key and the version are matched against base. If another session changed or removed the
    // row, no row is affected and send throws StaleRecord. Deletes are guarded the same way.
    QStringList where;
    for (const QString& key : u.keys)
        where << key + QStringLiteral(" = :OLD_") + key;
    where << QStringLiteral("xmin = cast(:OLD_%1 as xid)").arg(kVersaoRegistro);
    sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    if (!deleting)
        sql += QStringLiteral(" returning cast(xmin as text)");

    const auto translated = translateParameters(sql);
    Write write;
    write.sql = translated.text;
    write.oneRow = true;
    write.returnsVersion = !deleting;
    write.values = bindValues(translated, [&](const QString& paramName) -> QVariant {
        const bool old = paramName.startsWith(QLatin1String("OLD_"));
        const int c = fieldIndex(old ? paramName.mid(4) : paramName);
        if (c < 0)
            return {};
        return old ? base.at(size_t(c)) : row.values.at(size_t(c));
    });
    return write;
}

bool Dataset::hasWrite(const Row& row) const noexcept
{
    // A refusal from statementFor counts as a write, so the row stays pending and applyUpdates
    // raises the refusal later.
    try {
        return statementFor(row).has_value();
    } catch (...) {
        return true; // a refusal still to come: the change stays pending
    }
}

void Dataset::send(Row& row, const Write& write)
{
    const Result res = connection_->exec(write.sql, write.values);
    if (write.oneRow) {
        const char* tuples = PQcmdTuples(res.get());
        // Exactly one affected row is required; zero or several throw StaleRecord.
        if (!tuples || std::string_view(tuples) != "1")
            throw StaleRecord();
    }
    // Stores the version returned by the statement in the row, and in the buffer when the row is
    // being edited.
    if (write.returnsVersion && PQntuples(res.get()) == 1 && !PQgetisnull(res.get(), 0, 0))
        takeVersion(row, QString::fromUtf8(PQgetvalue(res.get(), 0, 0)));
}

void Dataset::applyRow(Row& row)
{
    if (const auto write = statementFor(row))
        send(row, *write);
}

void Dataset::applyUpdates()
{
    requireActive();
    checkBrowseMode();
    if (!connection_)
        throw DatasetError(name().toStdString() + ": sem conexão com o banco de dados");
    std::vector<std::pair<quint64, Write>> writes;
    // Statements are built before any is sent, so a refusal from statementFor throws before the
    // database is touched. Ids whose rows are gone are skipped.
    for (quint64 id : pending_)
        if (const Row* row = findPending(id))
            if (auto write = statementFor(*row))
                writes.emplace_back(id, std::move(*write));
    if (writes.empty()) {
        // Nothing to send outside a transaction settles the rows as committed at once.
        if (!connection_->inTransaction())
            transactionEnded(true);
        return;
    }
    // Several statements go as one unit; one alone is a unit already.
    const bool own = writes.size() > 1 && !connection_->inTransaction();
    if (own)
        connection_->startTransaction();
    // Inside any transaction, own or the caller's, the rows settle when it ends. The weak pointer
    // to vivo_ keeps the callback from reaching a destroyed dataset.
    if (connection_->inTransaction())
        // The dataset may be gone before the transaction ends.
        connection_->whenTransactionEnds(this, [this, vivo = std::weak_ptr<int>(vivo_)](bool committed) {
            if (vivo.lock())
                transactionEnded(committed);
        });
    try {
        for (auto& [id, write] : writes) {
            Row* row = findPending(id);
            send(*row, write);
            // Marks the row as written and snapshots what the database now holds for it, so later
            // edits compare against this.
            row->inTransaction = true;
            row->written = row->values;
        }
        if (own)
            connection_->commit();
    } catch (...) {
        // Rolls back only a transaction of its own. With no transaction left open, whether after
        // that rollback, after autocommit or after a lost session, the rows settle as not
        // committed. Inside the caller's transaction they wait for its end.
        if (own && connection_->inTransaction())
            connection_->rollback();
        if (!connection_->inTransaction())
            transactionEnded(false);
        throw;
    }
    // Autocommit, or a transaction of its own already committed, settles the rows now.
    if (!connection_->inTransaction())
        transactionEnded(true);
}

void Dataset::takeVersion(Row& row, const QVariant& version)
{
    const int v = fieldIndex(kVersaoRegistro);
    if (v < 0)
        return;
    row.values.at(size_t(v)) = version;
    // The buffer gets the version too, so an edit posted later carries what the database holds.
    if (editing() && current_ >= 0 && rows_[size_t(current_)].id == row.id)
        buffer_.at(size_t(v)) = version;
}

void Dataset::transactionEnded(bool committed)
{
    if (!committed) {
        // The database is as it was before: every change is pending again.
        for (auto& row : rows_) {
            // Written updates get back the version that was read. Statuses stay as they were, so
            // every change is sent again next time, and a written insert turns back into an
            // insert.
            if (row.inTransaction && row.status == UpdateStatus::Modified) {
                const int v = fieldIndex(kVersaoRegistro);
                if (v >= 0)
                    takeVersion(row, row.original.at(size_t(v)));
            }
            row.inTransaction = false;
            row.written.clear();
        }
        for (auto& row : deleted_) {
            row.inTransaction = false;
            row.written.clear();
        }
        // A row inserted and deleted within the transaction never existed.
        std::erase_if(deleted_, [](const Row& r) { return r.original.empty(); });
        std::erase_if(pending_, [this](quint64 id) { return !findPending(id); });
        return;
    }
    const int version = fieldIndex(kVersaoRegistro);
    for (auto& row : rows_) {
        if (!row.inTransaction && row.status != UpdateStatus::Modified)
            continue;
        // Unwritten Modified rows settle here only when they equal their original or produce no
        // statement.
        if (!row.inTransaction) {
            // Nothing to send (only fields no column is written from changed).
            if (sameRow(row.original, row.values) || !hasWrite(row))
                row.status = UpdateStatus::Unmodified, row.original.clear();
            continue;
        }
        row.inTransaction = false;
        // A written row still equal to what was written becomes Unmodified. A row edited again
        // stays Modified against the written values.
        if (sameRow(row.written, row.values)) {
            row.status = UpdateStatus::Unmodified;
            row.original.clear();
        } else {
            // Changed again after it was written: pending against what the database now holds.
            row.status = UpdateStatus::Modified;
            row.original = row.written;
        }
        // The written snapshot holds the version returned by the database, and it becomes the
        // row's version.
        if (version >= 0)
            takeVersion(row, row.written.at(size_t(version)));
        row.written.clear();
    }
    // Deletes done in the transaction are gone, as are those that produce no statement. The rest
    // stay pending.
    std::erase_if(deleted_, [this](const Row& r) { return r.inTransaction || !hasWrite(r); });
    forgetSettled();
}

void Dataset::forgetSettled()
{
    // Drops ids whose rows are gone or have nothing left to apply.
    std::erase_if(pending_, [this](quint64 id) {
        const Row* r = findPending(id);
        return !r || r->status == UpdateStatus::Unmodified;
    });
}

void Dataset::commitUpdates()
{
    // Inside an open transaction what was applied waits for its COMMIT.
    if (connection_ && connection_->inTransaction()) {
        // Inside a transaction only rows with no statement settle here. Written rows wait for
        // transactionEnded.
        for (auto& row : rows_)
            if (!row.inTransaction && row.status != UpdateStatus::Unmodified && !hasWrite(row))
                row.status = UpdateStatus::Unmodified, row.original.clear();
        forgetSettled();
        return;
    }
    // Outside a transaction every row becomes Unmodified and all pending changes are dropped,
    // whether or not they were sent.
    for (auto& row : rows_) {
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        row.inTransaction = false;
        row.written.clear();
    }
    deleted_.clear();
    pending_.clear();
}

void Dataset::cancelUpdates()
{
    if (!active())
        return;
    if (editing())
        cancel();
    // The current row is found again by id after rows are put back.
    const quint64 currentId = bookmark();
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    // Cached inserts are dropped, modified rows return to their original, and no statement is sent
    // to the database.
    for (auto& row : rows_) {
        if (row.status == UpdateStatus::Inserted)
            continue;
        if (row.status == UpdateStatus::Modified)
            row.values = row.original;
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        row.inTransaction = false;
        row.written.clear();
        kept.push_back(std::move(row));
    }
    // Deleted rows go back where they stood, earliest deletion last so that
    // positions recorded against the shorter list still hold.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        if (it->original.empty())
            continue; // inserted and deleted since the last read: nothing to put back
        Row row = std::move(*it);
        row.values = row.original;
        row.original.clear();
        row.status = UpdateStatus::Unmodified;
        // Positions are clamped to the list's length. For rows A B C D, deleting B (index 1) and
        // then D (index 2) leaves A C. Restoring D at 2 and then B at 1 gives A B C D again.
        const auto at = std::min<size_t>(size_t(row.position), kept.size());
        kept.insert(kept.begin() + qsizetype(at), std::move(row));
    }
    rows_ = std::move(kept);
    deleted_.clear();
    pending_.clear();
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == currentId; });
    // The current row is kept by id. When it was dropped, the old index clamped to the list takes
    // its place.
    current_ = rows_.empty() ? -1 : it != rows_.end() ? int(it - rows_.begin()) : std::min(std::max(current_, 0), recordCount() - 1);
    eof_ = bof_ = rows_.empty();
    notifyReset();
    if (!controlsDisabled())
        emit currentChanged(current_);
}

} // namespace korva::db
