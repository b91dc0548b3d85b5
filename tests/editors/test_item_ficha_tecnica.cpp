// The item editor's technical-sheet tab on small sheets written for each
// case: the tree of items with every component nested to full depth (and
// ending on sheets that contain themselves), its texts and images, when the
// tab shows at all, the header and the two grids.
#include "editors/item_ficha_tecnica.h"
#include "framework/dbgrid.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using korva::db::Connection;
using korva::editors::FichaTecnicaItem;
using korva::test::PgConnPtr;
using korva::test::TestDatabase;
using korva::test::exec;
using korva::test::scalar;

namespace {

// Makes pt_BR the default locale, so the tab shows numbers as "0,78", and puts the C locale back
// on destruction.
struct LocaleBrasil {
    LocaleBrasil() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~LocaleBrasil() { QLocale::setDefault(QLocale::c()); }
};

// QString::number ignores the default locale, so SQL parameters keep a dot: 0.78 gives "0.78", and
// a whole key such as 1000 gives "1000" with no decimals.
std::string num(double v)
{
    return QString::number(v, 'g', 15).toStdString();
}

// Writes sheets, their items and what they name, through the superuser; keys
// from the fixtures' counter, so cases never collide.
class Fichas {
public:
    // The units are inserted with on conflict do nothing, so a second fixture does not fail.
    // Lowering client_min_messages hides the notice create if not exists gives for an existing
    // sequence.
    explicit Fichas(PGconn* admin) : admin_(admin)
    {
        exec(admin_, "insert into korva_mat.unidade_medida (codigo_unidade_medida, descricao) values"
                     " ('KG', 'Quilograma'), ('UN', 'Unidade'), ('CX', 'Caixa')"
                     " on conflict do nothing");
        exec(admin_, "set client_min_messages = warning");
        exec(admin_, "create sequence if not exists public.fixture_key start 1000");
    }

    // A fresh key from the shared sequence, which starts at 1000.
    double chave()
    {
        return std::stod(*scalar(admin_, "select nextval('public.fixture_key')"));
    }

    // A sheet of kind "P" by default, in KG with factor 1.
    double ficha(const std::string& descricao, const std::string& tipo = "P")
    {
        const double id = chave();
        exec(admin_,
             "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator)"
             " values ($1, $2, $3, 'KG', 1)",
             {num(id), tipo, descricao});
        return id;
    }

    // Defaults describe a material item: consumption 1 for both values, in KG.
    struct Item {
        double ficha = 0;
        std::string tipo = "M";
        // The item row itself then gets a fixed text the tree must never show, so a tree line with
        // the material's name proves the name comes from the material.
        std::string descricao;      // of a group; a material's name for "M"
        double sequencia = 1;
        std::optional<double> pai;  // parent item
        std::optional<double> componente;
        std::optional<double> quantidade = 1;
        std::optional<double> consumoReal = 1;
        std::string unidade = "KG";
        // A non-empty colour writes a colour row and links the item to it.
        std::string cor;            // empty: none
    };

    // Writes the item and whatever it names, and returns the item's id.
    double item(const Item& i)
    {
        const double id = chave();
        Value material, cor;
        if (i.tipo == "M") {
            material = num(chave());
            exec(admin_, "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida) values ($1, $2, $3)",
                 {material, i.descricao, i.unidade});
        }
        if (!i.cor.empty()) {
            cor = num(chave());
            exec(admin_, "insert into korva_pcp.cor (id_cor, descricao) values ($1, $2)", {cor, i.cor});
        }
        // An absent optional becomes NULL.
        const auto opcional = [](const std::optional<double>& v) { return v ? Value(num(*v)) : Value(); };
        exec(admin_,
             "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica_item_pai,"
             " id_ficha_tecnica, id_ficha_tecnica_componente, tipo, codigo_material, id_cor, descricao, sequencia,"
             " quantidade, consumo_real, codigo_unidade_medida) values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)",
             {num(id), opcional(i.pai), num(i.ficha), opcional(i.componente), i.tipo, material, cor,
              i.tipo == "M" ? Value("descrição não mostrada") : Value(i.descricao), num(i.sequencia),
              opcional(i.quantidade), opcional(i.consumoReal), i.unidade.empty() ? Value() : Value(i.unidade)});
        return id;
    }

