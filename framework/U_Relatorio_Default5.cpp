/*
 * Lays out the page header and footer shared by the listings. The 22 mm header holds the logo and
 * a right-aligned title and is closed by a line. The 8 mm footer holds the system's name, the
 * print date and time and the page number under a line. The logo is fetched lazily by
 * CarregaLogotipo, hooked to both the report's and the header band's before-print, and QRImage1Tag
 * makes only the first call read it.
 */
#include "framework/U_Relatorio_Default5.h"

#include "module/rotinas.h"

using korva::report::Band;
using korva::report::RowRef;
using korva::report::SystemVariable;

TF_Relatorio_Default5::TF_Relatorio_Default5(korva::db::Connection* conexao)
    : QRBand2(pageHeader()), QRBand4(pageFooter()), conexao_(conexao)
{
    setTitle(QStringLiteral("Visualização"));
    setFont(QFont(QStringLiteral("Arial"), 10));

    QRBand2.height(22);
    QRImage1 = &QRBand2.image(QRectF(0, 1, 45, 17)).named(QStringLiteral("QRImage1"));
    QRImage1->align(Qt::AlignLeft | Qt::AlignVCenter);
    // The title box runs from 50 to 190, to the right of the logo, which spans 0 to 45.
    QRLabel1 = &QRBand2.label(QStringLiteral("Título do Relatório"), QRectF(50, 6, 140, 8))
                    .named(QStringLiteral("QRLabel1"))
                    .size(14)
                    .alignToBand(Qt::AlignRight | Qt::AlignVCenter);
    // The line at 20 sits between the logo's bottom at 1+17 = 18 and the band's end at 22.
    QRShape2 = &QRBand2.hline(20).named(QStringLiteral("QRShape2"));

    QRBand4.height(8);
    ShapeRodape = &QRBand4.hline(0.5).named(QStringLiteral("ShapeRodape"));
    QRLabel4 = &QRBand4.label(QStringLiteral(" KORVA - Sistemas Corporativos"), QRectF(0, 2, 70, 5))
                    .named(QStringLiteral("QRLabel4"))
                    .size(10)
                    .alignToBand(Qt::AlignLeft | Qt::AlignVCenter);
    QRLabel5 = &QRBand4.label(QStringLiteral("Emissão:"), QRectF(82, 2, 16, 5)).named(QStringLiteral("QRLabel5")).size(8);
    QRSysData1 = &QRBand4.system(SystemVariable::PrintDateTime, QRectF(98, 2, 36, 5))
                      .named(QStringLiteral("QRSysData1"))
                      .size(8);
    QRLabel6 = &QRBand4.label(QStringLiteral("Página:"), QRectF(164, 2, 14, 5)).named(QStringLiteral("QRLabel6")).size(8);
    QRSysData2 = &QRBand4.system(SystemVariable::PageNumber, QRectF(178, 2, 12, 5))
                      .named(QStringLiteral("QRSysData2"))
                      .size(8)
                      .alignToBand(Qt::AlignRight | Qt::AlignVCenter);

    // Both hooks call the same loader, and the tag turns the second call into a no-op.
    beforePrint([this](korva::report::Report&) { CarregaLogotipo(); });
    QRBand2.beforePrint([this](Band&, const RowRef&) { CarregaLogotipo(); });
}

double TF_Relatorio_Default5::larguraFaixa() const
{
    // For example, paper 210 mm wide with 10 mm margins on either side gives 190. The result
    // follows the current orientation, since paperSize is read at call time.
    return paperSize().width() - margins().left() - margins().right();
}

// A logo that cannot be read leaves the image empty; the report prints.
void TF_Relatorio_Default5::CarregaLogotipo()
{
    // The tag is set before the read, so neither a failed read nor a missing connection is
    // retried.
    if (!QRImage1->isVisible() || QRImage1Tag != 0)
        return;
    QRImage1Tag = 1;
    if (!conexao_)
        return;
    try {
        QRImage1->setImageData(korva::module::RetornaLogotipoEmpresa(*conexao_));
    } catch (const std::exception&) {
        // Any std::exception from the read leaves an empty image instead of stopping the print.
        QRImage1->setImage({});
    }
}
