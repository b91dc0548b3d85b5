/*
 * Builds the order lists the scheduling screen opens and times loading each one three ways over
 * separate sessions. conecta and valor are the raw libpq helpers used throughout. listasDaTela
 * picks the lines and parameters from live data, and abreConexoes opens the libpq, dataset and Qt
 * sessions with the same settings. medeLista converts one list once through prepara, warms and
 * cross-checks all three ways, then times them in rotation.
 */
#include "bench/listas.h"

#include "db/dataset.h"
#include "scheduling/programacao_sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace korva::bench {

PgConnPtr conecta(const QString& conninfo)
{
    PgConnPtr conn(PQconnectdb(conninfo.toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "korva-bench: cannot connect: %s", PQerrorMessage(conn.get()));
        std::exit(1);
    }
    // Both statements go through valor, so a failure here throws instead of exiting.
    valor(conn.get(), "call pkg_korva.set_empresa(1)");
    // As the module's own session runs (no JIT compilation).
    valor(conn.get(), "set jit = off");
    return conn;
}

// Parameters are sent as untyped text for the server to infer. Any successful command or query
// returns the first column of its first row. No rows, a command without rows and a NULL value all
// come back as an empty string, which callers treat as not found.
std::string valor(PGconn* conn, const std::string& sql, const std::vector<std::string>& valores)
{
    std::vector<const char*> p;
    for (const auto& v : valores)
        p.push_back(v.c_str());
    PGresult* res = PQexecParams(conn, sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string erro = PQresultErrorMessage(res);
        PQclear(res);
        // Only the first 60 characters of the statement name it in the error.
        throw std::runtime_error(sql.substr(0, 60) + ": " + erro);
    }
    std::string v = status == PGRES_TUPLES_OK && PQntuples(res) > 0 ? PQgetvalue(res, 0, 0) : "";
    PQclear(res);
    return v;
}

namespace {

// The planner's line of a kind with the most orders around today.
double linhaMaisCheia(PGconn* conn, bool industrializada)
{
    // Only active lines assigned to the session user are considered. The filter compares
    // (tipo_processo = 'I') with ($1 = '1'), so true keeps the 'I' lines and false the others,
    // while a line with a null process type matches neither. Ties in the ±31-day order count go to
    // the lowest id.
    const std::string sql =
        "select l.id_linha_producao from korva_pcp.linha_producao l"
        " join korva_pcp.usuario_linha_producao u"
        "   on u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario())"
        " where l.ativa = 1 and (l.tipo_processo = 'I') = ($1 = '1')"
        " order by (select count(*) from korva_pcp.tabela_pcp t where t.id_linha_producao = l.id_linha_producao"
        "             and t.data_programacao between current_date - 31 and current_date + 31) desc,"
        "          l.id_linha_producao limit 1";
    const std::string v = valor(conn, sql, {industrializada ? "1" : "0"});
    // 0 stands for no line; callers test for a value above zero.
    return v.empty() ? 0 : std::stod(v);
}

QString descricaoLinha(PGconn* conn, double linha)
{
    return QString::fromStdString(valor(conn, "select descricao from korva_pcp.linha_producao where id_linha_producao = $1",
                                        {QString::number(linha).toStdString()}));
}

} // namespace

