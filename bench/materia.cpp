/*
 * Times the "Atualizar Matéria-Prima" action on the busiest open order whose items all have a
 * technical sheet. After choosing the order with plain queries, it sets up two datasets on the
 * host's connection. calculo runs calcFichaTecnicaMatPrima, and lista reads the raw-material list
 * for that order and its line. Each repetition runs inside its own db::ScopedTransaction, resets
 * the statistics and times the calculation plus a fresh read of the list. The last run's
 * statistics and line count are kept.
 */
#include "bench/materia.h"

#include "bench/listas.h"
#include "db/transaction.h"
#include "detail/detalhe_sql.h"

namespace korva::bench {

ResultadoAcao medeMateriaPrima(PGconn* host, int repeticoes)
{
    ResultadoAcao r{QStringLiteral("Atualizar Matéria-Prima on the busiest open order (calc_ficha_tecnica_mat_prima, list)"),
                    {}, {}, {}};
    // Among the open orders with most items, the first whose every item has
    // a sheet: the screen refuses the others before calling.
    const std::string ordem = valor(host, R"(with maiores as (
    select i.id_tabela_pcp, count(*) as itens
      from korva_pcp.item_tabela_pcp i
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
     where t.situacao = 'A' and t.data_fechamento is null
     group by i.id_tabela_pcp
     order by count(*) desc, i.id_tabela_pcp desc
     limit 50)
select m.id_tabela_pcp
  from maiores m
 where not exists (select 1 from korva_pcp.item_tabela_pcp i
                    where i.id_tabela_pcp = m.id_tabela_pcp
                      and pkg_ficha_tecnica.ficha_item(i.id_ordem_venda, i.sequencial_produto) is null)
 order by m.itens desc, m.id_tabela_pcp desc
 limit 1)");
    // Only the 50 open orders with most items are checked, ties going to the higher id. If every
    // one of them has an item without a sheet, the query returns no row and valor an empty string.
    if (ordem.empty()) {
        r.mensagens << QStringLiteral("no open order whose items all have a technical sheet");
        return r;
    }
    const double id = QString::fromStdString(ordem).toDouble();
    const std::string itens = valor(host, "select count(*) from korva_pcp.item_tabela_pcp where id_tabela_pcp = " + ordem);
    auto conexao = db::Connection::adopt(host);
    db::Dataset calculo(conexao.get(), QStringLiteral("Q_CalculaMateriaPrima"));
    calculo.setSql(detail::sql::calcFichaTecnicaMatPrima());
    calculo.param(QStringLiteral("id_tabela_pcp")) = id;
    db::Dataset lista(conexao.get(), QStringLiteral("Q_MateriaPrima"));
    lista.setSql(detail::sql::materiaPrima());
    lista.param(QStringLiteral("ID_TABELA_PCP")) = id;
    lista.param(QStringLiteral("ID_LINHA_PRODUCAO")) = QString::fromStdString(
        valor(host, "select id_linha_producao from korva_pcp.tabela_pcp where id_tabela_pcp = " + ordem)).toDouble();
    lista.param(QStringLiteral("SOBRA")) = 0.0;
    std::vector<double> tempos;
    int linhas = 0;
    for (int i = 0; i < repeticoes; ++i) {
        db::ScopedTransaction transacao(*conexao);
        conexao->resetStats();
        tempos.push_back(cronometra([&] {
            calculo.execSql();
            // Closing first makes open run the list statement again after the calculation, instead
            // of keeping the earlier rows.
            lista.close();
            lista.open();
        }));
        r.sessao = conexao->stats();
        linhas = lista.recordCount();
        lista.close();
    }
    r.nome += QStringLiteral(", order of %1 items, %2 lines").arg(QString::fromStdString(itens)).arg(linhas);
    r.tempo = resume(tempos);
    return r;
}

} // namespace korva::bench
