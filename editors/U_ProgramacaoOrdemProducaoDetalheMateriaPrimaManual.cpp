/*
 * Dialog for entering manual deboning weighings into the detail screen's weighings dataset. The
 * constructor lays out controls bound to that dataset. The weight box is the one control not bound
 * to a field: mostraPeso and escrevePeso keep it and PESO in step through the data source's
 * signals. Leaving the product checks it against the order's raw-material lines, makes the
 * matching line current in the detail screen and numbers a new weighing. Leaving the lot checks
 * its family when yield families are on and fills its description. FormShow reads the
 * configuration and locks lot and product on weighings that already exist.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual.h"

#include "editors/detalhe_item_comum.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "framework/forms_keys.h"
#include "framework/numedit.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DBEdit;
using korva::framework::TNumEdit;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace item = korva::editors::item;

namespace {

// Every check in the dialog reports through this helper: an error box with only an OK button.
void erro(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Error, korva::module::Ok);
}

// The object name is the widget's name as given, so each control can be found by it.
DBEdit* edita(korva::framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    auto* e = new DBEdit(fonte, QLatin1String(campo), pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// What a field found or the order gives, shown beside it and never typed.
DBEdit* exibe(korva::framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    // ClickFocus keeps these fields out of the tab order, so Tab runs only through the typed
    // fields.
    DBEdit* e = edita(fonte, campo, nome, pai);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    item::pinta(e, item::Cor::Botao);
    return e;
}

// The buddy links the label to the field it names.
QLabel* rotulo(const char* texto, QWidget* buddy, QWidget* pai)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setBuddy(buddy);
    return l;
}

// The product as the order's raw material knows it: accepted when one of
// the order's raw-material lines holds a product of the same material. The
// line of that very product comes first, so that it is the one the weighing
// is numbered in.
const char* const sqlMateriaPrimaDaOrdem =
    R"(select /*PRG# 7174*/ p.sequencial_produto, p.descricao, o.id_ordem_producao
  from korva_ven.produto p
  join korva_pcp.ordem_producao o on o.id_tabela_pcp = cast(:id_tabela_pcp as numeric) and coalesce(o.sobra, 0) = 0
  join korva_ven.produto mp on mp.sequencial_produto = o.sequencial_produto and mp.codigo_material = p.codigo_material
 where p.codigo_produto = :codigo_produto
 order by case when o.sequencial_produto = p.sequencial_produto then 0 else 1 end, o.id_ordem_producao
 limit 1)";

// A chosen product, of the order's family when yield families are in use.
const char* const sqlProduto = R"(select /*PRG# 7174*/ p.sequencial_produto, p.descricao, p.codigo_produto,
       p.apuracao_quantidade_expedida
  from korva_ven.produto p
 where p.codigo_produto = :codigo_produto
   and (cast(:id_familia as numeric) is null
        or exists (select 1
                     from korva_pcp.familia_materia_prima f
                    where f.id_familia = cast(:id_familia as numeric)
                      and f.codigo_material = p.codigo_material)))";

// Returns a row only when the lot number of that company is linked to the family.
// edtNumeroLoteExit rejects the lot when no row comes back.
const char* const sqlLoteDaFamilia = R"(select /*PRG# 5107*/ 1
  from korva_pcp.parametro_lote l
  join korva_pcp.familia_lote f on f.id_parametro_lote = l.id_parametro_lote
 where l.codigo_empresa = cast(:codigo_empresa as numeric)
   and l.numero_lote = cast(:numero_lote as numeric)
   and f.id_familia = cast(:id_familia as numeric))";

// A lot number can appear in more than one parameter row of a company. The one with the lowest id
// gives the description.
const char* const sqlDescricaoLote = R"(select /*PRG# 7174*/ l.descricao
  from korva_pcp.parametro_lote l
 where l.numero_lote = cast(:numero_lote as numeric)
   and l.codigo_empresa = cast(:codigo_empresa as numeric)
 order by l.id_parametro_lote
 limit 1)";

} // namespace

