// Lot sampling before an order's production is closed.
#include "scheduling/amostragem_lote.h"

#include "module/dialogs.h"
#include "module/rotinas.h"

#include <QList>
#include <QStringList>

#include <cmath>
#include <set>

namespace korva::scheduling {

double arredondaPar(double valor)
{
    const double inteiro = std::floor(valor);
    const double resto = valor - inteiro;
    if (resto < 0.5)
        return inteiro;
    if (resto > 0.5)
        return inteiro + 1;
    return std::fmod(inteiro, 2.0) == 0 ? inteiro : inteiro + 1;
}

AmostragemLote percorreAmostragemLote(const std::vector<EtiquetaAmostragem>& etiquetas)
{
    AmostragemLote resultado;
    std::optional<double> lote;
    double peso = 0;     // W: running net weight of the lot
    double amostras = 0; // N: sample boxes of the lot so far
    for (const EtiquetaAmostragem& e : etiquetas) {
        if (lote != e.idLoteSeparacao) {
            lote = e.idLoteSeparacao;
            peso = 0;
            amostras = 0;
        }
        peso += arredondaPar(e.pesoLiquido);

        const bool ultima = e.sequenciaEtiqueta && e.ultimaEtiquetaLote && *e.ultimaEtiquetaLote == *e.sequenciaEtiqueta;
        bool amostra = e.amostra;
        if (!amostra) {
            const bool primeiraCaixa = e.coletaPrimeira && e.sequenciaEtiqueta == 1.0;
            const bool ultimaCaixa = e.coletaUltima && ultima;
            bool aleatoria = false;
            // Without a limit there is no step: every box would reach a
            // threshold of 0.
            if (e.coletaAleatoria && e.pesoLimiteLote && *e.pesoLimiteLote > 0) {
                const double f = e.coletaPrimeira ? 1 : 0;
                const double u = e.coletaUltima ? 1 : 0;
                // One random box and no first or last one leaves nothing to
                // divide by; such a lot takes its box at the limit.
                const double divisor = std::max(1.0, u + f + e.qtdeCaixaColeta - 1);
                const double passo = arredondaPar(*e.pesoLimiteLote / divisor);
                const double ordem = amostras - f + 1;
                const double limiar = ordem <= 1 ? passo : ordem * passo;
                aleatoria = passo > 0 && peso >= limiar;
            }
            if (primeiraCaixa || ultimaCaixa || aleatoria) {
                amostra = true;
                resultado.novasAmostras.push_back(e.idPreEtiqueta);
            }
        }
        if (amostra)
            ++amostras;
        // The lot's last label is flagged with 1, whatever its sequence.
        if (ultima && *e.ultimaEtiquetaLote != 1)
            resultado.ultimaEtiqueta.push_back(e.idPreEtiqueta);
    }
    return resultado;
}

QString mensagemAmostrasPendentes()
{
    return QStringLiteral("ATENÇÃO! Operação não permitida! Coleta de Amostras pendentes, verifique o cadastro de "
                          "Lotes de Separação");
}

namespace {

// Q_ValidaDestinoPreEtiqueta: the order's pre-labels ($1) of pre-weighed
// products whose sales order (the item's own, else the order's) goes to a
// destination collecting samples per lot, in lot and sequence order.
const char* const kPreEtiquetas = R"(select /*PRG# 7173*/ d.coleta_primeira_caixa_lote, d.coleta_aleatoria_caixa_lote,
       d.coleta_ultima_caixa_lote, d.qtde_caixa_coleta_lote,
       p.peso_liquido, p.amostra, p.amostra_automatica, p.sequencia_etiqueta, p.id_pre_etiqueta,
       p.data_coleta_amostra, p.data_separacao_amostra, p.user_separacao_amostra, p.ultima_etiqueta_lote,
       p.amostra_setada_enc_op, l.id_lote_separacao, l.peso_limite_lote, pr.codigo_produto
  from korva_pcp.pre_etiqueta p
  join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = p.id_item_tabela_pcp
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_ven.ordem_venda ov on ov.id_ordem_venda = coalesce(i.id_ordem_venda, t.id_ordem_venda)
  join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
  join korva_pcp.lote_separacao l on l.id_lote_separacao = p.id_lote_separacao
 where i.id_tabela_pcp = $1
   and pr.utiliza_pre_pesagem = 1
   and d.utiliza_coleta_lote = 1
 order by l.id_lote_separacao, p.sequencia_etiqueta, p.id_pre_etiqueta)";

// New samples ($1): separated now by the database user, automatic and set by
// the closing. A label someone marked meanwhile keeps its own separation.
const char* const kMarcaAmostras = R"(update /*PRG# 7173*/ korva_pcp.pre_etiqueta
   set amostra = 'S',
       amostra_automatica = 1,
       data_separacao_amostra = cast(clock_timestamp() as timestamp(0)),
       user_separacao_amostra = korva.usuario(),
       amostra_setada_enc_op = 1
 where id_pre_etiqueta = any($1::numeric[])
   and amostra is distinct from 'S')";

// The lots' last labels ($1) flagged with 1.
const char* const kMarcaUltimas = R"(update /*PRG# 7173*/ korva_pcp.pre_etiqueta
   set ultima_etiqueta_lote = 1
 where id_pre_etiqueta = any($1::numeric[]))";

