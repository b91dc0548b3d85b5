#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"

namespace {

QString produto()
{
    return QStringLiteral(R"(select p.sequencial_produto, p.codigo_produto, p.descricao, p.dias_validade, p.peso_bruto,
       p.quantidade_caixa_pallet, p.sequencial_linha, l.codigo_linha, p.rendimento_padrao,
       p.fator_rastreabilidade_desossa, m.situacao, p.limite_peso_minimo, p.limite_peso_maximo,
       p.quantidade_minima_pecas, p.quantidade_maxima_pecas, p.id_ficha_tecnica, p.forma_movimentacao,
       p.enderecar_automaticamente, p.formato_padrao_data, p.id_idioma_etiqueta, p.id_layout_test_padrao,
       p.id_layout_test_secundario, p.id_layout_etq_interna, p.id_layout_etq_interna_sec, p.id_layout_etq_pallet,
       le.descricao as desc_layout, le.ativo, c.codigo_camara, c.descricao as descricao_camara,
       e.busca as codigo_endereco, e.descricao as descricao_endereco, emb.peso as tara_caixa,
       coalesce(p.embalagem_individual, 0) * coalesce(p.quantidade_embalagem, 0)
         + coalesce(p.embalagem_coletiva, 0) as tara_embalagem,
       coalesce(p.tara_gancheira, 0) + coalesce(p.tara_carretilha, 0) + coalesce(p.tara_vara, 0) as tara_terciaria,
       coalesce((select r.registro_rotulo from korva_ven.produto_registro_rotulo r
                  where r.sequencial_produto = p.sequencial_produto
                    and r.codigo_empresa = cast(:CODIGO_EMPRESA as numeric)), p.registro_rotulo) as registro_rotulo,
       coalesce(p.calcula_validade_sobre, 'E') as calcula_validade_sobre,
       coalesce(p.permite_producao_encomenda, 0) as permite_producao_encomenda
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
  join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_ven.layout_exp le on le.id_layout_exp = m.id_layout_exp
  left join korva_mat.camara c on c.id_camara = p.id_camara
  left join korva_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado = p.id_endereco_almoxarifado
  left join korva_ven.embalagem emb on emb.id_embalagem = p.id_embalagem
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))");
}

} // namespace

TF_ProgramacaoOrdemProducaoDetalheItem::TF_ProgramacaoOrdemProducaoDetalheItem(QWidget* parent)
    : TF_DetailGrid5(parent), Q_Produto(nullptr, QStringLiteral("Q_Produto")), Q_Linha(nullptr, QStringLiteral("Q_Linha")),
      Q_Rastreabilidade(nullptr, QStringLiteral("Q_Rastreabilidade")),
      Q_ProcessoDestino(nullptr, QStringLiteral("Q_ProcessoDestino")),
      Q_Valida_Produto(nullptr, QStringLiteral("Q_Valida_Produto"))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheItem"));
    setWindowTitle(QStringLiteral("Itens Ordem de Produção"));
    resize(900, 600);
    Q_Produto.setSql(produto());
    Q_Linha.setSql(QStringLiteral("select codigo_empresa, informar_qtde_pecas, permite_informar_dias_validade"
                                  " from korva_pcp.linha_producao where id_linha_producao = :ID_LINHA_PRODUCAO"));
    Q_Rastreabilidade.setSql(QStringLiteral(
        "select pkg_parametros.formata_cod_rastreabilidade(cast(:codigo_empresa as numeric), cast(:sif as numeric),"
        " cast(:data_abate as timestamp), cast(:numero_lote as text)) as rastreabilidade"));
    Q_ProcessoDestino.setSql(QStringLiteral(R"(select lpp.id_processo, lpp.sequencia, p.descricao as descricao_processo,
       p.pesagem_entrada, p.pesagem_saida,
       case when p.pesagem_entrada = 'A' then 'Automática' else 'Manual' end as descricao_entrada,
       case when p.pesagem_saida = 'A' then 'Automática' else 'Manual' end as descricao_saida
  from korva_pcp.linha_producao_processo lpp
  join korva_pcp.processo p on p.id_processo = lpp.id_processo
 where lpp.id_linha_producao = :ID_LINHA_PRODUCAO
 order by lpp.sequencia)"));
    Q_Valida_Produto.setSql(QStringLiteral(R"(select l.produto_exportacao
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))"));
}

double TF_ProgramacaoOrdemProducaoDetalheItem::QuantidadeProduzirEncomenda(const QVariant& sequencialPedido,
                                                                            const QVariant& idItemTabelaPcp,
                                                                            const QVariant& sequencialProduto)
{
    korva::db::Dataset q(Q_Produto.connection(), QStringLiteral("Q_QuantidadeEncomenda"));
    q.setSql(QStringLiteral(R"(select coalesce(sum(coalesce(i.quantidade_produzir, 0)), 0)
  from korva_pcp.item_tabela_pcp i
 where i.sequencial_produto = cast(:sequencial_produto as numeric)
   and i.sequencial_pedido = cast(:sequencial_pedido as numeric)
   and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1))"));
    q.param(QStringLiteral("sequencial_produto")) = sequencialProduto;
    q.param(QStringLiteral("sequencial_pedido")) = sequencialPedido;
    q.param(QStringLiteral("id_item_tabela_pcp")) = idItemTabelaPcp;
    q.open();
    return q.field(0).asFloat();
}