// pesagens_ is a reference to the dataset behind the data source. The data source must therefore
// have a dataset for the whole life of the dialog.
TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual(
    korva::framework::DataSource* pesagens, korva::editors::MateriaPrimaManualDaOrdem ordem, QWidget* parent)
    : TF_DetailGrid5(parent), DS_MateriaPrimaManual(pesagens), pesagens_(*pesagens->dataSet()),
      ordem_(std::move(ordem))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual"));
    setWindowTitle(QStringLiteral("Matéria-Prima"));
    // The lookups and the number query then run on the same connection as the weighings.
    if (pesagens_.connection())
        setConnection(pesagens_.connection());
    Q_NumeroPesagem.setObjectName(QStringLiteral("Q_NumeroPesagem"));
    // Because of max() the query returns a single row even when the line has no weighings yet.
    Q_NumeroPesagem.setSql(QStringLiteral("select /*PRG# 7174*/ max(pd.numero) from korva_pec.pesagem_desossa pd"
                                          " where pd.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as numeric)"));

    QWidget* area = clientArea();
    edtOP = exibe(pesagens, "ID_TABELA_PCP", "edtOP", area);
    edtNumeroLote = edita(pesagens, "NUMERO_LOTE", "edtNumeroLote", area);
    btnPesquisaLote = korva::lookups::botaoPesquisa("btnPesquisaLote", area);
    edtDescricaoLote = exibe(pesagens, "DESCRICAO_LOTE", "edtDescricaoLote", area);
    edtCodigoProduto = edita(pesagens, "CODIGO_PRODUTO", "edtCodigoProduto", area);
    btnPesquisaProduto = korva::lookups::botaoPesquisa("btnPesquisaProduto", area);
    edtDescricaoProduto = exibe(pesagens, "DESCRICAO_PRODUTO", "edtDescricaoProduto", area);
    edtNumero = exibe(pesagens, "NUMERO", "edtNumero", area);
    // Three decimals with separators. This edit is not bound to PESO; the signal handlers at the
    // end of the constructor keep the two in step.
    edtPeso = new TNumEdit(area);
    edtPeso->setObjectName(QStringLiteral("edtPeso"));
    edtPeso->setDecimals(3);
    edtPeso->setShowSeparator(true);
    // Code-sized fields get a fixed width; the descriptions take the remaining space.
    for (QWidget* codigo : {static_cast<QWidget*>(edtOP), static_cast<QWidget*>(edtNumeroLote),
                            static_cast<QWidget*>(edtCodigoProduto), static_cast<QWidget*>(edtNumero),
                            static_cast<QWidget*>(edtPeso)})
        codigo->setFixedWidth(110);

    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(10, 10, 10, 10);
    grade->setHorizontalSpacing(6);
    grade->addWidget(rotulo("OP", edtOP, area), 0, 0);
    grade->addWidget(edtOP, 0, 1);
    grade->addWidget(rotulo("Lote", edtNumeroLote, area), 1, 0);
    grade->addWidget(edtNumeroLote, 1, 1);
    grade->addWidget(btnPesquisaLote, 1, 2);
    grade->addWidget(edtDescricaoLote, 1, 3);
    grade->addWidget(rotulo("Produto", edtCodigoProduto, area), 2, 0);
    grade->addWidget(edtCodigoProduto, 2, 1);
    grade->addWidget(btnPesquisaProduto, 2, 2);
    grade->addWidget(edtDescricaoProduto, 2, 3);
    grade->addWidget(rotulo("Número(Sequencia)", edtNumero, area), 3, 0);
    grade->addWidget(edtNumero, 3, 1);
    grade->addWidget(rotulo("Peso", edtPeso, area), 4, 0);
    grade->addWidget(edtPeso, 4, 1);
    // Column 3 (the descriptions) takes the extra width. The empty row 5 takes the extra height,
    // so the rows stay at the top.
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(5, 1);
    // Lot, product, weight: the order a carcass is weighed in.
    QWidget::setTabOrder(edtNumeroLote, edtCodigoProduto);
    QWidget::setTabOrder(edtCodigoProduto, edtPeso);
    resize(520, 230);

    connect(btnPesquisaProduto, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { btnPesquisaProdutoClick(); }); });
    connect(btnPesquisaLote, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { btnPesquisaLoteClick(); }); });
    // Leaving either field runs its check. teclaPesquisa lets the search key in each field press
    // its search button.
    edtCodigoProduto->onExit = [this](QWidget*) { edtCodigoProdutoExit(); };
    edtNumeroLote->onExit = [this](QWidget*) { edtNumeroLoteExit(); };
    korva::lookups::teclaPesquisa(*edtCodigoProduto, *btnPesquisaProduto);
    korva::lookups::teclaPesquisa(*edtNumeroLote, *btnPesquisaLote);

    using korva::framework::DataSource;
    // Any change, reset or state change of the weighings, and any move to another record, redraws
    // the weight. With edtPeso as the receiver, these connections end when that edit is destroyed.
    for (auto sinal : {&DataSource::dataChanged, &DataSource::dataReset, &DataSource::stateChanged})
        connect(pesagens, sinal, edtPeso, [this] { mostraPeso(); });
    connect(pesagens, &DataSource::currentChanged, edtPeso, [this] { mostraPeso(); });
    // In Qt, textEdited fires only when the user types, never on setValue or clear. So
    // mostraPeso's own writes never come back as writes to PESO.
    connect(edtPeso, &QLineEdit::textEdited, this, [this] { korva::module::guardSlot([this] { escrevePeso(); }); });
    // This is the start-up value; FormShow chooses again on every opening.
    FirstTabField = edtNumeroLote;
}

TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::~TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual() = default;

korva::db::Field TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::campo(const char* nome) const
{
    return pesagens_.fieldByName(QLatin1String(nome));
}

// Only the insert state counts as new. An existing weighing being edited does not count.
bool TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::novaPesagem() const
{
    return pesagens_.state() == DatasetState::Insert;
}

// Focus moves only while the dialog is shown and the control is enabled; otherwise it stays where
// it is.
void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::foca(QWidget* controle)
{
    if (isVisible() && controle->isEnabled())
        controle->setFocus();
}

// With yield families off, or an order without a family, the result is null. The product query
// then drops its family filter through its null test.
QVariant TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::familiaEmUso() const
{
    const QVariant familia = ordem_.ordem("ID_FAMILIA");
    return utiliza_rendimento == 1 && !item::vazio(familia) ? familia : QVariant();
}

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::esqueceAnteriores()
{
    vLoteAnterior = QVariant();
    vProdutoAnterior = QVariant();
}

// These are the same products that sqlMateriaPrimaDaOrdem accepts: those sharing a material with a
// non-leftover raw-material line of the order. So anything the search offers passes the product
// check.
QString TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::sqlPesquisaProduto()
{
    return QStringLiteral(R"(select p.codigo_produto "Código", p.descricao "Descrição"
  from korva_ven.produto p
 where exists (select 1
                 from korva_pcp.ordem_producao o
                 join korva_ven.produto mp on mp.sequencial_produto = o.sequencial_produto
                where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
                  and coalesce(o.sobra, 0) = 0
                  and mp.codigo_material = p.codigo_material))");
}

// The code gates the family condition on :utiliza_rendimento being 1, not on :id_familia being
// null. With any other value, every released lot of the company is listed.
QString TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::sqlPesquisaLote()
{
    // A lot is released to a user by name, and only that name counts: a
    // name that happens to match as a pattern shows nobody else's lots.
    return QStringLiteral(R"(select l.numero_lote "Número Lote", l.descricao "Descrição", l.codigo_empresa "Empresa",
       l.origem "Origem", l.operacao "Operação"
  from korva_pcp.parametro_lote l
 where l.codigo_empresa = cast(:codigo_empresa as numeric)
   and exists (select 1
                 from korva_pcp.parametro_lote_usuario u
                where u.id_parametro_lote = l.id_parametro_lote
                  and u.usuario = korva.usuario())
   and (cast(:utiliza_rendimento as integer) <> 1
        or exists (select 1
                     from korva_pcp.familia_lote fl
                    where fl.id_parametro_lote = l.id_parametro_lote
                      and fl.id_familia = cast(:id_familia as numeric))))");
}

// --- opening and the lock

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::FormShow()
{
    // A weighing with no product yet starts at the lot. One that already has a product (carried
    // over or existing) starts at the weight.
    FirstTabField = item::vazio(campo("CODIGO_PRODUTO")) ? static_cast<QWidget*>(edtNumeroLote)
                                                         : static_cast<QWidget*>(edtPeso);
    // The configuration is read again on each opening, so a change applies the next time the
    // dialog opens. coalesce makes an unset value read as 0.
    utiliza_rendimento =
        korva::module::LeConfiguracao(connection(), QStringLiteral("coalesce(utiliza_rendimento, 0)")).toInt();
    // The lock and the weight are set before the base form's own show steps run.
    desabilitaEdicao();
    mostraPeso();
    TF_DetailGrid5::FormShow();
}

// Lot and product can be typed and searched only on a new weighing. The number is always read-only
// because the product check assigns it; it is painted with the same state as the other two.
void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::desabilitaEdicao()
{
    const bool nova = novaPesagem();
    for (DBEdit* e : {edtNumeroLote, edtCodigoProduto}) {
        e->setReadOnly(!nova);
        item::pinta(e, nova);
    }
    btnPesquisaLote->setEnabled(nova);
    btnPesquisaProduto->setEnabled(nova);
    edtNumero->setReadOnly(true);
    item::pinta(edtNumero, nova);
}

