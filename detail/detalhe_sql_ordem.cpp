// Statements of the order's records: raw material, manual weighings, items
// and inputs, with their update statements.
#include "detail/detalhe_sql.h"

#include <QStringList>

namespace korva::detail::sql {

namespace {

// "a, b" and ":A, :B" of a column list, for the update statements.
QString colunas(const QStringList& nomes)
{
    // Joins the names with commas, so {a, b} becomes "a, b".
    return nomes.join(QStringLiteral(", "));
}

// Turns each name into an upper-case bound parameter, so {peso, numero} becomes ":PESO, :NUMERO".
// It is built from the same list as colunas, so the insert's values line up with its columns in
// order.
QString parametrosDe(const QStringList& nomes)
{
    QStringList p;
    for (const QString& n : nomes)
        p << QLatin1Char(':') + n.toUpper();
    return p.join(QStringLiteral(", "));
}

// simplified() trims the text and folds every run of whitespace into one space, so the split
// yields no empty names even where the literal breaks across lines. An empty text would give a
// single empty name.
QStringList lista(const char* texto)
{
    return QString::fromLatin1(texto).simplified().split(QLatin1Char(' '));
}

} // namespace

// Builds the update object for one table keyed by a single column, tagged with the program
// comment. The changeable columns are given as a comma list and the insert text is given whole.
// deletes is set afterwards on the returned copy.
korva::db::UpdateObject daTabela(const QString& tabela, const QString& chave, const QString& alteraveis,
                                 const QString& insercao, bool deletes)
{
    auto u = korva::db::UpdateObject::forTable(QStringLiteral("/*PRG# 7174*/"), tabela, {chave},
                                               korva::db::UpdateObject::columnsNamed(alteraveis), insercao);
    u.deletes = deletes;
    return u;
}

// --- raw material

QString materiaPrima()
{
    // The row version is the xmin as text, the value the version-checked statements compare
    // against. The sobra filter picks either leftovers or the rest, and qtde_total is the sum over
    // exactly those returned rows. A process missing from the line given by :ID_LINHA_PRODUCAO
    // gets sequence 0 and sorts first. concat skips nulls, so a pecuarista with code 12 reads "12
    // - name", and one without a code reads just the name.
    return QStringLiteral(R"(select /*PRG# 7174*/ o.*, cast(o.xmin as text) as versao_registro,
       pc.descricao as descricao_procedencia, pc.metodo_custo_mp,
       substr(o.observacao, 1, 250) as observacao_reduzida,
       ef.nome as nome_fornecedor,
       la.numero_lote,
       lpa.descricao as descricao_linha_producao_abate,
       case when o.id_lote_abate is not null then
            concat(' Fornecedor: ', ep.codigo_entidade, '-', ep.nome,
                   case when da.sigla is not null then concat('Procedência: ', da.sigla) end)
       end as descricao_lote_abate,
       p.codigo_produto, p.descricao as descricao_produto,
       pl.descricao as descricao_lote, pl.numero_lote as numero_lote_producao,
       concat(ep.codigo_entidade, case when ep.codigo_entidade is not null then ' - ' end, ep.nome) as pecuarista,
       ep.nome as pecuarista_grid,
       concat(lpp.sequencia, ' - ', proc.descricao) as descricao_processo,
       coalesce(lpp.sequencia, 0) as sequencia_processo,
       um.descricao as descricao_unidade_medida,
       sum(o.quantidade) over () as qtde_total,
       pri.codigo_produto as codigo_produto_rastreado, pri.descricao as descricao_produto_rastreado,
       ri.sif as sif_rastreado, coalesce(ri.documento, rri.certificado_sanitario) as documento_rastreado,
       ri.data_producao as data_producao_rastreado, ri.data_validade as data_validade_rastreado,
       ri.lote as lote_rastreado
  from korva_pcp.ordem_producao o
  join korva_pcp.procedencia pc on pc.id_procedencia = o.id_procedencia
  left join korva_ven.recepcao_produto r on r.id_recepcao_produto = o.id_recepcao_produto
  left join korva_ven.entidade ef on ef.id_entidade = r.id_entidade
  left join korva_pec.pecuarista pe on pe.id_pecuarista = r.id_pecuarista
  left join korva_ven.entidade ep on ep.id_entidade = pe.id_entidade
  left join korva_pec.lote_abate la on la.id_lote_abate = o.id_lote_abate
  left join korva_pec.destino_abate da on da.id_destino_abate = la.id_destino_abate
  left join korva_pcp.linha_producao lpa on lpa.id_linha_producao = o.id_linha_producao_abate
  left join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = o.id_parametro_lote
  left join korva_pcp.processo proc on proc.id_processo = o.id_processo
  left join korva_pcp.linha_producao_processo lpp
    on lpp.id_linha_producao = cast(:ID_LINHA_PRODUCAO as numeric) and lpp.id_processo = o.id_processo
  left join korva_mat.unidade_medida um on um.codigo_unidade_medida = o.codigo_unidade_medida
  left join korva_pcp.recepcao_item_rastreado ri on ri.id_recepcao_item_rastreado = o.id_recepcao_item_rastreado
  left join korva_ven.recepcao_produto rri on rri.id_recepcao_produto = ri.id_recepcao_produto
  left join korva_ven.produto pri on pri.sequencial_produto = ri.sequencial_produto
 where o.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)
   and coalesce(o.sobra, 0) = cast(:SOBRA as numeric)
 order by sequencia_processo)");
}

