#pragma once

// One small screen on each base form, over korva_pcp.tabela_pcp_mae (mother
// orders): what a concrete screen adds to its base and nothing more.
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_Global_Form5.h"
#include "framework/C_Single_Form5.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace korva::framework {
class DBEdit;
class DBGrid;
class DataSource;
} // namespace korva::framework

// A notice on the root form: toolbar, caption, text.
class TF_DemoAviso : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_DemoAviso(QWidget* parent = nullptr);
    QLabel* L_Aviso;
};

// A dialog: two edits and a memo.
class TF_DemoDialogo : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_DemoDialogo(QWidget* parent = nullptr);
    QLineEdit* edtCodigo;
    QLineEdit* edtNome;
    QPlainTextEdit* memObservacao;
    QLineEdit* edtFim;
};

// The record screen of a mother order, editing the list's current row; its
// grid lists the orders under it.
class TF_DemoMae : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_DemoMae(korva::framework::DataSource* mae, QWidget* parent = nullptr);

    korva::framework::DBEdit* DBEditDescricao;
    korva::framework::DBEdit* DBEditFamilia;
    korva::db::Dataset Q_Ordens;
    korva::framework::DataSource* DS_Ordens;
    korva::framework::DBGrid* GridOrdens;
    int adicionados = 0; // Adiciona1 runs

protected:
    void FormShow() override;
};

// The list of mother orders.
class TF_DemoListaMae : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_DemoListaMae(QWidget* parent = nullptr);

    korva::framework::DBGrid* GridMae;
    TF_DemoMae* F_DemoMae;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
};
