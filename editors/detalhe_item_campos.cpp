// The item editor's fields as the planner fills them: what leaving a field
// takes from the registers (the product chain above all, which fills most of
// the item from the product, its sales order and the line), what each search
// offers and the checks each field makes. Everything lands in the detail's
// item record; only its save writes to the database.
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"

#include "editors/detalhe_item_comum.h"
#include "framework/dataaware.h"
#include "framework/dbcombobox.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

using korva::db::Dataset;
using korva::framework::DBEdit;
using korva::lookups::OpcoesPesquisa;
using korva::module::Dialogs;
using korva::module::MsgType;
using namespace korva::editors::item;

namespace {

using Item = TF_ProgramacaoOrdemProducaoDetalheItem;

void avisa(const QString& texto, MsgType tipo)
{
    // Every notice offers only Ok and waits for it.
    Dialogs::current().messageDlg(texto, tipo, korva::module::Ok);
}

bool podeFocar(QWidget* w)
{
    // Focus is tried only on an enabled, visible control that accepts focus, so moving focus never
    // lands on a hidden or locked field.
    return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

void foca(QWidget* w)
{
    if (podeFocar(w))
        w->setFocus();
}

// The message, the focus on the field it is about, and the exit stops there.
[[noreturn]] void desiste(const QString& texto, MsgType tipo, QWidget* campo)
{
    avisa(texto, tipo);
    if (campo)
        foca(campo);
    // The caller's handler ends here, with no further message; [[noreturn]] lets callers write no
    // code after it.
    korva::module::abortSilently();
}

QString layoutInativo(const QVariant& id)
{
    // The id is formatted as a float field before it goes into the message.
    return QStringLiteral("O Layout (") + korva::db::displayText(id, korva::db::FieldType::Float)
           + QStringLiteral(") encontra-se inativo! Por favor, verifique! ");
}

// A statement of the item's own, on the dialog's connection.
void abre(Dataset& q, const QString& texto, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    // Parameters are bound by name after the statement is set, and the dataset opens last.
    q.setSql(texto);
    for (const auto& [nome, valor] : params)
        q.param(QLatin1String(nome)) = valor;
    q.open();
}

// Runs an action when the object gets the event, guarded as a slot.
class AoEvento : public QObject {
public:
    // Parented to its target, so it is destroyed with it and needs no other owner.
    AoEvento(QObject* alvo, QEvent::Type tipo, std::function<void()> acao)
        : QObject(alvo), tipo_(tipo), acao_(std::move(acao))
    {
        alvo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The action runs before the target handles the event.
        if (evento->type() == tipo_)
            korva::module::guardSlot(acao_);
        // Returning false lets the event go on to the target unchanged.
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> acao_;
};

// A number field of the current record; 0 without one.
double valorAtual(korva::framework::DataSource* fonte, const char* campo)
{
    Dataset* ds = fonte ? fonte->dataSet() : nullptr;
    // An inactive dataset reads as 0, and so does an empty one that is not inserting. An insert
    // counts even on an empty set, since the new record exists.
    if (!ds || !ds->active() || (ds->isEmpty() && ds->state() != korva::db::DatasetState::Insert))
        return 0;
    return ds->fieldByName(QLatin1String(campo)).asFloat();
}

// The lot kind an order takes: production, reprocessing or reclassification.
QString operacaoLote(const QString& operacao)
{
    // 'P' gives 'PR', 'R' gives 'RP', and anything else, null included, gives 'RC'.
    return operacao == QLatin1String("P")   ? QStringLiteral("PR")
           : operacao == QLatin1String("R") ? QStringLiteral("RP")
                                            : QStringLiteral("RC");
}

// What a layout field shows and how its value is checked.
struct CampoLayout {
    // The item field holding the layout id.
    const char* campo;
    // The item field that receives the layout's description.
    const char* descricao;
    bool soAtivos;    // the description only of active layouts
    bool interna;     // internal labels: 0 is empty, a missing layout refused, no active check
    bool pallet;      // the pallet label's own wording
};

QString pesquisaLayout(bool soAtivos)
{
    // Internal labels search every layout; the others search only active ones (ativo = 1).
    return QStringLiteral(R"(select l.id_layout_exp "Código", l.descricao "Descrição", l.codigo_empresa "Empresa"
  from korva_ven.layout_exp l)")
           + (soAtivos ? QStringLiteral("\n where l.ativo = 1") : QString());
}

} // namespace

// --- wiring ----------------------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::ligaCampos()
{
    using korva::module::guardSlot;
    const auto clique = [this](QAbstractButton* b, std::function<void()> acao) {
        connect(b, &QAbstractButton::clicked, this, [acao = std::move(acao)] { guardSlot(acao); });
    };
    // Exit handlers are called unguarded here; a desiste inside one ends the exit.
    const auto sai = [this](DBEdit* campo, void (Item::*acao)()) {
        campo->onExit = [this, acao](QWidget*) { (this->*acao)(); };
    };
    sai(edtProduto, &Item::edtProdutoExit);
    sai(edtOrdemVenda, &Item::edtOrdemVendaExit);
    sai(edtPedido, &Item::edtPedidoExit);
    sai(edtLote, &Item::edtLoteExit);
    sai(edtIdioma, &Item::edtIdiomaExit);
    sai(edtCamara, &Item::edtCamaraExit);
    sai(edtEndereco, &Item::edtEnderecoExit);
    sai(edtProcesso, &Item::edtProcessoExit);
    // Each field is paired with its search button for teclaPesquisa. The counter-mark field gets
    // the key but no exit handler.
    const std::pair<DBEdit*, QToolButton*> pesquisas[] = {
        {edtProduto, btnProduto}, {edtOrdemVenda, btnOrdemVenda}, {edtLote, btnLote},
        {edtIdioma, btnIdioma},   {edtCamara, btnCamara},         {edtEndereco, btnEndereco},
        {edtPedido, btnPedido},   {edtProcesso, btnProcesso},     {edtContraMarca, btnContraMarca}};
    for (const auto& [campo, botao] : pesquisas)
        korva::lookups::teclaPesquisa(*campo, *botao);
    clique(btnProduto, [this] { btnProdutoClick(); });
    clique(btnOrdemVenda, [this] { btnOrdemVendaClick(); });
    clique(btnLote, [this] { btnLoteClick(); });
    clique(btnIdioma, [this] { btnIdiomaClick(); });
    clique(btnCamara, [this] { btnCamaraClick(); });
    clique(btnEndereco, [this] { btnEnderecoClick(); });
    clique(btnPedido, [this] { btnPedidoClick(); });
    clique(btnProcesso, [this] { btnProcessoClick(); });
    clique(btnContraMarca, [this] { btnContraMarcaClick(); });
    const std::pair<DBEdit*, QToolButton*> layouts[] = {
        {edtLayoutExp, btnLayoutExp},
        {edtLayoutExpSecundario, btnLayoutExpSecundario},
        {edtLayoutEtqInterna, btnLayoutEtqInterna},
        {edtLayoutEtqInternaSec, btnLayoutEtqInternaSec},
        {edtLayoutExpReprocesso, btnLayoutExpReprocesso},
        {edtLayoutEtiquetaPallet, btnLayoutEtiquetaPallet}};
    for (const auto& [campo, botao] : layouts) {
        // campo is copied into each capture because a structured binding cannot be captured
        // directly before C++20. Every layout field shares one exit and one search, told apart by
        // the edit pointer through campoLayout.
        campo->onExit = [this, campo = campo](QWidget*) { edtLayoutExit(campo); };
        clique(botao, [this, campo = campo] { btnLayoutClick(campo); });
        korva::lookups::teclaPesquisa(*campo, *botao);
    }
    // A product is "changed" against the one the field held when entered.
    const auto entraProduto = [this] { vOldProduto = valorAtual(DS_ItemTabelaPCP, "CODIGO_PRODUTO"); };
    const auto entraPedido = [this] { vOldSequencialPedido = valorAtual(DS_ItemTabelaPCP, "SEQUENCIAL_PEDIDO"); };
    // Both filters are owned by their targets and live as long as the edits.
    new AoEvento(edtProduto, QEvent::FocusIn, entraProduto);
    new AoEvento(edtPedido, QEvent::FocusIn, entraPedido);
    // Showing puts the planner in the record's first field before the window
    // is active, and so before any focus event: the item as it opens is what
    // was entered.
    new AoEvento(this, QEvent::Show, [entraProduto, entraPedido] {
        entraProduto();
        entraPedido();
    });
}

// --- shared ----------------------------------------------------------------

bool TF_ProgramacaoOrdemProducaoDetalheItem::producaoEncomenda() const
{
    // Made-to-order applies only when both the company's flag and the product's are 1; a missing
    // company record means no.
    return ordem_.empresa && ordem_.empresa("UTILIZA_PRODUCAO_ENCOMENDA").toDouble() == 1
           && item("PERMITE_PRODUCAO_ENCOMENDA").asFloat() == 1;
}

double TF_ProgramacaoOrdemProducaoDetalheItem::filtroEmpresaOrdemVenda()
{
    // The parameters are opened first when FormShow has not opened them yet.
    if (!Q_Parametros.active())
        reabre(Q_Parametros, connection(), {{"codigo_empresa", item("CODIGO_EMPRESA").value()}});
    // Returns the item's company when the parameters ask to filter sales orders by it, and 0
    // otherwise. Every query using it reads 0 as no company filter.
    return valorDe(Q_Parametros, "FILTRAR_ORDEM_VENDA_LINHA").toDouble() == 1 ? item("CODIGO_EMPRESA").asFloat() : 0;
}

void TF_ProgramacaoOrdemProducaoDetalheItem::travaLayoutsTesteira(bool travar)
{
    // Locks or unlocks both front-label fields together with their buttons and labels.
    for (QWidget* w : std::initializer_list<QWidget*>{edtLayoutExp, btnLayoutExp, lblLayoutExp, edtLayoutExpSecundario,
                                                      btnLayoutExpSecundario, lblLayoutExpSecundario})
        w->setEnabled(!travar);
}

// --- product -----------------------------------------------------------------

QString TF_ProgramacaoOrdemProducaoDetalheItem::pesquisaProduto(korva::db::Params& params, bool soOProduto)
{
    // Yield families: a product counts in the family of its group, unless it
    // belongs to several.
    const bool rendimento =
        korva::module::LeConfiguracao(connection(), QStringLiteral("UTILIZA_RENDIMENTO")).toDouble() == 1;
    QString s = QStringLiteral(R"(select distinct p.codigo_produto "Código", p.descricao "Descrição"
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
  join korva_mat.material m on m.codigo_material = p.codigo_material)");
    if (rendimento)
        s += QStringLiteral(R"(
  join korva_pcp.grupo g on g.id_grupo = p.id_grupo
  join korva_pcp.familia f on f.id_familia = g.id_familia)");
    s += QStringLiteral(R"(
 where m.tipo_material = 'P'
   and l.origem in ('P', 'M', 'E', 'I', 'T'))");
    if (rendimento) {
        s += QStringLiteral("\n   and p.id_grupo is not null");
        // An order without a family leaves the family filter out.
        if (!vazio(ordem("CODIGO_FAMILIA"))) {
            s += QStringLiteral(
                "\n   and (p.pertence_varias_familias = 1 or f.codigo_familia = cast(:codigo_familia as varchar))");
            params[QStringLiteral("codigo_familia")] = ordem("CODIGO_FAMILIA").toString();
        }
    }
    if (ordem("ID_ORDEM_VENDA").toDouble() != 0) {
        s += QStringLiteral(R"(
   and exists (select 1 from korva_ven.ordem_venda_item ovi
                where ovi.sequencial_produto = p.sequencial_produto
                  and ovi.id_ordem_venda = cast(:id_ordem_venda as numeric)))");
        params[QStringLiteral("id_ordem_venda")] = ordem("ID_ORDEM_VENDA");
    }
    // soOProduto narrows the search to the item's own code, which verificaOrigemLinha uses to test
    // the item against the same filters.
    if (soOProduto) {
        s += QStringLiteral("\n   and p.codigo_produto = cast(:codigo_produto as varchar)");
        params[QStringLiteral("codigo_produto")] = item("CODIGO_PRODUTO").asString().trimmed();
    }
    return s;
}

void TF_ProgramacaoOrdemProducaoDetalheItem::btnProdutoClick()
{
    foca(edtProduto);
    // Whatever is picked counts as a new product.
    vOldProduto = 0;
    OpcoesPesquisa opcoes;
    const QString consulta = pesquisaProduto(opcoes.params, false);
    korva::lookups::pesquisaCampo(*edtProduto, consulta, opcoes);
}

// Deboning orders take the products of the lines made of their cuts only.
void TF_ProgramacaoOrdemProducaoDetalheItem::verificaOrigemLinha()
{
    // Only orders of origin 'P' are checked.
    if (ordem("ORIGEM").toString() != QLatin1String("P"))
        return;
    Dataset fora(&connection(), QStringLiteral("Q_OrigemLinha"));
    // A row here means the product's line has an origin outside the allowed ones.
    abre(fora, QStringLiteral(R"(select /*PRG# 7180*/ 1
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
  join korva_mat.material m on m.codigo_material = p.codigo_material
 where p.codigo_produto = cast(:codigo_produto as varchar)
   and m.tipo_material = 'P'
   and l.origem not in ('P', 'M', 'E', 'I', 'T'))"),
         {{"codigo_produto", item("CODIGO_PRODUTO").asString().trimmed()}});
    // Clears code and name, returns the focus and aborts, so nothing after this check in
    // edtProdutoExit runs.
    const auto limpa = [this] {
        poe(item("CODIGO_PRODUTO"), QVariant());
        poe(item("NOME_PRODUTO"), QVariant());
        foca(edtProduto);
        korva::module::abortSilently();
    };
    if (!fora.isEmpty()) {
        Dialogs::current().messageBox(
            QStringLiteral("Operação não permitida! \rA linha informada no cadastro do produto não é de origem Miúdos, "
                           "Tendal, Embutidos e Industrializados."),
            QStringLiteral("Programação de Produção"), korva::module::BoxIcon::Error, korva::module::Ok);
        limpa();
    }
    Dataset naPesquisa(&connection(), QStringLiteral("Q_ProdutoFamilia"));
    naPesquisa.setSql(pesquisaProduto(naPesquisa.params(), true));
    naPesquisa.open();
    // An empty result means the product is outside the family or sales-order filters of the
    // search.
    if (naPesquisa.isEmpty()) {
        avisa(QStringLiteral("Produto não cadastrado para a familia de rendimento! Verifique o cadastro de produto ou "
                             "linha."),
              MsgType::Error);
        limpa();
    }
}

// The product chain reads the register and refuses a line without origin. It copies the register's
// fields and gives a new item its defaults. When the code differs from the one on entry, it also
// takes a single open sales order, drops the customer order and applies the product's labels.
// Validity, technical sheet, locks and priority follow.
void TF_ProgramacaoOrdemProducaoDetalheItem::edtProdutoExit()
{
    auto& c = connection();
    // The code is compared as a number against vOldProduto. Leaving 1020 as 1020 keeps the layouts
    // and sales order, while changing it to 1030 replaces them.
    const bool mudou = item("CODIGO_PRODUTO").asFloat() != vOldProduto;
    reabre(Q_Produto, c,
           {{"CODIGO_PRODUTO", item("CODIGO_PRODUTO").asString().trimmed()},
            {"CODIGO_EMPRESA", item("CODIGO_EMPRESA").value()}});
    const bool temCodigo = !vazio(item("CODIGO_PRODUTO"));
    if (temCodigo)
        verificaOrigemLinha();
    // An unknown or empty code clears the fields the product gives and leaves the rest of the item
    // untouched.
    if (Q_Produto.isEmpty()) {
        for (const char* campo : {"NOME_PRODUTO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL_CLIENTE"})
            poe(item(campo), QVariant());
    } else {
        const QVariant origem = korva::module::BuscaValor(c, QStringLiteral("korva_ven.linha"), QStringLiteral("origem"),
                                                          QStringLiteral("sequencial_linha"),
                                                          valorDe(Q_Produto, "SEQUENCIAL_LINHA"));
        // A line without origin stops the chain here, before anything is copied.
        if (vazio(origem))
            desiste(QStringLiteral("Não existe origem linha cadastrado para linha: ")
                         + valorDe(Q_Produto, "CODIGO_LINHA").toString(),
                     MsgType::Error, edtProduto);
        copiaDoProduto();
        if (inserindo())
            preencheNovoItem();
        if (editandoOuInserindo()) {
            if (mudou) {
                // Only a product on exactly one open sales order gets it; 0 means none or several.
                const double ordemVenda = OrdemVendaUnicaProduto(item("SEQUENCIAL_PRODUTO").value());
                if (ordemVenda != 0) {
                    poe(item("ID_ORDEM_VENDA"), ordemVenda);
                    edtOrdemVendaExit();
                }
                // A changed product drops the customer order, which was chosen for the previous
                // one.
                poe(item("SEQUENCIAL_PEDIDO"), QVariant());
                poe(item("RAZAO_SOCIAL_CLIENTE"), QVariant());
            }
            // The front label is chosen when the item has none yet or the product changed.
            if (item("ID_LAYOUT_EXP").isNull() || mudou)
                escolheLayoutTesteira();
            if (mudou)
                aplicaEtiquetasDoProduto();
        }
        if (item("CALCULA_VALIDADE_SOBRE").asString() == QLatin1String("A"))
            edtDataAbateExit();
        PreparaFichaTecnica();
    }
    if (temCodigo) {
        TravasCadastroProduto();
        // Priority is asked of the order's generator when the product is set and the priority is 0
        // or the product changed. Without a generator, the priority is left as it is.
        if (item("SEQUENCIAL_PRODUTO").asFloat() != 0 && (item("PRIORIDADE_PRODUCAO").asFloat() == 0 || mudou)
            && ordem_.geraPrioridadeProducao)
            poe(item("PRIORIDADE_PRODUCAO"),
                double(ordem_.geraPrioridadeProducao(item("SEQUENCIAL_PRODUTO").value(),
                                                     item("ID_ITEM_TABELA_PCP").value(),
                                                     item("ID_TABELA_PCP").asFloat())));
    }
    VisibilidadePedido();
    // The export check is reopened for whatever code the field now holds, empty included.
    reabre(Q_Valida_Produto, c, {{"CODIGO_PRODUTO", item("CODIGO_PRODUTO").asString().trimmed()}});
}

// What every item of the product takes from its register.
void TF_ProgramacaoOrdemProducaoDetalheItem::copiaDoProduto()
{
    const auto doProduto = [this](const char* campo) { return valorDe(Q_Produto, campo); };
    poe(item("NOME_PRODUTO"), doProduto("DESCRICAO"));
    poe(item("SEQUENCIAL_PRODUTO"), doProduto("SEQUENCIAL_PRODUTO"));
    // The register's empty yield and addressing read as 0, as the items list
    // reads them: leaving the field on an unchanged item changes nothing.
    const auto ouZero = [](const QVariant& v) { return v.isNull() ? QVariant(0.0) : v; };
    poe(item("RENDIMENTO_PRODUTO"), ouZero(doProduto("RENDIMENTO_PADRAO")));
    poe(item("CALCULA_VALIDADE_SOBRE"), doProduto("CALCULA_VALIDADE_SOBRE"));
    poe(item("PERMITE_PRODUCAO_ENCOMENDA"), doProduto("PERMITE_PRODUCAO_ENCOMENDA"));
    poe(item("ENDERECAR_AUTOMATICAMENTE"), ouZero(doProduto("ENDERECAR_AUTOMATICAMENTE")));
    // The register addresses the product by itself: the planner cannot undo it.
    ckEnderecarAutomaticamente->setEnabled(doProduto("ENDERECAR_AUTOMATICAMENTE").toDouble() != 1);
    // An address id of 0 or null clears the address id, description and code together.
    const bool temEndereco = doProduto("ID_ENDERECO_ALMOXARIFADO").toDouble() != 0;
    poe(item("ID_ENDERECO_ALMOXARIFADO"), temEndereco ? doProduto("ID_ENDERECO_ALMOXARIFADO") : QVariant());
    poe(item("DESCRICAO_ENDERECO"), temEndereco ? doProduto("DESCRICAO_ENDERECO") : QVariant());
    poe(item("CODIGO_ENDERECO"), temEndereco ? doProduto("CODIGO_ENDERECO") : QVariant());
    const QString camara = doProduto("CODIGO_CAMARA").toString().trimmed();
    // A chamber code that is empty or '0' means no chamber, and clears its description too.
    const bool temCamara = !camara.isEmpty() && camara != QLatin1String("0");
    poe(item("CODIGO_CAMARA"), temCamara ? doProduto("CODIGO_CAMARA") : QVariant());
    poe(item("DESCRICAO_CAMARA"), temCamara ? doProduto("DESCRICAO_CAMARA") : QVariant());
    // A new item keeps a registration already given; a changed one takes the register's.
    if (vazio(item("REGISTRO_ROTULO")) || editando())
        poe(item("REGISTRO_ROTULO"), doProduto("REGISTRO_ROTULO"));
    // The languages are reopened for the new product, and preencheNovoItem reads them next.
    reabre(Q_Idioma, connection(), {{"SEQUENCIAL_PRODUTO", item("SEQUENCIAL_PRODUTO").value()}});
}

// The defaults of a new item: weight tolerance, pieces, label language and dates.
void TF_ProgramacaoOrdemProducaoDetalheItem::preencheNovoItem()
{
    const auto doProduto = [this](const char* campo) { return valorDe(Q_Produto, campo); };
    const double variacao = valorDe(Q_Parametros, "PERCENTUAL_VARIACAO_PESO").toDouble();
    const double pesoBruto = doProduto("PESO_BRUTO").toDouble();
    poe(item("PERCENTUAL_VARIACAO_EMBALAGEM"), variacao);
    const QVariant minimo = doProduto("LIMITE_PESO_MINIMO");
    const QVariant maximo = doProduto("LIMITE_PESO_MAXIMO");
    // Without register limits, the weight limits are the gross weight plus or minus the company's
    // percentage: 20 kg at 5% gives 19 and 21.
    poe(item("LIMITE_MINIMO_PESO"), minimo.isNull() ? QVariant(pesoBruto - pesoBruto * variacao / 100) : minimo);
    poe(item("LIMITE_MAXIMO_PESO"), maximo.isNull() ? QVariant(pesoBruto + pesoBruto * variacao / 100) : maximo);
    if (!Q_Linha.active())
        reabre(Q_Linha, connection(), {{"ID_LINHA_PRODUCAO", ordem("ID_LINHA_PRODUCAO")}});
    // Lines that do not count pieces get a minimum and maximum of 1.
    if (valorDe(Q_Linha, "INFORMAR_QTDE_PECAS").toDouble() != 0) {
        poe(item("QTD_MINIMA_PECAS"), doProduto("QUANTIDADE_MINIMA_PECAS"));
        poe(item("QTD_MAXIMA_PECAS"), doProduto("QUANTIDADE_MAXIMA_PECAS"));
    } else {
        poe(item("QTD_MINIMA_PECAS"), 1.0);
        poe(item("QTD_MAXIMA_PECAS"), 1.0);
    }
    poe(item("FATOR_RASTREABILIDADE_DESOSSA"), doProduto("FATOR_RASTREABILIDADE_DESOSSA").toDouble());
    // Without a label language of its own the product is labelled in the
    // first of its languages the database returns.
    const QVariant idioma = doProduto("ID_IDIOMA_ETIQUETA");
    poe(item("ID_IDIOMA"), !idioma.isNull() ? idioma : valorDe(Q_Idioma, "ID_IDIOMA"));
    // The exit checks the language against the product's and fills its description. It aborts the
    // chain if the language is not one of the product's.
    edtIdiomaExit();
    if (!doProduto("FORMATO_PADRAO_DATA").isNull())
        poe(item("FORMATO_DATA_ETIQUETA"), doProduto("FORMATO_PADRAO_DATA"));
    poe(item("DIAS_VALIDADE"), doProduto("DIAS_VALIDADE"));
}

// The front label of the sales order's product, or else of the product's material.
void TF_ProgramacaoOrdemProducaoDetalheItem::escolheLayoutTesteira()
{
    auto& c = connection();
    // With a sales order on the order, that order's front label wins. No row leaves everything as
    // it is. A null label unlocks the fields. An inactive label stops the exit. An active one
    // fills the field and locks it.
    if (ordem("ID_ORDEM_VENDA").toDouble() != 0) {
        reabre(Q_Layout_Exp_OV, c,
               {{"id_ordem_venda", ordem("ID_ORDEM_VENDA")}, {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
        if (Q_Layout_Exp_OV.isEmpty())
            return;
        const QVariant layout = valorDe(Q_Layout_Exp_OV, "LAYOUT_TESTEIRA");
        if (layout.isNull()) {
            travaLayoutsTesteira(false);
            return;
        }
        if (valorDe(Q_Layout_Exp_OV, "ATIVO").toDouble() == 0)
            desiste(layoutInativo(layout), MsgType::Error, edtLayoutExp);
        poe(item("ID_LAYOUT_EXP"), layout);
        poe(item("DESCRICAO_LAYOUT"), valorDe(Q_Layout_Exp_OV, "DESCRICAO_LAYOUT"));
        travaLayoutsTesteira(true);
        return;
    }
    // Under the supply product register no front label is chosen from the product.
    if (vAtivaCadProdutoSuprimento)
        return;
    const QVariant layout = valorDe(Q_Produto, "ID_LAYOUT_EXP");
    if (valorDe(Q_Produto, "ATIVO").toDouble() == 0 && layout.toDouble() != 0)
        desiste(layoutInativo(layout), MsgType::Error, edtLayoutExp);
    // A layout of 0 or null leaves the field empty and open to the planner; a real one fills it
    // and locks the field with its button.
    poe(item("ID_LAYOUT_EXP"), layout.toDouble() != 0 ? layout : QVariant());
    poe(item("DESCRICAO_LAYOUT"), valorDe(Q_Produto, "DESC_LAYOUT"));
    const bool semLayout = vazio(item("ID_LAYOUT_EXP"));
    edtLayoutExp->setEnabled(semLayout);
    btnLayoutExp->setEnabled(semLayout);
}

// A new product brings its label defaults over whatever was chosen before;
// a default given by the register is not the planner's to change.
void TF_ProgramacaoOrdemProducaoDetalheItem::aplicaEtiquetasDoProduto()
{
    poe(item("ID_IDIOMA"), valorDe(Q_Produto, "ID_IDIOMA_ETIQUETA"));
    edtIdiomaExit();
    const struct {
        const char* campo;
        const char* padrao;
        DBEdit* edit;
        QToolButton* botao;
    } layouts[] = {{"ID_LAYOUT_EXP", "ID_LAYOUT_TEST_PADRAO", edtLayoutExp, btnLayoutExp},
                   {"ID_LAYOUT_EXP_SECUNDARIO", "ID_LAYOUT_TEST_SECUNDARIO", edtLayoutExpSecundario,
                    btnLayoutExpSecundario},
                   {"ID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", edtLayoutEtqInterna, btnLayoutEtqInterna},
                   {"ID_LAYOUT_ETQ_INTERNA_SEC", "ID_LAYOUT_ETQ_INTERNA_SEC", edtLayoutEtqInternaSec,
                    btnLayoutEtqInternaSec},
                   {"ID_LAYOUT_ETIQUETA_PALLET", "ID_LAYOUT_ETQ_PALLET", edtLayoutEtiquetaPallet,
                    btnLayoutEtiquetaPallet}};
    // Each layout takes the product's default, null included, and its description through
    // edtLayoutExit. A null default leaves the field and its button open.
    for (const auto& l : layouts) {
        const QVariant padrao = valorDe(Q_Produto, l.padrao);
        poe(item(l.campo), padrao);
        edtLayoutExit(l.edit);
        l.edit->setEnabled(padrao.isNull());
        l.botao->setEnabled(padrao.isNull());
    }
    poe(item("TARA_TERCIARIA"), valorDe(Q_Produto, "TARA_TERCIARIA"));
    // The product's packaging tare becomes the primary tare and its box tare the secondary.
    poe(item("TARA_PRIMARIA"), valorDe(Q_Produto, "TARA_EMBALAGEM"));
    poe(item("TARA_SECUNDARIA"), valorDe(Q_Produto, "TARA_CAIXA"));
}

double TF_ProgramacaoOrdemProducaoDetalheItem::OrdemVendaUnicaProduto(const QVariant& sequencialProduto)
{
    // One row per sales-order item: an order asking for the product twice is
    // no single answer either.
    Dataset q(&connection(), QStringLiteral("Q_OrdemVendaUnica"));
    abre(q, QStringLiteral(R"(select /*PRG# 7180*/ ov.id_ordem_venda
  from korva_ven.ordem_venda ov
  join korva_ven.ordem_venda_item i on i.id_ordem_venda = ov.id_ordem_venda
 where i.sequencial_produto = cast(:sequencial_produto as numeric)
   and coalesce(ov.situacao_conclusao_expedicao, 0) = 0
   and (cast(:codigo_empresa as numeric) = 0 or ov.codigo_empresa = cast(:codigo_empresa as numeric))
 limit 2)"),
         {{"sequencial_produto", sequencialProduto}, {"codigo_empresa", filtroEmpresaOrdemVenda()}});
    // Two rows are enough to know: 0 or 2 rows mean no single order, and 1 row gives its id.
    return q.recordCount() == 1 ? q.field(0).asFloat() : 0;
}

// --- sales order -------------------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::btnOrdemVendaClick()
{
    foca(edtOrdemVenda);
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_empresa")] = filtroEmpresaOrdemVenda();
    opcoes.params[QStringLiteral("sequencial_produto")] = item("SEQUENCIAL_PRODUTO").value();
    // Offers sales orders that are not concluded in shipping and hold the item's product, from the
    // item's company when filtering.
    korva::lookups::pesquisaCampo(*edtOrdemVenda, QStringLiteral(R"(select c.id_ordem_venda "Código", c.descricao "Descrição"
  from korva_ven.ordem_venda c
 where (cast(:codigo_empresa as numeric) = 0 or c.codigo_empresa = cast(:codigo_empresa as numeric))
   and exists (select 1 from korva_ven.ordem_venda_item i
                where i.id_ordem_venda = c.id_ordem_venda
                  and i.sequencial_produto = cast(:sequencial_produto as numeric))
   and coalesce(c.situacao_conclusao_expedicao, 0) = 0)"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtOrdemVendaExit()
{
    // Does nothing unless the record is editing or inserting.
    if (!editandoOuInserindo())
        return;
    // A zero or empty sales order gives the unit and labels back to the planner and recomputes the
    // counter-mark.
    if (zeroOuVazio(item("ID_ORDEM_VENDA"))) {
        semOrdemVenda();
        EstadoContraMarca();
        return;
    }
    // With a sales order, the unit comes from it and is locked.
    rgUnidade->setEnabled(false);
    Dataset ov(&connection(), QStringLiteral("Q_ItemOrdemVenda"));
    abre(ov, QStringLiteral(R"(select /*PRG# 7180*/ c.descricao, i.layout_testeira, i.layout_interna,
       l.descricao as descricao_layout, c.situacao_conclusao_expedicao, l.ativo, i.tipo_unidade,
       da.exige_controle_contra_marca
  from korva_ven.ordem_venda_item i
  join korva_ven.ordem_venda c on c.id_ordem_venda = i.id_ordem_venda
  left join korva_ven.layout_exp l on l.id_layout_exp = i.layout_testeira
  left join korva_pec.destino_abate da on da.id_destino_abate = c.id_destino_abate
 where i.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric)
   and (cast(:codigo_empresa as numeric) = 0 or c.codigo_empresa = cast(:codigo_empresa as numeric)))"),
         {{"id_ordem_venda", item("ID_ORDEM_VENDA").value()},
          {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()},
          {"codigo_empresa", filtroEmpresaOrdemVenda()}});
    // No row means the product is not on this sales order, or the order belongs to another company
    // under the filter.
    if (ov.isEmpty())
        desiste(QStringLiteral("Produto inexistente nesta ordem de venda !"), MsgType::Error, edtOrdemVenda);
    poe(item("TIPO_UNIDADE_MEDIDA"), ov.fieldByName(QStringLiteral("TIPO_UNIDADE")).value());
    poe(item("EXIGE_CONTROLE_CONTRA_MARCA"), ov.fieldByName(QStringLiteral("EXIGE_CONTROLE_CONTRA_MARCA")).value());
    // A shipped sales order takes no new items; one already on it stays.
    const auto ordemVenda = item("ID_ORDEM_VENDA");
    // Editing an item already on shipped order 15 passes. Changing it to shipped order 16, or
    // inserting with 15, stops the exit.
    if (ov.fieldByName(QStringLiteral("SITUACAO_CONCLUSAO_EXPEDICAO")).asInteger() == 1
        && (inserindo() || !korva::framework::sameFieldValue(ordemVenda.oldValue(), ordemVenda.value())))
        desiste(QStringLiteral("Operação não Permitida!\r\nOrdem de Venda Expedida."), MsgType::Warning,
                 edtOrdemVenda);
    poe(item("DESCRICAO_ORDEM_VENDA"), ov.fieldByName(QStringLiteral("DESCRICAO")).value());
    // The sales order's layouts apply only when the item is not locked and the supply register is
    // off.
    if (!vDesabilitaTodosCamposParaEdicao && !vAtivaCadProdutoSuprimento)
        layoutsDaOrdemVenda(ov);
    EstadoContraMarca();
}

// Without a sales order the item's labels and unit are the planner's again.
void TF_ProgramacaoOrdemProducaoDetalheItem::semOrdemVenda()
{
    poe(item("ID_OV_CONTRA_MARCA_ITEM"), QVariant());
    poe(item("EXIGE_CONTROLE_CONTRA_MARCA"), QVariant());
    poe(item("DESCRICAO_ORDEM_VENDA"), QVariant());
    const bool concluido = item("SITUACAO").asString() == QLatin1String("C");
    const bool porPedido = item("SEQUENCIAL_PEDIDO").asFloat() > 0 && producaoEncomenda();
    // A concluded item keeps its unit radio as it is.
    if (!concluido)
        rgUnidade->setEnabled(!porPedido);
    // Returns here when the item is locked, when the supply register is on, or when the internal
    // label field shows no text.
    if (vDesabilitaTodosCamposParaEdicao || vAtivaCadProdutoSuprimento || edtLayoutEtqInterna->text().trimmed().isEmpty())
        return;
    poe(item("DESCRICAO_ORDEM_VENDA"), QVariant());
    edtLayoutEtqInterna->setEnabled(true);
    btnLayoutEtqInterna->setEnabled(true);
    pinta(edtLayoutEtqInterna, true);
    // The front labels reopen only when the order itself has no sales order and the item is not
    // concluded.
    if (ordem("ID_ORDEM_VENDA").toDouble() == 0 && !concluido) {
        travaLayoutsTesteira(false);
        if (!porPedido)
            rgUnidade->setEnabled(true);
    }
}

// The sales order names the item's labels: the front one and the internal one.
void TF_ProgramacaoOrdemProducaoDetalheItem::layoutsDaOrdemVenda(Dataset& itemOv)
{
    const QVariant testeira = itemOv.fieldByName(QStringLiteral("LAYOUT_TESTEIRA")).value();
    // A null front label unlocks the fields unless the item is concluded. An inactive one stops
    // the exit with no field to focus. An active one fills the field and locks it.
    if (testeira.isNull()) {
        if (item("SITUACAO").asString() != QLatin1String("C"))
            travaLayoutsTesteira(false);
    } else if (itemOv.fieldByName(QStringLiteral("ATIVO")).asInteger() == 0) {
        desiste(layoutInativo(testeira), MsgType::Error, nullptr);
    } else {
        poe(item("ID_LAYOUT_EXP"), testeira);
        poe(item("DESCRICAO_LAYOUT"), itemOv.fieldByName(QStringLiteral("DESCRICAO_LAYOUT")).value());
        travaLayoutsTesteira(true);
    }
    QVariant interna = itemOv.fieldByName(QStringLiteral("LAYOUT_INTERNA")).value();
    // The internal label comes from the sales order, or else from the product, and either one
    // locks the field. With neither, the field is cleared and opened.
    if (interna.isNull())
        interna = valorDe(Q_Produto, "ID_LAYOUT_ETQ_INTERNA");
    if (!interna.isNull()) {
        poe(item("ID_LAYOUT_ETQ_INTERNA"), interna);
        edtLayoutExit(edtLayoutEtqInterna);
        edtLayoutEtqInterna->setEnabled(false);
        btnLayoutEtqInterna->setEnabled(false);
    } else {
        edtLayoutEtqInterna->setEnabled(true);
        btnLayoutEtqInterna->setEnabled(true);
        pinta(edtLayoutEtqInterna, true);
        poe(item("ID_LAYOUT_ETQ_INTERNA"), QVariant());
        poe(item("DESCRICAO_LAYOUT_INTERNA"), QVariant());
    }
}

// --- customer order ------------------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::btnPedidoClick()
{
    if (!edtPedido->hasFocus()) {
        foca(edtPedido);
        // Entering the field by the button counts as entering it.
        if (!edtPedido->hasFocus())
            vOldSequencialPedido = item("SEQUENCIAL_PEDIDO").asFloat();
    }
    OpcoesPesquisa opcoes{.DefaultField = 1, .DefaultOperator = 1};
    opcoes.params[QStringLiteral("sequencial_produto")] = item("SEQUENCIAL_PRODUTO").value();
    opcoes.params[QStringLiteral("id_item_tabela_pcp")] = item("ID_ITEM_TABELA_PCP").value();
    // Offers open customer orders whose made-to-order line for the product still exceeds what
    // other programme items plan for it. The current item is left out by its id, or by -1 when it
    // has none. A line of 100 with 60 planned elsewhere is offered; with 100 planned it is not.
    korva::lookups::pesquisaCampo(*edtPedido, QStringLiteral(R"(select p.sequencial_pedido "Pedido", c.razao_social "Razão Social Cliente"
  from korva_ven.pedido p
  join korva_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_fin.cliente c on c.codigo_cliente = p.codigo_cliente
 where p.situacao = 'A'
   and coalesce(i.produto_encomenda, 0) = 1
   and pr.sequencial_produto = cast(:sequencial_produto as numeric)
   and i.quantidade > (select coalesce(sum(coalesce(x.quantidade_produzir, 0)), 0)
                         from korva_pcp.item_tabela_pcp x
                        where x.sequencial_produto = pr.sequencial_produto
                          and x.sequencial_pedido = p.sequencial_pedido
                          and x.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1)))"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtPedidoExit()
{
    if (vazio(item("SEQUENCIAL_PEDIDO"))) {
        poe(item("RAZAO_SOCIAL_CLIENTE"), QVariant());
        return;
    }
    // A customer order can only be checked once a product is set.
    if (vazio(item("SEQUENCIAL_PRODUTO")))
        desiste(QStringLiteral("Atenção! É necessário informar o campo Produto!"), MsgType::Error, edtProduto);
    // planejado is what QuantidadeProduzirEncomenda returns for this order, item and product, and
    // it is compared with the order line's quantity below.
    const double planejado = QuantidadeProduzirEncomenda(item("SEQUENCIAL_PEDIDO").value(),
                                                         item("ID_ITEM_TABELA_PCP").value(),
                                                         item("SEQUENCIAL_PRODUTO").value());
    Dataset pedido(&connection(), QStringLiteral("Q_PedidoEncomenda"));
    abre(pedido, QStringLiteral(R"(select /*PRG# 7180*/ p.sequencial_pedido, c.razao_social as razao_social_cliente,
       i.quantidade, i.tipo_unidade_medida
  from korva_ven.pedido p
  join korva_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_fin.cliente c on c.codigo_cliente = p.codigo_cliente
 where p.situacao = 'A'
   and p.sequencial_pedido = cast(:sequencial_pedido as numeric)
   and coalesce(i.produto_encomenda, 0) = 1
   and pr.sequencial_produto = cast(:sequencial_produto as numeric))"),
         {{"sequencial_pedido", item("SEQUENCIAL_PEDIDO").value()},
          {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
    // The number typed stays in every case; the save decides on it.
    const auto recusa = [this](const QString& texto) {
        avisa(texto, MsgType::Warning);
        poe(item("RAZAO_SOCIAL_CLIENTE"), QVariant());
        rgUnidade->setEnabled(true);
    };
    if (pedido.isEmpty())
        return recusa(QStringLiteral("ATENÇÃO! Pedido não localizado. Por favor verifique."));
    const double quantidade = pedido.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
    // A line of 100 with 100 planned is refused; with 60 planned it is accepted.
    if (quantidade <= planejado)
        return recusa(QStringLiteral("ATENÇÃO! Pedido não possue mais quantidade a ser produzida para este produto. "
                                     "Por favor verifique."));
    // An accepted customer order fixes the unit, which a refusal reopens.
    rgUnidade->setEnabled(false);
    if (!editandoOuInserindo())
        return;
    poe(item("RAZAO_SOCIAL_CLIENTE"), pedido.fieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).value());
    // Only a customer order newly entered brings what is left of it; the
    // quantity of one entered before is the planner's.
    if (item("SEQUENCIAL_PEDIDO").asFloat() != vOldSequencialPedido) {
        // A newly entered order brings the 100 - 60 = 40 left and its unit, and becomes the value
        // on entry, so leaving again changes nothing.
        poe(item("QUANTIDADE_PRODUZIR"), quantidade - planejado);
        poe(item("TIPO_UNIDADE_MEDIDA"), pedido.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).value());
        vOldSequencialPedido = item("SEQUENCIAL_PEDIDO").asFloat();
    }
}

// --- lot, language, process ------------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::btnLoteClick()
{
    // The lot is usually the last thing asked: the planner goes on to what follows.
    if (!edtLote->isEnabled())
        foca(edtQuantidadeProduzir);
    else if (pnlProcesso->isVisible() && podeFocar(edtProcesso))
        edtProcesso->setFocus();
    else
        foca(edtProduto);
    // Q_Linha gives the company whose lots are offered, so it is opened when FormShow has not
    // opened it.
    if (!Q_Linha.active())
        reabre(Q_Linha, connection(), {{"ID_LINHA_PRODUCAO", ordem("ID_LINHA_PRODUCAO")}});
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_empresa")] = valorDe(Q_Linha, "CODIGO_EMPRESA");
    opcoes.params[QStringLiteral("operacao")] = operacaoLote(ordem("OPERACAO").toString());
    korva::lookups::pesquisaCampo(
        *edtLote, QStringLiteral(R"(select t.numero_lote "Número do Lote", t.descricao "Descrição", t.origem "Origem",
       t.operacao "Operação"
  from korva_pcp.parametro_lote t
 where t.codigo_empresa = cast(:codigo_empresa as numeric)
   and t.operacao = cast(:operacao as varchar))"),
        opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtLoteExit()
{
    if (!Q_Linha.active())
        reabre(Q_Linha, connection(), {{"ID_LINHA_PRODUCAO", ordem("ID_LINHA_PRODUCAO")}});
    Dataset lote(&connection(), QStringLiteral("Q_Lote"));
    // The lot is looked up by number, the line's company, the order's lot kind and sobra 0, so
    // surplus lots never match.
    abre(lote, QStringLiteral(R"(select /*PRG# 7180*/ pl.id_parametro_lote, pl.descricao
  from korva_pcp.parametro_lote pl
 where pl.numero_lote = cast(:numero_lote as numeric)
   and pl.codigo_empresa = cast(:codigo_empresa as numeric)
   and pl.operacao = cast(:operacao as varchar)
   and coalesce(pl.sobra_producao, 0) = cast(:sobra as numeric))"),
         {{"numero_lote", item("NUMERO_LOTE").value()},
          {"codigo_empresa", valorDe(Q_Linha, "CODIGO_EMPRESA")},
          {"operacao", operacaoLote(ordem("OPERACAO").toString())},
          {"sobra", 0.0}});
    // An unknown lot is told by the save, not here.
    poe(item("DESCRICAO_LOTE"), lote.isEmpty() ? QVariant() : lote.field(1).value());
    // An unknown lot gets id 0 and no description.
    poe(item("ID_PARAMETRO_LOTE"), lote.isEmpty() ? QVariant(0.0) : lote.field(0).value());
}

void TF_ProgramacaoOrdemProducaoDetalheItem::btnIdiomaClick()
{
    foca(edtIdioma);
    // Without a product the search stops and the focus goes to the product, but only when that
    // field can take focus.
    if (item("SEQUENCIAL_PRODUTO").isNull() && podeFocar(edtProduto))
        desiste(QStringLiteral("É Necessário Informar o Produto!"), MsgType::Warning, edtProduto);
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("sequencial_produto")] = item("SEQUENCIAL_PRODUTO").value();
    // Offers the product's PCP languages together with its own label language.
    korva::lookups::pesquisaCampo(*edtIdioma, QStringLiteral(R"(select i.id_idioma "Código", i.descricao "Descrição"
  from korva_pcp.idioma i
 where i.id_idioma in (select pp.id_idioma from korva_ven.produto_pcp pp
                        where pp.sequencial_produto = cast(:sequencial_produto as numeric)
                       union
                       select p.id_idioma_etiqueta from korva_ven.produto p
                        where p.sequencial_produto = cast(:sequencial_produto as numeric)))"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtIdiomaExit()
{
    if (zeroOuVazio(item("ID_IDIOMA"))) {
        poe(item("DESCRICAO_IDIOMA"), QVariant());
        return;
    }
    if (item("SEQUENCIAL_PRODUTO").isNull() && podeFocar(edtProduto))
        desiste(QStringLiteral("É Necessário Informar o Produto!"), MsgType::Warning, edtProduto);
    reabre(Q_Idioma, connection(), {{"SEQUENCIAL_PRODUTO", item("SEQUENCIAL_PRODUTO").value()}});
    // A language that is not one of the product's is cleared, and the exit aborts.
    if (!Q_Idioma.locate(QStringLiteral("ID_IDIOMA"), {item("ID_IDIOMA").asFloat()})) {
        avisa(QStringLiteral("Idioma não cadastrado para este Produto! Verifique o Cadastro de Produtos."),
              MsgType::Warning);
        foca(edtIdioma);
        poe(item("ID_IDIOMA"), QVariant());
        poe(item("DESCRICAO_IDIOMA"), QVariant());
        korva::module::abortSilently();
    }
    poe(item("DESCRICAO_IDIOMA"), Q_Idioma.fieldByName(QStringLiteral("DESCRICAO")).value());
}

void TF_ProgramacaoOrdemProducaoDetalheItem::btnProcessoClick()
{
    foca(edtProcesso);
    OpcoesPesquisa opcoes{.DefaultField = 1, .DefaultOperator = 1};
    opcoes.params[QStringLiteral("id_linha_producao")] = ordem("ID_LINHA_PRODUCAO");
    // Offers the processes tied to the order's production line.
    korva::lookups::pesquisaCampo(*edtProcesso, QStringLiteral(R"(select p.id_processo "Código", p.descricao "Descrição", lp.agrupar "Grupo"
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lp on lp.id_processo = p.id_processo
 where lp.id_linha_producao = cast(:id_linha_producao as numeric))"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtProcessoExit()
{
    if (vazio(item("ID_PROCESSO"))) {
        poe(item("DESCRICAO_PROCESSO"), QVariant());
        return;
    }
    Dataset processo(&connection(), QStringLiteral("Q_ProcessoLinha"));
    abre(processo, QStringLiteral(R"(select /*PRG# 7180*/ p.descricao
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lp on lp.id_processo = p.id_processo
 where p.id_processo = cast(:id_processo as numeric)
   and lp.id_linha_producao = cast(:id_linha_producao as numeric))"),
         {{"id_processo", item("ID_PROCESSO").value()}, {"id_linha_producao", ordem("ID_LINHA_PRODUCAO")}});
    // A process that is not on the order's line only warns and clears the description; the id
    // typed stays.
    if (processo.isEmpty()) {
        avisa(QStringLiteral("ATENÇÃO! Processo não localizado. Por favor verifique."), MsgType::Warning);
        poe(item("DESCRICAO_PROCESSO"), QVariant());
        return;
    }
    poe(item("DESCRICAO_PROCESSO"), processo.field(0).value());
}

// --- layouts -------------------------------------------------------------------

namespace {

const CampoLayout* campoLayout(const Item& e, const DBEdit* edit)
{
    // Maps each layout edit to its fields and rules, and returns null for any other edit, which
    // both callers then ignore.
    static const CampoLayout exp{"ID_LAYOUT_EXP", "DESCRICAO_LAYOUT", true, false, false};
    static const CampoLayout secundario{"ID_LAYOUT_EXP_SECUNDARIO", "DESCRICAO_LAYOUT_SECUNDARIO", true, false, false};
    static const CampoLayout reprocesso{"ID_LAYOUT_EXP_REPROCESSO", "DESCRICAO_LAYOUT_REPROCESSO", false, false, false};
    static const CampoLayout pallet{"ID_LAYOUT_ETIQUETA_PALLET", "DESC_LAYOUT_ETQ_PALLET", false, false, true};
    static const CampoLayout interna{"ID_LAYOUT_ETQ_INTERNA", "DESCRICAO_LAYOUT_INTERNA", false, true, false};
    static const CampoLayout internaSec{"ID_LAYOUT_ETQ_INTERNA_SEC", "DESC_LAYOUT_ETQ_INTERNA_SEC", false, true, false};
    if (edit == e.edtLayoutExp)
        return &exp;
    if (edit == e.edtLayoutExpSecundario)
        return &secundario;
    if (edit == e.edtLayoutExpReprocesso)
        return &reprocesso;
    if (edit == e.edtLayoutEtiquetaPallet)
        return &pallet;
    if (edit == e.edtLayoutEtqInterna)
        return &interna;
    if (edit == e.edtLayoutEtqInternaSec)
        return &internaSec;
    return nullptr;
}

} // namespace

void TF_ProgramacaoOrdemProducaoDetalheItem::btnLayoutClick(DBEdit* campo)
{
    const CampoLayout* layout = campoLayout(*this, campo);
    if (!layout)
        return;
    foca(campo);
    // Internal labels search all layouts and the others only active ones, as pesquisaLayout builds
    // them.
    korva::lookups::pesquisaCampo(*campo, pesquisaLayout(!layout->interna), OpcoesPesquisa{});
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtLayoutExit(DBEdit* campo)
{
    const CampoLayout* layout = campoLayout(*this, campo);
    if (!layout)
        return;
    const auto id = item(layout->campo);
    const auto descricao = item(layout->descricao);
    // A null id clears the description; internal layouts also read 0 as empty.
    if (id.isNull() || (layout->interna && id.asFloat() == 0)) {
        poe(descricao, QVariant());
        return;
    }
    Dataset q(&connection(), QStringLiteral("Q_DescricaoLayout"));
    // With so_ativos 1 only an active layout returns its description, so the front labels of an
    // inactive layout show none.
    abre(q, QStringLiteral(R"(select /*PRG# 7180*/ l.descricao
  from korva_ven.layout_exp l
 where l.id_layout_exp = cast(:id_layout_exp as numeric)
   and (cast(:so_ativos as numeric) = 0 or l.ativo = 1))"),
         {{"id_layout_exp", id.value()}, {"so_ativos", layout->soAtivos ? 1.0 : 0.0}});
    poe(descricao, q.isEmpty() ? QVariant() : q.field(0).value());
    if (layout->interna) {
        // The internal label is printed by the plant whether active or not, but it must exist.
        if (q.isEmpty()) {
            avisa(QStringLiteral("Layout de etiqueta Inválido!"), MsgType::Warning);
            poe(id, QVariant());
            poe(descricao, QVariant());
            foca(campo);
            korva::module::abortSilently();
        }
        return;
    }
    // For the other layouts, an inactive one warns and refocuses without aborting, so the value
    // stays in the item.
    if (korva::module::LayoutAtivo(connection(), id.asFloat()) == 0) {
        avisa(layout->pallet ? QStringLiteral("O Layout Etiqueta Pallet (") + id.asString()
                                   + QStringLiteral(") encontra-se inativo! Por favor, verifique! ")
                             : layoutInativo(id.value()),
              MsgType::Error);
        foca(campo);
    }
}

// --- chamber and address -----------------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::btnCamaraClick()
{
    foca(edtCamara);
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_almoxarifado")] =
        ordem_.empresa ? ordem_.empresa("CODIGO_ALMOXARIFADO_PRODUCAO") : QVariant();
    // Offers active chambers with an active address in the company's production warehouse, among
    // the permitted companies.
    korva::lookups::pesquisaCampo(*edtCamara, QStringLiteral(R"(select distinct c.codigo_camara "Código", c.descricao "Descrição",
       c.numero_camara "Número Câmara", a.codigo_empresa "Empresa"
  from korva_mat.camara c
  join korva_mat.endereco_almoxarifado ea on ea.id_camara = c.id_camara
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = ea.codigo_almoxarifado
 where a.codigo_almoxarifado = cast(:codigo_almoxarifado as numeric)
   and a.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)
   and ea.ativo = 1
   and c.ativo = 1
 order by c.descricao)"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtCamaraExit()
{
    // An empty chamber also clears the address, since an address belongs to a chamber.
    if (vazio(item("CODIGO_CAMARA"))) {
        for (const char* campo : {"DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "CODIGO_ENDERECO", "DESCRICAO_ENDERECO"})
            poe(item(campo), QVariant());
        return;
    }
    // Any chamber with an active address in a warehouse of a company the planner works for.
    Dataset camara(&connection(), QStringLiteral("Q_Camara"));
    abre(camara, QStringLiteral(R"(select /*PRG# 7180*/ c.id_camara, c.descricao
  from korva_mat.camara c
 where c.codigo_camara = cast(:codigo_camara as varchar)
   and c.ativo = 1
   and exists (select 1
                 from korva_mat.endereco_almoxarifado ea
                 join korva_mat.almoxarifado a on a.codigo_almoxarifado = ea.codigo_almoxarifado
                where ea.id_camara = c.id_camara
                  and ea.ativo = 1
                  and a.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)))"),
         {{"codigo_camara", item("CODIGO_CAMARA").asString().trimmed()}});
    // An unknown chamber warns and clears the description, but the code typed stays and the exit
    // does not abort.
    if (camara.isEmpty()) {
        avisa(QStringLiteral("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!"),
              MsgType::Error);
        poe(item("DESCRICAO_CAMARA"), QVariant());
        foca(edtCamara);
        return;
    }
    poe(item("DESCRICAO_CAMARA"), camara.field(1).value());
    if (camara.field(1).isNull()) {
        avisa(QStringLiteral("Código de Câmara não cadastrado no sistema!"), MsgType::Error);
        foca(edtCamara);
    }
}

void TF_ProgramacaoOrdemProducaoDetalheItem::btnEnderecoClick()
{
    // An address can only be searched inside a chamber.
    if (vazio(item("CODIGO_CAMARA"))) {
        avisa(QStringLiteral("Atenção! Informe uma Câmara!"), MsgType::Error);
        foca(edtCamara);
        return;
    }
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_almoxarifado")] =
        ordem_.empresa ? ordem_.empresa("CODIGO_ALMOXARIFADO_PRODUCAO") : QVariant();
    opcoes.params[QStringLiteral("codigo_camara")] = item("CODIGO_CAMARA").asString().trimmed();
    korva::lookups::pesquisaCampo(*edtEndereco, QStringLiteral(R"(select e.busca "Código", e.descricao "Descrição"
  from korva_mat.endereco_almoxarifado e
  join korva_mat.camara c on c.id_camara = e.id_camara
 where e.ativo = 1
   and e.codigo_almoxarifado = cast(:codigo_almoxarifado as numeric)
   and c.codigo_camara = cast(:codigo_camara as varchar))"),
                                  opcoes);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtEnderecoExit()
{
    if (vazio(item("CODIGO_ENDERECO"))) {
        poe(item("DESCRICAO_ENDERECO"), QVariant());
        return;
    }
    if (vazio(item("CODIGO_CAMARA"))) {
        avisa(QStringLiteral("Atenção! É necessário informar a Câmara!"), MsgType::Error);
        foca(edtCamara);
        return;
    }
    const QVariant almoxarifado = ordem_.empresa ? ordem_.empresa("CODIGO_ALMOXARIFADO_PRODUCAO") : QVariant();
    Dataset endereco(&connection(), QStringLiteral("Q_Endereco"));
    abre(endereco, QStringLiteral(R"(select /*PRG# 7180*/ e.descricao, e.id_endereco_almoxarifado
  from korva_mat.endereco_almoxarifado e
  join korva_mat.camara c on c.id_camara = e.id_camara
 where e.busca = cast(:codigo_endereco as varchar)
   and e.codigo_almoxarifado = cast(:codigo_almoxarifado as numeric)
   and e.ativo = 1
   and c.codigo_camara = cast(:codigo_camara as varchar))"),
         {{"codigo_endereco", item("CODIGO_ENDERECO").asString().trimmed()},
          {"codigo_almoxarifado", almoxarifado},
          {"codigo_camara", item("CODIGO_CAMARA").asString().trimmed()}});
    // An address outside the production warehouse, of another chamber or inactive is cleared, code
    // and description alike.
    if (endereco.isEmpty()) {
        avisa(QStringLiteral("Endereço não cadastrado no sistema ou não pertence ao almoxarifado de produção: ")
                  + korva::db::displayText(almoxarifado, korva::db::FieldType::Float)
                  + QStringLiteral(" configurado na linha de produção ou não está ativo! Verifique!"),
              MsgType::Error);
        foca(edtEndereco);
        poe(item("CODIGO_ENDERECO"), QVariant());
        poe(item("DESCRICAO_ENDERECO"), QVariant());
        return;
    }
    poe(item("DESCRICAO_ENDERECO"), endereco.field(0).value());
    // The address id is taken from the row, so the item stores the address the code points to.
    poe(item("ID_ENDERECO_ALMOXARIFADO"), endereco.field(1).value());
}

// --- register locks and counter-mark ------------------------------------------------

void TF_ProgramacaoOrdemProducaoDetalheItem::TravasCadastroProduto()
{
    // Applies only under the supply product register.
    if (!vAtivaCadProdutoSuprimento)
        return;
    // What the product register gave stays as it gave it.
    if (!cbFormatoData->currentText().trimmed().isEmpty())
        cbFormatoData->setEnabled(false);
    if (!edtRegistroRotulo->text().trimmed().isEmpty())
        edtRegistroRotulo->setEnabled(false);
    if (!item("ENDERECAR_AUTOMATICAMENTE").isNull())
        ckEnderecarAutomaticamente->setEnabled(false);
    if (!edtCamara->text().trimmed().isEmpty())
        edtCamara->setEnabled(false);
    if (!edtEndereco->text().trimmed().isEmpty())
        edtEndereco->setEnabled(false);
    // Modify-tare is enabled here; step 31 of FormShow may still change it.
    ckModificarTara->setEnabled(true);
    if (!editandoOuInserindo())
        return;
    // The product is reopened so each item value can be compared with the product's default.
    reabre(Q_Produto, connection(),
           {{"CODIGO_PRODUTO", item("CODIGO_PRODUTO").asString().trimmed()},
            {"CODIGO_EMPRESA", item("CODIGO_EMPRESA").value()}});
    const struct {
        const char* campo;
        const char* padrao;
        DBEdit* edit;
        QToolButton* botao;
    } padroes[] = {{"ID_IDIOMA", "ID_IDIOMA_ETIQUETA", edtIdioma, btnIdioma},
                   {"ID_LAYOUT_EXP", "ID_LAYOUT_TEST_PADRAO", edtLayoutExp, btnLayoutExp},
                   {"ID_LAYOUT_EXP_SECUNDARIO", "ID_LAYOUT_TEST_SECUNDARIO", edtLayoutExpSecundario,
                    btnLayoutExpSecundario},
                   {"ID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", edtLayoutEtqInterna, btnLayoutEtqInterna},
                   {"ID_LAYOUT_ETQ_INTERNA_SEC", "ID_LAYOUT_ETQ_INTERNA_SEC", edtLayoutEtqInternaSec,
                    btnLayoutEtqInternaSec},
                   {"ID_LAYOUT_ETIQUETA_PALLET", "ID_LAYOUT_ETQ_PALLET", edtLayoutEtiquetaPallet,
                    btnLayoutEtiquetaPallet}};
    for (const auto& p : padroes) {
        const double valor = item(p.campo).asFloat();
        // A field comes from the register when its id is positive and equals the product's
        // default: language 3 on a product labelled in 3 is locked, while 4 stays open. On a
        // locked item only register values are touched, and the other fields keep their state.
        const bool doCadastro = valor > 0 && valor == valorDe(Q_Produto, p.padrao).toDouble();
        if (doCadastro || !vDesabilitaTodosCamposParaEdicao) {
            p.edit->setEnabled(!doCadastro);
            p.botao->setEnabled(!doCadastro);
        }
        // The descriptions are refreshed last. edtIdiomaExit may abort when the language is not
        // the product's.
        if (p.edit == edtIdioma)
            edtIdiomaExit();
        else
            edtLayoutExit(p.edit);
    }
}

void TF_ProgramacaoOrdemProducaoDetalheItem::EstadoContraMarca()
{
    // The sales order's slaughter destination asks for a counter-mark chosen
    // from the order's own, never typed.
    const bool exige = item("EXIGE_CONTROLE_CONTRA_MARCA").asInteger() == 1;
    // The edit is read-only exactly when a counter-mark is required. The search button needs both
    // the requirement and an enabled sales-order button.
    edtContraMarca->setReadOnly(exige);
    pinta(edtContraMarca, !exige);
    btnContraMarca->setEnabled(exige && btnOrdemVenda->isEnabled());
}

void TF_ProgramacaoOrdemProducaoDetalheItem::btnContraMarcaClick()
{
    if (zeroOuVazio(item("ID_ORDEM_VENDA"))) {
        avisa(QStringLiteral("É Necessário informar a ordem de venda! "), MsgType::Error);
        return;
    }
    if (vazio(item("CODIGO_PRODUTO"))) {
        avisa(QStringLiteral("É Necessário informar o produto! "), MsgType::Error);
        return;
    }
    OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("id_ordem_venda")] = item("ID_ORDEM_VENDA").value();
    opcoes.params[QStringLiteral("codigo_produto")] = item("CODIGO_PRODUTO").asString().trimmed();
    auto& itens = *DS_ItemTabelaPCP->dataSet();
    // The search writes the chosen id into the item record; the callback then looks up that mark's
    // text into CONTRA_MARCA.
    korva::lookups::pesquisaCampo(
        itens, QStringLiteral("ID_OV_CONTRA_MARCA_ITEM"),
        QStringLiteral(R"(select cmi.id_ov_contra_marca_item "Id", cm.contra_marca "Contra Marca", pr.descricao "Produto"
  from korva_ven.ordem_venda_contra_marca cm
  join korva_ven.ordem_venda_contra_marca_item cmi on cmi.id_ordem_venda_contra_marca = cm.id_ordem_venda_contra_marca
  join korva_ven.ordem_venda_item ovi on ovi.id_ordem_venda_item = cmi.id_ordem_venda_item
  join korva_ven.produto pr on pr.sequencial_produto = ovi.sequencial_produto
 where cm.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and pr.codigo_produto = cast(:codigo_produto as varchar))"),
        opcoes, [this] {
            poe(item("CONTRA_MARCA"),
                korva::module::BuscaValor(
                    connection(),
                    QStringLiteral("korva_ven.ordem_venda_contra_marca cm join korva_ven.ordem_venda_contra_marca_item cmi"
                                   " on cmi.id_ordem_venda_contra_marca = cm.id_ordem_venda_contra_marca"),
                    QStringLiteral("cm.contra_marca"), QStringLiteral("cmi.id_ov_contra_marca_item"),
                    item("ID_OV_CONTRA_MARCA_ITEM").value()));
        });
}