// Posting raw material changes only the listed columns, keyed by ID_ORDEM_PRODUCAO. An insert also
// writes the key, the order id, and the user from the server's korva.usuario(), so the user is
// never taken from a parameter.
korva::db::UpdateObject updMateriaPrima()
{
    // One list feeds both the update columns and the insert's columns and values, so a column
    // added here is written in both, bound as its upper-case name.
    const QStringList dados = lista(
        "id_procedencia codigo_empresa quantidade placa data situacao observacao numero_certificado data_abate sif"
        " id_recepcao_produto id_lote_abate id_linha_producao_abate sequencial_produto sobra"
        " ignora_pesagem_conferencia ignora_leitura_etiqueta id_parametro_lote id_processo codigo_unidade_medida"
        " turno1 turno2 turno3 turno4 id_recepcao_item_rastreado");
    return daTabela(QStringLiteral("korva_pcp.ordem_producao"), QStringLiteral("ID_ORDEM_PRODUCAO"), colunas(dados),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.ordem_producao (id_ordem_producao, usuario,"
                                   " id_tabela_pcp, %1) values (:ID_ORDEM_PRODUCAO, korva.usuario(), :ID_TABELA_PCP, %2)")
                        .arg(colunas(dados), parametrosDe(dados)));
}

namespace {

// Shared by the weighings' select and their insert, so the two always name the same columns in the
// same order.
const char* const colunasPesagem =
    "id_pesagem_desossa id_tipificacao_gado id_especie_gado id_qualidade_carcaca id_ordem_producao numero peso usuario"
    " sequencial_produto id_parametro_lote data_movimento id_local_producao forma_entrada id_endereco_almoxarifado"
    " id_lote_entrada id_registro_abate etiqueta_rastreabilidade banda tara_gancheira tara_carretilha"
    " tara_gancheira_produto tara_carretilha_produto";

} // namespace

// Reads only manual weighings (forma_entrada 'M') of the order, each column prefixed with pd. and
// the row version added. qtde_total_pesadas counts the returned weighings of the same product, so
// three manual weighings of one product show 3 on each of their rows. Rows sort by product code,
// then weighing number.
QString materiaPrimaManual()
{
    QStringList campos;
    for (const QString& c : lista(colunasPesagem))
        campos << QStringLiteral("pd.") + c;
    return QStringLiteral(R"(select /*PRG# 7174*/ %1, cast(pd.xmin as text) as versao_registro,
       p.codigo_produto, p.descricao as descricao_produto,
       op.id_lote_abate, op.data, coalesce(op.id_tabela_pcp, cast(:id_tabela_pcp as numeric)) as id_tabela_pcp,
       pl.numero_lote, pl.descricao as descricao_lote,
       count(*) over (partition by pd.sequencial_produto) as qtde_total_pesadas
  from korva_pec.pesagem_desossa pd
  left join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  left join korva_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = pd.id_parametro_lote
 where pd.forma_entrada = 'M'
   and op.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by p.codigo_produto, pd.numero)")
        .arg(campos.join(QStringLiteral(", ")));
}

