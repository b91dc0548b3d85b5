/*
 * Builds the form that lists the rows of korva_fis.inconsistencia_contabilizacao in a read-only
 * grid and prints them as a banded report. The constructor sets the query and wraps it in a
 * DataSource, then builds the grid and the report. FormCreate then stores the company name and a
 * one-day period ending today, which RelatorioBeforePrint copies into the page header before each
 * print. MostraInconsistenciasContabeis reopens the query and shows the form modally only when it
 * returned rows. LigaInconsistenciasAoErro hands that function to the error dialog.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/dataaware.h"
#include "framework/dbgrid.h"
#include "module/U_Erro.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using korva::report::Band;
using korva::report::SystemVariable;

namespace {

// The report's columns: field, title, left and width in millimetres.
struct ColunaRelatorio {
    const char* campo;
    const char* titulo;
    double esquerda, largura;
};
// Millimetres. Each column starts one past the previous column's end: Data starts at 16 after
// Empresa's 0+15, Chave at 37 after 16+20. Descrição ends at 111+79 = 190, the width the page
// header is laid out in. Changing one width means shifting every later left.
constexpr ColunaRelatorio colunasRelatorio[] = {
    {"CODIGO_EMPRESA", "Empresa", 0, 15},  {"DATA", "Data", 16, 20},
    {"CHAVE", "Chave", 37, 28},            {"ESPECIE", "Espécie", 66, 17},
    {"DOCUMENTO", "Documento", 84, 26},    {"DESCRICAO_ERRO", "Descrição", 111, 79},
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(korva::db::Connection& conexao,
                                                                                   QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(&conexao, QStringLiteral("Q_Inconsistencia")), conexao_(conexao)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(885, 560);
    B_Imprime = criaBotao(ToolBar1, QStringLiteral("B_Imprime"), 0);
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    B_Sair->setProperty("Tag", 1);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { korva::module::guardSlot([this] { B_ImprimeClick(); }); });

    // Two description columns come back. DESCRICAO, cut to its first 250 characters, feeds the
    // grid, while the report prints the full DESCRICAO_ERRO. Rows are ordered by date, then by
    // especie.
    Q_Inconsistencia.setSql(QStringLiteral(
        "select codigo_empresa, data, chave, especie, documento,\n"
        "       substr(descricao_erro, 1, 250) descricao, descricao_erro\n"
        "  from korva_fis.inconsistencia_contabilizacao\n"
        " order by data, especie"));
    // Must exist before criaGrade, whose model reads from it. It is parented to the form, which
    // frees it.
    DS_Inconsistencia = new DataSource(&Q_Inconsistencia, this);
    criaGrade();
    criaRelatorio();
    // The base constructor ran its own part before this form existed.
    korva::module::guardSlot([this] { FormCreate(); });
}

void TF_ProcessarContabilizacaoInconsistencia::criaGrade()
{
    cxGrid1 = new DBGrid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    // Each grid column is given as field, title and width in pixels. The grid shows the truncated
    // DESCRICAO, not the full text.
    cxGrid1->setDatasetModel(new DatasetModel(DS_Inconsistencia,
                                              {{"CODIGO_EMPRESA", "Empresa", 80},
                                               {"DATA", "Data", 80},
                                               {"CHAVE", "Chave", 110},
                                               {"ESPECIE", "Espécie", 70},
                                               {"DOCUMENTO", "Documento", 110},
                                               {"DESCRICAO", "Descrição", 400}},
                                              cxGrid1));
    // A count summary in the footer of column 0, the company code, using the format text given.
    cxGrid1->setFooterSummaries({{0, SummaryKind::Count, QStringLiteral("Total:,0")}});
    // The grid fills the client area with no margins.
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
}

void TF_ProcessarContabilizacaoInconsistencia::criaRelatorio()
{
    Relatorio.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    Relatorio.setFont(QFont(QStringLiteral("Arial"), 8));
    // The report reads the same dataset the grid shows, so it prints whatever rows the query holds
    // at print time.
    Relatorio.setDataset(Q_Inconsistencia);
    criaCabecalhoRelatorio();
    Band& titulos = Relatorio.columnHeader();
    titulos.height(6);
    Band& detalhe = Relatorio.detail();
    detalhe.height(4.5);
    // Each column gets a bold title in the column header and a field in the detail band at the
    // same left and width, so titles and values line up.
    for (const ColunaRelatorio& c : colunasRelatorio) {
        titulos.label(QString::fromUtf8(c.titulo), QRectF(c.esquerda, 0.5, c.largura, 5)).bold();
        // The field is 4 mm high from 0.25, which keeps it inside the 4.5 mm detail band.
        auto& campo = detalhe.field(QString::fromLatin1(c.campo), QRectF(c.esquerda, 0.25, c.largura, 4));
        // The whole description, on as many lines as it takes.
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO"))
            campo.wordWrap();
    }
    // The line at 5.8 sits just below the titles, which end at 0.5+5 = 5.5, and inside the 6 mm
    // band.
    titulos.hline(5.8);
    criaRodapeRelatorio();
    // Runs before each print, after FormCreate has filled the strings, so the header shows the
    // stored company and period.
    Relatorio.beforePrint([this](korva::report::Report&) { RelatorioBeforePrint(); });
}

void TF_ProcessarContabilizacaoInconsistencia::criaCabecalhoRelatorio()
{
    Band& cabecalho = Relatorio.pageHeader();
    cabecalho.height(24);
    // The title spans the full 190 mm and is centred in the band both ways.
    cabecalho.label(QStringLiteral("Relação Inconsistências Contabilização"), QRectF(0, 2, 190, 8))
        .named(QStringLiteral("ppLabel1"))
        .bold()
        .size(14)
        .alignToBand(Qt::AlignHCenter | Qt::AlignVCenter);
    cabecalho.label(QStringLiteral("Empresa:"), QRectF(0, 12, 18, 5)).bold().size(9);
    // Starts empty. The pointer is kept so RelatorioBeforePrint can set the company name;
    // pplbPeriodo below is kept the same way.
    pplbEmpresa = &cabecalho.label(QString(), QRectF(18, 12, 170, 5)).named(QStringLiteral("pplbEmpresa")).size(9);
    cabecalho.label(QStringLiteral("Período:"), QRectF(0, 17, 18, 5)).bold().size(9);
    pplbPeriodo = &cabecalho.label(QString(), QRectF(18, 17, 80, 5)).named(QStringLiteral("pplbPeriodo")).size(9);
    // The line at 23 closes the 24 mm header, below the Período row that ends at 17+5 = 22.
    cabecalho.hline(23);
}

void TF_ProcessarContabilizacaoInconsistencia::criaRodapeRelatorio()
{
    Band& rodape = Relatorio.pageFooter();
    rodape.height(7);
    rodape.hline(0.5);
    rodape.label(QStringLiteral("Korva - Sistemas Corporativos - RB"), QRectF(0, 1.5, 70, 5)).italic();
    rodape.label(QStringLiteral("Emissão:"), QRectF(95, 1.5, 14, 5)).bold();
    rodape.system(SystemVariable::PrintDate, QRectF(109, 1.5, 25, 5));
    rodape.label(QStringLiteral("Pag.:"), QRectF(168, 1.5, 10, 5)).bold();
    // The page number's box runs from 178 to 190 and is right-aligned, so it ends flush with the
    // columns.
    rodape.system(SystemVariable::PageNumber, QRectF(178, 1.5, 12, 5)).align(Qt::AlignRight | Qt::AlignVCenter);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The company comes from the connection, then its name. The period uses the server's date, not
    // the workstation's, given twice as "dd/MM/yyyy a dd/MM/yyyy".
    const int empresa = korva::module::RetornaEmpresa(conexao_);
    sEmpresaContabil = korva::module::RetornaNomeEmpresa(conexao_, empresa);
    const QString hoje = korva::module::DataHoraServidor(conexao_).date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->setText(sEmpresaContabil);
    pplbPeriodo->setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    Relatorio.invalidate();
    // A device set through setImpressora takes precedence. Otherwise a high-resolution QPrinter is
    // used, with QPrinter's default settings; it lives only for this call.
    if (impressora_) {
        Relatorio.print(*impressora_);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    Relatorio.print(impressora);
}

namespace korva::framework {

void MostraInconsistenciasContabeis(db::Connection& conexao)
{
    // The form is a local and is destroyed when this returns, so it is only shown for as long as
    // execModal runs it.
    TF_ProcessarContabilizacaoInconsistencia form(conexao);
    // Closing first makes open re-run the query even if the dataset was already open.
    form.Q_Inconsistencia.close();
    form.Q_Inconsistencia.open();
    // Nothing is shown when the table has no rows.
    if (!form.Q_Inconsistencia.isEmpty())
        module::Dialogs::current().execModal(form);
}

void LigaInconsistenciasAoErro(TF_Erro& erro)
{
    // Assigns the plain function. Nothing is captured, so the binding depends on no object's
    // lifetime.
    erro.mostraInconsistencias = &MostraInconsistenciasContabeis;
}

} // namespace korva::framework
