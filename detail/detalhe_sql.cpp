// The header's statements, the searches, the fixed lists and the slaughter
// schedule.
#include "detail/detalhe_sql.h"

#include <QStringList>

#include <stdexcept>

namespace korva::detail::sql {

// Filters on the line's key alone, with no company or user check; linhaDoUsuario is the statement
// that restricts the line to what the session user may plan on.
QString linha()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ l.codigo_empresa, l.lote_abate_etiqueta, l.lote_abate_etiqueta_op,
       l.lote_abate_etiqueta_op_default, l.informar_qtde_pecas, l.possui_etapas_producao, l.gera_materia_prima_produto,
       l.utiliza_un_medida_insumo_cons, l.utiliza_turno_producao, l.utiliza_mix_corte, l.editar_modificar_tara
  from korva_pcp.linha_producao l
 where l.id_linha_producao = :ID_LINHA_PRODUCAO)");
}

QString parametros()
{
    // No column is coalesced, so a null flag reaches the caller as null, and a company without a
    // parameters row yields no row at all.
    return QStringLiteral(R"(select /*PRG# 7174*/ p.finaliza_ordem_automatico, p.usa_ordem_producao_generica,
       p.filtrar_ordem_venda_linha, p.relaciona_recepcao_com_op, p.exige_produto_materia_prima_op,
       p.imprime_lote_abate_testeira, p.controla_producao_terminal, p.localiza_materia_prima_desossa,
       p.certificado_recepcao_etiqueta
  from korva_pcp.parametros p
 where p.codigo_empresa = :codigo_empresa)");
}

QString parametroMateriais()
{
    // coalesce turns a null flag into 0, so a company whose row leaves it empty reads as not using
    // it. A company with no row still returns an empty result, not a 0.
    return QStringLiteral(R"(select /*PRG# 7174*/ coalesce(p.utiliza_normativa_brc, 0) as utiliza_normativa_brc
  from korva_mat.parametro_materiais p
 where p.codigo_empresa = :codigo_empresa)");
}

QString status()
{
    // The order's key is the only filter, so a key with no tabela_pcp row gives an empty result
    // rather than a row of nulls.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.usuario_fechamento, t.data_fechamento, t.data_encerramento
  from korva_pcp.tabela_pcp t
 where t.id_tabela_pcp = :id_tabela_pcp)");
}

QString linhaDoUsuario()
{
    // A line passes only if its company is among the permitted companies and the session user has
    // a usuario_linha_producao row for it. Failing either check returns no row. ativa is returned
    // rather than filtered, so an inactive line the user may plan on still comes back and the
    // caller decides.
    return QStringLiteral(R"(select /*PRG# 7174*/ l.descricao, l.tipo_processo, l.codigo_empresa, l.ativa, l.pesagem,
       l.codigo_objeto_custo, l.codigo_almoxarifado_insumo, l.forma_entrada_padrao, l.data_producao_igual_program,
       l.valida_data_encerramento_op, l.producao_conjunta, l.obriga_ordem_recebimento_op
  from korva_pcp.linha_producao l
 where l.id_linha_producao = :id_linha_producao
   and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)
   and exists (select 1 from korva_pcp.usuario_linha_producao u
                where u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario())))");
}

QString tipoProcessoLinha()
{
    // Unlike linhaDoUsuario, no company or user check applies here; any existing line key returns
    // its kind.
    return QStringLiteral("select /*PRG# 7174*/ l.tipo_processo from korva_pcp.linha_producao l"
                          " where l.id_linha_producao = :id_linha_producao");
}

QString possuiLoteEntrada()
{
    // count(*) always returns exactly one row, 0 when the order has no lot entry, so the caller
    // tests the count and never an empty result.
    return QStringLiteral("select /*PRG# 7174*/ count(*) from korva_pcp.lote_entrada le"
                          " where le.id_tabela_pcp = :id_tabela_pcp");
}

