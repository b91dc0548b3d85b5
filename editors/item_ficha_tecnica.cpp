#include "editors/item_ficha_tecnica.h"

#include "core/displayformat.h"
#include "framework/dbgrid.h"
#include "framework/displayformat.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using korva::db::Dataset;
using korva::framework::DataSource;
using korva::framework::DBGrid;
using korva::framework::GridColumn;

namespace korva::editors {

namespace {

const QString kFormatoFator = QStringLiteral(",0.0000");

enum ColunaArvore { ColItem, ColPrevisto, ColReal, ColUnidade, ColCor };

// The parent row of a top item, and of a row that is left out.
constexpr int kSemPai = -1;
constexpr int kFora = -2;

// A node image: the kind's letter on a square of its colour, legible on any
// style and without image files to ship.
QIcon imagemTipo(const QColor& cor, QChar letra)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont fonte = p.font();
    fonte.setBold(true);
    fonte.setPixelSize(11);
    p.setFont(fonte);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letra));
    return QIcon(pixmap);
}

QLabel* texto(const char* nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(60);
    return l;
}

GridColumn coluna(const char* campo, const char* titulo, int largura, const QString& formato = {})
{
    GridColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    c.displayFormat = formato;
    return c;
}

DBGrid* grade(const char* nome, DataSource* fonte, std::vector<GridColumn> colunas, QWidget* pai)
{
    auto* g = new DBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    auto* modelo = new framework::DatasetModel(fonte, std::move(colunas), g);
    modelo->setReadOnly(true);
    g->setDatasetModel(modelo);
    g->setReadOnly(true);
    return g;
}

double numero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toDouble();
}

void reabre(Dataset& d, db::Connection& c, const QVariant& ficha)
{
    d.close();
    d.setConnection(&c);
    d.param(QStringLiteral("id_ficha_tecnica")) = ficha;
    d.open();
}

} // namespace