std::vector<Lista> listasDaTela(PGconn* conn)
{
    // Today comes from the server so the windows agree with current_date in the statements.
    const QDate hoje = QDate::fromString(QString::fromStdString(valor(conn, "select current_date")), Qt::ISODate);
    std::vector<Lista> listas;
    // Without a non-industrialised line, neither this list nor the reference below is built.
    if (const double linha = linhaMaisCheia(conn, false); linha > 0) {
        Lista l{QStringLiteral("Programadas: %1, ±1 mês").arg(descricaoLinha(conn, linha)), linha,
                scheduling::programacao::sqlMainTable(), {}};
        l.params[QStringLiteral("TIPO")] = QStringLiteral("P");
        l.params[QStringLiteral("SITUACAO")] = QStringLiteral("A");
        l.params[QStringLiteral("ID_LINHA_PRODUCAO")] = linha;
        l.params[QStringLiteral("DATA_BASE")] = hoje;
        listas.push_back(l);
    }
    // The same window's orders as they are stored: the server's part is
    // small here, so this row shows what reading costs each way.
    if (!listas.empty()) {
        Lista l{QStringLiteral("Reference: the same window's orders, stored columns only"), listas.front().linha,
                QStringLiteral("select t.* from korva_pcp.tabela_pcp t where t.id_linha_producao = :ID_LINHA_PRODUCAO"
                               " and t.data_programacao between cast(:DATA_BASE as date) - 31 and cast(:DATA_BASE as date) + 31"
                               " order by t.data_programacao, t.id_tabela_pcp"),
                {}};
        // The copied parameters include TIPO and SITUACAO, which the reference statement does not
        // name.
        l.params = listas.front().params;
        listas.push_back(l);
    }
    if (const double linha = linhaMaisCheia(conn, true); linha > 0) {
        Lista l{QStringLiteral("Industrializados: %1, mês corrente").arg(descricaoLinha(conn, linha)), linha,
                scheduling::programacao::sqlMainTable(), {}};
        l.params[QStringLiteral("TIPO")] = QStringLiteral("P");
        l.params[QStringLiteral("SITUACAO")] = QStringLiteral("A");
        l.params[QStringLiteral("ID_LINHA_PRODUCAO")] = linha;
        // The current month runs from day 1 to daysInMonth, so a 30-day month binds days 1 and 30.
        l.params[QStringLiteral("DATA_INICIO")] = QDate(hoje.year(), hoje.month(), 1);
        l.params[QStringLiteral("DATA_FINAL")] = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
        listas.push_back(l);
    }
    return listas;
}

Conexoes abreConexoes(const QString& conninfo)
{
    Conexoes c;
    // Three separate sessions on the same connection string, each given company 1 and JIT off so
    // all three run the statements under the same settings.
    c.libpq = conecta(conninfo);
    c.nossa = db::Connection::open(conninfo.toStdString());
    c.nossa->exec("call pkg_korva.set_empresa(1)");
    c.nossa->exec("set jit = off");
    // Qt's driver takes the pieces of the connection string one by one.
    PQconninfoOption* partes = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    c.qt = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
    // Only host, port, dbname, user and password are handed to Qt, and any other keyword in the
    // string is ignored. A string that fails to parse yields a null list, which the loop skips.
    for (PQconninfoOption* o = partes; o && o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString v = QString::fromUtf8(o->val);
        const std::string k = o->keyword;
        if (k == "host") c.qt.setHostName(v);
        else if (k == "port") c.qt.setPort(v.toInt());
        else if (k == "dbname") c.qt.setDatabaseName(v);
        else if (k == "user") c.qt.setUserName(v);
        else if (k == "password") c.qt.setPassword(v);
    }
    PQconninfoFree(partes);
    if (!c.qt.open()) {
        std::fprintf(stderr, "korva-bench: Qt's driver cannot connect: %s\n", qPrintable(c.qt.lastError().text()));
        std::exit(1);
    }
    QSqlQuery(c.qt).exec(QStringLiteral("call pkg_korva.set_empresa(1)"));
    QSqlQuery(c.qt).exec(QStringLiteral("set jit = off"));
    return c;
}

// Copies the text character by character, tracking single and double quotes so that $n inside a
// literal or quoted name stays as is. Each $n outside quotes becomes ? and appends values[n-1], so
// "a = $2 or b = $1 or c = $2" gives "a = ? or b = ? or c = ?" with values [v2, v1, v2]. An n
// beyond the values makes at() throw std::out_of_range.
std::pair<QString, std::vector<QVariant>> paraQt(const db::TranslatedSql& sql, const std::vector<QVariant>& valores)
{
    const QString texto = QString::fromStdString(sql.text);
    QString saida;
    std::vector<QVariant> ordem;
    QChar aspas;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (!aspas.isNull()) {
            if (ch == aspas)
                aspas = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            aspas = ch;
        } else if (ch == QLatin1Char('$') && i + 1 < texto.size() && texto[i + 1].isDigit()) {
            qsizetype j = i + 1;
            while (j < texto.size() && texto[j].isDigit())
                ++j;
            ordem.push_back(valores.at(size_t(texto.mid(i + 1, j - i - 1).toInt() - 1)));
            saida += QLatin1Char('?');
            // The loop's ++i then lands on the first character after the digits.
            i = j - 1;
            continue;
        }
        saida += ch;
    }
    return {saida, ordem};
}

