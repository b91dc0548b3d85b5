// The item editor as it opens: what each field may be, given the order, the
// item's production and the registers, recomputed from scratch at every
// showing; and the values it derives while the planner types (validity,
// traceability code, pallet quantity, tares, the destination order).
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"

#include "editors/detalhe_item_comum.h"
#include "editors/item_ficha_tecnica.h"
#include "framework/dataaware.h"
#include "framework/dbcombobox.h"
#include "framework/dbcontrols.h"
#include "module/controles.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

using korva::db::Dataset;
using korva::framework::DBEdit;
using korva::module::Dialogs;
using korva::module::guardSlot;
using namespace korva::editors::item;

namespace {

// Sets the enabled state of each listed control and skips null pointers, so a list may name a
// control that is absent.
void habilita(std::initializer_list<QWidget*> controles, bool habilitado)
{
    for (QWidget* w : controles)
        if (w)
            w->setEnabled(habilitado);
}

} // namespace

// Wires the check boxes, radio groups, destination combo, dataset state and date exits to their
// handlers, then calls ligaCampos for the rest. Calling it twice would connect every signal twice.
void TF_ProgramacaoOrdemProducaoDetalheItem::ligaEventos()
{
    const auto clique = [this](QAbstractButton* b, void (TF_ProgramacaoOrdemProducaoDetalheItem::*acao)()) {
        connect(b, &QAbstractButton::clicked, this, [this, acao] {
            // Clicks that arrive while the form is hidden are dropped. This keeps handlers that
            // open queries and put the record into edit off a form that is not showing.
            if (isVisible())
                guardSlot([this, acao] { (this->*acao)(); });
        });
    };
    clique(ckImprimeRastreabilidade, &TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimeRastreabilidadeClick);
    clique(ckModificarTara, &TF_ProgramacaoOrdemProducaoDetalheItem::ckModificarTaraClick);
    clique(ckImprimirDataAbateReprocesso, &TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimirDataAbateReprocessoClick);
    clique(ckGeraConsumoAutoOpDestino, &TF_ProgramacaoOrdemProducaoDetalheItem::ckGeraConsumoAutoOpDestinoClick);
    clique(ckImprimeEtiquetaPallet, &TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimeEtiquetaPalletClick);
    connect(rgUnidade, &korva::framework::DBRadioGroup::itemClicked, this,
            [this] { guardSlot([this] { rgUnidadeClick(); }); });
    connect(rgUnidadePallet, &korva::framework::DBRadioGroup::itemClicked, this,
            [this] { guardSlot([this] { rgUnidadePalletClick(); }); });
    connect(cbLinhaProducaoDestino, &QComboBox::activated, this,
            [this] { guardSlot([this] { cbLinhaProducaoDestinoCloseUp(); }); });
    // The last state seen is kept in the mutable lambda, starting from the state at wiring time,
    // so the handler runs only on a change into Edit. Browse to Edit runs it. A repeated
    // stateChanged while already in Edit does not. Edit, then Browse, then Edit runs it again.
    korva::db::DatasetState anterior = DS_ItemTabelaPCP->dataSet() ? DS_ItemTabelaPCP->dataSet()->state()
                                                                    : korva::db::DatasetState::Inactive;
    connect(DS_ItemTabelaPCP, &korva::framework::DataSource::stateChanged, this, [this, anterior]() mutable {
        const auto agora = DS_ItemTabelaPCP->dataSet()->state();
        const bool entrou = agora == korva::db::DatasetState::Edit && anterior != agora;
        anterior = agora;
        if (entrou)
            guardSlot([this] { DS_ItemTabelaPCPStateChange(); });
    });
    // Leaving a date or the days field recomputes validity and, for the slaughter date,
    // traceability.
    edtDiasValidade->onExit = [this](QWidget*) { edtDiasValidadeExit(); };
    edtDataEtiqueta->onExit = [this](QWidget*) { edtDataEtiquetaExit(); };
    edtDataAbate->onExit = [this](QWidget*) { edtDataAbateExit(); };
    ligaCampos();
}

