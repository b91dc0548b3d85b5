/*
 * Times how long the item editor's technical-sheet tab takes to prepare one sheet nesting two
 * levels of components, on the host's own connection. Each repetition resets the connection's
 * statistics, times prepara, keeps that run's statistics and counts every tree item. The
 * statistics and node count reported therefore come from the last repetition.
 */
#include "bench/ficha.h"

#include "editors/item_ficha_tecnica.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace korva::bench {

ResultadoAcao medeFichaTecnica(PGconn* host, int repeticoes)
{
    ResultadoAcao r{QStringLiteral("Opening the technical sheet of a two-level item (prepara)"), {}, {}, {}};
    // The sheet of a product whose component has a component of its own.
    const std::string ficha = valor(host, "select p.id_ficha_tecnica from korva_ven.produto p"
                                          " join korva_pcp.ficha_tecnica_item a on a.id_ficha_tecnica = p.id_ficha_tecnica"
                                          " join korva_pcp.ficha_tecnica_item b on b.id_ficha_tecnica = a.id_ficha_tecnica_componente"
                                          " where a.tipo = 'C' and b.tipo = 'C'"
                                          " order by p.id_ficha_tecnica limit 1");
    // valor returns an empty string when the query finds no row; the result then carries only the
    // message and no timings.
    if (ficha.empty()) {
        r.mensagens << QStringLiteral("no product has a sheet nesting two levels of components");
        return r;
    }
    auto conexao = db::Connection::adopt(host);
    editors::FichaTecnicaItem aba;
    std::vector<double> tempos;
    int nos = 0;
    for (int i = 0; i < repeticoes; ++i) {
        conexao->resetStats();
        tempos.push_back(cronometra([&] { aba.prepara(*conexao, 1.0, QString::fromStdString(ficha).toDouble()); }));
        r.sessao = conexao->stats();
        nos = 0;
        for (QTreeWidgetItemIterator it(aba.TreeItens); *it; ++it)
            ++nos;
    }
    r.nome += QStringLiteral(", %1 nodes").arg(nos);
    r.tempo = resume(tempos);
    return r;
}

} // namespace korva::bench