// The order's lots ($1) judged at once: those with samples still to collect
// ($2) "I"; with none pending every lot "F", otherwise the others "A" unless
// an earlier closing left them "I".
const char* const kSituacaoLotes = R"(update /*PRG# 7173*/ korva_pcp.lote_separacao
   set situacao = case when id_lote_separacao = any($2::numeric[]) then 'I'
                       when cardinality($2::numeric[]) = 0 then 'F'
                       else 'A' end
 where id_lote_separacao = any($1::numeric[])
   and (cardinality($2::numeric[]) = 0
        or id_lote_separacao = any($2::numeric[])
        or situacao is distinct from 'I'))";

class Linhas {
public:
    explicit Linhas(const PGresult* r) : r_(r) {}
    int count() const { return PQntuples(r_); }
    bool isNull(int linha, const char* coluna) const
    {
        const int c = PQfnumber(r_, coluna);
        return c < 0 || PQgetisnull(r_, linha, c);
    }
    QString text(int linha, const char* coluna) const
    {
        return isNull(linha, coluna) ? QString() : QString::fromUtf8(PQgetvalue(r_, linha, PQfnumber(r_, coluna)));
    }
    std::optional<double> number(int linha, const char* coluna) const
    {
        if (isNull(linha, coluna))
            return std::nullopt;
        return text(linha, coluna).toDouble();
    }
    double numberOr0(int linha, const char* coluna) const { return number(linha, coluna).value_or(0); }

private:
    const PGresult* r_;
};

std::vector<EtiquetaAmostragem> etiquetas(const Linhas& l)
{
    std::vector<EtiquetaAmostragem> lista;
    lista.reserve(l.count());
    for (int i = 0; i < l.count(); ++i) {
        EtiquetaAmostragem e;
        e.idPreEtiqueta = l.numberOr0(i, "id_pre_etiqueta");
        e.idLoteSeparacao = l.numberOr0(i, "id_lote_separacao");
        e.pesoLimiteLote = l.number(i, "peso_limite_lote");
        e.coletaPrimeira = l.numberOr0(i, "coleta_primeira_caixa_lote") == 1;
        e.coletaAleatoria = l.numberOr0(i, "coleta_aleatoria_caixa_lote") == 1;
        e.coletaUltima = l.numberOr0(i, "coleta_ultima_caixa_lote") == 1;
        e.qtdeCaixaColeta = l.numberOr0(i, "qtde_caixa_coleta_lote");
        e.pesoLiquido = l.numberOr0(i, "peso_liquido");
        e.amostra = l.text(i, "amostra") == QLatin1String("S");
        e.sequenciaEtiqueta = l.number(i, "sequencia_etiqueta");
        e.ultimaEtiquetaLote = l.number(i, "ultima_etiqueta_lote");
        lista.push_back(e);
    }
    return lista;
}

// A numeric[] literal of the keys.
QString chaves(const std::vector<double>& valores)
{
    QStringList texto;
    for (double v : valores)
        texto << QString::number(v, 'g', 17);
    return QLatin1Char('{') + texto.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

bool ValidaAmostrasLote(korva::db::Connection& sessao, korva::db::Connection& autonoma, double idTabelaPcp,
                        const std::function<void(const QString&)>& erro)
{
    std::set<double> novas;
    {
        const db::Result lido = sessao.exec(kPreEtiquetas, {idTabelaPcp});
        // Nothing to sample: no lot to record or judge.
        if (PQntuples(lido.get()) == 0)
            return true;
        const AmostragemLote decisao = percorreAmostragemLote(etiquetas(Linhas(lido.get())));
        if (!decisao.novasAmostras.empty())
            autonoma.exec(kMarcaAmostras, {chaves(decisao.novasAmostras)});
        if (!decisao.ultimaEtiqueta.empty())
            autonoma.exec(kMarcaUltimas, {chaves(decisao.ultimaEtiqueta)});
        novas.insert(decisao.novasAmostras.begin(), decisao.novasAmostras.end());
    }

    // Judged on what the database holds now: a sample collected meanwhile
    // no longer blocks the closing. The samples just marked count as such
    // even where the caller's snapshot predates them.
    const db::Result relido = sessao.exec(kPreEtiquetas, {idTabelaPcp});
    const Linhas l(relido.get());
    std::vector<double> lotes;
    std::vector<double> pendentes;
    std::set<double> vistos;
    std::set<double> vistosPendentes;
    for (int i = 0; i < l.count(); ++i) {
        const double lote = l.numberOr0(i, "id_lote_separacao");
        if (vistos.insert(lote).second)
            lotes.push_back(lote);
        const bool amostra = l.text(i, "amostra") == QLatin1String("S")
                             || novas.count(l.numberOr0(i, "id_pre_etiqueta")) > 0;
        if (amostra && l.isNull(i, "data_coleta_amostra")
            && vistosPendentes.insert(lote).second)
            pendentes.push_back(lote);
    }

    module::LimpaClausulaIn(sessao, 11);
    QList<double> lista(lotes.begin(), lotes.end());
    module::InsereNumerosClausulaIn(sessao, 11, lista);

    if (!lotes.empty())
        autonoma.exec(kSituacaoLotes, {chaves(lotes), chaves(pendentes)});

    if (pendentes.empty())
        return true;
    if (erro)
        erro(mensagemAmostrasPendentes());
    else
        module::Dialogs::current().messageDlg(mensagemAmostrasPendentes(), module::MsgType::Error, module::Ok);
    return false;
}

} // namespace korva::scheduling