// Worked through the filter: with :tipo_processo 'D', only families whose own kind is 'D' match.
// With 'X' or null, the coalesced value is not in ('D', 'M'), so any family of the code matches.
// The casts give a null parameter a type. ativo is returned, not filtered, unlike pesquisaFamilia.
QString familia()
{
    // Deboning and slaughter lines plan only families of their own kind.
    return QStringLiteral(R"(select /*PRG# 7174*/ f.descricao, f.peso_medio, f.rendimento_total, f.id_familia, f.ativo
  from korva_pcp.familia f
 where f.codigo_familia = :codigo_familia
   and (coalesce(cast(:tipo_processo as varchar), ' ') not in ('D', 'M')
        or f.tipo_processo = cast(:tipo_processo as varchar)))");
}

QString fornecedorRecepcao()
{
    // The inner join drops a reception whose entity row is missing, so it then returns no row,
    // where pesquisaRecepcao's left join still lists it with a null name. A reception of another
    // company also returns nothing.
    return QStringLiteral(R"(select /*PRG #7179*/ e.nome
  from korva_ven.recepcao_produto r
  join korva_ven.entidade e on e.id_entidade = r.id_entidade
 where r.id_recepcao_produto = :id_recepcao_produto
   and r.codigo_empresa = :codigo_empresa)");
}

QString habilitadoUe()
{
    // No coalesce, so an empty flag comes back as null, and a company without livestock parameters
    // gives no row.
    return QStringLiteral("select /*PRG# 7174*/ p.habilitado_ue from korva_pec.parametros p"
                          " where p.codigo_empresa = :codigo_empresa");
}

QString insumosDaLinha()
{
    // Both flags are coalesced to 0, so a line that leaves them null reads as not controlling
    // inputs and not producing jointly.
    return QStringLiteral("select /*PRG# 7174*/ coalesce(l.controlar_insumo, 0) as controlar_insumo,"
                          " coalesce(l.producao_conjunta, 0) as producao_conjunta"
                          " from korva_pcp.linha_producao l where l.id_linha_producao = :id_linha_producao");
}

QString turnos()
{
    // Only the keys, ascending; turnoProducao reads the same rows with a caption for a list.
    return QStringLiteral("select /*PRG# 7174*/ t.id_turno_producao from korva_pcp.turno_producao t"
                          " order by t.id_turno_producao");
}

QString atualizaTurno(const QString& turno)
{
    // The column is spliced in, so it can only be one of the four.
    static const QStringList colunas = {QStringLiteral("TURNO1"), QStringLiteral("TURNO2"), QStringLiteral("TURNO3"),
                                        QStringLiteral("TURNO4")};
    // The check upper-cases its argument, so "turno2" and "TURNO2" both pass. Anything else,
    // including an empty string, throws before any statement text is built.
    if (!colunas.contains(turno.toUpper()))
        throw std::invalid_argument("turno inválido: " + turno.toStdString());
    // Lower-cased and put in both %1 places, so atualizaTurno("Turno3") updates turno3 on both
    // tables. PostgreSQL runs a data-modifying WITH part even though the outer update never reads
    // from it.
    const QString coluna = turno.toLower();
    // Items and raw material in one statement: both change or neither does.
    return QStringLiteral("with itens as (update /*PRG# 7174*/ korva_pcp.item_tabela_pcp set %1 = :VALOR"
                          " where id_tabela_pcp = :ID_TABELA_PCP)\n"
                          "update korva_pcp.ordem_producao set %1 = :VALOR where id_tabela_pcp = :ID_TABELA_PCP")
        .arg(coluna);
}

QString reativaItens()
{
    // Only paused items change; every other situation is left as it is. A second run finds no 'P'
    // rows and changes nothing.
    return QStringLiteral("update /*PRG# 7173*/ korva_pcp.item_tabela_pcp set situacao = 'A'"
                          " where id_tabela_pcp = :id_tabela_pcp and situacao = 'P'");
}

// --- searches

