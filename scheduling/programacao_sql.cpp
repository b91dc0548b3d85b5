/*
 * Builds the SQL text and update objects behind the production-order planning screen. sqlMainTable
 * joins three row sets with union all: non-industrialised orders, industrialised orders and mother
 * orders. Their column lists must match in count, order and type. It then numbers each day's rows
 * and splices in the user's lines. updMainTable and updTabelaMae pair each table column with a
 * parameter of the same upper-case name for writing back. The shift statements use positional
 * parameters and accept only the four shift columns by name; the other functions return fixed
 * queries.
 */
#include "scheduling/programacao_sql.h"

#include <stdexcept>

namespace korva::scheduling::programacao {

// Moves d by months while keeping month ends on month ends. When d is the last day of its month,
// the result is the first of that month plus months + 1 months minus one day; otherwise plain
// interval addition applies. Example: a base on the last day of a 30-day month with months = 1
// reaches the last day of the next, 31-day month, where plain addition would stop on its 30th.
// With months = -1 the first of the month minus a day gives the previous month's end.
QString addMonthsSql(const QString& d, int months)
{
    // PostgreSQL's interval arithmetic already clips 31 Jan + 1 month to
    // the end of February; only a month end must jump to the next month end.
    return QStringLiteral("(case when cast(%1 as date) = cast(date_trunc('month', cast(%1 as date))"
                          " + interval '1 month' - interval '1 day' as date)"
                          " then cast(date_trunc('month', cast(%1 as date)) + interval '%2 month'"
                          " - interval '1 day' as date)"
                          " else cast(cast(%1 as date) + interval '%3 month' as date) end)")
        .arg(d)
        .arg(months + 1)
        .arg(months);
}

QString sqlEmpresa()
{
    // Lists the active lines the session user is linked to, in permitted companies, with the
    // session's company first and then by description. The left join keeps a company without
    // parameters, whose encomenda flag then reads 0.
    return QStringLiteral(R"(select /*PRG# 7173*/ l.id_linha_producao, l.codigo_empresa, l.descricao,
       l.codigo_almoxarifado_producao, e.uf, e.sif, l.utiliza_turno_producao, l.tipo_processo,
       l.operacao_producao, l.operacao_reprocesso, l.operacao_reclassificacao, l.possui_etapas_producao,
       l.dias_limite_data_abate, l.dias_futuro_data_etiqueta, l.permite_fechar_op_elaboracao,
       coalesce(p.utiliza_producao_encomenda, 0) as utiliza_producao_encomenda,
       coalesce(l.pre_etiqueta_id_tabela_pcp, 0) as pre_etiqueta_id_tabela_pcp
  from korva_pcp.linha_producao l
  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
  join korva_pcp.usuario_linha_producao u
    on u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario())
  left join korva_pcp.parametros p on p.codigo_empresa = l.codigo_empresa
 where l.ativa = 1
   and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)
 order by case when l.codigo_empresa = pkg_korva.get_empresa() then 0 else 1 end, l.descricao)");
}

QString sqlParametros()
{
    // Returns one row of planning parameters for :CODIGO_EMPRESA, or none when that company has no
    // parameters row.
    return QStringLiteral(R"(select /*PRG# 7173*/ p.finaliza_ordem_automatico, p.usa_ordem_producao_generica,
       p.filtrar_ordem_venda_linha, p.localiza_materia_prima_desossa, p.dias_limite_prod_retroativa
  from korva_pcp.parametros p
 where p.codigo_empresa = :CODIGO_EMPRESA)");
}

QString sqlStatusEncerramentoParcial()
{
    // Returns only the newest closing record of the order, by highest id. setarCaptionBotaoFechar
    // reads an empty result as an order never partially closed and offers the partial close.
    return QStringLiteral(R"(select /*PRG# 7173*/ e.data_encerramento, e.data_fechamento, e.id_tabela_pcp_encerramento,
       e.data_finalizacao_consumo, e.tipo_encerramento
  from korva_pcp.tabela_pcp_encerramento e
 where e.id_tabela_pcp = :ID_TABELA_PCP
 order by e.id_tabela_pcp_encerramento desc
 limit 1)");
}

