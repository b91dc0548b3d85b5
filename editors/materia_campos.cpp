// The raw-material editor's fields: the search behind each code and what
// leaving it does (product, lot, reception, traced item, slaughter lot and
// line, process), and which of the reception, certificate and tracking
// fields the reception leaves open.
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"

#include "editors/detalhe_item_comum.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DBEdit;
using korva::lookups::OpcoesPesquisa;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;
using namespace korva::editors::item;

namespace {

// Lookup of the production lots of the order's company and operation. With :sobra 0 the first test
// is true, so every lot of that operation is listed. With :sobra 1 only lots whose sobra_producao
// is 1 are listed.
const char* const sqlLote = R"(select t.numero_lote "Número do Lote", t.descricao "Descrição", t.origem "Origem",
       t.operacao "Operação"
  from korva_pcp.parametro_lote t
 where t.codigo_empresa = cast(:codigo_empresa as numeric)
   and t.operacao = cast(:operacao as varchar)
   and (cast(:sobra as numeric) = 0 or coalesce(t.sobra_producao, 0) = 1)
 order by t.numero_lote)";

// Resolves a typed lot number to its id (column 0) and description (column 1). Here :sobra must
// equal the lot's sobra_producao, with a null flag counted as 0. So with :sobra 0 only lots whose
// flag is 0 or null are found.
const char* const sqlLoteDoNumero = R"(select /*PRG# 7180*/ pl.id_parametro_lote, pl.descricao
  from korva_pcp.parametro_lote pl
 where pl.numero_lote = cast(:numero_lote as numeric)
   and pl.codigo_empresa = cast(:codigo_empresa as numeric)
   and pl.operacao = cast(:operacao as varchar)
   and coalesce(pl.sobra_producao, 0) = cast(:sobra as numeric))";

// Lookup of every origin, ordered by its id.
const char* const sqlProcedencias = R"(select p.id_procedencia "Código", p.descricao "Descrição"
  from korva_pcp.procedencia p
 order by p.id_procedencia)";

// The supplier's sanitary body: "SIF" for a supplier with a SIF and no body.
const char* const sqlRecepcoes = R"(select p.id_recepcao_produto "Recepção Produto", p.id_entidade "Fornecedor",
       e.nome "Razão Social", p.data_recepcao "Data Recepção", p.numero_nota_entrada "Nota Entrada",
       ep.codigo_entidade "Código Pecuarista", ep.nome "Pecuarista",
       concat_ws(' - ', coalesce(f.orgao_sanitario, case when f.sif is not null then 'SIF' end),
                 cast(f.sif as varchar)) "Orgão Sanitário",
       concat_ws(' - ', p.tipo_certificado, p.certificado_sanitario) "Certificado"
  from korva_ven.recepcao_produto p
  left join korva_ven.entidade e on e.id_entidade = p.id_entidade
  left join korva_mat.fornecedor f on f.id_entidade = p.id_entidade
  left join korva_pec.pecuarista pec on pec.id_pecuarista = p.id_pecuarista
  left join korva_ven.entidade ep on ep.id_entidade = pec.id_entidade
 where p.codigo_empresa = cast(:codigo_empresa as numeric)
 order by p.id_recepcao_produto desc)";

// Loads one reception of the company for edtRecepcaoExit, which reads the columns by these names.
// The cattle owner's entity code comes back as "teste". possui_rastreabilidade is 1 when at least
// one traced item row exists for the reception, else 0. The sanitary body becomes 'SIF' when the
// supplier has a SIF and no body.
const char* const sqlRecepcao = R"(select /*PRG# 7174*/ e.nome, ep.codigo_entidade as teste, ep.nome as pecuarista_nome,
       p.tipo_certificado,
       case when f.sif is not null and f.orgao_sanitario is null then 'SIF' else f.orgao_sanitario end
           as orgao_sanitario,
       f.sif, p.certificado_sanitario, p.tipo_rastreabilidade,
       case when exists (select 1 from korva_pcp.recepcao_item_rastreado i
                          where i.id_recepcao_produto = p.id_recepcao_produto) then 1 else 0 end
           as possui_rastreabilidade
  from korva_ven.recepcao_produto p
  left join korva_ven.entidade e on e.id_entidade = p.id_entidade
  left join korva_mat.fornecedor f on f.id_entidade = p.id_entidade
  left join korva_pec.pecuarista pec on pec.id_pecuarista = p.id_pecuarista
  left join korva_ven.entidade ep on ep.id_entidade = pec.id_entidade
 where p.id_recepcao_produto = cast(:id_recepcao_produto as numeric)
   and p.codigo_empresa = cast(:codigo_empresa as numeric)
 limit 1)";