FichaTecnicaItem::FichaTecnicaItem(QWidget* parent)
    : QWidget(parent),
      qryFichaTecnica(nullptr, QStringLiteral("qryFichaTecnica")),
      Q_Item(nullptr, QStringLiteral("Q_Item")),
      Q_Processo(nullptr, QStringLiteral("Q_Processo")),
      Q_Unidade(nullptr, QStringLiteral("Q_Unidade"))
{
    setObjectName(QStringLiteral("FichaTecnicaItem"));
    qryFichaTecnica.setSql(sqlFichaTecnica());
    Q_Item.setSql(sqlItens());
    Q_Processo.setSql(sqlProcessos());
    Q_Unidade.setSql(sqlUnidades());
    imagens_ = {imagemTipo(QColor(0x2f, 0x6f, 0xb0), QLatin1Char('C')),
                imagemTipo(QColor(0xc0, 0x86, 0x1c), QLatin1Char('G')),
                imagemTipo(QColor(0x3b, 0x8a, 0x3f), QLatin1Char('M'))};

    DBTextIdFichaTecnica = texto("DBTextIdFichaTecnica", this);
    DBTextTipo = texto("DBTextTipo", this);
    DBTextDescricao = texto("DBTextDescricao", this);
    DBTextUnidadeMedida = texto("DBTextUnidadeMedida", this);
    DBTextFator = texto("DBTextFator", this);
    auto* cabecalho = new QGridLayout;
    const auto rotulo = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    cabecalho->addWidget(rotulo("Ficha Técnica"), 0, 0);
    cabecalho->addWidget(DBTextIdFichaTecnica, 0, 1);
    cabecalho->addWidget(rotulo("Tipo"), 0, 2);
    cabecalho->addWidget(DBTextTipo, 0, 3);
    cabecalho->addWidget(rotulo("Descrição"), 1, 0);
    cabecalho->addWidget(DBTextDescricao, 1, 1, 1, 3);
    cabecalho->addWidget(rotulo("Unidade Medida"), 2, 0);
    cabecalho->addWidget(DBTextUnidadeMedida, 2, 1);
    cabecalho->addWidget(rotulo("Fator"), 2, 2);
    cabecalho->addWidget(DBTextFator, 2, 3);
    cabecalho->setColumnStretch(1, 2);
    cabecalho->setColumnStretch(3, 1);

    pgFichaTecnica = new QTabWidget(this);
    pgFichaTecnica->setObjectName(QStringLiteral("pgFichaTecnica"));
    tsItens = new QWidget(pgFichaTecnica);
    tsItens->setObjectName(QStringLiteral("tsItens"));
    tsProcessos = new QWidget(pgFichaTecnica);
    tsProcessos->setObjectName(QStringLiteral("tsProcessos"));
    tsConversaoUnidades = new QWidget(pgFichaTecnica);
    tsConversaoUnidades->setObjectName(QStringLiteral("tsConversaoUnidades"));
    pgFichaTecnica->addTab(tsItens, QStringLiteral("Itens"));
    pgFichaTecnica->addTab(tsProcessos, QStringLiteral("Processos"));
    pgFichaTecnica->addTab(tsConversaoUnidades, QStringLiteral("Conversão de Unidades"));

    TreeItens = new QTreeWidget(tsItens);
    TreeItens->setObjectName(QStringLiteral("TreeItens"));
    TreeItens->setColumnCount(5);
    TreeItens->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Consumo Previsto"),
                                QStringLiteral("Consumo Real"), QStringLiteral("Und"), QStringLiteral("Cor")});
    TreeItens->header()->setDefaultAlignment(Qt::AlignCenter);
    TreeItens->header()->setStretchLastSection(false);
    TreeItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeItens->setUniformRowHeights(true);
    TreeItens->setColumnWidth(ColItem, 330);
    TreeItens->setColumnWidth(ColPrevisto, 115);
    TreeItens->setColumnWidth(ColReal, 115);
    TreeItens->setColumnWidth(ColUnidade, 50);
    TreeItens->setColumnWidth(ColCor, 110);
    TreeItens->header()->setSectionResizeMode(ColItem, QHeaderView::Stretch);
    auto* itens = new QVBoxLayout(tsItens);
    itens->setContentsMargins(0, 0, 0, 0);
    itens->addWidget(TreeItens);

    DS_Processo = new DataSource(&Q_Processo, this);
    DBGridProcessos = grade("DBGridProcessos", DS_Processo,
                            {coluna("ID_PROCESSO", "Processo", 70), coluna("DESCRICAO_PROCESSO", "Descrição", 320),
                             coluna("ORDEM", "Ordem", 60)},
                            tsProcessos);
    auto* processos = new QVBoxLayout(tsProcessos);
    processos->setContentsMargins(0, 0, 0, 0);
    processos->addWidget(DBGridProcessos);

    DS_Unidade = new DataSource(&Q_Unidade, this);
    DBGridUnidades = grade("DBGridUnidades", DS_Unidade,
                           {coluna("CODIGO_UNIDADE_MEDIDA", "Unidade", 70),
                            coluna("DESCRICAO_UNIDADE", "Descrição", 250), coluna("FATOR", "Fator", 100, kFormatoFator)},
                           tsConversaoUnidades);
    auto* unidades = new QVBoxLayout(tsConversaoUnidades);
    unidades->setContentsMargins(0, 0, 0, 0);
    unidades->addWidget(DBGridUnidades);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addWidget(pgFichaTecnica, 1);
}

QString FichaTecnicaItem::sqlFichaTecnica()
{
    return QStringLiteral(R"(select /*PRG#7180*/ ft.*,
       case ft.tipo when 'P' then 'Produto Acabado' when 'C' then 'Componente' end as descricao_tipo,
       c.descricao as descricao_cor
  from korva_pcp.ficha_tecnica ft
  left join korva_pcp.cor c on c.id_cor = ft.id_cor
 where ft.id_ficha_tecnica = cast(:id_ficha_tecnica as numeric))");
}