    // A group and a component item; the component's name is its sheet's description.
    double grupo(double ficha, const std::string& descricao, double sequencia, std::optional<double> pai = {})
    {
        // A group has no consumption and no unit, so its numeric and unit cells come out empty or
        // blank.
        return item({.ficha = ficha, .tipo = "G", .descricao = descricao, .sequencia = sequencia, .pai = pai,
                     .quantidade = {}, .consumoReal = {}, .unidade = ""});
    }
    double componente(double ficha, double sheet, double sequencia, std::optional<double> pai = {})
    {
        // A component has no description; the tree shows the named sheet's description. Its
        // consumption is 0.5 for both values.
        return item({.ficha = ficha, .tipo = "C", .sequencia = sequencia, .pai = pai, .componente = sheet,
                     .quantidade = 0.5, .consumoReal = 0.5});
    }
    double materia(double ficha, const std::string& nome, double sequencia, std::optional<double> pai = {})
    {
        return item({.ficha = ficha, .descricao = nome, .sequencia = sequencia, .pai = pai});
    }

private:
    using Value = korva::test::Value;
    // Not owned; the fixture's connection outlives this object.
    PGconn* admin_;
};

// The tree as lines: two blanks per level, the image's letter, then the
// five columns joined by "|".
std::vector<std::string> linhas(const QTreeWidget& arvore)
{
    // Image role -1, 0, 1 and 2 map through "-CGM" after adding 1, giving '-', 'C', 'G', 'M'; e.g.
    // a material two levels down becomes "    M Sal|1|1|KG|".
    std::vector<std::string> r;
    // A std::function so the lambda can call itself for each child.
    const std::function<void(const QTreeWidgetItem*, int)> desce = [&](const QTreeWidgetItem* no, int nivel) {
        const int imagem = no->data(0, FichaTecnicaItem::ImagemRole).toInt();
        QString s = QString(nivel * 2, QLatin1Char(' ')) + QStringLiteral("-CGM").at(imagem + 1) + QLatin1Char(' ');
        QStringList colunas;
        for (int c = 0; c < arvore.columnCount(); ++c)
            colunas << no->text(c);
        r.push_back((s + colunas.join(QLatin1Char('|'))).toStdString());
        for (int i = 0; i < no->childCount(); ++i)
            desce(no->child(i), nivel + 1);
    };
    for (int i = 0; i < arvore.topLevelItemCount(); ++i)
        desce(arvore.topLevelItem(i), 0);
    return r;
}

class FichaTecnicaTeste : public ::testing::Test {
protected:
    // First member, so the locale is set before the tab is built and restored after everything
    // else is gone.
    LocaleBrasil brasil;
    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr planejador = TestDatabase::instance().connect(TestDatabase::planner());
    // Declared after the raw planner connection it wraps, so C++ builds it later and destroys it
    // sooner.
    std::unique_ptr<Connection> conexao = Connection::adopt(planejador.get());
    Fichas fx{admin.get()};
    FichaTecnicaItem aba;