QString sqlFuncionario()
{
    // The coalesce turns a null flag into 0, but a user with no employee row gets no row at all.
    return QStringLiteral(R"(select /*PRG# 7173*/ coalesce(f.encerrar_ordem_producao, 0) as encerrar_ordem_producao
  from korva_rh.funcionario f
 where f.username = korva.usuario())");
}

namespace {

// Spliced into the planner text and all three row sets, each time through QString::fromUtf8 for
// the accented labels.
const char* const rotuloTipoProcesso =
    "case l.tipo_processo when 'D' then 'Desossa' when 'M' then 'Miúdos' when 'T' then 'Tendal'"
    " when 'E' then 'Embutidos' when 'I' then 'Industrializado' end";

// Text of a planner item: number, process, then the start of the description.
QString legenda(const QString& prefixo, const QString& numero, const QString& descricao)
{
    // chr(13) chr(10) ends each line, so the first line holds only the prefix and the number;
    // ordemDoPlanejador cuts that line off and strips it to digits. The multi-argument arg fills
    // %1 to %4 in one pass, so a % inside an argument is not read again.
    return QStringLiteral("concat('%1', %2, chr(13), chr(10), 'Processo: ', %3, chr(13), chr(10), chr(13), chr(10),"
                          " substr(%4, 1, 60))")
        .arg(prefixo, numero, QString::fromUtf8(rotuloTipoProcesso), descricao);
}

// Columns every order row shares; the industrialised set brings its real
// flags, the others read 0.
QString colunasOrdem(bool industrializado)
{
    auto flag = [industrializado](const char* coluna) {
        return industrializado ? QStringLiteral("coalesce(t.%1, 0)").arg(QLatin1String(coluna)) : QStringLiteral("0");
    };
    QString s = QStringLiteral(R"(select t.id_tabela_pcp, t.codigo_empresa, t.situacao, t.prioridade, t.origem, t.descricao,
       t.operacao, t.justificativa_reprocesso, to_char(t.data_abertura, 'DD/MM/YYYY HH24:MI:SS') as data_abertura,
       t.data_programacao, t.id_familia, t.quantidade, t.id_linha_producao, t.finaliza_ordem_automatico,
       to_char(t.data_encerramento, 'DD/MM/YYYY HH24:MI:SS') as data_encerramento, t.data_fechamento,
       coalesce(t.lote_abate_etiqueta, 0) as lote_abate_etiqueta,
       %1 as turno1, %2 as turno2, %3 as turno3, %4 as turno4, %5 as ativa_entrada, %6 as ativa_saida,
       coalesce(t.liberado, 0) as liberado, t.id_entidade_terceira, t.id_recepcao_produto, t.id_ordem_venda,
       t.id_tabela_pcp_mae, t.producao_conjunta, ov.descricao as descricao_ordem_venda,
       cast(t.xmin as text) as versao_registro,
       )")
                    .arg(flag("turno1"), flag("turno2"), flag("turno3"), flag("turno4"), flag("ativa_entrada"),
                         flag("ativa_saida"));
    // Only the non-industrialised set joins the third-party entity et. The industrialised set
    // fills these two columns with typed nulls to keep the union's columns aligned.
    s += industrializado ? QStringLiteral("cast(null as numeric) as codigo_entidade_terc, cast(null as varchar) as nome_fantasia,")
                         : QStringLiteral("et.codigo_entidade as codigo_entidade_terc, et.nome as nome_fantasia,");
    s += QStringLiteral(R"(
       r.certificado_sanitario, ef.nome as nome_fornecedor, f.codigo_familia, f.descricao as descricao_familia,
       f.peso_medio, t.quantidade * f.peso_medio as peso_total,
       t.quantidade * f.peso_medio * f.rendimento_total / 100 as peso_liquido,
       l.descricao as descricao_linha, l.tipo_processo, l.codigo_empresa as codigo_empresa_linha,
       l.pesagem, l.codigo_almoxarifado_insumo, l.codigo_objeto_custo, l.forma_entrada_padrao,
       l.data_producao_igual_program, l.valida_data_encerramento_op, l.obriga_ordem_recebimento_op,
       f.rendimento_total,
       %1 as desc_tipo_processo,
       case t.situacao when 'A' then 'Ativa' when 'C' then 'Concluída' when 'P' then 'Pausa'
                       when 'W' then 'Ag.Aprovação' when 'X' then 'Cancelada' end as descricao_situacao,
       case t.origem when 'P' then 'Produção' when 'M' then 'Miúdos' when 'T' then 'Tendal'
                     when 'E' then 'Embutidos' end as desc_origem,
)")
             .arg(QString::fromUtf8(rotuloTipoProcesso));
    // The text ends on a comma; situacaoDerivadaSql and conjuntoOrdens append the rest of the
    // select list.
    return s;
}

QString situacaoDerivadaSql(bool industrializado)
{
    // In non-industrialised rows, a started order whose latest history letter is neither A nor E
    // reads Programada. These rows report 0 or '-' in every closing and input column.
    if (!industrializado)
        return QStringLiteral("case when h.texto = 'Iniciada' and h.letra is not null and h.letra not in ('A', 'E')"
                              " then 'Programada' else h.texto end as situacao_tabela_pcp,\n"
                              "       0 as situacao_encerrado, 0 as situacao_fechamento, 0 as situacao_insumos,\n"
                              "       0 as possui_insumos, '-' as desc_possui_insumos,\n");
    // The branches are tried in order, so closing dates outrank the history text. For example, an
    // order with both closing and final dates reads Fechada whatever its history says.
    return QStringLiteral(R"(case when t.data_encerramento is not null and t.data_fechamento is null then 'Encerrada'
            when t.data_encerramento is not null and t.data_fechamento is not null then 'Fechada'
            when h.texto = 'Iniciada' and h.letra in ('A', 'E', 'S') then 'Ativa'
            when h.texto = 'Finalizada' and h.letra = 'P' then 'Desativada'
            else h.texto end as situacao_tabela_pcp,
       case when t.data_encerramento is not null then 1 else 0 end as situacao_encerrado,
       case when t.data_fechamento is not null and t.usuario_fechamento is not null then 1 else 0 end as situacao_fechamento,
       case when t.data_finalizacao_consumo is not null and t.usuario_finalizacao_consumo is not null
            then 1 else 0 end as situacao_insumos,
       case when exists (select 1 from korva_pcp.item_tabela_pcp_insumo i where i.id_tabela_pcp = t.id_tabela_pcp)
            then 1 else 0 end as possui_insumos,
       case when exists (select 1 from korva_pcp.item_tabela_pcp_insumo i where i.id_tabela_pcp = t.id_tabela_pcp)
            then 'Possui' else '-' end as desc_possui_insumos,
)");
}

// First process of a set of items on the line, "sequence - description".
QString processoSql(const QString& itens)
{
    // itens is spliced in as the where condition on it. The lowest line sequence wins, ties are
    // broken by item id, and an empty item set gives null.
    return QStringLiteral(R"((select concat(lpp.sequencia, ' - ', p.descricao)
          from korva_pcp.item_tabela_pcp it
          join korva_pcp.linha_producao_processo lpp
            on lpp.id_linha_producao = l.id_linha_producao and lpp.id_processo = it.id_processo
          join korva_pcp.processo p on p.id_processo = it.id_processo
         where %1
         order by lpp.sequencia, it.id_item_tabela_pcp
         limit 1))")
        .arg(itens);
}

