#include "core/filtro_caja_texto.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/ansi.h"
#include "core/filtros_teclado.h"

namespace General_Functions {

int codigo_tecla(const QKeyEvent& evento) {
    switch (evento.key()) {
        case Qt::Key_Backspace: return kTeclaBorrar;
        case Qt::Key_Return:
        case Qt::Key_Enter: return kTeclaEnter;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete: return 0;
        default: break;
    }
    const QString texto = evento.text();
    if (texto.size() != 1) return 0;
    const int codigo = codigo_ansi(texto.at(0));
    return codigo < 0 ? '?' : codigo;
}

FiltroCajaTexto::FiltroCajaTexto(QLineEdit* caja, FiltroTecla filtro) : QObject(caja), caja_(caja), filtro_(std::move(filtro)) {
    caja_->installEventFilter(this);
}

bool FiltroCajaTexto::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != caja_ || evento->type() != QEvent::KeyPress || reenviando_) return false;
    const int tecleado = codigo_tecla(*static_cast<QKeyEvent*>(evento));
    if (tecleado == 0) return false;
    int codigo = tecleado;
    filtro_(caja_->text(), codigo);
    if (codigo == tecleado) return false;
    if (codigo != 0) escribir_en_su_lugar(codigo);
    return true;
}

void FiltroCajaTexto::escribir_en_su_lugar(int codigo) {
    const Qt::Key tecla = codigo == kTeclaBorrar ? Qt::Key_Backspace : codigo == kTeclaEnter ? Qt::Key_Return : Qt::Key_unknown;
    QKeyEvent sustituto(QEvent::KeyPress, tecla, Qt::NoModifier, QString(caracter_ansi(codigo)));
    reenviando_ = true;
    QCoreApplication::sendEvent(caja_, &sustituto);
    reenviando_ = false;
}

FiltroCajaTexto* instalar_filtro_teclas(QLineEdit* caja, FiltroTecla filtro) { return new FiltroCajaTexto(caja, std::move(filtro)); }

FiltroCajaTexto* instalar_filtro_numerico(QLineEdit* caja, const QString& tipo) {
    return instalar_filtro_teclas(caja, [tipo](const QString& texto, int& codigo) { filtrar_tecla_numerica(texto, codigo, tipo); });
}

FiltroCajaTexto* instalar_filtro_formula(QLineEdit* caja, const QString& tipo) {
    return instalar_filtro_teclas(caja, [tipo](const QString& texto, int& codigo) { filtrar_tecla_formula(texto, codigo, tipo); });
}

}  // namespace General_Functions