QString FichaTecnicaItem::sqlItens()
{
    // The walk starts at the sheet's top items and goes down from each item
    // to the items under it on the same sheet; a component item that has
    // none of its own goes on to the top items of the component's sheet, so
    // the whole nesting comes in one statement. `fichas` holds the sheets
    // opened on the way down, the product's first: a component whose sheet
    // is among them would bring the walk back to where it has been, and
    // stays a leaf. The CYCLE clause is the last word on termination should
    // an item ever come round again on its own path.
    //
    // `ordem` is the way down as (kind, sequence, item) per level: sorting
    // by it lists every item right after its parent and siblings by kind and
    // sequence, which is the order the tree is built in.
    return QStringLiteral(R"(with /*PRG#7180*/ recursive arvore as (
    select fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
           1 as level, 1 as level_2,
           cast(array[fi.id_ficha_tecnica] as numeric[]) as fichas,
           array[row(fi.tipo, fi.sequencia, fi.id_ficha_tecnica_item)] as ordem
      from korva_pcp.ficha_tecnica_item fi
     where fi.id_ficha_tecnica = cast(:id_ficha_tecnica as numeric)
       and fi.id_ficha_tecnica_item_pai is null
    union all
    select filho.id_ficha_tecnica_item, filho.id_ficha_tecnica, filho.id_ficha_tecnica_componente, filho.tipo,
           filho.level, a.level_2 + 1, filho.fichas,
           a.ordem || row(filho.tipo, filho.sequencia, filho.id_ficha_tecnica_item)
      from arvore a
     cross join lateral (
            select fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
                   fi.sequencia, a.level + 1 as level, a.fichas
              from korva_pcp.ficha_tecnica_item fi
             where fi.id_ficha_tecnica_item_pai = a.id_ficha_tecnica_item
               and fi.id_ficha_tecnica = a.id_ficha_tecnica
            union all
            select fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
                   fi.sequencia, 1, a.fichas || fi.id_ficha_tecnica
              from korva_pcp.ficha_tecnica_item fi
             where a.tipo = 'C'
               and fi.id_ficha_tecnica = a.id_ficha_tecnica_componente
               and fi.id_ficha_tecnica_item_pai is null
               and fi.id_ficha_tecnica <> all (a.fichas)
               and not exists (select 1
                                 from korva_pcp.ficha_tecnica_item proprio
                                where proprio.id_ficha_tecnica_item_pai = a.id_ficha_tecnica_item
                                  and proprio.id_ficha_tecnica = a.id_ficha_tecnica)
          ) filho
) cycle id_ficha_tecnica_item set em_ciclo using caminho
select a.level, a.level_2, cardinality(a.fichas) - 1 as nivel_componente,
       fi.*,
       case fi.tipo when 'C' then f.descricao when 'M' then m.nome else fi.descricao end as descricao_item,
       case fi.tipo when 'C' then 'Componente' when 'M' then 'Matéria-Prima' else 'Grupo' end as descricao_tipo,
       f.descricao as descricao_ficha_componente,
       m.nome as descricao_material,
       c.descricao as descricao_cor,
       p.descricao as descricao_processo,
       coalesce(fi.codigo_unidade_medida, '?') as desc_unidade_medida,
       coalesce(f1.codigo_unidade_medida, '?') as desc_unidade_medida_ficha_tec,
       f1.fator
  from arvore a
  join korva_pcp.ficha_tecnica_item fi on fi.id_ficha_tecnica_item = a.id_ficha_tecnica_item
  left join korva_pcp.ficha_tecnica f on f.id_ficha_tecnica = fi.id_ficha_tecnica_componente
  left join korva_pcp.ficha_tecnica f1 on f1.id_ficha_tecnica = fi.id_ficha_tecnica
  left join korva_mat.material m on m.codigo_material = fi.codigo_material
  left join korva_pcp.cor c on c.id_cor = fi.id_cor
  left join korva_pcp.processo p on p.id_processo = fi.id_processo
 order by a.ordem)");
}

