// The item editor as a planner opens it: what an item allows given its order
// and its production, and the values the editor derives while the planner
// types (validity, traceability code, tolerance, tares, pallet quantity).
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "framework/dbcontrols.h"
#include "tests/detail/detalhe_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;
using Editor = TF_ProgramacaoOrdemProducaoDetalheItem;

namespace {

class EditorItem : public DetalheTeste {
protected:
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    double produtoDoItem(double i)
    {
        return std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    }
    // Opens the item in the editor; the body runs while it shows, and the
    // editor leaves with the item's changes dropped unless the body saved.
    void abreEditor(Detalhe& d, double i, const std::function<void(Editor&)>& corpo)
    {
        ASSERT_TRUE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {i}));
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            corpo(e);
            if (f.isVisible()) {
                d.Q_ItemTabelaPCP.cancel();
                f.reject();
            }
        });
        d.b_modificaItem->click();
        roteiro.verify();
    }
    // A raw-material line of the order from a slaughter lot of that number.
    void loteAbate(double o, const std::string& numero)
    {
        const double lote = novaChave();
        exec(admin.get(), "insert into korva_pec.lote_abate (id_lote_abate, numero_lote) values ($1, $2)",
             {n(lote), numero});
        materiaPrima(o, 0, "id_lote_abate = " + n(lote));
    }
    std::string itens(double o)
    {
        return valor("select string_agg(concat_ws('/', id_item_tabela_pcp, xmin), ';' order by id_item_tabela_pcp)"
                     " from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                     o);
    }
    static korva::db::Field campo(Editor& e, const char* nome)
    {
        return e.DS_ItemTabelaPCP->dataSet()->fieldByName(QLatin1String(nome));
    }
};

} // namespace

