/*
 * Keeps the two screen builders in file-local pointers, which stay null until a set call. Each
 * getter returns the last builder handed over, or null.
 */
#include "scheduling/detalhe_programacao.h"

namespace korva::scheduling {

namespace {
DetalheFactory detalhe = nullptr;
DetalheMaeFactory detalheMae = nullptr;
} // namespace

void setDetalheFactory(DetalheFactory factory) { detalhe = factory; }
void setDetalheMaeFactory(DetalheMaeFactory factory) { detalheMae = factory; }
DetalheFactory detalheFactory() { return detalhe; }
DetalheMaeFactory detalheMaeFactory() { return detalheMae; }

} // namespace korva::scheduling
