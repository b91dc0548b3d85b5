/*
 * Forwards the screen's webhook request to the integration layer with the data module's connection
 * and integration parameters, each QString argument converted to std::string.
 */
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "integration/webhooks.h"
#include "module/U_DataModule_Library.h"

void TF_ProgramacaoOrdemProducao::EnviaWebhooks(const QString& idTabelaPcp, const QString& operacao,
                                                const QString& operacaoOrdem)
{
    korva::integration::EnviaWebhooks(dataModule_.Database1.connection(), dataModule_.ParametrosIntegracao(),
                                      idTabelaPcp.toStdString(), operacao.toStdString(), operacaoOrdem.toStdString());
}