// Rebuilds every field state from scratch on each showing, in numbered steps. Later steps override
// earlier ones, so the lock-all of step 23 and steps 24 to 31 win over the enabling done above.
// Q_Linha is opened before step 4 reads it, and Q_Parametros and Q_Produto are opened before steps
// 10 to 22 read them.
void TF_ProgramacaoOrdemProducaoDetalheItem::FormShow()
{
    TF_DetailGrid5::FormShow();
    if (!DS_ItemTabelaPCP)
        return;
    auto& c = connection();
    // Configuration and register flags are numbers compared with 1; a null reads as 0 and so as
    // no.
    const auto sim = [](const QVariant& v) { return v.toDouble() == 1; };
    const QString situacaoOrdem = ordem("SITUACAO").toString();
    const bool encomenda = ordem_.empresa && ordem_.empresa("UTILIZA_PRODUCAO_ENCOMENDA").toDouble() == 1
                           && item("PERMITE_PRODUCAO_ENCOMENDA").asFloat() == 1;
    // The unit is the planner's only when the item has no sales order and is not tied to a
    // customer order under made-to-order production. ID_ORDEM_VENDA 15 locks it. SEQUENCIAL_PEDIDO
    // 8 locks it only when both the company and the product allow made-to-order.
    const auto unidadeLivre = [&] {
        return !(item("ID_ORDEM_VENDA").asFloat() > 0 || (item("SEQUENCIAL_PEDIDO").asFloat() > 0 && encomenda));
    };

    // 1-3: what the configuration and the order allow.
    vAtivaCadProdutoSuprimento = sim(korva::module::LeConfiguracao(c, QStringLiteral("ativa_cad_produto_suprimento")));
    ckEnderecarAutomaticamente->setEnabled(true);
    reabre(Q_Linha, c, {{QStringLiteral("ID_LINHA_PRODUCAO"), ordem("ID_LINHA_PRODUCAO")}});
    // A concluded order ('C') skips the blanket enable, so its controls stay as they were.
    if (situacaoOrdem != QLatin1String("C")) {
        korva::module::HabilitaControles(clientArea(), true);
        habilita({ckImprimeDataProducao, ckImprimeValidade, cbFormatoData}, true);
        rgUnidade->setEnabled(unidadeLivre());
    }
    // What only shows a value found elsewhere never takes typing.
    for (auto* e : clientArea()->findChildren<DBEdit*>())
        if (e->focusPolicy() == Qt::ClickFocus || e == edtRegistroRotulo)
            e->setReadOnly(true);

    // 4-5: validity days.
    if (sim(valorDe(Q_Linha, "PERMITE_INFORMAR_DIAS_VALIDADE"))) {
        // Entering edit here lets the planner type the days at once; a record already editing or
        // inserting is left as it is.
        if (!editandoOuInserindo())
            DS_ItemTabelaPCP->dataSet()->edit();
        edtDiasValidade->setEnabled(true);
    } else {
        edtDiasValidade->setEnabled(false);
    }
    // Decides whether the validity block shows, now that the days field state is known.
    AtualizaDataValidade();

    // 6-7: the product as the register holds it; where the planner starts.
    reabre(Q_Parametros, c, {{QStringLiteral("codigo_empresa"), item("CODIGO_EMPRESA").value()}});
    reabre(Q_Produto, c,
           {{QStringLiteral("CODIGO_PRODUTO"), item("CODIGO_PRODUTO").asString()},
            {QStringLiteral("CODIGO_EMPRESA"), item("CODIGO_EMPRESA").value()}});
    PageControl1->setCurrentIndex(0);
    // A new item starts at the product when the order already has saved items, otherwise at the
    // lot; a missing callback also means the lot.
    if (inserindo())
        (ordem_.temItensSalvos && ordem_.temItensSalvos() ? edtProduto : edtLote)->setFocus();
    // Tolerance only applies to weighed items, unit 'P'; rgUnidadeClick keeps the same rule when
    // the unit radio changes.
    const bool quilos = item("TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("P");
    lblTolerancia->setVisible(quilos);
    edtTolerancia->setVisible(quilos);

    // 8-9: production recorded, or reprocessing under the production workflow.
    const bool produzido = item("QUANTIDADE_PRODUZIDA").asFloat() > 0;
    const std::initializer_list<QWidget*> produtoELote = {edtLote, btnLote, edtProduto, btnProduto, B_Novo};
    // An item already produced keeps its product, lot, label date, date format and unit while
    // edited, because production was recorded against them. The Menu colour marks them as fixed.
    if (editando() && produzido) {
        habilita({edtDataEtiqueta, cbFormatoData, rgUnidade}, false);
        habilita(produtoELote, false);
        for (QWidget* w : {static_cast<QWidget*>(edtDataEtiqueta), static_cast<QWidget*>(edtLote),
                           static_cast<QWidget*>(edtProduto)})
            pinta(w, Cor::Menu);
    } else {
        habilita({edtDataEtiqueta, cbFormatoData}, true);
        habilita(produtoELote, true);
        for (QWidget* w : {static_cast<QWidget*>(edtDataEtiqueta), static_cast<QWidget*>(edtLote),
                           static_cast<QWidget*>(edtProduto)})
            pinta(w, Cor::Janela);
        // A concluded order, or a unit that follows a sales or customer order, keeps the unit
        // radio off even here.
        rgUnidade->setEnabled(situacaoOrdem != QLatin1String("C") && unidadeLivre());
    }
    const QString operacao = ordem("OPERACAO").toString();
    // Reprocessing orders that are open ('A') or in process ('P') under the production workflow
    // lock product and lot even with nothing produced. The else-if re-enables them only for
    // unproduced items, so a produced item stays locked from the step above.
    if (operacao == QLatin1String("R")
        && (situacaoOrdem == QLatin1String("A") || situacaoOrdem == QLatin1String("P"))
        && sim(korva::module::LeConfiguracao(c, QStringLiteral("UTILIZA_WF_PRODUCAO")))) {
        habilita(produtoELote, false);
        pinta(edtLote, Cor::Menu);
        pinta(edtProduto, Cor::Menu);
    } else if (!produzido) {
        habilita(produtoELote, true);
        pinta(edtLote, Cor::Janela);
        pinta(edtProduto, Cor::Janela);
    }

    // 10: the reprocess layout, where the company asks for one.
    const bool reprocesso = valorDe(Q_Parametros, "INFORMAR_LAYOUT_REPROCESSO").toDouble() != 0;
    pnlLayoutReprocesso->setVisible(reprocesso);
    if (auto* rotulo = TabLayout->findChild<QLabel*>(QStringLiteral("lblLayoutReprocesso")))
        rotulo->setVisible(reprocesso);
    // Hiding the reprocess layout also clears a value left from before, so the item does not keep
    // a layout the company no longer asks for.
    if (!reprocesso && !item("ID_LAYOUT_EXP_REPROCESSO").isNull())
        item("ID_LAYOUT_EXP_REPROCESSO").clear();

    // 11: an order made for a sales order gives it to its items.
    const bool ordemComVenda = ordem("ID_ORDEM_VENDA").toDouble() != 0;
    // Without an order-level sales order, a description left from an earlier value is dropped;
    // step 17 may refill it from the item's own sales order.
    if (!ordemComVenda) {
        habilita({edtOrdemVenda, btnOrdemVenda, lblOrdemVenda}, true);
        pinta(edtOrdemVenda, Cor::Janela);
        if (!item("DESCRICAO_ORDEM_VENDA").isNull())
            item("DESCRICAO_ORDEM_VENDA").setDerived(QVariant());
        if (!vAtivaCadProdutoSuprimento)
            habilita({edtLayoutEtqInterna, btnLayoutEtqInterna}, true);
    } else {
        // The order's own sales order is shown but not searched. The internal label then follows
        // the sales order, so a value typed before is cleared.
        edtOrdemVenda->setEnabled(true);
        pinta(edtOrdemVenda, Cor::Menu);
        habilita({btnOrdemVenda, lblOrdemVenda}, false);
        if (!vAtivaCadProdutoSuprimento) {
            habilita({edtLayoutEtqInterna, btnLayoutEtqInterna}, false);
            pinta(edtLayoutEtqInterna, Cor::Botao);
            if (!item("ID_LAYOUT_ETQ_INTERNA").isNull())
                item("ID_LAYOUT_ETQ_INTERNA").clear();
            if (!item("DESCRICAO_LAYOUT_INTERNA").isNull())
                item("DESCRICAO_LAYOUT_INTERNA").setDerived(QVariant());
        }
    }

    // 12: the sales order's front label locks the item's.
    if (!vAtivaCadProdutoSuprimento) {
        // The sales order queried is the order's own, or else the item's. A front label set on it
        // locks both front layout fields.
        reabre(Q_Layout_Exp_OV, c,
               {{QStringLiteral("id_ordem_venda"), ordemComVenda ? ordem("ID_ORDEM_VENDA") : item("ID_ORDEM_VENDA").value()},
                {QStringLiteral("sequencial_produto"), item("SEQUENCIAL_PRODUTO").value()}});
        travaLayoutsTesteira(!valorDe(Q_Layout_Exp_OV, "LAYOUT_TESTEIRA").isNull());
    }

    // 13-14: slaughter dates of the raw material; the values as opened.
    reabre(Q_DataAbateLote, c, {{QStringLiteral("id_tabela_pcp"), item("ID_TABELA_PCP").value()}});
    // A count below 1 means the raw material gives no slaughter date, so the planner types the
    // date and the code. Otherwise both come from the raw material through DataAbateDaMateriaPrima
    // and the fields are locked.
    const bool semDatas = valorDe(Q_DataAbateLote, "QUANTIDADE_DATAS_DIFERENTES").toDouble() < 1;
    habilita({edtDataAbate, edtRastreabilidade}, semDatas);
    pinta(edtDataAbate, semDatas ? Cor::Janela : Cor::Botao);
    pinta(edtRastreabilidade, semDatas ? Cor::Janela : Cor::Botao);
    DataAbateDaMateriaPrima();
    // The quantity and label registration as opened go to the order's callback, when one is set.
    if (ordem_.valoresAnteriores)
        ordem_.valoresAnteriores(item("QUANTIDADE_PRODUZIR").value(), item("REGISTRO_ROTULO").asString());

    // 15: the SIF of a raw material for the European market stands.
    const QString tipoProcesso = ordem("TIPO_PROCESSO").toString();
    // The SIF locks only when every part holds: the EU callback answers true, the process is 'T'
    // or 'D', and the raw material has a SIF.
    const bool sifTravado = ordem_.habilitadoUE && ordem_.habilitadoUE()
                            && (tipoProcesso == QLatin1String("T") || tipoProcesso == QLatin1String("D"))
                            && ordem_.sifMateriaPrima && !ordem_.sifMateriaPrima().isNull();
    habilita({ckImprimeRastreabilidade, edtSif}, !sifTravado);
    pinta(edtSif, sifTravado ? Cor::Botao : Cor::Janela);

    // 16: the slaughter date printed at the exit of reprocessing.
    const bool dataAbateReprocesso =
        sim(korva::module::LeConfiguracao(c, QStringLiteral("PERMITE_DATA_ABATE_IMPRES_ETQ")))
        && operacao == QLatin1String("R");
    pnlDataAbateReprocesso->setVisible(dataAbateReprocesso);
    if (dataAbateReprocesso)
        ckImprimirDataAbateReprocessoClick();

    // 17-22: sales order, technical sheet, dates, steps, destination, language.
    if (edtOrdemVenda->isEnabled())
        edtOrdemVendaExit();
    PreparaFichaTecnica();
    edtPrioridade->setVisible(true);
    lblPrioridade->setVisible(true);
    edtPrioridade->setFocusPolicy(Qt::StrongFocus);
    PageControl1->setCurrentIndex(0);
    edtDataProducao->setEnabled(ordem("DATA_PRODUCAO_IGUAL_PROGRAM").toDouble() == 0);
    pnlProcesso->setVisible(ordem_.linha && ordem_.linha("POSSUI_ETAPAS_PRODUCAO").toDouble() == 1);
    // The destination combos follow the saved flag; the call also opens or closes their queries.
    habilitaGeraConsumoAutomaticoOutraOP(item("GERA_CONSUMO_AUTO_OP_DESTINO").asInteger() == 1);
    if (valorDe(Q_Produto, "ENDERECAR_AUTOMATICAMENTE").toDouble() == 1)
        ckEnderecarAutomaticamente->setEnabled(false);
    reabre(Q_Idioma, c, {{QStringLiteral("SEQUENCIAL_PRODUTO"), item("SEQUENCIAL_PRODUTO").value()}});

    // 23: nothing of an item that is released, closed, produced or labelled
    // may change; leaving stays possible.
    vDesabilitaTodosCamposParaEdicao =
        situacaoOrdem == QLatin1String("C") || ordem("LIBERADO").toDouble() == 1
        || (editando() && (produzido || item("QTDE_ETIQUETA_INTERNA").asFloat() > 0));
    if (vDesabilitaTodosCamposParaEdicao) {
        // HabilitaControles turns off every control in the area, save and exit included. Exit is
        // turned back on, and save keeps the state it had before.
        const bool gravaHabilitado = B_Grava->isEnabled();
        korva::module::HabilitaControles(clientArea(), false);
        B_Sair->setEnabled(true);
        B_Grava->setEnabled(gravaHabilitado);
        habilita({ckImprimeDataProducao, ckImprimeValidade, rgUnidade, rgSexo, edtDataProducao, edtFatorRastreabilidade,
                  ckModificarTara},
                 false);
        korva::module::HabilitaControles(TabLayout, false);
    } else {
        // The register locks run only on an item that is not locked as a whole.
        TravasCadastroProduto();
    }

    // 24-26: what the item's own situation and the release leave open.
    const bool itemConcluido = item("SITUACAO").asString() == QLatin1String("C");
    const bool livre = !vDesabilitaTodosCamposParaEdicao;
    // A concluded item also loses the limits, traceability factor and date format. The date format
    // additionally stays off if an earlier step disabled it.
    gbLimites->setEnabled(livre && !itemConcluido);
    edtFatorRastreabilidade->setEnabled(livre && !itemConcluido);
    cbFormatoData->setEnabled(livre && !itemConcluido && cbFormatoData->isEnabled());
    pinta(cbFormatoData, cbFormatoData->isEnabled() ? Cor::Janela : Cor::Menu);
    // Modify-tare starts checked when either tare already holds a positive value, and the two tare
    // edits are writable only while it is checked.
    ckModificarTara->setChecked(item("TARA_EMBALAGEM").asFloat() > 0 || item("TARA_ORDEM_PRODUCAO").asFloat() > 0);
    edtTaraEmbalagem->setReadOnly(!ckModificarTara->isChecked());
    edtTaraOrdemProducao->setReadOnly(!ckModificarTara->isChecked());
    const bool liberado = ordem("LIBERADO").toDouble() != 0;
    // A released order keeps situation, quantity and pallet printing closed, and the quantity edit
    // read-only as well.
    habilita({rgSituacao, edtQuantidadeProduzir, ckImprimeEtiquetaPallet}, livre && !liberado);
    if (liberado)
        edtQuantidadeProduzir->setReadOnly(true);

    // 27-31: export check, pallet, counter-mark, tare and the customer order.
    if (!item("CODIGO_PRODUTO").asString().trimmed().isEmpty())
        reabre(Q_Valida_Produto, c, {{QStringLiteral("CODIGO_PRODUTO"), item("CODIGO_PRODUTO").asString()}});
    // The pallet group opens only when the item prints pallet labels and its check box is itself
    // enabled.
    gbPallet->setEnabled(livre && item("IMPRIME_ETIQUETA_PALLET").asInteger() == 1
                         && ckImprimeEtiquetaPallet->isEnabled());
    EstadoContraMarca();
    // Runs after the lock of step 23, so modify-tare is reopened on a locked item when it is not
    // concluded and the line allows tare edits.
    ckModificarTara->setEnabled(livre
                                || (!itemConcluido && ordem_.linha
                                    && ordem_.linha("EDITAR_MODIFICAR_TARA").toDouble() == 1));
    VisibilidadePedido();
}

// Runs on entering Edit. Situations other than 'A', 'P' and 'C' leave the sales order open. 'P'
// and 'C' lock it. 'A' leaves it open only when the order has a scheduled date and nothing was
// produced yet.
void TF_ProgramacaoOrdemProducaoDetalheItem::DS_ItemTabelaPCPStateChange()
{
    const QString situacao = item("SITUACAO").asString();
    bool aberto = situacao != QLatin1String("A") && situacao != QLatin1String("P") && situacao != QLatin1String("C");
    if (situacao == QLatin1String("A") && !ordem("DATA_PROGRAMACAO").isNull()) {
        // What the order produced of the product, in boxes or kilos as its items count.
        Dataset produzido(&connection(), QStringLiteral("Q_qtdProduzida"));
        // Each production lot entry counts 1 for unit items and its weight otherwise. Two unit
        // boxes and a 12.5 kg entry give 14.5, and any total above 0 locks the sales order.
        produzido.setSql(QStringLiteral(R"(select /*PRG# 7180*/ coalesce(sum(case when i.tipo_unidade_medida = 'U' then 1
                                         else coalesce(le.peso, 0) end), 0)
  from korva_pcp.lote_entrada le
  join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric)
   and le.producao = 1)"));
        produzido.param(QStringLiteral("id_tabela_pcp")) = item("ID_TABELA_PCP").value();
        produzido.param(QStringLiteral("sequencial_produto")) = item("SEQUENCIAL_PRODUTO").value();
        produzido.open();
        aberto = produzido.field(0).asFloat() <= 0;
    }
    habilita({edtOrdemVenda, lblOrdemVenda, btnOrdemVenda}, aberto);
}