// An update changes only the weight; an insert writes every weighing column from parameters, the
// user included.
korva::db::UpdateObject updMateriaPrimaManual()
{
    const QStringList todas = lista(colunasPesagem);
    return daTabela(QStringLiteral("korva_pec.pesagem_desossa"), QStringLiteral("ID_PESAGEM_DESOSSA"),
                    QStringLiteral("peso"),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pec.pesagem_desossa (%1) values (%2)")
                        .arg(colunas(todas), parametrosDe(todas)));
}

// --- items

namespace {

// Stored columns of an item, all written back but the contract.
const char* const colunasItem =
    "id_item_tabela_pcp id_tabela_pcp id_parametro_lote codigo_empresa id_idioma id_layout_exp sequencial_produto"
    " contra_marca situacao data_producao dias_congelamento dias_validade limite_minimo_peso limite_maximo_peso"
    " tara_embalagem percentual_variacao_embalagem tara_ordem_producao qtd_minima_pecas qtd_maxima_pecas"
    " quantidade_caixas_pa quantidade_produzir tipo_unidade_medida valor_unitario_dolar especificacao_produto"
    " inicio_producao tolerancia rastreabilidade data_etiqueta imprime_validade formato_data_etiqueta"
    " imprime_data_producao id_layout_exp_reprocesso data_abate sexo percentual_desossa observacao"
    " imprime_rastreabilidade sif codigo_logistica registro_rotulo fator_rastreabilidade_desossa"
    " imprime_etiqueta_pallet quantidade_produzida_pallet unidade_produzida_pallet imprimir_data_abate_reprocesso"
    " prioridade_producao id_layout_etq_interna id_layout_exp_secundario id_layout_etq_interna_sec"
    " id_layout_etiqueta_pallet enderecar_automaticamente id_endereco_almoxarifado id_processo"
    " id_linha_producao_destino id_processo_destino gera_consumo_auto_op_destino turno1 turno2 turno3 turno4"
    " pallet_distinto id_ov_contra_marca_item sequencial_pedido id_ordem_venda";

} // namespace