// --- the weight

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::mostraPeso()
{
    // With no record (an inactive dataset, or an empty one not inserting), null is shown.
    const bool registro = pesagens_.active() && (!pesagens_.isEmpty() || pesagens_.state() == DatasetState::Insert);
    const QVariant gravado = registro ? campo("PESO").value() : QVariant();
    const QString texto = edtPeso->text().trimmed();
    // An empty box counts as null, not 0, so that clearing the box matches a null PESO.
    const QVariant digitado = texto.isEmpty() ? QVariant() : QVariant(edtPeso->Value());
    // What is being typed stays while it says what the field holds.
    if (korva::framework::sameFieldValue(gravado, digitado))
        return;
    // Example: typing "12," makes escrevePeso write 12, and dataChanged calls back here. If the
    // typed value reads as 12, the text "12," is left alone above. Only a different value, such as
    // another record's PESO, replaces the text.
    if (gravado.isNull())
        edtPeso->clear();
    else
        edtPeso->setValue(gravado.toDouble());
}

// Typing on an existing weighing puts it into edit. Typing with no record does nothing. An emptied
// box writes null.
void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::escrevePeso()
{
    if (!pesagens_.active() || (pesagens_.isEmpty() && pesagens_.state() != DatasetState::Insert))
        return;
    if (pesagens_.state() == DatasetState::Browse)
        pesagens_.edit();
    const QString texto = edtPeso->text().trimmed();
    item::poe(campo("PESO"), texto.isEmpty() ? QVariant() : QVariant(edtPeso->Value()));
}

// Example: lot 15, product 300 and text "0,000" give Value() 0, so the entry is not complete.
bool TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::entradaCompleta() const
{
    // The number edit reads what it can of its text; what holds no number reads 0.
    return !item::vazio(campo("NUMERO_LOTE")) && !item::vazio(campo("CODIGO_PRODUTO")) && edtPeso->Value() > 0;
}

// Other keys, other fields and incomplete entries all go to the base form's handling.
bool TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::FormKeyPress(QKeyEvent& key)
{
    if (korva::framework::ehEnter(key) && focusWidget() == edtPeso && entradaCompleta()) {
        korva::module::guardSlot([this] { B_NovoClick(); });
        return true;
    }
    return TF_DetailGrid5::FormKeyPress(key);
}

// --- the product

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::btnPesquisaProdutoClick()
{
    korva::lookups::OpcoesPesquisa opcoes;
    // The search is limited to the order's raw material through :id_tabela_pcp.
    opcoes.params[QStringLiteral("id_tabela_pcp")] = ordem_.ordem("ID_TABELA_PCP");
    korva::lookups::pesquisaCampo(pesagens_, QStringLiteral("CODIGO_PRODUTO"), sqlPesquisaProduto(), opcoes);
    // Chosen or not, the code in the field is read again.
    const QString codigo = campo("CODIGO_PRODUTO").asString().trimmed();
    // An empty code or "0" means no product. An inactive dataset has no record to receive a
    // description.
    if (codigo.isEmpty() || codigo == QLatin1String("0") || !pesagens_.active())
        return;
    // This reads the product's description, limited to the order's family when one is in use. No
    // match gives a null description. The product check called next can overwrite it.
    Dataset produto(&connection(), QStringLiteral("Q_Produto"));
    produto.setSql(QString::fromUtf8(sqlProduto));
    produto.param(QStringLiteral("codigo_produto")) = codigo;
    produto.param(QStringLiteral("id_familia")) = familiaEmUso();
    produto.open();
    item::poe(campo("DESCRICAO_PRODUTO"),
              produto.isEmpty() ? QVariant() : produto.fieldByName(QStringLiteral("DESCRICAO")).value());
    // A product chosen in the search goes through the same raw-material check and numbering as one
    // that was typed.
    edtCodigoProdutoExit();
}

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::edtCodigoProdutoExit()
{
    const QString codigo = campo("CODIGO_PRODUTO").asString().trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return;
    // In Browse the check still runs and reports, but writes no field.
    const bool editando = pesagens_.state() != DatasetState::Browse;
    Dataset materia(&connection(), QStringLiteral("Q_MateriaPrimaDaOrdem"));
    materia.setSql(QString::fromUtf8(sqlMateriaPrimaDaOrdem));
    materia.param(QStringLiteral("codigo_produto")) = codigo;
    materia.param(QStringLiteral("id_tabela_pcp")) = ordem_.ordem("ID_TABELA_PCP");
    materia.open();
    // An unknown product clears its description and number, reports, and returns to the field.
    // vProdutoAnterior keeps the last accepted product.
    if (materia.isEmpty()) {
        if (editando) {
            item::poe(campo("DESCRICAO_PRODUTO"), QVariant());
            item::poe(campo("NUMERO"), QVariant());
        }
        erro(QStringLiteral(
            "Este Produto não está cadastrado como Matéria-Prima para esta Ordem de Produção! Verifique!"));
        foca(edtCodigoProduto);
        return;
    }
    if (editando)
        item::poe(campo("DESCRICAO_PRODUTO"), materia.fieldByName(QStringLiteral("DESCRICAO")).value());
    // Only a new weighing gets a line and a number. sqlMateriaPrimaDaOrdem prefers the line of
    // this very product, then the lowest line id. That line becomes current in the detail screen.
    if (novaPesagem()) {
        const QVariant linha = materia.fieldByName(QStringLiteral("ID_ORDEM_PRODUCAO")).value();
        ordem_.posicionaMateriaPrima(linha);
        Q_NumeroPesagem.setConnection(&connection());
        // The query is closed before the parameter changes so that open runs it again for the new
        // line.
        Q_NumeroPesagem.close();
        Q_NumeroPesagem.param(QStringLiteral("ID_ORDEM_PRODUCAO")) = linha;
        Q_NumeroPesagem.open();
        // Example: if the line's highest number is 7, the new weighing gets 8. An empty result
        // gives 1.
        numero_carcaca = (Q_NumeroPesagem.isEmpty() ? 0 : Q_NumeroPesagem.field(0).asInteger()) + 1;
        item::poe(campo("NUMERO"), double(numero_carcaca));
    }
    // The product is remembered only once accepted, and focus moves on to the weight.
    vProdutoAnterior = codigo;
    foca(edtPeso);
}