// Reopens product and lot to the planner with the window colour, regardless of production or
// workflow.
void TF_ProgramacaoOrdemProducaoDetalheItem::liberaProdutoELote()
{
    if (!DS_ItemTabelaPCP)
        return;
    habilita({edtLote, btnLote, edtProduto, btnProduto}, true);
    pinta(edtLote, Cor::Janela);
    pinta(edtProduto, Cor::Janela);
}

QVariant TF_ProgramacaoOrdemProducaoDetalheItem::baseValidade() const
{
    // 'A' counts validity from the slaughter date; any other value, null included, counts it from
    // the label date.
    return item("CALCULA_VALIDADE_SOBRE").asString() == QLatin1String("A") ? item("DATA_ABATE").value()
                                                                          : item("DATA_ETIQUETA").value();
}

// Shows the validity block only when both the base date and the days exist. A base on the 1st of a
// 31-day month with 30 days shows the 31st, in the locale's short format.
void TF_ProgramacaoOrdemProducaoDetalheItem::AtualizaDataValidade()
{
    const QVariant base = baseValidade();
    const auto dias = item("DIAS_VALIDADE");
    const bool mostra = !base.isNull() && !dias.isNull();
    for (QWidget* w : {static_cast<QWidget*>(lblTituloDataValidade), static_cast<QWidget*>(lblDiasValidade),
                       static_cast<QWidget*>(lblDataValidade), static_cast<QWidget*>(edtDiasValidade)})
        w->setVisible(mostra);
    lblDataValidade->setText(mostra ? QLocale().toString(base.toDateTime().date().addDays(dias.asInteger()),
                                                         QLocale::ShortFormat)
                                    : QString());
}