// Builds the items' select list from the stored columns so that the list and the update cannot
// drift apart.
QString itens()
{
    QStringList lidas;
    for (const QString& c : lista(colunasItem)) {
        // The pallet-label and auto-address flags read as 0 and the pallet unit as 'C' when null.
        // An item without a sales order shows the header's, so the screen sees the one the item
        // falls back to.
        if (c == QLatin1String("imprime_etiqueta_pallet") || c == QLatin1String("enderecar_automaticamente"))
            lidas << QStringLiteral("coalesce(i.%1, 0) as %1").arg(c);
        else if (c == QLatin1String("unidade_produzida_pallet"))
            lidas << QStringLiteral("coalesce(i.%1, 'C') as %1").arg(c);
        else if (c == QLatin1String("id_ordem_venda"))
            lidas << QStringLiteral("coalesce(i.id_ordem_venda, t.id_ordem_venda) as id_ordem_venda");
        else
            lidas << QStringLiteral("i.") + c;
    }
    // The contract is read but left out of colunasItem, so it is never written back; the row
    // version follows it.
    lidas << QStringLiteral("i.id_contrato") << QStringLiteral("cast(i.xmin as text) as versao_registro");
    // The inner joins drop items lacking a lot parameter, company, language, product or product
    // line. The produced quantity counts boxes for unit 'U' and sums weight for unit 'P', and it
    // is 0 when :tipo_ordem is 'G'; a null :tipo_ordem counts as not 'G'. saldo_contrato is the
    // amount to allocate minus the amount allocated. The company filter keeps every item with
    // :codigo_empresa 0. With 5, it keeps items whose sales order is of company 5 or has no
    // company.
    return QStringLiteral(R"(select /*PRG# 7174*/ %1,
       coalesce(lpp.sequencia, 0) as sequencia_processo,
       concat(lpp.sequencia, ' - ', pc.descricao) as descricao_processo,
       case i.situacao when 'A' then 'Ativo' when 'C' then 'Concluído' when 'P' then 'Pausa' end as descricao_situacao,
       case i.tipo_unidade_medida when 'U' then 'CX' when 'P' then 'KG' end as unidade_medida,
       cast(coalesce(i.data_producao, i.data_etiqueta) as date) as data_producao_etiqueta,
       coalesce(pr.rendimento_padrao, 0) as rendimento_produto,
       q.quantidade_produzida_u, q.quantidade_produzida_p,
       coalesce(q.quantidade_produzida_u, 0) + coalesce(q.quantidade_produzida_p, 0) as quantidade_produzida,
       a.total_alocado, a.total_alocar, a.total_alocar - a.total_alocado as saldo_contrato,
       (select count(*) from korva_pcp.impressao_etiqueta_interna ei
         where ei.id_item_tabela_pcp = i.id_item_tabela_pcp) as qtde_etiqueta_interna,
       coalesce(pr.embalagem_individual, 0) * coalesce(pr.quantidade_embalagem, 0)
         + coalesce(pr.embalagem_coletiva, 0) as tara_primaria,
       coalesce(emb.peso, 0) as tara_secundaria,
       coalesce(pr.tara_gancheira, 0) + coalesce(pr.tara_carretilha, 0) + coalesce(pr.tara_vara, 0) as tara_terciaria,
       coalesce(pr.calcula_validade_sobre, 'E') as calcula_validade_sobre,
       coalesce(pr.permite_producao_encomenda, 0) as permite_producao_encomenda,
       plo.numero_lote, plo.descricao as descricao_lote, idi.descricao as descricao_idioma,
       lx.descricao as descricao_layout, lx.ativo,
       lxr.descricao as descricao_layout_reprocesso, lxr.ativo as ativo_reprocesso,
       lxi.descricao as descricao_layout_interna, lxs.descricao as descricao_layout_secundario,
       lxis.descricao as desc_layout_etq_interna_sec, lxp.descricao as desc_layout_etq_pallet,
       pr.codigo_produto, pr.descricao as nome_produto, lin.codigo_linha, g.codigo_grupo,
       ov.descricao as descricao_ordem_venda,
       ea.busca as codigo_endereco, ea.descricao as descricao_endereco,
       cam.id_camara, cam.codigo_camara, cam.descricao as descricao_camara,
       lpd.descricao as desc_linha_prod_destino, pcd.descricao as desc_processo_destino,
       pr.forma_movimentacao, pr.movimentacao_producao, da.exige_controle_contra_marca,
       cli.razao_social as razao_social_cliente
  from korva_pcp.tabela_pcp t
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
  join korva_pcp.parametro_lote plo on plo.id_parametro_lote = i.id_parametro_lote
  join korva_fis.empresa emp on emp.codigo_empresa = i.codigo_empresa
  join korva_pcp.idioma idi on idi.id_idioma = i.id_idioma
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_ven.linha lin on lin.sequencial_linha = pr.sequencial_linha
  left join korva_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao
  left join korva_ven.parametro_exportacao pexp on pexp.codigo_empresa = lp.codigo_empresa
  left join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  left join korva_pcp.grupo g on g.id_grupo = pr.id_grupo
  left join korva_ven.layout_exp lx on lx.id_layout_exp = i.id_layout_exp
  left join korva_ven.layout_exp lxr on lxr.id_layout_exp = i.id_layout_exp_reprocesso
  left join korva_ven.layout_exp lxi on lxi.id_layout_exp = i.id_layout_etq_interna
  left join korva_ven.layout_exp lxis on lxis.id_layout_exp = i.id_layout_etq_interna_sec
  left join korva_ven.layout_exp lxs on lxs.id_layout_exp = i.id_layout_exp_secundario
  left join korva_ven.layout_exp lxp on lxp.id_layout_exp = i.id_layout_etiqueta_pallet
  left join korva_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = i.id_endereco_almoxarifado
  left join korva_mat.camara cam on cam.id_camara = ea.id_camara
  left join korva_pcp.processo pc on pc.id_processo = i.id_processo
  left join korva_pcp.processo pcd on pcd.id_processo = i.id_processo_destino
  left join korva_pcp.linha_producao lpd on lpd.id_linha_producao = i.id_linha_producao_destino
  left join korva_ven.embalagem emb on emb.id_embalagem = pr.id_embalagem
  left join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
  left join korva_ven.pedido ped on ped.sequencial_pedido = i.sequencial_pedido
  left join korva_fin.cliente cli on cli.codigo_cliente = ped.codigo_cliente
  left join korva_pcp.linha_producao_processo lpp
    on lpp.id_linha_producao = cast(:id_linha_producao as numeric) and lpp.id_processo = i.id_processo
 cross join lateral (
       select case when coalesce(cast(:tipo_ordem as varchar), ' ') <> 'G' and i.tipo_unidade_medida = 'U'
                   then (select count(*) from korva_pcp.lote_entrada le
                          where le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1)
                   else 0 end as quantidade_produzida_u,
              case when coalesce(cast(:tipo_ordem as varchar), ' ') <> 'G' and i.tipo_unidade_medida = 'P'
                   then coalesce((select sum(le.peso) from korva_pcp.lote_entrada le
                                   where le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1), 0)
                   else 0 end as quantidade_produzida_p) q
 cross join lateral (
       select coalesce(pkg_ordem_venda.total_alocado(
                  coalesce(i.id_ordem_venda, t.id_ordem_venda), i.sequencial_produto,
                  case when coalesce(pexp.distribui_producao_encomendada, 0) = 1 then lp.codigo_empresa else 0 end),
                  0) as total_alocado,
              coalesce(case when coalesce(pexp.distribui_producao_encomendada, 0) = 1
                            then (select idp.quantidade from korva_ven.item_distribuicao_producao idp
                                   where idp.id_ordem_venda = coalesce(i.id_ordem_venda, t.id_ordem_venda)
                                     and idp.codigo_empresa = lp.codigo_empresa
                                     and idp.sequencial_produto = i.sequencial_produto)
                            else (select sum(ovi.quantidade) from korva_ven.ordem_venda_item ovi
                                   where ovi.id_ordem_venda = coalesce(i.id_ordem_venda, t.id_ordem_venda)
                                     and ovi.sequencial_produto = i.sequencial_produto) end, 0) as total_alocar) a
 where t.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and case when coalesce(ov.codigo_empresa, 0) = 0 then cast(:codigo_empresa as numeric) else ov.codigo_empresa end
     = case when cast(:codigo_empresa as numeric) = 0 then coalesce(ov.codigo_empresa, 0)
            else cast(:codigo_empresa as numeric) end
 order by sequencia_processo
/**CONTINUACAO DA CLAUSULA WHERE**/
/** Clausula ORDER BY **/)")
        .arg(lidas.join(QStringLiteral(",\n       ")));
}