    std::vector<std::string> arvore(double ficha)
    {
        // Passes 1.0 as the company flag so the tab shows; a false result fails the case.
        EXPECT_TRUE(aba.prepara(*conexao, 1.0, ficha));
        return linhas(*aba.TreeItens);
    }
};

// ---- the tree ---------------------------------------------------------------

// A sheet written for the case; returns the product's sheet.
struct Caso {
    const char* nome;
    // Writes the case's sheets through the fixture and returns the product's sheet id.
    std::function<double(Fichas&)> monta;
    std::vector<std::string> arvore;
};

// gtest prints a case by its name alone in failure messages.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

const Caso casos[] = {
    {"ZeroAndMissingConsumptionShowABlank",
     [](Fichas& f) {
         const double p = f.ficha("Linguiça");
         // A zero or missing consumption shows a single blank, the same as a zero quantity. An
         // empty unit leaves its cell empty, and the colour fills the last column.
         f.item({.ficha = p, .descricao = "Pernil", .sequencia = 1, .quantidade = 0.78, .consumoReal = 0});
         f.item({.ficha = p, .descricao = "Sal", .sequencia = 2, .quantidade = 0, .consumoReal = {}});
         f.item({.ficha = p, .descricao = "Tripa", .sequencia = 3, .quantidade = 1234.5, .consumoReal = -0.0025,
                 .unidade = "", .cor = "Natural"});
         return p;
     },
     {"M Pernil|0,78| |KG|", "M Sal| | |KG|", "M Tripa|1234,5|-0,0025||Natural"}},
    {"ItemWhoseParentIsNotOnTheSheetIsLeftOut",
     [](Fichas& f) {
         const double p = f.ficha("Salsicha");
         const double outra = f.ficha("Outra ficha");
         const double alheio = f.grupo(outra, "Grupo de outra ficha", 1);
         f.materia(p, "Carne", 1);
         // A group whose parent is on another sheet is left out, with its child; an item naming a
         // parent that does not exist is left out too.
         const double orfao = f.grupo(p, "Órfão", 2, alheio);
         f.materia(p, "Filho do órfão", 1, orfao);
         f.materia(p, "Sem pai existente", 3, 999999999);
         return p;
     },
     {"M Carne|1|1|KG|"}},
    {"ComponentWithAnEmptySheetIsALeafWithTheComponentImage",
     [](Fichas& f) {
         const double p = f.ficha("Hambúrguer");
         // A component whose sheet has no items is a leaf, but still shows the component image.
         f.componente(p, f.ficha("Massa sem itens", "C"), 1);
         f.materia(p, "Bandeja", 2);
         return p;
     },
     {"C Massa sem itens|0,5|0,5|KG|", "M Bandeja|1|1|KG|"}},
    {"ComponentsNestTwoLevelsUnderTheComponentThatUsesThem",
     [](Fichas& f) {
         const double p = f.ficha("Hambúrguer");
         const double massa = f.ficha("Massa base", "C");
         const double tempero = f.ficha("Tempero", "C");
         const double embalagens = f.grupo(p, "Embalagens", 2);
         f.materia(p, "Caixa", 2, embalagens);
         f.materia(p, "Bandeja", 1, embalagens);
         // Components expand to full depth, so the seasoning's group and materials appear three
         // levels down.
         f.componente(p, massa, 1);
         f.materia(massa, "Acém", 2);
         f.componente(massa, tempero, 3);
         f.materia(massa, "Retalho", 1);
         const double seco = f.grupo(tempero, "Secos", 1);
         f.materia(tempero, "Alho", 2, seco);
         f.materia(tempero, "Sal", 1, seco);
         return p;
     },
     {"C Massa base|0,5|0,5|KG|", "  C Tempero|0,5|0,5|KG|", "    G Secos| | ||", "      M Sal|1|1|KG|",
      "      M Alho|1|1|KG|", "  M Retalho|1|1|KG|", "  M Acém|1|1|KG|", "G Embalagens| | ||",
      "  M Bandeja|1|1|KG|", "  M Caixa|1|1|KG|"}},
    {"ComponentUsingItsOwnSheetStaysALeaf",
     [](Fichas& f) {
         const double p = f.ficha("Receita circular");
         // A component naming its own sheet stays a leaf instead of recursing.
         f.componente(p, p, 1);
         f.materia(p, "Água", 2);
         return p;
     },
     {"C Receita circular|0,5|0,5|KG|", "M Água|1|1|KG|"}},
    {"TwoSheetsUsingEachOtherEndAtTheRepeatedSheet",
     [](Fichas& f) {
         const double p = f.ficha("Produto");
         const double a = f.ficha("Massa A", "C");
         const double b = f.ficha("Massa B", "C");
         f.componente(p, a, 1);
         f.componente(a, b, 1);
         f.materia(a, "Item de A", 2);
         // B names A and the product, both already being expanded above it, so both end as leaves.
         f.componente(b, a, 1);
         f.componente(b, p, 2);
         return p;
     },
     {"C Massa A|0,5|0,5|KG|", "  C Massa B|0,5|0,5|KG|", "    C Massa A|0,5|0,5|KG|", "    C Produto|0,5|0,5|KG|",
      "  M Item de A|1|1|KG|"}},
    {"SheetUsedByTwoComponentsIsCompleteUnderBoth",
     [](Fichas& f) {
         const double p = f.ficha("Kit churrasco");
         const double tempero = f.ficha("Tempero", "C");
         const double secos = f.grupo(tempero, "Secos", 1);
         f.materia(tempero, "Sal grosso", 1, secos);
         f.componente(p, tempero, 1);
         const double acompanhamentos = f.grupo(p, "Acompanhamentos", 2);
         // The same sheet used twice is expanded in full under each use.
         f.componente(p, tempero, 1, acompanhamentos);
         return p;
     },
     {"C Tempero|0,5|0,5|KG|", "  G Secos| | ||", "    M Sal grosso|1|1|KG|", "G Acompanhamentos| | ||",
      "  C Tempero|0,5|0,5|KG|", "    G Secos| | ||", "      M Sal grosso|1|1|KG|"}},
    {"ComponentWithItemsOfItsOwnKeepsThemInsteadOfItsSheet",
     [](Fichas& f) {
         const double p = f.ficha("Produto");
         const double massa = f.ficha("Massa", "C");
         f.materia(massa, "Da ficha da massa", 1);
         const double c = f.componente(p, massa, 1);
         // A component with child items of its own shows those instead of its sheet's items.
         f.materia(p, "Do próprio item", 1, c);
         return p;
     },
     {"C Massa|0,5|0,5|KG|", "  M Do próprio item|1|1|KG|"}},
    {"SemicolonInADescriptionStaysInItsColumn",
     [](Fichas& f) {
         const double p = f.ficha("Produto");
         // A semicolon in a description does not split the text across columns.
         f.grupo(p, "Sal; pimenta", 1);
         return p;
     },
     {"G Sal; pimenta| | ||"}},
};

class ArvoreDaFicha : public FichaTecnicaTeste, public ::testing::WithParamInterface<Caso> {};

TEST_P(ArvoreDaFicha, ShowsTheSheetsItems)
{
    const double ficha = GetParam().monta(fx);
    EXPECT_EQ(arvore(ficha), GetParam().arvore);
}

// Each test is named after its case, so the names must keep to the characters gtest accepts in
// test names.
INSTANTIATE_TEST_SUITE_P(Casos, ArvoreDaFicha, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST_F(FichaTecnicaTeste, NodesKeepTheirItemAndTheDepthFromTheProductsSheet)
{
    const double p = fx.ficha("Hambúrguer");
    const double massa = fx.ficha("Massa base", "C");
    const double c = fx.componente(p, massa, 1);
    const double retalho = fx.materia(massa, "Retalho", 1);
    arvore(p);
    ASSERT_EQ(aba.TreeItens->topLevelItemCount(), 1);
    // The tab's tree items carry their row data; the cast assumes every node is of that type.
    const auto* no = static_cast<const korva::editors::NoFichaTecnica*>(aba.TreeItens->topLevelItem(0));
    EXPECT_EQ(no->option.IdFichaTecnicaItem, c);
    // The depth counts from the product's sheet: 1 at the top, 2 for the massa's items.
    EXPECT_EQ(no->option.level, 1);
    EXPECT_EQ(no->option.Tipo, "C");
    EXPECT_EQ(no->option.IdFichaTecnica, p);
    EXPECT_EQ(no->option.IdFichaTecnicaComponente, massa);
    ASSERT_EQ(no->childCount(), 1);
    const auto* filho = static_cast<const korva::editors::NoFichaTecnica*>(no->child(0));
    EXPECT_EQ(filho->option.IdFichaTecnicaItem, retalho);
    EXPECT_EQ(filho->option.level, 2);
    // A nested node keeps the sheet it was read from, not the product's.
    EXPECT_EQ(filho->option.IdFichaTecnica, massa);
    EXPECT_EQ(filho->option.Quantidade, 1);
    // CurrentNode points at the node added last.
    EXPECT_EQ(aba.CurrentNode, filho) << "the node added last";
    EXPECT_FALSE(no->icon(0).isNull());
}

TEST_F(FichaTecnicaTeste, WholeNestingIsReadInOneStatement)
{
    const double p = fx.ficha("Produto");
    double abaixo = p;
    // Each of six levels adds a component and an empty sibling; the last level has no items, so
    // the tree holds 6 × 2 = 12 nodes.
    for (int i = 0; i < 6; ++i) {
        const double componente = fx.ficha("Nível " + std::to_string(i), "C");
        fx.componente(abaixo, componente, 1);
        fx.componente(abaixo, fx.ficha("Vazia", "C"), 2);
        abaixo = componente;
    }
    // Resets the counter so only what prepara runs is counted; the reads do not grow with the
    // depth.
    conexao->resetStats();
    const auto r = arvore(p);
    EXPECT_EQ(r.size(), 12u);
    EXPECT_EQ(conexao->stats().statements, 4) << "the sheet, its items to full depth, processes, units";
}

TEST_F(FichaTecnicaTeste, TreeIsReadOnlyWithCentredTitles)
{
    const QStringList titulos = {"Item", "Consumo Previsto", "Consumo Real", "Und", "Cor"};
    ASSERT_EQ(aba.TreeItens->columnCount(), titulos.size());
    for (int c = 0; c < titulos.size(); ++c)
        EXPECT_EQ(aba.TreeItens->headerItem()->text(c), titulos[c]);
    // Only the horizontal part of the header alignment is compared.
    EXPECT_EQ(aba.TreeItens->header()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(aba.TreeItens->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(aba.pgFichaTecnica->tabText(0), "Itens");
    EXPECT_EQ(aba.pgFichaTecnica->tabText(1), "Processos");
    EXPECT_EQ(aba.pgFichaTecnica->tabText(2), "Conversão de Unidades");
}

TEST_F(FichaTecnicaTeste, ConsumptionTextsAreGeneralNumbersAndZeroIsABlank)
{
    struct {
        double valor;
        const char* texto;
    } const numeros[] = {{0, " "}, {1, "1"}, {0.78, "0,78"}, {-1.5, "-1,5"}, {1234567.125, "1234567,125"},
                       {0.0025, "0,0025"}, {0.1 + 0.2, "0,3"}};
    for (const auto& c : numeros)
        EXPECT_EQ(FichaTecnicaItem::textoConsumo(c.valor), c.texto) << c.valor;
}

// ---- when the tab shows --------------------------------------------------------

TEST_F(FichaTecnicaTeste, TabShowsOnlyWhenTheCompanyShowsSheetsAndTheProductHasOne)
{
    const double p = fx.ficha("Produto");
    fx.materia(p, "Carne", 1);
    // A company flag of zero or null hides the tab; nothing is read and the tree stays empty.
    EXPECT_FALSE(aba.prepara(*conexao, 0.0, p));
    EXPECT_FALSE(aba.prepara(*conexao, QVariant(), p));
    EXPECT_FALSE(aba.Q_Item.active()) << "nothing read while the tab does not show";
    EXPECT_EQ(aba.TreeItens->topLevelItemCount(), 0);

    ASSERT_TRUE(aba.prepara(*conexao, 1.0, p));
    // Moves to Processos, to show below that hiding keeps the current page.
    aba.pgFichaTecnica->setCurrentWidget(aba.tsProcessos);
    const auto antes = linhas(*aba.TreeItens);
    // Hidden again for a product without sheet or a company that does not
    // show them, the tab keeps what it showed.
    EXPECT_FALSE(aba.prepara(*conexao, 1.0, 0.0));
    EXPECT_FALSE(aba.prepara(*conexao, 1.0, QVariant()));
    EXPECT_FALSE(aba.prepara(*conexao, 0.0, p));
    EXPECT_EQ(linhas(*aba.TreeItens), antes);
    EXPECT_EQ(aba.pgFichaTecnica->currentWidget(), aba.tsProcessos);
    // Shown again, "Itens" comes first.
    ASSERT_TRUE(aba.prepara(*conexao, 1.0, p));
    EXPECT_EQ(aba.pgFichaTecnica->currentWidget(), aba.tsItens);
}

TEST_F(FichaTecnicaTeste, AnotherProductReplacesTheTree)
{
    const double a = fx.ficha("Produto A");
    fx.materia(a, "Carne", 1);
    const double b = fx.ficha("Produto B");
    fx.materia(b, "Toucinho", 1);
    arvore(a);
    // The second product's items replace the first's rather than adding to them.
    EXPECT_EQ(arvore(b), std::vector<std::string>{"M Toucinho|1|1|KG|"});
    EXPECT_EQ(aba.DBTextDescricao->text(), "Produto B");
}

// ---- header and grids ------------------------------------------------------------

TEST_F(FichaTecnicaTeste, HeaderProcessesAndUnitConversionsShowTheSheet)
{
    const double p = fx.ficha("Hambúrguer bovino");
    // The factor shows with four decimals, so 2.016 appears as "2,0160".
    exec(admin.get(), "update korva_pcp.ficha_tecnica set fator = 2.016 where id_ficha_tecnica = $1", {num(p)});
    const double moagem = fx.chave(), embalagem = fx.chave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values ($1, 'Moagem'), ($2, 'Embalagem')",
         {num(moagem), num(embalagem)});
    // Inserted in reverse order, so the grid's order by ordem shows Embalagem first.
    exec(admin.get(),
         "insert into korva_pcp.ficha_tecnica_processo (id_ficha_tecnica, id_processo, ordem) values ($1, $2, 2), ($1, $3, 1)",
         {num(p), num(moagem), num(embalagem)});
    exec(admin.get(),
         "insert into korva_pcp.ficha_tecnica_unidade (id_ficha_tecnica, codigo_unidade_medida, fator) values"
         " ($1, 'CX', 2.016), ($1, 'UN', 0.056)",
         {num(p)});
    ASSERT_TRUE(aba.prepara(*conexao, 1.0, p));

    // The id shows as a whole number, matching num.
    EXPECT_EQ(aba.DBTextIdFichaTecnica->text(), QString::fromStdString(num(p)));
    EXPECT_EQ(aba.DBTextTipo->text(), "Produto Acabado");
    EXPECT_EQ(aba.DBTextDescricao->text(), "Hambúrguer bovino");
    EXPECT_EQ(aba.DBTextUnidadeMedida->text(), "KG");
    EXPECT_EQ(aba.DBTextFator->text(), "2,0160");

    const auto celulas = [](const korva::framework::DBGrid* g) {
        std::vector<std::string> r;
        const auto* m = g->datasetModel();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList l;
            for (int c = 0; c < m->columnCount(); ++c)
                l << m->displayText(row, c);
            r.push_back(l.join(QLatin1Char('|')).toStdString());
        }
        return r;
    };
    const auto* processos = aba.DBGridProcessos->datasetModel();
    ASSERT_EQ(processos->columnCount(), 3);
    EXPECT_EQ(processos->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Processo");
    EXPECT_EQ(processos->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Descrição");
    EXPECT_EQ(processos->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Ordem");
    EXPECT_EQ(celulas(aba.DBGridProcessos),
              (std::vector<std::string>{num(embalagem) + "|Embalagem|1", num(moagem) + "|Moagem|2"}));
    const auto* unidades = aba.DBGridUnidades->datasetModel();
    ASSERT_EQ(unidades->columnCount(), 3);
    EXPECT_EQ(unidades->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Unidade");
    EXPECT_EQ(unidades->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Descrição");
    EXPECT_EQ(unidades->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Fator");
    // Unit factors show with four decimals, e.g. 0.056 as "0,0560".
    EXPECT_EQ(celulas(aba.DBGridUnidades), (std::vector<std::string>{"CX|Caixa|2,0160", "UN|Unidade|0,0560"}));
    EXPECT_TRUE(aba.DBGridProcessos->isReadOnly());
    EXPECT_TRUE(aba.DBGridUnidades->isReadOnly());
    // Even the factor cell is not editable in the model.
    EXPECT_FALSE(unidades->flags(unidades->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(FichaTecnicaTeste, ComponentSheetShowsItsKindAndASheetThatIsGoneShowsNothing)
{
    const double c = fx.ficha("Massa base", "C");
    fx.materia(c, "Retalho", 1);
    ASSERT_TRUE(aba.prepara(*conexao, 1.0, c));
    EXPECT_EQ(aba.DBTextTipo->text(), "Componente");
    // A sheet id that does not exist still shows the tab, but with an empty header, tree and
    // grids.
    ASSERT_TRUE(aba.prepara(*conexao, 1.0, 987654321.0));
    EXPECT_EQ(aba.DBTextDescricao->text(), "");
    EXPECT_EQ(aba.TreeItens->topLevelItemCount(), 0);
    EXPECT_EQ(aba.DBGridUnidades->datasetModel()->rowCount(), 0);
}

// The tab as the planner sees it, for a look at its layout: with
// KORVA_EDITORS_PNG set to a folder, a picture of each sub-tab goes there.
TEST_F(FichaTecnicaTeste, RendersReadably)
{
    // Long names, a colour, a second unit and a zero real consumption fill the layout the way real
    // sheets would.
    const double p = fx.ficha("Hambúrguer bovino 56 g");
    const double massa = fx.ficha("Massa base de carne bovina moída", "C");
    const double tempero = fx.ficha("Tempero para hambúrguer", "C");
    fx.item({.ficha = p, .tipo = "C", .sequencia = 1, .componente = massa, .quantidade = 1.02, .consumoReal = 1.025,
             .cor = "Vermelho"});
    const double g = fx.grupo(p, "Embalagens", 2);
    fx.item({.ficha = p, .descricao = "Bandeja de isopor B2", .sequencia = 1, .pai = g, .quantidade = 4.5,
             .consumoReal = 4.52, .unidade = "UN"});
    fx.item({.ficha = massa, .descricao = "Retalho bovino industrial", .sequencia = 1, .quantidade = 0.6,
             .consumoReal = 0.6, .cor = "Vermelho"});
    fx.item({.ficha = massa, .tipo = "C", .sequencia = 2, .componente = tempero, .quantidade = 0.015,
             .consumoReal = 0});
    fx.item({.ficha = tempero, .descricao = "Sal refinado iodado", .sequencia = 1, .quantidade = 0.5,
             .consumoReal = 0.48});
    exec(admin.get(),
         "insert into korva_pcp.ficha_tecnica_unidade (id_ficha_tecnica, codigo_unidade_medida, fator) values ($1, 'CX', 2.016)",
         {num(p)});
    ASSERT_TRUE(aba.prepara(*conexao, 1.0, p));
    aba.resize(760, 420);
    // The grabbed image must have the size set just before.
    const QImage imagem = aba.grab().toImage();
    EXPECT_EQ(imagem.size(), QSize(760, 420));
    if (const char* pasta = std::getenv("KORVA_EDITORS_PNG")) {
        aba.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath("ficha_tecnica_itens.png"));
        // The second picture shows the unit-conversion page.
        aba.pgFichaTecnica->setCurrentWidget(aba.tsConversaoUnidades);
        aba.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath("ficha_tecnica_unidades.png"));
    }
}

} // namespace
