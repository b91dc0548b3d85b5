/*
 * Edits one input row of a production order in the caller's dataset, through ds_insumos. It has a
 * product code and a material code, each with a search button and a read-only description beside
 * it. Leaving a code field looks the code up and fills the description and the related fields,
 * SEQUENCIAL_PRODUTO or CODIGO_UNIDADE_MEDIDA. Questions about the order go to the InsumosDaOrdem
 * callbacks, which are called without checking, so all of them must be set. Saving runs the base
 * save and then atualizaInsumos.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheInsumos.h"

#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using korva::db::Dataset;
using korva::lookups::botaoPesquisa;
using korva::framework::DBEdit;
using korva::module::Dialogs;

namespace {

// An information box with only an OK button.
void informa(const QString& texto)
{
    Dialogs::current().messageDlg(texto, korva::module::MsgType::Information, korva::module::Ok);
}

DBEdit* edita(korva::framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    auto* e = new DBEdit(fonte, QLatin1String(campo), pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// What the code field found, shown beside it.
DBEdit* exibe(korva::framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    // Read-only, and reachable only by clicking, so Tab moves from code field to code field
    // without stopping on the descriptions.
    DBEdit* e = edita(fonte, campo, nome, pai);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

TF_ProgramacaoOrdemProducaoDetalheInsumos::TF_ProgramacaoOrdemProducaoDetalheInsumos(
    korva::db::Dataset& insumos, korva::editors::InsumosDaOrdem ordem, QWidget* parent)
    : TF_DetailGrid5(parent), insumos_(insumos), ordem_(std::move(ordem))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheInsumos"));
    setWindowTitle(QStringLiteral("Programação Ordem Produção Detalhe Insumos"));
    // Uses the dataset's connection for the form when it has one; otherwise the base keeps its
    // own.
    if (insumos.connection())
        setConnection(insumos.connection());
    ds_insumos = new korva::framework::DataSource(&insumos, this);
    QWidget* area = clientArea();
    DBEditCodigoProduto = edita(ds_insumos, "CODIGO_PRODUTO", "DBEditCodigoProduto", area);
    btnProduto = botaoPesquisa("btnProduto", area);
    DBEditProduto = exibe(ds_insumos, "PRODUTO", "DBEditProduto", area);
    DBEditCodigoMaterial = edita(ds_insumos, "CODIGO_MATERIAL", "DBEditCodigoMaterial", area);
    btnMaterial = botaoPesquisa("btnMaterial", area);
    DBEditMaterial = exibe(ds_insumos, "MATERIAL", "DBEditMaterial", area);
    for (DBEdit* codigo : {DBEditCodigoProduto, DBEditCodigoMaterial})
        codigo->setFixedWidth(90);

    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(8, 8, 8, 8);
    grade->addWidget(new QLabel(QStringLiteral("Produto"), area), 0, 0);
    grade->addWidget(DBEditCodigoProduto, 0, 1);
    grade->addWidget(btnProduto, 0, 2);
    grade->addWidget(DBEditProduto, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Material"), area), 1, 0);
    grade->addWidget(DBEditCodigoMaterial, 1, 1);
    grade->addWidget(btnMaterial, 1, 2);
    grade->addWidget(DBEditMaterial, 1, 3);
    // Column 3 (the descriptions) takes the spare width, and the empty row 2 absorbs extra height
    // so the two rows stay at the top.
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(2, 1);
    resize(560, 150);

    connect(btnProduto, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { btnProdutoClick(); }); });
    connect(btnMaterial, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { btnMaterialClick(); }); });
    // The code lookups run when focus leaves each code field.
    DBEditCodigoProduto->onExit = [this](QWidget*) { DBEditCodigoProdutoExit(); };
    DBEditCodigoMaterial->onExit = [this](QWidget*) { DBEditCodigoMaterialExit(); };
    korva::lookups::teclaPesquisa(*DBEditCodigoProduto, *btnProduto);
    korva::lookups::teclaPesquisa(*DBEditCodigoMaterial, *btnMaterial);
    // Focus starts on the product code.
    FirstTabField = DBEditCodigoProduto;
}

korva::db::Field TF_ProgramacaoOrdemProducaoDetalheInsumos::campo(const char* nome) const
{
    return insumos_.fieldByName(QLatin1String(nome));
}

QString TF_ProgramacaoOrdemProducaoDetalheInsumos::sqlPesquisaProduto()
{
    // distinct is needed because the same product can appear on several items of one order.
    return QStringLiteral(R"(select distinct p.codigo_produto "Código", p.descricao "Descrição"
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric))");
}

// With :sequencial_produto null, any use of the material in the order hides it. Inputs of the
// whole order have no product and count as product 0. Example: material 12 is already an input of
// product 5. With 5 it is hidden, with 7 it is offered, with null it is hidden.
QString TF_ProgramacaoOrdemProducaoDetalheInsumos::sqlPesquisaMaterial()
{
    // A blocked material (its latest blocking entry says so) is offered to
    // nobody; one the order already uses is not offered again for the same
    // product.
    return QStringLiteral(R"(select m.codigo_material "Código", m.nome "Descrição", m.codigo_unidade_medida "Und"
  from korva_mat.material m
 where coalesce((select h.tipo
                   from korva_mat.historico_bloqueio_material h
                  where h.codigo_material = m.codigo_material
                  order by h.id_historico_bloqueio_material desc
                  limit 1), ' ') <> 'B'
   and not exists (select 1
                     from korva_pcp.item_tabela_pcp_insumo it
                    where it.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
                      and it.codigo_material = m.codigo_material
                      and (cast(:sequencial_produto as numeric) is null
                           or coalesce(it.sequencial_produto, 0) = cast(:sequencial_produto as numeric))))");
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Under joint production the input belongs to the whole order.
    const bool porProduto = !ordem_.producaoConjunta();
    DBEditCodigoProduto->setEnabled(porProduto);
    btnProduto->setEnabled(porProduto);
    // A code that is only whitespace counts as no proposal. A real one is written and looked up
    // exactly as if the user had typed it, then focus moves on to the material.
    if (!codigo_produto.trimmed().isEmpty()) {
        campo("CODIGO_PRODUTO").setValue(codigo_produto);
        DBEditCodigoProdutoExit();
        DBEditCodigoMaterial->setFocus();
    }
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::btnProdutoClick()
{
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("id_tabela_pcp")] = ordem_.idOrdem();
    korva::lookups::pesquisaCampo(*DBEditCodigoProduto, sqlPesquisaProduto(), opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::DBEditCodigoProdutoExit()
{
    const QString codigo = campo("CODIGO_PRODUTO").asString().trimmed();
    // An empty code clears the description and returns, leaving SEQUENCIAL_PRODUTO as it was.
    if (codigo.isEmpty()) {
        campo("PRODUTO").clear();
        return;
    }
    // A temporary query on the connection of the inputs dataset.
    Dataset q(insumos_.connection(), QStringLiteral("Q_Produto"));
    q.setSql(QStringLiteral("select /*PRG# 7174*/ p.sequencial_produto, p.descricao from korva_ven.produto p"
                            " where p.codigo_produto = :codigo_produto"));
    q.param(QStringLiteral("codigo_produto")) = codigo;
    q.open();
    // A code that is not found gives 0.0. SEQUENCIAL_PRODUTO then becomes 0, and produtoExiste is
    // asked about 0.
    const QVariant sequencial = q.isEmpty() ? QVariant(0.0) : q.field(0).value();
    campo("SEQUENCIAL_PRODUTO").setValue(sequencial);
    // SEQUENCIAL_PRODUTO has already been written above and is kept. Only the description is left
    // untouched after the warning.
    if (!ordem_.produtoExiste(sequencial)) {
        informa(QStringLiteral("ATENÇÃO! Este produto não está relacionado na lista de \"Produtos a Produzir\"."));
        return;
    }
    if (q.isEmpty())
        campo("PRODUTO").clear();
    else
        campo("PRODUTO").setValue(q.field(1).value());
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::btnMaterialClick()
{
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("id_tabela_pcp")] = ordem_.idOrdem();
    const korva::db::Field produto = campo("SEQUENCIAL_PRODUTO");
    // A null product is sent as a null parameter, which the material search reads as "for any
    // product".
    opcoes.params[QStringLiteral("sequencial_produto")] = produto.isNull() ? QVariant() : produto.value();
    korva::lookups::pesquisaCampo(*DBEditCodigoMaterial, sqlPesquisaMaterial(), opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::DBEditCodigoMaterialExit()
{
    const korva::db::Field material = campo("CODIGO_MATERIAL");
    // A null code, or one that is zero or negative as a number, clears the description and skips
    // the checks.
    if (material.isNull() || material.asFloat() <= 0) {
        campo("MATERIAL").clear();
        return;
    }
    // The duplicate check comes before the lookup. On a duplicate, the user is warned with the
    // product's code and name, and the typed code stays.
    if (ordem_.materialExiste(campo("SEQUENCIAL_PRODUTO").value(), material.value())) {
        informa(QStringLiteral("ATENÇÃO! Material já relacionado como insumo para o produto ")
                + campo("CODIGO_PRODUTO").asString() + QStringLiteral("-") + campo("PRODUTO").asString());
        return;
    }
    Dataset q(insumos_.connection(), QStringLiteral("Q_Material"));
    q.setSql(QStringLiteral("select /*PRG# 7174*/ m.nome, m.codigo_unidade_medida from korva_mat.material m"
                            " where m.codigo_material = cast(:codigo_material as numeric)"));
    q.param(QStringLiteral("codigo_material")) = material.value();
    q.open();
    // An unknown material clears the name but leaves CODIGO_UNIDADE_MEDIDA as it was.
    if (q.isEmpty()) {
        campo("MATERIAL").clear();
        return;
    }
    campo("MATERIAL").setValue(q.field(0).value());
    campo("CODIGO_UNIDADE_MEDIDA").setValue(q.field(1).value());
}

void TF_ProgramacaoOrdemProducaoDetalheInsumos::B_GravaClick()
{
    TF_DetailGrid5::B_GravaClick();
    // Runs only after the base save returns, so the order's inputs are recomputed from the saved
    // row.
    ordem_.atualizaInsumos();
}