// Balance = received weight less what production orders consumed.
const char* const sqlRastreados = R"(select i.id_recepcao_item_rastreado "ID Rastreamento", pr.codigo_produto "Produto",
       substr(pr.descricao, 1, 40) "Descrição", i.sif "SIF",
       coalesce(i.tipo_documento, r.tipo_certificado) "Tipo Doc",
       coalesce(i.documento, r.certificado_sanitario) "Documento",
       i.data_producao "Data Produção", i.data_validade "Data Validade", i.lote "Lote",
       to_char(coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0)
             - coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null
                                  and l.id_item_lote_devolucao is null then l.peso end), 0),
               'FM999999999999.00') "Saldo"
  from korva_pcp.recepcao_item_rastreado i
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  left join korva_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado
 where r.id_recepcao_produto = cast(:id_recepcao_produto as numeric)
   and pr.codigo_produto = cast(:codigo_produto as varchar)
   and coalesce(i.ignorar_recepcao, 0) = 0
 group by i.id_recepcao_item_rastreado, pr.codigo_produto, pr.descricao, i.sif, i.tipo_documento,
          r.tipo_certificado, i.documento, r.certificado_sanitario, i.data_producao, i.data_validade, i.lote
having coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0)
     > coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null
                          and l.id_item_lote_devolucao is null then l.peso end), 0))";

// Checks a traced item against the product code. edtRastreamentoExit reads these columns by
// position: sif at 0 and documento at 1. Columns 2 to 6 go, in this order, to the five *_RASTREADO
// fields it lists. When the item carries no document of its own, documento falls back to the
// reception's certificate.
const char* const sqlRastreado = R"(select /*PRG# 7174*/ i.sif, coalesce(i.documento, r.certificado_sanitario) as documento,
       pr.codigo_produto, pr.descricao, i.lote, i.data_producao, i.data_validade
  from korva_pcp.recepcao_item_rastreado i
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
 where i.id_recepcao_item_rastreado = cast(:id_recepcao_item_rastreado as numeric)
   and pr.codigo_produto = cast(:codigo_produto as varchar))";

// Lookup of the slaughter lots of one line on one slaughter date. The supplier shows as the entity
// code left-padded with zeros to 10 characters, then a dash and the name; code 123 gives
// "0000000123-" followed by the name. Procedência is null for a lot without a destination.
const char* const sqlLotesAbate = R"(select l.numero_lote "Nr Lote",
       concat(lpad(cast(e.codigo_entidade as varchar), 10, '0'), '-', e.nome) "Fornecedor",
       case when d.id_destino_abate is not null then concat(d.sigla, '-', d.descricao) end "Procedência"
  from korva_pec.lote_abate l
  left join korva_pec.destino_abate d on d.id_destino_abate = l.id_destino_abate
  join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = l.id_ordem_compra_gado
  left join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario
  left join korva_pec.propriedade_rural pr on pr.id_propriedade_rural = o.id_propriedade_rural
 where o.id_linha_producao = cast(:id_linha_producao_abate as numeric)
   and l.data = cast(:data_abate as timestamp(0))
 order by l.data desc)";

// Resolves a lot number on a date and line. When several lots match, the limit keeps the one with
// the highest id. edtLoteAbateExit reads the entity code, name and destination sigla by position
// 0, 1 and 2.
const char* const sqlLoteAbate = R"(select /*PRG# 7174*/ e.codigo_entidade, e.nome, d.sigla
  from korva_pec.lote_abate l
  left join korva_pec.destino_abate d on d.id_destino_abate = l.id_destino_abate
  join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = l.id_ordem_compra_gado
  left join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario
 where l.data = cast(:data_abate as timestamp(0))
   and l.numero_lote = cast(:numero_lote as numeric)
   and o.id_linha_producao = cast(:id_linha_producao_abate as numeric)
 order by l.data desc, l.id_lote_abate desc
 limit 1)";

// Lookup restricted to lines whose tipo_processo is 'M'.
const char* const sqlLinhasAbate = R"(select l.id_linha_producao "Código", l.descricao "Descrição"
  from korva_pcp.linha_producao l
 where l.tipo_processo = 'M'
 order by l.id_linha_producao)";

// Uses the same 'M' filter as the lookup, so an id of a line of another kind returns no row.
const char* const sqlLinhaAbate = R"(select /*PRG# 7174*/ l.descricao
  from korva_pcp.linha_producao l
 where l.tipo_processo = 'M'
   and l.id_linha_producao = cast(:id_linha_producao as numeric))";