QString conjuntoOrdens(bool industrializado)
{
    QString s = colunasOrdem(industrializado) + situacaoDerivadaSql(industrializado);
    // processado is the highest flag among the order's gross requirements, or 0 when there are
    // none; tabela_mae 0 marks these rows as orders.
    s += QStringLiteral(R"(       coalesce((select max(nb.processado) from korva_pcp.item_tabela_pcp it
                   join korva_pcp.necessidade_bruta nb on nb.id_item_tabela_pcp = it.id_item_tabela_pcp
                  where it.id_tabela_pcp = t.id_tabela_pcp), 0) as processado,
       %1 as processo,
       %2 as numero_descricao_op,
       0 as tabela_mae, 0 as selecionado
  from korva_pcp.tabela_pcp t
  left join korva_ven.ordem_venda ov on ov.id_ordem_venda = t.id_ordem_venda
  left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  left join korva_pcp.familia f on f.id_familia = t.id_familia
)")
             .arg(industrializado ? processoSql(QStringLiteral("it.id_tabela_pcp = t.id_tabela_pcp"))
                                  : QStringLiteral("cast(null as text)"),
                  legenda(QStringLiteral("OP: "), QStringLiteral("t.id_tabela_pcp"), QStringLiteral("t.descricao")));
    if (!industrializado)
        s += QStringLiteral("  left join korva_ven.entidade et on et.id_entidade = t.id_entidade_terceira\n");
    // A line parameter of 0 means every line, still limited to the user's lines. TIPO G lists
    // unscheduled orders in :SITUACAO; TIPO P lists scheduled ones inside the date window appended
    // next. The lateral subselect calls each history function once per order.
    s += QStringLiteral(R"(  left join korva_ven.recepcao_produto r on r.id_recepcao_produto = t.id_recepcao_produto
  left join korva_ven.entidade ef on ef.id_entidade = r.id_entidade
  cross join lateral (select substr(pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp), 1, 30) as texto,
                             substr(pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp), 1, 1) as letra) h
 where %1
   and (cast(:ID_LINHA_PRODUCAO as numeric) = 0 or t.id_linha_producao = cast(:ID_LINHA_PRODUCAO as numeric))
   and t.id_linha_producao in (%LINHAS_DO_USUARIO%)
   and ((:TIPO = 'G' and t.situacao = :SITUACAO and t.data_programacao is null)
     or (:TIPO = 'P' and )")
             .arg(industrializado ? QStringLiteral("t.origem = 'I'") : QStringLiteral("coalesce(t.origem, ' ') <> 'I'"));
    // Industrialised orders use the explicit :DATA_INICIO to :DATA_FINAL day range. The others use
    // one month on either side of :DATA_BASE, with month ends kept by addMonthsSql.
    s += industrializado ? QStringLiteral("cast(t.data_programacao as date) between cast(:DATA_INICIO as date)"
                                          " and cast(:DATA_FINAL as date)))\n")
                         : QStringLiteral("t.data_programacao between %1 and %2))\n")
                               .arg(addMonthsSql(QStringLiteral(":DATA_BASE"), -1),
                                    addMonthsSql(QStringLiteral(":DATA_BASE"), 1));
    return s;
}