QString FichaTecnicaItem::sqlProcessos()
{
    return QStringLiteral(R"(select /*PRG#7180*/ fp.*, p.descricao as descricao_processo
  from korva_pcp.ficha_tecnica_processo fp
  join korva_pcp.processo p on p.id_processo = fp.id_processo
 where fp.id_ficha_tecnica = cast(:id_ficha_tecnica as numeric)
 order by fp.ordem, fp.id_processo)");
}

QString FichaTecnicaItem::sqlUnidades()
{
    return QStringLiteral(R"(select /*PRG#7180*/ fu.*, u.descricao as descricao_unidade
  from korva_pcp.ficha_tecnica_unidade fu
  join korva_mat.unidade_medida u on u.codigo_unidade_medida = fu.codigo_unidade_medida
 where fu.id_ficha_tecnica = cast(:id_ficha_tecnica as numeric)
 order by fu.codigo_unidade_medida)");
}

QString FichaTecnicaItem::textoConsumo(double value)
{
    // The tree was designed with the format ";; ": the general number, and a
    // blank where a consumption is zero or not given.
    if (value == 0)
        return QStringLiteral(" ");
    return core::generalNumber(value, QLocale());
}

int FichaTecnicaItem::indiceImagem(const QString& tipo)
{
    if (tipo == QLatin1String("C"))
        return 0;
    if (tipo == QLatin1String("G"))
        return 1;
    if (tipo == QLatin1String("M"))
        return 2;
    return -1;
}

bool FichaTecnicaItem::prepara(db::Connection& c, const QVariant& exibirFator, const QVariant& idFichaTecnica)
{
    if (numero(exibirFator) != 1 || numero(idFichaTecnica) == 0)
        return false;
    pgFichaTecnica->setCurrentWidget(tsItens);
    reabre(qryFichaTecnica, c, numero(idFichaTecnica));
    // A sheet the product names but that does not exist shows empty.
    const QVariant ficha = qryFichaTecnica.isEmpty()
                               ? QVariant()
                               : qryFichaTecnica.fieldByName(QStringLiteral("ID_FICHA_TECNICA")).value();
    reabre(Q_Item, c, ficha);
    reabre(Q_Processo, c, ficha);
    reabre(Q_Unidade, c, ficha);
    mostraCabecalho();
    TreeItens->clear();
    CurrentNode = nullptr;
    create_menu();
    return true;
}

void FichaTecnicaItem::mostraCabecalho()
{
    const auto mostra = [this](QLabel* l, const char* campo, const QString& formato = {}) {
        const int i = qryFichaTecnica.fieldIndex(QLatin1String(campo));
        if (qryFichaTecnica.isEmpty() || i < 0) {
            l->clear();
            return;
        }
        const QVariant v = qryFichaTecnica.value(qryFichaTecnica.currentRow(), i);
        l->setText(framework::DisplayFormat(formato).text(v, qryFichaTecnica.fieldType(i)));
    };
    mostra(DBTextIdFichaTecnica, "ID_FICHA_TECNICA");
    mostra(DBTextTipo, "DESCRICAO_TIPO");
    mostra(DBTextDescricao, "DESCRICAO");
    mostra(DBTextUnidadeMedida, "CODIGO_UNIDADE_MEDIDA");
    mostra(DBTextFator, "FATOR", kFormatoFator);
}

