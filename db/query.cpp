/*
 * Params keeps named values in insertion order and finds them ignoring case. translateParameters
 * rewrites :name markers as $n positional placeholders and leaves quoted text, comments,
 * dollar-quoted bodies and :: casts as they are. Query::run joins the SQL lines, translates them
 * and executes the result on the connection, taking each placeholder's value from params by its
 * name. execSql and callProcedure are built on that path.
 */
#include "db/query.h"

#include <QRegularExpression>

namespace korva::db {

QVariant& Params::operator[](const QString& name)
{
    // A linear scan that ignores case, so "Cod" and "COD" share one slot; an unknown name is
    // appended with a null value, so writing through this operator creates the parameter.
    for (auto& [n, v] : items_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    items_.emplace_back(name, QVariant());
    return items_.back().second;
}

QVariant Params::value(const QString& name) const
{
    // Unlike operator[], an unknown name yields a null QVariant and adds nothing.
    for (const auto& [n, v] : items_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool Params::contains(const QString& name) const
{
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Length of a $tag$ opening at i, or 0 when there is none.
qsizetype dollarTag(const QString& s, qsizetype i)
{
    // Only letters, digits and underscores may sit between the dollars, and a tag whose first
    // character is a digit is refused. "$$" gives 2 and "$fn$" gives 4.
    qsizetype j = i + 1;
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
        ++j;
    if (j < s.size() && s[j] == QLatin1Char('$') && !(j > i + 1 && s[i + 1].isDigit()))
        return j - i + 1;
    return 0;
}

} // namespace

TranslatedSql translateParameters(const QString& sql)
{
    TranslatedSql out;
    QString text;
    text.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            text += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The comment is copied up to its newline, and the newline is then copied as ordinary
            // text.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // Block comments nest on this server.
            int depth = 0;
            qsizetype j = i;
            while (j < n) {
                if (sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
                    j += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++j;
                }
            }
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('$') && dollarTag(sql, i) > 0) {
            const qsizetype len = dollarTag(sql, i);
            const QString tag = sql.mid(i, len);
            // The body runs up to the next occurrence of the same tag, or to the end when none
            // follows.
            qsizetype end = sql.indexOf(tag, i + len);
            end = end < 0 ? n : end + len;
            text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            // Copied whole so that a cast such as x::text is not taken as a parameter.
            text += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && (isNameStart(sql[i + 1]) || sql[i + 1].isDigit())) {
            qsizetype j = i + 1;
            if (sql[j].isDigit()) {
                while (j < n && sql[j].isDigit())
                    ++j;
            } else {
                while (j < n && isNameChar(sql[j]))
                    ++j;
            }
            // Names are upper-cased and a repeat reuses its number. For example, "a = :cod or b =
            // :Cod and c = :x" becomes "$1", "$1", "$2", with names COD and X.
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype index = out.names.indexOf(name);
            if (index < 0) {
                out.names.push_back(name);
                index = out.names.size() - 1;
            }
            text += QLatin1Char('$') + QString::number(index + 1);
            i = j;
        } else {
            text += c;
            ++i;
        }
    }
    out.text = text.toStdString();
    return out;
}

Result Query::run()
{
    const auto translated = translateParameters(sql_.join(QLatin1Char('\n')));
    return connection_->exec(translated.text, bindValues(translated, [this](const QString& name) {
                                 return params_.value(name);
                             }));
}

long Query::execSql()
{
    Result res = run();
    const char* tuples = PQcmdTuples(res.get());
    // A command without a row count leaves the text empty, which gives 0.
    return tuples && *tuples ? std::atol(tuples) : 0;
}

void Query::callProcedure(Connection& connection, const QString& routine, const std::vector<QVariant>& args)
{
    // The name becomes part of the statement: only plain, optionally
    // schema-qualified names get there.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!plainName.match(routine).hasMatch())
        throw DatasetError("Nome de rotina inválido: " + routine.toStdString());
    std::string sql = "call " + routine.toStdString() + "(";
    // Each argument gets one placeholder, so two arguments to s.p build "call s.p($1, $2)".
    for (size_t i = 0; i < args.size(); ++i)
        sql += (i ? ", $" : "$") + std::to_string(i + 1);
    sql += ")";
    connection.exec(sql, args);
}

} // namespace korva::db