// Mother rows reuse the order columns, with typed nulls and zeros in the same positions;
// tabela_mae 1 marks them. The mother's number is exposed as id_tabela_pcp, which the delete and
// change paths read back as its key.
QString conjuntoMaes()
{
    // Unlike the order sets, the line must equal :ID_LINHA_PRODUCAO, so the 0 that means every
    // line for orders brings no mothers unless a line carries that number. Mothers appear only for
    // TIPO P, and the line's process type picks the same date window the matching order set uses.
    return QStringLiteral(R"(select m.id_tabela_pcp_mae as id_tabela_pcp, m.codigo_empresa, cast(null as varchar) as situacao,
       cast(null as numeric) as prioridade, cast(null as varchar) as origem, m.descricao, cast(null as varchar) as operacao,
       cast(null as varchar) as justificativa_reprocesso, cast(null as text) as data_abertura, m.data_programacao,
       m.id_familia, 0 as quantidade, m.id_linha_producao, cast(null as numeric) as finaliza_ordem_automatico,
       cast(null as text) as data_encerramento, cast(null as timestamp(0)) as data_fechamento, 0 as lote_abate_etiqueta,
       0 as turno1, 0 as turno2, 0 as turno3, 0 as turno4, 0 as ativa_entrada, 0 as ativa_saida, 0 as liberado,
       cast(null as numeric) as id_entidade_terceira, cast(null as numeric) as id_recepcao_produto,
       cast(null as numeric) as id_ordem_venda, m.id_tabela_pcp_mae, cast(null as numeric) as producao_conjunta,
       cast(null as varchar) as descricao_ordem_venda, cast(null as text) as versao_registro,
       cast(null as numeric) as codigo_entidade_terc,
       cast(null as varchar) as nome_fantasia, cast(null as varchar) as certificado_sanitario,
       cast(null as varchar) as nome_fornecedor, f.codigo_familia, f.descricao as descricao_familia,
       0 as peso_medio, 0 as peso_total, 0 as peso_liquido, l.descricao as descricao_linha, l.tipo_processo,
       l.codigo_empresa as codigo_empresa_linha, l.pesagem, l.codigo_almoxarifado_insumo, l.codigo_objeto_custo,
       l.forma_entrada_padrao, l.data_producao_igual_program, l.valida_data_encerramento_op,
       l.obriga_ordem_recebimento_op, f.rendimento_total,
       %1 as desc_tipo_processo, cast(null as text) as descricao_situacao,
       cast(null as text) as desc_origem, cast(null as text) as situacao_tabela_pcp, 0 as situacao_encerrado,
       0 as situacao_fechamento, 0 as situacao_insumos, 0 as possui_insumos, cast(null as text) as desc_possui_insumos,
       0 as processado, %2 as processo, %3 as numero_descricao_op, 1 as tabela_mae, 0 as selecionado
  from korva_pcp.tabela_pcp_mae m
  join korva_pcp.linha_producao l on l.id_linha_producao = m.id_linha_producao
  left join korva_pcp.familia f on f.id_familia = m.id_familia
 where m.id_linha_producao = cast(:ID_LINHA_PRODUCAO as numeric)
   and m.id_linha_producao in (%LINHAS_DO_USUARIO%)
   and :TIPO = 'P'
   and ((l.tipo_processo = 'I'
         and cast(m.data_programacao as date) between cast(:DATA_INICIO as date) and cast(:DATA_FINAL as date))
     or (coalesce(l.tipo_processo, ' ') <> 'I' and m.data_programacao between %4 and %5))
)")
        .arg(QString::fromUtf8(rotuloTipoProcesso),
             processoSql(QStringLiteral("it.id_tabela_pcp in (select o.id_tabela_pcp from korva_pcp.tabela_pcp o"
                                        " where o.id_tabela_pcp_mae = m.id_tabela_pcp_mae)")),
             legenda(QStringLiteral("OP Mãe: "), QStringLiteral("m.id_tabela_pcp_mae"), QStringLiteral("m.descricao")),
             addMonthsSql(QStringLiteral(":DATA_BASE"), -1), addMonthsSql(QStringLiteral(":DATA_BASE"), 1));
}

} // namespace