// Lookup of the processes of one production line, in the line's sequence order, with the line's
// agrupar value shown as "Grupo".
const char* const sqlProcessos = R"(select p.id_processo "Código", p.descricao "Descrição", lp.agrupar "Grupo"
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lp on lp.id_processo = p.id_processo
 where lp.id_linha_producao = cast(:id_linha_producao as numeric)
 order by lp.sequencia)";

// Returns a single text column joining sequence and description; sequence 3 with description
// "Corte" gives "3 - Corte".
const char* const sqlProcesso = R"(select /*PRG# 7174*/ concat(lp.sequencia, ' - ', p.descricao)
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lp on lp.id_processo = p.id_processo
 where lp.id_linha_producao = cast(:id_linha_producao as numeric)
   and p.id_processo = cast(:id_processo as numeric))";

bool um(const QVariant& v)
{
    return v.toDouble() == 1;
}

// Maps the order's OPERACAO to the parametro_lote operation: "P" gives "PR", "R" gives "RP", and
// anything else, including an empty value, gives "RC".
QString operacaoDoLote(const QString& operacao)
{
    return operacao == QLatin1String("P")   ? QStringLiteral("PR")
           : operacao == QLatin1String("R") ? QStringLiteral("RP")
                                            : QStringLiteral("RC");
}

// Shows the text through the current Dialogs with only an Ok button; the kind is a warning unless
// a caller passes another.
void aviso(const QString& texto, MsgType tipo = MsgType::Warning)
{
    Dialogs::current().messageDlg(texto, tipo, korva::module::Ok);
}

} // namespace

// Ties each code field's onExit and each search button's click to its member function, from two
// tables of pairs. Adding a field means adding a pair to each table.
void TF_ProgramacaoOrdemProducaoDetalheMateria::ligaCampos()
{
    const std::pair<DBEdit*, void (TF_ProgramacaoOrdemProducaoDetalheMateria::*)()> saidas[] = {
        {edtProduto, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtProdutoExit},
        {edtLote, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtLoteExit},
        {edtProcedencia, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtProcedenciaExit},
        {edtRecepcao, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtRecepcaoExit},
        {edtRastreamento, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtRastreamentoExit},
        {edtLoteAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtLoteAbateExit},
        {edtLinhaAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtLinhaAbateExit},
        {edtProcesso, &TF_ProgramacaoOrdemProducaoDetalheMateria::edtProcessoExit}};
    // The member pointer is copied into the lambda because `saida` names an element of the local
    // array, which no longer exists once ligaCampos returns.
    for (const auto& [campo, saida] : saidas)
        campo->onExit = [this, saida = saida](QWidget*) { (this->*saida)(); };
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalheMateria::*)()> botoes[] = {
        {btnProduto, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnProdutoClick},
        {btnLote, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnLoteClick},
        {btnProcedencia, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnProcedenciaClick},
        {btnRecepcao, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnRecepcaoClick},
        {btnRastreamento, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnRastreamentoClick},
        {btnLoteAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnLoteAbateClick},
        {btnLinhaAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnLinhaAbateClick},
        {btnProcesso, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnProcessoClick}};
    // The action is copied into the lambda for the same reason, and each click runs inside
    // guardSlot.
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QToolButton::clicked, this, [this, acao = acao] { guardSlot([this, acao] { (this->*acao)(); }); });
}

// --- product

