#pragma once

// What the base-form suites share: the planner's session, the dialog
// script, the user's permissions and mother orders made by the superuser.
#include "db/connection.h"
#include "module/errors.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korva::test {

class FormsTest : public ::testing::Test {
protected:
    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    std::unique_ptr<db::Connection> conn = db::Connection::adopt(raw.get());
    DialogScript script;

    void SetUp() override
    {
        exec(admin.get(), "delete from korva.permissao_usuario");
        exec(admin.get(), "update korva_pcp.tabela_pcp set id_tabela_pcp_mae = null");
        exec(admin.get(), "delete from korva_pcp.tabela_pcp_mae");
    }

    // 1 forbids the operation; no row allows everything.
    void permissoes(int noInsert, int noUpdate, int noDelete)
    {
        std::string role = TestDatabase::planner();
        std::transform(role.begin(), role.end(), role.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        exec(admin.get(), "insert into korva.permissao_usuario (usuario, no_insert, no_update, no_delete)"
                          " values ($1, $2, $3, $4)",
             {role, std::to_string(noInsert), std::to_string(noUpdate), std::to_string(noDelete)});
    }

    double mae(const std::string& descricao, const std::string& criacao = "2026-12-16 08:00:00")
    {
        return std::stod(*scalar(admin.get(),
                                 "insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae, descricao, data_criacao)"
                                 " values (nextval('korva_pcp.sq_tabela_pcp_mae'), $1, $2) returning id_tabela_pcp_mae",
                                 {descricao, criacao}));
    }

    // The mother orders another session sees, in key order.
    std::string committed()
    {
        return *scalar(admin.get(), "select coalesce(string_agg(descricao, ',' order by id_tabela_pcp_mae), '')"
                                    " from korva_pcp.tabela_pcp_mae");
    }

    // Offscreen windows get the focus only once they are active.
    static void ativa(QWidget& janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
    }
};

// The error dialog in place: failures reaching a slot are collected.
struct ErrosColetados {
    QStringList textos;
    module::ErrorHandler anterior = module::setErrorHandler(
        [this](const std::exception& e) { textos << QString::fromUtf8(e.what()); });
    ~ErrosColetados() { module::setErrorHandler(anterior); }
};

} // namespace korva::test