// The key, the order and the company are written only on insert; every other stored column can
// change on update.
korva::db::UpdateObject updItens()
{
    const QStringList todas = lista(colunasItem);
    QStringList alteraveis;
    for (const QString& c : todas)
        if (c != QLatin1String("id_item_tabela_pcp") && c != QLatin1String("id_tabela_pcp")
            && c != QLatin1String("codigo_empresa"))
            alteraveis << c;
    // Only the insert's values change here: a null traceability factor is stored as 0, while an
    // update writes the parameter as it comes.
    QString valores = parametrosDe(todas);
    valores.replace(QStringLiteral(":FATOR_RASTREABILIDADE_DESOSSA"),
                    QStringLiteral("coalesce(:FATOR_RASTREABILIDADE_DESOSSA, 0)"));
    return daTabela(QStringLiteral("korva_pcp.item_tabela_pcp"), QStringLiteral("ID_ITEM_TABELA_PCP"), colunas(alteraveis),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.item_tabela_pcp (%1) values (%2)")
                        .arg(colunas(todas), valores));
}

// --- inputs

namespace {

// Nenhum gives the block no process columns. DoItem inner-joins the item's process, dropping
// products whose items have none. DoItemSeHouver left-joins it, keeping them with a null process.
enum class Processo { Nenhum, DoItem, DoItemSeHouver };

// One block of the inputs: rows of the order summed per material, product,
// process and the row's own flags. `chave` is the key column (the row's own,
// or 0 when rows of several closings merge). Joint production keeps no
// product on its inputs, so its blocks show the same empty product texts as
// an input without product elsewhere, and the union takes such a row once.
QString blocoInsumos(Processo processo, const QString& chave, const QString& condicao)
{
    // The key decides the merging: with the row's own id every stored row is its own group, and
    // with 0 rows alike in every grouped column collapse into one line.
    const bool comProcesso = processo != Processo::Nenhum;
    QString s = QStringLiteral(
                    "select substr(concat(p.codigo_produto, ' - ', p.descricao), 1, 255) as descricao_produto,\n"
                    "       substr(concat(m.codigo_material, ' - ', m.nome), 1, 255) as descricao_material,\n"
                    "       p.codigo_produto, p.descricao as produto, m.nome as material,\n"
                    "       %1 as id_processo, tp.id_linha_producao, %2 as descricao_processo,\n")
                    .arg(comProcesso ? QStringLiteral("i.id_processo") : QStringLiteral("cast(null as numeric)"),
                         comProcesso ? QStringLiteral("pc.descricao") : QStringLiteral("cast(null as varchar)"));
    s += QStringLiteral(
        "       it.codigo_material, it.codigo_unidade_medida, it.descartar, it.requisicao,\n"
        "       sum(it.consumo_previsto) as consumo_previsto, sum(it.consumo_teorico) as consumo_teorico,\n"
        "       sum(it.consumo_real) as consumo_real, it.codigo_almoxarifado,\n"
        "       max(it.codigo_conta_contabil) as codigo_conta_contabil, max(it.codigo_objeto_custo) as codigo_objeto_custo,\n"
        "       max(it.usuario) as usuario, max(it.data_criacao) as data_criacao,\n"
        "       it.origem, it.especie, it.id_tabela_pcp, it.permite_alteracao, it.sequencial_produto,\n"
        "       it.codigo_almoxarifado_anterior, it.codigo_objeto_custo_anterior,\n"
        "       %1 as id_item_tabela_pcp_insumo, coalesce(it.insumo_rastreado, 0) as insumo_rastreado,\n"
        // Rows of several closings merged into one are no row of the table.
        "       case when count(*) = 1 then max(cast(it.xmin as text)) end as versao_registro,\n"
        // The stored rows behind the line, each with the version read, so
        // that a change of a merged line reaches exactly those rows.
        "       string_agg(concat(it.id_item_tabela_pcp_insumo, ':', it.xmin), ','\n"
        "                  order by it.id_item_tabela_pcp_insumo) as linhas_insumo\n"
        "  from korva_pcp.item_tabela_pcp_insumo it\n"
        "  join korva_pcp.tabela_pcp tp on tp.id_tabela_pcp = it.id_tabela_pcp\n"
        "  join korva_mat.material m on m.codigo_material = it.codigo_material\n"
        "  left join korva_ven.produto p on p.sequencial_produto = it.sequencial_produto\n")
             .arg(chave);
    if (comProcesso)
        // One row per product and process of the order: two items of one
        // product in one process must not count its inputs twice.
        s += QStringLiteral("  join (select distinct x.id_tabela_pcp, x.sequencial_produto, x.id_processo\n"
                            "          from korva_pcp.item_tabela_pcp x\n"
                            "         where x.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)) i\n"
                            "    on i.id_tabela_pcp = it.id_tabela_pcp and i.sequencial_produto = it.sequencial_produto\n"
                            "  %1 korva_pcp.processo pc on pc.id_processo = i.id_processo\n")
                 .arg(processo == Processo::DoItem ? QStringLiteral("join") : QStringLiteral("left join"));
    // The group by positions are every select column except the sums and maxes, namely 13 to 15
    // and 17 to 20. Adding a column to the select shifts them, so this list must move with it.
    // linhas_insumo then reads, for two merged rows, like "41:v1,42:v2".
    s += QStringLiteral(" where it.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)\n   and %1\n"
                        " group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29\n")
             .arg(condicao);
    return s;
}

} // namespace