TOption FichaTecnicaItem::registro(int row) const
{
    const auto v = [&](const char* campo) { return Q_Item.value(row, Q_Item.fieldIndex(QLatin1String(campo))); };
    TOption o;
    o.IdFichaTecnicaItem = numero(v("ID_FICHA_TECNICA_ITEM"));
    o.level = numero(v("LEVEL_2"));
    o.descricao = v("DESCRICAO_ITEM").toString();
    o.IdFichaTecnicaComponente = numero(v("ID_FICHA_TECNICA_COMPONENTE"));
    o.Tipo = v("TIPO").toString();
    o.IdFichaTecnica = numero(v("ID_FICHA_TECNICA"));
    o.Quantidade = numero(v("QUANTIDADE"));
    o.ConsumoReal = numero(v("CONSUMO_REAL"));
    o.Cor = v("DESCRICAO_COR").toString();
    o.Unidade = v("CODIGO_UNIDADE_MEDIDA").toString();
    return o;
}

void FichaTecnicaItem::create_menu()
{
    // Q_Item lists every item right after its parent, so the parent of a row
    // is the last row one level up. A row deeper than that would have lost
    // its parent and is left out.
    const int n = Q_Item.recordCount();
    const int nivel = Q_Item.fieldIndex(QStringLiteral("LEVEL_2"));
    linhaPai_.assign(size_t(n), kSemPai);
    nos_.assign(size_t(n), nullptr);
    std::vector<int> caminho; // the rows on the way down to the current one
    for (int r = 0; r < n; ++r) {
        const int profundidade = int(numero(Q_Item.value(r, nivel)));
        if (profundidade < 1 || profundidade > int(caminho.size()) + 1) {
            linhaPai_[size_t(r)] = kFora;
            continue;
        }
        caminho.resize(size_t(profundidade - 1));
        linhaPai_[size_t(r)] = caminho.empty() ? kSemPai : caminho.back();
        caminho.push_back(r);
    }
    const int componente = Q_Item.fieldIndex(QStringLiteral("NIVEL_COMPONENTE"));
    for (int r = 0; r < n; ++r)
        if (numero(Q_Item.value(r, componente)) == 0)
            acrescenta(r);
    GeraSubComponentes();
}

void FichaTecnicaItem::GeraSubComponentes()
{
    // The rows a component brought in follow its node in Q_Item, so every
    // parent is in the tree before its children: the component's node for
    // the top items of its sheet, a node of the same component otherwise. A
    // sheet used by two components is thus complete under both.
    const int componente = Q_Item.fieldIndex(QStringLiteral("NIVEL_COMPONENTE"));
    for (int r = 0; r < Q_Item.recordCount(); ++r)
        if (numero(Q_Item.value(r, componente)) > 0)
            acrescenta(r);
    TreeItens->expandAll();
}

void FichaTecnicaItem::acrescenta(int row)
{
    const int pai = linhaPai_[size_t(row)];
    if (pai == kFora || (pai != kSemPai && !nos_[size_t(pai)]))
        return;
    nos_[size_t(row)] = create_node(TreeItens, pai == kSemPai ? nullptr : nos_[size_t(pai)], registro(row));
}

NoFichaTecnica* FichaTecnicaItem::create_node(QTreeWidget* tree, QTreeWidgetItem* parent, const TOption& values)
{
    auto* no = new NoFichaTecnica(values);
    // Each text goes to its own column: a ";" in a description stays in it.
    no->setText(ColItem, values.descricao);
    no->setText(ColPrevisto, textoConsumo(values.Quantidade));
    no->setText(ColReal, textoConsumo(values.ConsumoReal));
    no->setText(ColUnidade, values.Unidade);
    no->setText(ColCor, values.Cor);
    no->setTextAlignment(ColPrevisto, Qt::AlignRight | Qt::AlignVCenter);
    no->setTextAlignment(ColReal, Qt::AlignRight | Qt::AlignVCenter);
    no->setTextAlignment(ColUnidade, Qt::AlignCenter);
    const int imagem = indiceImagem(values.Tipo);
    no->setData(ColItem, ImagemRole, imagem);
    if (imagem >= 0)
        no->setIcon(ColItem, imagens_[size_t(imagem)]);
    if (parent)
        parent->addChild(no);
    else
        tree->addTopLevelItem(no);
    CurrentNode = no;
    return no;
}

} // namespace korva::editors