QString pesquisaLinha()
{
    // Keeps active lines whose kind is not 'T'; a null kind is coalesced to a blank and so is
    // kept. With :PCP_CENTRALIZADO 1 the company filter drops out; otherwise only lines of
    // :CODIGO_EMPRESA appear. The quoted aliases become the result's column names.
    return QStringLiteral(R"(select l.id_linha_producao "Código", l.descricao "Descrição"
  from korva_pcp.linha_producao l
 where l.ativa = 1
   and coalesce(l.tipo_processo, ' ') <> 'T'
   and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)
   and exists (select 1 from korva_pcp.usuario_linha_producao u
                where u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario()))
   and (cast(:PCP_CENTRALIZADO as numeric) = 1 or l.codigo_empresa = cast(:CODIGO_EMPRESA as numeric)))");
}

QString pesquisaFamilia()
{
    // Because of the ativo = 1 filter, the "Ativo" column here is always 'Sim'. The kind filter
    // works as in familia.
    return QStringLiteral(R"(select f.codigo_familia "Código", f.descricao "Descrição", f.rendimento_total "Rendimento %",
       case when f.ativo = 1 then 'Sim' else 'Não' end "Ativo"
  from korva_pcp.familia f
 where f.ativo = 1
   and (coalesce(cast(:tipo_processo as varchar), ' ') not in ('D', 'M')
        or f.tipo_processo = cast(:tipo_processo as varchar)))");
}

QString pesquisaRecepcao()
{
    // Newest reception date first, receptions without a date last, and ties broken by the higher
    // key. The left join keeps receptions whose entity is missing, with a null name.
    return QStringLiteral(R"(select r.id_recepcao_produto "Ordem Recebimento", r.id_entidade "Fornecedor",
       e.nome "Razão Social", r.certificado_sanitario "Certificado Sanitário"
  from korva_ven.recepcao_produto r
  left join korva_ven.entidade e on e.id_entidade = r.id_entidade
 where r.codigo_empresa = cast(:codigo_empresa as numeric)
 order by r.data_recepcao desc nulls last, r.id_recepcao_produto desc)");
}

// --- fixed lists

QString tipoRetorno()
{
    // Built from a VALUES list, so it reads no table and always returns these two rows, code and
    // caption.
    return QStringLiteral("select v.tipo_retorno, v.descricao"
                          " from (values ('A', 'Aplicado'), ('I', 'Não Aplicado')) v(tipo_retorno, descricao)");
}

QString tipoCusto()
{
    // Four fixed rows, code and caption, from a VALUES list with no table read.
    return QStringLiteral("select v.tipo_custo, v.descricao from (values ('MP', 'Matéria-Prima'), ('SV', 'Serviço'),"
                          " ('IS', 'Insumos'), ('EB', 'Embalagem')) v(tipo_custo, descricao)");
}

QString turnoProducao()
{
    // concat builds the caption from the key and the description: key 2 with description "Noite"
    // gives "(2) -Noite". concat treats null as empty, so a null description gives "(2) -".
    return QStringLiteral("select /*PRG# 7174*/ t.id_turno_producao, concat('(', t.id_turno_producao, ') -', t.descricao)"
                          " as descricao from korva_pcp.turno_producao t order by t.id_turno_producao");
}

QString especieEmbalagem()
{
    // Two fixed rows from a VALUES list, code and caption.
    return QStringLiteral("select v.especie, v.descricao from (values ('E', 'Embalagem'), ('I', 'Insumo'))"
                          " v(especie, descricao)");
}

// --- slaughter schedule

