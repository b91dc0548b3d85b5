/*
 * Turns a production order's codes into the texts the screens show, and reads a few values per
 * order from the database. The label functions share one linear lookup. situacaoDerivada and
 * situacaoLado compute texts from values that were already read. Each reading function runs one
 * statement on the given connection and takes its answer from the first row.
 */
#include "scheduling/ordem_producao.h"

#include <QLocale>

namespace korva::scheduling {

namespace {

// Scans the pairs in order; a code that is not listed, an empty one included, gives an empty
// string.
QString lookup(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> table)
{
    for (const auto& [code, label] : table)
        if (codigo == QLatin1String(code))
            return QString::fromUtf8(label);
    return {};
}

// Reads only row 0, so the caller checks the row count first or relies on a query that always
// returns a row. A null gives a null string.
QString text(const PGresult* res, int column)
{
    return PQgetisnull(res, 0, column) ? QString() : QString::fromUtf8(PQgetvalue(res, 0, column));
}

} // namespace

QString situacaoLabel(const QString& codigo)
{
    return lookup(codigo, {{"A", "Ativa"}, {"C", "Concluída"}, {"P", "Pausa"}, {"W", "Ag.Aprovação"}, {"X", "Cancelada"}});
}

QString situacaoLabelGravada(const QString& codigo)
{
    // Differs from situacaoLabel only in "Concluida" without the accent and in "Cancelado".
    return lookup(codigo, {{"A", "Ativa"}, {"C", "Concluida"}, {"P", "Pausa"}, {"W", "Ag.Aprovação"}, {"X", "Cancelado"}});
}

QString origemLabel(const QString& codigo)
{
    return lookup(codigo, {{"P", "Produção"}, {"M", "Miúdos"}, {"T", "Tendal"}, {"E", "Embutidos"}});
}

QString tipoProcessoLabel(const QString& codigo)
{
    return lookup(codigo, {{"D", "Desossa"}, {"M", "Miúdos"}, {"T", "Tendal"}, {"E", "Embutidos"}, {"I", "Industrializado"}});
}

QString situacaoDerivada(const SituacaoOrdem& o)
{
    // A mother order gets an empty text before any rule is applied.
    if (o.mae)
        return {};
    const bool iniciada = o.texto == QLatin1String("Iniciada");
    // Other origins have one rule: "Iniciada" with a history letter other than A or E, such as
    // "S", becomes "Programada". Without history the text stays as it is.
    if (o.origem != QLatin1String("I")) {
        if (iniciada && !o.letra.isEmpty() && o.letra != QLatin1String("A") && o.letra != QLatin1String("E"))
            return QStringLiteral("Programada");
        return o.texto;
    }
    // For industrialised orders the closing dates come first. Closed in production only gives
    // "Encerrada", and closed in both gives "Fechada". fechada without encerrada falls through to
    // the history rules.
    if (o.encerrada && !o.fechada)
        return QStringLiteral("Encerrada");
    if (o.encerrada && o.fechada)
        return QStringLiteral("Fechada");
    // Started with letter A, E or S reads "Ativa", and "Finalizada" with letter P reads
    // "Desativada". Anything else keeps the package text.
    if (iniciada && (o.letra == QLatin1String("A") || o.letra == QLatin1String("E") || o.letra == QLatin1String("S")))
        return QStringLiteral("Ativa");
    if (o.texto == QLatin1String("Finalizada") && o.letra == QLatin1String("P"))
        return QStringLiteral("Desativada");
    return o.texto;
}

QString situacaoLado(const QString& situacao, const QString& letra, Lado lado)
{
    // Awaiting approval ("W") takes precedence over the letter.
    if (situacao == QLatin1String("W"))
        return QStringLiteral("A");
    const QString outro = lado == Lado::Entrada ? QStringLiteral("E") : QStringLiteral("S");
    // Letter A counts as started on both sides. Otherwise the entry side is started only on E and
    // the output side only on S, and every other letter, empty included, gives "F".
    if (letra == QLatin1String("A") || letra == outro)
        return QStringLiteral("I");
    return QStringLiteral("F");
}

QString numeroDescricaoOp(double numero, const QString& tipoProcesso, const QString& descricao, bool mae)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString numeroTexto = QString::number(numero, 'f', 0);
    const QString cabeca = mae ? QStringLiteral("OP Mãe: ") + numeroTexto : QStringLiteral("OP: ") + numeroTexto;
    // For 1234, "D" and "Corte" this gives "OP: 1234", "Processo: Desossa", an empty line and
    // "Corte", joined by CRLF. The description is cut to 60 characters, and an unknown process
    // leaves its label empty.
    return cabeca + crlf + QStringLiteral("Processo: ") + tipoProcessoLabel(tipoProcesso) + crlf + crlf
           + descricao.left(60);
}