// The lines the session's user plans, of the companies the user may work
// in: no list shows an order of any other line, "every line" (0) included.
QString linhasDoUsuario()
{
    return QStringLiteral("select u.id_linha_producao from korva_pcp.usuario_linha_producao u"
                          " join korva_pcp.linha_producao lu on lu.id_linha_producao = u.id_linha_producao"
                          " where u.usuario = trim(korva.usuario())"
                          " and lu.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)");
}

// campo_resource counts from 0 within each day, mothers first, then by priority and number. For
// example, a day with one mother and two orders gives 0, 1 and 2. The final ordering by date
// applies only for TIPO P; for G the case is null on every row.
QString sqlMainTable()
{
    // The position within the day numbers the planner's rows; the order of
    // the list puts a day's mother orders above its orders.
    QString sql = QStringLiteral("select /*PRG# 7173*/ tmp.* from (\n"
                          "select u.*, row_number() over (partition by u.data_programacao\n"
                          "         order by u.tabela_mae desc, u.prioridade, u.id_tabela_pcp) - 1 as campo_resource\n"
                          "  from (\n")
        + conjuntoOrdens(false) + QStringLiteral("union all\n") + conjuntoOrdens(true)
        + QStringLiteral("union all\n") + conjuntoMaes()
        + QStringLiteral(") u\n) tmp\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                         "order by case when :TIPO = 'P' then tmp.data_programacao end, tmp.tabela_mae desc,"
                         " tmp.prioridade, tmp.processo, tmp.id_tabela_pcp");
    // replace swaps every placeholder, one in each of the three sets, after the text is built, so
    // no arg call ever sees the subquery.
    return sql.replace(QStringLiteral("%LINHAS_DO_USUARIO%"), linhasDoUsuario());
}