// Rewrites only the date text and never the visibility, so a missing base leaves the text empty
// while the block stays as it was.
void TF_ProgramacaoOrdemProducaoDetalheItem::edtDiasValidadeExit()
{
    lblDataValidade->clear();
    const QVariant base = baseValidade();
    const auto dias = item("DIAS_VALIDADE");
    if (!base.isNull() && !dias.isNull())
        lblDataValidade->setText(
            QLocale().toString(base.toDateTime().date().addDays(dias.asInteger()), QLocale::ShortFormat));
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtDataEtiquetaExit()
{
    // Only a change to the date that validity counts from ('E', the label date) needs a recompute.
    if (item("CALCULA_VALIDADE_SOBRE").asString() == QLatin1String("E"))
        AtualizaDataValidade();
}

void TF_ProgramacaoOrdemProducaoDetalheItem::edtDataAbateExit()
{
    // Traceability is refreshed first, whatever the validity base, since its code uses the
    // slaughter date.
    AtualizaRastreabilidade();
    if (item("CALCULA_VALIDADE_SOBRE").asString() == QLatin1String("A"))
        AtualizaDataValidade();
}

// Derives the traceability code from company, SIF, slaughter date and the order's first slaughter
// lot, and a null date clears it. An unchanged code returns at once. A filled, editable code is
// overwritten only on Yes, while an empty or locked one is replaced without asking.
void TF_ProgramacaoOrdemProducaoDetalheItem::AtualizaRastreabilidade()
{
    if (item("DATA_ABATE").isNull()) {
        poe(item("RASTREABILIDADE"), QVariant());
        return;
    }
    auto& c = connection();
    // The order's slaughter lot enters the code as two characters, as the
    // labels have always printed it; without one the code says so itself.
    Dataset lote(&c, QStringLiteral("Q_LoteAbateOrdem"));
    // Lot 7 enters the code as '07'. The lot of the order's lowest id is taken.
    lote.setSql(QStringLiteral(R"(select /*PRG# 7180*/ lpad(cast(la.numero_lote as text), 2, '0')
  from korva_pcp.ordem_producao o
  join korva_pec.lote_abate la on la.id_lote_abate = o.id_lote_abate
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by o.id_ordem_producao
 limit 1)"));
    lote.param(QStringLiteral("id_tabela_pcp")) = item("ID_TABELA_PCP").value();
    lote.open();
    reabre(Q_Rastreabilidade, c,
           {{QStringLiteral("codigo_empresa"), item("CODIGO_EMPRESA").value()},
            {QStringLiteral("sif"), item("SIF").value()},
            {QStringLiteral("data_abate"), item("DATA_ABATE").value()},
            {QStringLiteral("numero_lote"), lote.isEmpty() || lote.field(0).isNull() ? QVariant() : lote.field(0).value()}});
    const QVariant codigo = valorDe(Q_Rastreabilidade, "RASTREABILIDADE");
    if (korva::framework::sameFieldValue(codigo, item("RASTREABILIDADE").value()))
        return;
    const bool editavel = edtRastreabilidade->isEnabled() && !edtRastreabilidade->isReadOnly();
    if (!vazio(item("RASTREABILIDADE")) && editavel
        && Dialogs::current().messageDlg(QStringLiteral("Deseja atualizar o campo Rastreabilidade?"),
                                         korva::module::MsgType::Confirmation,
                                         korva::module::Yes | korva::module::No)
               != korva::module::Yes)
        return;
    item("RASTREABILIDADE").setValue(codigo);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::DataAbateDaMateriaPrima()
{
    // Does nothing unless the raw material gives a date and traceability printing is on.
    if (valorDe(Q_DataAbateLote, "QUANTIDADE_DATAS_DIFERENTES").toDouble() < 1 || !ckImprimeRastreabilidade->isChecked())
        return;
    if (!editandoOuInserindo())
        DS_ItemTabelaPCP->dataSet()->edit();
    // A concluded item ('C') keeps its slaughter date and code.
    if (item("SITUACAO").asString() == QLatin1String("C"))
        return;
    // With several dates the first the database returns is taken.
    poe(item("DATA_ABATE"), Q_DataAbateLote.fieldByName(QStringLiteral("DATA_ABATE")).value());
    AtualizaRastreabilidade();
}

void TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimeRastreabilidadeClick()
{
    if (!editandoOuInserindo())
        DS_ItemTabelaPCP->dataSet()->edit();
    // The flag is saved as 1 or 0. When on, the raw-material dates are re-read and applied; when
    // off, the date and code are both cleared.
    poe(item("IMPRIME_RASTREABILIDADE"), ckImprimeRastreabilidade->isChecked() ? 1.0 : 0.0);
    if (ckImprimeRastreabilidade->isChecked()) {
        reabre(Q_DataAbateLote, connection(), {{QStringLiteral("id_tabela_pcp"), item("ID_TABELA_PCP").value()}});
        DataAbateDaMateriaPrima();
    } else {
        poe(item("DATA_ABATE"), QVariant());
        poe(item("RASTREABILIDADE"), QVariant());
    }
}

void TF_ProgramacaoOrdemProducaoDetalheItem::ckModificarTaraClick()
{
    if (!ckModificarTara->isEnabled())
        return;
    const bool modifica = ckModificarTara->isChecked();
    edtTaraEmbalagem->setReadOnly(!modifica);
    edtTaraOrdemProducao->setReadOnly(!modifica);
    // Turning the box off while editing or inserting empties both tares, so an unchecked box saves
    // no tare. In browse only the edits' read-only state changes.
    if (!modifica && editandoOuInserindo()) {
        poe(item("TARA_EMBALAGEM"), QVariant());
        poe(item("TARA_ORDEM_PRODUCAO"), QVariant());
    }
}

void TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimirDataAbateReprocessoClick()
{
    // Only on reprocessing orders does the box lock the slaughter-date panel and grey its fields.
    const bool naSaida =
        ckImprimirDataAbateReprocesso->isChecked() && ordem("OPERACAO").toString() == QLatin1String("R");
    pnlDataAbate->setEnabled(!naSaida);
    pinta(edtDataAbate, naSaida ? Cor::Botao : Cor::Janela);
    pinta(edtRastreabilidade, naSaida ? Cor::Botao : Cor::Janela);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::rgUnidadeClick()
{
    // Index 1 is the weighed unit. Any other choice resets a non-zero tolerance, so switching a 2%
    // item to units saves 0.
    const bool quilos = rgUnidade->itemIndex() == 1;
    lblTolerancia->setVisible(quilos);
    edtTolerancia->setVisible(quilos);
    if (!quilos && item("TOLERANCIA").asFloat() != 0)
        item("TOLERANCIA").setValue(0.0);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::habilitaGeraConsumoAutomaticoOutraOP(bool status)
{
    auto& c = connection();
    // When on, the processes of the destination line and the lines offered for the order's line
    // are opened; when off, only the lines query is closed. The combos stay enabled either way,
    // and only their read-only state and colour change.
    if (status) {
        reabre(Q_ProcessoDestino, c, {{QStringLiteral("ID_LINHA_PRODUCAO"), item("ID_LINHA_PRODUCAO_DESTINO").value()}});
        reabre(Q_LinhaProducaoDestino, c, {{QStringLiteral("id_linha_producao"), ordem("ID_LINHA_PRODUCAO")}});
    } else {
        Q_LinhaProducaoDestino.close();
    }
    for (auto* lista : {cbLinhaProducaoDestino, cbProcessoDestino}) {
        lista->setReadOnly(!status);
        lista->setEnabled(true);
        pinta(lista, status ? Cor::Janela : Cor::Botao);
    }
}

void TF_ProgramacaoOrdemProducaoDetalheItem::ckGeraConsumoAutoOpDestinoClick()
{
    habilitaGeraConsumoAutomaticoOutraOP(ckGeraConsumoAutoOpDestino->isChecked());
}

void TF_ProgramacaoOrdemProducaoDetalheItem::cbLinhaProducaoDestinoCloseUp()
{
    // Without a destination line the process list keeps the rows it had.
    if (item("ID_LINHA_PRODUCAO_DESTINO").isNull())
        return;
    reabre(Q_ProcessoDestino, connection(),
           {{QStringLiteral("ID_LINHA_PRODUCAO"), item("ID_LINHA_PRODUCAO_DESTINO").value()}});
}

// Fills the pallet quantity from the product: boxes per pallet, times gross weight when the pallet
// unit is 'K'. 48 boxes of 20.5 kg give 984 in kilos, or 48 otherwise.
void TF_ProgramacaoOrdemProducaoDetalheItem::QuantidadePallet(bool forcar)
{
    if (!gbPallet->isEnabled() || !editandoOuInserindo() || !ckImprimeEtiquetaPallet->isChecked())
        return;
    // Without forcar a non-zero quantity is kept; the unit radio forces the recompute.
    if (!forcar && item("QUANTIDADE_PRODUZIDA_PALLET").asFloat() != 0)
        return;
    const double caixas = valorDe(Q_Produto, "QUANTIDADE_CAIXA_PALLET").toDouble();
    const bool quilos = item("UNIDADE_PRODUZIDA_PALLET").asString() == QLatin1String("K");
    poe(item("QUANTIDADE_PRODUZIDA_PALLET"),
        quilos ? valorDe(Q_Produto, "PESO_BRUTO").toDouble() * caixas : caixas);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::ckImprimeEtiquetaPalletClick()
{
    // The group follows the check box only while the box is enabled; the quantity is filled only
    // if it is still 0.
    gbPallet->setEnabled(ckImprimeEtiquetaPallet->isChecked() && ckImprimeEtiquetaPallet->isEnabled());
    QuantidadePallet(false);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::rgUnidadePalletClick()
{
    if (editandoOuInserindo())
        QuantidadePallet(true);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::PreparaFichaTecnica()
{
    const int aba = PageControl1->indexOf(TabFichaTecnica);
    // The technical-sheet tab shows only when prepara reports something to show for the company's
    // factor setting and the product's sheet.
    const bool mostra = FichaTecnica->prepara(connection(), valorDe(Q_Parametros, "EXIBIR_FATOR_FICHA"),
                                              valorDe(Q_Produto, "ID_FICHA_TECNICA"));
    PageControl1->setTabVisible(aba, mostra);
}

void TF_ProgramacaoOrdemProducaoDetalheItem::VisibilidadePedido()
{
    // The customer-order panel needs both the company's made-to-order flag and the product's to be
    // 1; without a company record it stays hidden.
    pnlPedido->setVisible(ordem_.empresa && ordem_.empresa("UTILIZA_PRODUCAO_ENCOMENDA").toDouble() == 1
                          && item("PERMITE_PRODUCAO_ENCOMENDA").asFloat() == 1);
}