// Unites five blocks. The first holds open inputs of orders whose items have no process. The
// second holds open inputs of separate production, per item process. The third holds closed inputs
// of separate production, merged per process if there is one. The last two hold open and closed
// inputs of joint production. A joint order without processes appears in the first and fourth
// blocks; union keeps those identical rows once. With :ID_TABELA_PCP_ENCERRAMENTO 0 every closing
// is shown, otherwise only that one. Rows sort by real consumption, highest first.
QString insumos()
{
    const QString aberto = QStringLiteral("it.id_tabela_pcp_encerramento is null");
    const QString encerrado = QStringLiteral(
        "it.id_tabela_pcp_encerramento is not null\n"
        "   and (cast(:ID_TABELA_PCP_ENCERRAMENTO as numeric) = 0\n"
        "        or it.id_tabela_pcp_encerramento = cast(:ID_TABELA_PCP_ENCERRAMENTO as numeric))");
    const QString separada = QStringLiteral("coalesce(tp.producao_conjunta, 0) = 0");
    const QString conjunta = QStringLiteral("tp.producao_conjunta = 1");
    const QString semProcesso = QStringLiteral(
        "not exists (select 1 from korva_pcp.item_tabela_pcp x\n"
        "                 where x.id_tabela_pcp = it.id_tabela_pcp and x.id_processo is not null)");
    const QString propria = QStringLiteral("it.id_item_tabela_pcp_insumo");
    const QString mesclada = QStringLiteral("cast(0 as numeric)");
    const QString e = QStringLiteral("\n   and ");
    const QString uniao = QStringLiteral("union\n");
    return QStringLiteral("select /*PRG# 7174*/ x.*, concat(lpp.sequencia, ' - ', x.descricao_processo) as processo,\n"
                          "       0 as id_tabela_pcp_encerramento,\n"
                          "       case x.especie when 'E' then 'Embalagem' when 'I' then 'Insumo' end as descricao_especie\n"
                          "  from (\n")
        + blocoInsumos(Processo::Nenhum, propria, aberto + e + semProcesso) + uniao
        + blocoInsumos(Processo::DoItem, propria, aberto + e + separada) + uniao
        + blocoInsumos(Processo::DoItemSeHouver, mesclada, encerrado + e + separada) + uniao
        + blocoInsumos(Processo::Nenhum, propria, aberto + e + conjunta) + uniao
        + blocoInsumos(Processo::Nenhum, mesclada, encerrado + e + conjunta)
        + QStringLiteral(") x\n  left join korva_pcp.linha_producao_processo lpp\n"
                         "    on lpp.id_linha_producao = x.id_linha_producao and lpp.id_processo = x.id_processo\n"
                         " order by x.consumo_real desc");
}