QString TF_ProgramacaoOrdemProducaoDetalheMateria::sqlProduto(bool porCodigo) const
{
    // With porCodigo the statement also returns the unit code and unit description and filters by
    // :codigo_produto. edtProdutoExit relies on this column order: code 0, description 1, unit
    // code 2, unit description 3. The lookup form returns only the first two.
    const QString unidade = porCodigo ? QStringLiteral(", p.codigo_unidade_medida, um.descricao as descricao_unidade_medida")
                                      : QString();
    const QString juntaUnidade =
        porCodigo ? QStringLiteral(" left join korva_mat.unidade_medida um on um.codigo_unidade_medida = p.codigo_unidade_medida")
                  : QString();
    const QString codigo = porCodigo ? QStringLiteral(" and p.codigo_produto = cast(:codigo_produto as varchar)") : QString();
    const QString colunas = QStringLiteral("p.codigo_produto \"Código\", p.descricao \"Descrição\"") + unidade;
    // For TIPO_PROCESSO "T" any product with a material qualifies, and no family parameter is
    // used.
    if (ordem_.ordem("TIPO_PROCESSO").toString() == QLatin1String("T"))
        return QStringLiteral("select %1 from korva_mat.material m join korva_ven.produto p on p.codigo_material ="
                              " m.codigo_material%2 where 1 = 1%3 order by 1")
            .arg(colunas, juntaUnidade, codigo);
    // Raw materials of yield families (on leaving, of the order's family
    // only), and finished products.
    const QString familia = porCodigo ? QStringLiteral(" and f.codigo_familia = cast(:codigo_familia as varchar)")
                                      : QStringLiteral(" and (cast(:codigo_familia as varchar) is null"
                                                       " or f.codigo_familia = cast(:codigo_familia as varchar))");
    QString acabados = QStringLiteral(
        "select %1 from korva_ven.produto p join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha"
        " join korva_mat.material m on m.codigo_material = p.codigo_material%2"
        " where l.origem in ('P', 'M', 'E', 'I') and m.tipo_material = 'P'%3");
    // When UTILIZA_RENDIMENTO is 1, finished products must also belong to a group of the family,
    // or be marked as belonging to several families. A null :codigo_family keeps all of them.
    if (ordem_.configuracao("UTILIZA_RENDIMENTO") == 1)
        acabados += QStringLiteral(
            " and exists (select 1 from korva_pcp.grupo g join korva_pcp.familia f on f.id_familia = g.id_familia"
            " where g.id_grupo = p.id_grupo and (cast(:codigo_familia as varchar) is null"
            " or f.codigo_familia = cast(:codigo_familia as varchar) or coalesce(p.pertence_varias_familias, 0) = 1))");
    // The union drops rows listed by both branches, and the outer select orders the combined
    // result by code. On leaving, the family test is a plain equality, so a null CODIGO_FAMILIA
    // matches no family raw material and only the finished-product branch can match.
    return QStringLiteral("select /*PRG# 7174*/ * from (select %1 from korva_pcp.familia f"
                          " join korva_pcp.familia_materia_prima fm on fm.id_familia = f.id_familia"
                          " join korva_ven.produto p on p.codigo_material = fm.codigo_material%2"
                          " where 1 = 1%3%4 union %5) x order by 1")
        .arg(colunas, juntaUnidade, familia, codigo, acabados.arg(colunas, juntaUnidade, codigo));
}

// The order's family is passed to the lookup; when it is null, raw materials of every family are
// offered.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnProdutoClick()
{
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_familia")] = ordem_.ordem("CODIGO_FAMILIA");
    korva::lookups::pesquisaCampo(*edtProduto, sqlProduto(false), opcoes);
}

// An empty code clears the description only. An unknown code shows an error worded by process
// kind, clears code, description and unit, and returns focus to the field.
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtProdutoExit()
{
    if (vazio(campo("CODIGO_PRODUTO"))) {
        poe(campo("DESCRICAO_PRODUTO"), QVariant());
        return;
    }
    Dataset produto(&connection(), QStringLiteral("Q_Produto"));
    produto.setSql(sqlProduto(true));
    // The code is trimmed so that padding from the field does not make the equality fail.
    produto.param(QStringLiteral("codigo_produto")) = campo("CODIGO_PRODUTO").asString().trimmed();
    produto.param(QStringLiteral("codigo_familia")) = ordem_.ordem("CODIGO_FAMILIA");
    produto.open();
    if (produto.isEmpty()) {
        const bool tendal = ordem_.ordem("TIPO_PROCESSO").toString() == QLatin1String("T");
        aviso(tendal ? QStringLiteral("Produto inválido ou não cadastrado! Verifique.")
                     : QStringLiteral("Produto não cadastrado para a familia de rendimento! Verifique os Parâmetros "
                                      "do Rendimento(Matéria-Prima)."),
              MsgType::Error);
        for (const char* c : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "CODIGO_UNIDADE_MEDIDA", "DESCRICAO_UNIDADE_MEDIDA"})
            poe(campo(c), QVariant());
        foca(QStringLiteral("edtProduto"));
        return;
    }
    poe(campo("DESCRICAO_PRODUTO"), produto.field(1).value());
    // The unit is copied from the product only on insert, or when SEQUENCIAL_PRODUTO differs from
    // its old value. An existing row that keeps its product therefore keeps its stored unit.
    const bool novo = DS_MateriaPrima->dataSet()->state() == DatasetState::Insert;
    if (novo || !korva::framework::sameFieldValue(campo("SEQUENCIAL_PRODUTO").value(),
                                                  campo("SEQUENCIAL_PRODUTO").oldValue())) {
        poe(campo("CODIGO_UNIDADE_MEDIDA"), produto.field(2).value());
        poe(campo("DESCRICAO_UNIDADE_MEDIDA"), produto.field(3).value());
    }
}