// A released or closed order, an item with production, or one whose
// internal labels went out: every field is locked, "Sair" still leaves and
// "Grava" keeps the state it had; an ordinary item opens editable.
TEST_F(EditorItem, OpensLockedWhenReleasedProducedOrLabelled)
{
    const double l = linha("D");
    struct Caso {
        const char* nome;
        bool travado;
        std::function<double()> prepara; // the item to open
    };
    const Caso casos[] = {
        {"item comum", false, [&] { return item(ordem(l), "prioridade_producao = 1"); }},
        {"ordem liberada", true, [&] { return item(ordem(l, "liberado = 1"), "prioridade_producao = 1"); }},
        {"etiqueta interna impressa, nada produzido", true,
         [&] {
             const double i = item(ordem(l), "prioridade_producao = 1");
             exec(admin.get(), "insert into korva_pcp.impressao_etiqueta_interna (id_item_tabela_pcp) values ($1)", {n(i)});
             return i;
         }},
        {"produção registrada", true,
         [&] {
             const double o = ordem(l);
             const double i = item(o, "prioridade_producao = 1");
             exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                               " sequencial_produto, producao, peso) values (nextval('public.fixture_key'), $1, $2, $3, 1, 12)",
                  {n(o), n(i), n(produtoDoItem(i))});
             return i;
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const double i = caso.prepara();
        const double o = std::stod(valor("select id_tabela_pcp from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
        const std::string antes = itens(o);
        altera(o, [&](Detalhe& d) {
            abreEditor(d, i, [&](Editor& e) {
                EXPECT_EQ(e.vDesabilitaTodosCamposParaEdicao, caso.travado);
                EXPECT_EQ(e.edtQuantidadeProduzir->isReadOnly(), caso.travado);
                EXPECT_EQ(e.edtSif->isReadOnly(), caso.travado);
                EXPECT_EQ(e.edtLayoutExp->isReadOnly(), caso.travado);
                EXPECT_EQ(e.rgSituacao->isEnabled(), !caso.travado);
                EXPECT_EQ(e.ckImprimeValidade->isEnabled(), !caso.travado);
                EXPECT_EQ(e.btnIdioma->isEnabled(), !caso.travado);
                EXPECT_TRUE(e.B_Sair->isEnabled());
                EXPECT_TRUE(e.B_Grava->isEnabled());
                // Display-only fields never take typing, locked or not.
                EXPECT_TRUE(e.edtNomeProduto->isReadOnly());
                EXPECT_TRUE(e.edtRegistroRotulo->isReadOnly());
                // Opening changed nothing: leaving asks nothing (an item
                // without priority would be given one by its product field).
                e.B_Sair->click();
                EXPECT_FALSE(e.isVisible());
            });
        });
        EXPECT_EQ(itens(o), antes) << "opening wrote nothing";
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The traceability code carries the order's slaughter lot in two
// characters (7 as "07", 123 as "12", none as "ØØØØ"); a code typed by hand
// is replaced only when the planner says so.
TEST_F(EditorItem, TheTraceabilityCodeTakesTheOrdersSlaughterLotInTwoCharacters)
{
    const double l = linha("D");
    struct Caso {
        const char* lote; // null: no slaughter lot on the order
        const char* sufixo;
    };
    const Caso casos[] = {{"7", "07ØØ"}, {"123", "12ØØ"}, {nullptr, "ØØØØ"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sufixo);
        const double o = ordem(l);
        const double i = item(o, "sif = 4321");
        if (caso.lote)
            loteAbate(o, caso.lote);
        altera(o, [&](Detalhe& d) {
            abreEditor(d, i, [&](Editor& e) {
                campo(e, "DATA_ABATE").setValue(QDateTime(QDate(2024, 3, 14), QTime()));
                e.edtDataAbateExit();
                EXPECT_EQ(campo(e, "RASTREABILIDADE").asString(), QStringLiteral("4321140324") + QString::fromUtf8(caso.sufixo));
            });
        });
    }
    // A typed code: kept on No, replaced on Yes.
    const double o = ordem(l);
    const double i = item(o, "sif = 4321, rastreabilidade = 'MANUAL'");
    loteAbate(o, "7");
    altera(o, [&](Detalhe& d) {
        abreEditor(d, i, [&](Editor& e) {
            campo(e, "DATA_ABATE").setValue(QDateTime(QDate(2024, 3, 14), QTime()));
            roteiro.expectMessage("Deseja atualizar o campo Rastreabilidade?", MsgType::Confirmation,
                                  korva::module::Yes | korva::module::No, korva::module::No);
            e.edtDataAbateExit();
            EXPECT_EQ(campo(e, "RASTREABILIDADE").asString(), QStringLiteral("MANUAL"));
            roteiro.expectMessage("Deseja atualizar o campo Rastreabilidade?", MsgType::Confirmation,
                                  korva::module::Yes | korva::module::No, korva::module::Yes);
            e.edtDataAbateExit();
            EXPECT_EQ(campo(e, "RASTREABILIDADE").asString(), QStringLiteral("432114032407ØØ"));
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Validity counted from a slaughter date the item has not got shows
// nothing; "Unidade" takes the tolerance away; unticking "Modificar Tara"
// clears the tares; a pallet quantity typed stays when the pallet label is
// ticked again and is computed anew when its unit is clicked.
TEST_F(EditorItem, DerivedValuesFollowWhatThePlannerClicks)
{
    const double o = ordem(linha("D"));
    const double i = item(o, "tolerancia = 2, tara_embalagem = 0.5, tara_ordem_producao = 0.7, dias_validade = 90,"
                             " data_etiqueta = '2024-03-15', unidade_produzida_pallet = 'C'");
    exec(admin.get(), "update korva_ven.produto set calcula_validade_sobre = 'A', peso_bruto = 20,"
                      " quantidade_caixa_pallet = 40 where sequencial_produto = $1",
         {n(produtoDoItem(i))});
    altera(o, [&](Detalhe& d) {
        abreEditor(d, i, [&](Editor& e) {
            EXPECT_TRUE(e.lblDataValidade->isHidden()) << "no slaughter date, no validity";
            EXPECT_TRUE(e.edtDiasValidade->isHidden());
            campo(e, "DATA_ABATE").setValue(QDateTime(QDate(2024, 3, 10), QTime()));
            e.edtDataAbateExit();
            EXPECT_FALSE(e.lblDataValidade->isHidden());
            EXPECT_EQ(e.lblDataValidade->text(), QLocale().toString(QDate(2024, 6, 8), QLocale::ShortFormat));

            EXPECT_FALSE(e.edtTolerancia->isHidden());
            e.rgUnidade->button(0)->click();
            EXPECT_EQ(campo(e, "TOLERANCIA").asFloat(), 0);
            EXPECT_TRUE(e.edtTolerancia->isHidden());

            EXPECT_TRUE(e.ckModificarTara->isChecked());
            e.ckModificarTara->click();
            EXPECT_TRUE(campo(e, "TARA_EMBALAGEM").isNull());
            EXPECT_TRUE(campo(e, "TARA_ORDEM_PRODUCAO").isNull());
            EXPECT_TRUE(e.edtTaraEmbalagem->isReadOnly());

            e.ckImprimeEtiquetaPallet->click();
            EXPECT_TRUE(e.gbPallet->isEnabled());
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIDA_PALLET").asFloat(), 40) << "boxes of a pallet";
            campo(e, "QUANTIDADE_PRODUZIDA_PALLET").setValue(55.0);
            e.ckImprimeEtiquetaPallet->click();
            e.ckImprimeEtiquetaPallet->click();
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIDA_PALLET").asFloat(), 55) << "a quantity typed stays";
            e.rgUnidadePallet->button(1)->click();
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIDA_PALLET").asFloat(), 800) << "kilos of a pallet";
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The first item of an order opens without a product: addressing is free
// and no technical sheet shows, even after the editor showed one.
TEST_F(EditorItem, TheFirstItemOfAnOrderOpensWithoutProductOrSheet)
{
    const double l = linha("D");
    exec(admin.get(), "update korva_pcp.parametros set exibir_fator_ficha = 1 where codigo_empresa = $1", {n(empresa)});
    const double comFicha = ordem(l);
    const double i = item(comFicha);
    const double ficha = novaChave();
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, descricao, tipo) values ($1, 'Ficha', 'P')",
         {n(ficha)});
    exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $1, enderecar_automaticamente = 1"
                      " where sequencial_produto = $2",
         {n(ficha), n(produtoDoItem(i))});
    const double vazia = ordem(l);
    altera(comFicha, [&](Detalhe& d) {
        abreEditor(d, i, [&](Editor& e) {
            EXPECT_TRUE(e.PageControl1->isTabVisible(e.PageControl1->indexOf(e.TabFichaTecnica)));
            EXPECT_FALSE(e.ckEnderecarAutomaticamente->isEnabled());
        });
    });
    altera(vazia, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            EXPECT_FALSE(e.PageControl1->isTabVisible(e.PageControl1->indexOf(e.TabFichaTecnica)));
            EXPECT_TRUE(e.ckEnderecarAutomaticamente->isEnabled());
            EXPECT_EQ(e.focusWidget(), e.edtLote) << "no saved items: the lot first";
            // A new item is a change: leaving asks, and No drops it.
            roteiro.expectMessage("Dados alterados. Deseja gravar o registro?", MsgType::Confirmation,
                                  korva::module::Yes | korva::module::No | korva::module::Cancel, korva::module::No);
            f.reject();
        });
        d.b_addItem->click();
        roteiro.verify();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Every page of the editor, as the planner sees it, for a look.
TEST_F(EditorItem, EveryPageFitsTheScreen)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    exec(admin.get(), "update korva_pcp.parametros set exibir_fator_ficha = 1 where codigo_empresa = $1", {n(empresa)});
    const double ficha = novaChave();
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, descricao, tipo, fator)"
                      " values ($1, 'Contrafilé a vácuo', 'P', 1)",
         {n(ficha)});
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo,"
                      " descricao, quantidade, consumo_real) values (nextval('public.fixture_key'), $1, 'G', 'Embalagem',"
                      " 1, 1), (nextval('public.fixture_key'), $1, 'G', 'Tempero', 0.02, 0)",
         {n(ficha)});
    exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $1 where sequencial_produto = $2",
         {n(ficha), n(produtoDoItem(i))});
    const QString pasta = qEnvironmentVariable("KORVA_SCREENS_DIR", QDir::tempPath());
    altera(o, [&](Detalhe& d) {
        abreEditor(d, i, [&](Editor& e) {
            EXPECT_TRUE(e.PageControl1->isTabVisible(e.PageControl1->indexOf(e.TabFichaTecnica)));
            for (int aba = 0; aba < e.PageControl1->count(); ++aba) {
                if (!e.PageControl1->isTabVisible(aba))
                    continue;
                e.PageControl1->setCurrentIndex(aba);
                QCoreApplication::processEvents();
                EXPECT_LE(e.frameGeometry().height(), 768 - 40);
                EXPECT_LE(e.frameGeometry().width(), 1366);
                e.grab().save(pasta + QStringLiteral("/editor_item_%1.png").arg(aba));
            }
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A save the rules refuse, or the database fails, leaves the editor open on
// the item as the planner left it, and nothing written; the next save lands.
TEST_F(EditorItem, ARefusedOrFailedSaveKeepsTheEditorOpenWithTheValues)
{
    const double o = ordem(linha("D"));
    const double i = item(o, "prioridade_producao = 1");
    exec(admin.get(), R"(create or replace function public.falha_item() returns trigger language plpgsql as $$
begin
    raise exception 'item bloqueado';
end $$)");
    exec(admin.get(), "create trigger falha_item before update on korva_pcp.item_tabela_pcp"
                      " for each row execute function public.falha_item()");
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        abreEditor(d, i, [&](Editor& e) {
            e.edtQuantidadeProduzir->setFocus();
            campo(e, "QUANTIDADE_PRODUZIR").setValue(0.0);
            roteiro.expectMessage("Atenção! Informe valor maior que zero no campo \"Quantidade a Produzir\"!",
                                  korva::module::Ok);
            e.B_Grava->click();
            roteiro.verify();
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.DS_ItemTabelaPCP->dataSet()->state(), korva::db::DatasetState::Edit);
            EXPECT_EQ(itens(o), antes);

            campo(e, "QUANTIDADE_PRODUZIR").setValue(140.0);
            erroPeloDialogo();
            esperaErro();
            e.B_Grava->click();
            roteiro.verify();
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.DS_ItemTabelaPCP->dataSet()->state(), korva::db::DatasetState::Edit);
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIR").asFloat(), 140) << "the planner's value stays";
            EXPECT_EQ(itens(o), antes) << "nothing written";

            exec(admin.get(), "drop trigger falha_item on korva_pcp.item_tabela_pcp");
            e.B_Grava->click();
            EXPECT_FALSE(e.isVisible());
        });
    });
    ASSERT_EQ(exibidos.size(), 1);
    EXPECT_TRUE(exibidos.front().contains(QStringLiteral("item bloqueado"))) << exibidos.front().toStdString();
    EXPECT_EQ(valor("select quantidade_produzir from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i), "140");
}