namespace {

// Every form of one list's statement and values, built once so that no timed run pays for
// translation.
struct Preparada {
    db::TranslatedSql sql;
    std::vector<QVariant> valores;
    std::vector<std::optional<std::string>> textos;
    QString textoQt;
    std::vector<QVariant> valoresQt;
};

Preparada prepara(const Lista& lista)
{
    Preparada p;
    p.sql = db::translateParameters(lista.sql);
    p.valores = db::bindValues(p.sql, [&](const QString& n) { return lista.params.value(n); });
    for (const auto& v : p.valores)
        p.textos.push_back(db::toParameterText(v));
    std::tie(p.textoQt, p.valoresQt) = paraQt(p.sql, p.valores);
    return p;
}

// The floor: the statement runs with text parameters and only the row count is kept.
int viaLibpq(PGconn* conn, const Preparada& p)
{
    std::vector<const char*> valores;
    for (const auto& t : p.textos)
        valores.push_back(t ? t->c_str() : nullptr);
    PGresult* res = PQexecParams(conn, p.sql.text.c_str(), int(valores.size()), nullptr, valores.data(), nullptr,
                                 nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("libpq: ") + PQresultErrorMessage(res));
    const int linhas = PQntuples(res);
    PQclear(res);
    return linhas;
}

int viaQt(QSqlDatabase& db, const Preparada& p, int* colunas)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(p.textoQt))
        throw std::runtime_error("Qt prepare: " + q.lastError().text().toStdString());
    for (const auto& v : p.valoresQt)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error("Qt exec: " + q.lastError().text().toStdString());
    const int n = q.record().count();
    std::vector<std::vector<QVariant>> linhas;
    // Every value is copied out into rows so that each field is actually read through the driver.
    while (q.next()) {
        std::vector<QVariant> linha;
        linha.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            linha.push_back(q.value(c));
        linhas.push_back(std::move(linha));
    }
    *colunas = n;
    return int(linhas.size());
}

} // namespace

ResultadoLista medeLista(const Lista& lista, Conexoes& c, int repeticoes)
{
    const Preparada p = prepara(lista);
    // The dataset gets the list's original named-parameter statement and parameters, not the
    // translated form.
    db::Dataset nossa(c.nossa.get(), QStringLiteral("MainTable"));
    nossa.setSql(lista.sql);
    nossa.params() = lista.params;
    ResultadoLista r{lista.nome, 0, 0, {}, {}, {}};
    // One untimed run each way. Its row and column counts must agree across all three, or the list
    // is rejected before any timing.
    int linhasLibpq = viaLibpq(c.libpq.get(), p), colunasQt = 0; // warms the caches of all three
    nossa.open();
    const int linhasQt = viaQt(c.qt, p, &colunasQt);
    if (linhasLibpq != nossa.recordCount() || linhasQt != linhasLibpq || colunasQt != nossa.fieldCount())
        throw std::runtime_error("the three ways read different rows of " + lista.nome.toStdString());
    r.linhas = linhasLibpq;
    r.colunas = nossa.fieldCount();
    std::vector<double> tLibpq, tNossa, tQt;
    const std::function<void()> vias[] = {
        [&] { tLibpq.push_back(cronometra([&] { linhasLibpq = viaLibpq(c.libpq.get(), p); })); },
        [&] {
            // The dataset's time covers closing and reopening, so each run reads the rows afresh.
            tNossa.push_back(cronometra([&] {
                nossa.close();
                nossa.open();
            }));
        },
        [&] { tQt.push_back(cronometra([&] { viaQt(c.qt, p, &colunasQt); })); },
    };
    // The starting way rotates: repetition 0 runs libpq, dataset, Qt; repetition 1 runs dataset,
    // Qt, libpq; repetition 2 runs Qt, libpq, dataset. Each way runs exactly repeticoes times.
    for (int i = 0; i < repeticoes; ++i)
        for (int k = 0; k < 3; ++k)
            vias[(i + k) % 3]();
    r.libpq = resume(tLibpq);
    r.nossa = resume(tNossa);
    r.qt = resume(tQt);
    return r;
}

} // namespace korva::bench