Pesos pesosOrdem(double quantidade, double pesoMedio, double rendimentoTotal)
{
    // Quantity 100 at an average weight of 2.5 gives a total of 250, and a yield of 80 percent
    // makes the net weight 200.
    const double total = quantidade * pesoMedio;
    return {total, total * rendimentoTotal / 100.0};
}

FlagsOrdem flagsOrdem(db::Connection& connection, double idTabelaPcp)
{
    // Only industrialised orders carry these flags; the others read 0.
    static const std::string sql = R"(
select case when t.origem = 'I' and t.data_encerramento is not null then 1 else 0 end,
       case when t.origem = 'I' and t.data_fechamento is not null and t.usuario_fechamento is not null then 1 else 0 end,
       case when t.origem = 'I' and t.data_finalizacao_consumo is not null
                 and t.usuario_finalizacao_consumo is not null then 1 else 0 end,
       case when t.origem = 'I' and exists (select 1 from korva_pcp.item_tabela_pcp_insumo i
                                             where i.id_tabela_pcp = t.id_tabela_pcp) then 1 else 0 end,
       case when t.origem = 'I' then coalesce((select max(nb.processado)
                                                 from korva_pcp.item_tabela_pcp it
                                                 join korva_pcp.necessidade_bruta nb
                                                   on nb.id_item_tabela_pcp = it.id_item_tabela_pcp
                                                where it.id_tabela_pcp = t.id_tabela_pcp), 0) else 0 end,
       case when t.origem = 'I' then
           (select concat(lpp.sequencia, ' - ', p.descricao)
              from korva_pcp.item_tabela_pcp it
              join korva_pcp.linha_producao_processo lpp
                on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = it.id_processo
              join korva_pcp.processo p on p.id_processo = it.id_processo
             where it.id_tabela_pcp = t.id_tabela_pcp
             order by lpp.sequencia, it.id_item_tabela_pcp
             limit 1) end
  from korva_pcp.tabela_pcp t
 where t.id_tabela_pcp = $1)";
    const auto res = connection.exec(sql, {idTabelaPcp});
    FlagsOrdem f;
    // An order that is not found keeps every flag at 0 and the description "-".
    if (PQntuples(res.get()) == 0)
        return f;
    // The CASE columns read 0 or 1. For orders that are not industrialised they all read 0 and the
    // process column is null, which leaves processo empty.
    f.situacaoEncerrado = text(res.get(), 0).toInt();
    f.situacaoFechamento = text(res.get(), 1).toInt();
    f.situacaoInsumos = text(res.get(), 2).toInt();
    f.possuiInsumos = text(res.get(), 3).toInt();
    f.descPossuiInsumos = f.possuiInsumos ? QStringLiteral("Possui") : QStringLiteral("-");
    // The highest PROCESSADO among the order's needs, read as a number and truncated to int.
    f.processado = int(text(res.get(), 4).toDouble());
    f.processo = text(res.get(), 5);
    return f;
}

bool ordemEncerrada(db::Connection& connection, double idTabelaPcp) noexcept
{
    try {
        bool closed = false;
        // Any failure in the guarded call or in the read ends in the catch below, and the order
        // counts as open.
        connection.guarded([&] {
            const auto res = connection.exec("select situacao, data_encerramento from korva_pcp.tabela_pcp"
                                             " where id_tabela_pcp = $1",
                                             {idTabelaPcp});
            if (PQntuples(res.get()) > 0)
                closed = text(res.get(), 0) == QLatin1String("C") || !PQgetisnull(res.get(), 0, 1);
        });
        return closed;
    } catch (...) {
        return false;
    }
}

double proximaPrioridade(db::Connection& connection, double idLinhaProducao)
{
    // The aggregate always returns one row, so a line with no orders gets priority 1. Orders of
    // every date count.
    const auto res = connection.exec("select coalesce(max(prioridade), 0) + 1 from korva_pcp.tabela_pcp"
                                     " where id_linha_producao = $1",
                                     {idLinhaProducao});
    return text(res.get(), 0).toDouble();
}

QString situacaoTabelaPcp(db::Connection& connection, double idTabelaPcp)
{
    // The first rule of the derived situation, in one statement.
    static const std::string sql = R"(
select case when s.texto = 'Iniciada' and s.letra is not null and s.letra not in ('A', 'E')
            then 'Programada' else s.texto end
  from (select substr(pkg_historico_horas_tabela_pcp.situacao_tabela_pcp($1), 1, 30) as texto,
               substr(pkg_historico_horas_tabela_pcp.situacao_historico($1), 1, 1) as letra) s)";
    const auto res = connection.exec(sql, {idTabelaPcp});
    return text(res.get(), 0);
}

} // namespace korva::scheduling
