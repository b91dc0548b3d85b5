// Rows behind a production-order document: an order with its raw material,
// weighings, yield groups, products, entry lots and inputs, written through
// a superuser connection with keys from the fixtures' shared counter.
#pragma once

#include "tests/support/fixture.h"
#include "tests/support/testdb.h"

#include <optional>
#include <string>

namespace korva::test {

using Opcional = std::optional<double>;

class CenarioOrdem {
public:
    explicit CenarioOrdem(PGconn* admin);

    double empresa() const { return empresa_; }
    Fixture& fixture() { return fixture_; }

    double linha(const std::string& tipoProcesso);
    double familia();
    // A material (its code is the key) with its default warehouse.
    double material(Opcional almoxarifado = {});
    // A product whose code is its key, with its own warehouse and material.
    double produto(double almoxarifado, Opcional material = {}, Opcional grupo = {},
                   const std::string& movimentacao = "A");
    // An order programmed on 2026-12-10 on the line.
    double ordem(double linha, Opcional familia = {}, const std::string& operacao = "P",
                 const std::string& origem = "P");
    // A process at that position on the line; returns the process id.
    double processo(double linha, int sequencia);

    // A raw-material line of the order and its deboning weighings.
    double entrada(double ordem, double produto, Opcional processo = {});
    double pesagem(double entrada, double produto, double peso, Opcional lote = {});

    double grupo(double familia, double produto, const std::optional<std::string>& apuracao,
                 Opcional rendimento = {});
    void grupoMateriaPrima(double produto, double grupo);
    double parametroLote(const std::string& origem, int rendimento, int sobra);

    double item(double ordem, double produto, Opcional parametroLote = {}, Opcional processo = {},
                Opcional quantidadeProduzida = {});
    double lote(Opcional ordem, Opcional item, double produto, Opcional parametroLote, double peso,
                double almoxarifado);
    void insumo(double ordem, Opcional produto, double material, Opcional consumoReal, double almoxarifado,
                const std::string& especie, int descartar = 0);
    void requisicao(double ordem, double material, double almoxarifado, double quantidade,
                    const std::string& tipo = "M");

    double chave();

private:
    PGconn* admin_;
    Fixture fixture_;
    double empresa_;
};

} // namespace korva::test