// --- the lot

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::btnPesquisaLoteClick()
{
    // Focus goes to the lot first; the search then works on that edit.
    foca(edtNumeroLote);
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.DefaultOperator = 1;
    opcoes.params[QStringLiteral("codigo_empresa")] = ordem_.ordem("CODIGO_EMPRESA");
    // utiliza_rendimento is passed so that the lot query can drop its family condition.
    opcoes.params[QStringLiteral("utiliza_rendimento")] = utiliza_rendimento;
    opcoes.params[QStringLiteral("id_familia")] = ordem_.ordem("ID_FAMILIA");
    korva::lookups::pesquisaCampo(*edtNumeroLote, sqlPesquisaLote(), opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual::edtNumeroLoteExit()
{
    const bool editando = pesagens_.state() != DatasetState::Browse;
    const korva::db::Field lote = campo("NUMERO_LOTE");
    // A cleared lot also clears its description while the record is being edited.
    if (item::vazio(lote)) {
        if (editando)
            item::poe(campo("DESCRICAO_LOTE"), QVariant());
        return;
    }
    const QVariant empresa = ordem_.ordem("CODIGO_EMPRESA");
    // The family check runs only with yield families on. A lot outside the family is reported with
    // the family's description. Nothing is remembered or filled, and focus does not move.
    if (utiliza_rendimento == 1) {
        Dataset familia(&connection(), QStringLiteral("Q_LoteFamilia"));
        familia.setSql(QString::fromUtf8(sqlLoteDaFamilia));
        familia.param(QStringLiteral("codigo_empresa")) = empresa;
        familia.param(QStringLiteral("numero_lote")) = lote.value();
        familia.param(QStringLiteral("id_familia")) = ordem_.ordem("ID_FAMILIA");
        familia.open();
        if (familia.isEmpty()) {
            erro(QStringLiteral("Este Lote não pertence à Família ") + ordem_.ordem("DESCRICAO_FAMILIA").toString()
                 + QStringLiteral("!"));
            return;
        }
    }
    // Without yield families, any number is accepted here. A number missing from the company's
    // lots is still remembered and gets a null description.
    vLoteAnterior = lote.value();
    Dataset descricao(&connection(), QStringLiteral("Q_DescricaoLote"));
    descricao.setSql(QString::fromUtf8(sqlDescricaoLote));
    descricao.param(QStringLiteral("numero_lote")) = lote.value();
    descricao.param(QStringLiteral("codigo_empresa")) = empresa;
    descricao.open();
    if (editando)
        item::poe(campo("DESCRICAO_LOTE"), descricao.isEmpty() ? QVariant() : descricao.field(0).value());
}
