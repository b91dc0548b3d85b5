#pragma once

#include "framework/report/report.h"

namespace korva::db {
class Connection;
}

// The report base of the run-time listings: A4 portrait in millimetres,
// Arial, the company logo and the title in the page header, the system's
// name, the print date and time and the page number in the page footer,
// both on every page, and a page even without rows.
class TF_Relatorio_Default5 : public korva::report::Report {
public:
    // The logo is read on conexao; without one the image stays empty.
    explicit TF_Relatorio_Default5(korva::db::Connection* conexao = nullptr);

    // Millimetres in the grids' pixels (96 to the inch), the unit the
    // listings are laid out in.
    static double mm(double pixels) { return pixels * 25.4 / 96.0; }
    static double pixels(double mm) { return mm * 96.0 / 25.4; }
    // Width of the bands: the paper less the margins, as now oriented.
    double larguraFaixa() const;

    korva::report::Band& QRBand2; // page header
    korva::report::Band& QRBand4; // page footer
    korva::report::TextItem* QRLabel1;
    korva::report::ImageItem* QRImage1;
    korva::report::LineItem* QRShape2;
    korva::report::TextItem* QRLabel4;
    korva::report::TextItem* QRLabel5;
    korva::report::TextItem* QRSysData1;
    korva::report::TextItem* QRLabel6;
    korva::report::TextItem* QRSysData2;
    korva::report::LineItem* ShapeRodape;
    // 1 once the logo was loaded (or tried), so that it is read only once.
    int QRImage1Tag = 0;

    void CarregaLogotipo();

private:
    korva::db::Connection* conexao_;
};