korva::db::UpdateObject updInsumos()
{
    // These columns are both the update's changeable set and the base of the insert.
    const QStringList dados = lista(
        "id_item_tabela_pcp_insumo codigo_material codigo_unidade_medida descartar requisicao consumo_previsto"
        " consumo_teorico codigo_almoxarifado codigo_conta_contabil codigo_objeto_custo origem usuario data_criacao"
        " especie id_tabela_pcp permite_alteracao sequencial_produto");
    // Real consumption and the closing are written only when a row is inserted; an update leaves
    // them as stored.
    const QStringList inseridas = dados + lista("consumo_real id_tabela_pcp_encerramento");
    // Inputs leave through a statement of their own, never through the cache.
    return daTabela(QStringLiteral("korva_pcp.item_tabela_pcp_insumo"), QStringLiteral("ID_ITEM_TABELA_PCP_INSUMO"),
                    colunas(dados),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.item_tabela_pcp_insumo (%1) values (%2)")
                        .arg(colunas(inseridas), parametrosDe(inseridas)),
                    false);
}

QString tabelaPcpEncerramento()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ cast(0 as numeric) as id_tabela_pcp_encerramento, '<Todos>' as descricao
union all
select e.id_tabela_pcp_encerramento,
       concat(to_char(e.data_encerramento, 'DD/MM/YYYY'), ' - ',
              case when e.tipo_encerramento = 'F' then 'Produção Finalizada' else 'Produção em Elaboração' end)
  from korva_pcp.tabela_pcp_encerramento e
 where e.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)
 order by 1)");
}

} // namespace korva::detail::sql
