#pragma once

#include <QString>

class QObject;
class TF_DetailGrid5;
class TF_ProgramacaoOrdemProducao;

namespace korva::scheduling {

// What the scheduling screen asks of the order's record screen. That screen
// is built in a library above this one (it reads the scheduling screen's
// datasets), so the module hands its builder over at load time, as it does
// for the scheduling screen itself. Without a builder the scheduling screen
// has no record screen and its new/change buttons do nothing.
class DetalheProgramacao {
public:
    virtual ~DetalheProgramacao() = default;
    // The record screen itself, a child of the scheduling screen.
    virtual TF_DetailGrid5& formulario() = 0;
    // The header's operation choice: open on a new order until it is posted.
    virtual void habilitaOperacao(bool habilitada) = 0;
    // The situation the record screen's rules work with, set before each post.
    virtual void defineSituacaoAtual(const QString& situacao) = 0;
    // While the order list is being edited its line cannot change.
    virtual void bloqueiaLinha(bool bloqueada) = 0;
    // Releases the current order or takes it back, by the caption the
    // record screen's release button shows; the grid's release hands its own
    // button as Sender and puts the row into edit state first.
    virtual void B_LiberarProgramacaoClick(QObject* Sender) = 0;
    // Sets that button from the current order's flag.
    virtual void aplicaLiberacao() = 0;
};

// The mother order's record screen, edited on the scheduling screen's
// Q_TabelaMae; it is told which list (TIPO) the scheduling screen shows.
class DetalheMae {
public:
    virtual ~DetalheMae() = default;
    virtual TF_DetailGrid5& formulario() = 0;
    virtual void defineTipo(const QString& tipo) = 0;
};

// Builders of both screens for a scheduling screen; what they return is owned
// by the scheduling screen (formulario() is parented to it).
using DetalheFactory = DetalheProgramacao* (*)(TF_ProgramacaoOrdemProducao& programacao);
using DetalheMaeFactory = DetalheMae* (*)(TF_ProgramacaoOrdemProducao& programacao);
void setDetalheFactory(DetalheFactory factory);
void setDetalheMaeFactory(DetalheMaeFactory factory);
DetalheFactory detalheFactory();
DetalheMaeFactory detalheMaeFactory();

} // namespace korva::scheduling
