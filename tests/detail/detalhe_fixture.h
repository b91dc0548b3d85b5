#pragma once

// What the detail screen's tests share: the module loaded on a planner's
// session with the search dialog and the detail installed, a company and
// lines the planner plans on, orders with their items, raw material and
// inputs, and the scheduling screen through which the detail is opened.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"
#include "tests/support/testdb.h"

#include <QDate>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korva::test {

// The scripted dialogs, also keeping the title and icon of each message box
// (a refusal's kind).
class Roteiro : public DialogScript {
public:
    struct Caixa {
        QString texto;
        QString titulo;
        korva::module::BoxIcon icone;
    };
    int messageBox(const QString& text, const QString& title, korva::module::BoxIcon icon, Buttons buttons) override
    {
        caixas.push_back({text, title, icon});
        return DialogScript::messageBox(text, title, icon, buttons);
    }
    std::vector<Caixa> caixas;
};

class DetalheTeste : public ::testing::Test {
protected:
    using Detalhe = TF_ProgramacaoOrdemProducaoDetalhe;

    void SetUp() override;
    void TearDown() override;

    // A company the planner works in, current on the session, with its
    // production parameters.
    double empresaDoPlanejador();
    // A line of the company assigned to the planner; `ajustes` is an SQL
    // assignment list applied to it ("pesagem = 1, controlar_insumo = 1").
    double linha(const std::string& tipo = "D", const std::string& ajustes = "");
    // The single configuration row ("versao_controle_estoque = 2").
    void configura(const std::string& ajustes);
    double familia(const std::string& tipo = "D");
    // An order on the line at the date; `ajustes` as for lines.
    double ordem(double linha, const std::string& ajustes = "", const std::string& data = "2024-03-15");
    // Records of an order; the references they need are made on first use.
    double produto(const std::string& descricao = "Produto de Teste");
    double item(double ordem, const std::string& ajustes = "");
    double materiaPrima(double ordem, int sobra = 0, const std::string& ajustes = "");
    double insumo(double ordem, const std::string& ajustes = "");
    void turnos(const std::vector<int>& chaves);
    // The demo plant, with every line and company assigned to the planner.
    void carregaDemo();

    // The scheduling screen on the orders around the day, on the line given
    // (the first of the planner's otherwise).
    TF_ProgramacaoOrdemProducao& abre(const QDate& dia = QDate(2024, 3, 15), double linha = 0);
    Detalhe& detalhe();
    // The planner types into a field of a shown record screen and leaves it.
    static void digitaESai(TF_DetailGrid5& d, QLineEdit* campo, const QString& texto);
    // Opens the order in the detail (on its line's list); the body runs while
    // it is showing and leaves it with its edits dropped, unless it closed it.
    // aoAbrir queues what the showing itself asks.
    void altera(double ordem, const std::function<void(Detalhe&)>& corpo, const std::function<void()>& aoAbrir = {});
    // "&Novo" on the scheduling screen, the same way.
    void novo(const std::function<void(Detalhe&)>& corpo);

    // Failures go through the module's own error dialog instead of failing
    // the test; esperaErro expects the next one and keeps the text it showed
    // in `exibidos`.
    void erroPeloDialogo();
    void esperaErro();
    QStringList exibidos;

    // A field of the order being shown (the scheduling screen's current row).
    korva::db::Field cabecalho(const char* campo);
    // Reads of another session.
    std::string valor(const std::string& sql, double chave);
    static std::string n(double v) { return num(v); }
    static QStringList abasVisiveis(const Detalhe& d);
    static QString abaAtual(const Detalhe& d);

    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());
    Fixture fx{admin.get()};
    Roteiro roteiro;
    QStringList erros;
    double empresa = 0;
    std::unique_ptr<TF_ProgramacaoOrdemProducao> tela;

private:
    double chave();
    void referencias();
    bool sequencia_ = false;
    double lote_ = 0, idioma_ = 0, linhaProduto_ = 0, procedencia_ = 0, material_ = 0, produto_ = 0;
    korva::module::ErrorHandler anterior_;
};

} // namespace korva::test
