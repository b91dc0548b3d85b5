// The closings dialog of an order: the closings list it shows and what it
// may ask of this screen. Inserting a partial closing, closing or reopening
// the order and the checks before deleting a closing come with the closing
// commands; until then the dialog lists the closings and refreshes inputs.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerrar.h"
#include "module/dialogs.h"

EncerramentosDaOrdem TF_ProgramacaoOrdemProducaoDetalhe::encerramentosDaOrdem()
{
    EncerramentosDaOrdem ordem;
    ordem.Q_Encerramento = &Q_Encerramento;
    ordem.reabreEncerramentos = [this] {
        Q_Encerramento.close();
        Q_Encerramento.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        Q_Encerramento.open();
    };
    ordem.atualizaInsumos = [this] { atualizaInsumos(0); };
    return ordem;
}

void TF_ProgramacaoOrdemProducaoDetalhe::mostraEncerramentos()
{
    TF_ProgramacaoOrdemProducaoDetalheEncerrar encerrar(encerramentosDaOrdem(), this);
    korva::module::Dialogs::current().execModal(encerrar);
}