// --- production lot

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnLoteClick()
{
    // Returns without a lookup while the button is disabled.
    if (!btnLote->isEnabled())
        return;
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_empresa")] = ordem_.ordem("CODIGO_EMPRESA");
    opcoes.params[QStringLiteral("operacao")] = operacaoDoLote(ordem_.ordem("OPERACAO").toString());
    // vSobra chooses between all lots of the operation (0) and leftover lots only (1).
    opcoes.params[QStringLiteral("sobra")] = vSobra ? 1.0 : 0.0;
    korva::lookups::pesquisaCampo(*edtLote, QString::fromUtf8(sqlLote), opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::edtLoteExit()
{
    // A lot number of 0 is treated like an empty one: the description and lot id are cleared.
    if (zeroOuVazio(campo("NUMERO_LOTE_PRODUCAO"))) {
        poe(campo("DESCRICAO_LOTE"), QVariant());
        poe(campo("ID_PARAMETRO_LOTE"), QVariant());
        return;
    }
    Dataset lote(&connection(), QStringLiteral("Q_Lote"));
    lote.setSql(QString::fromUtf8(sqlLoteDoNumero));
    lote.param(QStringLiteral("numero_lote")) = campo("NUMERO_LOTE_PRODUCAO").value();
    lote.param(QStringLiteral("codigo_empresa")) = ordem_.ordem("CODIGO_EMPRESA");
    lote.param(QStringLiteral("operacao")) = operacaoDoLote(ordem_.ordem("OPERACAO").toString());
    lote.param(QStringLiteral("sobra")) = vSobra ? 1.0 : 0.0;
    lote.open();
    // An unknown number also clears the number itself, so the record never keeps a lot number
    // without its id.
    if (lote.isEmpty()) {
        aviso(QStringLiteral("Lote não Cadastrado!"));
        for (const char* c : {"DESCRICAO_LOTE", "ID_PARAMETRO_LOTE", "NUMERO_LOTE_PRODUCAO"})
            poe(campo(c), QVariant());
        foca(QStringLiteral("edtLote"));
        return;
    }
    // The lot id is stored alongside the number.
    poe(campo("ID_PARAMETRO_LOTE"), lote.field(0).value());
    poe(campo("DESCRICAO_LOTE"), lote.field(1).value());
}

// --- origin

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnProcedenciaClick()
{
    if (!btnProcedencia->isEnabled())
        return;
    // Opens the origin lookup with field 1 and operator 1 preset and no parameters.
    korva::lookups::pesquisaCampo(*edtProcedencia, QString::fromUtf8(sqlProcedencias),
                                  {.DefaultField = 1, .DefaultOperator = 1});
}

// --- reception and its traced item

void TF_ProgramacaoOrdemProducaoDetalheMateria::habilitaRecepcaoCertificado(bool travaCertificado)
{
    // The reception field opens when both RELACIONA_RECEPCAO_COM_OP and
    // CERTIFICADO_RECEPCAO_ETIQUETA are 1, or when the order has OBRIGA_ORDEM_RECEBIMENTO_OP at 1.
    // For example, 1, 0 and 1 open the reception but keep the certificate closed.
    const bool relaciona = um(ordem_.parametro("RELACIONA_RECEPCAO_COM_OP"))
                           && um(ordem_.parametro("CERTIFICADO_RECEPCAO_ETIQUETA"));
    const bool recepcao = relaciona || um(ordem_.ordem("OBRIGA_ORDEM_RECEBIMENTO_OP"));
    edtRecepcao->setEnabled(recepcao);
    btnRecepcao->setEnabled(recepcao);
    pinta(edtRecepcao, recepcao);
    // The certificate is editable only when both parameters are 1 and the caller did not ask to
    // lock it.
    const bool certificado = !travaCertificado && relaciona;
    edtCertificado->setEnabled(certificado);
    pinta(edtCertificado, certificado);
}

// Enables or disables the traced-item field and its button together, and paints the field to
// match.
void TF_ProgramacaoOrdemProducaoDetalheMateria::habilitaRastreamento(bool habilitado)
{
    edtRastreamento->setEnabled(habilitado);
    btnRastreamento->setEnabled(habilitado);
    pinta(edtRastreamento, habilitado);
}

// Returns while the reception field is disabled. Otherwise it lists the company's receptions with
// field 3 preset.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnRecepcaoClick()
{
    if (!edtRecepcao->isEnabled())
        return;
    OpcoesPesquisa opcoes{.DefaultField = 3};
    opcoes.params[QStringLiteral("codigo_empresa")] = ordem_.ordem("CODIGO_EMPRESA");
    korva::lookups::pesquisaCampo(*edtRecepcao, QString::fromUtf8(sqlRecepcoes), opcoes);
}

// Does nothing while the detail dataset is closed.
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtRecepcaoExit()
{
    auto& q = *DS_MateriaPrima->dataSet();
    if (!q.active())
        return;
    const auto limpaNomes = [this] {
        poe(campo("NOME_FORNECEDOR"), QVariant());
        poe(campo("PECUARISTA_GRID"), QVariant());
        edtPecuarista->hide();
    };
    // Without a reception everything it drives goes back to its default: names and certificate
    // number cleared, labels reset, SIF editable unless vProssuiProducao, and reception-bound
    // fields and the traced group hidden or closed.
    if (vazio(campo("ID_RECEPCAO_PRODUTO"))) {
        limpaNomes();
        poe(campo("NUMERO_CERTIFICADO"), QVariant());
        edtSif->setEnabled(!vProssuiProducao);
        pinta(edtSif, !vProssuiProducao);
        lblCertificado->setText(QStringLiteral("Número Certificado"));
        lblSif->setText(QStringLiteral("SIF"));
        habilitaRecepcaoCertificado(false);
        habilitaRastreamento(false);
        GroupProdutoRastreado->hide();
        return;
    }
    Dataset recepcao(&connection(), QStringLiteral("Q_Recepcao"));
    recepcao.setSql(QString::fromUtf8(sqlRecepcao));
    recepcao.param(QStringLiteral("id_recepcao_produto")) = campo("ID_RECEPCAO_PRODUTO").value();
    recepcao.param(QStringLiteral("codigo_empresa")) = ordem_.ordem("CODIGO_EMPRESA");
    recepcao.open();
    // A reception that is not found, or belongs to another company, clears only the names. SIF,
    // certificate and tracking keep their current state.
    if (recepcao.isEmpty()) {
        Dialogs::current().messageBox(
            QStringLiteral("Recepção não cadastrada ou não pertence a Empresa da Ordem de Produção!"),
            QStringLiteral("Atenção"), korva::module::BoxIcon::Warning, korva::module::Ok);
        limpaNomes();
        return;
    }
    // Reads a column of the reception row by name.
    const auto r = [&recepcao](const char* c) { return recepcao.fieldByName(QLatin1String(c)).value(); };
    const QString pecuarista = r("TESTE").toString();
    poe(campo("NOME_FORNECEDOR"), r("NOME"));
    // PECUARISTA gets "code - name" (code 42 and name N give "42 - N"), or null when the reception
    // has no cattle owner. PECUARISTA_GRID gets the name alone.
    poe(campo("PECUARISTA"), pecuarista.isEmpty() ? QVariant()
                                                  : QVariant(pecuarista + QStringLiteral(" - ")
                                                             + r("PECUARISTA_NOME").toString()));
    poe(campo("PECUARISTA_GRID"), r("PECUARISTA_NOME"));
    // The supplier's SIF is copied only into an empty SIF, so a value already on the record is
    // kept.
    if (vazio(campo("SIF")) && !r("SIF").isNull())
        poe(campo("SIF"), r("SIF"));
    // A reception counts as traced only when its tipo_rastreabilidade is "P" and it has at least
    // one traced item.
    const bool rastreada = r("TIPO_RASTREABILIDADE").toString() == QLatin1String("P")
                           && r("POSSUI_RASTREABILIDADE").toInt() == 1;
    const QString orgao = r("ORGAO_SANITARIO").toString();
    // The label shows the sanitary body when there is one. The branch at the end decides the final
    // enabled state of the SIF field.
    if (orgao.isEmpty() && !rastreada) {
        lblSif->setText(QStringLiteral("SIF"));
        edtSif->setEnabled(!vProssuiProducao);
        pinta(edtSif, !vProssuiProducao);
    } else {
        lblSif->setText(orgao.isEmpty() ? QStringLiteral("SIF") : orgao);
        edtSif->setEnabled(false);
        pinta(edtSif, Cor::Botao);
    }
    const QString tipoCertificado = r("TIPO_CERTIFICADO").toString();
    // A certificate type on a reception that is not of kind "P" takes over the label and copies
    // the certificate number. It also asks habilitaRecepcaoCertificado to lock the certificate
    // field.
    if (!tipoCertificado.isEmpty() && r("TIPO_RASTREABILIDADE").toString() != QLatin1String("P")) {
        lblCertificado->setText(tipoCertificado);
        poe(campo("NUMERO_CERTIFICADO"), r("CERTIFICADO_SANITARIO"));
        habilitaRecepcaoCertificado(true);
    } else {
        lblCertificado->setText(QStringLiteral("Número Certificado"));
        habilitaRecepcaoCertificado(false);
    }
    edtPecuarista->setVisible(!pecuarista.isEmpty());
    GroupProdutoRastreado->setVisible(rastreada);
    // These settings come after the ones above, so they decide the final state. When not traced,
    // the SIF follows vProssuiProducao, the certificate is open, tracking is off and the traced id
    // is cleared. When traced, SIF and certificate are locked and tracking is open.
    if (!rastreada) {
        edtSif->setEnabled(!vProssuiProducao);
        pinta(edtSif, !vProssuiProducao);
        edtCertificado->setEnabled(true);
        pinta(edtCertificado, Cor::Janela);
        habilitaRastreamento(false);
        poe(campo("ID_RECEPCAO_ITEM_RASTREADO"), QVariant());
    } else {
        edtSif->setEnabled(false);
        pinta(edtSif, Cor::Botao);
        edtCertificado->setEnabled(false);
        pinta(edtCertificado, Cor::Botao);
        habilitaRastreamento(true);
    }
    // Refreshes the traced fields. With the id cleared in the untraced case they are emptied; for
    // a traced reception they are reloaded from the id already on the record.
    edtRastreamentoExit();
}

// The lookup filters traced items by product, so a product is required first.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnRastreamentoClick()
{
    if (vazio(campo("CODIGO_PRODUTO"))) {
        aviso(QStringLiteral("Atenção! Informe o produto!"));
        return;
    }
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("id_recepcao_produto")] = campo("ID_RECEPCAO_PRODUTO").value();
    opcoes.params[QStringLiteral("codigo_produto")] = campo("CODIGO_PRODUTO").asString().trimmed();
    korva::lookups::pesquisaCampo(*edtRastreamento, QString::fromUtf8(sqlRastreados), opcoes);
}

// The five traced-product fields are named in the same order as columns 2 to 6 of sqlRastreado.
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtRastreamentoExit()
{
    const char* const rastreados[] = {"CODIGO_PRODUTO_RASTREADO", "DESCRICAO_PRODUTO_RASTREADO",
                                      "LOTE_RASTREADO",           "DATA_PRODUCAO_RASTREADO",
                                      "DATA_VALIDADE_RASTREADO"};
    const auto limpa = [&] {
        for (const char* c : rastreados)
            poe(campo(c), QVariant());
        poe(campo("SIF_RASTREADO"), QVariant());
        poe(campo("NUMERO_CERTIFICADO"), QVariant());
    };
    // An id of 0 or an empty id clears the traced fields, SIF_RASTREADO and the certificate
    // number.
    if (zeroOuVazio(campo("ID_RECEPCAO_ITEM_RASTREADO"))) {
        limpa();
        return;
    }
    // Without a product the traced fields are left as they are, after the warning.
    if (vazio(campo("CODIGO_PRODUTO"))) {
        aviso(QStringLiteral("Atenção! Informe o produto."));
        return;
    }
    Dataset item(&connection(), QStringLiteral("Q_Rastreado"));
    item.setSql(QString::fromUtf8(sqlRastreado));
    item.param(QStringLiteral("id_recepcao_item_rastreado")) = campo("ID_RECEPCAO_ITEM_RASTREADO").value();
    item.param(QStringLiteral("codigo_produto")) = campo("CODIGO_PRODUTO").asString().trimmed();
    item.open();
    // An id not found for this reception and product clears the fields first, then reports the
    // error.
    if (item.isEmpty()) {
        limpa();
        aviso(QStringLiteral("ID Rastreamento não encontrado no Sistema para essa Recepção e Produto informado! "
                             "Verifique."),
              MsgType::Error);
        return;
    }
    // The item's SIF goes to the record's SIF field, not to SIF_RASTREADO. Its document, or the
    // reception's certificate when the item has none, becomes the certificate number.
    poe(campo("SIF"), item.field(0).value());
    poe(campo("NUMERO_CERTIFICADO"), item.field(1).value());
    // Copies columns 2 to 6 into the five traced fields, position by position.
    for (int i = 0; i < 5; ++i)
        poe(campo(rastreados[i]), item.field(2 + i).value());
}

// --- single slaughter lot and slaughter line

bool TF_ProgramacaoOrdemProducaoDetalheMateria::temDataELinhaAbate()
{
    // The date is checked before the line, so only one warning is shown. A line id of 0 counts as
    // missing.
    if (vazio(campo("DATA_ABATE"))) {
        aviso(QStringLiteral("Atenção, informe a data do Abate!"));
        return false;
    }
    if (zeroOuVazio(campo("ID_LINHA_PRODUCAO_ABATE"))) {
        aviso(QStringLiteral("Atenção, informe a Linha Produção Abate!"));
        return false;
    }
    return true;
}

// Both the slaughter date and the line must be filled before the lot lookup opens, because
// sqlLotesAbate filters by both.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnLoteAbateClick()
{
    if (!temDataELinhaAbate())
        return;
    OpcoesPesquisa opcoes{.DefaultField = 1, .DefaultOperator = 1};
    opcoes.params[QStringLiteral("id_linha_producao_abate")] = campo("ID_LINHA_PRODUCAO_ABATE").value();
    opcoes.params[QStringLiteral("data_abate")] = campo("DATA_ABATE").value();
    korva::lookups::pesquisaCampo(*edtLoteAbate, QString::fromUtf8(sqlLotesAbate), opcoes);
}

// An empty lot number clears the description. A missing date or line only warns and keeps the old
// description.
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtLoteAbateExit()
{
    if (vazio(campo("NUMERO_LOTE"))) {
        poe(campo("DESCRICAO_LOTE_ABATE"), QVariant());
        return;
    }
    if (!temDataELinhaAbate())
        return;
    Dataset lote(&connection(), QStringLiteral("Q_LoteAbateNumero"));
    lote.setSql(QString::fromUtf8(sqlLoteAbate));
    lote.param(QStringLiteral("data_abate")) = campo("DATA_ABATE").value();
    lote.param(QStringLiteral("numero_lote")) = campo("NUMERO_LOTE").value();
    lote.param(QStringLiteral("id_linha_producao_abate")) = campo("ID_LINHA_PRODUCAO_ABATE").value();
    lote.open();
    // A lot that is not found clears the description without a message.
    if (lote.isEmpty()) {
        poe(campo("DESCRICAO_LOTE_ABATE"), QVariant());
        return;
    }
    // The description starts with " Fornecedor: ", then the entity code, a dash and the name. The
    // destination sigla is appended only when the lot has a destination.
    QString descricao = QStringLiteral(" Fornecedor: ") + lote.field(0).asString() + QStringLiteral("-")
                        + lote.field(1).asString();
    if (!lote.field(2).isNull())
        descricao += QStringLiteral("Procedência: ") + lote.field(2).asString();
    poe(campo("DESCRICAO_LOTE_ABATE"), descricao);
}

// Lists the 'M' lines; the lookup takes no parameters.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnLinhaAbateClick()
{
    korva::lookups::pesquisaCampo(*edtLinhaAbate, QString::fromUtf8(sqlLinhasAbate));
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::edtLinhaAbateExit()
{
    // An empty line id clears the line's description.
    if (vazio(campo("ID_LINHA_PRODUCAO_ABATE"))) {
        poe(campo("DESCRICAO_LINHA_PRODUCAO_ABATE"), QVariant());
        return;
    }
    Dataset linha(&connection(), QStringLiteral("Q_LinhaAbate"));
    linha.setSql(QString::fromUtf8(sqlLinhaAbate));
    linha.param(QStringLiteral("id_linha_producao")) = campo("ID_LINHA_PRODUCAO_ABATE").value();
    linha.open();
    // A line of another kind leaves the description as it was.
    if (!linha.isEmpty())
        poe(campo("DESCRICAO_LINHA_PRODUCAO_ABATE"), linha.field(0).value());
}

// --- process

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnProcessoClick()
{
    // Both the button and the field must be enabled.
    if (!btnProcesso->isEnabled() || !edtProcesso->isEnabled())
        return;
    OpcoesPesquisa opcoes{.DefaultField = 1, .DefaultOperator = 1};
    opcoes.params[QStringLiteral("id_linha_producao")] = ordem_.ordem("ID_LINHA_PRODUCAO");
    korva::lookups::pesquisaCampo(*edtProcesso, QString::fromUtf8(sqlProcessos), opcoes);
}

// The process is looked up within the order's own production line. An unknown one warns and clears
// the description; a known one shows "sequence - description".
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtProcessoExit()
{
    if (vazio(campo("ID_PROCESSO"))) {
        poe(campo("DESCRICAO_PROCESSO"), QVariant());
        return;
    }
    Dataset processo(&connection(), QStringLiteral("Q_Processo"));
    processo.setSql(QString::fromUtf8(sqlProcesso));
    processo.param(QStringLiteral("id_linha_producao")) = ordem_.ordem("ID_LINHA_PRODUCAO");
    processo.param(QStringLiteral("id_processo")) = campo("ID_PROCESSO").value();
    processo.open();
    if (processo.isEmpty()) {
        aviso(QStringLiteral("ATENÇÃO! Processo não localizado. Por favor verifique."));
        poe(campo("DESCRICAO_PROCESSO"), QVariant());
        return;
    }
    poe(campo("DESCRICAO_PROCESSO"), processo.field(0).value());
}