korva::db::UpdateObject updMainTable()
{
    using Column = korva::db::UpdateObject::Column;
    auto colunas = korva::db::UpdateObject::columnsNamed(QStringLiteral(
        "SITUACAO, PRIORIDADE, ORIGEM, DESCRICAO, OPERACAO, JUSTIFICATIVA_REPROCESSO, DATA_ENCERRAMENTO,"
        " FINALIZA_ORDEM_AUTOMATICO, DATA_PROGRAMACAO, ID_FAMILIA, QUANTIDADE, ID_LINHA_PRODUCAO, CODIGO_EMPRESA,"
        " LOTE_ABATE_ETIQUETA, TURNO1, TURNO2, TURNO3, TURNO4, ID_ENTIDADE_TERCEIRA, ID_RECEPCAO_PRODUTO,"
        " PRODUCAO_CONJUNTA"));
    // The list reads data_encerramento as DD/MM/YYYY HH24:MI:SS text, so writing it back goes
    // through to_timestamp with the same mask.
    for (Column& c : colunas)
        if (c.name == QLatin1String("DATA_ENCERRAMENTO"))
            c.value = QStringLiteral("to_timestamp(:DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI:SS')");
    QStringList nomes, valores;
    for (const Column& c : colunas) {
        nomes << c.name.toLower();
        // A column without its own value expression binds the parameter of its name.
        // DATA_PROGRAMACAO becomes data_programacao in the column list and :DATA_PROGRAMACAO in
        // the values, while DATA_ENCERRAMENTO takes its to_timestamp form.
        valores << (c.value.isEmpty() ? QLatin1Char(':') + c.name : c.value);
    }
    // ATIVA_ENTRADA and ATIVA_SAIDA belong to the history package once the
    // order exists; a modify never writes them.
    return korva::db::UpdateObject::forTable(
        QStringLiteral("/*PRG# 7173*/"), QStringLiteral("korva_pcp.tabela_pcp"), {QStringLiteral("ID_TABELA_PCP")},
        std::move(colunas),
        QStringLiteral("insert /*PRG# 7173*/ into korva_pcp.tabela_pcp (id_tabela_pcp, %1, ativa_entrada, ativa_saida,"
                       " liberado)\n values (:ID_TABELA_PCP, %2, :ATIVA_ENTRADA, :ATIVA_SAIDA, :LIBERADO)")
            .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
}

QString sqlTabelaMae()
{
    // Left joins keep a mother whose line or family no longer matches. versao_registro carries the
    // row's xmin as text, as in the list.
    return QStringLiteral(R"(select /*PRG# 7173*/ m.id_tabela_pcp_mae, m.codigo_empresa, m.descricao, m.id_linha_producao,
       m.data_programacao, m.id_familia, m.data_criacao, m.usuario_criacao, cast(m.xmin as text) as versao_registro,
       l.descricao as descricao_linha,
       l.tipo_processo, l.possui_etapas_producao, f.descricao as descricao_familia, f.codigo_familia
  from korva_pcp.tabela_pcp_mae m
  left join korva_pcp.linha_producao l on l.id_linha_producao = m.id_linha_producao
  left join korva_pcp.familia f on f.id_familia = m.id_familia
 where m.id_tabela_pcp_mae = :ID_TABELA_PCP_MAE)");
}

korva::db::UpdateObject updTabelaMae()
{
    // The ', ' separators must stay exact, because valores is derived from this text by string
    // replacement.
    const QString colunas = QStringLiteral("ID_TABELA_PCP_MAE, CODIGO_EMPRESA, DESCRICAO, ID_LINHA_PRODUCAO,"
                                           " DATA_PROGRAMACAO, ID_FAMILIA, DATA_CRIACAO, USUARIO_CRIACAO");
    QString valores = QLatin1Char(':') + colunas;
    // Prefixing ':' and turning each ', ' into ', :' gives :ID_TABELA_PCP_MAE, :CODIGO_EMPRESA and
    // so on, in the same order as the columns.
    valores.replace(QStringLiteral(", "), QStringLiteral(", :"));
    return korva::db::UpdateObject::forTable(
        QString(), QStringLiteral("korva_pcp.tabela_pcp_mae"), {QStringLiteral("ID_TABELA_PCP_MAE")},
        korva::db::UpdateObject::columnsNamed(colunas),
        QStringLiteral("insert into korva_pcp.tabela_pcp_mae (%1) values (%2)").arg(colunas.toLower(), valores));
}

namespace {

// The shift column is spliced into the text, so only these four get there.
QString colunaTurno(const QString& turno)
{
    // The check compares in upper case, so Turno2 passes and is returned as turno2. Anything else
    // throws std::invalid_argument before any SQL is built.
    static const QStringList colunas = {QStringLiteral("TURNO1"), QStringLiteral("TURNO2"), QStringLiteral("TURNO3"),
                                        QStringLiteral("TURNO4")};
    if (!colunas.contains(turno.toUpper()))
        throw std::invalid_argument("turno inválido: " + turno.toStdString());
    return turno.toLower();
}

} // namespace

// $1 is the new shift value; $2 and $3 are order ids and versions, paired by position through
// unnest. A version array shorter than the ids leaves nulls that match no row. Each updated
// order's id comes back with its new xmin.
std::string turnoDasOrdens(const QString& turno)
{
    // An order another session changed since the list read it keeps its
    // version and is left out, which the caller counts as a refusal.
    return QStringLiteral("update /*PRG# 7173*/ korva_pcp.tabela_pcp t set %1 = $1"
                          "  from unnest($2::numeric[], $3::text[]) as v(id_tabela_pcp, versao)"
                          " where t.id_tabela_pcp = v.id_tabela_pcp and t.xmin = v.versao::xid"
                          " returning t.id_tabela_pcp, cast(t.xmin as text)")
        .arg(colunaTurno(turno))
        .toStdString();
}

// is distinct from leaves rows that already hold the value untouched, and it compares null as a
// value, so rows with a null shift are updated too.
std::string turnoDosItens(const QString& turno)
{
    // Items and raw material in one statement: both change or neither does.
    return QStringLiteral("with itens as (update /*PRG# 7173*/ korva_pcp.item_tabela_pcp set %1 = $1"
                          " where id_tabela_pcp = any($2::numeric[]) and %1 is distinct from $1)\n"
                          "update /*PRG# 7173*/ korva_pcp.ordem_producao set %1 = $1"
                          " where id_tabela_pcp = any($2::numeric[]) and %1 is distinct from $1")
        .arg(colunaTurno(turno))
        .toStdString();
}

// Reads one order's consumption-finalisation date and user; $1 is the order id.
std::string finalizacaoConsumo()
{
    return "select /*PRG# 7173*/ data_finalizacao_consumo, usuario_finalizacao_consumo"
           " from korva_pcp.tabela_pcp where id_tabela_pcp = $1";
}

} // namespace korva::scheduling::programacao