QString escalaAbate()
{
    // Each lot takes its heads over the hourly rate; it starts after the
    // hours of the lots before it in the schedule, counted from the start
    // of slaughter on the purchase order's day. A rate of 0 counts as an
    // unknown rate (1 head an hour) instead of failing the whole list.
    return QStringLiteral(R"(select /*PRG# 7174*/ e.*,
       case when e.hora_inicio_abate is not null then
            cast(e.data_abate
                 + coalesce(korva.transforma_hora_segundos(korva.transforma_numero_hora(coalesce(e.horas_antes, 0))), 0)
                   * interval '1 second'
                 + korva.transforma_hora_minuto(e.hora_inicio_abate) * interval '1 minute' as timestamp(0))
       end as previsao_inicio
  from (select l.data, o.id_ordem_compra_gado, l.id_lote_abate, l.sequencia, l.numero_lote, l.situacao_lote,
               l.data_inicio, l.data_fim, l.rastreado, l.usuario_fechamento, l.id_destino_abate,
               substr(pkg_lote_abate.currais(l.id_lote_abate), 1, 40) as curral,
               substr(coalesce(pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate),
                               pkg_lote_abate.propriedade_rural(o.id_ordem_compra_gado)), 1, 200) as procedencia,
               coalesce(substr(pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate), 1, 200), acessor.nome,
                        substr(pkg_lote_abate.nome_pecuarista(o.id_ordem_compra_gado), 1, 200)) as pecuarista,
               substr(pkg_especie_gado.especie_gado_familia(o.id_ordem_compra_gado, null, l.id_lote_abate,
                                                            cast(:ID_FAMILIA as numeric)), 1, 200) as especie,
               q.quantidade,
               substr(l.observacao, 1, 200) as observacoes,
               coalesce(substr(o.observacao_recebimento, 1, 250),
                        substr(pkg_lote_abate.observacao_currais(l.id_lote_abate), 1, 70)) as observacao_recebimento,
               case l.rastreado when 0 then 'Não' when 1 then 'Sim' end as lote_rastreao,
               pr.descricao as propriedade_rural,
               to_char(l.data_fechamento, 'DD/MM/YYYY HH24:MI:SS') as data_fechamento,
               da.sigla, da.descricao as descricao_destino_abate,
               p.hora_inicio_abate, p.limite_horas_inicio_abate, p.quantidade_cabeca_abate_hora,
               o.data_abate,
               sum(q.quantidade / coalesce(nullif(p.quantidade_cabeca_abate_hora, 0), 1))
                   over (order by l.sequencia, l.numero_lote rows between unbounded preceding and 1 preceding)
                   as horas_antes
          from korva_pec.lote_abate l
          join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = l.id_ordem_compra_gado
          left join korva_ven.entidade acessor
            on acessor.id_entidade = o.id_entidade_acessor and o.id_entidade_proprietario is null
          left join korva_pec.propriedade_rural pr on pr.id_propriedade_rural = o.id_propriedade_rural
          left join korva_pec.destino_abate da on da.id_destino_abate = l.id_destino_abate
          left join korva_pec.parametros p on p.codigo_empresa = o.codigo_empresa
         cross join lateral (
               select coalesce(sum(lc.quantidade), 0) as quantidade
                 from korva_pec.lote_abate_curral lc
                 join korva_pec.item_recebimento_gado ir on ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
                 join korva_pec.recebimento_gado rg on rg.id_recebimento_gado = ir.id_recebimento_gado
                where lc.id_lote_abate = l.id_lote_abate
                  and rg.id_ordem_compra_gado = o.id_ordem_compra_gado) q
         where l.data >= cast(:DATA_ABATE as date)
           and l.data < cast(:DATA_ABATE as date) + 1
           and o.codigo_empresa = cast(:CODIGO_EMPRESA as numeric)
           and exists (select 1
                         from korva_pec.item_ordem_compra_gado ic
                         join korva_pec.especie_gado eg on eg.id_especie_gado = ic.id_especie_gado
                         join korva_ven.produto pe on pe.sequencial_produto = eg.sequencial_produto
                         join korva_pcp.familia_materia_prima fm on fm.codigo_material = pe.codigo_material
                        where ic.id_ordem_compra_gado = o.id_ordem_compra_gado
                          and fm.id_familia = cast(:ID_FAMILIA as numeric))) e
 order by e.sequencia, e.numero_lote)");
}

} // namespace korva::detail::sql
